#pragma once
// Positions of the Sun, the Moon and the planets from the Swiss Ephemeris's
// built-in analytic ephemeris (no data files): ecliptic longitudes in the
// tropical zodiac, apparent and geocentric, or heliocentric on request.
//
// Times are Julian days of Universal Time. The program treats UT as UTC:
// the two differ by less than 0.9 s.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/serial_date.h"

namespace horavant {

enum class TBody : uint8_t { Sun, Moon, Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto };
inline constexpr int kBodyCount = 10;

// "sun", "moon", "mercury", ...
std::string_view BodyName(TBody body);
std::optional<TBody> BodyFromName(std::string_view name);
// "sun, moon, mercury, venus, mars, jupiter, saturn, uranus, neptune, pluto"
std::string KnownBodiesText();
// Whether a heliocentric longitude of the body means anything (not the Sun,
// not the Moon).
bool HasHeliocentricLongitude(TBody body);

// The sign of a longitude's thirty degrees: "Aries" for 0 to 30, ... "Pisces".
std::string_view SignName(int sign);

struct TBodyPosition {
    double Longitude = 0;  // degrees, 0 <= L < 360
    double Speed = 0;      // degrees a day, negative when retrograde
};

// The Julian day of serial day 0 (30 December 1899 00:00).
inline constexpr double kSerialJulianDay = 2415018.5;
inline double JulianDayOf(TSerialDateTime utc) { return utc + kSerialJulianDay; }
inline TSerialDateTime SerialOfJulianDay(double julianDay) { return julianDay - kSerialJulianDay; }

// The span the analytic ephemeris covers, in Julian days: 3 February -3001
// to 29 April 3003 in the Gregorian calendar. Outside it no position is
// computed, and kEphemerisSpanText is the error's message.
inline constexpr double kFirstEphemerisDay = 625'000.5;
inline constexpr double kLastEphemerisDay = 2'818'000.5;
inline constexpr const char* kEphemerisSpanText = "the ephemeris covers 3 February -3001 to 29 April 3003 only";

// The body's longitude and speed at a Julian day of UT. Raises EConvertError
// outside the ephemeris's span, or when the library refuses the request.
TBodyPosition BodyPosition(TBody body, double julianDay, bool heliocentric);

// The first moment after a Julian day of UT at which the Sun's apparent
// longitude is the given degrees (0 <= degrees < 360), by the library's own
// search. Raises EConvertError as BodyPosition does.
double SunReachesLongitude(double degrees, double julianDay);

// The library's version and licence, for the program's notices.
std::string EphemerisVersion();

}  // namespace horavant
