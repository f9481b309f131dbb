#pragma once
// The user's own closures, read from a holiday file.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calendars.h"

namespace horavant {

// The largest holiday file read: a century of closures is a few kilobytes.
inline constexpr std::size_t kMaxHolidayFileBytes = 16u << 20;

// Reads a user's holiday file: either text (one ISO date YYYY-MM-DD per line,
// optionally followed by a name; blank lines and lines starting with # are
// skipped) or iCalendar (all-day VEVENTs; an event of several days closes
// each of them; the SUMMARY is the name). Raises EConvertError naming the
// file and the line of the first bad line; nothing is returned then.
std::vector<THoliday> ReadHolidayFile(const std::string& path);
// The same for a text already read; name is what errors call it.
std::vector<THoliday> ParseHolidayText(std::string_view text, const std::string& name);

}  // namespace horavant
