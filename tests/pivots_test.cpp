// Swing highs and lows on bars made to hold plateaus, equal neighbours and
// peaks at the edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors.h"
#include "pivots.h"
#include "price_fields.h"
#include "prices.h"

namespace horavant {
namespace {

// Bars on consecutive days; the close is between the high and the low.
TPriceSeries Series(const std::vector<double>& highs, const std::vector<double>& lows) {
    TPriceSeries series;
    for (std::size_t i = 0; i < highs.size(); ++i) {
        const double mid = (highs[i] + lows[i]) / 2;
        series.Bars.push_back({45000.0 + static_cast<double>(i), mid, highs[i], lows[i], mid, 0});
    }
    return series;
}

// Each pivot as bar index and 'H' or 'L'.
std::string Found(const TPriceSeries& series, int strength, TPivotKinds kinds = TPivotKinds::Both) {
    std::string text;
    for (const TPivot& p : FindPivots(series, strength, kinds)) {
        if (!text.empty()) text += ' ';
        text += std::to_string(p.Bar) + (p.Kind == TPivotKind::High ? "H" : "L");
        EXPECT_EQ(p.Time, series.Bars[p.Bar].Time);
        EXPECT_EQ(p.Price, p.Kind == TPivotKind::High ? series.Bars[p.Bar].High : series.Bars[p.Bar].Low);
        EXPECT_EQ(p.Strength, strength);
    }
    return text;
}

struct TPivotCase {
    const char* name;
    std::vector<double> highs;
    std::vector<double> lows;
    int strength;
    const char* expected;
};

class PivotRuleTest : public ::testing::TestWithParam<TPivotCase> {};

TEST_P(PivotRuleTest, FindsExactlyTheSwings) {
    const TPivotCase& c = GetParam();
    EXPECT_EQ(Found(Series(c.highs, c.lows), c.strength), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PivotRuleTest,
    ::testing::Values(
        TPivotCase{"one_peak", {1, 2, 5, 2, 1}, {0, 1, 4, 1, 0}, 2, "2H"},
        TPivotCase{"one_trough", {5, 4, 2, 4, 5}, {4, 3, 1, 3, 4}, 2, "2L"},
        // A plateau of two equal highs is no swing high: neither is strictly above the other.
        TPivotCase{"plateau", {1, 2, 3, 3, 2, 1}, {0, 0, 0, 0, 0, 0}, 1, ""},
        // Equal highs two bars apart: pivots at strength 1, none at 2; equal lows are never lows.
        TPivotCase{"equal_at_distance_1", {1, 2, 5, 3, 5, 2, 1}, {0, 0, 0, 0, 0, 0, 0}, 1, "2H 4H"},
        TPivotCase{"equal_at_distance_2", {1, 2, 5, 3, 5, 2, 1}, {0, 1, 1, 0.5, 1, 1, 0}, 2, "3L"},
        // The first and last N bars are never pivots, however extreme.
        TPivotCase{"edges", {9, 1, 2, 1, 9}, {-9, 0, 1, 0, -9}, 1, "2H"},
        TPivotCase{"first_confirmable", {3, 4, 9, 5, 6}, {2, 3, 8, 4, 5}, 2, "2H"},
        TPivotCase{"too_few_bars", {1, 2, 5, 2}, {0, 1, 4, 1}, 2, ""},
        // An outside bar is both; the high comes first.
        TPivotCase{"outside_bar", {1, 1, 3, 1, 1}, {0.5, 0.5, 0.1, 0.5, 0.5}, 2, "2H 2L"},
        // A lower peak inside the window of a higher one is no pivot.
        TPivotCase{"shadowed", {1, 3, 2, 6, 2, 3, 1}, {0, 0, 0, 0, 0, 0, 0}, 2, "3H"},
        TPivotCase{"shadowed_strength_1", {1, 3, 2, 6, 2, 3, 1}, {0, 1, 0.5, 1, 0.5, 1, 0}, 1,
                   "1H 2L 3H 4L 5H"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pivots, KindsFilterTheList) {
    const TPriceSeries series = Series({1, 3, 2, 6, 2, 3, 1}, {0, 1, 0.5, 1, 0.5, 1, 0});
    EXPECT_EQ(Found(series, 1, TPivotKinds::High), "1H 3H 5H");
    EXPECT_EQ(Found(series, 1, TPivotKinds::Low), "2L 4L");
}

TEST(Pivots, CloseOnlyFilesUseTheClose) {
    const TPriceFile file = ReadPriceText("Date,Close\n2024-01-02,1\n2024-01-03,3\n2024-01-04,1\n2024-01-05,0\n"
                                          "2024-01-08,1\n",
                                          "c.csv", TRegionalFormats{});
    EXPECT_EQ(Found(file.Series, 1), "1H 3L");
}

TEST(Pivots, RangesAreOrderedInTime) {
    const auto at = [](double day, int hour) { return Combine(day, *SerialFromClockTime(static_cast<uint16_t>(hour), 0, 0, 0)); };
    // 29 December 1899, before the epoch: 11:00 is the smaller value of 10:00 and 11:00.
    const double before = -1, after = 45000;
    struct TCase {
        TTimeRange range;
        TSerialDateTime time;
        bool contained;
    };
    const TCase cases[] = {
        {{at(before, 10), at(before, 11), false}, at(before, 10), true},
        {{at(before, 10), at(before, 11), false}, at(before, 11), true},
        {{at(before, 10), at(before, 11), false}, at(before, 12), false},
        {{at(before, 10), at(before, 11), false}, at(before, 9), false},
        {{at(before, 11), std::nullopt, false}, at(0, 1), true},
        {{std::nullopt, before, true}, at(before, 23), true},  // a To of a day alone takes in the day
        {{std::nullopt, before, false}, at(before, 23), false},
        {{std::nullopt, after, true}, at(after, 23), true},
        {{std::nullopt, after, true}, after + 1, false},
        {{}, at(before, 5), true},
    };
    for (const TCase& c : cases) EXPECT_EQ(c.range.Contains(c.time), c.contained) << c.time;

    TPriceSeries series;
    for (int hour : {9, 10, 11, 12, 13}) series.Bars.push_back({at(before, hour), 1, hour == 11 ? 3.0 : 2.0, 0.5, 1, 0});
    const std::vector<TPivot> pivots = FindPivots(series, 1, TPivotKinds::High);
    ASSERT_EQ(pivots.size(), 1u);
    EXPECT_EQ(PivotsInRange(pivots, {at(before, 10), at(before, 12), false}).size(), 1u);
    EXPECT_EQ(PivotsInRange(pivots, {at(before, 12), std::nullopt, false}).size(), 0u);
}

TEST(Pivots, StrengthFromOneToAHundred) {
    std::vector<double> highs(201), lows(201, 0);
    for (std::size_t i = 0; i < highs.size(); ++i) highs[i] = i <= 100 ? static_cast<double>(i) : 200.0 - i;
    EXPECT_EQ(Found(Series(highs, lows), 100, TPivotKinds::High), "100H");
    highs.pop_back();
    lows.pop_back();
    EXPECT_EQ(Found(Series(highs, lows), 100, TPivotKinds::High), "");
    EXPECT_EQ(Found(Series(highs, lows), kDefaultPivotStrength, TPivotKinds::High), "100H");
    for (int strength : {0, -1, 101}) {
        try {
            FindPivots(Series(highs, lows), strength);
            FAIL() << strength;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "The pivot strength " + std::to_string(strength) + " is not from 1 to 100");
        }
    }
}

}  // namespace
}  // namespace horavant
