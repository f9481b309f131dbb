#pragma once
// Price bars read from the files traders have: Yahoo Finance and yfinance
// downloads, Stooq (both forms), TradingView exports, newest-first files such
// as Alpha Vantage's, generic and European CSV files, close-only files. The
// layout, the separator, the decimal mark and the day/month order are found
// from the file's content, never from its name.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/serial_date.h"
#include "text/regional.h"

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

// The bars of one file, oldest first, no two at the same instant. Times are
// as the file writes them; with UTC offsets the bars are in the order of
// their instants, so where the clocks go back the times written step back
// an hour (01:00, 01:30, then 01:00 again an hour later).
struct TPriceSeries {
    std::vector<TPriceBar> Bars;
    // Each bar's UTC offset in minutes east, when the file's times carried
    // offsets; empty otherwise.
    std::vector<int16_t> UtcOffsets;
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
    Spacing,   // read one way the rows are sessions, weeks or months apart, the other way not
    Weekdays,  // read one way some days fall on a Saturday or Sunday, the other way none
    Option,    // the reader was told (--date-order, or "dateOrder" in a study)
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
    bool TimesWithOffsets = false;  // times carried a UTC offset: shown as written, ordered by instant
    bool UnixTimes = false;        // times were UNIX seconds, read as UTC
    std::size_t Rows = 0;          // data rows in the file
    std::size_t SkippedMissing = 0;  // rows with a missing value ("null", empty, "NaN")
    std::size_t Duplicates = 0;      // rows whose time an earlier row had; the later row is kept
    std::size_t MissingVolumes = 0;  // rows kept with a missing volume, read as 0
    std::string Ticker;              // the ticker the file names for its bars, when it names one
    // The median days between distinct dates, as read and the other way
    // round, when the spacing settled the day/month order.
    int64_t SpacingDays = 0, OtherSpacingDays = 0;
    // When the weekdays settled it: the days, and those that would fall on a
    // Saturday or Sunday read the other way.
    std::size_t Days = 0, WeekendDays = 0;
    // Which column each field was read from, and what a missing one became,
    // e.g. `date "Datum", open "Erster", ...; no volume column, volumes are 0`
    // (a column of the field's own name, "Open", is named once: "open").
    std::string Columns;
    // What else the reader settled that the user should know, each as a name
    // and a text: "Dates" (serial days or UNIX times, and why), "Times" (UNIX
    // times of a daily file not at midnight), "Years" (the two-digit year
    // rule), "Volume" (the tick volume used, missing volumes), "Encoding",
    // "Columns" (a file without a header), "Footer" (a last line left out),
    // "Events" (dividend and split rows left out).
    std::vector<std::pair<std::string, std::string>> Notes;
};

// How to read a file: the ticker of a file of several (yfinance's Ticker
// row, or a ticker column); empty takes the one ticker a file holds and
// refuses a file of several, and a ticker named for a file without tickers
// is refused. DateOrder settles dates such as 03/04/2024 that the file
// itself does not (NotNeeded: the file must).
struct TPriceReadOptions {
    std::string Ticker;
    TDayMonthOrder DateOrder = TDayMonthOrder::NotNeeded;
};

// The instant of bar i in milliseconds on one line: its time less its UTC
// offset, when the series has offsets. Strictly increasing along the bars.
int64_t BarInstant(const TPriceSeries& series, std::size_t i);

// "dmy" or "mdy"; nothing for another text.
std::optional<TDayMonthOrder> DateOrderFromText(std::string_view text);

struct TPriceFile {
    TPriceSeries Series;
    TPriceReadReport Report;
};

// A file whose dates such as 03/04/2024 read either way while nothing in the
// file settles which (TPriceReadOptions::DateOrder was not given): read
// again with the order given, it is settled. Carries the first such date,
// as written, its line, and its day read each way.
class EDateOrderUnsettled : public EConvertError {
public:
    EDateOrderUnsettled(std::string message, std::string fileName, std::string sample, std::size_t line,
                        TSerialDay dayFirst, TSerialDay monthFirst)
        : EConvertError(std::move(message)), fileName_(std::move(fileName)), sample_(std::move(sample)), line_(line),
          dayFirst_(dayFirst), monthFirst_(monthFirst) {}
    // The price file, as its reader was given its name.
    const std::string& FileName() const { return fileName_; }
    const std::string& Sample() const { return sample_; }
    std::size_t Line() const { return line_; }
    TSerialDay DayFirst() const { return dayFirst_; }
    TSerialDay MonthFirst() const { return monthFirst_; }

private:
    std::string fileName_, sample_;
    std::size_t line_;
    TSerialDay dayFirst_, monthFirst_;
};

// Reads a price file. A file that cannot be read whole raises EConvertError
// with a message naming the file, and for a bad row its line number and the
// field (EDateOrderUnsettled when only the day/month order is missing);
// nothing is returned then. `formats` settles an ambiguous day/month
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

// What the reader made up for a column the file lacks, as one sentence for
// a note ("FILE has no open column: each bar's open is its close"), or ""
// when it made up no price.
std::string MadeUpColumnsText(const TPriceFile& file, std::string_view fileName);

}  // namespace horavant
