// Not a test: measures the chart with 50,000 daily bars and ten pinned layers
// (the window shown from the calculator's menu item, a zoom and a pan redrawn,
// a PNG rendered) and prints the figures. With --shots DIR it also saves
// pictures of the chart window with the fixture study, at 1280x800 and at a
// small size, for a person to look at.
#include <qcustomplot.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QDockWidget>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "button.h"
#include "chart_launch.h"
#include "chart_navigation.h"
#include "chart_reading.h"
#include "chart_render.h"
#include "chart_settings.h"
#include "chart_window.h"
#include "clusters_panel.h"
#include "cycle_list_model.h"
#include "cycle_set_dialog.h"
#include "daily_bars_fixture.h"
#include "error_dispatch.h"
#include "form1.h"
#include "live_run.h"
#include "results_export.h"

using namespace horavant;
using namespace horavant::chart;

namespace {

// Waits until the widget has painted once after now.
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Measure(TForm1& form) {
    QTemporaryDir dir;
    const QString prices = WriteDailyBars(dir.filePath("daily50k.csv"), 50000);
    TChartLauncher launcher(form);
    std::unique_ptr<QMenu> menu(CreateResultsMenu(form, form.ListBox1, &form));
    QAction* show = menu->findChild<QAction*>("ShowOnChart");

    QElapsedTimer timer;
    timer.start();
    show->trigger();
    TChartWindow& chart = *launcher.Window();
    {
        TPaintWatch watch(&chart.Plot());
        while (!watch.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::printf("first show from the menu item (empty chart): %.1f ms\n", timer.nsecsElapsed() / 1e6);

    timer.restart();
    chart.OpenPrices(prices);
    std::printf("50,000 daily bars opened and drawn: %.1f ms\n", timer.nsecsElapsed() / 1e6);
    // Ten layers: ten Runs of 25 cycles, each pinned.
    for (int i = 0; i < 10; ++i) {
        form.Edit1->setText(QStringLiteral("1/%1/2000").arg(i + 2));
        form.Edit2->setText("25");
        form.Button1->click();
        chart.RefreshLiveLayer();
        chart.PinLayer();
    }
    chart.Navigation().ShowAll();
    chart.Plot().replot(QCustomPlot::rpImmediateRefresh);

    std::vector<double> shows;
    for (int i = 0; i < 5; ++i) {
        chart.hide();
        QApplication::processEvents();
        TPaintWatch watch(&chart.Plot());
        timer.restart();
        show->trigger();
        while (!watch.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
        shows.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("shown from the menu item, 50,000 bars and ten layers: median %.1f ms of 5\n", Median(shows));

    auto redraws = [&](const char* what, auto change) {
        std::vector<double> times;
        for (int i = 0; i < 20; ++i) {
            change(i);
            timer.restart();
            chart.Plot().replot(QCustomPlot::rpImmediateRefresh);
            QApplication::processEvents();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("%s: median %.1f ms, slowest %.1f ms of 20\n", what, Median(times),
                    *std::max_element(times.begin(), times.end()));
    };
    chart.Navigation().ShowAll();
    redraws("zoom redraw, all 50,000 bars in view and back", [&](int i) { chart.Scene().Zoom(i % 2 ? 1.25 : 0.8); });
    chart.Plot().xAxis->setRange(40000, 40400);
    redraws("pan redraw, 400 days in view", [&](int i) { chart.Plot().xAxis->moveRange(i % 2 ? -30 : 30); });
    chart.Navigation().ShowAll();
    redraws("pan redraw, all bars in view", [&](int i) { chart.Plot().xAxis->moveRange(i % 2 ? -300 : 300); });

    std::vector<double> renders;
    for (int i = 0; i < 5; ++i) {
        timer.restart();
        const QByteArray png = RenderPicture(chart.Plot(), chart.Plot().size(), TPictureFormat::Png);
        renders.push_back(timer.nsecsElapsed() / 1e6);
        if (png.isEmpty()) std::printf("empty PNG\n");
    }
    std::printf("PNG render of the shown chart at %dx%d: median %.1f ms of 5\n", chart.Plot().width(),
                chart.Plot().height(), Median(renders));
    chart.hide();
    // As --render draws: a chart never shown, laid out at 1280x800 first.
    renders.clear();
    for (int i = 0; i < 5; ++i) {
        timer.restart();
        const QByteArray png = RenderPicture(chart.Plot(), QSize(1280, 800), TPictureFormat::Png);
        renders.push_back(timer.nsecsElapsed() / 1e6);
        if (png.isEmpty()) std::printf("empty PNG\n");
    }
    std::printf("PNG render of the hidden chart at 1280x800: median %.1f ms of 5\n", Median(renders));
}

void Shots(TForm1& form, const QString& folder) {
    {
        // The calculator's list menu with the chart's item.
        TChartLauncher launcher(form);
        form.Edit2->setText("5");
        form.Button1->click();
        std::unique_ptr<QMenu> menu(CreateResultsMenu(form, form.ListBox1, &form));
        menu->popup(form.ListBox1->mapToGlobal(QPoint(40, 40)));
        QApplication::processEvents();
        menu->grab().save(QDir(folder).filePath("calculator-menu.png"));
        menu->hide();
        form.ListBox1Lines()->Clear();
    }
    TCalculatorRun run(form);
    TChartWindow chart(&run);
    chart.OpenStudy(QStringLiteral(HORAVANT_CHART_FIXTURES "/study.json"));
    chart.show();
    for (const QSize size : {QSize(1280, 800), QSize(760, 480)}) {
        chart.resize(size);
        chart.Scene().ShowAll();
        chart.Plot().replot();
        QApplication::processEvents();
        chart.grab().save(
            QDir(folder).filePath(QStringLiteral("chart-%1x%2.png").arg(size.width()).arg(size.height())));
        // The cluster of January 2024 up close, with the panel.
        chart.Plot().xAxis->setRange(chart.Scene().Spacing().X(45280), chart.Scene().Spacing().X(45340));
        chart.Plot().replot();
        QApplication::processEvents();
        chart.grab().save(
            QDir(folder).filePath(QStringLiteral("chart-%1x%2-zoomed.png").arg(size.width()).arg(size.height())));
    }
    chart.findChild<QDockWidget*>("StudyDock")->show();
    chart.resize(1280, 800);
    QApplication::processEvents();
    chart.grab().save(QDir(folder).filePath("chart-panel.png"));
    chart.findChild<QDockWidget*>("StudyDock")->hide();

    // The Clusters panel with the first cluster chosen, and the hover text
    // of the strip's peak day.
    chart.Reading().ClustersDock().show();
    chart.Reading().ClustersPanel().ChooseRank(1);
    QApplication::processEvents();
    chart.grab().save(QDir(folder).filePath("chart-clusters.png"));
    QCPAxisRect* strip = chart.Scene().StripRect();
    const QPointF peak(strip->axis(QCPAxis::atBottom)->coordToPixel(chart.Scene().Spacing().X(45307)),
                       strip->center().y());
    QMouseEvent move(QEvent::MouseMove, peak, chart.Plot().mapToGlobal(peak), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&chart.Plot(), &move);
    QApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            widget->grab().save(QDir(folder).filePath("chart-hover.png"));
    chart.hide();

    // The workbench: twenty layers on the last ten pivots of the prices, days
    // and XNYS sessions from each, one hidden; at 1280x800 and at the
    // window's smallest size.
    TChartWindow bench(&run);
    bench.OpenPrices(QStringLiteral(HORAVANT_CHART_FIXTURES "/daily.csv"));
    const std::vector<TPivotMark> pivots = bench.Scene().Bars().Pivots;
    for (std::size_t i = pivots.size() - std::min<std::size_t>(10, pivots.size()); i < pivots.size(); ++i) {
        TCycleSetChoice days;
        days.Set.Offsets = {30, 45, 60, 90};
        days.Set.Name = CycleSetName(days.Set);
        bench.AddCycleSet(pivots[i].Time, pivots[i].Kind, days);
        TCycleSetChoice sessions;
        sessions.Set.Offsets = {21, 34, 55};
        sessions.Set.Unit = TCountUnit::Sessions;
        sessions.Set.Name = CycleSetName(sessions.Set);
        sessions.Calendar = "XNYS";
        bench.AddCycleSet(pivots[i].Time, pivots[i].Kind, sessions);
    }
    bench.SetLayerVisible(3, false);
    bench.show();
    for (const QSize size : {QSize(1280, 800), bench.minimumSize()}) {
        bench.resize(size);
        bench.Scene().ShowAll();
        bench.Plot().replot();
        QApplication::processEvents();
        bench.grab().save(
            QDir(folder).filePath(QStringLiteral("workbench-%1x%2.png").arg(size.width()).arg(size.height())));
    }
    // The cycle set dialog, as a drag from the low of 2023-09-20 opens it.
    TCycleSetChoice proposal;
    proposal.Set.Offsets = {30, 45, 60, 90, 120, 144, 180, 270, 360};
    TCycleSetDialog dialog(proposal, {45189, 45203, QStringLiteral("the low of 9/20/2023 (snapped)")}, &bench);
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(QDir(folder).filePath("cycle-set-dialog.png"));
    dialog.hide();
    bench.findChild<QDockWidget*>("StudyDock")->show();
    bench.resize(1280, 800);
    QApplication::processEvents();
    bench.grab().save(QDir(folder).filePath("workbench-panels.png"));
    bench.Doc().Undo().setClean();
    bench.hide();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // What the chart keeps (views, templates) stays out of the user's settings.
    QStandardPaths::setTestModeEnabled(true);
    ChartSettings().clear();
    SetApplicationTitle(QStringLiteral("Horavant"));
    TForm1 form;
    form.show();
    const QStringList arguments = QApplication::arguments();
    const qsizetype shots = arguments.indexOf("--shots");
    if (shots >= 0 && shots + 1 < arguments.size()) {
        Shots(form, arguments[shots + 1]);
    } else {
        Measure(form);
    }
    return 0;
}
