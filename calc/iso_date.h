#pragma once
// ISO 8601 date-time texts as files and options write them, read the same
// under every locale: YYYY-MM-DD, optionally THH:MM, :SS and .mmm.
#include <optional>
#include <string_view>

#include "clock.h"
#include "serial_date.h"

namespace horavant {

// The parts of YYYY-MM-DD[THH:MM[:SS[.mmm]]], or nothing for any other text
// or for a date or time that does not exist (2026-02-29, 24:00).
std::optional<TLocalTime> ReadIsoDateTime(std::string_view text);

// The serial value of the parts.
TSerialDateTime SerialFromLocalTime(const TLocalTime& time);

}  // namespace horavant
