#pragma once
// Events of the Sun, the Moon and the planets, found by root finding on
// their positions rather than by stepping through time:
//
//   ingress   a body's longitude crosses a multiple of 30 degrees (or given
//             longitudes);
//   aspect    two bodies' longitudes differ by an angle (0, 60, 90, 120, 180
//             unless given), either way round;
//   station   a body's speed in longitude changes sign: it turns retrograde
//             or direct;
//   lunation  the Moon's elongation from the Sun reaches 0, 90, 180 or 270
//             degrees (or given angles).
//
// Each body's longitude and speed are computed every two days (the Moon,
// Mercury) or four (the rest), joined by the polynomial of degree seven that
// meets them at four nodes, and read from it on a finer grid joined by cubic
// pieces; every crossing of those pieces is solved for, retrograde loops
// included, so a crossing made three times in a loop is three events. The
// pieces follow the ephemeris to well under a second of time; a station,
// where the speed is near zero and a time hard to pin, is solved on the
// ephemeris's own speed instead. The search is spread over threads, in spans
// fixed from Julian day 0, so that an event comes out the same whatever span
// is asked for.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "astro/ephemeris.h"

namespace horavant {

enum class TAstroKind : uint8_t { Ingress, Aspect, Station, Lunation };

std::string_view AstroKindName(TAstroKind kind);
std::optional<TAstroKind> AstroKindFromName(std::string_view name);

// What to find. Empty bodies: all ten (heliocentric: all but the Sun and
// the Moon); empty kinds: all four; empty angles: each kind's own. Aspects
// are those among the bodies; lunations are found when the bodies take in
// the Moon.
struct TAstroQuery {
    std::vector<TAstroKind> Kinds;
    std::vector<TBody> Bodies;
    std::vector<double> Angles;
    bool Heliocentric = false;
};

// The motion an event names: a body's direction at an ingress, the one it
// turns to at a station, and for aspects and lunations whether the second
// body is ahead of the first by the angle (waxing) or behind it (waning);
// None for a conjunction and an opposition.
enum class TAstroDirection : uint8_t { None, Direct, Retrograde, Waxing, Waning };
std::string_view AstroDirectionName(TAstroDirection direction);

struct TAstroEvent {
    double JulianDay = 0;  // UT
    TAstroKind Kind = TAstroKind::Ingress;
    TBody Body = TBody::Sun;     // a lunation's is the Moon
    std::optional<TBody> Other;  // an aspect's second body; a lunation's is the Sun
    // The longitude crossed (ingress), the separation (aspect, 0 to 180),
    // the Moon's elongation (lunation); nothing for a station.
    std::optional<double> Angle;
    int Sign = 0;          // 0 (Aries) to 11: the body's sign as it moves on from the instant
    TAstroDirection Direction = TAstroDirection::None;
    double Longitude = 0;  // the body's longitude at the instant
};

// The most events one search returns.
inline constexpr std::size_t kMaxAstroEvents = 5'000'000;

// Checks a query: raises EConvertError for a heliocentric Sun or Moon, a
// heliocentric lunation, or an angle out of its kind's range (ingress and
// lunation 0 <= a < 360, aspect 0 <= a <= 180).
void CheckAstroQuery(const TAstroQuery& query);

// The events of [from, to) (Julian days of UT), in time order (then by kind,
// body and angle). Raises EConvertError for a bad query, a span outside the
// ephemeris, or more than kMaxAstroEvents events.
std::vector<TAstroEvent> FindAstroEvents(const TAstroQuery& query, double from, double to);

// The instants at which the body has moved k * degrees (k = 1..count) in
// longitude from where it stood at `start` (a Julian day of UT), later in
// time or, backward, earlier. Motion is counted net: retrograde motion takes
// away from it, so each line is the first instant, going away from the start,
// at which the net motion reaches k * degrees; the crossings of that
// longitude that a retrograde loop adds afterwards make no further line.
// A return is 360 degrees. Raises EConvertError for a heliocentric Sun or
// Moon, degrees not above 0, or lines beyond the ephemeris.
std::vector<double> MotionLines(TBody body, bool heliocentric, double start, double degrees, int32_t count,
                                bool backward);

}  // namespace horavant
