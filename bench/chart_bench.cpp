// The chart's redraw after a zoom, with 50,000 daily bars, their pivots and
// ten layers of 25 cycles, in the chart window of the program (offscreen):
// with all the bars in view (candles of several bars each) and with a year
// of them. Each iteration is one zoom step and one whole redraw.
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "chart_window.h"
#include "daily_bars_fixture.h"
#include "text/date_text.h"

using namespace horavant;
using namespace horavant::chart;

namespace {

// One chart for all the benchmarks, shown at 1280x800.
TChartWindow& Chart() {
    static QTemporaryDir dir;
    static std::unique_ptr<TChartWindow> chart = [] {
        auto window = std::make_unique<TChartWindow>();
        window->resize(1280, 800);
        window->show();
        window->OpenPrices(WriteDailyBars(dir.filePath("daily50k.csv"), 50000));
        std::vector<TLayer> layers;
        for (int l = 0; l < 10; ++l) {
            TLayer layer;
            layer.Pivot = QStringLiteral("Pivot %1").arg(l + 1);
            layer.CycleSet = QStringLiteral("25 × 360 days");
            layer.Colour = l + 1;
            const double start = DateTimeFromText("1/2/1900") + 900 * l;
            for (int c = 1; c <= 25; ++c) layer.Lines.push_back({c, QString::number(c), start + 360.0 * c});
            layer.TotalLines = layer.Lines.size();
            layers.push_back(std::move(layer));
        }
        window->Scene().SetLayers(std::move(layers));
        return window;
    }();
    return *chart;
}

void ZoomRedraw(benchmark::State& state, bool allBars) {
    TChartWindow& chart = Chart();
    chart.Scene().ShowAll();
    if (!allBars) {
        const double last = chart.Scene().Spacing().X(chart.Scene().Bars().Bars.back().Time);
        chart.Plot().xAxis->setRange(last - 365, last);
    }
    chart.Plot().replot(QCustomPlot::rpImmediateRefresh);
    int step = 0;
    for (auto _ : state) {
        chart.Scene().Zoom(++step % 2 ? 0.8 : 1.25);
        chart.Plot().replot(QCustomPlot::rpImmediateRefresh);
        QApplication::processEvents();
    }
    state.counters["bars"] = static_cast<double>(chart.Scene().Bars().Bars.size());
    state.counters["barsPerCandle"] = chart.Scene().BarsPerCandle();
}

void BM_ZoomRedrawAllBars(benchmark::State& state) { ZoomRedraw(state, true); }
void BM_ZoomRedrawOneYear(benchmark::State& state) { ZoomRedraw(state, false); }

BENCHMARK(BM_ZoomRedrawAllBars)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_ZoomRedrawOneYear)->Unit(benchmark::kMillisecond)->Repetitions(9);

}  // namespace

int main(int argc, char** argv) {
    // No display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
