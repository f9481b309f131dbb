#pragma once
// The commands over price files: prices, pivots, and the pivot that starts a
// projection or a shift.
#include <string>

#include "arguments.h"
#include "export/export_buffer.h"

namespace horavant::cli {

// The bars of --prices; in CSV and JSON the summary of the reading goes to
// notes, for standard error.
void RunPricesCommand(const TCommandLine& line, TOutputBuffer& out, std::string& notes);
// The pivots of --prices; in CSV and JSON, the last swing not yet confirmed
// (of --swing) is named in notes.
void RunPivotsCommand(const TCommandLine& line, TOutputBuffer& out, std::string& notes);

// The date-time of the K-th most recent pivot of --prices (K =
// --start-pivot, of the kinds of --kind).
TSerialDateTime StartPivotTime(const TCommandLine& line);

}  // namespace horavant::cli
