// The back-test counted by hand. The span test on small spans (hits, chance
// rate, mean distance, the shift test's p with its wrap-around); then whole
// studies over tests/studies/zigzag.csv: 30 weekday closes from Monday
// 5 January 2026 whose swing pivots of strength 2 are the highs of bars 5, 15
// and 25 and the lows of bars 10 and 20, all Mondays (12 and 26 January,
// 9 February; 19 January, 2 February).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "analysis/backtest.h"
#include "test_support.h"

namespace horavant {
namespace {

using testing::ExpectError;
using testing::UnitedStatesTest;

const std::filesystem::path kFixtures = HORAVANT_STUDY_FIXTURES;

struct TSpanCase {
    const char* name;
    std::vector<int64_t> lines, turns;
    int64_t a, b;
    int32_t tolerance, shifts;
    int32_t hits;
    double chance;
    std::optional<double> meanDistance, p;
};

class SpanTest : public ::testing::TestWithParam<TSpanCase> {};

TEST_P(SpanTest, CountsAsWorkedByHand) {
    const TSpanCase& c = GetParam();
    const TSpanTest t = TestSpan(c.lines, c.turns, c.a, c.b, c.tolerance, c.shifts);
    EXPECT_EQ(t.Tested, static_cast<int32_t>(c.lines.size()));
    EXPECT_EQ(t.Hits, c.hits);
    EXPECT_DOUBLE_EQ(t.ChanceRate, c.chance);
    EXPECT_EQ(t.MeanDistance.has_value(), c.meanDistance.has_value());
    if (t.MeanDistance && c.meanDistance) { EXPECT_DOUBLE_EQ(*t.MeanDistance, *c.meanDistance); }
    EXPECT_EQ(t.P.has_value(), c.p.has_value());
    if (t.P && c.p) { EXPECT_DOUBLE_EQ(*t.P, *c.p); }
}

INSTANTIATE_TEST_SUITE_P(
    ByHand, SpanTest,
    ::testing::Values(
        // Span 10..29 (20 positions); turns 12 and 20 cover 11-13 and 19-21:
        // 6 of 20. Lines 11 and 21 hit, 15 and 28 miss; distances 1, 3, 1, 8.
        // Offsets from a: lines 1 5 11 18, covered 1 2 3 9 10 11. Shift -2:
        // 19 (1 - 2, wrapped) 3 9 16, two hits; -1: 0 4 10 17, one; +1:
        // 2 6 12 19, one; +2: 3 7 13 0 (18 + 2, wrapped), one. p = (1 + 1) / 5.
        TSpanCase{"WrapAround", {11, 15, 21, 28}, {12, 20}, 10, 29, 1, 2, 2, 0.3, 3.25, 0.4},
        // A turn before the span (the layer's own pivot, say) counts for
        // nothing: the line at a is a miss, and no turn means no distance.
        TSpanCase{"TurnBeforeSpan", {10}, {9}, 10, 29, 1, 2, 0, 0.0, std::nullopt, 1.0},
        // One line on an isolated turn with tolerance 0: every shift misses,
        // so p is the smallest there is, 1 / (1 + 2S).
        TSpanCase{"OnlyTheLinesAsTheyAre", {50}, {50}, 0, 99, 0, 10, 1, 0.01, 0.0, 1.0 / 21},
        // Turns every third position with tolerance 1 cover the whole span:
        // every shift hits as often, p = 1.
        TSpanCase{"EveryShiftAsGood", {0, 4, 8}, {1, 4, 7}, 0, 8, 1, 3, 3, 1.0, 2.0 / 3, 1.0},
        // More shifts than positions: -7..7 on a span of 5, where +-5 bring
        // the line back onto its turn: p = (1 + 2) / 15.
        TSpanCase{"ShiftsBeyondTheSpan", {2}, {2}, 0, 4, 0, 7, 1, 0.2, 0.0, 0.2},
        // Nothing tested: no rate, no p; the chance rate is still the span's.
        TSpanCase{"NoLines", {}, {3}, 0, 9, 1, 5, 0, 0.3, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpanTestEdges, EmptySpanTestsNothing) {
    const std::vector<int64_t> none;
    const TSpanTest t = TestSpan(none, none, 30, 29, 1, 250);
    EXPECT_EQ(t.Tested, 0);
    EXPECT_FALSE(t.P.has_value());
    EXPECT_EQ(t.ChanceRate, 0);
}

class Backtest : public UnitedStatesTest {};

struct TExpected {
    const char* pivot;
    const char* cycleSet;
    int32_t tested, hits;
    double chance;
    std::optional<double> meanDistance;
};

void ExpectLayer(const TBacktestLayer& layer, const TExpected& e) {
    SCOPED_TRACE(std::string(e.pivot) + " / " + e.cycleSet);
    EXPECT_EQ(layer.PivotName, e.pivot);
    EXPECT_EQ(layer.CycleSetName, e.cycleSet);
    EXPECT_EQ(layer.Test.Tested, e.tested);
    EXPECT_EQ(layer.Test.Hits, e.hits);
    EXPECT_DOUBLE_EQ(layer.Test.ChanceRate, e.chance);
    ASSERT_EQ(layer.Test.MeanDistance.has_value(), e.meanDistance.has_value());
    if (e.meanDistance) { EXPECT_DOUBLE_EQ(*layer.Test.MeanDistance, *e.meanDistance); }
}

// In weekday sessions a position is a bar. A turn of strength 2 needs two
// bars after it, so every span ends at bar 27. "first low" (bar 0): span
// 1..27; "four" has lines at bars 5, 10, 13, 18, "six" at bar 6. "last pivot"
// is the latest pivot of the file, the high of bar 25: span 26..27 holds no
// turn, so its line at bar 26 misses though bar 25 is within tolerance, and
// its line at bar 35 lies past the bars.
TEST_F(Backtest, SessionsCountedByHandForEachMatch) {
    const TStudy study = ReadStudyFile(kFixtures / "backtest.json");
    TBacktestOptions options;
    options.Shifts = 2;
    TBacktestResult r = RunBacktest(study, options);
    ASSERT_EQ(r.Turns.size(), 5u);
    ASSERT_EQ(r.Layers.size(), 3u);
    // Any turn: covered 4-6, 9-11, 14-16, 19-21, 24-26, 15 of 27 positions.
    ExpectLayer(r.Layers[0], {"first low", "four", 4, 2, 15.0 / 27, 1.0});
    ExpectLayer(r.Layers[1], {"first low", "six", 1, 1, 15.0 / 27, 1.0});
    ExpectLayer(r.Layers[2], {"last pivot", "after", 1, 0, 0.0, std::nullopt});
    // Offsets 4 9 12 17 over covered 3-5, 8-10, 13-15, 18-20, 23-25 (of 27):
    // shifts -2, -1, +1, +2 give 2, 2, 4, 2 hits, each at least 2.
    EXPECT_DOUBLE_EQ(*r.Layers[0].Test.P, 1.0);
    EXPECT_DOUBLE_EQ(*r.Layers[2].Test.P, 1.0);
    ASSERT_EQ(r.Layers[0].Lines.size(), 4u);
    EXPECT_TRUE(r.Layers[0].Lines[0].Hit);
    EXPECT_FALSE(r.Layers[0].Lines[2].Hit);
    EXPECT_EQ(StudyDateText(r.Layers[0].Lines[2].Day), "2026-01-22");
    // The one cluster peaks at bar 5 (the hits of bars 5 and 6), on the high:
    // span 0..27, 15 of 28 covered.
    ExpectLayer(r.Clusters, {"", "clusters", 1, 1, 15.0 / 28, 0.0});

    // Opposite to the low: the highs 5, 15, 25 (9 of 27 covered).
    options.Match = TBacktestMatch::Opposite;
    r = RunBacktest(study, options);
    ExpectLayer(r.Layers[0], {"first low", "four", 4, 1, 9.0 / 27, 2.5});
    ExpectLayer(r.Layers[1], {"first low", "six", 1, 1, 9.0 / 27, 1.0});
    // The price file's pivot is a high: its opposite turns are the lows.
    ExpectLayer(r.Layers[2], {"last pivot", "after", 1, 0, 0.0, std::nullopt});
    ExpectLayer(r.Clusters, {"", "clusters", 1, 1, 15.0 / 28, 0.0});  // clusters count every turn

    // The same kind: the lows 10 and 20 (6 of 27).
    options.Match = TBacktestMatch::Same;
    r = RunBacktest(study, options);
    ExpectLayer(r.Layers[0], {"first low", "four", 4, 1, 6.0 / 27, 2.5});
    ExpectLayer(r.Layers[1], {"first low", "six", 1, 0, 6.0 / 27, 4.0});
}

// In calendar days, too, a position is a bar: a day sits at the first bar on
// or after it. From Monday 5 January, 7, 13, 14 and 16 days fall on bar 5
// (12 January, a turn), bar 10 (Sunday 18 January sits at the turn of Monday
// 19), bar 10 again and bar 12 (21 January, two bars from the turn). The span
// is bars 1..27, of which 15 lie within a bar of a turn.
TEST_F(Backtest, CalendarDaysCountedByHand) {
    const TStudy study = ReadStudyText(
        R"({"tolerance": 1, "prices": "zigzag.csv", "strength": 2, "pivots": [
             {"name": "first low", "date": "2026-01-05", "kind": "low",
              "cycles": [{"name": "days", "offsets": [7, 13, 14, 16]}]}]})",
        "days.json", kFixtures);
    const TBacktestResult r = RunBacktest(study, {});
    ExpectLayer(r.Layers[0], {"first low", "days", 4, 3, 15.0 / 27, 0.5});
    EXPECT_EQ(r.Layers[0].Lines[1].Position, 10);
    EXPECT_EQ(StudyDateText(r.Layers[0].Lines[1].Day), "2026-01-18");
    ASSERT_TRUE(r.Layers[0].Test.P.has_value());
    EXPECT_GT(*r.Layers[0].Test.P, 1.0 / 501);
}

// A hidden set counts in no cluster, but its lines are tested like any other.
TEST_F(Backtest, HiddenSetIsTestedButCountsInNoCluster) {
    const TStudy study = ReadStudyText(
        R"({"calendar": "weekdays", "tolerance": 1, "minHits": 2, "from": "2026-01-05", "to": "2026-02-13",
            "prices": "zigzag.csv", "strength": 2, "pivots": [{"name": "first low", "date": "2026-01-05",
            "kind": "low", "cycles": [{"name": "four", "offsets": [5, 10, 13, 18], "unit": "sessions"},
                                      {"name": "six", "offsets": [6], "unit": "sessions", "visible": false}]}]})",
        "hidden.json", kFixtures);
    const TBacktestResult r = RunBacktest(study, {});
    ExpectLayer(r.Layers[1], {"first low", "six", 1, 1, 15.0 / 27, 1.0});
    // Without "six" the lines 5, 10, 13, 18 are never two within a session.
    ExpectLayer(r.Clusters, {"", "clusters", 0, 0, 15.0 / 28, std::nullopt});
}

