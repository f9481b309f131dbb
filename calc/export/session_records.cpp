#include "export/session_records.h"

#include "base/iso_date.h"

namespace horavant {

void WriteSessionList(TOutputBuffer& out, TOutputFormat format, const std::vector<TSerialDay>& sessions) {
    if (format == TOutputFormat::Text) {
        for (const TSerialDay day : sessions) {
            out.Append(IsoDateText(day));
            out.Append('\n');
        }
        return;
    }
    TRecordWriter records(out, format, TListKind::Sessions);
    records.Start();
    for (const TSerialDay day : sessions) {
        records.Iso(day, TIsoPrecision::Date);
        records.EndRecord();
    }
    records.Finish();
}

void WriteHolidayList(TOutputBuffer& out, TOutputFormat format, const std::vector<THoliday>& holidays) {
    if (format == TOutputFormat::Text) {
        for (const THoliday& h : holidays) {
            out.Append(IsoDateText(h.Day));
            out.Append('\t');
            out.Append(h.Name);
            out.Append('\n');
        }
        return;
    }
    TRecordWriter records(out, format, TListKind::Holidays);
    records.Start();
    for (const THoliday& h : holidays) {
        records.Iso(h.Day, TIsoPrecision::Date);
        records.Text(h.Name);
        records.EndRecord();
    }
    records.Finish();
}

}  // namespace horavant
