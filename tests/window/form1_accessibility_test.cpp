// What screen readers are told of the results, on a real accessibility bus
// (the test runs under with_accessibility_bus.sh): a listener on the bus, as a
// screen reader, hears each outcome; and Qt's update handler, in the bridge's
// place, sees every change, again when the same result comes twice.
#include <QAccessible>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QRadioButton>
#include <QTest>

#include "application.h"
#include "base/clock.h"
#include "button.h"
#include "error_dispatch.h"
#include "form1.h"
#include "spin_button.h"
#include "window_test_support.h"

using namespace horavant;
using horavant::test::CatchErrorBoxes;

namespace {
constexpr TLocalTime kNow{2026, 3, 15, 14, 30, 5, 250};

// The lines a listener printed, gathered while the window goes on answering
// the listener's questions (a name, a description) over the bus.
class THeard {
public:
    explicit THeard(QProcess& listener) : listener_(listener) {}
    bool Has(const QString& line, int milliseconds) {
        QElapsedTimer clock;
        clock.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            listener_.waitForReadyRead(10);
            while (listener_.canReadLine()) lines_ << QString::fromUtf8(listener_.readLine()).trimmed();
            if (lines_.contains(line)) return true;
        } while (clock.elapsed() < milliseconds);
        return false;
    }
    const QStringList& Lines() const { return lines_; }

private:
    QProcess& listener_;
    QStringList lines_;
};
}  // namespace

class Form1AccessibilityTest : public QObject {
    Q_OBJECT

    TForm1* form = nullptr;

private slots:
    void initTestCase() {
        SetApplicationTitle(QStringLiteral("Horavant"));
        // Qt's bridge turns on once it has reached the accessibility bus.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    }

    void init() {
        SetClockSource([] { return kNow; });
        form = new TForm1;
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }
    void cleanup() {
        delete form;
        form = nullptr;
        SetClockSource({});
    }

    void aListenerOnTheBusHearsEachOutcome() {
        QProcess listener;
        listener.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        listener.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(HORAVANT_ATSPI_LISTENER), "60"});
        QVERIFY(listener.waitForStarted());
        THeard heard(listener);
        QVERIFY2(heard.Has("ready", 15000), qPrintable(heard.Lines().join('|')));
        // The bridge learns of the listener through the bus; until it has, a
        // Run is not heard, so Run is pressed until it is.
        form->Edit1->setText("3/24/2000");
        bool ranHeard = false;
        for (int attempt = 0; attempt < 20 && !ranHeard; ++attempt) {
            form->Button1->click();
            ranHeard = heard.Has("Cycle list: 25 cycles, last 4/18/2000", 500);
        }
        QVERIFY2(ranHeard, qPrintable(heard.Lines().join('|')));

        form->Edit6->setText("3/24/2000");
        form->Edit7->setText("5/1/2001 18:45");
        form->Button3->click();
        QVERIFY2(heard.Has("Diff list: Days: 403.781; Years: 1, Weeks: 5, Days: 3, Hours: 18, Minutes: 45", 5000),
                 qPrintable(heard.Lines().join('|')));
        form->Edit4->setText("1/1/2000");
        form->Edit5->setText("1");
        form->RadioButton7->setChecked(true);
        form->Button4->click();
        QVERIFY2(heard.Has("Add or Subtract result: Result 1/31/2000 10:29:03 AM", 5000),
                 qPrintable(heard.Lines().join('|')));
        listener.kill();
        listener.waitForFinished();
    }

    // The control that shows a result describes the outcome, and each change
    // goes to the accessibility layer, again when the same result comes twice.
    void eachResultIsAnnouncedToScreenReaders() {
        static QStringList described;  // "control: description"
        described.clear();
        const QAccessible::UpdateHandler earlier = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->type() == QAccessible::DescriptionChanged && event->object())
                described << event->object()->objectName() + ": " +
                                 event->accessibleInterface()->text(QAccessible::Description);
        });
        struct TRestore {
            QAccessible::UpdateHandler handler;
            ~TRestore() { QAccessible::installUpdateHandler(handler); }
        } restore{earlier};
        const auto last = [] { return described.isEmpty() ? QString() : described.back(); };

        form->Edit1->setText("3/24/2000");
        form->Button1->click();
        QCOMPARE(last(), QStringLiteral("ListBox1: 25 cycles, last 4/18/2000"));
        QCOMPARE(QAccessible::queryAccessibleInterface(form->ListBox1)->text(QAccessible::Description),
                 QStringLiteral("25 cycles, last 4/18/2000"));
        const qsizetype afterRun = described.size();
        form->Button1->click();
        QCOMPARE(described.size(), afterRun + 1);
        form->Edit2->setText("1");
        form->Button1->click();
        QCOMPARE(last(), QStringLiteral("ListBox1: 1 cycle, last 3/25/2000"));

        form->Edit6->setText("3/24/2000");
        form->Edit7->setText("5/1/2001 18:45");
        form->Button3->click();
        QCOMPARE(last(), QStringLiteral("ListBox2: Days: 403.781; Years: 1, Weeks: 5, Days: 3, Hours: 18, Minutes: 45"));
        form->SpinButton1->Step(TSpinButton::Half::Up);
        QCOMPARE(last(), QStringLiteral("ListBox2: Days: 404.781; Years: 1, Weeks: 5, Days: 4, Hours: 18, Minutes: 45"));

        form->Edit4->setText("1/1/2000");
        form->Edit5->setText("1");
        form->RadioButton7->setChecked(true);
        form->Button4->click();
        QCOMPARE(last(), QStringLiteral("Edit8: Result 1/31/2000 10:29:03 AM"));

        // A Run that fails before its list is emptied: the list says what it
        // still holds, and the error box follows.
        form->Edit1->setText("abc");
        const auto boxes = CatchErrorBoxes([&] { form->Button1->click(); });
        QCOMPARE(int(boxes.size()), 1);
        QCOMPARE(last(), QStringLiteral("ListBox1: 1 cycle, last 3/25/2000"));
    }

};

QTEST_MAIN(Form1AccessibilityTest)
#include "form1_accessibility_test.moc"
