// Throughput of the calculations: cycles per second of a projection into a
// sink that keeps its lines, and intervals described per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "projection/cycles.h"
#include "projection/interval.h"
#include "sessions/calendars.h"
#include "sessions/session_cycles.h"
#include "sessions/trading_time.h"
#include "text/regional.h"

namespace horavant {
namespace {

// Keeps every line in one growing buffer, as a compact list model would.
class KeepingSink : public TCycleSink, public TIntervalSink {
public:
    void Append(const TCycleLine& line) override { Keep(line.Line); }
    void Append(const TIntervalLine& line) override { Keep(line.Line); }
    void Keep(std::string_view line) {
        text_.append(line);
        ends_.push_back(static_cast<uint32_t>(text_.size()));
    }
    void Reset() {
        text_.clear();
        ends_.clear();
    }

private:
    std::string text_;
    std::vector<uint32_t> ends_;
};

void Project(benchmark::State& state, TCycleOptions options) {
    SetCurrentRegionalFormats(UnitedStatesFormats());
    const int32_t count = static_cast<int32_t>(state.range(0));
    KeepingSink sink;
    for (auto _ : state) {
        sink.Reset();
        ProjectCycles(36609, count, 1, 1, 100, options, sink);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_ProjectCyclesDays(benchmark::State& state) { Project(state, {}); }
void BM_ProjectCyclesTangent(benchmark::State& state) {
    // The tangent fails at 90 degrees; 89 cycles at a time stay inside.
    SetCurrentRegionalFormats(UnitedStatesFormats());
    KeepingSink sink;
    int64_t cycles = 0;
    for (auto _ : state) {
        sink.Reset();
        for (int run = 0; run < 1000; ++run) ProjectCycles(36609, 89, 1, 1, 100, {.Tangent = true}, sink);
        cycles += 89 * 1000;
    }
    state.SetItemsProcessed(cycles);
}
void BM_ProjectCyclesSquareRoots(benchmark::State& state) { Project(state, {.SquareRoots = true}); }

void BM_DescribeInterval(benchmark::State& state) {
    SetCurrentRegionalFormats(UnitedStatesFormats());
    double end = 37012.78125;
    KeepingSink sink;
    for (auto _ : state) {
        sink.Reset();
        DescribeInterval(36609, end, sink);
        end += 0.001;
    }
    state.SetItemsProcessed(state.iterations());
}
// The twelve lines returned as strings.
void BM_DescribeIntervalArray(benchmark::State& state) {
    SetCurrentRegionalFormats(UnitedStatesFormats());
    double end = 37012.78125;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DescribeInterval(36609, end));
        end += 0.001;
    }
    state.SetItemsProcessed(state.iterations());
}

// A projection in XNYS sessions, day 0: the offsets 1 to count days become
// sessions reaching far past the calendar's known years.
void BM_ProjectCyclesSessions(benchmark::State& state) {
    SetCurrentRegionalFormats(UnitedStatesFormats());
    const TTradingCalendar calendar = CalendarByCode("XNYS");
    const int32_t count = static_cast<int32_t>(state.range(0));
    KeepingSink sink;
    for (auto _ : state) {
        sink.Reset();
        ProjectCycleSessions(36609, count, state.range(1) / 1000.0, 1, 100, {}, calendar, TFirstDay::Zero, sink);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Sessions between pairs of dates inside the known years of XNYS.
void BM_CountSessions(benchmark::State& state) {
    const TTradingCalendar calendar = CalendarByCode("XNYS");
    std::vector<std::pair<double, double>> pairs;
    uint64_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        return 32874.0 + static_cast<double>((seed >> 33) % 14975) + 0.5;  // 1990 to 2030
    };
    for (int i = 0; i < 4096; ++i) pairs.emplace_back(next(), next());
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [start, end] = pairs[i++ & 4095];
        benchmark::DoNotOptimize(CountSessions(calendar, start, end, TFirstDay::Zero));
    }
    state.SetItemsProcessed(state.iterations());
}

// 4096 starting days of 2004 to 2025 and counts of -2000 to 2000 sessions.
std::vector<std::pair<TSerialDay, int64_t>> NthSessionCases() {
    uint64_t seed = 12345;
    std::vector<std::pair<TSerialDay, int64_t>> cases;
    for (int k = 0; k < 4096; ++k) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        cases.emplace_back(38000 + static_cast<TSerialDay>((seed >> 33) % 8000),
                           static_cast<int64_t>((seed >> 20) % 4001) - 2000);
    }
    return cases;
}

void NthSessions(benchmark::State& state, const TTradingCalendar& calendar) {
    const std::vector<std::pair<TSerialDay, int64_t>> cases = NthSessionCases();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [day, n] = cases[i++ & 4095];
        benchmark::DoNotOptimize(calendar.NthSession(day, n));
    }
    state.SetItemsProcessed(state.iterations());
}

// Sessions n after a day in XNYS, answered from its tables.
void BM_NthSessionXnys(benchmark::State& state) { NthSessions(state, CalendarByCode("XNYS")); }

// The same in the bars of a market that trades every day (ten years of
// daily bars, weekends too, then XNYS): the ranks searched for, as a
// calendar with sessions outside its week needs.
void BM_NthSessionInBarsOfEveryDay(benchmark::State& state) {
    std::vector<TSerialDateTime> bars;
    for (TSerialDay day = 40179; day < 40179 + 3653; ++day) bars.push_back(static_cast<double>(day) + 0.5);  // 2010-2019
    NthSessions(state, CalendarByCode("XNYS").WithBars(bars));
}

// A projection counted in trading time. Arguments: the count, the unit (0
// minutes, 1 hours) and the calendar (0 XNYS, 1 XLON). A million trading
// minutes from 2000 stay inside the known years (about 2,560 sessions); a
// million hours reach far past them.
void BM_ProjectCyclesTradingTime(benchmark::State& state) {
    SetCurrentRegionalFormats(UnitedStatesFormats());
    const TTradingCalendar calendar = CalendarByCode(state.range(2) ? "XLON" : "XNYS");
    const TTradingTime time(calendar);
    const int32_t count = static_cast<int32_t>(state.range(0));
    const TTradingUnit unit = state.range(1) ? TTradingUnit::Hours : TTradingUnit::Minutes;
    KeepingSink sink;
    for (auto _ : state) {
        sink.Reset();
        ProjectCycleTradingTime(36609.4166666667, count, 1, 100, {}, time, unit, sink);  // 24 March 2000, 10:00
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_ProjectCyclesDays)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectCyclesTangent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectCyclesSquareRoots)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectCyclesSessions)
    ->Args({1'000'000, 1000})    // increment 1 day
    ->Args({1'000'000, 14})      // increment 0.014 days: inside the known years
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectCyclesTradingTime)
    ->Args({1'000'000, 0, 0})
    ->Args({1'000'000, 1, 0})
    ->Args({1'000'000, 0, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountSessions);
BENCHMARK(BM_NthSessionXnys);
BENCHMARK(BM_NthSessionInBarsOfEveryDay);
BENCHMARK(BM_DescribeInterval);
BENCHMARK(BM_DescribeIntervalArray);

}  // namespace
}  // namespace horavant
