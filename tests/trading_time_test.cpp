// Session hours of the built-in calendars on sourced days, and trading time
// (shifts, counts, projections) checked against a walk minute by minute.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/iso_date.h"
#include "sessions/calendar_rules.h"
#include "sessions/calendars.h"
#include "sessions/session_hours.h"
#include "sessions/trading_time.h"
#include "test_support.h"

namespace horavant::testing {
namespace {

TSerialDay Day(std::string_view iso) { return *IsoDateDay(iso); }

// A moment at a whole minute of the exchange's day.
struct TMinute {
    TSerialDay day;
    int minute;
    bool operator==(const TMinute&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TMinute& m) {
    return os << IsoDateText(m.day) << " " << m.minute / 60 << ":" << (m.minute % 60 < 10 ? "0" : "") << m.minute % 60;
}

TSerialDateTime ValueOf(TMinute m) { return SessionDateTime(m.day, m.minute / 1440.0); }
TMinute MinuteOf(TSerialDateTime value) {
    const TSerialDay day = DayOf(value);
    const int minute = static_cast<int>(std::llround(std::fabs(value - static_cast<double>(day)) * 1440));
    return minute == 1440 ? TMinute{day + 1, 0} : TMinute{day, minute};
}

// The walk: a minute counts when the market is open at its start.
bool OpenAt(const TTradingCalendar& calendar, TMinute m) {
    if (!calendar.IsSession(m.day)) return false;
    for (const TOpenSpan& span : calendar.SessionHours()->SpansOn(m.day).View())
        if (m.minute * 60'000 >= span.Open && m.minute * 60'000 < span.Close) return true;
    return false;
}
TMinute Next(TMinute m) { return m.minute == 1439 ? TMinute{m.day + 1, 0} : TMinute{m.day, m.minute + 1}; }
TMinute Previous(TMinute m) { return m.minute == 0 ? TMinute{m.day - 1, 1439} : TMinute{m.day, m.minute - 1}; }

TMinute WalkForward(const TTradingCalendar& calendar, TMinute m, int64_t n) {
    while (n > 0) {
        if (OpenAt(calendar, m)) --n;
        m = Next(m);
    }
    return m;
}

TMinute WalkBackward(const TTradingCalendar& calendar, TMinute m, int64_t n) {
    while (n > 0) {
        m = Previous(m);
        if (OpenAt(calendar, m)) --n;
    }
    return m;
}

// A day's hours as the listing writes them, and its note.
struct THoursCase {
    std::string_view code, day, spans, note;
    int utcOffset;  // minutes, at the open
};

TEST(SessionHours, SourcedDaysInAndOutOfSummerTime) {
    const THoursCase cases[] = {
        {"XNYS", "2024-07-01", "09:30-16:00", "", -240},
        {"XNYS", "2024-12-02", "09:30-16:00", "", -300},
        {"XNYS", "2024-07-03", "09:30-13:00", "early close (July 3)", -240},
        {"XNYS", "2023-07-03", "09:30-13:00", "early close (July 3)", -240},  // a Monday
        {"XNYS", "2024-11-29", "09:30-13:00", "early close (day after Thanksgiving Day)", -300},
        {"XNYS", "2024-12-24", "09:30-13:00", "early close (December 24)", -300},
        {"XNYS", "2012-11-23", "09:30-13:00", "early close (day after Thanksgiving Day)", -300},
        {"XNYS", "2024-12-23", "09:30-16:00", "", -300},
        {"XNYS", "1974-09-30", "10:00-15:30", "", -240},
        {"XNYS", "1974-10-01", "10:00-16:00", "", -240},
        {"XNYS", "1985-09-30", "09:30-16:00", "", -240},
        // The eves of 2000 to 2003 as the exchange announced them: 5 July
        // instead of 3 July in 2002, and the day after Christmas in 2003.
        {"XNYS", "2000-07-03", "09:30-13:00", "early close (July 3)", -240},
        {"XNYS", "2001-07-03", "09:30-13:00", "early close (July 3)", -240},
        {"XNYS", "2002-07-03", "09:30-16:00", "", -240},
        {"XNYS", "2002-07-05", "09:30-13:00", "early close (day after Independence Day)", -240},
        {"XNYS", "2001-12-24", "09:30-13:00", "early close (December 24)", -300},
        {"XNYS", "2003-12-26", "09:30-13:00", "early close (day after Christmas Day)", -300},
        {"XNYS", "2004-12-27", "09:30-16:00", "", -300},
        {"XNYS", "1999-11-26", "09:30-16:00", "", -300},  // before 2000 not stated
        {"XLON", "2024-07-01", "08:00-16:30", "", 60},
        {"XLON", "2024-12-24", "08:00-12:30", "early close (last session before December 25)", 0},
        {"XLON", "2024-12-31", "08:00-12:30", "early close (last session of December)", 0},
        // Christmas Eve and New Year's Eve on a Saturday: the Friday before is the half day.
        {"XLON", "2022-12-23", "08:00-12:30", "early close (last session before December 25)", 0},
        {"XLON", "2022-12-30", "08:00-12:30", "early close (last session of December)", 0},
        {"XETR", "2001-03-01", "09:00-20:00", "", 60},
        {"XETR", "2003-11-03", "09:00-17:30", "", 60},
        {"XETR", "2024-08-01", "09:00-17:30", "", 120},
        // The last trading day of the year ends at 14:00.
        {"XETR", "2024-12-30", "09:00-14:00", "early close (last session of December)", 60},
        {"XETR", "2005-12-30", "09:00-14:00", "early close (last session of December)", 60},
        {"XETR", "2022-12-30", "09:00-14:00", "early close (last session of December)", 60},
        {"XETR", "2004-12-30", "09:00-17:30", "", 60},
        {"XTSE", "2024-12-31", "09:30-16:00", "", -300},  // New Year's Eve is a whole day
        {"XTSE", "2024-12-24", "09:30-13:00", "early close (December 24)", -300},
        {"XTSE", "2024-07-02", "09:30-16:00", "", -240},
        {"XTKS", "2011-11-18", "09:00-11:00 12:30-15:00", "", 540},
        {"XTKS", "2011-11-21", "09:00-11:30 12:30-15:00", "", 540},
        {"XTKS", "2024-11-01", "09:00-11:30 12:30-15:00", "", 540},
        {"XTKS", "2024-11-05", "09:00-11:30 12:30-15:30", "", 540},
        // The lunch break, and the half days that keep only the morning.
        {"XHKG", "2024-03-01", "09:30-12:00 13:00-16:00", "", 480},
        {"XHKG", "2024-02-09", "09:30-12:00", "early close (Lunar New Year's Eve)", 480},
        {"XHKG", "2024-12-24", "09:30-12:00", "early close (December 24)", 480},
        {"XHKG", "2010-12-24", "10:00-12:30", "early close (December 24)", 480},
        {"XHKG", "2011-06-01", "09:30-12:00 13:30-16:00", "", 480},
        // Sydney's summer time is the southern one.
        {"XASX", "2024-07-01", "10:00-16:00", "", 600},
        // Christmas Eve or New Year's Eve on a weekend: the Friday before closes early.
        {"XASX", "2011-12-23", "10:00-14:00", "early close (last session before December 25)", 660},
        {"XASX", "2011-12-30", "10:00-14:00", "early close (last session of December)", 660},
        {"XASX", "2016-12-23", "10:00-14:00", "early close (last session before December 25)", 660},
        {"XASX", "2016-12-30", "10:00-14:00", "early close (last session of December)", 660},
        {"XASX", "2017-12-22", "10:00-14:00", "early close (last session before December 25)", 660},
        {"XASX", "2017-12-29", "10:00-14:00", "early close (last session of December)", 660},
        {"XASX", "2023-12-22", "10:00-14:00", "early close (last session before December 25)", 660},
        {"XASX", "2023-12-29", "10:00-14:00", "early close (last session of December)", 660},
        {"XASX", "2028-12-22", "10:00-14:00", "early close (last session before December 25)", 660},
        {"XASX", "2028-12-29", "10:00-14:00", "early close (last session of December)", 660},
        {"XASX", "2024-12-24", "10:00-14:00", "early close (last session before December 25)", 660},
        {"XASX", "2024-12-31", "10:00-14:00", "early close (last session of December)", 660},
    };
    for (const THoursCase& c : cases) {
        const TTradingCalendar calendar = CalendarByCode(c.code);
        const TSessionHours& hours = *calendar.SessionHours();
        const TSerialDay day = Day(c.day);
        ASSERT_TRUE(calendar.IsSession(day)) << c.code << " " << c.day;
        EXPECT_EQ(SpansText(hours.SpansOn(day)), c.spans) << c.code << " " << c.day;
        EXPECT_EQ(hours.NoteOn(day), c.note) << c.code << " " << c.day;
        EXPECT_EQ(UtcOffsetMinutes(hours.TimeZone(), day, hours.SpansOn(day).Spans[0].Open), c.utcOffset)
            << c.code << " " << c.day;
    }
    EXPECT_EQ(CalendarByCode("weekdays").SessionHours(), nullptr);
}

// An early close needs a session: Christmas Eve on a holiday or weekend
// closes nothing early.
TEST(SessionHours, EarlyClosesOnlyOnSessions) {
    const TTradingCalendar xnys = CalendarByCode("XNYS");
    for (const std::string_view day : {"2021-12-24", "2022-12-23", "2020-07-03", "2023-12-22"})
        EXPECT_EQ(xnys.SessionHours()->NoteOn(Day(day)), "") << day;
    // 2024: July 3, the day after Thanksgiving and Christmas Eve.
    std::vector<TSerialDay> early;
    for (const auto& [day, special] : xnys.SessionHours()->SpecialDays())
        if (day >= Day("2024-01-01") && day <= Day("2024-12-31")) early.push_back(day);
    EXPECT_EQ(early, (std::vector<TSerialDay>{Day("2024-07-03"), Day("2024-11-29"), Day("2024-12-24")}));
}

// An early close on a day a holiday rule names, noted by the name given.
TEST(SessionHours, EarlyCloseOnADateRuleWithItsName) {
    const TTradingCalendar calendar = ReadCalendarRules(
        "calendar: X\nyears: 2024-2025\ntime zone: Asia/Hong_Kong\nhours: 09:30-12:00, 13:00-16:00\n"
        "early close: morning | lunar 1/1 -1 | | Lunar New Year's Eve\nearly close: 14:00 | Easter -3 | 2025-\n",
        "X.txt");
    const TSessionHours& hours = *calendar.SessionHours();
    EXPECT_EQ(SpansText(hours.SpansOn(Day("2024-02-09"))), "09:30-12:00");
    EXPECT_EQ(hours.NoteOn(Day("2024-02-09")), "early close (Lunar New Year's Eve)");
    EXPECT_EQ(hours.NoteOn(Day("2025-01-28")), "early close (Lunar New Year's Eve)");
    EXPECT_EQ(hours.NoteOn(Day("2024-03-28")), "");  // Maundy Thursday, before the rule's years
    EXPECT_EQ(hours.NoteOn(Day("2025-04-17")), "early close (Easter -3)");
    EXPECT_EQ(SpansText(hours.SpansOn(Day("2025-04-17"))), "09:30-12:00 13:00-14:00");
}

TEST(SessionHours, BadHoursLinesAreNamed) {
    const std::string head = "calendar: X\nyears: 2020-2021\nholiday: Thanksgiving Day | fourth Thursday of November | none |\n";
    const std::pair<std::string, std::string> cases[] = {
        {head + "hours: 09:30-16:00\n", "t.txt: session hours without a \"time zone:\" line"},
        {head + "time zone: America/New_York\n", "t.txt: a time zone without \"hours:\""},
        {head + "time zone: America/New_York\nhours: 09:30-9:45\n", "t.txt line 5: bad time \"9:45\" (HH:MM)"},
        {head + "time zone: America/New_York\nhours: 12:00-11:00\n",
         "t.txt line 5: span \"12:00-11:00\" does not end after it begins"},
        {head + "time zone: America/New_York\nhours: 09:00-12:00, 11:00-16:00\n",
         "t.txt line 5: spans \"09:00-12:00, 11:00-16:00\" are not in order with a gap between them"},
        {head + "time zone: America/New_York\nhours: 2020-06-01 | 09:30-16:00\n",
         "t.txt line 5: the first hours line gives the hours from the start, without a date"},
        {head + "time zone: America/New_York\nhours: 09:30-16:00\nearly close: 13:00 | day after Thanksgiving | \n",
         "t.txt: the early close \"day after Thanksgiving\" names no day of the known years"},
        {head + "time zone: America/New_York\nhours: 09:30-16:00\nearly close: 13:00 | fortnight after Easter | \n",
         "t.txt: bad day rule \"fortnight after Easter\""},
        {head + "time zone: America/New_York\nhours: 09:30-16:00\nearly close: 13:00 | December 24 | 20x0-\n",
         "t.txt line 6: bad years \"20x0-\""},
        {head + "time zone: America/New_York\nhours: 09:30-16:00\nearly close: 09:00 | December 24 | 2020\n",
         "t.txt: the early close \"December 24\" leaves nothing of 2020-12-24"},
        {head + "time zone: America/New_York\nhours: 09:30-16:00\nearly close: 13:00 | December 24 | 2020 | \n",
         "t.txt line 6: an early close is HH:MM or morning | DAY RULE | YEARS [| NAME]"},
        {head + "time zone: America/New_York\nhours: 09:30-16:00\nhours on: 2020-11-26 | 09:30-12:00 | Odd\n",
         "t.txt: hours on 2020-11-26: not a session of a year the calendar knows"},
    };
    for (const auto& [text, error] : cases) {
        ExpectError<EConvertError>([&] { ReadCalendarRules(text, "t.txt"); }, error);
    }
}

TEST(SessionHours, UnknownTimeZoneIsNamed) {
    ExpectError<EConvertError>([] { UtcOffsetMinutes("Mars/Olympus_Mons", 45000, 0); },
                               "Unknown time zone \"Mars/Olympus_Mons\"");
}

// The example of a trader: 40 trading hours from 10:00 on the day after
// Thanksgiving skip the early close, the night, the weekend and the holiday.
TEST(TradingTime, FortyHoursFromTheDayAfterThanksgiving) {
    const TTradingCalendar xnys = CalendarByCode("XNYS");
    const TTradingTime time(xnys);
    const TSerialDateTime start = ValueOf({Day("2024-11-29"), 600});
    EXPECT_EQ(MinuteOf(time.Shift(start, 40 * 60)), (TMinute{Day("2024-12-09"), 14 * 60}));
    EXPECT_EQ(TradingTimeBetween(time, start, ValueOf({Day("2024-12-09"), 14 * 60}), TTradingUnit::Hours), 40);
    // A count that ends with a session ends at its close; backward, at an open.
    EXPECT_EQ(MinuteOf(time.Shift(start, 180)), (TMinute{Day("2024-11-29"), 13 * 60}));
    EXPECT_EQ(MinuteOf(time.Shift(ValueOf({Day("2024-12-02"), 600}), -30)), (TMinute{Day("2024-12-02"), 570}));
    EXPECT_EQ(MinuteOf(time.Shift(ValueOf({Day("2024-12-02"), 600}), -31)), (TMinute{Day("2024-11-29"), 779}));
    EXPECT_EQ(time.Shift(start, 0), start);
    ExpectError<EConvertError>([] { TTradingTime{CalendarByCode("weekdays")}; }, "weekdays has no session hours");
}

// Random starts around early closes, hours that change, summer time and the
// edges of the known years, each shift and count against the walk.
TEST(TradingTime, ShiftsAndCountsMatchTheWalk) {
    struct TWindow {
        std::string_view code, from;
        int days;
    };
    const TWindow windows[] = {
        {"XNYS", "2024-11-20", 45}, {"XNYS", "2024-06-25", 15}, {"XNYS", "2024-03-01", 20},
        {"XNYS", "2100-12-15", 30},  // into the years only weekends close
        {"XNYS", "1949-12-15", 30},  // from before them
        {"XNYS", "1985-09-20", 20},  // the earlier open
        {"XLON", "2022-12-15", 25}, {"XLON", "2024-10-20", 15}, {"XETR", "2000-05-25", 20},
        {"XETR", "2003-10-25", 15}, {"XTSE", "2024-12-15", 25},
        {"XTKS", "2024-10-25", 20},  // the longer afternoon from 5 November
        {"XTKS", "2019-04-20", 25},
        {"XHKG", "2024-01-30", 25},  // the Lunar New Year and its half day, the lunch breaks
        {"XHKG", "2012-02-25", 15},  // the lunch break shortened
        {"XASX", "2024-03-25", 20},  // Easter, Anzac Day and the end of summer time
    };
    std::mt19937_64 random = RandomCases();
    for (const TWindow& w : windows) {
        const TTradingCalendar calendar = CalendarByCode(w.code);
        const TTradingTime time(calendar);
        for (int i = 0; i < 40; ++i) {
            const TMinute start{Day(w.from) + static_cast<TSerialDay>(random() % w.days), static_cast<int>(random() % 1440)};
            const int64_t n = 1 + static_cast<int64_t>(random() % 4000);
            const TMinute forward = WalkForward(calendar, start, n), backward = WalkBackward(calendar, start, n);
            EXPECT_EQ(MinuteOf(time.Shift(ValueOf(start), n)), forward) << w.code << " " << start << " +" << n;
            EXPECT_EQ(MinuteOf(time.Shift(ValueOf(start), -n)), backward) << w.code << " " << start << " -" << n;
            EXPECT_EQ(time.OpenMillisecondsBetween(ValueOf(start), ValueOf(forward)), n * 60'000) << w.code << " " << start;
            EXPECT_EQ(time.OpenMillisecondsBetween(ValueOf(start), ValueOf(backward)), -n * 60'000) << w.code << " " << start;
            EXPECT_EQ(TradingTimeBetween(time, ValueOf(start), ValueOf(forward), TTradingUnit::Minutes),
                      static_cast<double>(n));
        }
    }
}

// A start between two minutes keeps its seconds; an open second counts.
TEST(TradingTime, SecondsOfTheStartAreKept) {
    const TTradingCalendar xnys = CalendarByCode("XNYS");
    const TTradingTime time(xnys);
    const TSerialDateTime start = Day("2024-12-02") + (15 * 3600 + 59 * 60 + 30) / 86400.0;  // 15:59:30
    const TSerialDateTime next = time.Shift(start, 1);
    EXPECT_EQ(IsoDateTimeText(next, TIsoPrecision::Seconds), "2024-12-03T09:30:30");
    EXPECT_EQ(time.OpenMillisecondsBetween(start, next), 60'000);
    EXPECT_EQ(TradingTimeBetween(time, start, Day("2024-12-02") + 16 / 24.0, TTradingUnit::Minutes), 0.5);
}

// Each line of a projection in trading hours or minutes is the walk's
// moment for its offset, rounded to whole minutes.
TEST(TradingTime, ProjectionsMatchTheWalk) {
    SetCurrentRegionalFormats(UnitedStatesFormats());
    const TTradingCalendar xnys = CalendarByCode("XNYS");
    const TTradingTime time(xnys);
    const TMinute start{Day("2024-11-27"), 15 * 60 + 10};
    struct TKept : TCycleSink {
        std::vector<TSerialDateTime> values;
        void Append(const TCycleLine& line) override { values.push_back(line.Value); }
    };
    const struct {
        TTradingUnit unit;
        TCycleOptions options;
        int32_t direction;
        double base;
        std::vector<int64_t> minutes;  // of cycles 1, 2, 3...
    } cases[] = {
        {TTradingUnit::Hours, {.NaturalSquares = true}, 1, 100, {60, 240, 540, 960}},
        {TTradingUnit::Minutes, {}, -1, 100, {1, 2, 3, 4}},
        // 100 times the square roots of 1 to 4 hours: 6000, 8485.28, 10392.3, 12000 minutes.
        {TTradingUnit::Hours, {.SquareRoots = true}, 1, 100, {6000, 8485, 10392, 12000}},
        {TTradingUnit::Minutes, {.SquareRoots = true}, -1, 2.25, {2, 3, 4, 5}},  // 2.25, 3.18, 3.90, 4.5: half away
    };
    for (const auto& c : cases) {
        TKept kept;
        ProjectCycleTradingTime(ValueOf(start), 4, c.direction, c.base, c.options, time, c.unit, kept);
        ASSERT_EQ(kept.values.size(), 5u);
        EXPECT_EQ(MinuteOf(kept.values[0]), start);
        for (std::size_t i = 0; i < c.minutes.size(); ++i) {
            const TMinute walked = c.direction > 0 ? WalkForward(xnys, start, c.minutes[i])
                                                   : WalkBackward(xnys, start, c.minutes[i]);
            EXPECT_EQ(MinuteOf(kept.values[i + 1]), walked) << "cycle " << i + 1;
        }
    }
}

TEST(TradingTime, OffsetsRoundToWholeMinutes) {
    EXPECT_EQ(TradingMinutesFromOffset(2.5, TTradingUnit::Minutes), 3);
    EXPECT_EQ(TradingMinutesFromOffset(-2.5, TTradingUnit::Minutes), -3);
    EXPECT_EQ(TradingMinutesFromOffset(0.375, TTradingUnit::Hours), 23);  // 22.5 minutes
    EXPECT_EQ(TradingMinutesFromOffset(40, TTradingUnit::Hours), 2400);
    EXPECT_THROW(TradingMinutesFromOffset(std::nan(""), TTradingUnit::Minutes), EInvalidOp);
    EXPECT_THROW(TradingMinutesFromOffset(2e11, TTradingUnit::Hours), EInvalidOp);
    const TTradingCalendar xnys = CalendarByCode("XNYS");
    EXPECT_THROW(TTradingTime(xnys).Shift(45000, 20'000'000'000'000), EInvalidOp);
}

}  // namespace
}  // namespace horavant::testing

namespace horavant::testing {
namespace {

// Counts in sessions and in trading time reach the first and last days that
// can be written, 0001-01-01 and 9999-12-31 (both XNYS sessions by
// weekdays), and a count that would pass them is refused naming the limit,
// however far it goes.
TEST(CountingLimits, SessionsAndTradingTimeStayWithinTheYears1To9999) {
    const TTradingCalendar xnys = CalendarByCode("XNYS");
    const TTradingTime time(xnys);
    // The regular hours of the first day differ from today's: its one span.
    const TOpenSpan first = time.Hours().SpansOn(Day("0001-01-01")).View().front();
    const int firstOpen = first.Open / 60'000, firstClose = first.Close / 60'000;
    const TSerialDateTime lastStart = ValueOf({Day("9999-12-31"), 570}), firstEnd = ValueOf({Day("0001-01-01"), firstClose});
    EXPECT_EQ(ShiftSessions(xnys, Day("9999-12-30"), 1, TFirstDay::Zero), Day("9999-12-31"));
    EXPECT_EQ(ShiftSessions(xnys, Day("0001-01-02"), -1, TFirstDay::Zero), Day("0001-01-01"));
    EXPECT_EQ(MinuteOf(time.Shift(lastStart, 390)), (TMinute{Day("9999-12-31"), 960}));
    EXPECT_EQ(MinuteOf(time.Shift(firstEnd, firstOpen - firstClose)), (TMinute{Day("0001-01-01"), firstOpen}));

    const std::string after = "ends after 9999-12-31: counts in sessions and trading time stay within the years 1 to 9999";
    const std::string before = "ends before 0001-01-01: counts in sessions and trading time stay within the years 1 to 9999";
    struct TCase {
        std::function<void()> count;
        std::string message;
    };
    const std::vector<TCase> cases{
        {[&] { ShiftSessions(xnys, Day("9999-12-30"), 2, TFirstDay::Zero); }, "A count of 2 XNYS sessions from 9999-12-30 " + after},
        {[&] { ShiftSessions(xnys, Day("2024-01-02"), 1'000'000'000, TFirstDay::One); },
         "A count of 1000000000 XNYS sessions from 2024-01-02 " + after},
        {[&] { ShiftSessions(xnys, Day("0001-01-02"), -2, TFirstDay::Zero); }, "A count of -2 XNYS sessions from 0001-01-02 " + before},
        {[&] { ShiftSessions(xnys, Day("2024-01-01"), -1'000'000, TFirstDay::Zero); },
         "A count of -1000000 XNYS sessions from 2024-01-01 " + before},
        {[&] { time.Shift(lastStart, 391); }, "A count of 391 XNYS trading minutes from 9999-12-31T09:30:00 " + after},
        {[&] { time.Shift(Day("2024-01-01"), 60'000'000'000); },
         "A count of 60000000000 XNYS trading minutes from 2024-01-01T00:00:00 " + after},
        {[&] { time.Shift(firstEnd, firstOpen - firstClose - 1); },
         "A count of " + std::to_string(firstOpen - firstClose - 1) + " XNYS trading minutes from " +
             IsoDateTimeText(firstEnd, TIsoPrecision::Seconds) + " " + before},
    };
    for (const TCase& c : cases) ExpectError<EConvertError>(c.count, c.message);
}

}  // namespace
}  // namespace horavant::testing
