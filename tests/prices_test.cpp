// The price reader over one fixture per layout, each bar checked field by
// field against the series the fixtures were made from, and a table of broken
// files with their messages.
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

const std::string kFixtures = HORAVANT_PRICE_FIXTURES;

struct TBaseBar {
    int year, month, day;
    double open, high, low, close, volume;
};

// The series every daily fixture holds.
const TBaseBar kBase[] = {
    {2024, 1, 2, 99.2, 100.35, 98.8, 100.0, 100000},
    {2024, 1, 3, 102.73, 103.18, 102.18, 102.63, 137000},
    {2024, 1, 4, 105.55, 106.1, 104.28, 104.78, 124000},
    {2024, 1, 5, 105.79, 106.44, 105.24, 106.09, 111000},
    {2024, 1, 8, 105.62, 106.77, 105.22, 106.32, 148000},
    {2024, 1, 9, 105.92, 106.47, 104.99, 105.44, 135000},
    {2024, 1, 10, 104.22, 104.57, 103.15, 103.65, 122000},
    {2024, 1, 11, 100.66, 101.74, 100.11, 101.29, 109000},
    {2024, 1, 12, 98.41, 99.37, 98.01, 98.82, 146000},
    {2024, 1, 16, 97.45, 97.8, 96.27, 96.72, 133000},
    {2024, 1, 17, 95.61, 96.06, 94.89, 95.39, 120000},
    {2024, 1, 18, 94.32, 95.66, 93.77, 95.11, 107000},
    {2024, 1, 19, 95.93, 96.3, 95.53, 95.95, 144000},
    {2024, 1, 22, 98.56, 99.01, 97.31, 97.76, 131000},
    {2024, 1, 23, 100.04, 100.78, 99.54, 100.23, 118000},
    {2024, 1, 24, 102.17, 103.27, 101.62, 102.92, 105000},
    {2024, 1, 25, 105.72, 106.17, 104.94, 105.34, 142000},
    {2024, 1, 26, 107.72, 108.27, 106.62, 107.07, 129000},
    {2024, 1, 29, 107.25, 108.15, 106.75, 107.8, 116000},
    {2024, 1, 30, 106.9, 107.86, 106.35, 107.41, 103000},
    {2024, 1, 31, 106.68, 107.23, 105.6, 106.0, 140000},
    {2024, 2, 1, 104.17, 104.52, 103.39, 103.84, 127000},
    {2024, 2, 2, 100.6, 101.81, 100.1, 101.36, 114000},
    {2024, 2, 5, 98.9, 99.59, 98.35, 99.04, 101000},
    {2024, 2, 6, 98.12, 98.47, 96.92, 97.32, 138000},
    {2024, 2, 7, 96.48, 97.0, 96.03, 96.55, 125000},
    {2024, 2, 8, 96.1, 97.43, 95.6, 96.88, 112000},
    {2024, 2, 9, 98.55, 98.9, 97.73, 98.28, 149000},
    {2024, 2, 12, 101.22, 101.67, 100.11, 100.51, 136000},
    {2024, 2, 13, 102.69, 103.7, 102.24, 103.15, 123000},
};

TSerialDateTime Day(int year, int month, int day) {
    return *SerialFromCalendarDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day));
}

TRegionalFormats Formats(TDateFieldOrder order) {
    TRegionalFormats formats;
    formats.DateFieldOrder = order;
    return formats;
}

struct TLayoutCase {
    const char* file;
    const char* layout;
    char separator;
    char decimalMark;
    bool closeOnly;
    bool hasVolume;
    std::size_t rows;
    std::size_t skipped;
    std::size_t duplicates;
    bool newestFirst;
    bool offsetsIgnored;
    bool unixTimes;
    TDayMonthOrder order;
    TDayMonthSource source;
};

class PriceLayoutTest : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(PriceLayoutTest, ReadsEveryBarFieldByField) {
    const TLayoutCase& c = GetParam();
    const TPriceFile file = ReadPriceFile(kFixtures + "/" + c.file, Formats(TDateFieldOrder::MonthDayYear));
    const TPriceReadReport& report = file.Report;
    EXPECT_EQ(report.Layout, c.layout);
    EXPECT_EQ(report.Separator, c.separator);
    EXPECT_EQ(report.DecimalMark, c.decimalMark);
    EXPECT_EQ(report.Rows, c.rows);
    EXPECT_EQ(report.SkippedMissing, c.skipped);
    EXPECT_EQ(report.Duplicates, c.duplicates);
    EXPECT_EQ(report.NewestFirst, c.newestFirst);
    EXPECT_EQ(report.TimesWithOffsets, c.offsetsIgnored);
    EXPECT_EQ(report.UnixTimes, c.unixTimes);
    EXPECT_EQ(report.DayMonthOrder, c.order);
    EXPECT_EQ(report.DayMonthSource, c.source);
    EXPECT_EQ(file.Series.CloseOnly, c.closeOnly);
    EXPECT_EQ(file.Series.HasVolume, c.hasVolume);
    EXPECT_FALSE(file.Series.Intraday);
    ASSERT_EQ(file.Series.Bars.size(), std::size(kBase));
    for (std::size_t i = 0; i < std::size(kBase); ++i) {
        SCOPED_TRACE("bar " + std::to_string(i));
        const TBaseBar& want = kBase[i];
        const TPriceBar& bar = file.Series.Bars[i];
        EXPECT_EQ(bar.Time, Day(want.year, want.month, want.day));
        EXPECT_EQ(bar.Close, want.close);
        EXPECT_EQ(bar.Open, c.closeOnly ? want.close : want.open);
        EXPECT_EQ(bar.High, c.closeOnly ? want.close : want.high);
        EXPECT_EQ(bar.Low, c.closeOnly ? want.close : want.low);
        EXPECT_EQ(bar.Volume, c.hasVolume ? want.volume : 0);
    }
}

