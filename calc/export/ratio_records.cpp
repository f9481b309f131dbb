/*
 * Turns computed time ratios into either aligned text for a reader or CSV and JSON records. Text
 * goes straight into the buffer and returns early. The other formats share one TRecordWriter,
 * which is started, given its fields and an EndRecord per ratio, then finished.
 */
#include "export/ratio_records.h"

#include <algorithm>
#include <string>

#include "projection/cycles.h"
#include "text/date_pattern.h"
#include "text/number_text.h"

namespace horavant {
namespace {

void AppendLine(TOutputBuffer& out, std::string_view head, std::string_view text) {
    out.Append(head);
    out.Append(text);
    out.Append('\n');
}

std::string_view LinesHeading(TRatioBase base) {
    switch (base) {
    case TRatioBase::Extension: return "Extensions from B:";
    case TRatioBase::Projection: return "Projections from C:";
    case TRatioBase::Retracement: return "Retracements from A:";
    }
    // A value outside the three cases gives an empty heading, which the caller writes as a blank
    // line.
    return {};
}

}  // namespace

void WriteTimeRatios(TOutputBuffer& out, TOutputFormat format, const TTimeRatioRequest& request,
                     const TTimeRatios& ratios, std::string_view unit, std::string_view convention) {
    if (format == TOutputFormat::Text) {
        AppendLine(out, "Pivot A:  ", DateTimeToText(request.From));
        AppendLine(out, "Pivot B:  ", DateTimeToText(request.To));
        if (request.Base == TRatioBase::Projection) AppendLine(out, "Pivot C:  ", DateTimeToText(request.ProjectFrom));
        // One of a unit is named in the singular.
        const std::string_view name = ratios.Length == 1 && unit.ends_with('s') ? unit.substr(0, unit.size() - 1) : unit;
        // A length of 1 with "sessions" reads "1 session"; 0 or 2 keeps the plural. Testing for
        // the final s first also keeps size() - 1 from wrapping on an empty unit.
        AppendLine(out, "A to B:   ", NumberToText(ratios.Length) + " " + std::string(name));
        if (!convention.empty()) AppendLine(out, "Calendar: ", convention);
        AppendLine(out, LinesHeading(request.Base), "");
        // The figures padded to the widest, so that the dates line up.
        std::size_t width = 0;
        // The width must be known before the first line is written, hence two passes: "0.5" beside
        // "1.618" gives 5.
        for (const TRatioLine& line : ratios.Lines) width = std::max(width, NumberToText(line.Ratio).size());
        for (const TRatioLine& line : ratios.Lines) {
            std::string figure = NumberToText(line.Ratio);
            // This can only pad, never cut, because width is the maximum over these same texts.
            figure.resize(width, ' ');
            out.Append(figure);
            out.Append(kCycleLabelGap);
            AppendLine(out, "", DateTimeToText(line.Value));
        }
        return;
    }
    // The flag and the calendar field below rest on the same test, so change them together.
    TRecordWriter records(out, format, TListKind::Ratios, !convention.empty());
    records.Start();
    for (const TRatioLine& line : ratios.Lines) {
        records.Number(line.Ratio);
        records.Text(DateTimeToText(line.Value));
        records.Iso(line.Value, TIsoPrecision::Milliseconds);
        records.Number(line.Value);
        if (!convention.empty()) records.Text(convention);
        records.EndRecord();
    }
    records.Finish();
}

}  // namespace horavant
