#pragma once
// The hours of a market's sessions: when each session opens and closes in
// the exchange's own time zone, its breaks (a lunch break is a gap between
// two spans) and the days it closes early.
//
// A calendar file states them with these lines (times are HH:MM, local):
//   time zone: America/New_York        a zone of the system's tz database
//   hours: 09:30-16:00                 the regular spans, from the start
//   hours: 2011-03-07 | 09:30-12:00, 13:30-16:00   new regular spans from a day on
//   early close: 13:00 | DAY RULE | YEARS    the session ends at 13:00
//   early close: morning | DAY RULE | YEARS  only the first span is traded
//   early close: morning | DAY RULE | YEARS | NAME   the same, its days noted by NAME
//   hours on: YYYY-MM-DD | SPANS | REASON    one day's own spans
// A DAY RULE is "December 24", "day after NAME" or "day before NAME" (NAME
// is a holiday of the calendar, such as "Thanksgiving Day"), "last session
// before December 25", "last session of December", or any date rule of the
// calendar's holidays ("lunar 1/1 -1", the eve of the Lunar New Year). An
// early close applies only on a session of the calendar, in the years the
// calendar knows; YEARS is written as for holidays ("2003-", "1990-1999",
// empty for every year).
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/serial_date.h"

namespace horavant {

class TTradingCalendar;

inline constexpr int32_t kMillisecondsPerMinute = 60'000;

// An open span of a session, in milliseconds after local midnight; Open <
// Close, and the spans of a day are in order without overlap.
struct TOpenSpan {
    int32_t Open = 0, Close = 0;
    bool operator==(const TOpenSpan&) const = default;
};

// The spans of one day (at most three).
struct TDaySpans {
    std::array<TOpenSpan, 3> Spans{};
    int32_t Count = 0;

    std::span<const TOpenSpan> View() const { return {Spans.data(), static_cast<std::size_t>(Count)}; }
    int64_t OpenLength() const;
    bool operator==(const TDaySpans&) const = default;
};

// A day whose hours are not the regular ones, and why.
struct TSpecialHours {
    TDaySpans Spans;
    std::string Note;  // "early close (day after Thanksgiving Day)", or the reason given
};

class TSessionHours {
public:
    // The zone name of the "time zone:" line.
    const std::string& TimeZone() const { return timeZone_; }
    // The spans of day when it is a session: its own, or the regular ones of
    // the period it falls in (the first period's before it begins).
    const TDaySpans& SpansOn(TSerialDay day) const;
    // The note of a day with hours of its own, or "" for a regular day.
    std::string_view NoteOn(TSerialDay day) const;
    // The days with hours of their own, in order.
    const std::map<TSerialDay, TSpecialHours>& SpecialDays() const { return special_; }

private:
    friend class TSessionHoursReader;
    std::string timeZone_;
    std::vector<std::pair<TSerialDay, TDaySpans>> periods_;  // by first day; the first from any day
    std::map<TSerialDay, TSpecialHours> special_;
};

// Reads the session-hours lines of a calendar file, for the calendar reader.
class TSessionHoursReader {
public:
    // True when key is one of the lines above.
    static bool IsHoursKey(std::string_view key);
    // Reads one such line; raises EConvertError with what is wrong (the
    // calendar reader adds the file and line).
    void ReadLine(std::string_view key, std::string_view value);
    // Nothing when the file has no hours lines. Raises EConvertError when
    // the lines do not make a whole: hours without a time zone, early closes
    // without hours, a rule naming no holiday of the calendar.
    bool Empty() const;
    TSessionHours Build(const TTradingCalendar& calendar) const;

private:
    struct TEarlyClose {
        int32_t close = -1;  // -1: after the first span
        std::string rule;
        std::string name;  // what the notes call the day, if not its rule
        int firstYear, lastYear;
    };
    struct TOneDay {
        TSerialDay day;
        TDaySpans spans;
        std::string reason;
    };
    std::string timeZone_;
    std::vector<std::pair<TSerialDay, TDaySpans>> periods_;
    std::vector<TEarlyClose> earlyCloses_;
    std::vector<TOneDay> oneDays_;
};

// "09:30-12:00 13:00-16:00": the spans as HH:MM-HH:MM, blank-separated.
std::string SpansText(const TDaySpans& spans);

// The UTC offset of the zone at a local date and time, in minutes (east of
// Greenwich positive). Raises EConvertError "Unknown time zone "X"" for a
// zone the system's database does not have.
int32_t UtcOffsetMinutes(const std::string& zone, TSerialDay day, int32_t millisecondOfDay);

}  // namespace horavant
