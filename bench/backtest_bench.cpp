// The back-test of a large study and the cycle scan of a long series.
//
// The study (large_study.h): 100 pivots x 10 cycle sets x 100 cycles over
// ten years of daily bars (2,610 weekday bars from 2016 to 2025), in calendar
// days and in XNYS sessions, with the default 250 shifts each way, each
// layer against the turns opposite to its pivot. The scans: 10,000 bars,
// periods 5 to 2,000; and the largest the scan takes. The walk-forward: 7,500 bars.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "analysis/backtest.h"
#include "analysis/cycle_scan.h"
#include "analysis/walk_forward.h"
#include "large_study.h"
#include "text/regional.h"

namespace horavant {
namespace {

// Weekday closes from 4 January 2016: a random walk with a cycle in it.
TPriceSeries WeekdayBars(int count) {
    std::mt19937_64 random(20261225);
    std::normal_distribution<double> noise(0, 0.01);
    TPriceSeries series;
    TSerialDay day = 42373;  // Monday 4 January 2016
    double logClose = std::log(100.0);
    for (int i = 0; i < count; ++i, ++day) {
        while (!IsWeekday(day)) ++day;
        logClose += 0.003 * std::cos(i * 0.2) + noise(random);
        const double close = std::exp(logClose);
        series.Bars.push_back({static_cast<TSerialDateTime>(day), close, close * 1.004, close * 0.996, close, 0});
    }
    return series;
}

void BacktestLargeStudy(benchmark::State& state, bool sessions) {
    SetCurrentRegionalFormats(UnitedStatesFormats());
    const TStudy study = LargeStudy(sessions);
    TStudyInputs inputs = LoadStudyInputs(study);
    inputs.Prices = TPriceFile{WeekdayBars(2610), {}};
    TBacktestOptions options;
    options.Match = TBacktestMatch::Opposite;
    std::size_t lines = 0;
    for (auto _ : state) {
        const TBacktestResult result = RunBacktest(study, inputs, options);
        lines = 0;
        for (const TBacktestLayer& layer : result.Layers) lines += static_cast<std::size_t>(layer.Test.Tested);
        benchmark::DoNotOptimize(result.Layers.data());
    }
    state.counters["tested lines"] = static_cast<double>(lines);
}

// The walk-forward of a template of three ranked pivots (strength 5 twice,
// a 5% swing) over 7,500 weekday bars, a call every 5 bars ten sessions
// ahead: each call resolves the template on the bars known by then.
void WalkForwardLongSeries(benchmark::State& state) {
    SetCurrentRegionalFormats(UnitedStatesFormats());
    const TStudy templ = ReadStudyText(R"({"calendar": "weekdays", "tolerance": 2, "minHits": 2,
        "prices": "bench.csv", "pivots": [
          {"pivot": 1, "strength": 5, "cycles": [{"count": 30, "unit": "days"},
                                                 {"offsets": [21, 34, 55, 89], "unit": "sessions"}]},
          {"pivot": 2, "strength": 5, "cycles": [{"count": 30, "unit": "days"}]},
          {"pivot": 3, "swing": "5%", "cycles": [{"offsets": [13, 21, 34, 55, 89, 144], "unit": "days"}]}]})",
                                       "template.json", ".");
    TStudyInputs inputs;
    inputs.Calendar = CalendarByCode("weekdays");
    inputs.Prices = TPriceFile{WeekdayBars(7500), {}};
    std::size_t calls = 0;
    for (auto _ : state) {
        const TWalkForwardResult result = RunWalkForward(templ, inputs, {});
        calls = result.Calls.size();
        benchmark::DoNotOptimize(result.Calls.data());
    }
    state.counters["calls"] = static_cast<double>(calls);
}

void ScanLongSeries(benchmark::State& state) {
    const TPriceSeries prices = WeekdayBars(10'000);
    TCycleScanOptions options;
    options.MaxPeriod = 2000;
    std::size_t frequencies = 0;
    for (auto _ : state) {
        const TCycleScan scan = ScanCycles(prices, "bench", options);
        frequencies = scan.Periodogram.Power.size();
        benchmark::DoNotOptimize(scan.Peaks.data());
    }
    state.counters["frequencies"] = static_cast<double>(frequencies);
}

// The largest scan taken: 199,000 bars, the shortest periods, as many peaks
// as the bound on peaks times returns lets it fit (20).
void ScanLargestAccepted(benchmark::State& state) {
    const TPriceSeries prices = WeekdayBars(199'000);
    TCycleScanOptions options;
    options.MinPeriod = 2;
    options.Top = static_cast<int32_t>(kMaxScanPeakReturns / 198'999);
    for (auto _ : state) {
        const TCycleScan scan = ScanCycles(prices, "bench", options);
        benchmark::DoNotOptimize(scan.Peaks.data());
    }
}

BENCHMARK_CAPTURE(BacktestLargeStudy, CalendarDays, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BacktestLargeStudy, XnysSessions, true)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanLongSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkForwardLongSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanLargestAccepted)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace horavant
