// Time ratios between two pivots in calendar days, sessions and trading
// time, and anniversaries, on tables worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "base/iso_date.h"
#include "projection/anniversaries.h"
#include "projection/time_ratios.h"
#include "sessions/calendars.h"
#include "sessions/session_ratios.h"
#include "sessions/trading_time.h"
#include "test_support.h"

namespace horavant::testing {
namespace {

TSerialDateTime At(std::string_view iso) { return SerialFromLocalTime(*ReadIsoDateTime(iso)); }
std::string Iso(TSerialDateTime value) { return IsoDateTimeText(value, TIsoPrecision::Seconds); }

struct TRatioCase {
    const char* name;
    const char* a;
    const char* b;
    TRatioBase base;
    const char* c;  // the third pivot of a projection, else ""
    double ratio;
    const char* line;
};

TTimeRatioRequest RequestOf(const TRatioCase& k) {
    TTimeRatioRequest request;
    request.From = At(k.a);
    request.To = At(k.b);
    request.Base = k.base;
    if (*k.c) request.ProjectFrom = At(k.c);
    request.Ratios = {k.ratio};
    return request;
}

void PrintTo(const TRatioCase& k, std::ostream* os) { *os << k.name; }

class TimeRatiosInDaysTest : public UnitedStatesTest, public ::testing::WithParamInterface<TRatioCase> {};

// D = 10 days (and 10.5 with the half day), each line keeping its fraction of a day.
const TRatioCase kDayCases[] = {
    {"ExtensionGoldenRatio", "2024-01-01", "2024-01-11", TRatioBase::Extension, "", 0.618, "2024-01-17T04:19:12"},
    {"ExtensionWhole", "2024-01-01", "2024-01-11", TRatioBase::Extension, "", 2, "2024-01-31T00:00:00"},
    {"ExtensionHalfDay", "2024-01-01T12:00", "2024-01-12", TRatioBase::Extension, "", 1, "2024-01-22T12:00:00"},
    {"Retracement", "2024-01-01", "2024-01-11", TRatioBase::Retracement, "", 0.382, "2024-01-04T19:40:48"},
    {"RetracementPastB", "2024-01-01", "2024-01-11", TRatioBase::Retracement, "", 1.272, "2024-01-13T17:16:48"},
    {"Projection", "2024-01-01", "2024-01-11", TRatioBase::Projection, "2024-02-01", 1.618, "2024-02-17T04:19:12"},
    {"ProjectionBeforeA", "2024-01-01", "2024-01-11", TRatioBase::Projection, "2023-12-01T06:00", 0.5,
     "2023-12-06T06:00:00"},
    {"LeapDayCounted", "2024-02-20", "2024-03-01", TRatioBase::Extension, "", 1, "2024-03-11T00:00:00"},
};

TEST_P(TimeRatiosInDaysTest, LineFallsOnTheWorkedDate) {
    const TRatioCase& k = GetParam();
    const TTimeRatios result = TimeRatiosInDays(RequestOf(k));
    ASSERT_EQ(result.Lines.size(), 1u);
    EXPECT_EQ(result.Lines[0].Ratio, k.ratio);
    EXPECT_EQ(Iso(result.Lines[0].Value), k.line);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeRatiosInDaysTest, ::testing::ValuesIn(kDayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitedStatesTest, RatiosInDaysMeasureTheExactDifference) {
    TTimeRatioRequest request;
    request.From = At("2024-01-01T06:00");
    request.To = At("2024-01-11T18:00");
    const TTimeRatios result = TimeRatiosInDays(request);
    EXPECT_EQ(result.Length, 10.5);
    // Every default ratio, in order, each laid off from B.
    const std::vector<double> defaults(std::begin(kDefaultTimeRatios), std::end(kDefaultTimeRatios));
    ASSERT_EQ(result.Lines.size(), defaults.size());
    for (std::size_t i = 0; i < defaults.size(); ++i) {
        EXPECT_EQ(result.Lines[i].Ratio, defaults[i]);
        EXPECT_GT(result.Lines[i].Value, request.To);
    }
    EXPECT_EQ(Iso(result.Lines[5].Value), "2024-01-22T06:00:00");  // ratio 1: B + D
}

class TimeRatiosInSessionsTest : public UnitedStatesTest, public ::testing::WithParamInterface<TRatioCase> {};

// XNYS: from Monday 3 June 2024 to Friday 14 June, D = 9 sessions; Juneteenth
// (Wednesday 19 June) and Independence Day (Thursday 4 July) are closed.
const TRatioCase kSessionCases[] = {
    // 0.5 x 9 = 4.5, half away from zero 5 (ties to even would give 4).
    {"HalfRoundsAway", "2024-06-03", "2024-06-14", TRatioBase::Extension, "", 0.5, "2024-06-24T00:00:00"},
    {"RoundsDown", "2024-06-03", "2024-06-14", TRatioBase::Extension, "", 0.382, "2024-06-20T00:00:00"},
    {"WholeSwing", "2024-06-03", "2024-06-14", TRatioBase::Extension, "", 1, "2024-06-28T00:00:00"},
    {"Retracement", "2024-06-03", "2024-06-14", TRatioBase::Retracement, "", 0.236, "2024-06-05T00:00:00"},
    {"RetracementHalf", "2024-06-03", "2024-06-14", TRatioBase::Retracement, "", 0.5, "2024-06-10T00:00:00"},
    // 1.618 x 9 = 14.562: 15 sessions after 1 July, past the holiday, at C's time of day.
    {"ProjectionKeepsTime", "2024-06-03", "2024-06-14", TRatioBase::Projection, "2024-07-01T09:30", 1.618,
     "2024-07-23T09:30:00"},
    // A weekend pivot: the sessions after Saturday's day count from Monday,
    // D = 10, and the tenth session after 14 June is 1 July.
    {"FromAWeekend", "2024-06-01", "2024-06-14", TRatioBase::Extension, "", 1, "2024-07-01T00:00:00"},
};

TEST_P(TimeRatiosInSessionsTest, LineFallsOnTheWorkedSession) {
    const TRatioCase& k = GetParam();
    const TTradingCalendar calendar = CalendarByCode("XNYS");
    const TTimeRatios result = TimeRatiosInSessions(RequestOf(k), calendar);
    ASSERT_EQ(result.Lines.size(), 1u);
    EXPECT_EQ(Iso(result.Lines[0].Value), k.line);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeRatiosInSessionsTest, ::testing::ValuesIn(kSessionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitedStatesTest, RatiosInSessionsCountAsTheIntervalDoes) {
    const TTradingCalendar calendar = CalendarByCode("XNYS");
    TTimeRatioRequest request;
    request.From = At("2024-06-03T15:00");
    request.To = At("2024-06-14T10:00");
    // The times of day do not change the count of sessions between the days.
    EXPECT_EQ(TimeRatiosInSessions(request, calendar).Length, 9);
    EXPECT_EQ(CountSessions(calendar, request.From, request.To, TFirstDay::Zero), 9);
}

class TimeRatiosInTradingTimeTest : public UnitedStatesTest, public ::testing::WithParamInterface<TRatioCase> {};

// XNYS regular hours 09:30 to 16:00, 390 minutes a session.
const TRatioCase kTradingMinuteCases[] = {
    {"WithinTheSession", "2024-06-03T09:30", "2024-06-04T09:30", TRatioBase::Extension, "", 0.5,
     "2024-06-04T12:45:00"},
    // 1.618 x 390 = 631.02: 631 minutes, 390 on 4 June and 241 on 5 June.
    {"IntoTheNextSession", "2024-06-03T09:30", "2024-06-04T09:30", TRatioBase::Extension, "", 1.618,
     "2024-06-05T13:31:00"},
    // D = 100 minutes; 0.125 x 100 = 12.5, half away from zero 13.
    {"HalfRoundsAway", "2024-06-03T09:30", "2024-06-03T11:10", TRatioBase::Extension, "", 0.125,
     "2024-06-03T11:23:00"},
    {"Retracement", "2024-06-03T09:30", "2024-06-04T09:30", TRatioBase::Retracement, "", 0.5, "2024-06-03T12:45:00"},
    // From Friday's last hour over the weekend: 0.382 x 390 = 148.98, 149
    // minutes, 60 on Friday and 89 on Monday.
    {"ProjectionOverAWeekend", "2024-06-03T09:30", "2024-06-04T09:30", TRatioBase::Projection, "2024-06-07T15:00",
     0.382, "2024-06-10T10:59:00"},
    // A pivot at night counts from the next open.
    {"FromTheNight", "2024-06-03T20:00", "2024-06-04T16:00", TRatioBase::Extension, "", 1, "2024-06-05T16:00:00"},
};

TEST_P(TimeRatiosInTradingTimeTest, LineFallsOnTheWorkedMinute) {
    const TRatioCase& k = GetParam();
    const TTradingCalendar calendar = CalendarByCode("XNYS");
    const TTradingTime time(calendar);
    const TTimeRatios result = TimeRatiosInTradingTime(RequestOf(k), time, TTradingUnit::Minutes);
    ASSERT_EQ(result.Lines.size(), 1u);
    EXPECT_EQ(Iso(result.Lines[0].Value), k.line);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeRatiosInTradingTimeTest, ::testing::ValuesIn(kTradingMinuteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitedStatesTest, RatiosInTradingHoursMeasureInHours) {
    const TTradingCalendar calendar = CalendarByCode("XNYS");
    const TTradingTime time(calendar);
    TTimeRatioRequest request;
    request.From = At("2024-06-03T09:30");
    request.To = At("2024-06-04T09:30");
    request.Ratios = {1, 0.1};
    const TTimeRatios result = TimeRatiosInTradingTime(request, time, TTradingUnit::Hours);
    EXPECT_EQ(result.Length, 6.5);
    // 6.5 hours end at the session's close, not at the next morning's open.
    EXPECT_EQ(Iso(result.Lines[0].Value), "2024-06-04T16:00:00");
    // 0.65 hours: 39 minutes.
    EXPECT_EQ(Iso(result.Lines[1].Value), "2024-06-04T10:09:00");
}

// Each way a request is refused, in each unit, with the kind and the words
// that say why.
struct TRefusal {
    const char* name;
    std::vector<double> ratios;
    const char* a;
    const char* b;
    const char* message;
};

class TimeRatioRefusalTest : public UnitedStatesTest, public ::testing::WithParamInterface<TRefusal> {};

const TRefusal kRefusals[] = {
    {"RatioZero", {0.618, 0}, "2024-06-03", "2024-06-14", "ratio 0 is not a positive number"},
    {"RatioNegative", {-1}, "2024-06-03", "2024-06-14", "ratio -1 is not a positive number"},
    {"RatioNotANumber", {std::numeric_limits<double>::quiet_NaN()}, "2024-06-03", "2024-06-14",
     "is not a positive number"},
    {"RatioInfinite", {HUGE_VAL}, "2024-06-03", "2024-06-14", "is not a positive number"},
    {"RatioTwice", {0.5, 1, 0.5}, "2024-06-03", "2024-06-14", "ratio 0.5 is listed twice"},
    {"NoRatios", {}, "2024-06-03", "2024-06-14", "no ratios given"},
    {"BAfterA", {1}, "2024-06-14", "2024-06-03", "pivot A (6/14/2024) must come before pivot B (6/3/2024)"},
    {"SamePivot", {1}, "2024-06-03T10:00", "2024-06-03T10:00", "must come before pivot B"},
};

void PrintTo(const TRefusal& k, std::ostream* os) { *os << k.name; }

TEST_P(TimeRatioRefusalTest, RefusedInEveryUnit) {
    const TRefusal& k = GetParam();
    TTimeRatioRequest request;
    request.From = At(k.a);
    request.To = At(k.b);
    request.Ratios = k.ratios;
    const TTradingCalendar calendar = CalendarByCode("XNYS");
    const TTradingTime time(calendar);
    const auto expectRefused = [&](auto&& run) {
        try {
            run();
            ADD_FAILURE() << "not refused";
        } catch (const EConvertError& e) {
            EXPECT_NE(e.Message().find(k.message), std::string::npos) << e.Message();
        }
    };
    expectRefused([&] { TimeRatiosInDays(request); });
    expectRefused([&] { TimeRatiosInSessions(request, calendar); });
    expectRefused([&] { TimeRatiosInTradingTime(request, time, TTradingUnit::Minutes); });
}

INSTANTIATE_TEST_SUITE_P(Table, TimeRatioRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitedStatesTest, RatiosRefuseASwingWithoutTradingTime) {
    const TTradingCalendar calendar = CalendarByCode("XNYS");
    const TTradingTime time(calendar);
    TTimeRatioRequest request;
    // Friday after the close to Sunday: a day and more of calendar time, no
    // session after Friday's day and no minute open.
    request.From = At("2024-06-14T17:00");
    request.To = At("2024-06-16T12:00");
    EXPECT_EQ(TimeRatiosInDays(request).Lines.size(), std::size(kDefaultTimeRatios));
    EXPECT_THROW(
        {
            try {
                TimeRatiosInSessions(request, calendar);
            } catch (const EConvertError& e) {
                EXPECT_NE(e.Message().find("no session of XNYS from pivot A"), std::string::npos) << e.Message();
                throw;
            }
        },
        EConvertError);
    EXPECT_THROW(TimeRatiosInTradingTime(request, time, TTradingUnit::Minutes), EConvertError);
}

TEST_F(UnitedStatesTest, RatioLineBeyondTheDoubleRangeOverflows) {
    TTimeRatioRequest request;
    request.From = At("2024-01-01");
    request.To = At("2024-01-11");
    request.Ratios = {1e308};
    EXPECT_THROW(TimeRatiosInDays(request), EOverflow);
}

struct TAnniversaryCase {
    const char* pivot;
    int32_t years;
    const char* anniversary;
};

class AnniversaryTest : public ::testing::TestWithParam<TAnniversaryCase> {};

const TAnniversaryCase kAnniversaries[] = {
    {"2020-03-23T14:30:15", 1, "2021-03-23T14:30:15"},
    {"2020-03-23T14:30:15", 10, "2030-03-23T14:30:15"},
    {"2024-02-29T10:30", 1, "2025-02-28T10:30:00"},  // a common year: 28 February
    {"2024-02-29T10:30", 4, "2028-02-29T10:30:00"},
    {"2024-02-29", 100, "2124-02-29T00:00:00"},
    {"2000-02-29", 100, "2100-02-28T00:00:00"},       // 2100 is no leap year
    {"2024-02-29", -1, "2023-02-28T00:00:00"},
    {"1890-06-01T06:00", 5, "1895-06-01T06:00:00"},   // before 1900 the fraction's magnitude is the time
    {"1897-12-31T18:00", 3, "1900-12-31T18:00:00"},   // across the epoch
};

TEST_P(AnniversaryTest, SameMonthDayAndTime) {
    const TAnniversaryCase& k = GetParam();
    EXPECT_EQ(Iso(AnniversaryOf(At(k.pivot), k.years)), k.anniversary);
}

INSTANTIATE_TEST_SUITE_P(Table, AnniversaryTest, ::testing::ValuesIn(kAnniversaries));

TEST(AnniversaryRangeTest, BeyondTheCalendarIsRefused) {
    EXPECT_THROW(AnniversaryOf(At("9990-05-01"), 10), EConvertError);
    EXPECT_THROW(AnniversaryOf(At("0005-05-01"), -5), EConvertError);
    EXPECT_EQ(Iso(AnniversaryOf(At("9990-05-01"), 9)), "9999-05-01T00:00:00");
}

}  // namespace
}  // namespace horavant::testing
