// The planetary events' search: every aspect among the ten bodies over a
// century, the figure to keep under a second; and a year of every kind.
#include <benchmark/benchmark.h>

#include "astro/astro_events.h"

namespace horavant {
namespace {

constexpr double kYear2000 = 2451544.5;  // 1 January 2000, 00:00 UT

void BM_EveryAspectOfACentury(benchmark::State& state) {
    TAstroQuery query;
    query.Kinds = {TAstroKind::Aspect};
    std::size_t events = 0;
    for (auto _ : state) {
        const std::vector<TAstroEvent> found = FindAstroEvents(query, kYear2000, kYear2000 + 36525);
        events = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_EveryAspectOfACentury)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_EveryEventOfAYear(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<TAstroEvent> found = FindAstroEvents({}, kYear2000, kYear2000 + 365.25);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_EveryEventOfAYear)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
}  // namespace horavant
