// The back-test over any study and price file: the input is a study's
// document, a line "---", then the price file. A pair that reads is
// back-tested; it either fails with one of the system's error kinds naming
// the study, or gives layers that keep the definition: a test per layer
// whose lines are those listed, each line at its day's position (with a
// calendar the first bar on or after it, inside the bars; in calendar days
// the day itself), every hit within tolerance of a turn,
// the counts, rates and p inside their ranges.
#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/backtest.h"
#include "fuzz_support.h"
#include "study_bound.h"

using namespace horavant;
using namespace horavant::fuzz;

namespace {

constexpr std::string_view kSeparator = "\n---\n";

void CheckTest(const TSpanTest& t, std::size_t lines, const std::string& what) {
    Require(t.Tested == static_cast<int32_t>(lines) && t.LineHits.size() == lines, what + ": a test per listed line");
    Require(0 <= t.Hits && t.Hits <= t.Tested, what + ": hits among the tested");
    Require(t.Hits == std::count(t.LineHits.begin(), t.LineHits.end(), true), what + ": hits counted");
    Require(t.ChanceRate >= 0 && t.ChanceRate <= 1, what + ": chance inside 0..1");
    Require(t.Rate.has_value() == (t.Tested > 0) && t.P.has_value() == (t.Tested > 0), what + ": rate and p when tested");
    if (t.P) Require(*t.P > 0 && *t.P <= 1, what + ": p inside (0, 1]");
    if (t.Hits > 0) Require(t.ChanceRate > 0, what + ": a hit where chance is nil");
}

void CheckLayer(const TBacktestLayer& layer, const std::vector<int64_t>& turns, const TPriceSeries& prices,
                bool sessions, int32_t tolerance, const std::string& what) {
    CheckTest(layer.Test, layer.Lines.size(), what);
    const auto& bars = prices.Bars;
    for (const TBacktestLine& line : layer.Lines) {
        const TSerialDay day = DayOf(line.Day);
        if (sessions) {
            Require(line.Position >= 0 && line.Position < static_cast<int64_t>(bars.size()), what + ": a line past the bars");
            const auto p = static_cast<std::size_t>(line.Position);
            Require(DayOf(bars[p].Time) >= day && (p == 0 || DayOf(bars[p - 1].Time) < day),
                    what + ": a line not at the first bar on or after its day");
        } else {
            Require(line.Position == day, what + ": a line not at its day");
        }
        if (!line.Hit) continue;
        const bool near = std::any_of(turns.begin(), turns.end(),
                                      [&](int64_t t) { return std::llabs(t - line.Position) <= tolerance; });
        Require(near, what + ": a hit with no turn within tolerance");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find(kSeparator);
    if (cut == std::string_view::npos) return 0;
    SetCurrentRegionalFormats(Record(0));
    TStudy study;
    if (Capture([&] { study = ReadStudyText(std::string(input.substr(0, cut)), "s.json", "/nonexistent-study-folder"); })
            .failed)
        return 0;  // the study reader has a target of its own
    if (StudyCycleCount(study) > kStudyRunLimit) return 0;
    TPriceFile prices;
    if (Capture([&] { prices = ReadPriceText(input.substr(cut + kSeparator.size()), "p.csv", Record(0)); }).failed)
        return 0;  // as has the price reader

    TBacktestOptions options;
    options.Shifts = 1 + static_cast<int32_t>(size % 40);
    options.Match = static_cast<TBacktestMatch>(size % 3);
    TBacktestResult result;
    const TOutcome run = Capture([&] { result = RunBacktest(study, StudyInputsWithPrices(study, prices), options); });
    if (run.failed) {
        Require(run.message.starts_with("s.json: "), "a failing back-test names the study: " + run.Describe());
        return 0;
    }
    const bool sessions = !study.Calendar.empty();
    const auto& bars = prices.Series.Bars;
    Require(result.Bars == bars.size(), "the bars counted");
    std::vector<int64_t> all;
    for (const TPivot& turn : result.Turns) {
        Require(turn.Confirmed && turn.Bar < bars.size(), "a turn confirmed and on a bar");
        const int64_t p = sessions ? static_cast<int64_t>(turn.Bar) : DayOf(bars[turn.Bar].Time);
        all.push_back(p);
    }
    // Matching by kind tests a layer against a part of the turns: its hits
    // are near some turn all the same.
    for (const TBacktestLayer& layer : result.Layers)
        CheckLayer(layer, all, prices.Series, sessions, study.Tolerance,
                   "layer " + std::to_string(layer.Pivot) + "/" + std::to_string(layer.CycleSet));
    CheckLayer(result.Clusters, all, prices.Series, sessions, study.Tolerance, "clusters");
    for (const TBacktestLine& line : result.Clusters.Lines)
        Require(DayOf(line.Day) >= result.FirstBar && DayOf(line.Day) <= result.LastBar, "a cluster outside the bars");
    return 0;
}
