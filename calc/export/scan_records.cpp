/*
 * Formats scan results as a summary with tab-separated cluster lines, or as records through
 * TRecordWriter. Only the text form calls ScanSummaryLine, so ahead and unit have no effect on CSV
 * or JSON.
 */
#include "export/scan_records.h"

namespace horavant {

std::string ScanSummaryLine(const TScanResult& r, int32_t ahead, const std::string& unit) {
    // Files with a cluster due are not added to the total: 10 read and 2 refused make 12, however
    // many are due.
    const std::size_t files = r.FilesRead + r.Refused.size();
    return "Scan of " + std::to_string(files) + (files == 1 ? " file, " : " files, ") + std::to_string(ahead) + " " +
           unit + " ahead: " + std::to_string(r.FilesRead) + " read, " + std::to_string(r.FilesDue) +
           " with a cluster due, " + std::to_string(r.Refused.size()) + " refused";
}

void WriteScan(TOutputBuffer& out, TOutputFormat format, const TScanResult& r, int32_t ahead,
               const std::string& unit) {
    if (format == TOutputFormat::Text) {
        out.Append(ScanSummaryLine(r, ahead, unit));
        out.Append('\n');
        // With no clusters the blank line is dropped too, and the output ends after the summary.
        if (!r.Records.empty()) out.Append('\n');
        for (const TScanRecord& c : r.Records) {
            out.Append(StudyDateText(c.Peak) + "\t" + c.Symbol + "\tscore " + std::to_string(c.Score) + "\t" +
                       std::to_string(c.Pivots) + (c.Pivots == 1 ? " pivot" : " pivots") + "\t" +
                       StudyDateText(c.First) + " to " + StudyDateText(c.Last) + "\n");
        }
        return;
    }
    TRecordWriter records(out, format, TListKind::Scan);
    records.Start();
    for (const TScanRecord& c : r.Records) {
        // The order of these calls is the field order; Cluster appears here but not in the text.
        records.Text(c.Symbol);
        records.Whole(c.Cluster);
        records.Text(StudyDateText(c.Peak));
        records.Whole(c.Score);
        records.Whole(c.Pivots);
        records.Text(StudyDateText(c.First));
        records.Text(StudyDateText(c.Last));
        records.EndRecord();
    }
    records.Finish();
}

}  // namespace horavant
