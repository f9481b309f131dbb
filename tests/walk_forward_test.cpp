// The walk-forward back-test: the calls of a template over
// tests/studies/zigzag.csv counted by hand, and calls that never change when
// later bars are added to the file.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "analysis/walk_forward.h"
#include "base/iso_date.h"
#include "clusters/template.h"
#include "test_support.h"
#include "text/regional.h"

namespace horavant {
namespace {

using testing::ExpectError;
using testing::UnitedStatesTest;

const std::filesystem::path kFixtures = HORAVANT_STUDY_FIXTURES;

class WalkForward : public UnitedStatesTest {};

// The template's calendar, and zigzag.csv.
TStudyInputs InputsOf(const TStudy& templ) {
    TStudyInputs inputs = LoadStudyInputs(templ);
    inputs.Prices = ReadPriceFile((kFixtures / "zigzag.csv").string(), CurrentRegionalFormats());
    return inputs;
}

// zigzag.csv's pivots of strength 2 (highs at bars 5, 15, 25, lows at 10,
// 20) are each confirmed two bars on. The template's latest pivot first
// exists on bar 7 (the high of bar 5), so calls are made on bars 7, 12, 17,
// 22 and 27, each ten sessions after the latest pivot: bars 15, 20 and 25,
// all turns, then 30 and 35, past the file. The span runs from bar 8 to 27
// (the last two bars cannot be turns): 20 bars, 4 of them turns. Shifted by
// -9..9, the three peaks (offsets 7, 12, 17) all fall on turns (offsets 2,
// 7, 12, 17) only at -5 and +5: p = 3 / 19.
TEST_F(WalkForward, CallsCountedByHand) {
    const TStudy templ = ReadTemplateFile(kFixtures / "walk.json");
    TWalkForwardOptions options;
    options.Shifts = 9;
    const TWalkForwardResult r = RunWalkForward(templ, InputsOf(templ), options);
    ASSERT_TRUE(r.FirstCall.has_value());
    EXPECT_EQ(IsoDateText(*r.FirstCall), "2026-01-14");
    struct TExpectedCall {
        const char *called, *peak;
        std::optional<bool> hit;
    };
    const std::vector<TExpectedCall> expected = {{"2026-01-14", "2026-01-26", true},
                                                 {"2026-01-21", "2026-02-02", true},
                                                 {"2026-01-28", "2026-02-09", true},
                                                 {"2026-02-04", "2026-02-16", std::nullopt},
                                                 {"2026-02-11", "2026-02-23", std::nullopt}};
    ASSERT_EQ(r.Calls.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k].called);
        EXPECT_EQ(IsoDateText(r.Calls[k].Called), expected[k].called);
        EXPECT_EQ(IsoDateText(r.Calls[k].Peak), expected[k].peak);
        EXPECT_EQ(r.Calls[k].Score, 1);
        EXPECT_EQ(r.Calls[k].Hit, expected[k].hit);
        EXPECT_EQ(r.Calls[k].Settled, expected[k].hit.has_value());
        if (expected[k].hit) { EXPECT_EQ(IsoDateText(*r.Calls[k].Turn), expected[k].peak); }
    }
    EXPECT_EQ(r.Test.Tested, 3);
    EXPECT_EQ(r.Test.Hits, 3);
    EXPECT_DOUBLE_EQ(r.Test.ChanceRate, 0.2);
    EXPECT_DOUBLE_EQ(*r.Test.P, 3.0 / 19);
    EXPECT_EQ(r.Q, r.Test.P);
    ASSERT_EQ(r.Warnings.size(), 1u);  // 3 settled calls: little power
    EXPECT_NE(r.Warnings[0].find("only 3 settled calls"), std::string::npos) << r.Warnings[0];
}

