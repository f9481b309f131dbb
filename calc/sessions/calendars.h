#pragma once
// Trading calendars: the days on which an exchange is open (sessions),
// counted without walking day by day.
//
// Days here are whole serial days (days since 30 December 1899, as in
// serial_date.h). A calendar has a trading week (Monday to Friday unless its
// data file says otherwise) and knows its holidays for a range of years (its
// coverage); outside it only the days outside its week are closed.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/serial_date.h"

namespace horavant {

class TSessionHours;

// A closed day of the trading week and why it is closed.
struct THoliday {
    TSerialDay Day = 0;
    std::string Name;

    bool operator==(const THoliday&) const = default;
};

// Which day of a count the start is: day 0 (the start is day 0, the next
// session day 1) or day 1 (the start's own session is day 1).
enum class TFirstDay { Zero, One };

class TTradingCalendar {
public:
    // An empty calendar under code: Monday to Friday, no holidays, unlimited
    // coverage.
    explicit TTradingCalendar(std::string code = "weekdays");

    // The days of the trading week: bit d for weekday d (0 Monday to 6
    // Sunday); 0x1F is Monday to Friday.
    uint8_t Week() const { return week_; }
    bool InWeek(TSerialDay day) const { return (week_ >> WeekdayOf(day)) & 1; }

    const std::string& Code() const { return code_; }
    // What the calendar is ("New York Stock Exchange, also for Nasdaq"), and
    // the other names it answers to ("NYSE"); both from its data file.
    const std::string& Name() const { return name_; }
    const std::vector<std::string>& Aliases() const { return aliases_; }
    // The years whose holidays are known, or nothing when the calendar has no
    // holiday rules (weekdays): then every year is covered.
    std::optional<int> FirstKnownYear() const { return firstYear_; }
    std::optional<int> LastKnownYear() const { return lastYear_; }
    bool Covers(TSerialDay day) const;
    // The last year whose closures the exchange has published; the years
    // after it, up to the last known year, follow today's rules.
    std::optional<int> PublishedThrough() const { return publishedYear_; }
    // The years known, as the README states them: "1950 to 2100", then
    // " (after 2027 by today's rules)" and "; for 2001 to 2015 <what may be
    // missing>" for each span known only in part; "every year" without
    // holiday rules. Brief, as the help states them, the spans known in part
    // are only named, adjacent ones joined: "...; in part 1970 to 1989, 2018".
    std::string CoverageText(bool brief = false) const;

    bool IsSession(TSerialDay day) const;
    // The holiday's name, or nothing when day is not a holiday of a day of the week.
    std::optional<std::string_view> HolidayName(TSerialDay day) const;

    // The count of sessions up to and including day, relative to a fixed
    // origin: only differences mean anything.
    int64_t SessionRank(TSerialDay day) const;
    // The n-th session after day (n > 0), before it (n < 0), or day itself
    // (n == 0). day need not be a session. Raises EInvalidOp when the answer
    // lies beyond the serial range a date can be written in.
    TSerialDay NthSession(TSerialDay day, int64_t n) const;
    // The first session after day, or the last before it; nothing when that
    // session would fall outside the years 1 to 9999, which a lookup near the
    // ends of the years meets as a matter of course.
    std::optional<TSerialDay> NextSession(TSerialDay day) const;
    std::optional<TSerialDay> PreviousSession(TSerialDay day) const;
    // The sessions in (from, to] when to >= from; minus those in (to, from]
    // otherwise.
    int64_t SessionsBetween(TSerialDay from, TSerialDay to) const;

    // The closed days of the week in [from, to], in order, with their names.
    std::vector<THoliday> HolidaysBetween(TSerialDay from, TSerialDay to) const;
    // The sessions in [from, to], in order.
    std::vector<TSerialDay> SessionsIn(TSerialDay from, TSerialDay to) const;

    // Adds closures; dates already closed, and dates outside the trading week
    // that are no session (a bar's Saturday is one), are left as they are.
    // Coverage does not change.
    void AddHolidays(const std::vector<THoliday>& holidays);

