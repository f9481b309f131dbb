#pragma once
// Planetary cycles in a study: a cycle set counted in a body's degrees of
// motion from its pivot, and a layer of events that needs no pivot.
//
// Times: a study's dates, and the days its lines fall on, are the exchange's
// local time when the study's calendar has session hours (its "time zone:"
// line), and UTC otherwise; the ephemeris works in UTC, and each line's
// instant is brought into that zone before it is dated.
#include <string>
#include <vector>

#include "astro/astro_events.h"
#include "base/serial_date.h"
#include "sessions/calendars.h"

namespace horavant {

struct TStudyCycleSet;

// The zone of a calendar's times: its session hours' zone, or "" for UTC
// (no calendar, or one without hours).
std::string CalendarTimeZone(const TTradingCalendar* calendar);

// A UTC instant as the zone's local time, and back ("" is UTC itself). A
// local time that a change of clocks repeats is taken at its earlier offset.
TSerialDateTime ZoneTimeOfUtc(const std::string& zone, TSerialDateTime utc);
TSerialDateTime UtcOfZoneTime(const std::string& zone, TSerialDateTime local);

// One line of a planetary set: its number (1 up), label and local instant.
struct TAstroLine {
    int32_t Cycle = 0;
    std::string Label;
    TSerialDateTime Value = 0;
};

// The lines of a set in a planet's degrees, from a start in the zone's time.
std::vector<TAstroLine> PlanetLines(const TStudyCycleSet& set, TSerialDateTime start, const std::string& zone);

// The events of an events layer from `from` to `to` (the zone's local times,
// both taken in), numbered in time order.
std::vector<TAstroLine> EventLines(const TStudyCycleSet& set, TSerialDateTime from, TSerialDateTime to,
                                   const std::string& zone);

// A short account of an event: "mercury station retrograde", "sun ingress
// 0 Aries", "jupiter 0 saturn", "lunation 180".
std::string AstroEventLabel(const TAstroEvent& event);

}  // namespace horavant
