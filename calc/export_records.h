#pragma once
// The ways of writing results: the lines as the window shows them, CSV
// (RFC 4180, CRLF line ends, a header row) and JSON (an array of records).
// The command line writes its output through these, and the window saves its
// lists through the same CSV records.
#include <string>
#include <string_view>

#include "cycles.h"
#include "interval.h"
#include "export_buffer.h"
#include "serial_date.h"

namespace horavant {

// Ics, the iCalendar file of a projection, is written by TIcsCalendarStream
// (ics_writer.h); the record writers here take the other three.
enum class TOutputFormat { Text, Csv, Json, Ics };

// The start of a list of records: the CSV header row, or the opening of the
// JSON array; nothing for text.
void StartRecords(TOutputBuffer& out, TOutputFormat format, std::string_view csvHeader);
// The end of a list of records: the close of the JSON array (each record
// after the first starts with ",\n").
void FinishRecords(TOutputBuffer& out, TOutputFormat format, bool noRecords);

// A CSV field: quoted, with quotes doubled, when it holds a comma, a quote,
// CR or LF; otherwise as it stands.
void AppendCsvField(TOutputBuffer& out, std::string_view field);

// A JSON string with its quotes. Valid UTF-8 is copied; a byte that is not
// part of a valid UTF-8 sequence is taken as the Latin-1 character of its code
// and escaped; control characters are escaped.
void AppendJsonString(TOutputBuffer& out, std::string_view text);

// The shortest decimal that reads back as the same double.
void AppendSerial(TOutputBuffer& out, double value);
std::string SerialText(double value);

// YYYY-MM-DDTHH:MM:SS.mmm, to the millisecond as the date texts round it;
// nothing for a value outside the years 1 to 9999.
void AppendIsoDateTime(TOutputBuffer& out, TSerialDateTime value);

// Writes a projection as it is made. Clear starts the output (the CSV header
// row, or the opening of the JSON array); Finish closes a JSON array. A
// projection that fails is left unclosed, so that a JSON reader cannot take
// it for a whole one.
class TProjectionWriter : public TCycleList {
public:
    TProjectionWriter(TOutputBuffer& out, TOutputFormat format) : out_(out), format_(format) {}
    void Clear() override;
    void Append(const TCycleLine& line) override;
    void Finish();

private:
    TOutputBuffer& out_;
    TOutputFormat format_;
    bool first_ = true;
};

// Writes the twelve lines of an interval. As CSV or JSON each figure is a
// record of its unit and its number text; the separator line is no figure.
class TIntervalWriter : public TIntervalList {
public:
    TIntervalWriter(TOutputBuffer& out, TOutputFormat format) : out_(out), format_(format) {}
    void Clear() override;
    void Append(const TIntervalLine& line) override;
    void Finish();

private:
    TOutputBuffer& out_;
    TOutputFormat format_;
    bool first_ = true;
};

// The one record of a shift: its text, and the value it shows.
void WriteShiftRecord(TOutputBuffer& out, TOutputFormat format, std::string_view text, TSerialDateTime value);

}  // namespace horavant
