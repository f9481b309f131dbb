// The clusters of hand-made studies whose hits, scores and clusters can be
// counted by hand, and the score against a plain count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/iso_date.h"
#include "clusters/clusters.h"
#include "export/cluster_export.h"
#include "test_support.h"

namespace horavant::testing {
namespace {

const std::string kFixtures = HORAVANT_STUDY_FIXTURES;

TStudyResult RunText(const std::string& document) {
    const TStudy study = ReadStudyText(document, "s.json", kFixtures);
    return RunStudy(study, LoadStudyInputs(study));
}

std::string Text(const TStudyResult& result) {
    TStringWriter writer;
    TOutputBuffer out(writer);
    WriteClusters(out, TOutputFormat::Text, result, "20260101T000000Z");
    out.Flush();
    return writer.text;
}

struct TDefinitionCase {
    std::string name;
    std::string study;
    std::string text;                   // the clusters as text
    std::vector<std::string> warnings;  // the warning lines
};

std::ostream& operator<<(std::ostream& os, const TDefinitionCase& c) { return os << c.name; }

class ClusterDefinition : public UnitedStatesTest, public ::testing::WithParamInterface<TDefinitionCase> {};

TEST_P(ClusterDefinition, ClustersAsCountedByHand) {
    const TDefinitionCase& c = GetParam();
    const TStudyResult result = RunText(c.study);
    EXPECT_EQ(Text(result), c.text);
    EXPECT_EQ(result.Warnings, c.warnings);
}

const std::string kNotCrowded;

INSTANTIATE_TEST_SUITE_P(
    Studies, ClusterDefinition,
    ::testing::Values(
        // Hits a day: 6th 2, 11th 1, 12th 1, 14th 1, 15th 1, 21st 3. With
        // tolerance 1 the 5th to 7th score 2 (peak the 5th, the earliest of
        // a tie), the 11th to 15th score 2 with no gap (one cluster, though
        // its hits come in two groups), the 20th to 22nd score 3. By score,
        // then by date.
        TDefinitionCase{
            "TiesRunsAndOrder",
            R"({"tolerance": 1, "minHits": 2, "from": "2026-01-01", "to": "2026-01-31", "pivots": [
                 {"name": "P1", "date": "2026-01-01", "cycles": [{"offsets": [5, 10, 20]}]},
                 {"name": "P2", "date": "2025-12-31", "cycles": [{"offsets": [6, 12, 21]}]},
                 {"name": "P3", "date": "2026-01-01", "cycles": [{"offsets": [13, 14, 20]}]}]})",
            "Time clusters 2026-01-01 to 2026-01-31, calendar days: 9 hits, tolerance 1 day, minHits 2: 3 clusters\n"
            "\n"
            "2026-01-20\tscore 3\t3 pivots\t2026-01-20 to 2026-01-22\n"
            "  2026-01-21\tP1\toffsets in days\t20\n"
            "  2026-01-21\tP2\toffsets in days\t21\n"
            "  2026-01-21\tP3\toffsets in days\t20\n"
            "\n"
            "2026-01-05\tscore 2\t2 pivots\t2026-01-05 to 2026-01-07\n"
            "  2026-01-06\tP1\toffsets in days\t5\n"
            "  2026-01-06\tP2\toffsets in days\t6\n"
            "\n"
            "2026-01-11\tscore 2\t2 pivots\t2026-01-11 to 2026-01-15\n"
            "  2026-01-11\tP1\toffsets in days\t10\n"
            "  2026-01-12\tP2\toffsets in days\t12\n",
            {}},
        // Tolerance 0: a day scores its own hits. The 6th (2) and the 7th (3)
        // touch and make one cluster; only the peak's own hits are listed.
        TDefinitionCase{
            "ToleranceZeroTouchingDays",
            R"({"tolerance": 0, "minHits": 2, "from": "2026-01-01", "to": "2026-01-10", "pivots": [
                 {"name": "P1", "date": "2026-01-01", "cycles": [{"offsets": [5, 6]}]},
                 {"name": "P2", "date": "2026-01-01", "cycles": [{"offsets": [5, 6]}]},
                 {"name": "P3", "date": "2026-01-01", "cycles": [{"offsets": [6]}]}]})",
            "Time clusters 2026-01-01 to 2026-01-10, calendar days: 5 hits, tolerance 0 days, minHits 2: 1 cluster\n"
            "\n"
            "2026-01-07\tscore 3\t3 pivots\t2026-01-06 to 2026-01-07\n"
            "  2026-01-07\tP1\toffsets in days\t6\n"
            "  2026-01-07\tP2\toffsets in days\t6\n"
            "  2026-01-07\tP3\toffsets in days\t6\n",
            {}},
        // Hits on the 8th, 9th and 21st lie outside [10th, 20th] and count for
        // no day, not even the days within tolerance of them: the 10th scores
        // 2 (not 4) and the 20th 1 (not 2). 3 hits x 5 / 11 days = 1.36 is
        // half of minHits 2 or more.
        TDefinitionCase{
            "HitsOutsideTheRange",
            R"({"tolerance": 2, "minHits": 2, "from": "2026-01-10", "to": "2026-01-20", "pivots": [
                 {"name": "P1", "date": "2026-01-01", "cycles": [{"offsets": [8, 9, 10]}]},
                 {"name": "P2", "date": "2026-01-01", "cycles": [{"offsets": [7, 20]}]},
                 {"name": "P3", "date": "2026-01-01", "cycles": [{"offsets": [18]}]}]})",
            "Time clusters 2026-01-10 to 2026-01-20, calendar days: 3 hits, tolerance 2 days, minHits 2: 1 cluster\n"
            "\n"
            "2026-01-10\tscore 2\t1 pivot\t2026-01-10 to 2026-01-12\n"
            "  2026-01-10\tP1\toffsets in days\t9\n"
            "  2026-01-11\tP1\toffsets in days\t10\n",
            {"Warning: the average day scores 1.36, half of minHits 2 or more: clusters this dense can come from "
             "chance alone."}},
        // XNYS is closed on Good Friday, 3 April 2026. P2's day hit on the 3rd
        // is on the next session, the 6th; P3 counts five sessions from Friday
        // 27 March (day 0): 30, 31, 1, 2, 6 April. The 2nd and the 6th are
        // neighbouring sessions, within tolerance 1 of each other.
        TDefinitionCase{
            "SessionsAcrossAHoliday",
            R"({"calendar": "XNYS", "tolerance": 1, "minHits": 2, "from": "2026-03-30", "to": "2026-04-10",
                "pivots": [
                 {"name": "P1", "date": "2026-03-01", "cycles": [{"offsets": [32]}]},
                 {"name": "P2", "date": "2026-03-01", "cycles": [{"offsets": [33]}]},
                 {"name": "P3", "date": "2026-03-27", "cycles": [{"offsets": [5], "unit": "sessions"}]}]})",
            "Time clusters 2026-03-30 to 2026-04-10, XNYS sessions, day 0: 3 hits, tolerance 1 session, minHits 2: "
            "1 cluster\n"
            "\n"
            "2026-04-02\tscore 3\t3 pivots\t2026-04-02 to 2026-04-07\n"
            "  2026-04-02\tP1\toffsets in days\t32\n"
            "  2026-04-06\tP2\toffsets in days\t33\n"
            "  2026-04-06\tP3\toffsets in sessions\t5\n",
            {"Warning: the average day scores 1.00, half of minHits 2 or more: clusters this dense can come from "
             "chance alone."}},
        // The range starts on Monday 6 April 2026: hits on Good Friday and
        // on Saturday, before the range, fall on its first session; the hit
        // on Thursday the 2nd stays before it.
        TDefinitionCase{
            "ClosedDaysBeforeTheRange",
            R"({"calendar": "XNYS", "tolerance": 0, "minHits": 1, "from": "2026-04-06", "to": "2026-04-10",
                "pivots": [{"name": "P1", "date": "2026-03-01", "cycles": [{"offsets": [32, 33, 34]}]}]})",
            "Time clusters 2026-04-06 to 2026-04-10, XNYS sessions, day 0: 2 hits, tolerance 0 sessions, minHits 1: "
            "1 cluster\n"
            "\n"
            "2026-04-06\tscore 2\t1 pivot\t2026-04-06 to 2026-04-06\n"
            "  2026-04-06\tP1\toffsets in days\t33\n"
            "  2026-04-06\tP1\toffsets in days\t34\n",
            {}},
        // Day 1: Friday 27 March is session 1, so session 5 is 2 April.
        TDefinitionCase{
            "SessionsCountedFromDayOne",
            R"({"calendar": "XNYS", "firstDay": 1, "tolerance": 0, "minHits": 2, "from": "2026-03-30",
                "to": "2026-04-10", "pivots": [
                 {"name": "P1", "date": "2026-03-01", "cycles": [{"offsets": [32]}]},
                 {"name": "P3", "date": "2026-03-27", "cycles": [{"offsets": [5], "unit": "sessions"}]}]})",
            "Time clusters 2026-03-30 to 2026-04-10, XNYS sessions, day 1: 2 hits, tolerance 0 sessions, minHits 2: "
            "1 cluster\n"
            "\n"
            "2026-04-02\tscore 2\t2 pivots\t2026-04-02 to 2026-04-02\n"
            "  2026-04-02\tP1\toffsets in days\t32\n"
            "  2026-04-02\tP3\toffsets in sessions\t5\n",
            {}},
        // Natural squares with the square of nine write two lines per cycle
        // on one date (base 0: x squared days); each cycle is one hit, so no
        // day reaches 2 with tolerance 0.
        TDefinitionCase{
            "OneHitPerCycle",
            R"({"tolerance": 0, "minHits": 2, "from": "2026-01-01", "to": "2026-01-31", "pivots": [
                 {"name": "P1", "date": "2026-01-01",
                  "cycles": [{"count": 3, "base": 0, "naturalSquares": true, "squareOfNine": true}]}]})",
            "Time clusters 2026-01-01 to 2026-01-31, calendar days: 3 hits, tolerance 0 days, minHits 2: 0 clusters\n",
            {}},
        // A price file's pivots (strength 2): lows on 3 and 8 January, a high
        // on the 6th. Without from and to the range is the hits' days.
        TDefinitionCase{
            "PricePivotsAndTheHitsRange",
            R"({"tolerance": 1, "minHits": 3, "prices": "lows.csv", "pivots": [
                 {"name": "last low", "pivot": 1, "kind": "low", "strength": 2, "cycles": [{"offsets": [10]}]},
                 {"name": "second", "pivot": 2, "strength": 2, "cycles": [{"offsets": [12]}]},
                 {"name": "high", "pivot": 1, "kind": "high", "strength": 2, "cycles": [{"offsets": [13]}]}]})",
            "Time clusters 2026-01-18 to 2026-01-19, calendar days: 3 hits, tolerance 1 day, minHits 3: 1 cluster\n"
            "\n"
            "2026-01-18\tscore 3\t3 pivots\t2026-01-18 to 2026-01-19\n"
            "  2026-01-18\tlast low\toffsets in days\t10\n"
            "  2026-01-18\tsecond\toffsets in days\t12\n"
            "  2026-01-19\thigh\toffsets in days\t13\n",
            {"Warning: the average day scores 4.50, half of minHits 3 or more: clusters this dense can come from "
             "chance alone."}},
        // A projection's lines at a time of day are hits on their date: the
        // square roots of 1 to 4 times base 2 hours from 22:00 on the 1st are
        // 00:00, 00:49, 01:28 and 02:00 on the 2nd.
        TDefinitionCase{
            "TimesOfDayFallOnTheirDate",
            R"({"tolerance": 0, "minHits": 3, "pivots": [
                 {"name": "P1", "date": "2026-01-01T22:00",
                  "cycles": [{"count": 4, "unit": "hours", "squareRoots": true, "base": 2}]}]})",
            "Time clusters 2026-01-02 to 2026-01-02, calendar days: 4 hits, tolerance 0 days, minHits 3: 1 cluster\n"
            "\n"
            "2026-01-02\tscore 4\t1 pivot\t2026-01-02 to 2026-01-02\n"
            "  2026-01-02\tP1\t4 hours, square roots, base 2\t1\n"
            "  2026-01-02\tP1\t4 hours, square roots, base 2\t2\n"
            "  2026-01-02\tP1\t4 hours, square roots, base 2\t3\n"
            "  2026-01-02\tP1\t4 hours, square roots, base 2\t4\n",
            {"Warning: the average day scores 4.00, half of minHits 3 or more: clusters this dense can come from "
             "chance alone."}},
        // From A (1 January 2025) to B (1 November) is 304 days: a quarter of
        // it from B is 16 January 2026, where A's 380 days and the first
        // anniversary of 16 January 2025 fall too; half of it from A is
        // 2 June 2025, A's 152 days; half of it from "Anniv" is 17 June, alone.
        TDefinitionCase{
            "RatiosAndAnniversariesInDays",
            R"({"tolerance": 0, "minHits": 2, "from": "2025-06-01", "to": "2026-01-31", "pivots": [
                 {"name": "A", "date": "2025-01-01", "cycles": [{"offsets": [152, 380]}]},
                 {"name": "B", "date": "2025-11-01", "cycles": [{"ratios": [0.25], "of": "A"},
                   {"ratios": [0.5], "of": "A", "retrace": true}, {"ratios": [0.5], "of": "A", "from": "Anniv"}]},
                 {"name": "Anniv", "date": "2025-01-16T10:00", "cycles": [{"anniversaries": [1, 2]}]}]})",
            "Time clusters 2025-06-01 to 2026-01-31, calendar days: 6 hits, tolerance 0 days, minHits 2: 2 clusters\n"
            "\n"
            "2026-01-16\tscore 3\t3 pivots\t2026-01-16 to 2026-01-16\n"
            "  2026-01-16\tA\toffsets in days\t380\n"
            "  2026-01-16\tB\tratios of A in days\t0.25\n"
            "  2026-01-16\tAnniv\tanniversaries\t1\n"
            "\n"
            "2025-06-02\tscore 2\t2 pivots\t2025-06-02 to 2025-06-02\n"
            "  2025-06-02\tA\toffsets in days\t152\n"
            "  2025-06-02\tB\tretracements of A in days\t0.5\n",
            {}},
        // XNYS: from Monday 2 March 2026 to Friday 13 March are 9 sessions;
        // half of them, 4.5, is 5 sessions after B: Friday 20 March, A's 14th
        // session. The anniversary of Friday 21 March 2025 is a Saturday and
        // falls on the next session, Monday 23 March.
        TDefinitionCase{
            "RatiosAndAnniversariesInSessions",
            R"({"calendar": "XNYS", "tolerance": 1, "minHits": 3, "from": "2026-03-16", "to": "2026-03-31",
                "pivots": [
                 {"name": "A", "date": "2026-03-02", "cycles": [{"offsets": [14], "unit": "sessions"}]},
                 {"name": "B", "date": "2026-03-13", "cycles": [{"ratios": [0.5], "of": "A", "unit": "sessions"}]},
                 {"name": "Y", "date": "2025-03-21", "cycles": [{"anniversaries": [1]}]}]})",
            "Time clusters 2026-03-16 to 2026-03-31, XNYS sessions, day 0: 3 hits, tolerance 1 session, minHits 3: "
            "1 cluster\n"
            "\n"
            "2026-03-20\tscore 3\t3 pivots\t2026-03-20 to 2026-03-23\n"
            "  2026-03-20\tA\toffsets in sessions\t14\n"
            "  2026-03-20\tB\tratios of A in sessions\t0.5\n"
            "  2026-03-23\tY\tanniversaries\t1\n",
            {}}),
    [](const auto& info) { return info.param.name; });

