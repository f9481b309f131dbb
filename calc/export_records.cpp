#include "export_records.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "text_helpers.h"

namespace horavant {
namespace {

constexpr std::string_view kCrLf = "\r\n";

bool NeedsCsvQuotes(std::string_view field) {
    for (const char c : field)
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

void AppendUnicodeEscape(TOutputBuffer& out, unsigned code) {
    static constexpr char kHex[] = "0123456789abcdef";
    char* p = out.Reserve(6);
    p[0] = '\\';
    p[1] = 'u';
    p[2] = '0';
    p[3] = '0';
    p[4] = kHex[(code >> 4) & 0xF];
    p[5] = kHex[code & 0xF];
    out.Commit(6);
}

// The two digits of a value below 100.
void AppendTwoDigits(char*& p, unsigned value) {
    WriteTwoDigits(p, value);
    p += 2;
}

// The shortest text of a double, in at most 32 characters. A whole number
// below 2^53 in magnitude that does not end in 0 is written as its digits:
// the doubles next to it are at most 1 away, so no shorter digit string
// reads back as it, and the fixed form of all its digits is shorter than any
// form with an exponent. to_chars writes everything else.
std::size_t WriteSerial(char* p, double value) {
    constexpr double kExactLimit = 9007199254740992.0;  // 2^53
    if (value > -kExactLimit && value < kExactLimit) {
        const int64_t whole = static_cast<int64_t>(value);
        if (static_cast<double>(whole) == value && whole % 10 != 0)
            return static_cast<std::size_t>(std::to_chars(p, p + 32, whole).ptr - p);
    }
    return static_cast<std::size_t>(std::to_chars(p, p + 32, value).ptr - p);
}

void AppendInt(TOutputBuffer& out, int64_t value) {
    char* p = out.Reserve(24);
    const auto result = std::to_chars(p, p + 24, value);
    out.Commit(static_cast<std::size_t>(result.ptr - p));
}

}  // namespace

void StartRecords(TOutputBuffer& out, TOutputFormat format, std::string_view csvHeader) {
    if (format == TOutputFormat::Csv) {
        out.Append(csvHeader);
        out.Append(kCrLf);
    } else if (format == TOutputFormat::Json) {
        out.Append("[\n");
    }
}

void FinishRecords(TOutputBuffer& out, TOutputFormat format, bool noRecords) {
    if (format == TOutputFormat::Json) out.Append(noRecords ? "]\n" : "\n]\n");
}

void AppendCsvField(TOutputBuffer& out, std::string_view field) {
    if (!NeedsCsvQuotes(field)) {
        out.Append(field);
        return;
    }
    out.Append('"');
    for (const char c : field) {
        if (c == '"') out.Append('"');
        out.Append(c);
    }
    out.Append('"');
}

void AppendJsonString(TOutputBuffer& out, std::string_view text) {
    out.Append('"');
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            // A run of plain characters at once.
            std::size_t j = i + 1;
            while (j < text.size()) {
                const unsigned char d = static_cast<unsigned char>(text[j]);
                if (d < 0x20 || d >= 0x80 || d == '"' || d == '\\') break;
                ++j;
            }
            out.Append(text.substr(i, j - i));
            i = j;
            continue;
        }
        switch (c) {
        case '"': out.Append("\\\""); break;
        case '\\': out.Append("\\\\"); break;
        case '\n': out.Append("\\n"); break;
        case '\r': out.Append("\\r"); break;
        case '\t': out.Append("\\t"); break;
        case '\b': out.Append("\\b"); break;
        case '\f': out.Append("\\f"); break;
        default:
            if (c < 0x20) {
                AppendUnicodeEscape(out, c);
            } else if (const std::size_t n = Utf8SequenceLength(text.substr(i)); n > 0) {
                out.Append(text.substr(i, n));
                i += n;
                continue;
            } else {
                AppendUnicodeEscape(out, c);
            }
        }
        ++i;
    }
    out.Append('"');
}

void AppendSerial(TOutputBuffer& out, double value) {
    // The longest shortest form of a double is 24 characters.
    out.Commit(WriteSerial(out.Reserve(32), value));
}

std::string SerialText(double value) {
    char text[32];
    return std::string(text, WriteSerial(text, value));
}

