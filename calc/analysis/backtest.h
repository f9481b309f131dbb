#pragma once
// The back-test of a study: how often each cycle set's past lines, and the
// study's clusters, fell within the tolerance of a turn of the market, set
// against chance by the circular shift test.
//
// The turns are the swing highs and lows of the study's price file at the
// study's strength. Positions are the indexes of the bars, in sessions and in
// calendar days alike: a day sits at the first bar on or after it, and the
// tolerance counts bars. (Counted in days, a line of whole weeks would see
// more bars within tolerance on a Wednesday than on a Monday, and shifted
// copies of it would land on weekends where no turn can be.) A layer is one
// cycle set of one pivot. Its tested span is the positions a..b from the
// first bar after the pivot's day to the last bar where a turn can still be
// confirmed: not in the last R bars of a strength rule, nor from the last
// swing's unconfirmed extreme on. Its tested lines are those whose bar falls
// in the span; a line is a hit when a turn of the span lies within the
// tolerance of it. The shift test moves every tested line by s positions,
// wrapping within the span (q + s becomes a + ((q + s - a) mod (b - a + 1))),
// for s = -S..S except 0, counts the hits h(s), and
// p = (1 + #{s : h(s) >= h}) / (1 + 2S).
//
// q is the Benjamini-Hochberg adjusted p over the layers that have a p: with
// m of them and p_(1) <= ... <= p_(m), q_(k) = min over j >= k of
// min(1, m p_(j) / j). The clusters keep their own p as their q.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "clusters/clusters.h"
#include "clusters/study.h"
#include "prices/pivots.h"
#include "prices/prices.h"

namespace horavant {

// Which turns a layer's lines are tested against, by the kind of its pivot.
enum class TBacktestMatch { Any, Opposite, Same };

inline constexpr int32_t kDefaultBacktestShifts = 250;
inline constexpr int32_t kMaxBacktestShifts = 100'000;

// The test of one set of lines against the turns of one span.
struct TSpanTest {
    int32_t Tested = 0;
    int32_t Hits = 0;
    std::optional<double> Rate;          // Hits / Tested; nothing when nothing was tested
    double ChanceRate = 0;               // the share of the span's positions within tolerance of a turn
    std::optional<double> MeanDistance;  // mean |line - nearest turn of the span|; nothing without a turn
    std::optional<double> P;             // the shift test's p; nothing when nothing was tested
    std::vector<bool> LineHits;          // per line, in the order given
};

// The positions of a span a..b within tolerance of its turns (those of
// `turns` inside the span), for testing any number of line sets against.
class TSpanCoverage {
public:
    TSpanCoverage(std::span<const int64_t> turns, int64_t a, int64_t b, int32_t tolerance);
    // Tests lines (each within a..b) with the shift test of `shifts` each way.
    TSpanTest Test(std::span<const int64_t> lines, int32_t shifts) const;

private:
    int64_t a_ = 0, length_ = 0;
    double chance_ = 0;
    std::vector<int64_t> turns_;  // inside the span, in order
    std::vector<uint8_t> covered_;
    std::vector<std::pair<int64_t, int64_t>> runs_;  // covered runs of offsets from a, laid out three times over
};

// Tests lines (each within a..b) against turns (any order; those outside
// a..b are not counted) with the circular shift test of `shifts` each way.
TSpanTest TestSpan(std::span<const int64_t> lines, std::span<const int64_t> turns, int64_t a, int64_t b,
                   int32_t tolerance, int32_t shifts);

// The last bar of a series of `bars` bars where a turn of the rule can still
// be confirmed, from the rule's pivots of the series (the last swing's
// extreme unconfirmed); below 0 when there is none.
int64_t LastConfirmableBar(std::size_t bars, const TPivotRule& rule, const std::vector<TPivot>& pivots);

// The Benjamini-Hochberg adjusted p of each p (nothing stays nothing).
std::vector<std::optional<double>> AdjustedP(const std::vector<std::optional<double>>& p);

// A tested line of a layer, for marking it hit or miss.
struct TBacktestLine {
    TSerialDateTime Day = 0;  // its day (with a calendar, its session)
    int64_t Position = 0;
    bool Hit = false;
};

struct TBacktestLayer {
    int32_t Pivot = -1;     // index into the study's pivots; -1 for the clusters
    int32_t CycleSet = -1;  // index into that pivot's cycle sets
    std::string PivotName, CycleSetName;  // the clusters: "", "clusters"
    TSpanTest Test;
    std::optional<double> Q;  // the adjusted p; nothing when there is no p
    std::vector<TBacktestLine> Lines;
};

struct TBacktestOptions {
    int32_t Shifts = kDefaultBacktestShifts;
    TBacktestMatch Match = TBacktestMatch::Any;
};

struct TBacktestResult {
    TStudyResult Study;                  // the study's own run: its clusters, names and defaults
    std::vector<TPivot> Turns;           // of the whole price file
    std::vector<TBacktestLayer> Layers;  // every cycle set, in the study's order
    TBacktestLayer Clusters;             // the clusters' peaks within the bars
    TBacktestOptions Options;
    std::size_t Bars = 0;
    TSerialDateTime FirstBar = 0, LastBar = 0;
    // The last bar where a turn can still be confirmed, where every span
    // ends; nothing when no bar can be tested.
    std::optional<TSerialDateTime> LastTestedBar;
    int32_t TestedLayers = 0;  // the layers with a p, which q allows for
    std::vector<std::string> Warnings;
};

// Back-tests the study against the price series of its inputs; reads
// nothing. A study without prices (or whose price file could not be read)
// raises EConvertError naming the study. Matching opposite or same turns
// needs each pivot's kind: stated, or that of the price file's pivot it is;
// a pivot without one raises EConvertError naming its place in the study.
TBacktestResult RunBacktest(const TStudy& study, const TStudyInputs& inputs, const TBacktestOptions& options);

// Loads the study's inputs and back-tests it.
TBacktestResult RunBacktest(const TStudy& study, const TBacktestOptions& options);

// "any", "opposite", "same".
const char* BacktestMatchName(TBacktestMatch match);

}  // namespace horavant
