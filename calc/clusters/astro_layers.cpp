#include "clusters/astro_layers.h"

#include <cmath>

#include "base/shortest_decimal.h"
#include "clusters/study.h"
#include "sessions/session_hours.h"

namespace horavant {
namespace {

constexpr double kMillisecondsPerDayValue = 86'400'000.0;

// The zone's offset, in days, at a local time.
double OffsetDays(const std::string& zone, TSerialDateTime local) {
    const double day = std::floor(local);
    const auto ms = static_cast<int32_t>(std::lround((local - day) * kMillisecondsPerDayValue));
    return UtcOffsetMinutes(zone, static_cast<TSerialDay>(day), std::min<int32_t>(ms, 86'399'999)) / 1440.0;
}

}  // namespace

std::string CalendarTimeZone(const TTradingCalendar* calendar) {
    if (!calendar || !calendar->SessionHours()) return {};
    return calendar->SessionHours()->TimeZone();
}

TSerialDateTime ZoneTimeOfUtc(const std::string& zone, TSerialDateTime utc) {
    if (zone.empty()) return utc;
    // The offset at the UTC time read as local, then at the local time it gives.
    const double first = OffsetDays(zone, utc);
    const double second = OffsetDays(zone, utc + first);
    return utc + second;
}

TSerialDateTime UtcOfZoneTime(const std::string& zone, TSerialDateTime local) {
    if (zone.empty()) return local;
    return local - OffsetDays(zone, local);
}

std::vector<TAstroLine> PlanetLines(const TStudyCycleSet& set, TSerialDateTime start, const std::string& zone) {
    const std::vector<double> days = MotionLines(*set.Planet, set.Heliocentric, JulianDayOf(UtcOfZoneTime(zone, start)),
                                                 set.Degrees, set.Count, set.Backward);
    std::vector<TAstroLine> lines;
    lines.reserve(days.size());
    for (std::size_t k = 0; k < days.size(); ++k) {
        const auto cycle = static_cast<int32_t>(k + 1);
        lines.push_back({cycle, SerialText(set.Degrees * cycle), ZoneTimeOfUtc(zone, SerialOfJulianDay(days[k]))});
    }
    return lines;
}

std::vector<TAstroLine> EventLines(const TStudyCycleSet& set, TSerialDateTime from, TSerialDateTime to,
                                   const std::string& zone) {
    // The whole days of the range, in the zone, as instants of UTC.
    const double first = JulianDayOf(UtcOfZoneTime(zone, std::floor(from)));
    const double last = JulianDayOf(UtcOfZoneTime(zone, std::floor(to) + 1));
    std::vector<TAstroLine> lines;
    int32_t cycle = 0;
    for (const TAstroEvent& e : FindAstroEvents(*set.Events, first, last))
        lines.push_back({++cycle, AstroEventLabel(e), ZoneTimeOfUtc(zone, SerialOfJulianDay(e.JulianDay))});
    return lines;
}

std::string AstroEventLabel(const TAstroEvent& e) {
    const std::string body(BodyName(e.Body));
    switch (e.Kind) {
    case TAstroKind::Ingress:
        return body + " ingress " + SerialText(*e.Angle) + " " + std::string(SignName(e.Sign)) +
               (e.Direction == TAstroDirection::Retrograde ? " retrograde" : "");
    case TAstroKind::Station: return body + " station " + std::string(AstroDirectionName(e.Direction));
    case TAstroKind::Aspect:
        return body + " " + SerialText(*e.Angle) + " " + std::string(BodyName(*e.Other)) +
               (e.Direction == TAstroDirection::None ? "" : " " + std::string(AstroDirectionName(e.Direction)));
    case TAstroKind::Lunation: return "lunation " + SerialText(*e.Angle);
    }
    return body;
}

}  // namespace horavant
