#include "cluster_export.h"

#include "ics_writer.h"

namespace horavant {
namespace {

const TStudyHit& HitAt(const TStudyResult& r, int32_t index) { return r.hits[static_cast<std::size_t>(index)]; }
TSerialDateTime DayAt(const TStudyResult& r, int32_t index) { return r.days[static_cast<std::size_t>(index)]; }
const TStudyPivot& PivotOf(const TStudyResult& r, const TStudyHit& h) {
    return r.study.pivots[static_cast<std::size_t>(h.pivot)];
}
const TStudyCycleSet& SetOf(const TStudyResult& r, const TStudyHit& h) {
    return PivotOf(r, h).cycles[static_cast<std::size_t>(h.cycleSet)];
}

std::string CountingText(const TStudyResult& r) {
    return r.countingText.empty() ? "calendar days" : r.countingText;
}

void AppendText(TOutputBuffer& out, std::string_view text) { out.Append(text); }

void WriteText(TOutputBuffer& out, const TStudyResult& r) {
    AppendText(out, ClustersSummaryLine(r));
    out.Append('\n');
    for (const TCluster& c : r.clusters) {
        out.Append('\n');
        AppendText(out, StudyDateText(DayAt(r, c.peak)) + "\tscore " + std::to_string(c.score) + "\t" +
                            std::to_string(c.pivots) + (c.pivots == 1 ? " pivot" : " pivots") + "\t" +
                            StudyDateText(DayAt(r, c.first)) + " to " + StudyDateText(DayAt(r, c.last)) + "\n");
        for (int32_t i = c.firstHit; i < c.firstHit + c.hitCount; ++i) {
            const TStudyHit& h = HitAt(r, i);
            AppendText(out, "  " + StudyDateText(DayAt(r, h.day)) + "\t" + PivotOf(r, h).name + "\t" +
                                SetOf(r, h).name + "\t" + h.label + "\n");
        }
    }
}

constexpr std::string_view kFields[] = {"cluster", "peak",     "score", "pivots", "first", "last", "pivot",
                                        "cycleSet", "cycle",  "label", "date",   "value", "counting"};

void WriteRecords(TOutputBuffer& out, TOutputFormat format, const TStudyResult& r) {
    const bool csv = format == TOutputFormat::Csv;
    if (csv) {
        for (std::size_t f = 0; f < std::size(kFields); ++f) {
            if (f > 0) out.Append(',');
            out.Append(kFields[f]);
        }
        out.Append("\r\n");
    } else {
        out.Append("[\n");
    }
    const std::string counting = CountingText(r);
    bool firstRecord = true;
    for (std::size_t n = 0; n < r.clusters.size(); ++n) {
        const TCluster& c = r.clusters[n];
        for (int32_t i = c.firstHit; i < c.firstHit + c.hitCount; ++i) {
            const TStudyHit& h = HitAt(r, i);
            std::size_t field = 0;
            const auto name = [&] {
                if (csv) {
                    if (field > 0) out.Append(',');
                } else {
                    out.Append(field == 0 ? "{\"" : ",\"");
                    out.Append(kFields[field]);
                    out.Append("\":");
                }
                ++field;
            };
            const auto text = [&](std::string_view value) {
                name();
                if (csv) AppendCsvField(out, value);
                else AppendJsonString(out, value);
            };
            const auto number = [&](int64_t value) {
                name();
                out.Append(std::to_string(value));
            };
            if (!csv && !firstRecord) out.Append(",\n");
            firstRecord = false;
            number(static_cast<int64_t>(n) + 1);
            text(StudyDateText(DayAt(r, c.peak)));
            number(c.score);
            number(c.pivots);
            text(StudyDateText(DayAt(r, c.first)));
            text(StudyDateText(DayAt(r, c.last)));
            text(PivotOf(r, h).name);
            text(SetOf(r, h).name);
            number(h.cycle);
            text(h.label);
            text(StudyDateText(DayAt(r, h.day)));
            name();
            if (csv) {
                AppendIsoDateTime(out, h.value);
            } else {
                out.Append('"');
                AppendIsoDateTime(out, h.value);
                out.Append('"');
            }
            text(counting);
            out.Append(csv ? "\r\n" : "}");
        }
    }
    if (!csv) out.Append(firstRecord ? "]\n" : "\n]\n");
}

void WriteCalendar(TOutputBuffer& out, const TStudyResult& r, std::string_view stampUtc) {
    out.Append(IcsCalendarStart("time clusters", 0));
    out.Append(IcsContentLine("X-HORAVANT-CALENDAR:" + IcsEscapeText(CountingText(r))));
    // The same study gives the same UIDs, so a calendar updates its events.
    const std::string prefix = IcsUidPrefix(StudyToJson(r.study));
    for (const TCluster& c : r.clusters) {
        std::string description;
        for (int32_t i = c.firstHit; i < c.firstHit + c.hitCount; ++i) {
            const TStudyHit& h = HitAt(r, i);
            if (!description.empty()) description += "\n";
            description += StudyDateText(DayAt(r, h.day)) + " " + PivotOf(r, h).name + ": " + SetOf(r, h).name +
                           ", cycle " + h.label;
        }
        const std::string peak = StudyDateText(DayAt(r, c.peak));
        out.Append(IcsAllDayEvent(prefix + "-" + peak + "@horavant", stampUtc, DayAt(r, c.peak),
                                  "Time cluster: " + std::to_string(c.score) + (c.score == 1 ? " hit" : " hits") + " from " +
                                      std::to_string(c.pivots) + (c.pivots == 1 ? " pivot" : " pivots"),
                                  description));
    }
    out.Append(kIcsCalendarEnd);
}

}  // namespace

std::string ClustersSummaryLine(const TStudyResult& r) {
    const TStudy& s = r.study;
    const std::string unit = std::string(r.countingText.empty() ? " day" : " session") + (s.tolerance == 1 ? "" : "s");
    std::string line = "Time clusters ";
    line += s.from ? StudyDateText(*s.from) + " to " + StudyDateText(*s.to) : "(no days)";
    line += ", " + CountingText(r) + ": " + std::to_string(r.hits.size()) + " hits, tolerance " +
            std::to_string(s.tolerance) + unit + ", minHits " + std::to_string(s.minHits) + ": " +
            std::to_string(r.clusters.size()) + (r.clusters.size() == 1 ? " cluster" : " clusters");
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
