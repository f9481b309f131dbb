#pragma once
// Date-time texts in both directions, under the current regional formats:
// reading here, writing in date_pattern.h.
#include <optional>
#include <string_view>

#include "base/serial_date.h"
#include "text/date_pattern.h"

namespace horavant {

// Reads a date, a date and time, or a time. Raises EConvertError
// "'<text>' is not a valid date and time". Two-digit years and dates without
// a year use the current year of the clock.
TSerialDateTime DateTimeFromText(std::string_view text);

// What a calculation reads from a date box: the value, when one was given in
// place of the text (an ISO 8601 option, a built-in default), else the text
// read by DateTimeFromText.
inline TSerialDateTime DateTimeFromBox(std::string_view text, const std::optional<TSerialDateTime>& value) {
    return value ? *value : DateTimeFromText(text);
}

}  // namespace horavant