    // The one-line warning when [from, to] (either order) reaches outside the
    // coverage, e.g. "XNYS holidays are known for 1950 to 2100; after
    // 12/31/2100 only weekends are closed.", past the published years
    // ("XNYS holidays after 2027 follow today's rules; closures not yet
    // announced are unknown."), or into partly known years ("XETR holidays
    // for 2001 to 2015 are only partly known: ..."), all in one line when
    // several apply; "" otherwise. Dates are written as DateTimeToText
    // writes them.
    std::string CoverageWarning(TSerialDay from, TSerialDay to) const;

    // A calendar made of a price file's bars (WithBars): from the first bar
    // to the last the sessions are the days that have a bar; outside them,
    // those of the calendar named Outside.
    struct TBarsSpan {
        TSerialDay First = 0, Last = 0;
        std::string Outside;
    };
    const std::optional<TBarsSpan>& BarsSpan() const { return bars_; }
    // This calendar with the bars' own sessions from the first bar to the
    // last: every day with a bar is a session, whatever its day of the week
    // (a market that trades every day, or opens on Sunday evening); a day of
    // the week without one is closed ("No bar"). The code becomes "bars"
    // (outside weekdays) or "bars+XNYS". Raises EConvertError when there is
    // no bar.
    TTradingCalendar WithBars(const std::vector<TSerialDateTime>& barTimes) const;

    // The session hours of the calendar's file (session_hours.h), or null.
    const TSessionHours* SessionHours() const { return hours_.get(); }

    // Used by the calendar data reader.
    void SetDescription(std::string name, std::vector<std::string> aliases);
    // A week of at least one day (bits as Week()); closures outside it go.
    void SetWeek(uint8_t week);
    void SetCoverage(int firstYear, int lastYear);
    void SetPublishedThrough(int year) { publishedYear_ = year; }
    void SetSessionHours(std::shared_ptr<const TSessionHours> hours) { hours_ = std::move(hours); }
    // Years inside the coverage whose closures are only partly known; the
    // coverage warning names them and what may be missing.
    void AddPartlyKnownYears(int firstYear, int lastYear, std::string missing);

private:
    void Reindex();
    // The days of the week from 1 January 1900 up to and including day (0 or
    // negative before it); a day outside the week has the rank of the last
    // one before it. OpenDayAtRank is the day of a rank.
    int64_t OpenDayRank(TSerialDay day) const;
    TSerialDay OpenDayAtRank(int64_t rank) const;
    int64_t ExtrasUpTo(TSerialDay day) const;
    int64_t RankOf(TSerialDay day) const;  // SessionRank, inline here
    // The session of rank target (of SessionRank), searched for from day.
    TSerialDay SessionOfRank(TSerialDay day, int64_t target) const;

    struct TPartlyKnown {
        int firstYear, lastYear;
        std::string missing;
    };

    std::string code_;
    std::string name_;
    std::vector<std::string> aliases_;
    std::optional<int> firstYear_, lastYear_, publishedYear_;
    std::vector<TPartlyKnown> partlyKnown_;
    std::optional<TBarsSpan> bars_;
    // The coverage warning of [low, high] for the calendar's own years,
    // its sentences begun with name.
    std::string KnownYearsWarning(TSerialDay low, TSerialDay high, const std::string& name) const;
    std::shared_ptr<const TSessionHours> hours_;
    int64_t HolidaysUpTo(TSerialDay day) const;
    int64_t HolidaysBeforeSession(int64_t sessionRank) const;

