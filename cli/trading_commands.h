#pragma once
// The commands that count trading time (--unit trading-hours or
// trading-minutes on a calendar) and the list of session hours.
#include <string>

#include "arguments.h"
#include "calendars.h"
#include "export_buffer.h"
#include "export_records.h"
#include "handlers.h"

namespace horavant::cli {

// diff: the trading time between the two dates and the line that states how
// it is counted, after the twelve lines. Returns the coverage warning.
std::string AppendTradingTimeBetween(const TCommandLine& line, const TTradingCalendar& calendar,
                                     const TDiffInputs& inputs, TIntervalWriter& writer);

// shift: the start moved by --amount trading hours or minutes (a whole
// number of minutes; a fraction of one is an error).
void RunShiftTradingTime(const TCommandLine& line, const TTradingCalendar& calendar, TOutputBuffer& out,
                         std::string& warning);

}  // namespace horavant::cli
