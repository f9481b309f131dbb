// The spin button: one event per click, on the release; held, the first
// repetition 400 ms after the press and then every 100 ms while the pointer
// stays on the pressed half.
#include <QSignalSpy>
#include <QTest>

#include "spin_button.h"
#include "window_test_support.h"

using horavant::TSpinButton;
using horavant::test::TManualRepeatTimer;

class SpinButtonTest : public QObject {
    Q_OBJECT

    QWidget* host = nullptr;
    TSpinButton* spin = nullptr;
    TManualRepeatTimer* clock = nullptr;

    static constexpr QPoint kUp{14, 5};
    static constexpr QPoint kDown{14, 32};

private slots:
    void init() {
        host = new QWidget;
        host->resize(100, 100);
        spin = new TSpinButton(host);
        spin->setGeometry(10, 10, 28, 41);
        auto timer = std::make_unique<TManualRepeatTimer>();
        clock = timer.get();
        spin->SetRepeatTimer(std::move(timer));
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
    }
    void cleanup() {
        delete host;
        host = nullptr;
    }

    void halvesSplitTheHeightAndOverlapByOneRow() {
        QCOMPARE(spin->UpperHeight(), 20);
        QCOMPARE(spin->HalfAt({0, 0}), TSpinButton::Half::Up);
        QCOMPARE(spin->HalfAt({0, 18}), TSpinButton::Half::Up);
        QCOMPARE(spin->HalfAt({0, 19}), TSpinButton::Half::Down);  // the shared row
        QCOMPARE(spin->HalfAt({27, 40}), TSpinButton::Half::Down);
        QCOMPARE(spin->HalfAt({28, 40}), TSpinButton::Half::None);
    }

    void neverTakesTheFocus() {
        QCOMPARE(spin->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(spin, Qt::LeftButton, {}, kUp);
        QVERIFY(!spin->hasFocus());
    }

    void aQuickClickRaisesItsEventOnceOnTheRelease_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("ups");
        QTest::addColumn<int>("downs");
        QTest::newRow("upper half") << kUp << 1 << 0;
        QTest::newRow("lower half") << kDown << 0 << 1;
    }
    void aQuickClickRaisesItsEventOnceOnTheRelease() {
        QFETCH(QPoint, at);
        QFETCH(int, ups);
        QFETCH(int, downs);
        QSignalSpy up(spin, &TSpinButton::UpClick);
        QSignalSpy down(spin, &TSpinButton::DownClick);
        QTest::mousePress(spin, Qt::LeftButton, {}, at);
        QVERIFY(spin->ShownPressed());
        clock->AdvanceTo(399);
        QCOMPARE(up.count() + down.count(), 0);  // nothing before the release
        QTest::mouseRelease(spin, Qt::LeftButton, {}, at);
        QCOMPARE(up.count(), ups);
        QCOMPARE(down.count(), downs);
        QVERIFY(!clock->Armed());
        QVERIFY(!spin->ShownPressed());
        clock->AdvanceTo(5000);
        QCOMPARE(up.count(), ups);
        QCOMPARE(down.count(), downs);
    }

    void heldItRepeatsAfter400msThenEvery100ms() {
        QSignalSpy up(spin, &TSpinButton::UpClick);
        QTest::mousePress(spin, Qt::LeftButton, {}, kUp);
        QCOMPARE(QWidget::mouseGrabber(), spin);
        const std::pair<int, int> expected[] = {{399, 0}, {400, 1}, {499, 1}, {500, 2}, {600, 3}, {950, 6}};
        for (auto [time, count] : expected) {
            clock->AdvanceTo(time);
            QCOMPARE(up.count(), count);
        }
        QCOMPARE(clock->intervals.front(), 400);
        for (std::size_t i = 1; i < clock->intervals.size(); ++i) QCOMPARE(clock->intervals[i], 100);
        // The release over the half raises one last event and ends the repetition.
        QTest::mouseRelease(spin, Qt::LeftButton, {}, kUp);
        QCOMPARE(up.count(), 7);
        QVERIFY(!clock->Armed());
        QVERIFY(QWidget::mouseGrabber() != spin);
    }

    void theRepetitionPausesWhileThePointerIsOffTheHalf() {
        QSignalSpy up(spin, &TSpinButton::UpClick);
        QSignalSpy down(spin, &TSpinButton::DownClick);
        QTest::mousePress(spin, Qt::LeftButton, {}, kUp);
        clock->AdvanceTo(450);
        QCOMPARE(up.count(), 1);
        // Onto the lower half: the upper is no longer shown pressed.
        QTest::mouseMove(spin, kDown);
        QVERIFY(!spin->ShownPressed());
        clock->AdvanceTo(800);
        QCOMPARE(up.count(), 1);
        QCOMPARE(down.count(), 0);
        // Back on it: the repetition goes on at the next tick.
        QTest::mouseMove(spin, kUp);
        QVERIFY(spin->ShownPressed());
        clock->AdvanceTo(900);
        QCOMPARE(up.count(), 2);
        // Released away from the half: no last event.
        QTest::mouseMove(spin, QPoint(60, 60));
        QTest::mouseRelease(spin, Qt::LeftButton, {}, QPoint(60, 60));
        QCOMPARE(up.count(), 2);
        QCOMPARE(down.count(), 0);
        QVERIFY(!clock->Armed());
    }

    void cancellingTheModeStopsTheRepetitionAndReleasesTheMouse() {
        QSignalSpy down(spin, &TSpinButton::DownClick);
        // A handler that fails on the first repetition: the error display
        // sends the cancel to the widget holding the mouse.
        connect(spin, &TSpinButton::DownClick, this, [this] {
            QEvent cancel(horavant::kCancelModeEvent);
            QCoreApplication::sendEvent(QWidget::mouseGrabber(), &cancel);
        });
        QTest::mousePress(spin, Qt::LeftButton, {}, kDown);
        clock->AdvanceTo(400);
        QCOMPARE(down.count(), 1);
        QVERIFY(!clock->Armed());
        QVERIFY(!spin->ShownPressed());
        QVERIFY(QWidget::mouseGrabber() == nullptr);
        clock->AdvanceTo(2000);
        QTest::mouseRelease(spin, Qt::LeftButton, {}, kDown);
        QCOMPARE(down.count(), 1);  // the later release raises nothing
    }

    void thePicturesAreBlackTrianglesPointingAway() {
        const QImage image = spin->grab().toImage();
        auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 40; };
        // Upper half 28 x 20: arrow 9 x 6 centred at (9..17, 7..12); its
        // apex row (1 pixel) is above its base row (7 pixels).
        int apexUp = -1, baseUp = -1;
        for (int y = 0; y < 20; ++y) {
            int count = 0;
            for (int x = 0; x < 28; ++x) count += dark(x, y);
            if (count == 1 && apexUp < 0) apexUp = y;
            if (count == 7) baseUp = y;
        }
        QVERIFY(apexUp >= 0 && baseUp == apexUp + 3);
        int apexDown = -1, baseDown = -1;
        for (int y = 20; y < 41; ++y) {
            int count = 0;
            for (int x = 0; x < 28; ++x) count += dark(x, y);
            if (count == 7 && baseDown < 0) baseDown = y;
            if (count == 1) apexDown = y;
        }
        QVERIFY(baseDown >= 0 && apexDown == baseDown + 3);
    }
};

QTEST_MAIN(SpinButtonTest)
#include "spin_button_test.moc"
