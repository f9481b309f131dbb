#pragma once
// The commands that count trading time (--unit trading-hours or
// trading-minutes on a calendar) and the list of session hours.
#include <string>

#include "arguments.h"
#include "export/export_buffer.h"
#include "export/export_records.h"
#include "form/handlers.h"
#include "sessions/calendars.h"
#include "sessions/trading_time.h"

namespace horavant::cli {

// diff: the figure of the trading time between the two dates, after the
// twelve lines: "Trading hours: 40" or "Trading minutes: 2400".
void AppendTradingTimeBetween(const TTradingTime& time, TTradingUnit unit, TSerialDateTime start,
                              TSerialDateTime end, TIntervalWriter& writer);

// shift: the start moved by --amount trading hours or minutes (a whole
// number of minutes; a fraction of one is an error).
void RunShiftTradingTime(const TCommandLine& line, const TTradingCalendar& calendar, TOutputBuffer& out,
                         std::string& warning);

}  // namespace horavant::cli
