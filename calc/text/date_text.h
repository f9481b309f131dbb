#pragma once
// Date-time texts in both directions, under the current regional formats:
// reading here, writing in date_pattern.h.
#include <string_view>

#include "date_pattern.h"
#include "serial_date.h"

namespace horavant {

// Reads a date, a date and time, or a time. Raises EConvertError
// "'<text>' is not a valid date and time". Two-digit years and dates without
// a year use the current year of the clock.
TSerialDateTime DateTimeFromText(std::string_view text);

}  // namespace horavant
