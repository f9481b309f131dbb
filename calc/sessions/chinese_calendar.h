#pragma once
// The Chinese calendar as Hong Kong keeps it, computed from the new moons and
// the solar terms (the Sun's apparent longitude) at UTC+8, from the Swiss
// Ephemeris's analytic (Moshier) ephemeris.
//
// A month begins on the day of its new moon. The eleventh month holds the
// winter solstice; in a year (solstice to solstice) of thirteen months the
// first month without a principal term (a multiple of 30 degrees of the
// Sun's longitude) is a leap month and takes the number of the month before.
#include <optional>

#include "base/serial_date.h"

namespace horavant {

// The day (at UTC+8) of day `day` (1 to 30) of lunar month `month` (1 to 12,
// not a leap month) of the Chinese year that begins in Gregorian year
// `year`; nothing when the month has no such day (a 30th of a short month).
// Raises EConvertError when the ephemeris fails.
std::optional<TSerialDay> LunarDay(int year, int month, int day);

// The day (at UTC+8) on which the Sun's apparent longitude reaches
// `degrees` (0 to 359) in Gregorian year `year`: 15 gives Ching Ming
// (Qingming), 0 the March equinox.
TSerialDay SolarTermDay(int year, int degrees);

// The day on which the Sun's apparent longitude reaches `degrees` in `year`
// at the local clock `utcOffsetHours` (9 for Japan Standard Time).
TSerialDay SolarTermDayAt(int year, int degrees, int utcOffsetHours);

}  // namespace horavant
