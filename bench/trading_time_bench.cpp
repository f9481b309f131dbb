// Throughput of projections in trading time: a million cycles counted in
// the trading minutes (or hours) of a calendar, into a sink that keeps its
// lines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "calendars.h"
#include "regional.h"
#include "trading_time.h"

namespace horavant {
namespace {

class KeepingSink : public TCycleSink {
public:
    void Append(const TCycleLine& line) override {
        text_.append(line.Line);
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

// Arguments: the count, and the unit (0 minutes, 1 hours). A million trading
// minutes from 2000 stay inside the known years of XNYS (about 2,560
// sessions); a million hours reach far past them.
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

BENCHMARK(BM_ProjectCyclesTradingTime)
    ->Args({1'000'000, 0, 0})
    ->Args({1'000'000, 1, 0})
    ->Args({1'000'000, 0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horavant