// A ratio set of the high of bar 5 (12 January): from the low of bar 0 it is
// 5 sessions, so ratios 0.5, 1, 2, 3 fall on bars 8 (2.5 rounds to 3), 10,
// 15 and 20, over a span 6..27 (the last two bars can hold no confirmed
// turn) whose turns 10, 15, 20, 25 cover 12 of 22 positions. Its retracement
// of 0.6, 3 sessions from bar 0, lies before the high and is not tested. The
// first anniversary of Sunday 19 January 2025 is bar 10, a low, over the span
// of bars 0..27, 15 of 28 covered; the second lies past them.
TEST_F(Backtest, RatioAndAnniversarySetsAreTestedLikeAnyOther) {
    const TStudy study = ReadStudyText(
        R"({"calendar": "weekdays", "tolerance": 1, "minHits": 2, "prices": "zigzag.csv", "strength": 2,
            "pivots": [
             {"name": "first low", "date": "2026-01-05", "kind": "low",
              "cycles": [{"name": "four", "offsets": [5, 10, 13, 18], "unit": "sessions"}]},
             {"name": "high", "date": "2026-01-12", "kind": "high",
              "cycles": [{"name": "ratios", "ratios": [0.5, 1, 2, 3], "of": "first low", "unit": "sessions"},
                         {"name": "retrace", "ratios": [0.6], "of": "first low", "retrace": true,
                          "unit": "sessions"}]},
             {"name": "year ago", "date": "2025-01-19", "kind": "low",
              "cycles": [{"name": "years", "anniversaries": [1, 2]}]}]})",
        "ratios.json", kFixtures);
    const TBacktestResult r = RunBacktest(study, {});
    ASSERT_EQ(r.Layers.size(), 4u);
    ExpectLayer(r.Layers[1], {"high", "ratios", 4, 3, 12.0 / 22, 0.5});
    EXPECT_EQ(StudyDateText(r.Layers[1].Lines[0].Day), "2026-01-15");
    EXPECT_FALSE(r.Layers[1].Lines[0].Hit);
    ExpectLayer(r.Layers[2], {"high", "retrace", 0, 0, 12.0 / 22, std::nullopt});
    ExpectLayer(r.Layers[3], {"year ago", "years", 1, 1, 15.0 / 28, 0.0});
    EXPECT_EQ(StudyDateText(r.Layers[3].Lines[0].Day), "2026-01-19");
}

