// Files the price reader once read wrongly without a word: each is now read
// right, or refused naming the line and the field, and the summary says what
// was read from where.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/errors.h"
#include "base/serial_date.h"
#include "prices/price_fields.h"
#include "prices/prices.h"
#include "text/regional.h"

namespace horavant {
namespace {

TSerialDateTime Day(int year, int month, int day) {
    return *SerialFromCalendarDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day));
}

TSerialDateTime At(int year, int month, int day, int hour, int minute) {
    return Combine(Day(year, month, day), *SerialFromClockTime(static_cast<uint16_t>(hour), static_cast<uint16_t>(minute), 0, 0));
}

TRegionalFormats Formats(TDateFieldOrder order) {
    TRegionalFormats formats;
    formats.DateFieldOrder = order;
    return formats;
}

std::string Refusal(std::string_view text, const TRegionalFormats& formats = {}, const TPriceReadOptions& options = {}) {
    try {
        ReadPriceText(text, "t.csv", formats, options);
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return "read";
}

std::string NoteOf(const TPriceFile& file, const std::string& name) {
    for (const auto& [n, text] : file.Report.Notes)
        if (n == name) return text;
    return "";
}

TEST(PriceReaderEncoding, AFileThatIsNotUtf8IsReadAsWindows1252AndSaysSo) {
    // "Eröffnung" with the ö as the one byte F6.
    const TPriceFile file = ReadPriceText("Datum;Er\xF6" "ffnung;Hoch;Tief;Schluss\n02.01.2024;10,5;12;9;11\n", "t.csv", {});
    ASSERT_EQ(file.Series.Bars.size(), 1u);
    EXPECT_EQ(file.Series.Bars[0].Open, 10.5);
    EXPECT_EQ(NoteOf(file, "Encoding"), "Windows-1252: the file is not valid UTF-8");
    EXPECT_EQ(file.Report.Columns, "date \"Datum\", open \"Eröffnung\", high \"Hoch\", low \"Tief\", close \"Schluss\"; "
                                   "no volume column, volumes are 0");
    // UTF-8 stays UTF-8, with no note; one that turns invalid later is refused.
    const TPriceFile utf8 = ReadPriceText("Datum;Er\xC3\xB6" "ffnung;Hoch;Tief;Schluss\n02.01.2024;10,5;12;9;11\n", "t.csv", {});
    EXPECT_EQ(utf8.Series.Bars[0].Open, 10.5);
    EXPECT_EQ(NoteOf(utf8, "Encoding"), "");
    EXPECT_EQ(Refusal("Datum;Er\xC3\xB6" "ffnung;Hoch;Tief;Schluss\n02.01.2024;10,5;12;9;11 \xF6\n"),
              "t.csv is not valid UTF-8 from byte 60 on, though it began as UTF-8");
}

// A file read a mebibyte at a time: its rows up to `size` bytes, a note
// column padding them, and `tail` as the last row's note.
std::string LargeFile(std::size_t size, const std::string& tail, std::size_t* lastRowAt = nullptr) {
    std::string text = "Date,Close,Note\n";
    TSerialDateTime day = Day(1950, 1, 2);
    while (text.size() < size) {
        const TDecodedDateTime d = SplitSerialDateTime(day++);
        char row[64];
        std::snprintf(row, sizeof row, "%04u-%02u-%02u,1.5,", d.Year, d.Month, d.Day);
        text += row;
        text += std::string(40, 'x') + "\n";
    }
    if (lastRowAt) *lastRowAt = text.size();
    const TDecodedDateTime d = SplitSerialDateTime(day);
    char row[64];
    std::snprintf(row, sizeof row, "%04u-%02u-%02u,2.5,", d.Year, d.Month, d.Day);
    return text + row + tail + "\n";
}

TPriceFile ReadAsFile(const std::string& text) {
    const std::string path = ::testing::TempDir() + "/encoding_prices.csv";
    std::ofstream(path, std::ios::binary) << text;
    struct TRemove {
        std::string path;
        ~TRemove() { std::remove(path.c_str()); }
    } remove{path};
    return ReadPriceFile(path, {});
}

TEST(PriceReaderEncoding, TheEncodingHoldsAcrossThePiecesOfALargeFile) {
    constexpr std::size_t kPiece = 1 << 20;
    // A UTF-8 "ö" cut in two by the end of the first piece.
    std::size_t at = 0;
    std::string text = LargeFile(kPiece - 200, "", &at);
    text = LargeFile(kPiece - 200, std::string(kPiece - 1 - (at + 15), 'y') + "\xC3\xB6");
    ASSERT_EQ(static_cast<unsigned char>(text[kPiece - 1]), 0xC3);
    const TPriceFile cut = ReadAsFile(text);
    EXPECT_EQ(NoteOf(cut, "Encoding"), "");
    EXPECT_EQ(cut.Series.Bars.back().Close, 2.5);
    // ASCII for more than a piece, then Windows-1252.
    const TPriceFile late = ReadAsFile(LargeFile(kPiece + kPiece / 2, "Sch\xF6n"));
    EXPECT_EQ(NoteOf(late, "Encoding"), "Windows-1252: the file is not valid UTF-8");
    EXPECT_EQ(late.Series.Bars.back().Close, 2.5);
    // UTF-8 in the first piece, a byte no UTF-8 has in the second.
    std::string mixed = LargeFile(kPiece + kPiece / 2, "Sch\xF6n");
    mixed.replace(mixed.find("xxxx"), 2, "\xC3\xB6");
    try {
        ReadAsFile(mixed);
        FAIL() << "read";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), ::testing::TempDir() + "/encoding_prices.csv is not valid UTF-8 from byte " +
                                   std::to_string(mixed.find('\xF6') + 1) + " on, though it began as UTF-8");
    }
}