class StudyRun : public UnitedStatesTest {};

// A study changed after it was read (a pivot renamed) can leave a ratio set
// naming no pivot: the run names the set and the field.
TEST_F(StudyRun, ARatioSetNamingNoPivotIsRefused) {
    TStudy study = ReadStudyText(R"({"pivots": [{"name": "A", "date": "2026-01-01", "cycles": [{"offsets": [1]}]},
        {"name": "B", "date": "2026-02-01", "cycles": [{"ratios": [1], "of": "A"}]}]})", "s.json", kFixtures);
    EXPECT_EQ(RunStudy(study, LoadStudyInputs(study)).Hits.size(), 2u);
    study.Pivots[0].Name = "first";
    ExpectError<EConvertError>([&] { RunStudy(study, LoadStudyInputs(study)); },
                               "s.json: /pivots/1/cycles/0: \"of\": no pivot of the study is named \"A\"");
}

// A ratio set counts its sessions day 0 whatever the study's convention:
// 9 sessions from 2 to 13 March 2026, and 5 more to 20 March, under both.
TEST_F(StudyRun, RatioSetsCountSessionsFromDayZero) {
    for (const char* firstDay : {"0", "1"}) {
        SCOPED_TRACE(firstDay);
        const TStudyResult r = RunText(std::string(R"({"calendar": "XNYS", "firstDay": )") + firstDay +
                                       R"(, "pivots": [{"name": "A", "date": "2026-03-02", "cycles": [{"offsets": [1]}]},
            {"name": "B", "date": "2026-03-13", "cycles": [{"ratios": [0.5], "of": "A", "unit": "sessions"}]}]})");
        ASSERT_EQ(r.Hits.size(), 2u);
        EXPECT_EQ(StudyDateText(r.Hits[1].Value), "2026-03-20");
    }
}