TEST_F(Backtest, RefusesWhatItCannotTest) {
    const std::string noKind = R"({"prices": "zigzag.csv", "pivots": [{"name": "p", "date": "2026-01-05",
        "cycles": [{"count": 3}]}]})";
    const TStudy study = ReadStudyText(noKind, "s.json", kFixtures);
    EXPECT_NO_THROW(RunBacktest(study, {}));
    TBacktestOptions opposite;
    opposite.Match = TBacktestMatch::Opposite;
    ExpectError<EConvertError>([&] { RunBacktest(study, opposite); },
                               "s.json: /pivots/0/kind: needed to test against turns of the opposite kind: "
                               "\"high\" or \"low\"");
    const TStudy noPrices =
        ReadStudyText(R"({"pivots": [{"date": "2026-01-05", "cycles": [{}]}]})", "s.json", kFixtures);
    ExpectError<EConvertError>([&] { RunBacktest(noPrices, {}); },
                               "s.json: /prices: the back-test needs the study's price file");
}

// With the ZigZag rule of 5% the first bar's low is a turn too, and the low
// of the last bar, not yet confirmed, is none: the spans end at bar 28.
TEST_F(Backtest, TurnsFollowTheStudysPivotRule) {
    const TStudy study = ReadStudyText(
        R"({"calendar": "weekdays", "tolerance": 1, "minHits": 2, "from": "2026-01-05", "to": "2026-02-13",
            "prices": "zigzag.csv", "swing": "5%", "pivots": [{"name": "first low", "date": "2026-01-05",
            "kind": "low", "cycles": [{"name": "four", "offsets": [5, 10, 13, 18], "unit": "sessions"},
                                      {"name": "six", "offsets": [6], "unit": "sessions"}]}]})",
        "swing.json", kFixtures);
    const TBacktestResult r = RunBacktest(study, {});
    ASSERT_EQ(r.Turns.size(), 6u);
    EXPECT_EQ(r.Turns.front().Bar, 0u);
    EXPECT_EQ(r.Turns.back().Bar, 25u);
    // Bar 0 lies before the layers' span 1..28, so they count as before.
    ExpectLayer(r.Layers[0], {"first low", "four", 4, 2, 15.0 / 28, 1.0});
    // The clusters' span 0..28: bars 0 and 1 are covered too, 17 of 29.
    ExpectLayer(r.Clusters, {"", "clusters", 1, 1, 17.0 / 29, 0.0});
    ASSERT_TRUE(r.LastTestedBar.has_value());
    EXPECT_EQ(StudyDateText(*r.LastTestedBar), "2026-02-12");
}

