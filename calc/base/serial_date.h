#pragma once
// TSerialDateTime: a date and time as days since 30 December 1899 00:00.
// The fraction is the time of day; before the epoch the time of day is the
// magnitude of the fraction (-1.25 is 29 December 1899 06:00).
#include <compare>
#include <cstdint>
#include <optional>

#include "base/errors.h"
#include "base/extended.h"

namespace horavant {

using TSerialDateTime = double;
// A whole serial day.
using TSerialDay = int64_t;

// The years a date can be written in, and their first and last serial days
// (1 January of year 1 and 31 December 9999).
inline constexpr int kFirstCalendarYear = 1;
inline constexpr int kLastCalendarYear = 9999;
inline constexpr TSerialDay kFirstCalendarDay = -693'593;
inline constexpr TSerialDay kLastCalendarDay = 2'958'465;
// 1 January 1970, the start of UNIX time.
inline constexpr TSerialDay kUnixEpochSerialDay = 25'569;

inline constexpr int64_t kMillisecondsPerDay = 86'400'000;
// Day number of 30 December 1899, counting 1 January of year 1 as day 1.
inline constexpr int64_t kEpochDayNumber = 693'594;

// The decoded parts. For days before 1 January of year 1 the year, month,
// day and day of week are all 0.
struct TDecodedDateTime {
    uint16_t Year = 0;
    uint16_t Month = 0;
    uint16_t Day = 0;
    uint16_t DayOfWeek = 0;  // 1 is Sunday
    uint16_t Hour = 0;
    uint16_t Minute = 0;
    uint16_t Second = 0;
    uint16_t Millisecond = 0;

    bool operator==(const TDecodedDateTime&) const = default;
};

bool IsLeapYear(unsigned year);
unsigned DaysInMonth(unsigned year, unsigned month);

// The whole-day serial value, or nothing when year is outside 1 to 9999,
// month outside 1 to 12 or day outside the month.
std::optional<TSerialDateTime> SerialFromCalendarDate(uint16_t year, uint16_t month, uint16_t day);

// The fraction of a day, or nothing when hour > 23, minute > 59, second > 59
// or millisecond > 999.
std::optional<TSerialDateTime> SerialFromClockTime(uint16_t hour, uint16_t minute, uint16_t second,
                                                   uint16_t millisecond);

namespace detail {
// The date parts of a day count (days since 30 December 1899); all 0 before
// 1 January of year 1.
TDecodedDateTime SplitDay(int64_t days);
}  // namespace detail

// Splits a value into its parts. Raises EInvalidOp when the millisecond count
// leaves the signed 64-bit range, EIntOverflow at 2^32 days or more. Inline:
// every date text written has one.
inline TDecodedDateTime SplitSerialDateTime(TSerialDateTime value) {
    const int64_t ms = RoundToInt64(static_cast<Extended>(value) * kMillisecondsPerDay);
    const uint64_t magnitude = ms < 0 ? 0 - static_cast<uint64_t>(ms) : static_cast<uint64_t>(ms);
    const uint64_t dayMagnitude = magnitude / kMillisecondsPerDay;
    // The day count is a 32-bit quotient; a larger one cannot be split.
    if (dayMagnitude >= (uint64_t{1} << 32)) [[unlikely]] throw EIntOverflow();
    const int64_t days = ms < 0 ? -static_cast<int64_t>(dayMagnitude) : static_cast<int64_t>(dayMagnitude);
    // Past this point every quantity is non-negative, and all but the day
    // number and the era count fit 32 bits: unsigned division by constants
    // is the cheapest, and gives the same quotients.
    const uint32_t t = static_cast<uint32_t>(magnitude % kMillisecondsPerDay);

    // The date of the day split last, kept: a run of values a day apart or
    // less (a projection in minutes, hours or days) splits each date once.
    thread_local int64_t lastDays = INT64_MIN;
    thread_local TDecodedDateTime lastDate;
    if (days != lastDays) {
        lastDate = detail::SplitDay(days);
        lastDays = days;
    }
    TDecodedDateTime parts = lastDate;
    const uint32_t seconds = t / 1000, minutes = seconds / 60, hours = minutes / 60;
    parts.Hour = static_cast<uint16_t>(hours);
    parts.Minute = static_cast<uint16_t>(minutes - 60 * hours);
    parts.Second = static_cast<uint16_t>(seconds - 60 * minutes);
    parts.Millisecond = static_cast<uint16_t>(t - 1000 * seconds);
    return parts;
}

// The parts of a value whose date, to the millisecond, lies in the years 1 to
// 9999 (the calendar dates can be written as YYYY-MM-DD); nothing for any
// other value, NaN and the infinities included.
std::optional<TDecodedDateTime> SplitCalendarDateTime(TSerialDateTime value);

namespace detail {
// Outside these bounds no value rounds into the years 1 to 9999, and the
// split could wrap or fail; inside them it cannot fail.
inline bool WithinCalendarBounds(TSerialDateTime value) { return value > -693594.0 && value < 2958466.0; }
}  // namespace detail

// The same for a value whose SplitSerialDateTime parts are given. Inline:
// every record of a written projection has one.
inline std::optional<TDecodedDateTime> SplitCalendarDateTime(TSerialDateTime value, const TDecodedDateTime& parts) {
    if (!detail::WithinCalendarBounds(value)) return std::nullopt;
    // Rounding to the millisecond can carry a value at the edge out of range.
    if (parts.Year < kFirstCalendarYear || parts.Year > kLastCalendarYear) return std::nullopt;
    return parts;
}

// The whole-day serial value of the date a value shows (to the millisecond,
// as SplitSerialDateTime rounds it): -1.25 gives -1, 36609.9999999999 gives
// 36610. Nothing when that date is outside the years 1 to 9999.
std::optional<TSerialDateTime> CalendarDayOf(TSerialDateTime value);

// The day of the week of a serial day, 0 for Monday to 6 for Sunday.
// Inline: every date text written has one.
inline int WeekdayOf(TSerialDay day) {
    // Serial day 2, 1 January 1900, is a Monday. A whole number of weeks is
    // added so that the remainder is taken of a positive number, for every
    // day of more than -7 * 2^50 (far beyond any date).
    constexpr int64_t kWeeks = 7 * (int64_t{1} << 50);
    return static_cast<int>(static_cast<uint64_t>(day - 2 + kWeeks) % 7);
}
// Monday to Friday.
inline bool IsWeekday(TSerialDay day) { return WeekdayOf(day) < 5; }

// The order in time of two date-times. Whole days are ordered by their
// number, then the times of one day by the fraction's magnitude: before 30
// December 1899 a later time has the smaller value (-1.75, 29 December 18:00,
// comes after -1.25, 29 December 06:00).
std::weak_ordering ChronologicalOrder(TSerialDateTime a, TSerialDateTime b);

}  // namespace horavant
