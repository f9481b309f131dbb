#pragma once
// horavant-cli astro events: the planetary events between two dates.
#include "arguments.h"
#include "export/export_buffer.h"

namespace horavant::cli {

void RunAstroEventsCommand(const TCommandLine& line, TOutputBuffer& out);

}  // namespace horavant::cli
