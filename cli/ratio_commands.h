#pragma once
// The ratios command: the time between two pivots times a list of ratios.
#include <string>

#include "arguments.h"
#include "export/export_buffer.h"
#include "sessions/calendars.h"

namespace horavant::cli {

// Writes the lines of --ratios (the default ratios when none are given) in
// calendar days, or on calendar (the one of --calendar, needed for --unit
// sessions and trading time); a coverage warning goes to warning.
void RunRatiosCommand(const TCommandLine& line, TOutputBuffer& out, std::string& warning,
                      const TTradingCalendar* calendar);

}  // namespace horavant::cli
