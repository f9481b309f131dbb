#pragma once
// The ways of writing results: the lines as the window shows them, CSV
// (RFC 4180, CRLF line ends, a header row) and JSON (an array of records).
// The command line writes its output through these, and the window saves its
// lists through the same CSV records.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/iso_date.h"
#include "base/serial_date.h"
#include "base/shortest_decimal.h"
#include "export/export_buffer.h"
#include "export/export_schema.h"
#include "projection/cycles.h"
#include "projection/interval.h"

namespace horavant {

// Ics, the iCalendar file of a projection, is written by TIcsCalendarStream
// (ics_writer.h); the record writers here take the other three.
enum class TOutputFormat { Text, Csv, Json, Ics };

// A CSV field: quoted, with quotes doubled, when it holds a comma, a quote,
// CR or LF; otherwise as it stands.
void AppendCsvField(TOutputBuffer& out, std::string_view field);

// A JSON string with its quotes. Valid UTF-8 is copied; a byte that is not
// part of a valid UTF-8 sequence is taken as the Latin-1 character of its code
// and escaped; control characters are escaped.
void AppendJsonString(TOutputBuffer& out, std::string_view text);

// The shortest decimal that reads back as the same double.
void AppendSerial(TOutputBuffer& out, double value);

// YYYY-MM-DDTHH:MM:SS.mmm, to the millisecond as the date texts round it;
// nothing for a value outside the years 1 to 9999.
void AppendIsoDateTime(TOutputBuffer& out, TSerialDateTime value);

// A column of a list of records; one that is not in CSV stands only in the
// JSON records, and one that is not in JSON only in CSV (a JSON array
// spread over several CSV columns).
struct TColumn {
    std::string_view Name;
    bool InCsv = true;
    bool InJson = true;
};

// A list of records as CSV (a header row, a row per record, CRLF line ends)
// or JSON (an array of objects, one per line, keyed by the column names).
// Each record gives its values in the order of the columns, then ends.
class TRecordWriter {
public:
    TRecordWriter(TOutputBuffer& out, TOutputFormat format, std::vector<TColumn> columns);
    // The columns of a list of the schema; withSessions adds the fields of a
    // list that counts sessions.
    TRecordWriter(TOutputBuffer& out, TOutputFormat format, TListKind list, bool withSessions = false);
    // The header row, or the opening of the array: written with the first
    // record, or by Finish when there is none.
    void Start();
    // The values of a record, defined below: they sit in the hot loop of a
    // projection written as CSV or JSON, so they are inline.
    void Text(std::string_view value);  // a CSV field, a JSON string
    void Number(double value);          // the shortest decimal that reads back
    void Whole(int64_t value);
    // A figure as NumberToText writes it, with '.' for the decimal mark.
    void Figure(double value);
    void Iso(TSerialDateTime value, TIsoPrecision precision);  // empty outside the years 1 to 9999
    void Null();                        // JSON null, an empty CSV field
    void Flag(bool value);              // true or false
    void Number(std::optional<double> value);  // Null when nothing
    void TextList(const std::vector<std::string>& values);  // a JSON array of strings
    void EndRecord();
    // Closes the JSON array (writing the opening first when no record came).
    void Finish();

private:
    // The separator and key before the next value; false when its column
    // is not written in this format.
    bool Next();
    void WriteOpening();

    // What stands before a column's value, made once: in CSV the comma, in
    // JSON the key (with the record's opening before the first column). Each
    // is padded, so that it is copied in one piece of fixed size.
    static constexpr std::size_t kPrefixRoom = 32;
    struct TPrefix {
        bool written = false;
        uint8_t length = 0;
        uint8_t lengthAfterFirstRecord = 0;
        char text[kPrefixRoom] = {};
        char textAfterFirstRecord[kPrefixRoom] = {};
    };

    TOutputBuffer& out_;
    bool json_;
    std::vector<TColumn> columns_;
    std::vector<TPrefix> prefixes_;
    std::size_t column_ = 0;
    bool first_ = true;
    bool opening_ = false;  // started, the opening not yet written