// A random walk of 600 weekday bars, walked with a template of two ranked
// pivots: the calls made on the first 400 bars are the same whether the file
// ends there or goes on.
TEST_F(WalkForward, CallsNeverChangeWhenBarsAreAdded) {
    std::mt19937_64 random(37);
    std::normal_distribution<double> step(0, 0.01);
    TPriceSeries series;
    double logClose = std::log(100.0);
    for (TSerialDay day = 42373; series.Bars.size() < 600; ++day) {
        if (!IsWeekday(day)) continue;
        logClose += step(random);
        const double close = std::exp(logClose);
        series.Bars.push_back({static_cast<TSerialDateTime>(day), close, close * 1.005, close * 0.995, close, 0});
    }
    for (const char* calendar : {"\"calendar\": \"weekdays\",", ""}) {
        SCOPED_TRACE(calendar);
        const TStudy templ = ReadStudyText(std::string("{") + calendar + R"("tolerance": 1, "minHits": 2,
            "prices": "walk.csv", "pivots": [
              {"name": "last", "pivot": 1, "strength": 3, "cycles": [{"offsets": [8, 13, 21, 34], "unit": "days"}]},
              {"name": "before", "pivot": 2, "swing": "3%", "cycles": [{"count": 30, "unit": "days"}]}]})",
                                           "walk.json", kFixtures);
        TStudyInputs inputs;
        if (*calendar) inputs.Calendar = CalendarByCode("weekdays");
        TStudyInputs early = inputs;
        inputs.Prices = TPriceFile{series, {}};
        TPriceSeries first = series;
        first.Bars.resize(400);
        early.Prices = TPriceFile{first, {}};
        TWalkForwardOptions options;
        options.Every = 3;
        const TWalkForwardResult whole = RunWalkForward(templ, inputs, options);
        const TWalkForwardResult part = RunWalkForward(templ, early, options);
        ASSERT_GT(part.Calls.size(), 20u);
        ASSERT_GT(whole.Calls.size(), part.Calls.size());
        for (std::size_t k = 0; k < part.Calls.size(); ++k) {
            const TWalkForwardCall &a = part.Calls[k], &b = whole.Calls[k];
            ASSERT_EQ(a.Called, b.Called) << k;
            ASSERT_EQ(a.Peak, b.Peak) << k;
            ASSERT_EQ(a.Score, b.Score) << k;
            ASSERT_EQ(a.Pivots, b.Pivots) << k;
            // Judged once settled, and judged alike: the turns confirmed by bar
            // 400 stay turns.
            if (a.Settled) { EXPECT_EQ(a.Hit, b.Hit) << k; }
        }
        // The next call of the whole file is made after the part's last bar.
        EXPECT_GT(whole.Calls[part.Calls.size()].Called, DayOf(first.Bars.back().Time));
    }
}

TEST_F(WalkForward, RefusesWhatWouldLookAheadOrCannotWalk) {
    const TStudy bars = ReadStudyText(R"({"calendar": "bars", "prices": "zigzag.csv", "pivots": [
        {"pivot": 1, "strength": 2, "cycles": [{"offsets": [5], "unit": "sessions"}]}]})",
                                      "bars.json", kFixtures);
    ExpectError<EConvertError>([&] { CheckWalkForwardTemplate(bars); },
                               "bars.json: /calendar: a calendar of the file's own bars would know the bars ahead; "
                               "name the exchange's calendar");
    ExpectError<EConvertError>([&] { RunWalkForward(bars, InputsOf(bars), {}); },
                               "bars.json: /calendar: a calendar of the file's own bars would know the bars ahead; "
                               "name the exchange's calendar");
    // Never five pivots of strength 2 in the file: no call, said so.
    const TStudy fifth = ReadStudyText(R"({"prices": "zigzag.csv", "pivots": [
        {"pivot": 6, "strength": 2, "cycles": [{"offsets": [5]}]}]})",
                                       "fifth.json", kFixtures);
    const TWalkForwardResult r = RunWalkForward(fifth, InputsOf(fifth), {});
    EXPECT_TRUE(r.Calls.empty());
    EXPECT_FALSE(r.FirstCall.has_value());
    ASSERT_EQ(r.Warnings.size(), 1u);
    EXPECT_EQ(r.Warnings[0], "fifth.json: the template does not resolve on the price file's bars: no call");
}

}  // namespace
}  // namespace horavant
