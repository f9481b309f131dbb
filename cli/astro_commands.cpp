#include "astro_commands.h"

#include "clusters/astro_layers.h"
#include "export/astro_records.h"

namespace horavant::cli {

void RunAstroEventsCommand(const TCommandLine& line, TOutputBuffer& out) {
    // --from and --to, and the times written, are in the zone of
    // --calendar's session hours, or UTC.
    TAstroTimes times;
    if (line.Calendar) {
        const TTradingCalendar calendar = CalendarByCode(ParseCalendarName(*line.Calendar)->Code);
        times.Calendar = calendar.Code();
        times.Zone = CalendarTimeZone(&calendar);
    }
    const TSerialDateTime from = UtcOfZoneTime(times.Zone, *line.From);
    // A --to without a time takes in its whole day; one with a time, that instant.
    const TSerialDateTime to = line.ToWholeDay ? UtcOfZoneTime(times.Zone, *line.To + 1)
                                               : UtcOfZoneTime(times.Zone, *line.To) + 0.5 / kMillisecondsPerDay;
    WriteAstroEvents(out, line.Output, FindAstroEvents(line.Astro, JulianDayOf(from), JulianDayOf(to)), times);
}

}  // namespace horavant::cli
