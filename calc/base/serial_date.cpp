#include "base/serial_date.h"

#include <cmath>

#include "base/errors.h"
#include "base/extended.h"

namespace horavant {

bool IsLeapYear(unsigned year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

unsigned DaysInMonth(unsigned year, unsigned month) {
    static constexpr unsigned kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

std::optional<TSerialDateTime> SerialFromCalendarDate(uint16_t year, uint16_t month, uint16_t day) {
    if (year < kFirstCalendarYear || year > kLastCalendarYear || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    int64_t dayOfYear = day;
    for (unsigned m = 1; m < month; ++m) dayOfYear += DaysInMonth(year, m);
    const int64_t b = year - 1;
    return static_cast<double>(365 * b + b / 4 - b / 100 + b / 400 + dayOfYear - kEpochDayNumber);
}

std::optional<TSerialDateTime> SerialFromClockTime(uint16_t hour, uint16_t minute, uint16_t second,
                                                   uint16_t millisecond) {
    if (hour > 23 || minute > 59 || second > 59 || millisecond > 999) return std::nullopt;
    const int64_t ms = 3'600'000LL * hour + 60'000LL * minute + 1000LL * second + millisecond;
    return StoreDouble(static_cast<Extended>(ms) / static_cast<Extended>(kMillisecondsPerDay));
}

namespace detail {

TDecodedDateTime SplitDay(int64_t days) {
    TDecodedDateTime parts;
    const int64_t n = days + kEpochDayNumber;
    if (n <= 0) return parts;
    const int weekday = WeekdayOf(days);  // 0 is Monday; DayOfWeek counts from Sunday = 1
    parts.DayOfWeek = static_cast<uint16_t>(weekday == 6 ? 1 : weekday + 2);
    const uint64_t beforeDay = static_cast<uint64_t>(n - 1);
    const uint64_t eras = beforeDay / 146097;  // whole 400-year cycles
    uint32_t rest = static_cast<uint32_t>(beforeDay - eras * 146097);
    uint64_t year = 1 + 400 * eras;
    uint32_t c = rest / 36524;
    rest %= 36524;
    if (c == 4) { c = 3; rest += 36524; }
    year += 100 * c;
    const uint32_t q = rest / 1461;
    rest %= 1461;
    year += 4 * q;
    uint32_t r = rest / 365;
    rest %= 365;
    if (r == 4) { r = 3; rest += 365; }
    year += r;
    // The decoded year is a 16-bit number; beyond 65535 it wraps, and the
    // month is then counted in the wrapped year (day 366 of a year that wraps
    // to a common one is read as 32 December).
    parts.Year = static_cast<uint16_t>(year);
    static constexpr uint16_t kDaysBefore[2][13] = {
        {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
        {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};
    const uint16_t* before = kDaysBefore[IsLeapYear(parts.Year) ? 1 : 0];
    unsigned month = rest / 32 + 1;  // at most one month early
    if (month < 12 && rest >= before[month]) ++month;
    parts.Month = static_cast<uint16_t>(month);
    parts.Day = static_cast<uint16_t>(rest - before[month - 1] + 1);
    return parts;
}

}  // namespace detail

std::optional<TDecodedDateTime> SplitCalendarDateTime(TSerialDateTime value) {
    if (!detail::WithinCalendarBounds(value)) return std::nullopt;
    return SplitCalendarDateTime(value, SplitSerialDateTime(value));
}

// The first steps of SplitSerialDateTime: the millisecond count, and its
// whole days toward zero.
std::optional<TSerialDateTime> CalendarDayOf(TSerialDateTime value) {
    if (!detail::WithinCalendarBounds(value)) return std::nullopt;
    const int64_t ms = RoundToInt64(static_cast<Extended>(value) * kMillisecondsPerDay);
    const int64_t days = ms / kMillisecondsPerDay;  // toward zero, as the split takes the magnitude's days
    // 1 January of year 1 and 31 December 9999.
    if (days < 1 - kEpochDayNumber || days > 2'958'465) return std::nullopt;
    return static_cast<TSerialDateTime>(days);
}

std::weak_ordering ChronologicalOrder(TSerialDateTime a, TSerialDateTime b) {
    const double dayA = std::trunc(a), dayB = std::trunc(b);
    if (dayA != dayB) return dayA < dayB ? std::weak_ordering::less : std::weak_ordering::greater;
    const double timeA = std::fabs(a - dayA), timeB = std::fabs(b - dayB);
    if (timeA == timeB) return std::weak_ordering::equivalent;
    return timeA < timeB ? std::weak_ordering::less : std::weak_ordering::greater;
}

}  // namespace horavant
