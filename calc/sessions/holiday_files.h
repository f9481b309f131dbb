#pragma once
// The user's own closures, read from a holiday file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sessions/calendars.h"

namespace horavant {

// The largest holiday file read: a century of closures is a few kilobytes.
inline constexpr std::size_t kMaxHolidayFileBytes = 16u << 20;
// The longest line of a holiday file, and of an iCalendar content line once
// its folded lines are joined.
inline constexpr std::size_t kMaxHolidayLineBytes = 1000;
inline constexpr std::size_t kMaxUnfoldedLineBytes = 10'000;
// The longest closure one iCalendar event may give, in days.
inline constexpr int64_t kMaxHolidayEventDays = 31;

// Reads a user's holiday file: either text (one ISO date YYYY-MM-DD per line,
// optionally followed by a name; blank lines and lines starting with # are
// skipped) or iCalendar (all-day VEVENTs; an event of several days closes
// each of them, up to kMaxHolidayEventDays; the SUMMARY is the name). Raises
// EConvertError naming the file and the line of the first bad line (a line
// too long among them, the bad text quoted as QuotedExcerpt quotes it);
// nothing is returned then. A file larger than kMaxHolidayFileBytes, or
// endless (/dev/zero), is refused as ReadWholeFile refuses it.
std::vector<THoliday> ReadHolidayFile(const std::string& path);
// The same for a text already read; name is what errors call it.
std::vector<THoliday> ParseHolidayText(std::string_view text, const std::string& name);

}  // namespace horavant
