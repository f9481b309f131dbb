#pragma once
// ISO 8601 date-time texts as files and options write them, read the same
// under every locale: YYYY-MM-DD, optionally THH:MM, :SS and .mmm.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/serial_date.h"
#include "base/text_helpers.h"

namespace horavant {

// The parts of YYYY-MM-DD[THH:MM[:SS[.mmm]]], or nothing for any other text
// or for a date or time that does not exist (2026-02-29, 24:00).
std::optional<TLocalTime> ReadIsoDateTime(std::string_view text);

// The serial value of the parts.
TSerialDateTime SerialFromLocalTime(const TLocalTime& time);

// How much of a date-time an ISO text gives: YYYY-MM-DD, then THH:MM:SS,
// then .mmm.
enum class TIsoPrecision { Date, Seconds, Milliseconds };
inline constexpr std::size_t kIsoDateTimeRoom = 23;

// Writes the time of day of the parts at p as THH:MM:SS, then .mmm when the
// precision has them (room for 13 characters); returns the length.
inline std::size_t WriteIsoTimeOfDay(char* p, const TDecodedDateTime& parts, TIsoPrecision precision) {
    p[0] = 'T';
    WriteTwoDigits(p + 1, parts.Hour);
    p[3] = ':';
    WriteTwoDigits(p + 4, parts.Minute);
    p[6] = ':';
    WriteTwoDigits(p + 7, parts.Second);
    if (precision == TIsoPrecision::Seconds) return 9;
    p[9] = '.';
    p[10] = static_cast<char>('0' + parts.Millisecond / 100u);
    WriteTwoDigits(p + 11, parts.Millisecond % 100u);
    return 13;
}

// Writes the parts at p (room for kIsoDateTimeRoom characters) and returns
// the length. The parts are those of a calendar date (years 1 to 9999).
// Inline: every record of a written projection has one.
inline std::size_t WriteIsoDateTime(char* p, const TDecodedDateTime& parts, TIsoPrecision precision) {
    WriteTwoDigits(p, parts.Year / 100u);
    WriteTwoDigits(p + 2, parts.Year % 100u);
    p[4] = '-';
    WriteTwoDigits(p + 5, parts.Month);
    p[7] = '-';
    WriteTwoDigits(p + 8, parts.Day);
    if (precision == TIsoPrecision::Date) return 10;
    return 10 + WriteIsoTimeOfDay(p + 10, parts, precision);
}

// The ISO text of a value; "" outside the years 1 to 9999.
std::string IsoDateTimeText(TSerialDateTime value, TIsoPrecision precision);

// The day of an ISO date YYYY-MM-DD (the whole text, a valid date); nothing
// otherwise.
std::optional<TSerialDay> IsoDateDay(std::string_view text);
// YYYY-MM-DD of a day in the years 1 to 9999.
std::string IsoDateText(TSerialDay day);

}  // namespace horavant