TEST_F(StudyRun, AFailingProjectionNamesItsCycleSet) {
    // The tangent of 90 degrees: the calculator's own fault, at cycle 90.
    ExpectError<EMathError>(
        [] {
            RunText(R"({"pivots": [{"date": "2026-01-01", "cycles": [{"count": 5}, {"count": 90, "tangent": true}]}]})");
        },
        "s.json: /pivots/0/cycles/1: Invalid floating point operation");
}

TEST_F(StudyRun, OffsetsCostTheirLinesNotTheirSize) {
    // One offset of a million minutes is one line: 2026-01-01 plus 694 days,
    // 10 hours and 40 minutes, the same as the millionth cycle of a count.
    const TStudyResult listed =
        RunText(R"({"pivots": [{"date": "2026-01-01", "cycles": [{"offsets": [1000000, 3], "unit": "minutes"}]}]})");
    const TStudyResult counted = RunText(
        R"({"pivots": [{"date": "2026-01-01", "cycles": [{"count": 1000000, "unit": "minutes"}]}],
            "from": "2027-11-26", "to": "2027-11-26"})");
    ASSERT_EQ(listed.Hits.size(), 2u);
    EXPECT_EQ(listed.Hits[1].Cycle, 1000000);
    EXPECT_EQ(listed.Hits[1].Value, counted.Hits.back().Value);
    EXPECT_EQ(listed.Hits[1].Label, "1000000");
    EXPECT_EQ(listed.Hits[0].Cycle, 3);
}

