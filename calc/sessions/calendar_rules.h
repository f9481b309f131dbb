#pragma once
// The readers behind calendars.h: the calendar data files compiled into the
// program, and the rules they state.
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "sessions/calendars.h"

namespace horavant {

// A whole number that is the whole text, or nothing.
std::optional<int> WholeNumberOf(std::string_view text);

// Easter Sunday of a Gregorian year.
TSerialDay EasterSunday(int year);

// The text of the built-in calendar file of code ("" for an unknown code).
std::string_view BuiltInCalendarText(std::string_view code);

// The day in year of a holiday's DATE RULE ("January 1", "Easter -2",
// "lunar 1/1 -1", ...), or nothing when the text is no date rule.
std::optional<TSerialDay> DateRuleDay(std::string_view rule, int year);

// The names of a calendar file's "aliases:" line, as the reader takes them
// (the reader checks them when it reads the whole file).
std::vector<std::string> CalendarFileAliases(std::string_view text);

// Builds a calendar from the text of a calendar file (format in
// calendars/XNYS.txt). Raises EConvertError naming name and the line.
TTradingCalendar ReadCalendarRules(std::string_view text, const std::string& name);

}  // namespace horavant