// A price file's pivot takes its kind from its own whole rule: of left 2
// and right 5 the latest pivot is the low of bar 20 (2 February), where
// strength 2 alone would find the high of bar 25. Tested against the highs
// (5, 15, 25 by the study's strength 2), it is the dated low of that day.
TEST_F(Backtest, PricePivotsKindFollowsItsLeftAndRight) {
    const auto layer = [&](const std::string& pivot) {
        const TStudy study = ReadStudyText(
            R"({"calendar": "weekdays", "tolerance": 1, "minHits": 2, "from": "2026-01-05", "to": "2026-02-13",
                "prices": "zigzag.csv", "strength": 2, "pivots": [)" +
                pivot + R"(, "cycles": [{"name": "after", "offsets": [3, 5], "unit": "sessions"}]}]})",
            "s.json", kFixtures);
        TBacktestOptions options;
        options.Match = TBacktestMatch::Opposite;
        return RunBacktest(study, options).Layers.at(0).Test;
    };
    const auto sides = layer(R"({"name": "p", "pivot": 1, "strength": 2, "right": 5)");
    const auto dated = layer(R"({"name": "p", "date": "2026-02-02", "kind": "low")");
    EXPECT_EQ(sides.Tested, 2);
    EXPECT_EQ(sides.Hits, 1);  // bar 25, the high; bar 23 is two bars from it
    EXPECT_EQ(sides.Hits, dated.Hits);
    EXPECT_DOUBLE_EQ(sides.ChanceRate, dated.ChanceRate);
}