void AppendIsoDateTime(TOutputBuffer& out, TSerialDateTime value) {
    const std::optional<TDecodedDateTime> calendar = SplitCalendarDateTime(value);
    if (!calendar) return;
    const TDecodedDateTime& parts = *calendar;
    char* const start = out.Reserve(23);
    char* p = start;
    AppendTwoDigits(p, parts.year / 100u);
    AppendTwoDigits(p, parts.year % 100u);
    *p++ = '-';
    AppendTwoDigits(p, parts.month);
    *p++ = '-';
    AppendTwoDigits(p, parts.day);
    *p++ = 'T';
    AppendTwoDigits(p, parts.hour);
    *p++ = ':';
    AppendTwoDigits(p, parts.minute);
    *p++ = ':';
    AppendTwoDigits(p, parts.second);
    *p++ = '.';
    *p++ = static_cast<char>('0' + parts.millisecond / 100u);
    AppendTwoDigits(p, parts.millisecond % 100u);
    out.Commit(static_cast<std::size_t>(p - start));
}

void TProjectionWriter::Clear() { StartRecords(out_, format_, "cycle,label,text,iso,serial"); }

void TProjectionWriter::Append(const TCycleLine& line) {
    switch (format_) {
    case TOutputFormat::Ics: throw std::logic_error("Records are not written as iCalendar");
    case TOutputFormat::Text:
        out_.Append(line.line);
        out_.Append('\n');
        return;
    case TOutputFormat::Csv:
        AppendInt(out_, line.cycle);
        out_.Append(',');
        AppendCsvField(out_, line.label);
        out_.Append(',');
        AppendCsvField(out_, line.dateText);
        out_.Append(',');
        AppendIsoDateTime(out_, line.value);
        out_.Append(',');
        AppendSerial(out_, line.value);
        out_.Append(kCrLf);
        return;
    case TOutputFormat::Json:
        out_.Append(first_ ? "{\"cycle\":" : ",\n{\"cycle\":");
        first_ = false;
        AppendInt(out_, line.cycle);
        out_.Append(",\"label\":");
        AppendJsonString(out_, line.label);
        out_.Append(",\"text\":");
        AppendJsonString(out_, line.dateText);
        out_.Append(",\"iso\":\"");
        AppendIsoDateTime(out_, line.value);
        out_.Append("\",\"serial\":");
        AppendSerial(out_, line.value);
        out_.Append('}');
        return;
    }
}

void TProjectionWriter::Finish() { FinishRecords(out_, format_, first_); }

void TIntervalWriter::Clear() { StartRecords(out_, format_, "unit,value"); }

void TIntervalWriter::Append(const TIntervalLine& line) {
    switch (format_) {
    case TOutputFormat::Ics: throw std::logic_error("Records are not written as iCalendar");
    case TOutputFormat::Text:
        out_.Append(line.line);
        out_.Append('\n');
        return;
    case TOutputFormat::Csv:
    case TOutputFormat::Json: break;
    }
    const std::string_view unit = IntervalUnitName(line.unit);
    if (unit.empty()) return;  // the separator
    if (format_ == TOutputFormat::Csv) {
        out_.Append(unit);
        out_.Append(',');
        AppendCsvField(out_, line.valueText);
        out_.Append(kCrLf);
    } else {
        out_.Append(first_ ? "{\"unit\":\"" : ",\n{\"unit\":\"");
        first_ = false;
        out_.Append(unit);
        out_.Append("\",\"value\":");
        AppendJsonString(out_, line.valueText);
        out_.Append('}');
    }
}

void TIntervalWriter::Finish() { FinishRecords(out_, format_, first_); }

void WriteShiftRecord(TOutputBuffer& out, TOutputFormat format, std::string_view text, TSerialDateTime value) {
    switch (format) {
    case TOutputFormat::Ics: throw std::logic_error("Records are not written as iCalendar");
    case TOutputFormat::Text:
        out.Append(text);
        out.Append('\n');
        return;
    case TOutputFormat::Csv:
        out.Append("text,iso,serial");
        out.Append(kCrLf);
        AppendCsvField(out, text);
        out.Append(',');
        AppendIsoDateTime(out, value);
        out.Append(',');
        AppendSerial(out, value);
        out.Append(kCrLf);
        return;
    case TOutputFormat::Json:
        out.Append("[\n{\"text\":");
        AppendJsonString(out, text);
        out.Append(",\"iso\":\"");
        AppendIsoDateTime(out, value);
        out.Append("\",\"serial\":");
        AppendSerial(out, value);
        out.Append("}\n]\n");
        return;
    }
}

}  // namespace horavant
