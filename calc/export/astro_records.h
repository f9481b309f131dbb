#pragma once
// The planetary events of horavant-cli astro events as text, CSV or JSON.
#include <string>
#include <vector>

#include "astro/astro_events.h"
#include "export/export_buffer.h"
#include "export/export_records.h"

namespace horavant {

// What the events' times are written in: the zone ("" for UTC) and the
// calendar that names it ("" for none).
struct TAstroTimes {
    std::string Zone;
    std::string Calendar;
};

// The line that states the zone of the times: "Calendar: XNYS, America/New_York
// time" or "Calendar: none, UTC".
std::string AstroCalendarLine(const TAstroTimes& times);

void WriteAstroEvents(TOutputBuffer& out, TOutputFormat format, const std::vector<TAstroEvent>& events,
                      const TAstroTimes& times);

}  // namespace horavant