// tests/studies/missing_session.csv: weekday closes from 5 January to
// 31 March 2026 without a bar for Monday 16 February, session 30 of the
// weekdays from 5 January. Two pivots meet there in a cluster. The cluster is
// tested at the first bar after its day (bar 30, 17 February) only when the
// range reaches that bar; otherwise it is not tested at all.
TEST_F(Backtest, ClusterOnSessionWithoutBar) {
    struct TCase {
        const char* range;
        int32_t tested;
    };
    for (const TCase& c : {TCase{"", 0}, TCase{R"("from": "2026-02-10", "to": "2026-02-16",)", 0},
                           TCase{R"("from": "2026-02-10", "to": "2026-02-20",)", 1}}) {
        SCOPED_TRACE(c.range);
        const TStudy study = ReadStudyText(std::string(R"({"calendar": "weekdays", "tolerance": 0, "minHits": 2,)") +
                                               c.range + R"( "prices": "missing_session.csv", "strength": 2, "pivots": [
                 {"name": "a", "date": "2026-01-05", "cycles": [{"offsets": [30], "unit": "sessions"}]},
                 {"name": "b", "date": "2026-01-06", "cycles": [{"offsets": [29], "unit": "sessions"}]}]})",
                                           "gap.json", kFixtures);
        const TBacktestResult r = RunBacktest(study, {});
        ASSERT_EQ(r.Study.Clusters.size(), 1u);
        EXPECT_EQ(r.Clusters.Test.Tested, c.tested);
        EXPECT_EQ(r.Clusters.Test.Hits, 0);  // the low is the bar of 13 February
        EXPECT_EQ(r.Clusters.Test.P.has_value(), c.tested > 0);
        ASSERT_EQ(r.Clusters.Lines.size(), static_cast<std::size_t>(c.tested));
        if (c.tested == 0) continue;
        EXPECT_EQ(StudyDateText(r.Clusters.Lines[0].Day), "2026-02-16");
        EXPECT_EQ(r.Clusters.Lines[0].Position, 30);
    }
}