TEST_F(StudyRun, TheHitsKeptAreBounded) {
    // Five sets of a million lines and one more line: the sixth set passes the bound.
    std::string sets;
    for (int i = 0; i < 5; ++i) sets += R"({"count": 1000000, "unit": "minutes"}, )";
    sets += R"({"count": 1})";
    ExpectError<EConvertError>([&] { RunText(R"({"pivots": [{"date": "2026-01-01", "cycles": [)" + sets + "]}]}"); },
                               "s.json: /pivots/0/cycles/5: more than 5,000,000 hits in the study, the most a study keeps");
}

TEST_F(StudyRun, AFileOfSeveralTickersTakesTheStudysTicker) {
    const std::string prices = std::string(HORAVANT_PRICE_FIXTURES) + "/yfinance_multi.csv";
    const std::string pivots = R"("pivots": [{"pivot": 1, "kind": "high", "strength": 1, "cycles": [{"offsets": [1]}]}])";
    try {
        RunText(R"({"prices": ")" + prices + "\", " + pivots + "}");
        ADD_FAILURE() << "read without a ticker";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "s.json: /prices: " + prices +
                                   " holds several tickers (AAPL, MSFT): choose one with --ticker NAME, or \"ticker\" "
                                   "in a study");
    }
    const TStudy study = ReadStudyText(R"({"prices": ")" + prices + R"(", "ticker": "MSFT", "pivots": [
        {"date": "2024-01-02", "cycles": [{"offsets": [1]}]}]})",
                                       "s.json", kFixtures);
    const TStudyInputs inputs = LoadStudyInputs(study);
    ASSERT_TRUE(inputs.Prices);
    EXPECT_EQ(inputs.Prices->Report.Ticker, "MSFT");
    EXPECT_EQ(inputs.Prices->Series.Bars.front().Close, 370.87);
    EXPECT_NE(StudyToJson(study).find("\"ticker\": \"MSFT\""), std::string::npos);
}

