#pragma once
// Price bars read from the files traders have: Yahoo Finance and yfinance
// downloads, Stooq (both forms), TradingView exports, newest-first files such
// as Alpha Vantage's, generic and European CSV files, close-only files. The
// layout, the separator, the decimal mark and the day/month order are found
// from the file's content, never from its name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "regional.h"
#include "serial_date.h"

namespace horavant {

// One bar. A close-only file gives Open, High and Low equal to Close; a file
// without volumes gives Volume 0.
struct TPriceBar {
    TSerialDateTime Time = 0;
    double Open = 0;
    double High = 0;
    double Low = 0;
    double Close = 0;
    double Volume = 0;
};

// The bars of one file, oldest first, no two with the same time.
struct TPriceSeries {
    std::vector<TPriceBar> Bars;
    bool CloseOnly = false;  // the file had a Close and no High or Low
    bool HasVolume = false;
    bool Intraday = false;   // some bar has a time of day
};

// How an ambiguous date such as 03/04/2024 was read.
enum class TDayMonthOrder {
    NotNeeded,  // the dates carry the year first, or the month by name
    MonthFirst,
    DayFirst,
};
enum class TDayMonthSource {
    NotNeeded,
    Form,      // the form settles it: DD.MM.YYYY is always day first
    Values,    // a first or second field above 12 settled it
    Regional,  // no value settled it: the regional short date's order was used
    Spacing,   // the regional order made the rows a month or more apart, the other order sessions
};

// What the reader found and did.
struct TPriceReadReport {
    std::string Layout;        // e.g. "Yahoo Finance", "yfinance", "Stooq", "Stooq ASCII",
                               // "TradingView", "generic"
    char Separator = ',';
    char DecimalMark = '.';
    TDayMonthOrder DayMonthOrder = TDayMonthOrder::NotNeeded;
    TDayMonthSource DayMonthSource = TDayMonthSource::NotNeeded;
    bool NewestFirst = false;      // the file listed its rows newest first
    bool OffsetsIgnored = false;   // times carried a UTC offset; the time as written was kept
    bool UnixTimes = false;        // times were UNIX seconds, read as UTC
    std::size_t Rows = 0;          // data rows in the file
    std::size_t SkippedMissing = 0;  // rows with a missing value ("null", empty, "NaN")
    std::size_t Duplicates = 0;      // rows whose time an earlier row had; the later row is kept
    std::string Ticker;              // the ticker the file names for its bars, when it names one
    // The median days between distinct dates, as read and the other way
    // round, when the spacing settled the day/month order.
    int64_t SpacingDays = 0, OtherSpacingDays = 0;
    // What else the reader settled that the user should know, each as a name
    // and a text: "Dates" (serial days or UNIX times, and why), "Years" (the
    // two-digit year rule), "Volume" (the tick volume used), "Encoding",
    // "Columns" (a file without a header).
    std::vector<std::pair<std::string, std::string>> Notes;
};

// How to read a file: the ticker of a file of several (yfinance's Ticker
// row, or a ticker column); empty takes the one ticker a file holds and
// refuses a file of several.
struct TPriceReadOptions {
    std::string Ticker;
};

struct TPriceFile {
    TPriceSeries Series;
    TPriceReadReport Report;
};

// Reads a price file. A file that cannot be read whole raises EConvertError
// with a message naming the file, and for a bad row its line number and the
// field; nothing is returned then. `formats` settles an ambiguous day/month
// order (its DateFieldOrder).
TPriceFile ReadPriceFile(const std::string& path, const TRegionalFormats& formats,
                         const TPriceReadOptions& options = {});

// The same over text already in memory; `fileName` is the name the messages
// give.
TPriceFile ReadPriceText(std::string_view text, std::string_view fileName, const TRegionalFormats& formats,
                         const TPriceReadOptions& options = {});

// One line of the summary the command line prints, e.g.
// "Day/month order: day first (from the values)".
std::string DayMonthOrderText(const TPriceReadReport& report);

}  // namespace horavant