struct TNamesCase {
    const char* text;
    double open, high, low, close, volume;
    const char* columns;
};

class ColumnNamesTest : public ::testing::TestWithParam<TNamesCase> {};

TEST_P(ColumnNamesTest, ReadsTheColumnsByTheirNamesAndSaysWhichItRead) {
    const TNamesCase& c = GetParam();
    const TPriceFile file = ReadPriceText(c.text, "t.csv", {});
    ASSERT_EQ(file.Series.Bars.size(), 1u);
    const TPriceBar& bar = file.Series.Bars[0];
    EXPECT_EQ(bar.Open, c.open);
    EXPECT_EQ(bar.High, c.high);
    EXPECT_EQ(bar.Low, c.low);
    EXPECT_EQ(bar.Close, c.close);
    EXPECT_EQ(bar.Volume, c.volume);
    EXPECT_EQ(file.Report.Columns, c.columns);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColumnNamesTest,
    ::testing::Values(
        TNamesCase{"Datum;Erster;Tageshoch;Tagestief;Schlusskurs;Stücke;Volumen\n2024-01-02;10;12;9;11;7;77\n",
                   10, 12, 9, 11, 7,
                   "date \"Datum\", open \"Erster\", high \"Tageshoch\", low \"Tagestief\", close \"Schlusskurs\", "
                   "volume \"Stücke\""},
        TNamesCase{"Date,Max,Min,Close\n2024-01-02,12,9,11\n", 11, 12, 9, 11, 0,
                   "date, high \"Max\", low \"Min\", close; no open column, each bar's open is its "
                   "close; no volume column, volumes are 0"},
        TNamesCase{"Date;Ouverture;Plus haut;Plus bas;Clôture;Volume\n13/01/2024;10;12;9;11;5\n", 10, 12, 9, 11, 5,
                   "date, open \"Ouverture\", high \"Plus haut\", low \"Plus bas\", close \"Clôture\", "
                   "volume"},
        TNamesCase{"Data;Apertura;Massimo;Minimo;Chiusura;Volume\n13/01/2024;10;12;9;11;5\n", 10, 12, 9, 11, 5,
                   "date \"Data\", open \"Apertura\", high \"Massimo\", low \"Minimo\", close \"Chiusura\", "
                   "volume"},
        TNamesCase{"Fecha;Apertura;Máximo;Mínimo;Cierre;Volumen\n13/01/2024;10;12;9;11;5\n", 10, 12, 9, 11, 5,
                   "date \"Fecha\", open \"Apertura\", high \"Máximo\", low \"Mínimo\", close \"Cierre\", "
                   "volume \"Volumen\""},
        // Investing.com in French: the close first, a blank before a name.
        TNamesCase{"\"Date\";\"Dernier\";\"Ouv.\";\" Plus Haut\";\"Plus Bas\";\"Vol.\";\"Variation %\"\n"
                   "\"13/01/2024\";\"11,0\";\"10,0\";\"12,0\";\"9,0\";\"1,5K\";\"0,5%\"\n",
                   10, 12, 9, 11, 1500,
                   "date, open \"Ouv.\", high \"Plus Haut\", low \"Plus Bas\", close \"Dernier\", volume \"Vol.\""},
        TNamesCase{"Date,Close/Last,Volume,Open,High,Low\n2024-01-02,11,5,10,12,9\n", 10, 12, 9, 11, 5,
                   "date, open, high, low, close \"Close/Last\", volume"},
        TNamesCase{"Date,Last,Open,High,Low\n2024-01-02,11,10,12,9\n", 10, 12, 9, 11, 0,
                   "date, open, high, low, close \"Last\"; no volume column, "
                   "volumes are 0"},
        TNamesCase{"Date,Close\n2024-01-02,11\n", 11, 11, 11, 11, 0,
                   "date, close; close only, each bar's open, high and low are its close; no "
                   "volume column, volumes are 0"},
        // One column beside the date, named after its series, as FRED writes it.
        TNamesCase{"observation_date,SP500\n2024-01-02,11\n", 11, 11, 11, 11, 0,
                   "date \"observation_date\", close \"SP500\" (the one column beside the date); close only, each "
                   "bar's open, high and low are its close; no volume column, volumes are 0"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(PriceReaderColumns, WhatIsMadeUpIsSaidInOneLine) {
    EXPECT_EQ(MadeUpColumnsText(ReadPriceText("Date,High,Low,Close\n2024-01-02,12,9,11\n", "t.csv", {}), "t.csv"),
              "t.csv has no open column: each bar's open is its close");
    EXPECT_EQ(MadeUpColumnsText(ReadPriceText("Date,Close\n2024-01-02,11\n", "t.csv", {}), "t.csv"),
              "t.csv has only closes: each bar's open, high and low are its close");
    EXPECT_EQ(MadeUpColumnsText(ReadPriceText("Date,Open,High,Low,Close\n2024-01-02,10,12,9,11\n", "t.csv", {}), "t.csv"), "");
}

// The day/month order when no value settles it.
struct TOrderCase {
    const char* name;
    std::string text;
    TDateFieldOrder regional;
    TDayMonthOrder option;
    TSerialDateTime first, last;
    const char* settled;  // the summary's line, or the message of the refusal
};

class DayMonthOrderTest : public ::testing::TestWithParam<TOrderCase> {};

TEST_P(DayMonthOrderTest, IsSettledByTheRowsOrRefused) {
    const TOrderCase& c = GetParam();
    TPriceReadOptions options;
    options.DateOrder = c.option;
    try {
        const TPriceFile file = ReadPriceText(c.text, "t.csv", Formats(c.regional), options);
        EXPECT_EQ(file.Series.Bars.front().Time, c.first);
        EXPECT_EQ(file.Series.Bars.back().Time, c.last);
        EXPECT_EQ(DayMonthOrderText(file.Report), c.settled);
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), c.settled);
    }
}

std::string MinuteBars(const char* day, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%s %02d:%02d,%d\n", day, 9 + (30 + i) / 60, (30 + i) % 60, i + 1);
        text += line;
    }
    return text;
}

