#include "export/cluster_export.h"

#include <cstdio>

#include "export/ics_writer.h"

namespace horavant {
namespace {

const TStudyHit& HitAt(const TStudyResult& r, int32_t index) { return r.Hits[static_cast<std::size_t>(index)]; }
TSerialDateTime DayAt(const TStudyResult& r, int32_t index) { return r.Days[static_cast<std::size_t>(index)]; }
const TStudyPivot& PivotOf(const TStudyResult& r, const TStudyHit& h) {
    return r.Study.Pivots[static_cast<std::size_t>(h.Pivot)];
}
const TStudyCycleSet& SetOf(const TStudyResult& r, const TStudyHit& h) {
    return PivotOf(r, h).Cycles[static_cast<std::size_t>(h.CycleSet)];
}

std::string CountingText(const TStudyResult& r) {
    return r.CountingText.empty() ? "calendar days" : r.CountingText;
}

void AppendText(TOutputBuffer& out, std::string_view text) { out.Append(text); }

// A cluster's p to four decimals, as the back-test writes its p.
std::string ChanceText(double p) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", p);
    return text;
}

void WriteText(TOutputBuffer& out, const TStudyResult& r) {
    AppendText(out, ClustersSummaryLine(r));
    out.Append('\n');
    for (const TCluster& c : r.Clusters) {
        out.Append('\n');
        AppendText(out, StudyDateText(DayAt(r, c.Peak)) + "\tscore " + std::to_string(c.Score) + "\t" +
                            std::to_string(c.Pivots) + (c.Pivots == 1 ? " pivot" : " pivots") + "\t" +
                            StudyDateText(DayAt(r, c.First)) + " to " + StudyDateText(DayAt(r, c.Last)) +
                            (c.P ? "\tp " + ChanceText(*c.P) : "") + "\n");
        for (int32_t i = c.FirstHit; i < c.FirstHit + c.HitCount; ++i) {
            const TStudyHit& h = HitAt(r, i);
            AppendText(out, "  " + StudyDateText(DayAt(r, h.Day)) + "\t" + PivotOf(r, h).Name + "\t" +
                                SetOf(r, h).Name + "\t" + h.Label + "\n");
        }
    }
}

void WriteRecords(TOutputBuffer& out, TOutputFormat format, const TStudyResult& r) {
    TRecordWriter records(out, format, TListKind::Clusters);
    records.Start();
    const std::string counting = CountingText(r);
    for (std::size_t n = 0; n < r.Clusters.size(); ++n) {
        const TCluster& c = r.Clusters[n];
        const std::string peak = StudyDateText(DayAt(r, c.Peak));
        const std::string first = StudyDateText(DayAt(r, c.First));
        const std::string last = StudyDateText(DayAt(r, c.Last));
        for (int32_t i = c.FirstHit; i < c.FirstHit + c.HitCount; ++i) {
            const TStudyHit& h = HitAt(r, i);
            records.Whole(static_cast<int64_t>(n) + 1);
            records.Text(peak);
            records.Whole(c.Score);
            records.Whole(c.Pivots);
            records.Text(first);
            records.Text(last);
            records.Text(PivotOf(r, h).Name);
            records.Text(SetOf(r, h).Name);
            records.Whole(h.Cycle);
            records.Text(h.Label);
            records.Text(StudyDateText(DayAt(r, h.Day)));
            records.Iso(h.Value, TIsoPrecision::Milliseconds);
            records.Number(h.Value);
            records.Text(counting);
            records.Number(c.P);
            records.EndRecord();
        }
    }
    records.Finish();
}

void WriteCalendar(TOutputBuffer& out, const TStudyResult& r, std::string_view stampUtc) {
    out.Append(IcsCalendarStart("time clusters", 0));
    out.Append(IcsContentLine("X-HORAVANT-CALENDAR:" + IcsEscapeText(CountingText(r))));
    // The same study gives the same UIDs, so a calendar updates its events.
    const std::string prefix = IcsUidPrefix(StudyToJson(r.Study));
    for (const TCluster& c : r.Clusters) {
        std::string description;
        for (int32_t i = c.FirstHit; i < c.FirstHit + c.HitCount; ++i) {
            const TStudyHit& h = HitAt(r, i);
            if (!description.empty()) description += "\n";
            description += StudyDateText(DayAt(r, h.Day)) + " " + PivotOf(r, h).Name + ": " + SetOf(r, h).Name +
                           ", cycle " + h.Label;
        }
        const std::string peak = StudyDateText(DayAt(r, c.Peak));
        out.Append(IcsAllDayEvent(prefix + "-" + peak + "@horavant", stampUtc, DayAt(r, c.Peak),
                                  "Time cluster: " + std::to_string(c.Score) + (c.Score == 1 ? " hit" : " hits") + " from " +
                                      std::to_string(c.Pivots) + (c.Pivots == 1 ? " pivot" : " pivots"),
                                  description));
    }
    out.Append(kIcsCalendarEnd);
}

}  // namespace

std::string ClustersSummaryLine(const TStudyResult& r) {
    const TStudy& s = r.Study;
    const std::string unit = std::string(r.CountingText.empty() ? " day" : " session") + (s.Tolerance == 1 ? "" : "s");
    std::string line = "Time clusters ";
    line += s.From ? StudyDateText(*s.From) + " to " + StudyDateText(*s.To) : "(no days)";
    line += ", " + CountingText(r) + ": " + std::to_string(r.Hits.size()) + " hits, tolerance " +
            std::to_string(s.Tolerance) + unit + ", minHits " + std::to_string(s.MinHits) + ": " +
            std::to_string(r.Clusters.size()) + (r.Clusters.size() == 1 ? " cluster" : " clusters");
    return line;
}

void WriteClusters(TOutputBuffer& out, TOutputFormat format, const TStudyResult& result, std::string_view stampUtc) {
    switch (format) {
        case TOutputFormat::Text: WriteText(out, result); return;
        case TOutputFormat::Csv:
        case TOutputFormat::Json: WriteRecords(out, format, result); return;
        case TOutputFormat::Ics: WriteCalendar(out, result, stampUtc); return;
    }
}

}  // namespace horavant
