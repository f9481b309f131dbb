#pragma once
// Price bars read from the files traders have: Yahoo Finance and yfinance
// downloads, Stooq (both forms), TradingView exports, newest-first files such
// as Alpha Vantage's, generic and European CSV files, close-only files. The
// layout, the separator, the decimal mark and the day/month order are found
// from the file's content, never from its name.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "regional.h"
#include "serial_date.h"

namespace horavant {

// One bar. A close-only file gives Open, High and Low equal to Close; a file
// without volumes gives Volume 0.
struct TPriceBar {
    TSerialDateTime time = 0;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0;
};

// The bars of one file, oldest first, no two with the same time.
struct TPriceSeries {
    std::vector<TPriceBar> bars;
    bool closeOnly = false;  // the file had a Close and no High or Low
    bool hasVolume = false;
    bool intraday = false;   // some bar has a time of day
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
};

// What the reader found and did.
struct TPriceReadReport {
    std::string layout;        // e.g. "Yahoo Finance", "yfinance", "Stooq", "Stooq ASCII",
                               // "TradingView", "generic"
    char separator = ',';
    char decimalMark = '.';
    TDayMonthOrder dayMonthOrder = TDayMonthOrder::NotNeeded;
    TDayMonthSource dayMonthSource = TDayMonthSource::NotNeeded;
    bool newestFirst = false;      // the file listed its rows newest first
    bool offsetsIgnored = false;   // times carried a UTC offset; the time as written was kept
    bool unixTimes = false;        // times were UNIX seconds, read as UTC
    std::size_t rows = 0;          // data rows in the file
    std::size_t skippedMissing = 0;  // rows with a missing value ("null", empty, "NaN")
    std::size_t duplicates = 0;      // rows whose time an earlier row had; the later row is kept
};

struct TPriceFile {
    TPriceSeries series;
    TPriceReadReport report;
};

// Reads a price file. A file that cannot be read whole raises EConvertError
// with a message naming the file, and for a bad row its line number and the
// field; nothing is returned then. `formats` settles an ambiguous day/month
// order (its DateFieldOrder).
TPriceFile ReadPriceFile(const std::string& path, const TRegionalFormats& formats);

// The same over text already in memory; `fileName` is the name the messages
// give.
TPriceFile ReadPriceText(std::string_view text, std::string_view fileName, const TRegionalFormats& formats);

// One line of the summary the command line prints, e.g.
// "Day/month order: day first (from the values)".
std::string DayMonthOrderText(const TPriceReadReport& report);

}  // namespace horavant
