#pragma once
// The readers behind calendars.h: the calendar data files compiled into the
// program, and the rules they state.
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "calendars.h"

namespace horavant {

// The text without its leading and trailing spaces, tabs and CRs.
std::string_view TrimBlanks(std::string_view text);

// The parts of text between separators, each trimmed as TrimBlanks does.
std::vector<std::string_view> SplitAndTrim(std::string_view text, char separator);
// A whole number that is the whole text, or nothing.
std::optional<int> WholeNumberOf(std::string_view text);

// Easter Sunday of a Gregorian year.
TSerialDay EasterSunday(int year);

// The text of the built-in calendar file of code ("" for an unknown code).
std::string_view BuiltInCalendarText(std::string_view code);

// Builds a calendar from the text of a calendar file (format in
// calendars/XNYS.txt). Raises EConvertError naming name and the line.
TTradingCalendar ReadCalendarRules(std::string_view text, const std::string& name);

}  // namespace horavant
