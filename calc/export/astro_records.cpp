/*
 * Writes planetary events either as a tab-separated table or as one record per event through the
 * shared record writer. The text form opens with a line stating the calendar and zone, then a
 * header row, and returns before a record writer is made. Both forms take their local times and
 * the optional second body from the same two lambdas, so they agree on those values.
 */
#include "export/astro_records.h"

#include <cstdio>

#include "base/shortest_decimal.h"
#include "clusters/astro_layers.h"
#include "text/date_pattern.h"

namespace horavant {
namespace {

// The result is cut at 63 characters, as snprintf stops at the buffer's end.
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

std::string AstroCalendarLine(const TAstroTimes& times) {
    // An empty zone means UTC whether or not a calendar is named, so "none" appears here alone.
    if (times.Zone.empty()) return "Calendar: " + (times.Calendar.empty() ? std::string("none") : times.Calendar) + ", UTC";
    return "Calendar: " + times.Calendar + ", " + times.Zone + " time";
}

void WriteAstroEvents(TOutputBuffer& out, TOutputFormat format, const std::vector<TAstroEvent>& events,
                      const TAstroTimes& times) {
    auto textOf = [&](const TAstroEvent& e) {
        return DateTimeToText(ZoneTimeOfUtc(times.Zone, SerialOfJulianDay(e.JulianDay)));
    };
    auto otherOf = [](const TAstroEvent& e) { return e.Other ? std::string(BodyName(*e.Other)) : std::string(); };
    if (format == TOutputFormat::Text) {
        out.Append(AstroCalendarLine(times) + "\n");
        out.Append("time\tkind\tbody\tother\tangle\tsign\tdirection\tlongitude\n");
        for (const TAstroEvent& e : events)
            out.Append(textOf(e) + "\t" + std::string(AstroKindName(e.Kind)) + "\t" + std::string(BodyName(e.Body)) +
                       "\t" + otherOf(e) + "\t" + (e.Angle ? SerialText(*e.Angle) : "") + "\t" +
                       std::string(SignName(e.Sign)) + "\t" + std::string(AstroDirectionName(e.Direction)) + "\t" +
                       Fixed(e.Longitude, 4) + "\n");
        return;
    }
    TRecordWriter records(out, format, TListKind::AstroEvents);
    records.Start();
    for (const TAstroEvent& e : events) {
        records.Text(AstroKindName(e.Kind));
        records.Text(BodyName(e.Body));
        // A null holds the field's place, so the later fields keep their positions.
        if (e.Other) records.Text(otherOf(e));
        else records.Null();
        records.Number(e.Angle);
        records.Text(SignName(e.Sign));
        records.Text(AstroDirectionName(e.Direction));
        // The instant stays in UTC here, while the next field gives the same moment in the
        // calendar's zone.
        records.Iso(SerialOfJulianDay(e.JulianDay), TIsoPrecision::Milliseconds);
        records.Text(textOf(e));
        records.Number(e.Longitude);
        records.EndRecord();
    }
    records.Finish();
}

}  // namespace horavant