TEST_F(StudyRun, TheStudysDateOrderReadsAFileThatDoesNotSettleItsOwn) {
    const std::string prices = std::string(HORAVANT_PRICE_FIXTURES) + "/undecided.csv";
    const std::string pivots = R"("pivots": [{"date": "2024-01-02", "cycles": [{"offsets": [1]}]}])";
    const TStudy study = ReadStudyText(R"({"prices": ")" + prices + R"(", "dateOrder": "dmy", )" + pivots + "}", "s.json",
                                       kFixtures);
    EXPECT_EQ(study.DateOrder, TDayMonthOrder::DayFirst);
    const TStudyInputs inputs = LoadStudyInputs(study);
    ASSERT_TRUE(inputs.Prices);
    EXPECT_EQ(inputs.Prices->Series.Bars.front().Time, 45323);  // 1 February 2024
    EXPECT_NE(StudyToJson(study).find("\"dateOrder\": \"dmy\""), std::string::npos);
    ExpectError<EConvertError>([&] { ReadStudyText(R"({"dateOrder": "ymd", )" + pivots + "}", "s.json", kFixtures); },
                               "s.json: /dateOrder: must be \"dmy\" or \"mdy\"");
}

TEST_F(StudyRun, APricePivotTakesTheWholeRule) {
    // lows.csv by ZigZag swings of 10% of its closes; the study's pivot 1 is the latest of them, and the
    // normalised study writes the rule back.
    const TStudy study = ReadStudyText(R"({"prices": "lows.csv", "pivots": [
        {"pivot": 1, "swing": "10%", "on": "close", "left": 2, "plateau": "middle", "cycles": [{"offsets": [1]}]}]})",
                                       "s.json", kFixtures);
    const TStudyInputs inputs = LoadStudyInputs(study);
    const TPivotRule rule = PricePivotRule(study.Pivots.at(0));
    EXPECT_EQ(PivotRuleText(rule), "swing of 10%, of closes");
    const std::vector<TPivot> swings = FindPivots(inputs.Prices->Series, rule);
    ASSERT_FALSE(swings.empty());
    const TStudyResult result = RunStudy(study, inputs);
    ASSERT_TRUE(result.PricePivots.at(0));
    EXPECT_EQ(result.PricePivots[0]->Time, swings.back().Time);
    const std::string json = StudyToJson(study);
    for (const char* field : {"\"swing\": \"10%\"", "\"on\": \"close\"", "\"left\": 2", "\"plateau\": \"middle\""})
        EXPECT_NE(json.find(field), std::string::npos) << field << json;
    EXPECT_EQ(PricePivotRule(ReadStudyText(json, "s.json", kFixtures).Pivots.at(0)).Swing->Size, 10);
}

