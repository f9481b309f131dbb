#pragma once
// The readers behind calendars.h: the calendar data files compiled into the
// program, and the rules they state.
#include <string>
#include <string_view>

#include "calendars.h"

namespace horavant {

// The text without its leading and trailing spaces, tabs and CRs.
std::string_view TrimBlanks(std::string_view text);

// Easter Sunday of a Gregorian year.
TSerialDay EasterSunday(int year);

// The text of the built-in calendar file of code ("" for an unknown code).
std::string_view BuiltInCalendarText(std::string_view code);

// Builds a calendar from the text of a calendar file (format in
// calendars/XNYS.txt). Raises EConvertError naming name and the line.
TTradingCalendar ReadCalendarRules(std::string_view text, const std::string& name);

}  // namespace horavant
