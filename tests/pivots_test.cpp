// Swing highs and lows on bars made to hold plateaus, equal neighbours and
// peaks at the edges.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "prices/pivots.h"
#include "prices/price_fields.h"
#include "prices/prices.h"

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

// Each pivot as bar index and 'H' or 'L', '?' after one not confirmed.
std::string Found(const TPriceSeries& series, const TPivotRule& rule) {
    std::string text;
    for (const TPivot& p : FindPivots(series, rule)) {
        if (!text.empty()) text += ' ';
        text += std::to_string(p.Bar) + (p.Kind == TPivotKind::High ? "H" : "L") + (p.Confirmed ? "" : "?");
        const TPriceBar& bar = series.Bars[p.Bar];
        const bool closes = rule.On == TPivotPrices::Close;
        EXPECT_EQ(p.Time, bar.Time);
        EXPECT_EQ(p.Price, closes ? bar.Close : p.Kind == TPivotKind::High ? bar.High : bar.Low);
        EXPECT_EQ(p.Strength, rule.Swing ? 0 : rule.Left);
    }
    return text;
}

TPivotRule Strength(int left, int right = 0, TPlateauBar plateau = TPlateauBar::First) {
    TPivotRule rule;
    rule.Left = left;
    rule.Right = right ? right : left;
    rule.Plateau = plateau;
    return rule;
}

std::string Found(const TPriceSeries& series, int strength, TPivotKinds kinds = TPivotKinds::Both) {
    TPivotRule rule = Strength(strength);
    rule.Kinds = kinds;
    return Found(series, rule);
}

struct TPivotCase {
    const char* name;
    std::vector<double> highs;
    std::vector<double> lows;
    TPivotRule rule;
    const char* expected;
};

class PivotRuleTest : public ::testing::TestWithParam<TPivotCase> {};

