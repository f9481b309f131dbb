// The record writers (CSV, JSON) and the output buffer that the command line
// and the window both export through.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "export/export_buffer.h"
#include "export/export_records.h"
#include "export/ics_writer.h"
#include "test_support.h"

namespace horavant {
namespace {

template <typename F>
std::string Written(F&& write) {
    TStringWriter writer;
    TOutputBuffer out(writer);
    write(out);
    out.Flush();
    return writer.text;
}

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
    struct Case {
        std::string field, expected;
    };
    const Case cases[] = {
        {"3/24/2000 6:45:00 PM", "3/24/2000 6:45:00 PM"},
        {"", ""},
        {"24,3,2000", "\"24,3,2000\""},
        {"say \"now\"", "\"say \"\"now\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {" spaced ", " spaced "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written([&](TOutputBuffer& out) { AppendCsvField(out, c.field); }), c.expected) << c.field;
}

TEST(JsonString, EscapesControlsQuotesAndInvalidBytes) {
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {"3/24/2000", "\"3/24/2000\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
        {std::string("\0x", 2), "\"\\u0000x\""},
        {"M\xc3\xa4rz", "\"M\xc3\xa4rz\""},                // valid UTF-8 is kept
        {"\xe2\x82\xac", "\"\xe2\x82\xac\""},              // three bytes
        {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},      // four bytes
        {"M\xe4rz", "\"M\\u00e4rz\""},                     // a Latin-1 byte
        {"\xc3", "\"\\u00c3\""},                           // cut short
        {"\xc0\xaf", "\"\\u00c0\\u00af\""},                // overlong
        {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},     // a surrogate
        {"\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},  // past U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written([&](TOutputBuffer& out) { AppendJsonString(out, c.text); }), c.expected) << c.text;
}

TEST(SerialText, IsTheShortestRoundTrip) {
    EXPECT_EQ(SerialText(36609.0), "36609");
    EXPECT_EQ(SerialText(37012.78125), "37012.78125");
    EXPECT_EQ(SerialText(0.1), "0.1");
    EXPECT_EQ(SerialText(-0.25), "-0.25");
    const double third = 46188.0 + 1.0 / 3.0;
    EXPECT_EQ(std::stod(SerialText(third)), third);
}

// The shortcuts for whole numbers and for values with a fraction give
// to_chars's own shortest text.
TEST(SerialText, AgreesWithToCharsOnWholeAndOtherValues) {
    std::vector<double> values = {0.0, -0.0, 1, -1, 9, 10, -10, 11, 99, 100, 101, 1e15, 1e15 + 1, 123456789012345.0,
                                  9007199254740991.0, -9007199254740991.0, 9007199254740992.0, 9007199254740993.0,
                                  1e16 + 2, 1e22, 36609, 36610, 2958465, -693593, 0.5, -0.5, 1e-300};
    std::mt19937_64 random = testing::RandomCases();
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = random();
        const int64_t whole = static_cast<int64_t>(bits >> (11 + random() % 53));  // every size below 2^53
        values.push_back(static_cast<double>(whole));
        values.push_back(-static_cast<double>(whole));
        values.push_back(static_cast<double>(whole) * 10);
        values.push_back(static_cast<double>(whole) + 0.25);
        // Values with a fraction, which the exact digit search writes: a
        // serial date-time to the millisecond, any double of 1 to 2^53, the
        // doubles next to a whole number, and short decimals.
        const double day = static_cast<double>(static_cast<int64_t>(random() % 3'600'000) - 700'000);
        values.push_back(day + static_cast<double>(random() % 86'400'000) / 86'400'000.0);
        const double any = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 53) - 52);
        values.push_back(random() % 2 ? any : -any);
        values.push_back(std::nextafter(static_cast<double>(whole), 0.0));
        values.push_back(std::nextafter(static_cast<double>(whole), 1e300));
        values.push_back(static_cast<double>(random() % 100'000'000) / 1e4 + 1.0);
        // A short binary fraction, whose exact decimal may be one digit
        // longer than the fewest that read back: two of those are then
        // equally near, and the even one is written.
        values.push_back(static_cast<double>(random() % 1'000'000 + 1) +
                         std::ldexp(static_cast<double>(random() % 1'000'000 | 1), -static_cast<int>(random() % 52 + 1)));
    }
    for (int i = 0; i < 2000; ++i) values.push_back(36609.0 + i / 1440.0);
    for (const double v : values) {
        char expected[32];
        const auto result = std::to_chars(expected, expected + sizeof expected, v);
        ASSERT_EQ(SerialText(v), std::string(expected, result.ptr)) << v;
    }
}

// The ISO text agrees with a plain formatting of the split parts.
TEST(IsoDateTime, AgreesWithTheSplitParts) {
    std::mt19937_64 random = testing::RandomCases();
    for (int i = 0; i < 20000; ++i) {
        const double day = static_cast<double>(static_cast<int64_t>(random() % 3'600'000) - 690'000);
        const double value = day + static_cast<double>(random() % 86'400'000) / 86'400'000.0;
        const TDecodedDateTime p = SplitSerialDateTime(value);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%04u-%02u-%02uT%02u:%02u:%02u.%03u", p.Year, p.Month, p.Day,
                      p.Hour, p.Minute, p.Second, p.Millisecond);
        ASSERT_EQ(Written([&](TOutputBuffer& out) { AppendIsoDateTime(out, value); }), expected) << value;
    }
}

TEST(IsoDateTime, InsideAndOutsideTheYearsOneTo9999) {
    struct Case {
        double value;
        std::string expected;
    };
    const Case cases[] = {
        {36609.0, "2000-03-24T00:00:00.000"},
        {37012.78125, "2001-05-01T18:45:00.000"},
        {-1.25, "1899-12-29T06:00:00.000"},
        {0.0, "1899-12-30T00:00:00.000"},
        {-693593.0, "0001-01-01T00:00:00.000"},
        {-693593.5, "0001-01-01T12:00:00.000"},
        {-693594.0, ""},
        {2958465.9999, "9999-12-31T23:59:51.360"},
        {std::nextafter(2958466.0, 0.0), ""},  // rounds to the millisecond into year 10000
        {2958466.0, ""},
        {1e300, ""},
        {-1e300, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written([&](TOutputBuffer& out) { AppendIsoDateTime(out, c.value); }), c.expected) << c.value;
}

TEST(OutputBuffer, KeepsOrderAcrossFlushesAndLongTexts) {
    TStringWriter writer;
    TOutputBuffer out(writer);
    std::string expected;
    const std::string shortText = "12345      3/24/2000 6:45:00 PM\n";
    const std::string longText(TOutputBuffer::kCapacity + 17, 'x');
    for (int i = 0; i < 5000; ++i) {
        out.Append(shortText);
        expected += shortText;
        if (i % 1000 == 0) {
            out.Append(longText);
            expected += longText;
            out.Append('!');
            expected += '!';
        }
    }
    EXPECT_LT(writer.text.size(), expected.size());  // still holding the tail
    out.Flush();
    EXPECT_EQ(writer.text, expected);
}

// A writer that counts the writes, to show that lines are not written one by one.
class CountingWriter : public TByteWriter {
public:
    void Write(const char*, std::size_t size) override {
        ++writes;
        bytes += size;
    }
    int writes = 0;
    std::size_t bytes = 0;
};

TEST(OutputBuffer, WritesInLargeBlocks) {
    CountingWriter writer;
    TOutputBuffer out(writer);
    for (int i = 0; i < 100000; ++i) out.Append("25      4/18/2026 9:30:00 AM\n");
    out.Flush();
    EXPECT_EQ(writer.bytes, 100000u * 29);
    EXPECT_LE(writer.writes, static_cast<int>(writer.bytes / TOutputBuffer::kCapacity) + 1);
}

TEST(IntervalUnitName, NamesEveryFigureAndNotTheSeparator) {
    EXPECT_EQ(IntervalUnitName(TIntervalUnit::Minutes), "minutes");
    EXPECT_EQ(IntervalUnitName(TIntervalUnit::Years), "years");
    EXPECT_EQ(IntervalUnitName(TIntervalUnit::Separator), "");
    EXPECT_EQ(IntervalUnitName(TIntervalUnit::BreakdownYears), "breakdown_years");
    EXPECT_EQ(IntervalUnitName(TIntervalUnit::BreakdownMinutes), "breakdown_minutes");
}

TEST(ProjectionWriter, CsvAndJsonRecords) {
    // The header's label is an empty view without data, as a projection may give it.
    const TCycleLine header{0, std::string_view{}, 36609.0, "3/24/2000", "Starting Date:  3/24/2000"};
    const TCycleLine first{1, "1", 36610.5, "3/25/2000 12:00:00 PM", "1      3/25/2000 12:00:00 PM"};
    const TCycleLine comma{2, "4", 36613.0, "3,28,2000", "4      3,28,2000"};
    const auto write = [&](TOutputFormat format) {
        return Written([&](TOutputBuffer& out) {
            TProjectionWriter writer(out, format);
            writer.Clear();
            writer.Append(header);
            writer.Append(first);
            writer.Append(comma);
            writer.Finish();
        });
    };
    EXPECT_EQ(write(TOutputFormat::Text),
              "Starting Date:  3/24/2000\n1      3/25/2000 12:00:00 PM\n4      3,28,2000\n");
    EXPECT_EQ(write(TOutputFormat::Csv),
              "cycle,label,text,iso,serial\r\n"
              "0,,3/24/2000,2000-03-24T00:00:00.000,36609\r\n"
              "1,1,3/25/2000 12:00:00 PM,2000-03-25T12:00:00.000,36610.5\r\n"
              "2,4,\"3,28,2000\",2000-03-28T00:00:00.000,36613\r\n");
    EXPECT_EQ(write(TOutputFormat::Json),
              "[\n"
              "{\"cycle\":0,\"label\":\"\",\"text\":\"3/24/2000\",\"iso\":\"2000-03-24T00:00:00.000\",\"serial\":36609},\n"
              "{\"cycle\":1,\"label\":\"1\",\"text\":\"3/25/2000 12:00:00 PM\",\"iso\":\"2000-03-25T12:00:00.000\","
              "\"serial\":36610.5},\n"
              "{\"cycle\":2,\"label\":\"4\",\"text\":\"3,28,2000\",\"iso\":\"2000-03-28T00:00:00.000\",\"serial\":36613}\n"
              "]\n");
}

// A projection hands its writers the parts and the cycle's text it worked
// out; their records are those of the same lines without them (as the window
// saves its list), line for line: a square of nine and a natural square (two lines
// of each cycle, one labelled x squared), before and after the epoch and at
// the edge of the years 1 to 9999.
using ProjectionWriterRecords = testing::UnitedStatesTest;

TEST_F(ProjectionWriterRecords, TheProjectionsPartsWriteWhatTheLinesShow) {
    struct TReplayed : TCycleSink {
        void Append(const TCycleLine& line) override {
            lines.push_back({line.Cycle, std::string(line.Label), line.Value, std::string(line.DateText),
                             std::string(line.Line)});
        }
        struct TKept {
            int32_t cycle;
            std::string label;
            double value;
            std::string dateText, line;
        };
        std::vector<TKept> lines;
    };
    struct TCase {
        double start;
        double increment;
        int32_t direction;
        TCycleOptions options;
    };
    const TCase cases[] = {
        {36609.0, 1.0 / 1440, 1, {}},
        {36609.25, 1.0 / 24, 1, {.NaturalSquares = true, .SquareOfNine = true}},
        {-5.5, 0.37, -1, {}},
        {2958465.0, 1.0 / 1440, 1, {}},  // runs out of the years 1 to 9999: no ISO text
        {36609.0, 7.0, 1, {.SquareRoots = true}},
    };
    // Each writer of records, made afresh for each run.
    const auto check = [&](const char* name, auto makeWriter) {
        for (const TCase& c : cases) {
            TReplayed kept;
            const std::string written = Written([&](TOutputBuffer& out) {
                auto writer = makeWriter(out, c);
                writer.Clear();
                struct TBoth : TCycleSink {
                    TCycleSink& writer;
                    TReplayed& kept;
                    TBoth(TCycleSink& w, TReplayed& k) : writer(w), kept(k) {}
                    void Append(const TCycleLine& line) override {
                        writer.Append(line);
                        kept.Append(line);
                    }
                } both(writer, kept);
                ProjectCycles(c.start, 3000, c.increment, c.direction, 100, c.options, both);
                writer.Finish();
            });
            const std::string replayed = Written([&](TOutputBuffer& out) {
                auto writer = makeWriter(out, c);
                writer.Clear();
                for (const auto& l : kept.lines) writer.Append({l.cycle, l.label, l.value, l.dateText, l.line});
                writer.Finish();
            });
            ASSERT_GT(kept.lines.size(), 3000u);
            EXPECT_EQ(written, replayed) << name << ", " << c.start << " by " << c.increment;
        }
    };
    check("CSV", [](TOutputBuffer& out, const TCase&) { return TProjectionWriter(out, TOutputFormat::Csv); });
    check("JSON", [](TOutputBuffer& out, const TCase&) { return TProjectionWriter(out, TOutputFormat::Json); });
    check("iCalendar", [](TOutputBuffer& out, const TCase& c) {
        return TIcsCalendarStream(out, c.options, "run", "20261224T000000Z", 0);
    });
}

TEST(ProjectionWriter, EmptiedButNeverFilledIsAnEmptyTable) {
    for (const auto& [format, expected] : {std::pair{TOutputFormat::Text, ""},
                                           std::pair{TOutputFormat::Csv, "cycle,label,text,iso,serial\r\n"},
                                           std::pair{TOutputFormat::Json, "[\n]\n"}}) {
        EXPECT_EQ(Written([&](TOutputBuffer& out) {
                      TProjectionWriter writer(out, format);
                      writer.Clear();
                      writer.Finish();
                  }),
                  expected);
    }
}

// Each figure a record of its unit, its value as a number with '.' and its
// text as the line writes it (here under a decimal comma).
using IntervalWriterTest = testing::UnitedStatesTest;

TEST_F(IntervalWriterTest, OneRecordPerFigure) {
    TRegionalFormats comma = UnitedStatesFormats();
    comma.DecimalMark = ',';
    SetCurrentRegionalFormats(comma);
    const char* lines[12] = {"Minutes: 581445", "Hours:   9690,75", "Days:    403,781", "Weeks:   57,683",
                             "Months:  13,266", "Years:   1,105",  "         OR ",     "Years: 1",
                             "Weeks: 5",        "Days: 3",         "Hours: 18",        "Minutes: 45"};
    const double values[12] = {581445, 9690.75, 403.781, 57.683, 13.266, 1.105, 0, 1, 5, 3, 18, 45};
    const auto write = [&](TOutputFormat format) {
        return Written([&](TOutputBuffer& out) {
            TIntervalWriter writer(out, format);
            writer.Clear();
            for (std::size_t i = 0; i < kIntervalLineCount; ++i) {
                const auto unit = static_cast<TIntervalUnit>(i);
                const std::string_view line = lines[i];
                writer.Append({unit, values[i], line.substr(IntervalLabel(unit).size()), line});
            }
            writer.Finish();
        });
    };
    EXPECT_EQ(write(TOutputFormat::Csv),
              "unit,value,text\r\nminutes,581445,581445\r\nhours,9690.75,\"9690,75\"\r\ndays,403.781,\"403,781\"\r\n"
              "weeks,57.683,\"57,683\"\r\nmonths,13.266,\"13,266\"\r\nyears,1.105,\"1,105\"\r\n"
              "breakdown_years,1,1\r\nbreakdown_weeks,5,5\r\nbreakdown_days,3,3\r\nbreakdown_hours,18,18\r\n"
              "breakdown_minutes,45,45\r\n");
    const std::string json = write(TOutputFormat::Json);
    EXPECT_TRUE(json.starts_with("[\n{\"unit\":\"minutes\",\"value\":581445,\"text\":\"581445\"},\n"
                                 "{\"unit\":\"hours\",\"value\":9690.75,\"text\":\"9690,75\"},"))
        << json;
    EXPECT_TRUE(json.ends_with("{\"unit\":\"breakdown_minutes\",\"value\":45,\"text\":\"45\"}\n]\n")) << json;
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\n";
    EXPECT_EQ(write(TOutputFormat::Text), text);
}

TEST(ShiftRecord, OneRowWithItsHeader) {
    const auto write = [](TOutputFormat format) {
        return Written([&](TOutputBuffer& out) { WriteShiftRecord(out, format, "3/19/2001", 36969.0); });
    };
    EXPECT_EQ(write(TOutputFormat::Text), "3/19/2001\n");
    EXPECT_EQ(write(TOutputFormat::Csv), "text,iso,serial\r\n3/19/2001,2001-03-19T00:00:00.000,36969\r\n");
    EXPECT_EQ(write(TOutputFormat::Json),
              "[\n{\"text\":\"3/19/2001\",\"iso\":\"2001-03-19T00:00:00.000\",\"serial\":36969}\n]\n");
}

}  // namespace
}  // namespace horavant
