#include "export/session_hours_records.h"

#include <cstdlib>
#include <optional>

#include "base/errors.h"
#include "base/iso_date.h"
#include "base/text_helpers.h"
#include "sessions/session_hours.h"

namespace horavant {
namespace {

// "+08:00", "-05:00".
std::string OffsetText(int32_t minutes) {
    char text[6] = {minutes < 0 ? '-' : '+', 0, 0, ':', 0, 0};
    const unsigned magnitude = static_cast<unsigned>(std::abs(minutes));
    WriteTwoDigits(text + 1, magnitude / 60);
    WriteTwoDigits(text + 4, magnitude % 60);
    return std::string(text, 6);
}

// "2024-11-29T09:30:00-05:00".
std::string MomentText(TSerialDay day, int32_t millisecond, const std::string& offset) {
    std::string text = IsoDateText(day) + 'T';
    const int32_t seconds = millisecond / 1000;
    char digits[2];
    for (const int32_t part : {seconds / 3600, seconds / 60 % 60, seconds % 60}) {
        if (text.back() != 'T') text += ':';
        WriteTwoDigits(digits, static_cast<unsigned>(part));
        text.append(digits, 2);
    }
    return text + offset;
}

}  // namespace

void WriteSessionHoursList(TOutputBuffer& out, TOutputFormat format, const TTradingCalendar& calendar,
                           TSerialDay from, TSerialDay to) {
    const TSessionHours* hours = calendar.SessionHours();
    if (!hours) throw EConvertError(calendar.Code() + " has no session hours");
    const bool text = format == TOutputFormat::Text;
    std::optional<TRecordWriter> records;
    if (text) {
        out.Append("Calendar: " + calendar.Code() + " session hours, " + hours->TimeZone() + " time\n");
    } else {
        records.emplace(out, format, TListKind::SessionHours);
        records->Start();
    }
    for (const TSerialDay day : calendar.SessionsIn(from, to)) {
        const TDaySpans& spans = hours->SpansOn(day);
        const TOpenSpan first = spans.View().front(), last = spans.View().back();
        const std::string offset = OffsetText(UtcOffsetMinutes(hours->TimeZone(), day, first.Open));
        const std::string_view note = hours->NoteOn(day);
        if (text) {
            out.Append(IsoDateText(day) + '\t' + SpansText(spans) + "\tUTC" + offset);
            if (!note.empty()) {
                out.Append('\t');
                out.Append(note);
            }
            out.Append('\n');
            continue;
        }
        records->Iso(static_cast<double>(day), TIsoPrecision::Date);
        records->Text(SpansText(spans));
        records->Text(MomentText(day, first.Open, offset));
        records->Text(MomentText(day, last.Close, OffsetText(UtcOffsetMinutes(hours->TimeZone(), day, last.Close))));
        records->Text(offset);
        records->Text(note);
        records->EndRecord();
    }
    if (!text) records->Finish();
}

}  // namespace horavant