TEST_P(PivotRuleTest, FindsExactlyTheSwings) {
    const TPivotCase& c = GetParam();
    EXPECT_EQ(Found(Series(c.highs, c.lows), c.rule), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PivotRuleTest,
    ::testing::Values(
        TPivotCase{"one_peak", {1, 2, 5, 2, 1}, {0, 1, 4, 1, 0}, Strength(2), "2H"},
        TPivotCase{"one_trough", {5, 4, 2, 4, 5}, {4, 3, 1, 3, 4}, Strength(2), "2L"},
        // A plateau of equal highs strictly above the bars beyond it is one swing high, on its
        // first bar, its middle one (the earlier of two) or none, as the rule says; a run of
        // equal lows at the edge cannot be confirmed.
        TPivotCase{"plateau", {1, 2, 3, 3, 2, 1}, {0, 0, 0, 0, 0, 0}, Strength(1), "2H"},
        TPivotCase{"plateau_middle_of_two", {1, 2, 3, 3, 2, 1}, {0, 0, 0, 0, 0, 0}, Strength(1, 1, TPlateauBar::Middle), "2H"},
        TPivotCase{"plateau_middle", {1, 2, 3, 3, 3, 2, 1}, {0, 0, 0, 0, 0, 0, 0}, Strength(2, 2, TPlateauBar::Middle), "3H"},
        TPivotCase{"plateau_none", {1, 2, 3, 3, 2, 1}, {0, 0, 0, 0, 0, 0}, Strength(1, 1, TPlateauBar::None), ""},
        TPivotCase{"plateau_not_above", {1, 3, 3, 4, 1}, {0, 0, 0, 0, 0}, Strength(1), "3H"},
        TPivotCase{"plateau_low", {9, 9, 9, 9, 9}, {3, 1, 1, 1, 2}, Strength(1), "1L"},
        // Left and right strength apart: the bars a pivot needs on each side.
        TPivotCase{"left_1_right_3", {1, 2, 5, 4, 3, 2, 1}, {0, 0, 0, 0, 0, 0, 0}, Strength(1, 3), "2H"},
        TPivotCase{"left_3_right_1", {1, 2, 5, 4, 3, 2, 1}, {0, 0, 0, 0, 0, 0, 0}, Strength(3, 1), ""},
        TPivotCase{"left_2_right_1_edge", {1, 2, 5, 4}, {0, 0, 0, 0}, Strength(2, 1), "2H"},
        // Equal highs two bars apart: pivots at strength 1, none at 2; equal lows are never lows.
        TPivotCase{"equal_at_distance_1", {1, 2, 5, 3, 5, 2, 1}, {0, 0, 0, 0, 0, 0, 0}, Strength(1), "2H 4H"},
        TPivotCase{"equal_at_distance_2", {1, 2, 5, 3, 5, 2, 1}, {0, 1, 1, 0.5, 1, 1, 0}, Strength(2), "3L"},
        // The first and last N bars are never pivots, however extreme.
        TPivotCase{"edges", {9, 1, 2, 1, 9}, {-9, 0, 1, 0, -9}, Strength(1), "2H"},
        TPivotCase{"first_confirmable", {3, 4, 9, 5, 6}, {2, 3, 8, 4, 5}, Strength(2), "2H"},
        TPivotCase{"too_few_bars", {1, 2, 5, 2}, {0, 1, 4, 1}, Strength(2), ""},
        // An outside bar is both; the high comes first.
        TPivotCase{"outside_bar", {1, 1, 3, 1, 1}, {0.5, 0.5, 0.1, 0.5, 0.5}, Strength(2), "2H 2L"},
        // A lower peak inside the window of a higher one is no pivot.
        TPivotCase{"shadowed", {1, 3, 2, 6, 2, 3, 1}, {0, 0, 0, 0, 0, 0, 0}, Strength(2), "3H"},
        TPivotCase{"shadowed_strength_1", {1, 3, 2, 6, 2, 3, 1}, {0, 1, 0.5, 1, 0.5, 1, 0}, Strength(1),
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

TEST(Pivots, OfClosesReadTheClose) {
    // Highs and lows peak at bar 2, the closes at bar 3 and bottom at bar 5.
    TPriceSeries series = Series({1, 2, 9, 3, 2, 1, 2}, {0, 1, 8, 1, 1, 0, 1});
    const double closes[] = {0.5, 1.5, 2, 3, 1.5, 0.2, 1.5};
    for (std::size_t i = 0; i < series.Bars.size(); ++i) series.Bars[i].Close = closes[i];
    TPivotRule rule = Strength(1);
    EXPECT_EQ(Found(series, rule), "2H 5L");
    rule.On = TPivotPrices::Close;
    EXPECT_EQ(Found(series, rule), "3H 5L");
}

struct TSwingCase {
    const char* name;
    std::vector<double> mids;  // each bar a unit high: mid + 0.5 to mid - 0.5, closing at mid
    std::string swing;
    TPivotPrices on;
    const char* expected;
};

class SwingRuleTest : public ::testing::TestWithParam<TSwingCase> {};

TEST_P(SwingRuleTest, AlternatesAndMarksTheLastSwing) {
    const TSwingCase& c = GetParam();
    std::vector<double> highs, lows;
    for (double m : c.mids) highs.push_back(c.on == TPivotPrices::Close ? m : m + 0.5), lows.push_back(c.on == TPivotPrices::Close ? m : m - 0.5);
    TPivotRule rule;
    rule.Swing = SwingSizeFromText(c.swing);
    ASSERT_TRUE(rule.Swing);
    rule.On = c.on;
    EXPECT_EQ(Found(Series(highs, lows), rule), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SwingRuleTest,
    ::testing::Values(
        // 100 to 110 is 10%: the low is confirmed; 110 to 99 confirms the high; 95 to 104 is
        // less than 10%, 95 to 106 more; the last high, 106, waits for its fall.
        TSwingCase{"percent", {100, 105, 110, 99, 95, 104, 106, 100}, "10%", TPivotPrices::Close, "0L 2H 4L 6H?"},
        TSwingCase{"percent_none", {100, 105, 109, 100}, "10%", TPivotPrices::Close, ""},
        // 99.95 is below the low the rise began at, yet less than 10% under 111: the confirmed
        // low stays, and 112 is the high of its swing.
        TSwingCase{"percent_confirmed_low_stays", {100, 111, 105, 99.95, 112}, "10%", TPivotPrices::Close, "0L 4H?"},
        // 100 to 105 is 5%; 99.8 is below 100 but less than 5% under 105, and 99.8 to 104 is no
        // swing; 98.8 is 5.9% under 105, the high; 98.8 to 103.8 is 5.06%.
        TSwingCase{"percent_smaller_swing_unconfirmed", {100, 105, 99.8, 104, 98.8, 103.8}, "5%", TPivotPrices::Close,
                   "0L 1H 4L 5H?"},
        // A move of exactly the size confirms: 100 to 105, then 105 to 99.75.
        TSwingCase{"percent_exactly_the_size", {100, 105, 99.75}, "5%", TPivotPrices::Close, "0L 1H 2L?"},
        // Falling first: the first pivot is the high; 89 to 99 is above 10%.
        TSwingCase{"percent_down_first", {100, 95, 89, 95, 99}, "10%", TPivotPrices::Close, "0H 2L 4H?"},
        // ATR(3) with Wilder's smoothing: true ranges 1 1 1 1.5 2.5 2.5 1 2 1.5 1 1.5 2 2 1, the
        // ATR from bar 2: 1, 1.17, 1.61, 1.91, 1.60, 1.74, 1.66, 1.44, 1.46, 1.64, 1.76, 1.51.
        // Bar 4 rises 4 above the low of bar 0 (2 ATR: 3.22); bar 8 falls 4 below the high of
        // bar 5 (3.32); bar 11 rises 3.5 above the low of bar 9 (3.28); bar 12's high waits.
        TSwingCase{"atr", {10, 10.5, 10, 11, 13, 15, 14.5, 13, 12, 11.5, 12.5, 14, 15.5, 15}, "2atr3",
                   TPivotPrices::HighLow, "0L 5H 9L 12H?"},
        // The bar that confirms the high (bar 5, as the ATR has fallen) has the low of bar 4:
        // the low is the earlier bar.
        TSwingCase{"atr_earliest_of_equal_lows", {10, 12, 13, 12, 11, 11}, "2atr3", TPivotPrices::HighLow, "0L 2H 4L?"},
        // After the first high the low is tracked from the high on, not from the bar that
        // confirmed it.
        TSwingCase{"atr_low_since_the_high", {10, 9.5, 9, 10.5, 11, 14}, "2atr3", TPivotPrices::HighLow, "0H 2L 5H?"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pivots, RulesInWordsAndSwingSizes) {
    TPivotRule rule = Strength(3, 2, TPlateauBar::Middle);
    rule.On = TPivotPrices::Close;
    EXPECT_EQ(PivotRuleText(Strength(5)), "strength 5");
    EXPECT_EQ(PivotRuleText(rule), "strength 3 left, 2 right, plateaus at their middle bar, of closes");
    EXPECT_EQ(PivotRuleText(Strength(2, 2, TPlateauBar::None)), "strength 2, no pivot on a plateau");
    rule.Swing = SwingSizeFromText("2.5ATR20");
    ASSERT_TRUE(rule.Swing);
    EXPECT_EQ(rule.Swing->AtrLength, 20);
    EXPECT_EQ(PivotRuleText(rule), "swing of 2.5 ATR(20), of closes");
    rule.Swing = SwingSizeFromText("5%");
    rule.On = TPivotPrices::HighLow;
    EXPECT_EQ(PivotRuleText(rule), "swing of 5%");
    for (const char* bad : {"", "5", "%", "5 %", "atr", "2atrx", "-"}) EXPECT_FALSE(SwingSizeFromText(bad)) << bad;
    for (const char* text : {"0%", "2atr0", "2atr1001"}) {
        rule.Swing = SwingSizeFromText(text);
        ASSERT_TRUE(rule.Swing) << text;
        EXPECT_THROW(FindPivots(Series({1, 2}, {0, 1}), rule), EConvertError) << text;
    }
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

// Each name is read back as what wrote it; names differ only in case or
// spacing from a known one, and the names of another field, are refused.
TEST(PivotNames, EachRoundTripsAndUnknownNamesAreRefused) {
    const std::pair<TPivotKinds, const char*> kinds[] = {
        {TPivotKinds::High, "high"}, {TPivotKinds::Low, "low"}, {TPivotKinds::Both, "both"}};
    for (const auto& [value, name] : kinds) {
        EXPECT_STREQ(PivotKindsName(value), name);
        EXPECT_EQ(PivotKindsFromName(name), value) << name;
    }
    for (const TPivotKind kind : {TPivotKind::High, TPivotKind::Low})
        EXPECT_EQ(PivotKindFromName(PivotKindName(kind)), kind) << PivotKindName(kind);
    EXPECT_STREQ(PivotKindName(TPivotKind::High), "high");
    EXPECT_STREQ(PivotKindName(TPivotKind::Low), "low");
    // One pivot is a high or a low, never both.
    EXPECT_EQ(PivotKindFromName("both"), std::nullopt);

    const std::pair<TPlateauBar, const char*> plateaus[] = {
        {TPlateauBar::First, "first"}, {TPlateauBar::Middle, "middle"}, {TPlateauBar::None, "none"}};
    for (const auto& [value, name] : plateaus) {
        EXPECT_STREQ(PlateauBarName(value), name);
        EXPECT_EQ(PlateauBarFromName(name), value) << name;
    }
    const std::pair<TPivotPrices, const char*> prices[] = {{TPivotPrices::HighLow, "high-low"},
                                                           {TPivotPrices::Close, "close"}};
    for (const auto& [value, name] : prices) {
        EXPECT_STREQ(PivotPricesName(value), name);
        EXPECT_EQ(PivotPricesFromName(name), value) << name;
    }

    for (const char* unknown : {"", "High", " high", "high ", "peak", "first", "close"}) {
        EXPECT_EQ(PivotKindsFromName(unknown), std::nullopt) << unknown;
        EXPECT_EQ(PivotKindFromName(unknown), std::nullopt) << unknown;
    }
    for (const char* unknown : {"", "First", "last", "high"})
        EXPECT_EQ(PlateauBarFromName(unknown), std::nullopt) << unknown;
    for (const char* unknown : {"", "Close", "high", "low", "highlow", "both"})
        EXPECT_EQ(PivotPricesFromName(unknown), std::nullopt) << unknown;

    EXPECT_EQ(OnlyKind(TPivotKinds::High), TPivotKind::High);
    EXPECT_EQ(OnlyKind(TPivotKinds::Low), TPivotKind::Low);
    EXPECT_EQ(OnlyKind(TPivotKinds::Both), std::nullopt);
    for (const TPivotKind kind : {TPivotKind::High, TPivotKind::Low}) EXPECT_EQ(OnlyKind(KindsOf(kind)), kind);
}

// The strength sets both sides; a left or right given on its own overrides
// its side alone.
TEST(PivotRuleStrength, EachSideIsTheStrengthUnlessGiven) {
    struct TCase {
        int strength;
        std::optional<int> left, right;
        int wantLeft, wantRight;
        std::optional<int> one;
    };
    const TCase cases[] = {
        {3, {}, {}, 3, 3, 3},
        {3, 7, {}, 7, 3, std::nullopt},
        {3, {}, 2, 3, 2, std::nullopt},
        {3, 4, 4, 4, 4, 4},
        {5, 1, 100, 1, 100, std::nullopt},
    };
    for (const TCase& c : cases) {
        TPivotRule rule;
        rule.Plateau = TPlateauBar::Middle;
        rule.SetStrength(c.strength, c.left, c.right);
        EXPECT_EQ(rule.Left, c.wantLeft) << c.strength;
        EXPECT_EQ(rule.Right, c.wantRight) << c.strength;
        EXPECT_EQ(rule.OneStrength(), c.one) << c.strength;
        EXPECT_EQ(rule.Plateau, TPlateauBar::Middle) << "only the sides are set";
    }
    // A swing has no strength, whatever its sides hold.
    TPivotRule swing;
    swing.Swing = TSwingSize{};
    EXPECT_EQ(swing.OneStrength(), std::nullopt);
    // The one-strength overload finds what the rule of that strength finds.
    const TPriceSeries series = Series({1, 3, 2, 5, 4, 6, 2, 1}, {0, 2, 1, 4, 3, 5, 1, 0});
    TPivotRule two;
    two.SetStrength(2);
    EXPECT_EQ(Found(series, two), Found(series, 2));
}

// Two rules are equal when they find the same pivots: built either way from
// the same sides, and no field left out of the comparison.
TEST(PivotRuleStrength, RulesAreEqualByEveryField) {
    TPivotRule base;
    base.SetStrength(3);
    TPivotRule sides;
    sides.SetStrength(kDefaultPivotStrength, 3, 3);
    EXPECT_EQ(base, sides);
    EXPECT_EQ(TSwingSize{}, TSwingSize{});

    const std::pair<const char*, void (*)(TPivotRule&)> changes[] = {
        {"left", [](TPivotRule& r) { r.Left = 4; }},
        {"right", [](TPivotRule& r) { r.Right = 2; }},
        {"plateau", [](TPivotRule& r) { r.Plateau = TPlateauBar::None; }},
        {"on", [](TPivotRule& r) { r.On = TPivotPrices::Close; }},
        {"kinds", [](TPivotRule& r) { r.Kinds = TPivotKinds::Low; }},
        {"swing", [](TPivotRule& r) { r.Swing = TSwingSize{}; }},
    };
    for (const auto& [field, change] : changes) {
        TPivotRule other = base;
        change(other);
        EXPECT_NE(base, other) << field;
    }
    // The swing's own fields count too.
    TPivotRule swing = base;
    swing.Swing = TSwingSize{TSwingSize::TUnit::Atr, 2, kDefaultAtrLength};
    for (const TSwingSize& other :
         {TSwingSize{TSwingSize::TUnit::Percent, 2, kDefaultAtrLength},
          TSwingSize{TSwingSize::TUnit::Atr, 2.5, kDefaultAtrLength}, TSwingSize{TSwingSize::TUnit::Atr, 2, 20}}) {
        TPivotRule changed = swing;
        changed.Swing = other;
        EXPECT_NE(swing, changed) << SwingSizeText(other);
    }
}

}  // namespace
}  // namespace horavant
