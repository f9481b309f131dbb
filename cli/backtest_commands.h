#pragma once
// The commands that ask whether cycles work: the back-test of a study, and
// the scan of a price file for the cycles it holds.
#include <string>

#include "arguments.h"
#include "export/export_buffer.h"
#include "sessions/calendars.h"

namespace horavant::cli {

// The back-test of --study; the study's warnings go to warning, one a line.
void RunBacktestCommand(const TCommandLine& line, TOutputBuffer& out, std::string& warning);

// The cycle scan of --prices, in sessions of calendar when one is given.
void RunCyclesCommand(const TCommandLine& line, TOutputBuffer& out, std::string& warning,
                      const TTradingCalendar* calendar);

}  // namespace horavant::cli
