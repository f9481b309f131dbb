#include "session_records.h"

#include <stdexcept>

namespace horavant {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// Writes the list: a header row or the array's opening, a record per item,
// the array's end.
template <class TItem, class TWriteItem>
void WriteList(TOutputBuffer& out, TOutputFormat format, std::string_view csvHeader, const std::vector<TItem>& items,
               TWriteItem writeItem) {
    if (format == TOutputFormat::Ics) throw std::logic_error("Lists are not written as iCalendar");
    StartRecords(out, format, csvHeader);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (format == TOutputFormat::Json && i > 0) out.Append(",\n");
        writeItem(items[i]);
        if (format == TOutputFormat::Text) out.Append('\n');
        if (format == TOutputFormat::Csv) out.Append(kCrLf);
    }
    FinishRecords(out, format, items.empty());
}

}  // namespace

void WriteSessionList(TOutputBuffer& out, TOutputFormat format, const std::vector<TSerialDay>& sessions) {
    WriteList(out, format, "date", sessions, [&](TSerialDay day) {
        if (format == TOutputFormat::Json) out.Append("{\"date\":\"");
        out.Append(IsoDateText(day));
        if (format == TOutputFormat::Json) out.Append("\"}");
    });
}

void WriteHolidayList(TOutputBuffer& out, TOutputFormat format, const std::vector<THoliday>& holidays) {
    WriteList(out, format, "date,name", holidays, [&](const THoliday& h) {
        switch (format) {
        case TOutputFormat::Text:
            out.Append(IsoDateText(h.day));
            out.Append('\t');
            out.Append(h.name);
            return;
        case TOutputFormat::Csv:
            out.Append(IsoDateText(h.day));
            out.Append(',');
            AppendCsvField(out, h.name);
            return;
        case TOutputFormat::Json:
            out.Append("{\"date\":\"");
            out.Append(IsoDateText(h.day));
            out.Append("\",\"name\":");
            AppendJsonString(out, h.name);
            out.Append('}');
            return;
        case TOutputFormat::Ics: return;
        }
    });
}

}  // namespace horavant
