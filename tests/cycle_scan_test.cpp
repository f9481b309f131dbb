// The cycle scan over price series made for the purpose: a known cycle in
// noise is found with its period and phase and dated troughs, a random walk
// shows nothing significant, sessions count as positions, and files that
// cannot be scanned are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "analysis/cycle_scan.h"
#include "base/iso_date.h"
#include "test_support.h"

namespace horavant {
namespace {

using testing::ExpectError;
using testing::RandomCases;

constexpr double kPi = std::numbers::pi;

// Daily closes on the weekdays from Monday 4 January 2016, the log return of
// bar i (i >= 1) given by returnOf(i).
template <class F>
TPriceSeries WeekdayCloses(int bars, F returnOf) {
    TPriceSeries series;
    TSerialDay day = *IsoDateDay("2016-01-04");
    double logClose = std::log(100.0);
    for (int i = 0; i < bars; ++i, ++day) {
        while (!IsWeekday(day)) ++day;
        if (i > 0) logClose += returnOf(i);
        const double close = std::exp(logClose);
        series.Bars.push_back({static_cast<TSerialDateTime>(day), close, close, close, close, 0});
    }
    series.CloseOnly = true;
    return series;
}

// The trough positions after `last` of cos(2 pi t / period - phase), as the
// scan defines them: where it crosses upward, rounded to the nearest position.
std::vector<int64_t> UpwardCrossings(double period, double phase, int64_t last) {
    std::vector<int64_t> positions;
    for (int64_t k = 0; positions.size() < 3; ++k) {
        const double t = (phase + 1.5 * kPi + 2 * kPi * static_cast<double>(k)) * period / (2 * kPi);
        const auto rounded = static_cast<int64_t>(std::floor(t + 0.5));
        if (rounded > last) positions.push_back(rounded);
    }
    return positions;
}

TEST(CycleScan, FindsAKnownCycleWithItsPeriodPhaseAndTroughs) {
    std::mt19937_64 random = RandomCases();
    std::normal_distribution<double> noise(0, 0.01);
    constexpr double kPeriod = 32, kPhase = 1.0;
    const TPriceSeries series = WeekdayCloses(
        1500, [&](int i) { return 0.003 * std::cos(2 * kPi * i / kPeriod - kPhase) + noise(random); });
    const TCycleScan scan = ScanCycles(series, "cycle.csv", {});
    ASSERT_FALSE(scan.Peaks.empty());
    const TCyclePeak& top = scan.Peaks.front();
    EXPECT_NEAR(top.Period, kPeriod, 0.1);
    // The phase's spread from the noise: about sigma / (A sqrt(N / 2)) = 0.12 rad.
    EXPECT_NEAR(top.Phase, kPhase * 180 / kPi, 15);
    EXPECT_NEAR(top.Amplitude, 0.003, 0.0006);
    EXPECT_TRUE(top.Significant);
    EXPECT_LT(top.FalseAlarm, 1e-6);
    ASSERT_TRUE(top.BartelsP.has_value());
    EXPECT_LT(*top.BartelsP, 1e-6);
    for (std::size_t i = 1; i < scan.Peaks.size(); ++i) {
        EXPECT_FALSE(scan.Peaks[i].Significant) << "period " << scan.Peaks[i].Period;
        EXPECT_LE(scan.Peaks[i].Power, top.Power);
    }
    EXPECT_EQ(scan.Returns, 1499);
    EXPECT_EQ(scan.Counting, "bars");
    EXPECT_EQ(scan.TroughDays, "weekdays");
    EXPECT_DOUBLE_EQ(scan.MaxPeriod, 500);  // a third of the bars
}

// Without noise the fit is the cycle itself, so the troughs are the
// cycle's own upward crossings after the last bar, dated on weekdays.
TEST(CycleScan, TroughsAreTheUpwardCrossingsAfterTheLastBar) {
    constexpr double kPeriod = 25, kPhase = 2.0;
    const TPriceSeries series =
        WeekdayCloses(1000, [&](int i) { return 0.01 * std::cos(2 * kPi * i / kPeriod - kPhase); });
    const TCycleScan scan = ScanCycles(series, "pure.csv", {});
    ASSERT_FALSE(scan.Peaks.empty());
    const TCyclePeak& top = scan.Peaks.front();
    EXPECT_NEAR(top.Period, kPeriod, 0.01);
    EXPECT_NEAR(top.Phase, kPhase * 180 / kPi, 0.5);
    const TSerialDay lastDay = DayOf(series.Bars.back().Time);
    const TTradingCalendar weekdays;
    std::vector<TSerialDay> expected;
    for (const int64_t q : UpwardCrossings(kPeriod, kPhase, 999)) expected.push_back(weekdays.NthSession(lastDay, q - 999));
    EXPECT_EQ(top.Troughs, expected);
    // The one before them, within the bars: a period before the first.
    const int64_t lastTrough = UpwardCrossings(kPeriod, kPhase, 999 - 25).front();
    ASSERT_TRUE(top.LastTrough.has_value());
    EXPECT_EQ(*top.LastTrough, DayOf(series.Bars[static_cast<std::size_t>(lastTrough)].Time));
}

TEST(CycleScan, RandomWalkHasNoSignificantCycle) {
    std::mt19937_64 random = RandomCases();
    std::normal_distribution<double> noise(0, 0.012);
    const TPriceSeries series = WeekdayCloses(2500, [&](int) { return noise(random); });
    TCycleScanOptions options;
    options.Top = 10;
    const TCycleScan scan = ScanCycles(series, "walk.csv", options);
    ASSERT_EQ(scan.Peaks.size(), 10u);
    for (const TCyclePeak& p : scan.Peaks) {
        EXPECT_FALSE(p.Significant) << "period " << p.Period << ", false alarm " << p.FalseAlarm;
        EXPECT_LT(p.Power, scan.PowerLevel);
    }
}

// A peak's power is taken at its refined frequency, which can lift a lower
// grid peak above a higher one: the list follows the refined powers. Short
// walks, whose peaks are broad, show it often.
TEST(CycleScan, PeaksAreListedByTheirRefinedPower) {
    std::mt19937_64 random = RandomCases();
    std::normal_distribution<double> noise(0, 0.02);
    TCycleScanOptions options;
    options.MinPeriod = 2;
    options.Top = 10;
    for (int walk = 0; walk < 200; ++walk) {
        const TCycleScan scan = ScanCycles(WeekdayCloses(30, [&](int) { return noise(random); }), "short.csv", options);
        for (std::size_t i = 1; i < scan.Peaks.size(); ++i)
            ASSERT_GE(scan.Peaks[i - 1].Power, scan.Peaks[i].Power) << "walk " << walk << ", peak " << i;
    }
}

// With a calendar, positions are sessions: a session missing from the file
// leaves a gap, and a bar on a closed day is warned about.
// Returns that follow one another, y_i = 0.6 y_(i-1) + noise, hold no cycle,
// yet their low frequencies carry several times a white series' power. The
// white-noise test flags that power; the red-noise test, with r fitted near
// 0.6, does not. A cycle of 40 bars in the same noise stands out from both.
std::vector<double> RedReturns(std::mt19937_64& random, int bars) {
    std::normal_distribution<double> noise(0, 0.01);
    std::vector<double> returns(static_cast<std::size_t>(bars));
    for (std::size_t i = 1; i < returns.size(); ++i) returns[i] = 0.6 * returns[i - 1] + noise(random);
    return returns;
}

TEST(CycleScan, RedNoiseIsNoCycle) {
    std::mt19937_64 random = RandomCases();
    int flaggedWhite = 0;
    for (int round = 0; round < 10; ++round) {
        const std::vector<double> returns = RedReturns(random, 2000);
        const TCycleScan scan =
            ScanCycles(WeekdayCloses(2000, [&](int i) { return returns[static_cast<std::size_t>(i)]; }), "red.csv", {});
        EXPECT_NEAR(scan.Ar1, 0.6, 0.06);
        ASSERT_FALSE(scan.Peaks.empty());
        const TCyclePeak& top = scan.Peaks.front();
        flaggedWhite += top.FalseAlarm < kSignificantFalseAlarm;
        EXPECT_GT(top.FalseAlarmRed, kSignificantFalseAlarm) << "round " << round << ", period " << top.Period;
        EXPECT_GE(top.FalseAlarmRed, top.FalseAlarm);  // the low frequencies are boosted
        for (const TCyclePeak& p : scan.Peaks) EXPECT_FALSE(p.Significant) << "period " << p.Period;
        // The level drawn for red noise is the white one shaped by S(f).
        EXPECT_NEAR(RedPowerLevel(scan, top.Frequency), scan.PowerLevel * RedNoiseSpectrum(scan.Ar1, top.Frequency),
                    1e-15);
    }
    EXPECT_GE(flaggedWhite, 8);  // what the white-noise test alone would call cycles
}

TEST(CycleScan, CycleInRedNoiseIsStillFound) {
    std::mt19937_64 random = RandomCases();
    const std::vector<double> returns = RedReturns(random, 2000);
    const TCycleScan scan = ScanCycles(
        WeekdayCloses(2000, [&](int i) { return returns[static_cast<std::size_t>(i)] + 0.004 * std::cos(2 * kPi * i / 40); }),
        "cycle40.csv", {});
    ASSERT_FALSE(scan.Peaks.empty());
    const TCyclePeak& top = scan.Peaks.front();
    EXPECT_NEAR(top.Period, 40, 0.5);
    EXPECT_LT(top.FalseAlarmRed, kSignificantFalseAlarm);
    EXPECT_TRUE(top.Significant);
}

TEST(CycleScan, RedNoiseSpectrumOfAr1) {
    // White noise is flat; r = 0.6 gives 0.64 / 0.16 = 4 at f = 0 and
    // 0.64 / 2.56 = 0.25 at f = 1/2.
    EXPECT_DOUBLE_EQ(RedNoiseSpectrum(0, 0.1), 1);
    EXPECT_NEAR(RedNoiseSpectrum(0.6, 0), 4, 1e-15);
    EXPECT_NEAR(RedNoiseSpectrum(0.6, 0.5), 0.25, 1e-15);
    EXPECT_NEAR(RedNoiseSpectrum(0.6, 0.25), 0.64 / 1.36, 1e-15);
}

TEST(CycleScan, SessionsOfACalendarArePositions) {
    TPriceSeries series = WeekdayCloses(60, [](int i) { return 0.01 * std::sin(i); });
    series.Bars.erase(series.Bars.begin() + 30);
    const TTradingCalendar weekdays;
    TCycleScanOptions options;
    options.Calendar = &weekdays;
    options.MaxPeriod = 15;
    const TCycleScan scan = ScanCycles(series, "gap.csv", options);
    EXPECT_EQ(scan.Returns, 58);
    EXPECT_EQ(scan.Span, 59);
    EXPECT_EQ(scan.Counting, "weekdays sessions");
    EXPECT_TRUE(scan.Warnings.empty());

    const TTradingCalendar xnys = CalendarByCode("XNYS");
    options.Calendar = &xnys;
    const TCycleScan onHolidays = ScanCycles(series, "gap.csv", options);  // 18 January and Good Friday, 25 March 2016
    ASSERT_EQ(onHolidays.Warnings.size(), 1u);
    EXPECT_EQ(onHolidays.Warnings[0],
              "gap.csv: 2 bars fall on days that are not XNYS sessions (the first 2016-01-18); each is counted at "
              "the session before it.");
}

TEST(CycleScan, RefusesWhatItCannotScan) {
    const TPriceSeries few = WeekdayCloses(19, [](int) { return 0.0; });
    ExpectError<EConvertError>([&] { ScanCycles(few, "few.csv", {}); },
                               "few.csv: the cycle scan needs at least 20 bars, not 19");
    TPriceSeries negative = WeekdayCloses(40, [](int) { return 0.0; });
    negative.Bars[7].Close = 0;
    ExpectError<EConvertError>(
        [&] { ScanCycles(negative, "zero.csv", {}); },
        "zero.csv: the close of 2016-01-13 is not above 0; the cycle scan takes the logarithms of the closes");
    TPriceSeries intraday = WeekdayCloses(40, [](int) { return 0.0; });
    intraday.Intraday = true;
    ExpectError<EConvertError>([&] { ScanCycles(intraday, "hours.csv", {}); },
                               "hours.csv: the cycle scan reads daily bars, and this file has times of day");
    TCycleScanOptions tooLong;
    tooLong.MaxPeriod = 100;
    const TPriceSeries forty = WeekdayCloses(40, [](int i) { return 0.01 * std::sin(i); });
    ExpectError<EConvertError>([&] { ScanCycles(forty, "long.csv", tooLong); },
                               "long.csv: the longest period 100 is longer than the 39 positions the returns span");
}

// Troughs past the last day that can be written are left out, and said so,
// rather than written as nothing.
TEST(CycleScan, TroughsPastTheLastWritableDayAreLeftOut) {
    TPriceSeries series;
    TSerialDay day = kLastCalendarDay;
    std::vector<TSerialDay> days;
    while (days.size() < 60) {
        if (IsWeekday(day)) days.push_back(day);
        --day;
    }
    std::reverse(days.begin(), days.end());
    for (std::size_t i = 0; i < days.size(); ++i) {
        const double close = 100 * std::exp(0.02 * std::sin(2 * kPi * static_cast<double>(i) / 12));
        series.Bars.push_back({static_cast<TSerialDateTime>(days[i]), close, close, close, close, 0});
    }
    series.CloseOnly = true;
    const TCycleScan scan = ScanCycles(series, "late.csv", {});
    ASSERT_FALSE(scan.Peaks.empty());
    for (const TCyclePeak& peak : scan.Peaks)
        for (const TSerialDay trough : peak.Troughs) EXPECT_LE(trough, kLastCalendarDay) << peak.Period;
    EXPECT_TRUE(scan.Peaks.front().Troughs.size() < 3);
    EXPECT_NE(std::find(scan.Warnings.begin(), scan.Warnings.end(),
                        "late.csv: troughs after 9999-12-31 cannot be dated and are left out."),
              scan.Warnings.end());
    // Counted in sessions, the calendar's coverage is asked up to the last bar.
    const TTradingCalendar xnys = CalendarByCode("XNYS");
    TCycleScanOptions sessions;
    sessions.Calendar = &xnys;
    const TCycleScan counted = ScanCycles(series, "late.csv", sessions);
    ASSERT_FALSE(counted.Peaks.empty());
    for (const TCyclePeak& peak : counted.Peaks)
        for (const TSerialDay trough : peak.Troughs) EXPECT_LE(trough, kLastCalendarDay) << peak.Period;
}

// Each peak's fit runs over every return: the peaks asked times the returns
// is bounded, so that the largest file cannot keep the scan busy for a minute.
TEST(CycleScan, RefusesMorePeaksThanItsWorkBound) {
    std::mt19937_64 random = RandomCases();
    std::normal_distribution<double> noise(0, 0.01);
    const TPriceSeries walk = WeekdayCloses(50'001, [&](int) { return noise(random); });
    TCycleScanOptions options;
    options.MinPeriod = 2;
    options.Top = 100;
    ExpectError<EConvertError>([&] { ScanCycles(walk, "walk.csv", options); },
                               "walk.csv: 100 peaks over 50000 returns are more than the scan fits: at most 4000000 "
                               "returns over all its peaks, here at most 80 peaks");
}

}  // namespace
}  // namespace horavant