TEST_F(StudyRun, PricePivotErrorsNameTheField) {
    ExpectError<EConvertError>(
        [] {
            RunText(R"({"prices": "lows.csv", "pivots": [
                     {"pivot": 3, "kind": "low", "strength": 2, "cycles": [{"count": 1}]}]})");
        },
        "s.json: /pivots/0/pivot: the price file has 2 low pivots of strength 2, not 3");
    try {
        RunText(R"({"prices": "missing.csv", "pivots": [{"pivot": 1, "cycles": [{"count": 1}]}]})");
        ADD_FAILURE() << "a missing price file was read";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().starts_with("s.json: /prices: ")) << e.Message();
        EXPECT_NE(e.Message().find("missing.csv"), std::string::npos) << e.Message();
    }
}

// The files a study names are read by LoadStudyInputs alone: once they are
// loaded, the run needs them no more (they are gone), and gives what a run
// from the files gives.
TEST_F(StudyRun, RunsFromItsLoadedInputsAlone) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "horavant_inputs_test";
    std::filesystem::create_directories(dir);
    for (const char* name : {"lows.csv", "closures.txt"})
        std::filesystem::copy_file(std::filesystem::path(kFixtures) / name, dir / name,
                                   std::filesystem::copy_options::overwrite_existing);
    const TStudy study = ReadStudyText(R"({"holidays": "closures.txt", "prices": "lows.csv", "pivots": [
        {"pivot": 1, "kind": "low", "strength": 2, "cycles": [{"count": 30, "unit": "sessions"}]}]})",
                                       "s.json", dir);
    const TStudyInputs inputs = LoadStudyInputs(study);
    const std::string fromFiles = Text(RunStudy(study, inputs));
    std::filesystem::remove_all(dir);
    EXPECT_EQ(Text(RunStudy(study, inputs)), fromFiles);
    EXPECT_NE(fromFiles.find("weekdays sessions, day 0"), std::string::npos) << fromFiles;
}

// "calendar": "bars+XNYS" counts in the days of the study's own bars (New
// Year's Day has a bar there, so it is a session), XNYS after the last.
TEST_F(StudyRun, CountsInTheBarsOfItsPriceFile) {
    const TStudyResult result = RunText(R"({"calendar": "bars+nyse", "prices": "lows.csv", "tolerance": 0,
        "minHits": 1, "pivots": [{"date": "2025-12-31", "cycles": [{"count": 8, "unit": "sessions"}]}]})");
    EXPECT_EQ(result.Study.Calendar, "bars+XNYS");
    // The file has a bar on every day, weekends too: each is a session.
    EXPECT_EQ(result.CountingText, "sessions of the bars from 2026-01-01 to 2026-01-11 and of XNYS outside them, day 0");
    std::vector<std::string> days;
    for (const TStudyHit& hit : result.Hits) days.push_back(IsoDateText(DayOf(hit.Value)));
    EXPECT_EQ(days, (std::vector<std::string>{"2026-01-01", "2026-01-02", "2026-01-03", "2026-01-04", "2026-01-05",
                                              "2026-01-06", "2026-01-07", "2026-01-08"}));
}

