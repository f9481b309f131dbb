#pragma once
// The clusters of a study as the command line writes them: text (one block
// per cluster), CSV and JSON (one record per hit, with its cluster's fields),
// and iCalendar (one all-day event per cluster peak).
#include <string_view>

#include "clusters/clusters.h"
#include "export/export_buffer.h"
#include "export/export_records.h"

namespace horavant {

// stampUtc is the calendar's DTSTAMP (YYYYMMDDTHHMMSSZ); only Ics uses it.
void WriteClusters(TOutputBuffer& out, TOutputFormat format, const TStudyResult& result, std::string_view stampUtc);

// The one line that heads the text: the range, the hits and the clusters.
std::string ClustersSummaryLine(const TStudyResult& result);

}  // namespace horavant