constexpr auto kNo = TDayMonthOrder::NotNeeded;
constexpr auto kNone = TDayMonthSource::NotNeeded;

INSTANTIATE_TEST_SUITE_P(
    Fixtures, PriceLayoutTest,
    ::testing::Values(
        // file, layout, separator, mark, close-only, volume, rows, skipped, duplicates, newest first,
        // offsets, UNIX, order, settled by
        TLayoutCase{"yahoo.csv", "Yahoo Finance", ',', '.', false, true, 31, 1, 0, false, false, false, kNo, kNone},
        TLayoutCase{"yfinance.csv", "yfinance", ',', '.', false, true, 30, 0, 0, false, true, false, kNo, kNone},
        TLayoutCase{"stooq.csv", "Stooq", ',', '.', false, true, 31, 0, 1, false, false, false, kNo, kNone},
        TLayoutCase{"stooq_no_volume.csv", "Stooq", ',', '.', false, false, 30, 0, 0, false, false, false, kNo, kNone},
        TLayoutCase{"stooq_ascii.txt", "Stooq ASCII", ',', '.', false, true, 30, 0, 0, false, false, false, kNo, kNone},
        TLayoutCase{"tradingview.csv", "TradingView", ',', '.', false, true, 30, 0, 0, false, false, true, kNo, kNone},
        TLayoutCase{"alpha_vantage.csv", "Alpha Vantage", ',', '.', false, true, 30, 0, 0, true, false, false, kNo, kNone},
        TLayoutCase{"generic_month_first.csv", "generic", ',', '.', false, true, 30, 0, 0, false, false, false,
                    TDayMonthOrder::MonthFirst, TDayMonthSource::Values},
        TLayoutCase{"generic_day_first.csv", "generic", ',', '.', false, true, 30, 0, 0, false, false, false,
                    TDayMonthOrder::DayFirst, TDayMonthSource::Values},
        TLayoutCase{"european.csv", "generic", ';', ',', false, true, 31, 1, 0, false, false, false,
                    TDayMonthOrder::DayFirst, TDayMonthSource::Form},
        TLayoutCase{"close_only.tsv", "close-only", '\t', '.', true, false, 30, 0, 0, false, false, false, kNo, kNone}),
    [](const auto& info) {
        std::string name = info.param.file;
        for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The layouts of other tools: a few bars each, every field compared, and
// what the summary says of how the file was read.
struct TBar {
    int year, month, day, hour, minute;
    double open, high, low, close, volume;
};

struct TToolLayoutCase {
    const char* file;
    const char* layout;
    TDateFieldOrder regional;
    const char* ticker;  // --ticker, or ""
    std::vector<TBar> bars;
    std::vector<std::pair<std::string, std::string>> notes;  // the report's notes, in full
    std::string reportTicker;
    TDayMonthOrder dateOrder = TDayMonthOrder::NotNeeded;  // --date-order
};

// With the clock fixed in 2026, for the rule of two-digit years.
class ToolLayoutTest : public ::testing::TestWithParam<TToolLayoutCase> {
protected:
    void SetUp() override { SetClockSource([] { return TLocalTime{2026, 6, 15, 9, 30, 0, 0}; }); }
    void TearDown() override { SetClockSource({}); }
};

TEST_P(ToolLayoutTest, ReadsEveryBarFieldByField) {
    const TToolLayoutCase& c = GetParam();
    const TPriceFile file =
        ReadPriceFile(kFixtures + "/" + c.file, Formats(c.regional), TPriceReadOptions{c.ticker, c.dateOrder});
    EXPECT_EQ(file.Report.Layout, c.layout);
    EXPECT_EQ(file.Report.Notes, c.notes);
    EXPECT_EQ(file.Report.Ticker, c.reportTicker);
    ASSERT_EQ(file.Series.Bars.size(), c.bars.size());
    for (std::size_t i = 0; i < c.bars.size(); ++i) {
        SCOPED_TRACE("bar " + std::to_string(i));
        const TBar& want = c.bars[i];
        const TPriceBar& bar = file.Series.Bars[i];
        const auto time = SerialFromClockTime(static_cast<uint16_t>(want.hour), static_cast<uint16_t>(want.minute), 0, 0);
        EXPECT_EQ(bar.Time, Combine(Day(want.year, want.month, want.day), *time));
        EXPECT_EQ(bar.Open, want.open);
        EXPECT_EQ(bar.High, want.high);
        EXPECT_EQ(bar.Low, want.low);
        EXPECT_EQ(bar.Close, want.close);
        EXPECT_EQ(bar.Volume, want.volume);
    }
}

const std::vector<TBar> kMinutes = {{2024, 1, 2, 9, 30, 472.16, 472.5, 471.9, 472.3, 120000},
                                    {2024, 1, 2, 9, 31, 472.3, 472.41, 472.02, 472.05, 98000},
                                    {2024, 1, 2, 9, 32, 472.05, 472.2, 471.8, 471.95, 101000}};
const std::vector<TBar> kDays = {{2024, 1, 2, 0, 0, 472.16, 472.5, 471.9, 472.3, 120000},
                                 {2024, 1, 3, 0, 0, 472.3, 472.41, 472.02, 472.05, 98000},
                                 {2024, 1, 4, 0, 0, 472.05, 472.2, 471.8, 471.95, 101000}};
const std::vector<TBar> kMillennium = {{1999, 12, 31, 0, 0, 146.84, 147.5, 145.85, 146.88, 3172700},
                                       {2000, 1, 3, 0, 0, 148.25, 148.25, 143.88, 145.44, 8164300},
                                       {2000, 1, 4, 0, 0, 143.53, 144.06, 139.64, 139.75, 8089800}};
const std::vector<TBar> kMt5 = {{2024, 1, 2, 9, 30, 1.10427, 1.10450, 1.10401, 1.10433, 1234},
                                {2024, 1, 2, 9, 31, 1.10433, 1.10461, 1.10420, 1.10458, 987},
                                {2024, 1, 2, 9, 32, 1.10458, 1.10470, 1.10440, 1.10441, 1500}};
const std::vector<TBar> kApple = {{2024, 1, 2, 0, 0, 187.15, 188.44, 183.89, 185.64, 82488700},
                                  {2024, 1, 3, 0, 0, 184.22, 185.88, 183.43, 184.25, 58414500},
                                  {2024, 1, 4, 0, 0, 182.15, 183.09, 180.88, 181.91, 71983600}};
const std::vector<TBar> kMicrosoft = {{2024, 1, 2, 0, 0, 373.86, 375.9, 366.5, 370.87, 25258600},
                                      {2024, 1, 3, 0, 0, 369.01, 373.26, 368.51, 370.6, 23083500},
                                      {2024, 1, 4, 0, 0, 370.67, 373.1, 367.19, 367.94, 20901500}};
const std::pair<std::string, std::string> kYears{
    "Years", "two digits: 76 to 99 are 1976 to 1999, 00 to 75 are 2000 to 2075 (the clock's year less 50)"};

// The bars of the other tools' fixtures, 16 to 18 January 2024.
const std::vector<TBar> kMidJanuary = {{2024, 1, 16, 0, 0, 472.16, 472.5, 471.9, 472.3, 120000},
                                       {2024, 1, 17, 0, 0, 472.3, 472.41, 472.02, 472.05, 98000},
                                       {2024, 1, 18, 0, 0, 472.05, 472.2, 471.8, 471.95, 101000}};

std::vector<TBar> ClosesOnly(std::vector<TBar> bars) {
    for (TBar& b : bars) b.open = b.high = b.low = b.close, b.volume = 0;
    return bars;
}

std::vector<TBar> LastAtNoon(std::vector<TBar> bars) {
    bars.back().hour = 12;
    return bars;
}

std::vector<TBar> Scaled(std::vector<TBar> bars, double volumeFactor) {
    for (TBar& b : bars) b.volume *= volumeFactor;
    return bars;
}

constexpr auto kUs = TDateFieldOrder::MonthDayYear;
constexpr auto kUk = TDateFieldOrder::DayMonthYear;

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ToolLayoutTest,
    ::testing::Values(
        // Newest first, read under day-first regional settings: the rows' spacing puts the month first.
        TToolLayoutCase{"investing.csv", "Investing.com", kUk, "",
                        {{2024, 1, 2, 0, 0, 4745.20, 4754.33, 4722.67, 4742.83, 850e3},
                         {2024, 1, 3, 0, 0, 4725.07, 4729.29, 4699.71, 4704.81, 71.98e6},
                         {2024, 1, 4, 0, 0, 4697.42, 4726.78, 4687.53, 4688.68, 2.51e9},
                         {2024, 1, 5, 0, 0, 4690.57, 4721.49, 4682.11, 4697.24, 3.84e9},
                         {2024, 1, 8, 0, 0, 4703.70, 4764.54, 4699.82, 4763.54, 3.74e9},
                         {2024, 1, 9, 0, 0, 4741.93, 4765.47, 4730.35, 4756.50, 3.66e9}},
                        {},
                        ""},
        TToolLayoutCase{"german.csv", "generic", kUs, "",
                        {{2024, 1, 2, 0, 0, 16751.64, 16798.12, 16660.21, 16769.36, 1234567},
                         {2024, 1, 3, 0, 0, 16707.90, 16733.07, 16494.06, 16538.39, 98765},
                         {2024, 1, 4, 0, 0, 16568.42, 16671.62, 16567.90, 16617.29, 0}},
                        {},
                        ""},
        TToolLayoutCase{"ninjatrader.txt", "NinjaTrader", kUs, "",
                        {{2024, 1, 2, 9, 30, 4745.25, 4746.5, 4744, 4745.75, 1234},
                         {2024, 1, 2, 9, 31, 4745.75, 4747, 4745.5, 4746.25, 987},
                         {2024, 1, 2, 9, 32, 4746.25, 4746.25, 4743.5, 4744, 1500}},
                        {{"Columns", "no header: read as date, open, high, low, close, volume"}},
                        ""},
        TToolLayoutCase{"mt5_utf16.csv", "MetaTrader 5", kUs, "", kMt5,
                        {{"Encoding", "UTF-16 (little-endian)"},
                         {"Volume", "the tick volume (<TICKVOL>), as <VOL> is zero in every row"}},
                        ""},
        TToolLayoutCase{"mt5_utf8.csv", "MetaTrader 5", kUs, "", Scaled(kMt5, 10), {}, ""},
        TToolLayoutCase{"metastock.txt", "MetaStock", kUs, "", kMinutes, {}, "SPY"},
        TToolLayoutCase{"metastock_short.txt", "MetaStock", kUs, "", kMillennium, {}, "SPY"},
        TToolLayoutCase{"metastock_yymmdd.txt", "Stooq ASCII", kUs, "", kMillennium, {kYears}, "SPY"},
        TToolLayoutCase{"two_digit_years.csv", "generic", kUs, "",
                        Scaled(kMillennium, 0), {kYears}, ""},
        TToolLayoutCase{"am_pm.csv", "generic", kUs, "",
                        {{2024, 1, 2, 9, 30, 472.16, 472.5, 471.9, 472.3, 120000},
                         {2024, 1, 2, 12, 0, 472.3, 472.41, 472.02, 472.05, 98000},
                         {2024, 1, 2, 15, 59, 472.05, 472.2, 471.8, 471.95, 101000}},
                        {},
                        "",
                        TDayMonthOrder::MonthFirst},
        TToolLayoutCase{"unix_ms.csv", "generic", kUs, "", kMinutes,
                        {{"Dates", "UNIX milliseconds of \"Date\", in UTC: its values have 10, 13 or 16 digits, 2001 "
                                   "to 2286 as UNIX times"}},
                        ""},
        TToolLayoutCase{"trailing_separator.csv", "Stooq", kUs, "", kDays,
                        {},
                        ""},
        TToolLayoutCase{"excel_serial.csv", "generic", kUs, "", LastAtNoon(kDays),
                        {{"Dates", "spreadsheet serial days of \"Date\", counted from 30 December 1899 (the 1900 "
                                   "date system of Excel, LibreOffice and Google Sheets): its values are numbers of "
                                   "5 digits"}},
                        ""},
        // The fields' tickers stand in different orders: each bar takes its own ticker's.
        TToolLayoutCase{"yfinance_multi.csv", "yfinance", kUs, "AAPL", kApple, {}, "AAPL"},
        TToolLayoutCase{"yfinance_multi.csv", "yfinance", kUs, "MSFT", kMicrosoft, {}, "MSFT"},
        TToolLayoutCase{"yfinance_by_ticker.csv", "yfinance", kUs, "AAPL", kApple, {}, "AAPL"},
        TToolLayoutCase{"yfinance_by_ticker.csv", "yfinance", kUs, "MSFT", kMicrosoft, {}, "MSFT"},
        TToolLayoutCase{"german_cp1252.csv", "generic", kUs, "",
                        {{2024, 1, 2, 0, 0, 16751.64, 16798.12, 16660.21, 16769.36, 1234567},
                         {2024, 1, 3, 0, 0, 16707.90, 16733.07, 16494.06, 16538.39, 98765},
                         {2024, 1, 4, 0, 0, 16568.42, 16671.62, 16567.90, 16617.29, 0}},
                        {{"Encoding", "Windows-1252: the file is not valid UTF-8"}},
                        ""},
        TToolLayoutCase{"binance.csv", "Binance", kUs, "", kMidJanuary,
                        {{"Columns", "no header: read as open time, open, high, low, close, volume, close time, quote "
                                     "volume, trades, taker buy base, taker buy quote, ignore"},
                         {"Dates", "UNIX milliseconds of \"Open time\", in UTC: its values have 10, 13 or 16 digits, "
                                   "2001 to 2286 as UNIX times"}},
                        ""},
        TToolLayoutCase{"binance_header_us.csv", "Binance", kUs, "", kMidJanuary,
                        {{"Dates", "UNIX microseconds of \"open_time\", in UTC: its values have 10, 13 or 16 "
                                   "digits, 2001 to 2286 as UNIX times"}},
                        ""},
        TToolLayoutCase{"kraken.csv", "Kraken", kUs, "", kMidJanuary,
                        {{"Columns", "no header: read as time, open, high, low, close, volume, trades"},
                         {"Dates", "UNIX seconds of \"Time\", in UTC: the column is named as a time"}},
                        ""},
        TToolLayoutCase{"nasdaq.csv", "Nasdaq.com", kUk, "", kMidJanuary, {}, ""},
        TToolLayoutCase{"barchart.csv", "Barchart", kUs, "", kMidJanuary,
                        {{"Footer", "line 5 left out: \"Downloaded from Barchart.com as of 01-19...\""}},
                        ""},
        TToolLayoutCase{"dukascopy.csv", "Dukascopy", kUs, "", kMidJanuary, {}, ""},
        TToolLayoutCase{"french.csv", "generic", kUs, "", kMidJanuary, {}, ""},
        TToolLayoutCase{"italian.csv", "generic", kUs, "", kMidJanuary, {}, ""},
        TToolLayoutCase{"spanish.csv", "generic", kUs, "", kMidJanuary, {}, ""},
        TToolLayoutCase{"fred.csv", "FRED", kUs, "", ClosesOnly(kMidJanuary), {}, ""},
        TToolLayoutCase{"investing_month_names.csv", "Investing.com", kUk, "", kMidJanuary, {}, ""},
        TToolLayoutCase{"mt4_history.csv", "MetaTrader 4", kUs, "", kMinutes,
                        {{"Columns", "no header: read as date, time, open, high, low, close, volume"}},
                        ""},
        TToolLayoutCase{"ariva.csv", "ariva.de", kUs, "", kMidJanuary, {}, ""},
        TToolLayoutCase{"yahoo_page.txt", "Yahoo page copy", kUs, "", kMidJanuary,
                        {{"Events", "1 row of a dividend or a split left out"},
                         {"Footer", "line 6 left out: \"*Close price adjusted for splits.**Adjus...\""}},
                        ""}),
    [](const auto& info) {
        std::string name = info.param.file + std::string(info.param.ticker);
        for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(PriceReader, TheDuplicateKeepsTheLaterRow) {
    // stooq.csv has a made-up row for 2024-01-09 before the real one.
    const TPriceFile file = ReadPriceFile(kFixtures + "/stooq.csv", TRegionalFormats{});
    EXPECT_EQ(file.Series.Bars[5].Close, kBase[5].close);
    // Newest first, the later row is the older one in time order: still the later in the file.
    const TPriceFile reversed = ReadPriceText(
        "timestamp,open,high,low,close,volume\n"
        "2024-01-03,1,2,0.5,1.5,10\n"
        "2024-01-02,1,2,0.5,1.25,10\n"
        "2024-01-02,1,2,0.5,1.75,10\n",
        "t.csv", TRegionalFormats{});
    ASSERT_EQ(reversed.Series.Bars.size(), 2u);
    EXPECT_TRUE(reversed.Report.NewestFirst);
    EXPECT_EQ(reversed.Report.Duplicates, 1u);
    EXPECT_EQ(reversed.Series.Bars[0].Close, 1.75);
    // Out of order, with the duplicate rows far apart.
    const TPriceFile shuffled = ReadPriceText(
        "Date,Close\n2024-01-03,3\n2024-01-02,2\n2024-01-05,5\n2024-01-02,2.5\n2024-01-04,4\n", "t.csv",
        TRegionalFormats{});
    ASSERT_EQ(shuffled.Series.Bars.size(), 4u);
    EXPECT_FALSE(shuffled.Report.NewestFirst);
    const double closes[] = {2.5, 3, 4, 5};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(shuffled.Series.Bars[i].Close, closes[i]) << i;
}

TEST(PriceReader, AmbiguousDatesAreSettledByTheRowsWhateverTheRegionalOrder) {
    // Month first the daily fixture's dates are consecutive sessions; day
    // first they would be months apart, out of step.
    for (const TDateFieldOrder regional : {TDateFieldOrder::MonthDayYear, TDateFieldOrder::DayMonthYear}) {
        const TPriceFile file = ReadPriceFile(kFixtures + "/ambiguous.csv", Formats(regional));
        EXPECT_EQ(file.Report.DayMonthOrder, TDayMonthOrder::MonthFirst);
        EXPECT_EQ(file.Report.DayMonthSource, TDayMonthSource::Spacing);
        EXPECT_EQ(file.Series.Bars.front().Time, Day(2024, 1, 2));
        EXPECT_EQ(file.Series.Bars.back().Time, Day(2024, 1, 10));
        EXPECT_EQ(DayMonthOrderText(file.Report),
                  "month first (from the rows' spacing: 1 day apart read so, 31 days apart the other way)");
    }
    // A value above 12 settles it whatever the regional order says.
    const TPriceFile settled =
        ReadPriceText("Date,Close\n01/02/2024,1\n01/13/2024,2\n", "t.csv", Formats(TDateFieldOrder::DayMonthYear));
    EXPECT_EQ(settled.Series.Bars.front().Time, Day(2024, 1, 2));
    EXPECT_EQ(DayMonthOrderText(settled.Report), "month first (from the values)");
    // A monthly file on the first of each month: day first its twelve days
    // would be the first days of January, weekends among them.
    std::string monthly = "Date,Close\n";
    for (int month = 1; month <= 12; ++month) monthly += std::to_string(month) + "/01/2023," + std::to_string(month) + "\n";
    const TPriceFile uk = ReadPriceText(monthly, "m.csv", Formats(TDateFieldOrder::DayMonthYear));
    EXPECT_EQ(uk.Report.DayMonthSource, TDayMonthSource::Spacing);
    EXPECT_EQ(uk.Series.Bars.back().Time, Day(2023, 12, 1));
}

TEST(PriceReader, IntradayTimesKeepTheTimeAsWritten) {
    const TPriceFile file = ReadPriceFile(kFixtures + "/yfinance_hourly.csv", TRegionalFormats{});
    EXPECT_EQ(file.Report.Layout, "yfinance");
    EXPECT_TRUE(file.Series.Intraday);
    EXPECT_TRUE(file.Report.TimesWithOffsets);
    ASSERT_EQ(file.Series.Bars.size(), 12u);
    for (std::size_t k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        const TSerialDateTime day = k < 6 ? Day(2024, 3, 8) : Day(2024, 3, 11);
        const auto time = SerialFromClockTime(static_cast<uint16_t>(9 + k % 6), 30, 0, 0);
        EXPECT_EQ(file.Series.Bars[k].Time, day + *time);
        EXPECT_EQ(file.Series.Bars[k].Close, kBase[k].close);
        EXPECT_EQ(file.Series.Bars[k].Open, kBase[k].open);
    }
}

TEST(PriceReader, TimesOfDayInTheirManyForms) {
    struct TCase {
        const char* text;
        int hour, minute, second;
    };
    const TCase cases[] = {
        {"Date,Time,Close\n2024-03-08,14:05,1\n", 14, 5, 0},
        {"Date,Time,Close\n2024-03-08,14:05:09,1\n", 14, 5, 9},
        {"<DATE>,<TIME>,<CLOSE>\n20240308,140509,1\n", 14, 5, 9},
        {"time,close\n2024-03-08T14:05:09Z,1\n", 14, 5, 9},
        {"time,close\n2024-03-08T14:05:09+0100,1\n", 14, 5, 9},
        {"time,close\n1709906709,1\n", 14, 5, 9},  // UNIX seconds, UTC
        {"Date,Close\n03/08/2024 14:05,1\n", 14, 5, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TPriceFile file = ReadPriceText(c.text, "t.csv", TRegionalFormats{});
        ASSERT_EQ(file.Series.Bars.size(), 1u);
        const auto time = SerialFromClockTime(static_cast<uint16_t>(c.hour), static_cast<uint16_t>(c.minute),
                                              static_cast<uint16_t>(c.second), 0);
        EXPECT_EQ(file.Series.Bars[0].Time, Day(2024, 3, 8) + *time);
        EXPECT_TRUE(file.Series.Intraday);
    }
}

TEST(PriceReader, DatesPricesAndSeparatorsInTheirForms) {
    struct TCase {
        const char* text;
        int year, month, day;
        double close;
        char separator;
    };
    const TCase cases[] = {
        {"Date,Close\n2024.03.08,1.5\n", 2024, 3, 8, 1.5, ','},          // year first with dots
        {"Date;Close\n8.3.2024;1,5\n", 2024, 3, 8, 1.5, ';'},            // day first, no leading zeros
        {"Date|Close\n2024-03-08|1.5\n", 2024, 3, 8, 1.5, '|'},
        {"Date\tClose\n2024-03-08\t 1.5 \n", 2024, 3, 8, 1.5, '\t'},    // spaces around a field
        {"DATE,CLOSE\n20240308,+1.5e2\n", 2024, 3, 8, 150, ','},         // upper case; a sign and an exponent
        {"Date,Close\n2024-03-08,-0.125\n", 2024, 3, 8, -0.125, ','},     // negative prices happen
        {"Date,Close\n2024-03-08,0.1234567890123456789\n", 2024, 3, 8, 0.1234567890123456789, ','},
        {"\"Date\",\"Close\"\n\"2024-03-08\",\"1.5\"\n", 2024, 3, 8, 1.5, ','},
        {"Date,Close\r2024-03-08,1.5\r", 2024, 3, 8, 1.5, ','},           // classic Mac line ends
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TPriceFile file = ReadPriceText(c.text, "t.csv", TRegionalFormats{});
        ASSERT_EQ(file.Series.Bars.size(), 1u);
        EXPECT_EQ(file.Series.Bars[0].Time, Day(c.year, c.month, c.day));
        EXPECT_EQ(file.Series.Bars[0].Close, c.close);
        EXPECT_EQ(file.Report.Separator, c.separator);
    }
}

TEST(PriceReader, DatesBeforeNineteenHundredKeepTheirTimeOfDay) {
    // Before the epoch the time of day is the magnitude of the fraction.
    const TPriceFile file = ReadPriceText("Date,Close\n1896-05-26 06:00,40.94\n", "t.csv", TRegionalFormats{});
    EXPECT_EQ(file.Series.Bars[0].Time, Day(1896, 5, 26) - 0.25);
}

TEST(PriceReader, BarsBeforeNineteenHundredAreOrderedInTime) {
    // Before 30 December 1899 a later time of day has the smaller value: the
    // rows below are oldest first in time, whatever their order as numbers.
    const auto at = [](int year, int month, int day, int hour) {
        return Combine(Day(year, month, day), *SerialFromClockTime(static_cast<uint16_t>(hour), 0, 0, 0));
    };
    const std::vector<TSerialDateTime> inTime = {at(1899, 12, 29, 10), at(1899, 12, 29, 11), at(1899, 12, 29, 12),
                                                 at(1899, 12, 30, 9)};
    struct TCase {
        const char* text;
        bool newestFirst;
    };
    const TCase cases[] = {
        {"Date,Close\n1899-12-29 10:00,1\n1899-12-29 11:00,2\n1899-12-29 12:00,3\n1899-12-30 09:00,4\n", false},
        {"Date,Close\n1899-12-30 09:00,4\n1899-12-29 12:00,3\n1899-12-29 11:00,2\n1899-12-29 10:00,1\n", true},
        {"Date,Close\n1899-12-29 11:00,2\n1899-12-30 09:00,4\n1899-12-29 10:00,1\n1899-12-29 12:00,3\n", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TPriceFile file = ReadPriceText(c.text, "t.csv", TRegionalFormats{});
        EXPECT_EQ(file.Report.NewestFirst, c.newestFirst);
        ASSERT_EQ(file.Series.Bars.size(), inTime.size());
        for (std::size_t i = 0; i < inTime.size(); ++i) {
            EXPECT_EQ(file.Series.Bars[i].Time, inTime[i]) << i;
            EXPECT_EQ(file.Series.Bars[i].Close, static_cast<double>(i + 1)) << i;
        }
    }
    // Two rows at one such time are one bar, the later row kept.
    const TPriceFile twice =
        ReadPriceText("Date,Close\n1899-12-29 10:00,1\n1899-12-29 11:00,2\n1899-12-29 10:00,5\n", "t.csv", {});
    ASSERT_EQ(twice.Series.Bars.size(), 2u);
    EXPECT_EQ(twice.Report.Duplicates, 1u);
    EXPECT_EQ(twice.Series.Bars[0].Close, 5);
}

struct TBrokenCase {
    std::string_view text;
    const char* message;
};

class BrokenPriceFileTest : public ::testing::TestWithParam<TBrokenCase> {};

TEST_P(BrokenPriceFileTest, NamesTheFileLineAndField) {
    const TBrokenCase& c = GetParam();
    try {
        ReadPriceText(c.text, "bad.csv", TRegionalFormats{});
        FAIL() << "read without an error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenPriceFileTest,
    ::testing::Values(
        TBrokenCase{"", "bad.csv is empty"},
        TBrokenCase{"\n\r\n\n", "bad.csv is empty"},
        TBrokenCase{"Date,Open,High,Low,Close\n", "bad.csv has no price rows"},
        TBrokenCase{"Date,Close\n2024-01-02,null\n", "bad.csv has no price rows"},
        TBrokenCase{"Open,High,Low,Close\n1,2,0.5,1.5\n",
                    "bad.csv: no date column among \"Open\", \"High\", \"Low\", \"Close\"; a date column is named "
                    "date, datetime, date_time, date/time, timestamp, day, trade date, <DTYYYYMMDD>, unix, epoch, "
                    "datum, data, fecha, gmt time, local time, open time, open_time, observation_date, time"},
        TBrokenCase{"Date,Adj Close,Volume\n2024-01-02,1,100\n", "bad.csv: no price column"},
        TBrokenCase{"Date,Open,High,Low\n2024-01-02,1,2,0.5\n", "bad.csv: no Close column"},
        TBrokenCase{"Date,High,Close\n2024-01-02,2,1\n", "bad.csv: a High column and no Low"},
        TBrokenCase{std::string_view("\x7f" "ELF\x02\x01\x01\x00\x00", 9), "bad.csv is not a text file"},
        TBrokenCase{"Date,Open,High,Low,Close\n2024-01-02,1,2,0.5,1.5\n2024-01-03,1,abc,0.5,1.5\n",
                    "bad.csv, line 3, field \"High\": \"abc\" is not a price"},
        TBrokenCase{"Date,Open,High,Low,Close\n2024-02-30,1,2,0.5,1.5\n",
                    "bad.csv, line 2, field \"Date\": \"2024-02-30\" is not a date"},
        TBrokenCase{"Date,Open,High,Low,Close\nyesterday,1,2,0.5,1.5\n",
                    "bad.csv, line 2, field \"Date\": \"yesterday\" is not a date"},
        TBrokenCase{"Date,Open,High,Low,Close\r\n2024-01-02,1,0.4,0.5,1.5\r\n",
                    "bad.csv, line 2, field \"High\": \"0.4\" is below the Low \"0.5\""},
        TBrokenCase{"Date,Open,High,Low,Close\n2024-01-02,1,2,0.5\n",
                    "bad.csv, line 2: 4 fields where the header has 5"},
        TBrokenCase{"Date,Close\n2024-01-02,1,5\n", "bad.csv, line 2: 3 fields where the header has 2"},
        TBrokenCase{"Date,Close,Volume\n2024-01-02,1.5,-3\n",
                    "bad.csv, line 2, field \"Volume\": \"-3\" is not a volume"},
        TBrokenCase{"Date,Close\n2024-01-02,inf\n", "bad.csv, line 2, field \"Close\": \"inf\" is not a price"},
        TBrokenCase{"Date;Close\n2024-01-02;1,5\n2024-01-03;1.5\n",
                    "bad.csv, line 3, field \"Close\": \"1.5\" is not a price"},
        TBrokenCase{"Date,Close\n2024-01-02,\"1\"x\n", "bad.csv, line 2: a quote out of place"},
        TBrokenCase{"Date,Close\n\"2024-01-02\n,1\n", "bad.csv, line 2: a quote that is not closed"},
        TBrokenCase{"Date,Close\n\n\n13/01/2024,1\n01/13/2024,1\n",
                    "bad.csv, line 5, field \"Date\": \"01/13/2024\" is not a date: line 4 has the day first"},
        TBrokenCase{"Date,Close\n31/02/2024,1\n", "bad.csv, line 2, field \"Date\": \"31/02/2024\" is not a date"},
        TBrokenCase{"Date,Time,Close\n2024-01-02,25:00,1\n",
                    "bad.csv, line 2, field \"Time\": \"25:00\" is not a time of day"},
        // Digits alone that are no date of a stated rule, and forms that do not mix.
        TBrokenCase{"Date,Close\n1234567,1\n",
                    "bad.csv, line 2, field \"Date\": \"1234567\" is not a date: digits alone are YYYYMMDD, YYMMDD, "
                    "5-digit spreadsheet serial days, UNIX seconds (10 digits), milliseconds (13 digits) or microseconds (16 digits)"},
        TBrokenCase{"Date,Close\n0,1\n",
                    "bad.csv, line 2, field \"Date\": \"0\" is not a date: digits alone are YYYYMMDD, YYMMDD, "
                    "5-digit spreadsheet serial days, UNIX seconds (10 digits), milliseconds (13 digits) or microseconds (16 digits)"},
        TBrokenCase{"time,close\n093000,1\n",
                    "bad.csv, line 2, field \"time\": \"093000\" is not a date: digits alone are YYYYMMDD, 5-digit "
                    "spreadsheet serial days, UNIX seconds (9 to 11 digits), milliseconds (12 or 13 digits) or microseconds (15 or "
                    "16 digits)"},
        TBrokenCase{"Date,Close\n45293,1\n1704153600,2\n",
                    "bad.csv, line 3, field \"Date\": \"1704153600\" is not a date: it would be UNIX seconds, and "
                    "line 2 has spreadsheet serial days"},
        // A 6-digit <DATE> is YYMMDD; one that is no date is blamed, not the <TIME> beside it.
        TBrokenCase{"<TICKER>,<PER>,<DATE>,<TIME>,<CLOSE>\nSPY,D,241345,000000,1\n",
                    "bad.csv, line 2, field \"<DATE>\": \"241345\" is not a date: digits alone are YYYYMMDD, YYMMDD, "
                    "5-digit spreadsheet serial days, UNIX seconds (10 digits), milliseconds (13 digits) or microseconds (16 digits)"},
        TBrokenCase{"<TICKER>,<DATE>,<CLOSE>\nSPY,20240102,1\nQQQ,20240102,2\n",
                    "bad.csv, line 3, field \"<TICKER>\": a second ticker \"QQQ\" after \"SPY\": choose one with "
                    "--ticker NAME, or \"ticker\" in a study"},
        TBrokenCase{"Date,Close,Volume\n2024-01-02,1,2.5X\n", "bad.csv, line 2, field \"Volume\": \"2.5X\" is not a volume"},
        TBrokenCase{"Date,Close\n2024-01-02,2.5K\n", "bad.csv, line 2, field \"Close\": \"2.5K\" is not a price"},
        TBrokenCase{"Date,Close\n2024-01-02,\"1,23\"\n", "bad.csv, line 2, field \"Close\": \"1,23\" is not a price"},
        TBrokenCase{"Date,Close\n1/2/2024 13:30 PM,1\n",
                    "bad.csv, line 2, field \"Date\": \"1/2/2024 13:30 PM\" is not a date"},
        TBrokenCase{"Price,Close\nTicker,SPY\nDate,\n2024-01-02 00:00:00-25:00,1\n",
                    "bad.csv, line 4, field \"Date\": \"2024-01-02 00:00:00-25:00\" is not a date"}));

TEST(PriceReader, SeveralTickersTakeTheOneChosen) {
    const std::string multi = kFixtures + "/yfinance_multi.csv";
    const std::string byTicker = kFixtures + "/yfinance_by_ticker.csv";
    const auto message = [](const std::string& path, const std::string& ticker) {
        try {
            ReadPriceFile(path, TRegionalFormats{}, TPriceReadOptions{ticker});
        } catch (const EConvertError& e) {
            return e.Message();
        }
        return std::string("read");
    };
    EXPECT_EQ(message(multi, ""), multi + " holds several tickers (AAPL, MSFT): choose one with --ticker NAME, or "
                                          "\"ticker\" in a study");
    EXPECT_EQ(message(byTicker, ""), byTicker + " holds several tickers (MSFT, AAPL): choose one with --ticker NAME, "
                                                "or \"ticker\" in a study");
    EXPECT_EQ(message(multi, "SPY"), multi + " has no ticker \"SPY\": it holds AAPL, MSFT");
    // Tickers that are column names elsewhere.
    const TPriceFile low = ReadPriceText("Ticker,LOW,LOW,OPEN,OPEN\nPrice,Close,Open,Close,Open\nDate,,,,\n"
                                         "2024-01-02,1,2,3,4\n",
                                         "t.csv", TRegionalFormats{}, TPriceReadOptions{"OPEN"});
    ASSERT_EQ(low.Series.Bars.size(), 1u);
    EXPECT_EQ(low.Series.Bars[0].Close, 3);
    // A ticker column: the rows of the ticker chosen.
    const char text[] = "<TICKER>,<DATE>,<CLOSE>\nSPY,20240102,1\nQQQ,20240102,2\nSPY,20240103,3\n";
    const TPriceFile spy = ReadPriceText(text, "t.csv", TRegionalFormats{}, TPriceReadOptions{"SPY"});
    ASSERT_EQ(spy.Series.Bars.size(), 2u);
    EXPECT_EQ(spy.Series.Bars[1].Close, 3);
    EXPECT_EQ(spy.Report.Ticker, "SPY");
    try {
        ReadPriceText(text, "t.csv", TRegionalFormats{}, TPriceReadOptions{"DIA"});
        FAIL() << "read";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "t.csv has no rows of the ticker \"DIA\": it holds SPY, QQQ");
    }
}

TEST(PriceReader, FilesThatCannotBeRead) {
    const TRegionalFormats formats;
    EXPECT_THROW(
        {
            try {
                ReadPriceFile("/nonexistent/prices.csv", formats);
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message(), "Cannot read the price file /nonexistent/prices.csv: No such file or directory");
                throw;
            }
        },
        EConvertError);
    try {
        ReadPriceFile(kFixtures, formats);
        FAIL() << "a folder was read";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot read the price file " + kFixtures + ": Is a directory");
    }
}

TEST(PriceReader, QuotedLineEndsCountInTheLineNumbers) {
    // A note that spans two lines, then plain lines: the error is on line 5.
    const char text[] =
        "Date,Close,Note\r\n2024-01-02,1,\"split\r\nnote\"\r\n2024-01-03,2,\r\n2024-01-04,x,\r\n";
    try {
        ReadPriceText(text, "q.csv", TRegionalFormats{});
        FAIL() << "read";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "q.csv, line 5, field \"Close\": \"x\" is not a price");
    }
    const TPriceFile file = ReadPriceText(std::string_view(text).substr(0, std::string_view(text).find("2024-01-04")), "q.csv",
                                         TRegionalFormats{});
    ASSERT_EQ(file.Series.Bars.size(), 2u);
    EXPECT_EQ(file.Series.Bars[1].Close, 2);
}

TEST(PriceReader, LinesAcrossThePiecesOfALargeFile) {
    // The file is read a mebibyte at a time; rows cut at a piece's end must
    // be read whole, the last one without a line end.
    const std::string path = ::testing::TempDir() + "/large_prices.csv";
    {
        std::ofstream out(path);
        out << "Date,Open,High,Low,Close,Volume\n";
        for (int i = 0; i < 40'000; ++i) {
            const TDecodedDateTime d = SplitSerialDateTime(20000.0 + i);
            char line[96];
            std::snprintf(line, sizeof line, "%04u-%02u-%02u,%d.25,%d.5,%d.125,%d.375,%d%s", d.Year, d.Month, d.Day,
                          i, i + 1, i, i, i, i + 1 < 40'000 ? "\n" : "");
            out << line;
        }
    }
    const TPriceFile file = ReadPriceFile(path, TRegionalFormats{});
    std::remove(path.c_str());
    ASSERT_EQ(file.Series.Bars.size(), 40'000u);
    for (std::size_t i = 0; i < file.Series.Bars.size(); ++i) {
        const TPriceBar& bar = file.Series.Bars[i];
        const double n = static_cast<double>(i);
        if (bar.Time != 20000.0 + n || bar.Open != n + 0.25 || bar.High != n + 1.5 || bar.Low != n + 0.125 ||
            bar.Close != n + 0.375 || bar.Volume != n)
            FAIL() << "bar " << i;
    }
}

TEST(PriceReader, AFieldThatNeverEndsIsRefused) {
    // An open quote at the start of a long file must not be held whole.
    std::string text = "Date,Close\n\"";
    text.append(3u << 20, 'x');
    try {
        ReadPriceText(text, "bad.csv", TRegionalFormats{});
        FAIL() << "read";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "bad.csv, line 2: a line longer than 1 MiB");
    }
    // The same across lines, inside quotes.
    text = "Date,Close\n2024-01-02,\"";
    for (int i = 0; i < 200'000; ++i) text += "xxxxxxx\n";
    try {
        ReadPriceText(text, "bad.csv", TRegionalFormats{});
        FAIL() << "read";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "bad.csv, line 2: a quoted field longer than 1 MiB");
    }
}

}  // namespace
}  // namespace horavant
