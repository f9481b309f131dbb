#include "astro/ephemeris.h"

#include <array>
#include <cmath>

#include <swephexp.h>

#include "base/errors.h"

namespace horavant {
namespace {

constexpr std::array<std::string_view, kBodyCount> kBodyNames = {
    "sun", "moon", "mercury", "venus", "mars", "jupiter", "saturn", "uranus", "neptune", "pluto"};
constexpr std::array<int32, kBodyCount> kLibraryBodies = {SE_SUN,     SE_MOON,    SE_MERCURY, SE_VENUS,  SE_MARS,
                                                         SE_JUPITER, SE_SATURN, SE_URANUS,  SE_NEPTUNE, SE_PLUTO};
constexpr std::array<std::string_view, 12> kSignNames = {"Aries", "Taurus",  "Gemini",      "Cancer",
                                                         "Leo",   "Virgo",   "Libra",       "Scorpio",
                                                         "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

}  // namespace

std::string_view BodyName(TBody body) { return kBodyNames[static_cast<std::size_t>(body)]; }

std::optional<TBody> BodyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kBodyNames.size(); ++i)
        if (kBodyNames[i] == name) return static_cast<TBody>(i);
    return std::nullopt;
}

std::string KnownBodiesText() {
    std::string text;
    for (const std::string_view name : kBodyNames) text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

bool HasHeliocentricLongitude(TBody body) { return body != TBody::Sun && body != TBody::Moon; }

std::string_view SignName(int sign) { return kSignNames[static_cast<std::size_t>(((sign % 12) + 12) % 12)]; }

TBodyPosition BodyPosition(TBody body, double julianDay, bool heliocentric) {
    if (!(julianDay >= kFirstEphemerisDay && julianDay <= kLastEphemerisDay))
        throw EConvertError(kEphemerisSpanText);
    // The analytic ephemeris, with the speed; apparent positions (light
    // time, aberration, nutation) are the library's default. The Sun's
    // bending of light is left out: at most 1.75 arcseconds at the Sun's
    // limb and under 0.01 beyond 45 degrees of it, below the analytic
    // ephemeris's own accuracy, it changes within hours as a planet passes
    // behind the Sun, and would need a far finer grid there.
    int32 flags = SEFLG_MOSEPH | SEFLG_SPEED | SEFLG_NOGDEFL;
    if (heliocentric) flags |= SEFLG_HELCTR;
    double xx[6] = {};
    char error[AS_MAXCH] = {};
    const int32 result = swe_calc_ut(julianDay, kLibraryBodies[static_cast<std::size_t>(body)], flags, xx, error);
    if (result < 0) throw EConvertError(std::string("the ephemeris failed: ") + error);
    double longitude = std::fmod(xx[0], 360.0);
    if (longitude < 0) longitude += 360.0;
    return {longitude, xx[3]};
}

double SunReachesLongitude(double degrees, double julianDay) {
    if (!(julianDay >= kFirstEphemerisDay && julianDay <= kLastEphemerisDay))
        throw EConvertError(kEphemerisSpanText);
    char error[AS_MAXCH] = {};
    const double at = swe_solcross_ut(degrees, julianDay, SEFLG_MOSEPH | SEFLG_NOGDEFL, error);
    if (!(at >= julianDay)) throw EConvertError(std::string("the ephemeris failed: ") + error);
    return at;
}

std::string EphemerisVersion() {
    char version[AS_MAXCH] = {};
    return std::string("Swiss Ephemeris ") + swe_version(version);
}

}  // namespace horavant