// A cycle on the closed last day of the years has no session that can be
// written after it: it dates no cluster, and the study still runs.
TEST_F(StudyRun, AHitWithNoWritableSessionAfterItIsLeftUndated) {
    const TStudy study = ReadStudyText(R"({"calendar": "weekdays", "tolerance": 0, "minHits": 1, "pivots": [
        {"date": "9999-12-24", "cycles": [{"offsets": [1, 7], "unit": "days"}]}]})",
                                       "s.json", kFixtures);
    TStudyInputs inputs = LoadStudyInputs(study);
    inputs.Calendar->AddHolidays({{*IsoDateDay("9999-12-31"), "Closed"}});
    const TStudyResult result = RunStudy(study, inputs);
    std::vector<std::string> days;
    for (const TStudyHit& hit : result.Hits) days.push_back(IsoDateText(DayOf(result.Days[hit.Day])));
    EXPECT_EQ(days, std::vector<std::string>{"9999-12-27"});
    EXPECT_EQ(IsoDateText(DayOf(*result.Study.To)), "9999-12-27");
}

// A price file that cannot be read stops only a study whose pivots need it.
TEST_F(StudyRun, AMissingPriceFileNoPivotNeedsIsKeptAsItsFault) {
    const TStudy dated = ReadStudyText(
        R"({"prices": "missing.csv", "pivots": [{"date": "2026-01-01", "cycles": [{"count": 2}]}]})", "s.json",
        kFixtures);
    const TStudyInputs inputs = LoadStudyInputs(dated);
    EXPECT_FALSE(inputs.Prices);
    EXPECT_TRUE(inputs.PricesFault.starts_with("s.json: /prices: ")) << inputs.PricesFault;
    EXPECT_NE(inputs.PricesFault.find("missing.csv"), std::string::npos) << inputs.PricesFault;
    EXPECT_EQ(RunStudy(dated, inputs).Hits.size(), 2u);
    const TStudy pricePivot = ReadStudyText(
        R"({"prices": "missing.csv", "pivots": [{"pivot": 1, "cycles": [{"count": 2}]}]})", "s.json", kFixtures);
    EXPECT_THROW(LoadStudyInputs(pricePivot), EConvertError);
}

// A hidden cycle set scores nothing; the others score as before.
TEST_F(StudyRun, AHiddenCycleSetIsLeftOut) {
    const std::string sets = R"({"name": "a", "offsets": [5]}, {"name": "b", "offsets": [5, 6]%s})";
    auto run = [&](const char* visible) {
        std::string document = R"({"tolerance": 0, "minHits": 2, "pivots": [{"date": "2026-01-01", "cycles": [)";
        std::string set = sets;
        set.replace(set.find("%s"), 2, visible);
        return RunText(document + set + "]}]}");
    };
    const TStudyResult shown = run("");
    const TStudyResult hidden = run(R"(, "visible": false)");
    EXPECT_EQ(shown.Hits.size(), 3u);
    EXPECT_EQ(shown.Clusters.size(), 1u);
    ASSERT_EQ(hidden.Hits.size(), 1u);
    EXPECT_EQ(hidden.Hits[0].CycleSet, 0);
    EXPECT_TRUE(hidden.Clusters.empty());
}

TEST_F(StudyRun, DayOneNeedsAStartOnASession) {
    // Sunday 1 March 2026 is no session of XNYS.
    ExpectError<EConvertError>(
        [] {
            RunText(R"({"calendar": "XNYS", "firstDay": 1, "pivots": [
                     {"date": "2026-03-01", "cycles": [{"count": 2, "unit": "sessions"}]}]})");
        },
        "s.json: /pivots/0/cycles/0: 3/1/2026 is not a session of XNYS");
}

TEST_F(StudyRun, TheResultCarriesTheFilledInStudy) {
    const TStudyResult result = RunText(R"({"pivots": [{"date": "2026-01-01", "cycles": [{"count": 3, "unit": "weeks"}]}]})");
    ASSERT_TRUE(result.Study.From && result.Study.To);
    EXPECT_EQ(StudyDateText(*result.Study.From), "2026-01-08");
    EXPECT_EQ(StudyDateText(*result.Study.To), "2026-01-22");
    EXPECT_EQ(result.Days.size(), 15u);
    EXPECT_EQ(result.Study.Pivots[0].Name, "2026-01-01");
    EXPECT_EQ(result.Study.Pivots[0].Cycles[0].Name, "3 weeks, equal steps");
}