// Where a turn can still be confirmed: a strength rule needs `right` bars
// after it, a swing's unconfirmed extreme and what follows it are not known.
TEST(LastConfirmableBar, EndsBeforeWhatCannotBeKnown) {
    TPivotRule strength;
    strength.Left = 3;
    strength.Right = 1;
    EXPECT_EQ(LastConfirmableBar(30, strength, {}), 28);
    strength.Right = 40;
    EXPECT_LT(LastConfirmableBar(30, strength, {}), 0);
    TPivotRule swing;
    swing.Swing = TSwingSize{};
    TPivot confirmed, open;
    confirmed.Bar = 10;
    open.Bar = 25;
    open.Confirmed = false;
    EXPECT_EQ(LastConfirmableBar(30, swing, {confirmed, open}), 24);
    EXPECT_EQ(LastConfirmableBar(30, swing, {confirmed}), 29);  // no extreme left open
}

// q by its definition: q_i is the least of m p_j / r_j over the p_j at or
// above p_i, r_j the number of p at or below p_j, and at most 1.
std::vector<std::optional<double>> AdjustedByDefinition(const std::vector<std::optional<double>>& p) {
    std::vector<std::optional<double>> q(p.size());
    const auto m = static_cast<double>(std::count_if(p.begin(), p.end(), [](auto v) { return v.has_value(); }));
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (!p[i]) continue;
        double least = 1;
        for (const std::optional<double>& pj : p) {
            if (!pj || *pj < *p[i]) continue;
            const auto rank = static_cast<double>(std::count_if(p.begin(), p.end(), [&](auto v) { return v && *v <= *pj; }));
            least = std::min(least, m * *pj / rank);
        }
        q[i] = least;
    }
    return q;
}

TEST(AdjustedP, MatchesTheDefinition) {
    using P = std::vector<std::optional<double>>;
    // By hand: m = 4; sorted 0.01 0.02 0.03 0.5 give 0.04 0.04 0.04 0.5.
    const P byHand = AdjustedP({0.03, std::nullopt, 0.01, 0.5, 0.02});
    EXPECT_FALSE(byHand[1].has_value());
    EXPECT_DOUBLE_EQ(*byHand[0], 0.04);
    EXPECT_DOUBLE_EQ(*byHand[2], 0.04);
    EXPECT_DOUBLE_EQ(*byHand[3], 0.5);
    EXPECT_DOUBLE_EQ(*byHand[4], 0.04);
    // Ties, ones, and p-values as the shift test gives them (k / 501).
    std::mt19937 random(37);
    std::uniform_int_distribution<int> k(1, 501), missing(0, 9);
    for (int round = 0; round < 200; ++round) {
        P p(1 + round % 40);
        for (auto& v : p)
            if (missing(random) != 0) v = k(random) / 501.0;
        const P q = AdjustedP(p), expected = AdjustedByDefinition(p);
        for (std::size_t i = 0; i < p.size(); ++i) {
            ASSERT_EQ(q[i].has_value(), expected[i].has_value());
            if (q[i]) { ASSERT_NEAR(*q[i], *expected[i], 1e-15) << "round " << round << ", p " << i; }
        }
    }
}

