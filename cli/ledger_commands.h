#pragma once
// The forecast ledger's actions: record a study's calls, list them, score
// those whose day has passed, export everything.
#include <string>

#include "arguments.h"
#include "export/export_buffer.h"

namespace horavant::cli {

// Runs ledger ACTION; the summary of a scoring in CSV or JSON, and the
// calls not recorded again, go to notes; unreadable studies of a scoring to
// warning; the price files of a watch list that could not be read or
// resolved to errors (the others are recorded).
void RunLedgerCommand(const TCommandLine& line, TOutputBuffer& out, std::string& warning, std::string& notes,
                      std::string& errors);

}  // namespace horavant::cli