    uint8_t week_ = 0x1F;
    std::array<int8_t, 7> openUpTo_{};     // the days of the week up to and including weekday d
    std::array<int8_t, 7> openDay_{};      // the weekday of the i-th day of the week
    int64_t weekLength_ = 5;
    std::vector<TSerialDay> extras_;       // sessions outside the week (a price file's bars), sorted
    std::vector<THoliday> closedExtras_;   // such sessions closed again by added closures, sorted
    std::vector<THoliday> holidays_;       // sorted by day, days of the week only, unique
    std::vector<int64_t> ranks_;           // the OpenDayRank of each holiday
    std::vector<int64_t> sessionsBefore_;  // ranks_[j] - j: the sessions up to holiday j, plus one
    // Direct answers between the first and the last holiday, so that counting
    // needs no search: the holidays up to each day, and the holidays before
    // each session rank. Empty when the span is too long for a table.
    std::vector<uint16_t> holidaysUpTo_, holidaysBeforeRank_;
};

// The built-in codes, one per data file, in the files' order: "XNYS",
// "XLON", ..., "weekdays".
const std::vector<std::string_view>& CalendarCodes();

// The codes for the messages that name them: "XNYS, XLON, ..., weekdays".
std::string KnownCalendarsText();

// The built-in code a name stands for: a code or an alias, in any case
// ("nyse" gives "XNYS"); nothing for any other name.
std::optional<std::string_view> CalendarCodeOf(std::string_view name);

// A calendar as a command line or a study names it: a built-in code or alias,
// or the bars of a price file with weekdays outside them ("bars") or a
// built-in calendar outside them ("bars+XNYS"), in any case. Code is the
// built-in code ("weekdays" for plain "bars"). Nothing for any other name.
struct TCalendarName {
    bool Bars = false;
    std::string_view Code;

    // The name written back: "XNYS", "bars" or "bars+XNYS".
    std::string Text() const;
};
std::optional<TCalendarName> ParseCalendarName(std::string_view name);

// The built-in calendar of a code or an alias, in any case. Raises
// EConvertError "Unknown calendar "X"; known calendars: XNYS, XLON, ...,
// weekdays" for any other name.
TTradingCalendar CalendarByCode(std::string_view name);


// Whole day and time of day of a date-time: -1.25 is day -1 with 0.25 of a
// day; SessionDateTime puts them back together. DayOf raises EInvalidOp for
// a value that is not finite or of 1e15 days or more (ShiftSessions and
// CountSessions too).
TSerialDay DayOf(TSerialDateTime value);
TSerialDateTime SessionDateTime(TSerialDay day, TSerialDateTime timeOf);

// The date-time n sessions from start under a convention, keeping the
// start's time of day. Day 0: the n-th session after start (before it when n
// is negative; start itself when n is 0). Day 1: start must be a session
// (else EConvertError "<date> is not a session of <code>"), and the result is
// |n| - 1 sessions from it in the direction of n (start itself when n is 0).
// A result outside the years 1 to 9999 is refused (RaiseCountOutOfRange).
TSerialDateTime ShiftSessions(const TTradingCalendar& calendar, TSerialDateTime start, int64_t n, TFirstDay first);

// Counts in sessions and in trading time end within the days that can be
// written: CountEndsInRange(day) tells, and RaiseCountOutOfRange raises
// EConvertError "A count of <n> <units> from <start> ends after 9999-12-31: counts in sessions and
// trading time stay within the years 1 to 9999" (or "before 0001-01-01").
inline bool CountEndsInRange(TSerialDay day) { return day >= kFirstCalendarDay && day <= kLastCalendarDay; }
[[noreturn]] void RaiseCountOutOfRange(TSerialDay day, const std::string& count);

// A whole number of sessions from an offset in days: rounded half away from
// zero. Raises EInvalidOp when the offset is not a number or is too large for
// any session to be written.
int64_t SessionsFromOffset(double offsetDays);

// Sessions between two date-times: day 0 counts (start, end], day 1
// [start, end]; negative when end comes first (day 0: (end, start], day 1:
// [end, start]). Day 1 needs a start that is a session, as ShiftSessions
// does.
int64_t CountSessions(const TTradingCalendar& calendar, TSerialDateTime start, TSerialDateTime end, TFirstDay first);

// "XNYS sessions, day 0": how a count is made, stated once by every output
// that counts sessions; for a calendar of bars, which calendar served which
// span: "sessions of the bars from 1990-01-02 to 2026-06-12 and of XNYS
// outside them, day 0".
std::string CountingConventionText(const TTradingCalendar& calendar, TFirstDay first);

}  // namespace horavant
