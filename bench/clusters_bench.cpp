// A large study: 100 pivots x 10 cycle sets x 100 cycles, scored over ten
// years of calendar days, and of XNYS sessions with half the sets counted in
// sessions. The time is the whole run: projections, hits, scores, clusters.
#include <benchmark/benchmark.h>

#include <string>

#include "clusters/clusters.h"
#include "large_study.h"
#include "text/regional.h"

namespace horavant {
namespace {

void RunLargeStudy(benchmark::State& state, bool sessions) {
    SetCurrentRegionalFormats(UnitedStatesFormats());
    const TStudy study = LargeStudy(sessions);
    std::size_t hits = 0, clusters = 0;
    for (auto _ : state) {
        const TStudyResult result = RunStudy(study, LoadStudyInputs(study));
        hits = result.Hits.size();
        clusters = result.Clusters.size();
        benchmark::DoNotOptimize(result.Clusters.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["clusters"] = static_cast<double>(clusters);
}

// The score alone for 100,000 hits over a growing number of days, tolerance
// 5: the time grows with hits + days, not hits x days.
void ScoreManyDays(benchmark::State& state) {
    const auto days = static_cast<int32_t>(state.range(0));
    std::vector<int32_t> hits(100'000);
    for (std::size_t i = 0; i < hits.size(); ++i) hits[i] = static_cast<int32_t>(i * 7919 % static_cast<std::size_t>(days));
    for (auto _ : state) benchmark::DoNotOptimize(ScoreDays(hits, days, 5).data());
}

// 100 cycle sets of one offset of 1,000,000 minutes each: the cost follows
// the 100 lines, not the million cycles below each offset.
void OffsetsOfAMillionMinutes(benchmark::State& state) {
    SetCurrentRegionalFormats(UnitedStatesFormats());
    std::string sets;
    for (int i = 0; i < 100; ++i) sets += std::string(i ? ", " : "") + R"({"offsets": [1000000], "unit": "minutes"})";
    const TStudy study =
        ReadStudyText(R"({"pivots": [{"date": "2026-01-01", "cycles": [)" + sets + "]}]}", "offsets.json", ".");
    std::size_t hits = 0;
    for (auto _ : state) {
        const TStudyResult result = RunStudy(study, LoadStudyInputs(study));
        hits = result.Hits.size();
        benchmark::DoNotOptimize(result.Clusters.data());
    }
    if (hits != 100) state.SkipWithError("not every offset was a hit");
    state.counters["hits"] = static_cast<double>(hits);
}

// The chance of the large study's clusters by the default 999 draws: each
// draw moves every hit and scores every day once.
void ClusterChanceOfLargeStudy(benchmark::State& state, bool sessions) {
    SetCurrentRegionalFormats(UnitedStatesFormats());
    const TStudy study = LargeStudy(sessions);
    TStudyResult result = RunStudy(study, LoadStudyInputs(study));
    for (auto _ : state) {
        AddClusterChance(result, kDefaultClusterDraws, kDefaultClusterSeed);
        benchmark::DoNotOptimize(result.Clusters.data());
    }
    state.counters["hits"] = static_cast<double>(result.Hits.size());
    state.counters["days"] = static_cast<double>(result.Days.size());
}

BENCHMARK(OffsetsOfAMillionMinutes)->Unit(benchmark::kMillisecond);
BENCHMARK(ScoreManyDays)->Arg(3'650)->Arg(36'500)->Arg(365'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RunLargeStudy, CalendarDays, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunLargeStudy, XnysSessions, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ClusterChanceOfLargeStudy, CalendarDays, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ClusterChanceOfLargeStudy, XnysSessions, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horavant