// Every layer's q is the adjusted p of the layers' p; the clusters keep theirs.
TEST_F(Backtest, EveryLayerCarriesItsAdjustedP) {
    const TBacktestResult r = RunBacktest(ReadStudyFile(kFixtures / "backtest.json"), {});
    std::vector<std::optional<double>> p;
    for (const TBacktestLayer& layer : r.Layers) p.push_back(layer.Test.P);
    const std::vector<std::optional<double>> expected = AdjustedByDefinition(p);
    EXPECT_EQ(r.TestedLayers, 3);
    for (std::size_t l = 0; l < r.Layers.size(); ++l) {
        ASSERT_TRUE(r.Layers[l].Q.has_value());
        EXPECT_NEAR(*r.Layers[l].Q, *expected[l], 1e-15);
        EXPECT_GE(*r.Layers[l].Q, *r.Layers[l].Test.P);
    }
    EXPECT_EQ(r.Clusters.Q, r.Clusters.Test.P);
}

// The shift test over random walks, where no line can know a turn: p should
// be spread evenly, so that about 5% of the walks give p <= 0.05, 10%
// p <= 0.10 and 25% p > 0.75; ties of hits make the test conservative, with
// fewer at the low end and more at the high end. Each walk: 500 weekday bars from Monday 4 January 2016,
// nine weekdays a year without a bar (holidays), a pivot on one of the first
// 100 bars, and a line every week (in calendar days) or every 5 sessions.
struct TCalibrationCase {
    const char* name;
    const char* calendar;
    const char* unit;
    int32_t step;
};

class ShiftTestCalibration : public ::testing::TestWithParam<TCalibrationCase> {};

