#include "export_records.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "errors.h"
#include "extended.h"

namespace horavant {
namespace {

constexpr std::string_view kCrLf = "\r\n";

bool NeedsCsvQuotes(std::string_view field) {
    for (const char c : field)
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

// Length of the valid UTF-8 sequence at the start of s, or 0.
std::size_t Utf8SequenceLength(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(0);
    std::size_t length;
    uint32_t code;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        code = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        code = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        code = b0 & 0x07;
    } else {
        return 0;
    }
    if (s.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and codes past U+10FFFF are not valid.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))) return 0;
    if (code >= 0xD800 && code <= 0xDFFF) return 0;
    return length;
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

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The two digits of a value below 100.
void AppendTwoDigits(char*& p, unsigned value) {
    std::memcpy(p, kDigitPairs + 2 * value, 2);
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

// The label that starts each interval line, and its unit name as a record
// shows it.
struct TIntervalLine {
    std::string_view label;
    std::string_view unit;
};
constexpr TIntervalLine kIntervalLines[12] = {
    {"Minutes: ", "minutes"},       {"Hours:   ", "hours"},          {"Days:    ", "days"},
    {"Weeks:   ", "weeks"},         {"Months:  ", "months"},         {"Years:   ", "years"},
    {"         OR ", ""},           {"Years: ", "breakdown_years"},  {"Weeks: ", "breakdown_weeks"},
    {"Days: ", "breakdown_days"},   {"Hours: ", "breakdown_hours"},  {"Minutes: ", "breakdown_minutes"},
};

}  // namespace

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
    // Outside this range the day cannot be in the years 1 to 9999, and the
    // split would wrap or fail.
    if (!(value > -693594.0 && value < 2958466.0)) return;
    TDecodedDateTime parts;
    try {
        parts = SplitSerialDateTime(value);
    } catch (const Exception&) {
        InitFloatingPointEnvironment();
        return;
    }
    // Rounding to the millisecond can carry a value at the edge out of range.
    if (parts.year < 1 || parts.year > 9999) return;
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

void TProjectionWriter::Clear() {
    if (format_ == TOutputFormat::Csv) {
        out_.Append("cycle,label,text,iso,serial");
        if (!convention_.empty()) out_.Append(",calendar");
        out_.Append(kCrLf);
    } else if (format_ == TOutputFormat::Json) {
        out_.Append("[\n");
    }
}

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
        if (!convention_.empty()) {
            out_.Append(',');
            AppendCsvField(out_, convention_);
        }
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
        if (!convention_.empty()) {
            out_.Append(",\"calendar\":");
            AppendJsonString(out_, convention_);
        }
        out_.Append('}');
        return;
    }
}

void TProjectionWriter::Finish() {
    if (format_ == TOutputFormat::Json) out_.Append(first_ ? "]\n" : "\n]\n");
}

std::string_view IntervalUnitName(int lineIndex) {
    return lineIndex >= 0 && lineIndex < 12 ? kIntervalLines[lineIndex].unit : std::string_view{};
}

void TIntervalWriter::Clear() {
    index_ = 0;
    if (format_ == TOutputFormat::Csv) {
        out_.Append("unit,value");
        out_.Append(kCrLf);
    } else if (format_ == TOutputFormat::Json) {
        out_.Append("[\n");
    }
}

void TIntervalWriter::Append(std::string_view line) {
    if (format_ == TOutputFormat::Ics) throw std::logic_error("Records are not written as iCalendar");
    const int index = index_++;
    if (format_ == TOutputFormat::Text) {
        out_.Append(line);
        out_.Append('\n');
        return;
    }
    if (index >= 12 || !line.starts_with(kIntervalLines[index].label))
        throw std::runtime_error("Unexpected interval line: " + std::string(line));
    const std::string_view unit = kIntervalLines[index].unit;
    if (unit.empty()) return;  // the separator
    const std::string_view value = line.substr(kIntervalLines[index].label.size());
    if (format_ == TOutputFormat::Csv) {
        out_.Append(unit);
        out_.Append(',');
        AppendCsvField(out_, value);
        out_.Append(kCrLf);
    } else {
        out_.Append(first_ ? "{\"unit\":\"" : ",\n{\"unit\":\"");
        first_ = false;
        out_.Append(unit);
        out_.Append("\",\"value\":");
        AppendJsonString(out_, value);
        out_.Append('}');
    }
}

void TIntervalWriter::Finish() {
    if (format_ == TOutputFormat::Json) out_.Append(first_ ? "]\n" : "\n]\n");
}

void WriteShiftRecord(TOutputBuffer& out, TOutputFormat format, std::string_view text, TSerialDateTime value,
                      std::string_view convention) {
    switch (format) {
    case TOutputFormat::Ics: throw std::logic_error("Records are not written as iCalendar");
    case TOutputFormat::Text:
        out.Append(text);
        out.Append('\n');
        return;
    case TOutputFormat::Csv:
        out.Append(convention.empty() ? "text,iso,serial" : "text,iso,serial,calendar");
        out.Append(kCrLf);
        AppendCsvField(out, text);
        out.Append(',');
        AppendIsoDateTime(out, value);
        out.Append(',');
        AppendSerial(out, value);
        if (!convention.empty()) {
            out.Append(',');
            AppendCsvField(out, convention);
        }
        out.Append(kCrLf);
        return;
    case TOutputFormat::Json:
        out.Append("[\n{\"text\":");
        AppendJsonString(out, text);
        out.Append(",\"iso\":\"");
        AppendIsoDateTime(out, value);
        out.Append("\",\"serial\":");
        AppendSerial(out, value);
        if (!convention.empty()) {
            out.Append(",\"calendar\":");
            AppendJsonString(out, convention);
        }
        out.Append("}\n]\n");
        return;
    }
}

}  // namespace horavant