    bool NextOfFirstRecord(const TPrefix& prefix);
};

// A whole number in decimal.
void AppendInt(TOutputBuffer& out, int64_t value);

// NumberToText of the value with '.' for the decimal mark, whatever the
// regional one: the figure a line shows, as a JSON or CSV number.
void AppendFigure(TOutputBuffer& out, double value);

inline bool TRecordWriter::Next() {
    const TPrefix& prefix = prefixes_[column_++];
    if (!prefix.written) return false;
    if (first_) [[unlikely]] return NextOfFirstRecord(prefix);
    char* const p = out_.Reserve(kPrefixRoom);
    std::memcpy(p, prefix.textAfterFirstRecord, kPrefixRoom);
    out_.Commit(prefix.lengthAfterFirstRecord);
    return true;
}

inline void TRecordWriter::Text(std::string_view value) {
    if (!Next()) return;
    if (json_) {
        AppendJsonString(out_, value);
    } else {
        AppendCsvField(out_, value);
    }
}

inline void TRecordWriter::Number(double value) {
    if (Next()) AppendSerial(out_, value);
}

inline void TRecordWriter::Whole(int64_t value) {
    if (Next()) AppendInt(out_, value);
}

inline void TRecordWriter::Figure(double value) {
    if (Next()) AppendFigure(out_, value);
}

inline void TRecordWriter::Iso(TSerialDateTime value, TIsoPrecision precision) {
    if (!Next()) return;
    if (json_) out_.Append('"');
    if (const std::optional<TDecodedDateTime> parts = SplitCalendarDateTime(value))
        out_.Commit(WriteIsoDateTime(out_.Reserve(kIsoDateTimeRoom), *parts, precision));
    if (json_) out_.Append('"');
}

inline void TRecordWriter::EndRecord() {
    if (json_) {
        out_.Append('}');
    } else {
        out_.Append("\r\n");
    }
    column_ = 0;
    first_ = false;
}

// Writes a projection as it is made. Clear starts the output (the CSV header
// row, or the opening of the JSON array, written with the first line or by
// Finish); Finish closes a JSON array. A projection that fails before its
// first line writes nothing; one that fails later is left unclosed, so that
// a JSON reader cannot take it for a whole one.
class TProjectionWriter : public TCycleList {
public:
    // A projection in sessions gives its counting convention ("XNYS
    // sessions, day 0"): a last column "calendar" of every row.
    TProjectionWriter(TOutputBuffer& out, TOutputFormat format, std::string convention = {});
    void Clear() override;
    void Append(const TCycleLine& line) override;
    void Finish();

private:
    // Writes the ISO text of the line's date-time at p (room for
    // kIsoDateTimeRoom characters), nothing outside the years 1 to 9999;
    // returns the length. The date of the day written last is kept.
    std::size_t WriteIso(char* p, const TCycleLine& line);

    void WriteOpening();

    TOutputBuffer& out_;
    TOutputFormat format_;
    std::string convention_;
    bool first_ = true;
    bool opening_ = false;  // cleared, the opening not yet written
    uint64_t isoDay_ = 0;     // the year, month and day of isoDate_; 0 for none
    char isoDate_[16] = {};   // YYYY-MM-DD
};

// Writes the twelve lines of an interval. As CSV or JSON each figure is a
// record of its unit, its number and its text; the separator line is no
// figure. An interval that counts sessions gives its counting convention, a
// last field "calendar" of every record.
class TIntervalWriter : public TIntervalList {
public:
    TIntervalWriter(TOutputBuffer& out, TOutputFormat format, std::string convention = {});
    void Clear() override;
    void Append(const TIntervalLine& line) override;
    // One more figure after the twelve (the sessions between the dates): as
    // text its line, as CSV or JSON a record.
    void AppendFigure(std::string_view unit, double value, std::string_view text, std::string_view line);
    // A line of the text alone (the counting convention below the figures).
    void AppendTextLine(std::string_view line);
    void Finish();

private:
    TOutputBuffer& out_;
    TOutputFormat format_;
    std::string convention_;
    TRecordWriter records_;
};

// The one record of a shift: its text, and the value it shows; a shift in
// sessions adds its counting convention as a last field "calendar".
void WriteShiftRecord(TOutputBuffer& out, TOutputFormat format, std::string_view text, TSerialDateTime value,
                      std::string_view convention = {});

// The stepped end of step as a record (text: its line).
void WriteStepRecord(TOutputBuffer& out, TOutputFormat format, std::string_view text, TSerialDateTime value);

// The schema as records (CSV or JSON), one per field of every list.
void WriteSchemaRecords(TOutputBuffer& out, TOutputFormat format);

}  // namespace horavant
