#pragma once
// The commands over price files: prices, pivots, and the pivot that starts a
// projection or a shift.
#include <string>

#include "arguments.h"
#include "export_buffer.h"

namespace horavant::cli {

void RunPricesCommand(const TCommandLine& line, TOutputBuffer& out);
void RunPivotsCommand(const TCommandLine& line, TOutputBuffer& out);

// The date-time text, as the window shows it, of the K-th most recent pivot
// of --prices (K = --start-pivot, of the kinds of --kind).
std::string StartPivotText(const TCommandLine& line);

}  // namespace horavant::cli