constexpr auto kUs = TDateFieldOrder::MonthDayYear;
constexpr auto kUk = TDateFieldOrder::DayMonthYear;
constexpr auto kAny = TDayMonthOrder::NotNeeded;

INSTANTIATE_TEST_SUITE_P(
    Table, DayMonthOrderTest,
    ::testing::Values(
        // Two sessions of minute bars: day first they would fall on a Saturday and a Sunday.
        TOrderCase{"two_sessions_of_minutes", "Date,Close\n" + MinuteBars("08/03/2024", 390) + MinuteBars("11/03/2024", 390),
                   kUs, kAny, At(2024, 3, 8, 9, 30), At(2024, 3, 11, 15, 59),
                   "day first (from the weekdays: month first, 2 of 2 days fall on a Saturday or Sunday)"},
        TOrderCase{"two_sessions_under_uk", "Date,Close\n" + MinuteBars("03/08/2024", 2) + MinuteBars("03/11/2024", 2), kUk,
                   kAny, At(2024, 3, 8, 9, 30), At(2024, 3, 11, 9, 31),
                   "month first (from the weekdays: day first, 2 of 2 days fall on a Saturday or Sunday)"},
        // Five monthly rows: day first they would be four sessions and a day a year before (or,
        // newest first, two and three).
        TOrderCase{"monthly", "Date,Close\n12/01/2023,1\n01/01/2024,2\n02/01/2024,3\n03/01/2024,4\n04/01/2024,5\n", kUk,
                   kAny, Day(2023, 12, 1), Day(2024, 4, 1),
                   "month first (from the rows' spacing: 31 days apart read so, 1 day apart the other way)"},
        TOrderCase{"monthly_newest_first", "Date,Close\n03/01/2024,5\n02/01/2024,4\n01/01/2024,3\n12/01/2023,2\n11/01/2023,1\n",
                   kUk, kAny, Day(2023, 11, 1), Day(2024, 3, 1),
                   "month first (from the rows' spacing: 31 days apart read so, 1 day apart the other way)"},
        // Both orders give weekdays and nothing else settles it: refused, naming the option.
        TOrderCase{"undecided", "Date,Close\n01/02/2024,1\n01/03/2024,2\n", kUk, kAny, 0, 0,
                   "t.csv: a date such as \"01/02/2024\" (line 2) reads day or month first, and neither its values, "
                   "the rows' spacing nor their weekdays settle which: give --date-order dmy or mdy (\"dateOrder\" "
                   "in a study)"},
        TOrderCase{"undecided_dmy", "Date,Close\n01/02/2024,1\n01/03/2024,2\n", kUs, TDayMonthOrder::DayFirst,
                   Day(2024, 2, 1), Day(2024, 3, 1), "day first (--date-order)"},
        TOrderCase{"undecided_mdy", "Date,Close\n01/02/2024,1\n01/03/2024,2\n", kUk, TDayMonthOrder::MonthFirst,
                   Day(2024, 1, 2), Day(2024, 1, 3), "month first (--date-order)"},
        TOrderCase{"option_against_a_value", "Date,Close\n01/02/2024,1\n01/13/2024,2\n", kUs, TDayMonthOrder::DayFirst,
                   0, 0, "t.csv, line 3, field \"Date\": \"01/13/2024\" is not a date: --date-order dmy puts the day first"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the missing day/month order is refused as its own kind, which a
// reader can answer by reading again with the order given; it carries the
// first such date, its line and its day read each way.
TEST(PriceReaderDayMonthOrder, OnlyAnUnsettledOrderIsItsOwnKind) {
    const std::string undecided = "Date,Close\n\n01/02/2024,1\n01/03/2024,2\n";
    try {
        ReadPriceText(undecided, "t.csv", Formats(kUk));
        ADD_FAILURE() << "read without a day/month order";
    } catch (const EDateOrderUnsettled& e) {
        EXPECT_EQ(e.Sample(), "01/02/2024");
        EXPECT_EQ(e.Line(), 3u);
        EXPECT_EQ(e.DayFirst(), static_cast<TSerialDay>(Day(2024, 2, 1)));
        EXPECT_EQ(e.MonthFirst(), static_cast<TSerialDay>(Day(2024, 1, 2)));
    }
    TPriceReadOptions dayFirst;
    dayFirst.DateOrder = TDayMonthOrder::DayFirst;
    EXPECT_EQ(ReadPriceText(undecided, "t.csv", Formats(kUk), dayFirst).Series.Bars.back().Time, Day(2024, 3, 1));
    // Other refusals of slash dates stay plain conversion errors.
    const struct {
        const char* text;
        TDayMonthOrder option;
    } others[] = {{"Date,Close\n01/02/2024,1\n01/13/2024,2\n", TDayMonthOrder::DayFirst},
                  {"Date,Close\n13/02/2024,1\n01/13/2024,2\n", TDayMonthOrder::NotNeeded},
                  {"Date,Close\n01/02/2024,1\n01/03/2024,x\n", TDayMonthOrder::NotNeeded}};
    for (const auto& other : others) {
        TPriceReadOptions options;
        options.DateOrder = other.option;
        try {
            ReadPriceText(other.text, "t.csv", Formats(kUk), options);
            ADD_FAILURE() << other.text;
        } catch (const EDateOrderUnsettled&) {
            ADD_FAILURE() << "taken for an unsettled order: " << other.text;
        } catch (const EConvertError&) {
        }
    }
}

TEST(PriceReaderOffsets, BarsAtDifferentInstantsAreNeverMerged) {
    // The hour the clocks go back in New York: 01:30 comes twice, an hour apart.
    const TPriceFile file = ReadPriceText("Datetime,Open,High,Low,Close,Volume\n"
                                          "2024-11-03 00:30:00-04:00,1,2,0.5,1,10\n"
                                          "2024-11-03 01:30:00-04:00,2,3,1.5,2,10\n"
                                          "2024-11-03 01:30:00-05:00,3,4,2.5,3,10\n"
                                          "2024-11-03 02:30:00-05:00,4,5,3.5,4,10\n"
                                          "2024-11-03 02:30:00-05:00,5,6,4.5,5,10\n",
                                          "t.csv", {});
    ASSERT_EQ(file.Series.Bars.size(), 4u);
    EXPECT_EQ(file.Report.Duplicates, 1u);  // the one row at an instant an earlier row had
    const double closes[] = {1, 2, 3, 5};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(file.Series.Bars[i].Close, closes[i]) << i;
    EXPECT_EQ(file.Series.Bars[1].Time, At(2024, 11, 3, 1, 30));
    EXPECT_EQ(file.Series.Bars[2].Time, At(2024, 11, 3, 1, 30));
    EXPECT_TRUE(file.Report.TimesWithOffsets);
    const std::vector<int16_t> offsets = {-240, -240, -300, -300};
    EXPECT_EQ(file.Series.UtcOffsets, offsets);
    // Ordered by instant: 01:45 in summer time comes before 01:15 in winter time.
    const TPriceFile stepBack = ReadPriceText("Datetime,Close\n"
                                              "2024-11-03 01:15:00-04:00,1\n"
                                              "2024-11-03 01:45:00-04:00,2\n"
                                              "2024-11-03 01:15:00-05:00,3\n",
                                              "t.csv", {});
    ASSERT_EQ(stepBack.Series.Bars.size(), 3u);
    EXPECT_FALSE(stepBack.Report.NewestFirst);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(stepBack.Series.Bars[i].Close, static_cast<double>(i + 1)) << i;
    EXPECT_EQ(stepBack.Series.Bars[2].Time, At(2024, 11, 3, 1, 15));
    // Newest first, the same.
    const TPriceFile reversed = ReadPriceText("Datetime,Close\n"
                                              "2024-11-03 02:30:00-05:00,4\n"
                                              "2024-11-03 01:30:00-05:00,3\n"
                                              "2024-11-03 01:30:00-04:00,2\n",
                                              "t.csv", {});
    ASSERT_EQ(reversed.Series.Bars.size(), 3u);
    EXPECT_EQ(reversed.Series.Bars[0].Close, 2);
    EXPECT_EQ(reversed.Series.Bars[1].Close, 3);
}

TEST(PriceReaderValues, NegativePricesAreRead) {
    // WTI crude oil's May 2020 contract on 20 April 2020.
    const TPriceFile file = ReadPriceText("Date,Open,High,Low,Close\n2020-04-20,17.73,17.85,-40.32,-37.63\n", "t.csv", {});
    EXPECT_EQ(file.Series.Bars[0].Close, -37.63);
    EXPECT_EQ(file.Series.Bars[0].Low, -40.32);
}

TEST(PriceReaderValues, AMissingVolumeKeepsTheRowAndIsCounted) {
    for (const char* missing : {"null", "NaN", "", "-"}) {
        SCOPED_TRACE(missing);
        const TPriceFile file = ReadPriceText(std::string("Date,Close,Volume\n2024-01-02,1,") + missing +
                                                  "\n2024-01-03,2,5\n2024-01-04,null,5\n",
                                              "t.csv", {});
        ASSERT_EQ(file.Series.Bars.size(), 2u);
        EXPECT_EQ(file.Series.Bars[0].Volume, 0);
        EXPECT_EQ(file.Report.MissingVolumes, 1u);
        EXPECT_EQ(file.Report.SkippedMissing, 1u);
        EXPECT_EQ(NoteOf(file, "Volume"), "missing in 1 row, read as 0");
    }
}

TEST(PriceReaderTickers, ATickerChosenForAFileWithoutTickersIsRefused) {
    EXPECT_EQ(Refusal("Date,Close\n2024-01-02,1\n", {}, TPriceReadOptions{"SPY"}),
              "t.csv names no tickers (no ticker column or Ticker row), so the ticker \"SPY\" cannot be chosen");
}

TEST(PriceReaderYears, TwoDigitYearsFollowTheClock) {
    struct TCase {
        TLocalTime now;
        int year;
        const char* note;
    };
    const TCase cases[] = {
        {{2027, 1, 3, 12, 0, 0, 0}, 2076, "two digits: 77 to 99 are 1977 to 1999, 00 to 76 are 2000 to 2076 (the clock's year less 50)"},
        {{2020, 1, 3, 12, 0, 0, 0}, 1976, "two digits: 70 to 99 are 1970 to 1999, 00 to 69 are 2000 to 2069 (the clock's year less 50)"},
        {{2050, 1, 3, 12, 0, 0, 0}, 2076, "two digits: 00 to 99 are 2000 to 2099 (the clock's year less 50)"},
    };
    for (const TCase& c : cases) {
        SetClockSource([now = c.now] { return now; });
        const TPriceFile file = ReadPriceText("Date,Close\n13/01/76,1\n", "t.csv", {});
        SetClockSource({});
        EXPECT_EQ(file.Series.Bars[0].Time, Day(c.year, 1, 13)) << c.now.Year;
        EXPECT_EQ(NoteOf(file, "Years"), c.note);
    }
}

TEST(PriceReaderDates, UnixTimesOfADailyFileNotAtMidnightAreSaidSo) {
    // Tokyo's midnight is 15:00 UTC the day before.
    const TPriceFile file = ReadPriceText("time,close\n1704207600,1\n1704294000,2\n1704380400,3\n", "t.csv", {});
    ASSERT_EQ(file.Series.Bars.size(), 3u);
    EXPECT_EQ(file.Series.Bars[0].Time, At(2024, 1, 2, 15, 0));
    EXPECT_EQ(NoteOf(file, "Times"),
              "every bar is at 15:00 UTC, not at midnight: a daily file stamped at midnight east of UTC shows each "
              "bar on the day before");
    const TPriceFile midnight = ReadPriceText("time,close\n1704153600,1\n1704240000,2\n", "t.csv", {});
    EXPECT_EQ(NoteOf(midnight, "Times"), "");
}

TEST(PriceReaderValues, PricesOutsideTheirBarAreRefused) {
    struct TCase {
        const char* text;
        const char* message;
    };
    const TCase cases[] = {
        {"Date,Open,High,Low,Close\n2024-01-02,1,2,0.5,1.5\n2024-01-03,1,2,0.5,2.5\n",
         "t.csv, line 3, field \"Close\": \"2.5\" is above the High \"2\""},
        {"Date,Open,High,Low,Close\n2024-01-02,0.25,2,0.5,1.5\n", "t.csv, line 2, field \"Open\": \"0.25\" is below the Low \"0.5\""},
        {"Date,Open,High,Low,Close\n2024-01-02,3,2,0.5,1.5\n", "t.csv, line 2, field \"Open\": \"3\" is above the High \"2\""},
        {"Date,High,Low,Close\n2024-01-02,2,0.5,0.4\n", "t.csv, line 2, field \"Close\": \"0.4\" is below the Low \"0.5\""},
        {"Date,Open,High,Low,Close,Volume\n2024-01-02,0,0,0,0,0\n", "t.csv, line 2: every price is 0"},
        {"Date,High,Low,Close\n2024-01-02,2,0.5,1\n2024-01-03,0,0,0.0\n", "t.csv, line 3: every price is 0"},
    };
    for (const TCase& c : cases) EXPECT_EQ(Refusal(c.text), c.message) << c.text;
}

}  // namespace
}  // namespace horavant
