// Where the chart opens from the calculator (Show on Chart, Ctrl+G): beside
// it when the screen has room, else over it, and always inside the screen's
// free area, whatever the screen (this test runs on a small one and a large).
#include <QtTest>

#include <QScreen>

#include "base/clock.h"
#include "chart_launch.h"
#include "chart_window.h"
#include "form1.h"
#include "window_test_support.h"

namespace horavant::chart {
namespace {

class ChartLaunchTest : public QObject {
    Q_OBJECT

private slots:
    void theChartOpensInsideTheScreen() {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TChartLauncher launcher(form);
        TChartWindow& chart = launcher.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        const QRect available = form.screen()->availableGeometry();
        const QRect placed = chart.frameGeometry();
        QVERIFY2(available.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                            .arg(placed.x())
                                                            .arg(placed.y())
                                                            .arg(placed.width())
                                                            .arg(placed.height())
                                                            .arg(available.width())
                                                            .arg(available.height())));
        // Beside the calculator when the screen has the room for it.
        const int room = available.right() - form.frameGeometry().right() - 8;
        if (room >= chart.minimumWidth()) QCOMPARE(placed.left(), form.frameGeometry().right() + 9);
    }
};

}  // namespace
}  // namespace horavant::chart

QTEST_MAIN(horavant::chart::ChartLaunchTest)
#include "chart_launch_test.moc"