// The score against a plain count of the hits within tolerance of each day,
// over random hits, including hits at the first and last day.
TEST(ScoreDays, AgreesWithAPlainCount) {
    auto random = RandomCases();
    for (int round = 0; round < 200; ++round) {
        const int32_t days = 1 + static_cast<int32_t>(random() % 40);
        const int32_t tolerance = static_cast<int32_t>(random() % 6);
        std::vector<int32_t> hits(random() % 30);
        for (int32_t& h : hits) h = static_cast<int32_t>(random() % static_cast<uint32_t>(days));
        const std::vector<int32_t> scores = ScoreDays(hits, days, tolerance);
        ASSERT_EQ(scores.size(), static_cast<std::size_t>(days));
        for (int32_t d = 0; d < days; ++d) {
            int32_t expected = 0;
            for (const int32_t h : hits) expected += std::abs(h - d) <= tolerance;
            ASSERT_EQ(scores[static_cast<std::size_t>(d)], expected) << "day " << d << ", round " << round;
        }
    }
}

}  // namespace
}  // namespace horavant::testing

namespace horavant::testing {
namespace {

// The chance of a cluster against the exact chance, found by trying every
// offset of every pivot: over 20 days (1 to 20 March), A's lines fall on
// 2 and 7 March, B's on 3 and 17, C's on 3 and 17; with tolerance 1 the
// clusters score 3 (2 March) and 2 (16 to 18 March).
TEST(ClusterChance, AgreesWithEveryOffsetTried) {
    TStudyResult r = RunText(R"({"tolerance": 1, "minHits": 2, "from": "2026-03-01", "to": "2026-03-20", "pivots": [
        {"name": "A", "date": "2026-02-20", "cycles": [{"offsets": [10, 15]}]},
        {"name": "B", "date": "2026-02-25", "cycles": [{"offsets": [6, 20]}]},
        {"name": "C", "date": "2026-03-01", "cycles": [{"offsets": [2, 16]}]}]})");
    ASSERT_EQ(r.Clusters.size(), 2u);
    ASSERT_EQ(r.Clusters[0].Score, 3);
    ASSERT_EQ(r.Clusters[1].Score, 2);
    const int days = static_cast<int>(r.Days.size());
    ASSERT_EQ(days, 20);
    std::vector<std::vector<int>> pivotDays(3);
    for (const TStudyHit& h : r.Hits) pivotDays[static_cast<std::size_t>(h.Pivot)].push_back(h.Day);
    // The share of the 20^3 offsets whose best day scores at least 2, and 3.
    int atLeast[4] = {};
    for (int a = 0; a < days; ++a)
        for (int b = 0; b < days; ++b)
            for (int c = 0; c < days; ++c) {
                const int offsets[3] = {a, b, c};
                int best = 0;
                for (int day = 0; day < days; ++day) {
                    int score = 0;
                    for (std::size_t p = 0; p < 3; ++p)
                        for (const int d : pivotDays[p]) score += std::abs((d + offsets[p]) % days - day) <= 1;
                    best = std::max(best, score);
                }
                for (int s = 0; s <= std::min(best, 3); ++s) ++atLeast[s];
            }
    const double total = static_cast<double>(days) * days * days;
    constexpr int kDraws = 20'000;
    AddClusterChance(r, kDraws, kDefaultClusterSeed);
    for (const TCluster& c : r.Clusters) {
        const double exact = atLeast[c.Score] / total;
        const double spread = std::sqrt(exact * (1 - exact) / kDraws);
        ASSERT_TRUE(c.P.has_value());
        EXPECT_NEAR(*c.P, exact, 4 * spread + 1.0 / kDraws) << "score " << c.Score << ", exact " << exact;
    }
    // The seed fixes the draws; every draw reaches a score of 1.
    const double first = *r.Clusters[0].P;
    AddClusterChance(r, kDraws, kDefaultClusterSeed);
    EXPECT_EQ(*r.Clusters[0].P, first);
    TStudyResult one = RunText(R"({"tolerance": 0, "minHits": 1, "from": "2026-03-01", "to": "2026-03-10", "pivots": [
        {"date": "2026-02-28", "cycles": [{"offsets": [3]}]}]})");
    AddClusterChance(one, 999, 7);
    ASSERT_EQ(one.Clusters.size(), 1u);
    EXPECT_EQ(one.Clusters[0].P, 1.0);
}

}  // namespace
}  // namespace horavant::testing
