#pragma once
// The watch-list scan as the command line writes it: text (a summary line,
// then a line per cluster), CSV and JSON (a record per cluster).
#include <string>

#include "clusters/scan.h"
#include "export/export_buffer.h"
#include "export/export_records.h"

namespace horavant {

// The summary: "Scan of 12 files, 10 sessions ahead: 10 read, 3 with a
// cluster due, 2 refused"; unit is "sessions" or "days".
std::string ScanSummaryLine(const TScanResult& result, int32_t ahead, const std::string& unit);

// Text: the summary, a blank line, then per cluster
// "<peak>\t<symbol>\tscore N\tP pivots\t<first> to <last>". CSV and JSON:
// the records of the schema's list "scan".
void WriteScan(TOutputBuffer& out, TOutputFormat format, const TScanResult& result, int32_t ahead,
               const std::string& unit);

}  // namespace horavant