TEST_P(ShiftTestCalibration, SpreadsPEvenlyOverRandomWalks) {
    SetCurrentRegionalFormats(UnitedStatesFormats());
    const TCalibrationCase& c = GetParam();
    constexpr int kWalks = 400;
    std::mt19937_64 random(20270103);
    std::normal_distribution<double> step(0, 0.01);
    std::uniform_int_distribution<int> holiday(0, 28), pivotBar(0, 99);
    std::string offsets;
    for (int k = 1; k <= 100; ++k) offsets += (k == 1 ? "" : ", ") + std::to_string(k * c.step);
    int low05 = 0, low10 = 0, high75 = 0;
    for (int walk = 0; walk < kWalks; ++walk) {
        TPriceSeries series;
        double logClose = std::log(100.0);
        for (TSerialDay day = 42373; series.Bars.size() < 500; ++day) {
            if (!IsWeekday(day) || holiday(random) == 0) continue;
            logClose += step(random);
            const double close = std::exp(logClose);
            series.Bars.push_back({static_cast<TSerialDateTime>(day), close, close, close, close, 0});
        }
        const std::string pivot = StudyDateText(series.Bars[static_cast<std::size_t>(pivotBar(random))].Time);
        const std::string calendar = *c.calendar ? std::string(R"("calendar": ")") + c.calendar + "\", " : "";
        const TStudy study = ReadStudyText("{" + calendar + R"("prices": "walk.csv", "pivots": [{"date": ")" + pivot +
                                               R"(", "cycles": [{"unit": ")" + c.unit + R"(", "offsets": [)" +
                                               offsets + "]}]}]}",
                                           "walk.json", kFixtures);
        TStudyInputs inputs;
        if (!study.Calendar.empty()) inputs.Calendar = CalendarByCode(study.Calendar);
        inputs.Prices = TPriceFile{std::move(series), {}};
        const TBacktestResult r = RunBacktest(study, inputs, {});
        ASSERT_TRUE(r.Layers[0].Test.P.has_value());
        const double p = *r.Layers[0].Test.P;
        low05 += p <= 0.05;
        low10 += p <= 0.10;
        high75 += p > 0.75;
    }
    const auto share = [&](int n) { return static_cast<double>(n) / kWalks; };
    std::printf("%s: p <= 0.05 in %.3f of %d walks, p <= 0.10 in %.3f, p > 0.75 in %.3f\n", c.name, share(low05),
                kWalks, share(low10), share(high75));
    EXPECT_LE(share(low05), 0.07);
    EXPECT_LE(share(low10), 0.13);
    EXPECT_GE(share(high75), 0.20);
    EXPECT_LE(share(high75), 0.45);
}

INSTANTIATE_TEST_SUITE_P(RandomWalks, ShiftTestCalibration,
                         ::testing::Values(TCalibrationCase{"WeeksInCalendarDays", "", "weeks", 1},
                                           TCalibrationCase{"FiveSessions", "weekdays", "sessions", 5},
                                           TCalibrationCase{"NineCalendarDays", "", "days", 9}),
                         [](const auto& info) { return std::string(info.param.name); });

// The turns' rule is the study's own, written back with its price file.
TEST_F(Backtest, TurnRuleIsReadAndWrittenWithThePriceFile) {
    const TStudy study = ReadStudyFile(kFixtures / "backtest.json");
    EXPECT_EQ(study.Turns.Left, 2);
    EXPECT_EQ(study.Turns.Right, 2);
    EXPECT_NE(StudyToJson(study).find("\"prices\": \"zigzag.csv\",\n  \"strength\": 2,\n  \"plateau\": \"first\",\n"
                                      "  \"on\": \"high-low\","),
              std::string::npos)
        << StudyToJson(study);
    ExpectError<EConvertError>(
        [&] { ReadStudyText(R"({"strength": 0, "pivots": [{"date": "2026-01-05", "cycles": [{}]}]})", "s.json", kFixtures); },
        "s.json: /strength: must be a whole number from 1 to 100");
    const TStudy sides = ReadStudyText(
        R"({"prices": "zigzag.csv", "left": 3, "right": 1, "plateau": "middle", "on": "close",
            "pivots": [{"date": "2026-01-05", "cycles": [{}]}]})",
        "s.json", kFixtures);
    EXPECT_EQ(sides.Turns.Left, 3);
    EXPECT_EQ(sides.Turns.Right, 1);
    EXPECT_EQ(sides.Turns.Plateau, TPlateauBar::Middle);
    EXPECT_EQ(sides.Turns.On, TPivotPrices::Close);
    const std::string written = StudyToJson(sides);
    EXPECT_NE(written.find("\"left\": 3,\n  \"right\": 1,\n  \"plateau\": \"middle\",\n  \"on\": \"close\","),
              std::string::npos)
        << written;
    EXPECT_EQ(StudyToJson(ReadStudyText(written, "s.json", kFixtures)), written);
    const TStudy atr = ReadStudyText(
        R"({"prices": "zigzag.csv", "swing": "2atr20", "pivots": [{"date": "2026-01-05", "cycles": [{}]}]})", "s.json",
        kFixtures);
    EXPECT_NE(StudyToJson(atr).find("\"swing\": \"2atr20\","), std::string::npos);
    ExpectError<EConvertError>(
        [&] { ReadStudyText(R"({"swing": "5", "pivots": [{"date": "2026-01-05", "cycles": [{}]}]})", "s.json", kFixtures); },
        "s.json: /swing: must be a percentage (\"5%\") or a multiple of the ATR (\"2atr\", \"2atr20\")");
    // A small size is written without an exponent, which the reader takes back.
    const TStudy small = ReadStudyText(
        R"({"prices": "zigzag.csv", "swing": "0.0001%", "pivots": [{"date": "2026-01-05", "cycles": [{}]}]})", "s.json",
        kFixtures);
    EXPECT_NE(StudyToJson(small).find("\"swing\": \"0.0001%\","), std::string::npos) << StudyToJson(small);
    EXPECT_EQ(StudyToJson(ReadStudyText(StudyToJson(small), "s.json", kFixtures)), StudyToJson(small));
    ExpectError<EConvertError>(
        [&] { ReadStudyText(R"({"plateau": "top", "pivots": [{"date": "2026-01-05", "cycles": [{}]}]})", "s.json", kFixtures); },
        "s.json: /plateau: must be \"first\", \"middle\" or \"none\"");
}

}  // namespace
}  // namespace horavant
