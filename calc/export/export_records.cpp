#include "export/export_records.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <stdexcept>

#include "base/text_helpers.h"
#include "text/date_pattern.h"
#include "text/number_text.h"
#include "text/regional.h"

namespace horavant {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// Whether any of the 16 bytes of v is a comma, a quote, CR or LF.
bool HasCsvSpecial(__m128i v) {
    const auto is = [v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    const __m128i hits = _mm_or_si128(_mm_or_si128(is(','), is('"')), _mm_or_si128(is('\r'), is('\n')));
    return _mm_movemask_epi8(hits) != 0;
}

[[gnu::always_inline]] inline bool NeedsCsvQuotes(std::string_view field) {
    // Sixteen bytes at a time, the last sixteen overlapping the ones before;
    // a shorter field as two overlapping words of 8 or 4 bytes: a
    // projection's date text is checked in one or two steps, a label in one.
    const char* const p = field.data();
    const std::size_t n = field.size();
    const auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    if (n >= 16) {
        for (std::size_t i = 0; i + 16 <= n; i += 16)
            if (HasCsvSpecial(load(p + i))) return true;
        return HasCsvSpecial(load(p + n - 16));
    }
    uint64_t first = 0, last = 0;
    if (n >= 8) {
        std::memcpy(&first, p, 8);
        std::memcpy(&last, p + n - 8, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        first = uint64_t{a} << 32 | b;
        last = first;
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const char c = p[i];
            if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
        }
        return false;
    }
    return HasCsvSpecial(_mm_set_epi64x(static_cast<long long>(last), static_cast<long long>(first)));
}

// Writes a CSV field at p, which has room for twice its length and two
// characters more; returns the end.
[[gnu::always_inline]] inline char* WriteCsvField(char* p, std::string_view field) {
    if (!NeedsCsvQuotes(field)) {
        if (field.size() <= kShortCopyLimit) {
            CopyShort(p, field.data(), field.size());
        } else {
            std::memcpy(p, field.data(), field.size());
        }
        return p + field.size();
    }
    *p++ = '"';
    for (const char c : field) {
        if (c == '"') *p++ = '"';
        *p++ = c;
    }
    *p++ = '"';
    return p;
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

}  // namespace

void AppendInt(TOutputBuffer& out, int64_t value) {
    char* p = out.Reserve(24);
    const auto result = std::to_chars(p, p + 24, value);
    out.Commit(static_cast<std::size_t>(result.ptr - p));
}

void AppendFigure(TOutputBuffer& out, double value) {
    char* const p = out.Reserve(kNumberTextRoom);
    const std::size_t n = WriteNumberText(p, value);
    const char mark = CurrentRegionalFormats().DecimalMark;
    if (mark != '.')
        for (std::size_t i = 0; i < n; ++i)
            if (p[i] == mark) p[i] = '.';
    out.Commit(n);
}

namespace {

std::vector<TColumn> SchemaColumns(TListKind list, bool withSessions) {
    std::vector<TColumn> columns;
    for (const TField& field : ListSchema(list).Fields)
        if (withSessions || !field.SessionsOnly)
            columns.push_back({field.Name, field.Formats != TFieldFormats::JsonOnly,
                               field.Formats != TFieldFormats::CsvOnly});
    return columns;
}

}  // namespace

void AppendCsvField(TOutputBuffer& out, std::string_view field) {
    if (!NeedsCsvQuotes(field)) {
        out.Append(field);
        return;
    }
    if (2 * field.size() + 2 <= TOutputBuffer::kCapacity) {
        char* const p = out.Reserve(2 * field.size() + 2);
        out.Commit(static_cast<std::size_t>(WriteCsvField(p, field) - p));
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

void AppendIsoDateTime(TOutputBuffer& out, TSerialDateTime value) {
    if (const std::optional<TDecodedDateTime> parts = SplitCalendarDateTime(value))
        out.Commit(WriteIsoDateTime(out.Reserve(kIsoDateTimeRoom), *parts, TIsoPrecision::Milliseconds));
}

TRecordWriter::TRecordWriter(TOutputBuffer& out, TOutputFormat format, std::vector<TColumn> columns)
    : out_(out), json_(format == TOutputFormat::Json), columns_(std::move(columns)) {
    if (format != TOutputFormat::Csv && format != TOutputFormat::Json)
        throw std::logic_error("Records are written as CSV or JSON");
    const auto set = [](char (&to)[kPrefixRoom], uint8_t& length, const std::string& text) {
        if (text.size() > kPrefixRoom) throw std::logic_error("Column name too long: " + text);
        std::memcpy(to, text.data(), text.size());
        length = static_cast<uint8_t>(text.size());
    };
    bool firstWritten = true;
    for (const TColumn& column : columns_) {
        TPrefix prefix;
        prefix.written = json_ ? column.InJson : column.InCsv;
        if (json_) {
            const std::string key = "\"" + std::string(column.Name) + "\":";
            set(prefix.text, prefix.length, (firstWritten ? "{" : ",") + key);
            set(prefix.textAfterFirstRecord, prefix.lengthAfterFirstRecord, (firstWritten ? ",\n{" : ",") + key);
        } else if (prefix.written && !firstWritten) {
            set(prefix.text, prefix.length, ",");
            set(prefix.textAfterFirstRecord, prefix.lengthAfterFirstRecord, ",");
        }
        if (prefix.written) firstWritten = false;
        prefixes_.push_back(prefix);
    }
}

TRecordWriter::TRecordWriter(TOutputBuffer& out, TOutputFormat format, TListKind list, bool withSessions)
    : TRecordWriter(out, format, SchemaColumns(list, withSessions)) {}

// The opening waits for the first record (or the end), so that a list that
// fails before any record writes nothing.
void TRecordWriter::Start() { opening_ = true; }

bool TRecordWriter::NextOfFirstRecord(const TPrefix& prefix) {
    if (opening_) WriteOpening();
    char* const p = out_.Reserve(kPrefixRoom);
    std::memcpy(p, prefix.text, kPrefixRoom);
    out_.Commit(prefix.length);
    return true;
}

void TRecordWriter::WriteOpening() {
    opening_ = false;
    if (json_) {
        out_.Append("[\n");
        return;
    }
    bool firstColumn = true;
    for (const TColumn& column : columns_) {
        if (!column.InCsv) continue;
        if (!firstColumn) out_.Append(',');
        firstColumn = false;
        out_.Append(column.Name);
    }
    out_.Append(kCrLf);
}

void TRecordWriter::Null() {
    if (Next() && json_) out_.Append("null");
}

void TRecordWriter::Flag(bool value) {
    if (Next()) out_.Append(value ? "true" : "false");
}

void TRecordWriter::Number(std::optional<double> value) {
    if (value) Number(*value);
    else Null();
}

void TRecordWriter::TextList(const std::vector<std::string>& values) {
    if (!Next()) return;
    if (!json_) throw std::logic_error("A list of texts is written in JSON only");
    out_.Append('[');
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out_.Append(',');
        AppendJsonString(out_, values[i]);
    }
    out_.Append(']');
}

void TRecordWriter::Finish() {
    if (opening_) WriteOpening();
    if (json_) out_.Append(first_ ? "]\n" : "\n]\n");
}

namespace {

// The records of a list that may be text: text lists write lines instead.
TOutputFormat RecordFormat(TOutputFormat format) {
    if (format == TOutputFormat::Ics) throw std::logic_error("Records are not written as iCalendar");
    return format == TOutputFormat::Json ? TOutputFormat::Json : TOutputFormat::Csv;
}

}  // namespace

TProjectionWriter::TProjectionWriter(TOutputBuffer& out, TOutputFormat format, std::string convention)
    : out_(out), format_(format), convention_(std::move(convention)) {
    if (format_ == TOutputFormat::Ics) throw std::logic_error("Records are not written as iCalendar");
}

// The records are written straight below, field by field in the schema's
// order; the header row is the schema's.
// The opening waits for the first line (or the end), so that a projection
// that fails before any line writes nothing.
void TProjectionWriter::Clear() { opening_ = true; }

void TProjectionWriter::WriteOpening() {
    opening_ = false;
    if (format_ == TOutputFormat::Csv) {
        bool first = true;
        for (std::string_view name : FieldNames(TListKind::Projection, !convention_.empty())) {
            if (!first) out_.Append(',');
            first = false;
            out_.Append(name);
        }
        out_.Append(kCrLf);
    } else if (format_ == TOutputFormat::Json) {
        out_.Append("[\n");
    }
}

// A projection writes up to millions of records, so its two record forms are
// written straight, without the general record writer's per-column steps.
void TProjectionWriter::Append(const TCycleLine& line) {
    if (opening_) [[unlikely]] WriteOpening();
    switch (format_) {
    case TOutputFormat::Ics:
    case TOutputFormat::Text:
        out_.Append(line.Line);
        out_.Append('\n');
        return;
    case TOutputFormat::Csv: {
        // The record up to its last column in one reservation: a cycle's
        // text has at most 24 characters, a label is a number's text and a
        // date text is at most kMaxDateTimeTextLength characters, each of the
        // two written quoted at most twice as long.
        if (line.CycleText.size() > 24 || line.Label.size() > kNumberTextRoom ||
            line.DateText.size() > kMaxDateTimeTextLength)
            throw std::logic_error("A projection's line is longer than its texts can be");
        constexpr std::size_t kRoom =
            24 + 2 * (kNumberTextRoom + kMaxDateTimeTextLength + 2) + kIsoDateTimeRoom + 32 + 8;
        char* const start = out_.Reserve(kRoom);
        char* p = start;
        if (line.CycleText.empty()) {
            p = std::to_chars(start, start + 24, line.Cycle).ptr;
        } else {
            CopyShort(p, line.CycleText.data(), line.CycleText.size());
            p += line.CycleText.size();
        }
        *p++ = ',';
        p = WriteCsvField(p, line.Label);
        *p++ = ',';
        p = WriteCsvField(p, line.DateText);
        *p++ = ',';
        p += WriteIso(p, line);
        *p++ = ',';
        p += WriteSerial(p, line.Value);
        if (convention_.empty()) {
            *p++ = '\r';
            *p++ = '\n';
            out_.Commit(static_cast<std::size_t>(p - start));
            return;
        }
        out_.Commit(static_cast<std::size_t>(p - start));
        out_.Append(',');
        AppendCsvField(out_, convention_);
        out_.Append(kCrLf);
        return;
    }
    case TOutputFormat::Json:
        out_.Append(first_ ? "{\"cycle\":" : ",\n{\"cycle\":");
        first_ = false;
        AppendInt(out_, line.Cycle);
        out_.Append(",\"label\":");
        AppendJsonString(out_, line.Label);
        out_.Append(",\"text\":");
        AppendJsonString(out_, line.DateText);
        out_.Append(",\"iso\":\"");
        out_.Commit(WriteIso(out_.Reserve(kIsoDateTimeRoom), line));
        out_.Append("\",\"serial\":");
        AppendSerial(out_, line.Value);
        if (!convention_.empty()) {
            out_.Append(",\"calendar\":");
            AppendJsonString(out_, convention_);
        }
        out_.Append('}');
        return;
    }
}

std::size_t TProjectionWriter::WriteIso(char* p, const TCycleLine& line) {
    const std::optional<TDecodedDateTime> calendarParts = CalendarPartsOf(line);
    if (!calendarParts) return 0;
    const TDecodedDateTime& parts = *calendarParts;
    const uint64_t day = uint64_t{parts.Year} | uint64_t{parts.Month} << 16 | uint64_t{parts.Day} << 32;
    if (day != isoDay_) {
        WriteIsoDateTime(isoDate_, parts, TIsoPrecision::Date);
        isoDay_ = day;
    }
    std::memcpy(p, isoDate_, 10);
    return 10 + WriteIsoTimeOfDay(p + 10, parts, TIsoPrecision::Milliseconds);
}

void TProjectionWriter::Finish() {
    if (opening_) WriteOpening();
    if (format_ == TOutputFormat::Json) out_.Append(first_ ? "]\n" : "\n]\n");
}

TIntervalWriter::TIntervalWriter(TOutputBuffer& out, TOutputFormat format, std::string convention)
    : out_(out), format_(format), convention_(std::move(convention)),
      records_(out, RecordFormat(format), TListKind::Interval, !convention_.empty()) {}

void TIntervalWriter::Clear() {
    if (format_ != TOutputFormat::Text) records_.Start();
}

void TIntervalWriter::Append(const TIntervalLine& line) {
    if (format_ == TOutputFormat::Text) {
        AppendTextLine(line.Line);
        return;
    }
    const std::string_view unit = IntervalUnitName(line.Unit);
    if (unit.empty()) return;  // the separator
    AppendFigure(unit, line.Value, line.ValueText, line.Line);
}

void TIntervalWriter::AppendFigure(std::string_view unit, double value, std::string_view text, std::string_view line) {
    if (format_ == TOutputFormat::Text) {
        AppendTextLine(line);
        return;
    }
    records_.Text(unit);
    records_.Figure(value);
    records_.Text(text);
    if (!convention_.empty()) records_.Text(convention_);
    records_.EndRecord();
}

void TIntervalWriter::AppendTextLine(std::string_view line) {
    if (format_ != TOutputFormat::Text) return;
    out_.Append(line);
    out_.Append('\n');
}

void TIntervalWriter::Finish() {
    if (format_ != TOutputFormat::Text) records_.Finish();
}

void WriteShiftRecord(TOutputBuffer& out, TOutputFormat format, std::string_view text, TSerialDateTime value,
                      std::string_view convention) {
    if (format == TOutputFormat::Text) {
        out.Append(text);
        out.Append('\n');
        return;
    }
    TRecordWriter records(out, RecordFormat(format), TListKind::Shift, !convention.empty());
    records.Start();
    records.Text(text);
    records.Iso(value, TIsoPrecision::Milliseconds);
    records.Number(value);
    if (!convention.empty()) records.Text(convention);
    records.EndRecord();
    records.Finish();
}

void WriteStepRecord(TOutputBuffer& out, TOutputFormat format, std::string_view text, TSerialDateTime value) {
    TRecordWriter records(out, RecordFormat(format), TListKind::Step);
    records.Start();
    records.Text(text);
    records.Iso(value, TIsoPrecision::Milliseconds);
    records.Number(value);
    records.EndRecord();
    records.Finish();
}

}  // namespace horavant
