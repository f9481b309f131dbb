#pragma once
// The local clock, behind a replaceable source so that tests and the
// command-line tool can fix "now" (and with it the current year that
// two-digit years and dates without a year use).
#include <cstdint>
#include <functional>

#include "base/serial_date.h"

namespace horavant {

struct TLocalTime {
    uint16_t Year, Month, Day, Hour, Minute, Second, Millisecond;
};

using TClockSource = std::function<TLocalTime()>;

// Replaces the clock; an empty source restores the system's local clock.
void SetClockSource(TClockSource source);

// The local date and time now, read from the current clock source.
TLocalTime ReadLocalClock();

// The local date and time now as a serial value, to the millisecond. Raises
// EConvertError ("Invalid argument to date encode" / "... time encode") for a
// field the clock should never give.
TSerialDateTime CurrentDateTime();

// The year of the local clock now.
int CurrentYear();

}  // namespace horavant
