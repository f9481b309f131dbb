#include "prices/prices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>

#include "base/clock.h"
#include "base/errors.h"
#include "base/file_input.h"
#include "base/text_helpers.h"
#include "prices/line_splitter.h"
#include "prices/price_fields.h"

namespace horavant {
namespace {

enum class TColumn { Ignored, Date, Time, Open, High, Low, Close, Volume, Shares, TickVolume, Ticker, Count };

struct TAlias {
    std::string_view name;
    TColumn column;
};

// Column names as the usual files spell them, lower case, without the angle
// brackets of the Stooq, MetaStock and MetaTrader forms and the asterisks of
// Yahoo's page; German, French, Italian and Spanish names as brokers and
// Investing.com write them. "time" is the date column unless the file also
// has a date column, when it is the time of day. A shares column (ariva.de's
// "Stücke") is the volume where the file also has a turnover ("Volumen").
constexpr TAlias kAliases[] = {
    {"date", TColumn::Date},          {"datetime", TColumn::Date},       {"date_time", TColumn::Date},
    {"date/time", TColumn::Date},     {"timestamp", TColumn::Date},      {"day", TColumn::Date},
    {"trade date", TColumn::Date},    {"dtyyyymmdd", TColumn::Date},     {"unix", TColumn::Date},
    {"epoch", TColumn::Date},         {"datum", TColumn::Date},          {"data", TColumn::Date},
    {"fecha", TColumn::Date},         {"gmt time", TColumn::Date},       {"local time", TColumn::Date},
    {"open time", TColumn::Date},     {"open_time", TColumn::Date},      {"observation_date", TColumn::Date},
    {"time", TColumn::Time},          {"zeit", TColumn::Time},           {"heure", TColumn::Time},
    {"ora", TColumn::Time},           {"hora", TColumn::Time},
    {"open", TColumn::Open},          {"open price", TColumn::Open},     {"eröffnung", TColumn::Open},
    {"eröffn.", TColumn::Open},       {"erster", TColumn::Open},         {"ouverture", TColumn::Open},
    {"ouv.", TColumn::Open},          {"apertura", TColumn::Open},
    {"high", TColumn::High},          {"high price", TColumn::High},     {"hoch", TColumn::High},
    {"tageshoch", TColumn::High},     {"max", TColumn::High},            {"max.", TColumn::High},
    {"plus haut", TColumn::High},     {"massimo", TColumn::High},        {"máximo", TColumn::High},
    {"maximo", TColumn::High},
    {"low", TColumn::Low},            {"low price", TColumn::Low},       {"tief", TColumn::Low},
    {"tagestief", TColumn::Low},      {"min", TColumn::Low},             {"min.", TColumn::Low},
    {"plus bas", TColumn::Low},       {"minimo", TColumn::Low},          {"mínimo", TColumn::Low},
    {"close", TColumn::Close},        {"close price", TColumn::Close},   {"closing price", TColumn::Close},
    {"last", TColumn::Close},         {"close/last", TColumn::Close},    {"price", TColumn::Close},
    {"schluss", TColumn::Close},      {"schlusskurs", TColumn::Close},   {"zuletzt", TColumn::Close},
    {"letzter", TColumn::Close},      {"clôture", TColumn::Close},       {"cloture", TColumn::Close},
    {"dernier", TColumn::Close},      {"chiusura", TColumn::Close},      {"ultimo", TColumn::Close},
    {"último", TColumn::Close},       {"cierre", TColumn::Close},
    {"volume", TColumn::Volume},      {"vol", TColumn::Volume},          {"vol.", TColumn::Volume},
    {"volumen", TColumn::Volume},     {"stücke", TColumn::Shares},       {"stuecke", TColumn::Shares},
    {"tickvol", TColumn::TickVolume}, {"ticker", TColumn::Ticker},       {"symbol", TColumn::Ticker},
};

// What each field is called in the summary of the columns read.
const char* FieldName(TColumn column) {
    switch (column) {
        case TColumn::Date: return "date";
        case TColumn::Time: return "time";
        case TColumn::Open: return "open";
        case TColumn::High: return "high";
        case TColumn::Low: return "low";
        case TColumn::Close: return "close";
        case TColumn::Volume: return "volume";
        case TColumn::Ticker: return "ticker";
        default: return nullptr;
    }
}

// A date column of one of these names may hold UNIX times of any plausible
// length; another only those of 10 or 13 digits.
bool NamedAsTime(std::string_view normalName) {
    return normalName == "time" || normalName == "timestamp" || normalName == "unix" || normalName == "epoch";
}

const TAlias* AliasOf(std::string_view normalName) {
    for (const TAlias& alias : kAliases)
        if (normalName == alias.name) return &alias;
    return nullptr;
}

// The names a date column goes by, for the message of a file without one.
std::string DateColumnNames() {
    std::string text;
    for (const TAlias& alias : kAliases) {
        if (alias.column != TColumn::Date && alias.name != "time") continue;
        if (!text.empty()) text += ", ";
        text += alias.name == "dtyyyymmdd" ? "<DTYYYYMMDD>" : std::string(alias.name);
    }
    return text;
}

const char* DigitFormName(TDateForm form) {
    switch (form) {
        case TDateForm::Compact: return "YYYYMMDD";
        case TDateForm::ShortCompact: return "YYMMDD";
        case TDateForm::SerialDays: return "spreadsheet serial days";
        case TDateForm::Unix: return "UNIX seconds";
        case TDateForm::UnixMilliseconds: return "UNIX milliseconds";
        case TDateForm::UnixMicroseconds: return "UNIX microseconds";
        default: return nullptr;
    }
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return IsAsciiDigit(c) || c == '.'; });
}

// Whole days, each once, in order.
std::vector<TSerialDay> DistinctDays(std::vector<TSerialDay> days) {
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}


// Appends the UTF-8 of one code point.
void AppendUtf8(uint32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Windows-1252 text as UTF-8: 0x80 to 0x9F are its own characters, the
// other bytes Latin-1's (the five it leaves undefined are kept as the C1
// controls of their number).
void AppendWindows1252(const char* data, std::size_t size, std::string& out) {
    static constexpr uint16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    out.reserve(out.size() + size + size / 8);
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c < 0x80) out += static_cast<char>(c);
        else AppendUtf8(c < 0xA0 ? kHigh[c - 0x80] : c, out);
    }
}

// Where UTF-8 goes wrong in a piece of a file: `bad` is the offset of the
// first byte that cannot be UTF-8 (npos when none), `end` the offset of a
// sequence the piece cuts off (its size when none), `multibyte` whether a
// whole sequence of two bytes or more was seen.
struct TUtf8Scan {
    std::size_t bad = std::string_view::npos, end = 0;
    bool multibyte = false;
};

TUtf8Scan ScanUtf8(const char* data, std::size_t size) {
    TUtf8Scan scan;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    std::size_t i = 0;
    while (i < size) {
        // Eight bytes of ASCII at a time: nearly every byte of a price file.
        if (i + 8 <= size) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t need = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
        if (need == 0) {
            scan.bad = i;
            return scan;
        }
        for (std::size_t k = 1; k <= need; ++k) {
            if (i + k == size) {
                scan.end = i;
                return scan;
            }
            if ((p[i + k] & 0xC0) != 0x80) {
                scan.bad = i;
                return scan;
            }
        }
        scan.multibyte = true;
        i += need + 1;
    }
    scan.end = size;
    return scan;
}

// UTF-16 text, with its byte order mark, as UTF-8, a piece at a time.
class TUtf16Decoder {
public:
    explicit TUtf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}
    // Appends the UTF-8 of the piece to out; a byte or a surrogate cut at the
    // piece's end waits for the next. Unpaired surrogates become U+FFFD.
    void Decode(const char* data, std::size_t size, std::string& out) {
        for (std::size_t i = 0; i < size; ++i) {
            if (!haveByte_) {
                byte_ = static_cast<unsigned char>(data[i]);
                haveByte_ = true;
                continue;
            }
            haveByte_ = false;
            const unsigned char next = static_cast<unsigned char>(data[i]);
            const uint32_t unit = bigEndian_ ? (byte_ << 8 | next) : (next << 8 | byte_);
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (high_) AppendUtf8(0xFFFD, out);
                high_ = unit;
                continue;
            }
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                AppendUtf8(high_ ? 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00) : 0xFFFD, out);
                high_ = 0;
                continue;
            }
            if (high_) AppendUtf8(0xFFFD, out);
            high_ = 0;
            AppendUtf8(unit, out);
        }
    }

private:
    bool bigEndian_;
    bool haveByte_ = false;
    unsigned char byte_ = 0;
    uint32_t high_ = 0;
};

class TPriceReader : private TRowSink {
public:
    TPriceReader(std::string_view fileName, const TRegionalFormats& formats, const TPriceReadOptions& options)
        : fileName_(fileName), formats_(formats), options_(options), splitter_(fileName, *this) {
        dateRules_.AmWord = formats.AmWord;
        dateRules_.PmWord = formats.PmWord;
        dateRules_.FirstYear = CurrentYear() - formats.ShortYearLookback;
    }

    // Takes the next piece of the file; the first piece must hold the header
    // line. expectedSize is the file's size, when known, for the reservation.
    void Feed(const char* data, std::size_t size, std::size_t expectedSize);
    TPriceFile Finish();

private:
    void Row(const std::vector<std::string_view>& fields) override;
    void Header();
    bool Headerless();
    void ReadNames();
    void MapColumns();
    void DataRow();
    bool TickerRow(std::size_t at);
    bool EventRow();
    void CheckBar(const TPriceBar& bar);
    void SettleDayMonthOrder();
    void Order();
    void DescribeColumns();
    void NoteDailyUnixTimes();
    void SetLayout();
    void FeedText(const char* data, std::size_t size, std::size_t expectedSize);
    void Note(std::string name, std::string value) { file_.Report.Notes.emplace_back(std::move(name), std::move(value)); }
    void Reserve(const char* data, std::size_t size, std::size_t expectedSize);
    std::string_view FieldText(std::size_t i) const { return (*fields_)[i]; }
    int ColumnAt(TColumn c) const { return at_[static_cast<int>(c)]; }
    bool Has(TColumn c) const { return ColumnAt(c) >= 0; }
    void Fail(std::string message) { splitter_.Fail(std::move(message)); }
    std::string Line() const { return std::to_string(splitter_.RowLine()); }
    std::string At(std::size_t column) const {
        return std::string(fileName_) + ", line " + Line() + ", field \"" + names_[column] + "\": ";
    }
    std::string TickersText() const;

    std::string_view fileName_;
    const TRegionalFormats& formats_;
    const TPriceReadOptions& options_;
    TLineSplitter splitter_;
    std::optional<TUtf16Decoder> utf16_;
    bool begun_ = false;
    bool windows1252_ = false;  // the file is not UTF-8
    bool utf8Seen_ = false;     // a sequence of two bytes or more was read as UTF-8
    std::string held_;          // a UTF-8 sequence cut at the end of the last piece
    std::size_t bytesFed_ = 0;  // of the file before the piece being read
    std::string decoded_;
    const std::vector<std::string_view>* fields_ = nullptr;  // the row being read

    // The header.
    enum class TState { Header, YfTicker, YfPrice, YfDateLabel, Data } state_ = TState::Header;
    std::vector<std::string> names_;
    std::vector<std::string> normalNames_;
    std::vector<std::string> tickers_;  // yfinance's Ticker row, one a column
    bool bracketed_ = false;
    bool yfinance_ = false;
    bool headerless_ = false;
    const char* headerlessLayout_ = "";
    bool loneSeries_ = false;  // one unnamed column beside the date, read as the close
    std::size_t columns_ = 0;
    std::array<int, static_cast<int>(TColumn::Count)> at_{};  // the index of each TColumn, -1 when absent
    TDateRules dateRules_;

    // What was read.
    TPriceFile file_;
    TNumberReader numbers_{','};
    bool sawSlashDates_ = false;
    bool sawDotted_ = false;
    bool sawTwoDigitYears_ = false;
    TDateForm digitForm_ = TDateForm::Other;  // the form of the first date of digits alone
    std::size_t digitFormLine_ = 0;
    std::vector<std::string> tickersSeen_;    // of a ticker column
    std::vector<double> tickVolumes_;         // of a <TICKVOL> column, one a bar
    bool volumeAllZero_ = true;
    std::size_t events_ = 0;        // dividend and split rows left out
    std::size_t footerLine_ = 0;    // a last line of one text field, left out when no row follows
    std::string footer_;
    struct TPending {
        std::size_t bar;
        TSerialDateTime time;
        uint8_t first, second;
        uint16_t year;
    };
    std::vector<TPending> pending_;  // dates whose day/month order is not yet known
    std::size_t pendingLine_ = 0;    // the first of them
    std::string pendingText_;
    std::size_t orderLine_ = 0;      // the line that settled the order
};

// One bar per line, at about the length of the first lines, taken as 16
// characters at least so that a file of blank lines cannot make the
// reservation many times the file's size (shorter rows grow the vector),
// and at most kMaxReservedBars: a file's size says nothing of what follows
// its first lines, and a larger one grows the vector as its bars come.
void TPriceReader::Reserve(const char* data, std::size_t size, std::size_t expectedSize) {
    constexpr std::size_t kMaxReservedBars = std::size_t{1} << 20;
    const char newline = std::memchr(data, '\n', size) || !std::memchr(data, '\r', size) ? '\n' : '\r';
    const std::size_t firstLines = std::min<std::size_t>(size, 4096);
    const std::size_t lines = static_cast<std::size_t>(std::count(data, data + firstLines, newline));
    if (lines > 1)
        file_.Series.Bars.reserve(
            std::min(expectedSize / std::max<std::size_t>(firstLines / lines, 16) + 64, kMaxReservedBars));
}

void TPriceReader::Feed(const char* data, std::size_t size, std::size_t expectedSize) {
    if (!begun_) {
        begun_ = true;
        at_.fill(-1);
        // A byte order mark is no part of the first name. MetaTrader writes
        // its exports in UTF-16 with one.
        if (size >= 2 && (std::memcmp(data, "\xFF\xFE", 2) == 0 || std::memcmp(data, "\xFE\xFF", 2) == 0)) {
            utf16_.emplace(data[0] == '\xFE');
            Note("Encoding", data[0] == '\xFE' ? "UTF-16 (big-endian)" : "UTF-16 (little-endian)");
            data += 2, size -= 2;
            expectedSize /= 2;
        } else if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
            data += 3, size -= 3;
            bytesFed_ = 3;
        }
    }
    if (utf16_) {
        decoded_.clear();
        utf16_->Decode(data, size, decoded_);
        return FeedText(decoded_.data(), decoded_.size(), expectedSize);
    }
    if (!windows1252_) {
        // UTF-8 while it is valid; a file that is not, and has shown no
        // UTF-8 before, is Windows-1252 (what was read so far is ASCII, the
        // same in both). A sequence cut at the piece's end waits for the next.
        if (!held_.empty()) {
            decoded_ = held_ + std::string(data, size);
            held_.clear();
            data = decoded_.data();
            size = decoded_.size();
        }
        const TUtf8Scan scan = ScanUtf8(data, size);
        if (scan.bad == std::string_view::npos) {
            utf8Seen_ |= scan.multibyte;
            held_.assign(data + scan.end, size - scan.end);
            bytesFed_ += scan.end;
            return FeedText(data, scan.end, expectedSize);
        }
        if (utf8Seen_ || scan.multibyte)
            throw EConvertError(std::string(fileName_) + " is not valid UTF-8 from byte " +
                                std::to_string(bytesFed_ + scan.bad + 1) + " on, though it began as UTF-8");
        windows1252_ = true;
        Note("Encoding", "Windows-1252: the file is not valid UTF-8");
    }
    std::string text;
    AppendWindows1252(data, size, text);
    bytesFed_ += size;
    FeedText(text.data(), text.size(), expectedSize);
}

void TPriceReader::FeedText(const char* data, std::size_t size, std::size_t expectedSize) {
    if (size == 0) return;
    if (!splitter_.Started()) Reserve(data, size, expectedSize);
    splitter_.Feed(data, size);
}

void TPriceReader::Row(const std::vector<std::string_view>& fields) {
    fields_ = &fields;
    if (state_ == TState::Data) return DataRow();
    if (state_ == TState::Header) return Header();
    const std::string_view first = FieldText(0);
    if (state_ == TState::YfPrice) {
        // yfinance grouped by ticker: the tickers, then the column names.
        if (!EqualNoCase(first, "price")) return Fail(std::string(fileName_) + ", line " + Line() + ": no Price row after the Ticker row");
        ReadNames();
        names_[0] = "Date";
        normalNames_[0] = "date";
        state_ = TState::YfDateLabel;
        return MapColumns();
    }
    if (state_ == TState::YfTicker && EqualNoCase(first, "ticker")) {
        tickers_.assign(fields.begin(), fields.end());
        state_ = TState::YfDateLabel;
        return MapColumns();
    }
    if (state_ == TState::YfTicker) MapColumns();
    if (state_ == TState::YfDateLabel && (EqualNoCase(first, "date") || EqualNoCase(first, "datetime"))) {
        state_ = TState::Data;
        return;
    }
    state_ = TState::Data;
    if (!splitter_.Failed()) DataRow();
}

void TPriceReader::ReadNames() {
    names_.clear();
    normalNames_.clear();
    columns_ = fields_->size();
    for (std::size_t i = 0; i < columns_; ++i) {
        std::string_view name = FieldText(i);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        names_.emplace_back(name);
        normalNames_.push_back(NormalName(name, &bracketed_));
    }
}

// A first line that is a row of prices, and the names its columns take:
// - a date, then four or five numbers (date, open, high, low, close[,
//   volume]), as NinjaTrader exports them;
// - a date, a time of day, then five numbers, as MetaTrader 4's History
//   Center exports them;
// - UNIX seconds, then six numbers (open, high, low, close, volume, trades),
//   Kraken's OHLCVT files;
// - UNIX milliseconds or microseconds, then eleven numbers, the second time
//   among them: Binance's klines.
bool TPriceReader::Headerless() {
    const std::size_t n = fields_->size();
    TDateForm form = TDateForm::Other;
    if (n < 5 || !ReadDate(FieldText(0), &form, dateRules_)) return false;
    const bool unix = form == TDateForm::Unix || form == TDateForm::UnixMilliseconds || form == TDateForm::UnixMicroseconds;
    std::size_t numbersFrom = 1;
    std::vector<std::string> names;
    if (n == 5 || n == 6) {
        names = {"Date", "Open", "High", "Low", "Close", "Volume"};
        headerlessLayout_ = splitter_.Separator() == ';' ? "NinjaTrader" : "headerless";
    } else if (n == 7 && !unix && TimeColumn(FieldText(1)) && FieldText(1).find(':') != std::string_view::npos) {
        names = {"Date", "Time", "Open", "High", "Low", "Close", "Volume"};
        headerlessLayout_ = "MetaTrader 4";
        numbersFrom = 2;
    } else if (n == 7 && form == TDateForm::Unix) {
        names = {"Time", "Open", "High", "Low", "Close", "Volume", "Trades"};
        headerlessLayout_ = "Kraken";
    } else if (n == 12 && (form == TDateForm::UnixMilliseconds || form == TDateForm::UnixMicroseconds)) {
        names = {"Open time", "Open",         "High",   "Low",          "Close",          "Volume",
                  "Close time", "Quote volume", "Trades", "Taker buy base", "Taker buy quote", "Ignore"};
        headerlessLayout_ = "Binance";
    } else {
        return false;
    }
    TNumberReader numbers(splitter_.Separator());
    for (std::size_t i = numbersFrom; i < n; ++i) {
        double value = 0;
        if (numbers.Read(FieldText(i), value, true) != TNumber::Value) return false;
    }
    names_ = std::move(names);
    names_.resize(n);
    normalNames_.clear();
    for (const std::string& name : names_) normalNames_.push_back(NormalName(name, &bracketed_));
    return true;
}

void TPriceReader::Header() {
    file_.Report.Separator = splitter_.Separator();
    numbers_ = TNumberReader(file_.Report.Separator);
    ReadNames();
    if (columns_ > 1 && normalNames_[0] == "price") {
        // yfinance writes the column names, then the tickers, then "Date" alone.
        yfinance_ = true;
        names_[0] = "Date";
        normalNames_[0] = "date";
        state_ = TState::YfTicker;
        return;
    }
    const auto isDate = [](const std::string& n) {
        const TAlias* alias = AliasOf(n);
        return alias && (alias->column == TColumn::Date || alias->column == TColumn::Time);
    };
    if (columns_ > 1 && normalNames_[0] == "ticker" && std::none_of(normalNames_.begin() + 1, normalNames_.end(), isDate)) {
        // yfinance grouped by ticker: the tickers first (a ticker may be LOW
        // or OPEN; none is a date column's name).
        yfinance_ = true;
        tickers_.assign(fields_->begin(), fields_->end());
        state_ = TState::YfPrice;
        return;
    }
    if (Headerless()) {
        headerless_ = true;
        std::string read;
        for (const std::string& name : normalNames_) read += (read.empty() ? "" : ", ") + name;
        Note("Columns", "no header: read as " + read);
        MapColumns();
        state_ = TState::Data;
        return DataRow();
    }
    MapColumns();
    state_ = TState::Data;
}

std::string TPriceReader::TickersText() const {
    std::string text;
    for (const std::string& t : tickersSeen_) text += (text.empty() ? "" : ", ") + t;
    return text;
}

// The columns by their names; with yfinance's Ticker row, those of the one
// ticker chosen.
void TPriceReader::MapColumns() {
    std::string chosen;
    if (!tickers_.empty()) {
        tickers_.resize(columns_);
        for (std::size_t i = 1; i < columns_; ++i)
            if (!tickers_[i].empty() && std::find(tickersSeen_.begin(), tickersSeen_.end(), tickers_[i]) == tickersSeen_.end())
                tickersSeen_.push_back(tickers_[i]);
        if (!options_.Ticker.empty()) {
            if (std::find(tickersSeen_.begin(), tickersSeen_.end(), options_.Ticker) == tickersSeen_.end())
                return Fail(std::string(fileName_) + " has no ticker " + Quoted(options_.Ticker) + ": it holds " + TickersText());
            chosen = options_.Ticker;
        } else if (tickersSeen_.size() > 1) {
            return Fail(std::string(fileName_) + " holds several tickers (" + TickersText() +
                        "): choose one with --ticker NAME, or \"ticker\" in a study");
        } else if (!tickersSeen_.empty()) {
            chosen = tickersSeen_.front();
        }
        if (!chosen.empty()) file_.Report.Ticker = chosen;
    }
    bool hasDate = std::any_of(normalNames_.begin(), normalNames_.end(), [](const std::string& n) {
        const TAlias* alias = AliasOf(n);
        return alias && alias->column == TColumn::Date;
    });
    for (std::size_t i = 0; i < columns_; ++i) {
        if (i > 0 && !chosen.empty() && tickers_[i] != chosen) continue;
        const TAlias* alias = AliasOf(normalNames_[i]);
        if (!alias) continue;
        TColumn column = alias->column;
        if (column == TColumn::Date && Has(TColumn::Date)) continue;
        if (column == TColumn::Time && !hasDate) column = TColumn::Date;
        if (column == TColumn::Date) hasDate = true;
        int& slot = at_[static_cast<int>(column)];
        if (slot < 0) slot = static_cast<int>(i);
    }
    if (!Has(TColumn::Date)) {
        std::string found;
        for (const std::string& name : names_) found += (found.empty() ? "" : ", ") + Quoted(name);
        return Fail(std::string(fileName_) + ": no date column among " + found + "; a date column is named " +
                    DateColumnNames());
    }
    if (Has(TColumn::Shares)) at_[static_cast<int>(TColumn::Volume)] = ColumnAt(TColumn::Shares);
    if (!Has(TColumn::Close) && !Has(TColumn::High) && !Has(TColumn::Low) && !Has(TColumn::Open) && columns_ == 2 &&
        !AliasOf(normalNames_[1 - static_cast<std::size_t>(ColumnAt(TColumn::Date))])) {
        // One column beside the date, named after its series (FRED's "SP500").
        at_[static_cast<int>(TColumn::Close)] = 1 - ColumnAt(TColumn::Date);
        loneSeries_ = true;
    }
    if (!Has(TColumn::Close) && !Has(TColumn::High) && !Has(TColumn::Low) && !Has(TColumn::Open))
        return Fail(std::string(fileName_) + ": no price column");
    if (!Has(TColumn::Close)) return Fail(std::string(fileName_) + ": no Close column");
    if (Has(TColumn::High) != Has(TColumn::Low))
        return Fail(std::string(fileName_) + (Has(TColumn::High) ? ": a High column and no Low" : ": a Low column and no High"));
    if (!options_.Ticker.empty() && tickers_.empty() && !Has(TColumn::Ticker))
        return Fail(std::string(fileName_) + " names no tickers (no ticker column or Ticker row), so the ticker " +
                    Quoted(options_.Ticker) + " cannot be chosen");
    dateRules_.TimeNamed = NamedAsTime(normalNames_[static_cast<std::size_t>(ColumnAt(TColumn::Date))]);
    file_.Series.CloseOnly = !Has(TColumn::High);
    file_.Series.HasVolume = Has(TColumn::Volume) || Has(TColumn::TickVolume);
}

// Whether the row is of the ticker read: the first one seen, or the one
// chosen. A second ticker without a choice is a fault.
bool TPriceReader::TickerRow(std::size_t at) {
    const std::string_view ticker = FieldText(at);
    if (std::find(tickersSeen_.begin(), tickersSeen_.end(), ticker) == tickersSeen_.end()) {
        tickersSeen_.emplace_back(ticker);
        if (options_.Ticker.empty() && tickersSeen_.size() > 1) {
            Fail(At(at) + "a second ticker " + Quoted(ticker) + " after " + Quoted(tickersSeen_.front()) +
                 ": choose one with --ticker NAME, or \"ticker\" in a study");
            return false;
        }
    }
    return options_.Ticker.empty() || ticker == options_.Ticker;
}

// A row of a dividend or a split among the bars, as a copy of Yahoo's page
// has them: a date and one text ("0.24 Dividend", "4:1 Stock Splits").
bool TPriceReader::EventRow() {
    if (fields_->size() != 2) return false;
    const std::string_view text = FieldText(1);
    const auto endsWith = [&](std::string_view word) {
        return text.size() > word.size() && EqualNoCase(text.substr(text.size() - word.size()), word);
    };
    TDateForm form = TDateForm::Other;
    return (endsWith(" dividend") || endsWith(" stock split") || endsWith(" stock splits")) &&
           ReadDate(FieldText(0), &form, dateRules_);
}

void TPriceReader::DataRow() {
    if (footerLine_ != 0) {
        // A row after the one-field line: that line was no footer.
        splitter_.Fail(std::string(fileName_) + ", line " + std::to_string(footerLine_) + ": 1 field where the header has " +
                       std::to_string(columns_));
        return;
    }
    // A separator at the end of every data row, as some exports write, makes
    // an empty field past the header's.
    const bool trailing = fields_->size() == columns_ + 1 && fields_->back().empty();
    if (fields_->size() != columns_ && !trailing) {
        if (EventRow()) {
            ++events_;
            return;
        }
        TDateForm form = TDateForm::Other;
        if (fields_->size() == 1 && columns_ > 1 && !ReadDate(FieldText(0), &form, dateRules_)) {
            // Barchart ends its files with a line of text; left out, and said,
            // when no row follows it.
            footerLine_ = splitter_.RowLine();
            footer_ = std::string(FieldText(0));
            return;
        }
        Fail(std::string(fileName_) + ", line " + Line() + ": " + std::to_string(fields_->size()) +
             (fields_->size() == 1 ? " field" : " fields") + " where the header has " + std::to_string(columns_));
        return;
    }
    if (Has(TColumn::Ticker) && !TickerRow(static_cast<std::size_t>(ColumnAt(TColumn::Ticker)))) return;
    ++file_.Report.Rows;
    const std::size_t dateAt = static_cast<std::size_t>(ColumnAt(TColumn::Date));
    const std::string_view dateText = FieldText(dateAt);
    TDateForm form = TDateForm::Other;
    auto date = ReadDate(dateText, &form, dateRules_);
    if (!date) {
        if (AllDigits(dateText))
            return Fail(At(dateAt) + Quoted(dateText) + " is not a date: digits alone are " +
                        DigitDateRules(dateRules_.TimeNamed));
        return Fail(At(dateAt) + Quoted(dateText) + " is not a date");
    }
    if (const char* name = DigitFormName(form)) {
        // One column holds one form: serial days and UNIX seconds side by side
        // are no dates.
        if (digitForm_ == TDateForm::Other) {
            digitForm_ = form;
            digitFormLine_ = splitter_.RowLine();
        } else if (form != digitForm_) {
            return Fail(At(dateAt) + Quoted(dateText) + " is not a date: it would be " + name + ", and line " +
                        std::to_string(digitFormLine_) + " has " + DigitFormName(digitForm_));
        }
    }
    if (Has(TColumn::Time)) {
        const std::size_t timeAt = static_cast<std::size_t>(ColumnAt(TColumn::Time));
        const auto time = TimeColumn(FieldText(timeAt));
        if (!time || date->time != 0) return Fail(At(timeAt) + Quoted(FieldText(timeAt)) + " is not a time of day");
        date->time = *time;
        if (!date->ambiguous) date->value = Combine(date->value, *time);
    }
    file_.Report.UnixTimes |= form == TDateForm::Unix;
    sawDotted_ |= form == TDateForm::Dotted;
    sawTwoDigitYears_ |= date->twoDigitYear;
    if (form == TDateForm::Slash) {
        sawSlashDates_ = true;
        TPriceReadReport& report = file_.Report;
        if (options_.DateOrder != TDayMonthOrder::NotNeeded) {
            report.DayMonthOrder = options_.DateOrder;
            report.DayMonthSource = TDayMonthSource::Option;
        }
        const bool told = report.DayMonthSource == TDayMonthSource::Option;
        if (told || !date->ambiguous) {
            // The order told; else a value above 12 is a day: it settles the
            // order, or contradicts the row that did.
            const TDayMonthOrder order = told              ? report.DayMonthOrder
                                         : date->first > 12 ? TDayMonthOrder::DayFirst
                                                            : TDayMonthOrder::MonthFirst;
            if (!told && report.DayMonthOrder != TDayMonthOrder::NotNeeded && report.DayMonthOrder != order)
                return Fail(At(dateAt) + Quoted(dateText) + " is not a date: line " + std::to_string(orderLine_) +
                            " has the " + (report.DayMonthOrder == TDayMonthOrder::DayFirst ? "day" : "month") + " first");
            const bool dayFirst = order == TDayMonthOrder::DayFirst;
            const int day = dayFirst ? date->first : date->second;
            const int month = dayFirst ? date->second : date->first;
            const auto serial = month > 12 ? std::nullopt
                                           : SerialFromCalendarDate(static_cast<uint16_t>(date->year),
                                                                    static_cast<uint16_t>(month),
                                                                    static_cast<uint16_t>(day));
            if (!serial)
                return Fail(At(dateAt) + Quoted(dateText) + " is not a date" +
                            (told && month > 12 ? std::string(": --date-order ") +
                                                      (dayFirst ? "dmy puts the day" : "mdy puts the month") + " first"
                                                : ""));
            if (report.DayMonthOrder == TDayMonthOrder::NotNeeded) {
                report.DayMonthOrder = order;
                report.DayMonthSource = TDayMonthSource::Values;
                orderLine_ = splitter_.RowLine();
            }
            date->value = Combine(*serial, date->time);
            date->ambiguous = false;
        } else if (pending_.empty()) {
            pendingLine_ = splitter_.RowLine();
            pendingText_ = std::string(dateText);
        }
    }

    TPriceBar bar;
    bar.Time = date->value;
    bool missing = false, missingVolume = false;
    const auto number = [&](TColumn c, double& value) {
        const int at = ColumnAt(c);
        if (at < 0) return true;
        const std::string_view text = FieldText(static_cast<std::size_t>(at));
        const bool volume = c == TColumn::Volume || c == TColumn::TickVolume;
        const TNumber kind = numbers_.Read(text, value, volume);
        if (kind == TNumber::Missing) {
            (volume ? missingVolume : missing) = true;
            value = 0;
        }
        if (kind != TNumber::Bad && !(volume && value < 0)) return true;
        Fail(At(static_cast<std::size_t>(at)) + Quoted(text) + " is not a " + (volume ? "volume" : "price"));
        return false;
    };
    if (!number(TColumn::Close, bar.Close) || !number(TColumn::Open, bar.Open) || !number(TColumn::High, bar.High) ||
        !number(TColumn::Low, bar.Low))
        return;
    if (missing) {
        ++file_.Report.SkippedMissing;
        return;
    }
    double tickVolume = 0;
    if (!number(TColumn::Volume, bar.Volume) || !number(TColumn::TickVolume, tickVolume)) return;
    file_.Report.MissingVolumes += missingVolume;
    volumeAllZero_ &= bar.Volume == 0;
    if (file_.Series.CloseOnly) bar.Open = bar.High = bar.Low = bar.Close;
    else if (!Has(TColumn::Open)) bar.Open = bar.Close;
    CheckBar(bar);
    if (splitter_.Failed()) return;
    if (date->ambiguous)
        pending_.push_back({file_.Series.Bars.size(), date->time, static_cast<uint8_t>(date->first),
                            static_cast<uint8_t>(date->second), static_cast<uint16_t>(date->year)});
    if (Has(TColumn::TickVolume)) tickVolumes_.push_back(tickVolume);
    if (date->offset && !file_.Report.TimesWithOffsets) {
        file_.Report.TimesWithOffsets = true;
        file_.Series.UtcOffsets.resize(file_.Series.Bars.size());
    }
    if (file_.Report.TimesWithOffsets) file_.Series.UtcOffsets.push_back(static_cast<int16_t>(date->offsetMinutes));
    file_.Series.Bars.push_back(bar);
}

// A bar whose prices cannot be: a High below its Low, an open or a close
// outside them, or every price of a bar 0 (a row of no trading written as
// zeros). A close-only series may be 0 (an interest rate, a spread), and
// negative prices are real (oil futures closed below zero in April 2020).
void TPriceReader::CheckBar(const TPriceBar& bar) {
    const auto text = [&](TColumn c) { return Quoted(FieldText(static_cast<std::size_t>(ColumnAt(c)))); };
    const auto at = [&](TColumn c) { return At(static_cast<std::size_t>(ColumnAt(c))); };
    if (file_.Series.CloseOnly) return;
    if (bar.Open == 0 && bar.High == 0 && bar.Low == 0 && bar.Close == 0)
        return Fail(std::string(fileName_) + ", line " + Line() + ": every price is 0");
    if (bar.High < bar.Low) return Fail(at(TColumn::High) + text(TColumn::High) + " is below the Low " + text(TColumn::Low));
    for (const TColumn c : {TColumn::Open, TColumn::Close}) {
        if (!Has(c)) continue;
        const double value = c == TColumn::Open ? bar.Open : bar.Close;
        if (value > bar.High) return Fail(at(c) + text(c) + " is above the High " + text(TColumn::High));
        if (value < bar.Low) return Fail(at(c) + text(c) + " is below the Low " + text(TColumn::Low));
    }
}

void TPriceReader::SetLayout() {
    auto names = [&](std::initializer_list<std::string_view> list) {
        return std::equal(normalNames_.begin(), normalNames_.end(), list.begin(), list.end());
    };
    const auto named = [&](std::string_view name) {
        return std::find(normalNames_.begin(), normalNames_.end(), name) != normalNames_.end();
    };
    TPriceReadReport& report = file_.Report;
    if (yfinance_) report.Layout = "yfinance";
    else if (headerless_) report.Layout = headerlessLayout_;
    else if (bracketed_ && named("dtyyyymmdd")) report.Layout = "MetaStock";
    else if (bracketed_ && named("tickvol")) report.Layout = "MetaTrader 5";
    else if (bracketed_) report.Layout = "Stooq ASCII";
    else if (named("change %") || named("+/- %") || named("variation %") || named("var. %") || named("% var."))
        report.Layout = "Investing.com";
    else if (std::find(names_.begin(), names_.end(), "Close*") != names_.end()) report.Layout = "Yahoo page copy";
    else if (names({"date", "open", "high", "low", "close", "adj close", "volume"})) report.Layout = "Yahoo Finance";
    else if (named("close/last")) report.Layout = "Nasdaq.com";
    else if (named("last") && named("%chg")) report.Layout = "Barchart";
    else if (named("gmt time") || named("local time")) report.Layout = "Dukascopy";
    else if (named("open time") || named("open_time")) report.Layout = "Binance";
    else if (Has(TColumn::Shares)) report.Layout = "ariva.de";
    else if (loneSeries_) report.Layout = "FRED";
    else if (normalNames_[0] == "time" && !file_.Series.CloseOnly) report.Layout = "TradingView";
    else if (normalNames_[0] == "timestamp" && !file_.Series.CloseOnly) report.Layout = "Alpha Vantage";
    else if (report.Separator == ',' && !sawSlashDates_ && !sawDotted_ && digitForm_ == TDateForm::Other &&
             (names({"date", "open", "high", "low", "close", "volume"}) || names({"date", "open", "high", "low", "close"})))
        report.Layout = "Stooq";
    else if (file_.Series.CloseOnly) report.Layout = "close-only";
    else report.Layout = "generic";
}

// How a reading of the ambiguous dates looks: their days in the file's
// order, and those days sorted, each once.
struct TReading {
    std::vector<TSerialDay> inFile, days;
    std::size_t weekendDays = 0;
    TSerialDay medianGap = 0;
    bool regular = false;  // in order, and sessions, weeks or months apart
};

TReading ReadingOf(std::vector<TSerialDay> inFile) {
    TReading r;
    r.inFile = std::move(inFile);
    r.days = DistinctDays(r.inFile);
    std::vector<TSerialDay> gaps;
    for (std::size_t i = 0; i < r.days.size(); ++i) {
        r.weekendDays += !IsWeekday(r.days[i]);
        if (i > 0) gaps.push_back(r.days[i] - r.days[i - 1]);
    }
    if (gaps.empty()) return r;
    const bool inOrder = std::is_sorted(r.inFile.begin(), r.inFile.end()) ||
                         std::is_sorted(r.inFile.rbegin(), r.inFile.rend());
    const TSerialDay shortest = *std::min_element(gaps.begin(), gaps.end());
    const TSerialDay longest = *std::max_element(gaps.begin(), gaps.end());
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
    r.medianGap = gaps[gaps.size() / 2];
    // Three days or more: sessions (weekdays, a day or a few apart and never
    // more than two weeks), weeks (every gap a week, a day or two either way
    // for holidays) or months.
    const std::size_t n = r.days.size();
    const bool sessions = n >= 3 && r.weekendDays == 0 && r.medianGap <= 4 && longest <= 14;
    const bool weeks = n >= 3 && shortest >= 5 && longest <= 9;
    const bool months = n >= 3 && shortest >= 26 && longest <= 35;
    r.regular = inOrder && (sessions || weeks || months);
    return r;
}

// Dates such as 03/04/2024 that no value settled: the order under which
// the rows are sessions, weeks or months apart while the other order makes
// them neither; else the order under which none falls on a weekend while
// the other puts some there; else the file is refused, naming the option.
void TPriceReader::SettleDayMonthOrder() {
    TPriceReadReport& report = file_.Report;
    std::vector<TPriceBar>& bars = file_.Series.Bars;
    if (pending_.empty()) return;
    if (report.DayMonthOrder == TDayMonthOrder::NotNeeded || report.DayMonthSource == TDayMonthSource::Form) {
        std::vector<TSerialDay> monthFirst, dayFirst;
        for (const TPending& p : pending_) {
            monthFirst.push_back(static_cast<TSerialDay>(*SerialFromCalendarDate(p.year, p.first, p.second)));
            dayFirst.push_back(static_cast<TSerialDay>(*SerialFromCalendarDate(p.year, p.second, p.first)));
        }
        const TReading m = ReadingOf(std::move(monthFirst)), d = ReadingOf(std::move(dayFirst));
        const auto choose = [&](bool isDayFirst, TDayMonthSource source) {
            const TReading& chosen = isDayFirst ? d : m;
            const TReading& other = isDayFirst ? m : d;
            report.DayMonthOrder = isDayFirst ? TDayMonthOrder::DayFirst : TDayMonthOrder::MonthFirst;
            report.DayMonthSource = source;
            report.SpacingDays = chosen.medianGap;
            report.OtherSpacingDays = other.medianGap;
            report.Days = other.days.size();
            report.WeekendDays = other.weekendDays;
        };
        if (m.regular != d.regular) choose(d.regular, TDayMonthSource::Spacing);
        else if ((m.weekendDays == 0) != (d.weekendDays == 0)) choose(d.weekendDays == 0, TDayMonthSource::Weekdays);
        else {
            const TPending& sample = pending_.front();
            throw EDateOrderUnsettled(
                std::string(fileName_) + ": a date such as " + Quoted(pendingText_) + " (line " +
                    std::to_string(pendingLine_) +
                    ") reads day or month first, and neither its values, the rows' spacing nor their weekdays "
                    "settle which: give --date-order dmy or mdy (\"dateOrder\" in a study)",
                std::string(fileName_), pendingText_, pendingLine_,
                static_cast<TSerialDay>(*SerialFromCalendarDate(sample.year, sample.second, sample.first)),
                static_cast<TSerialDay>(*SerialFromCalendarDate(sample.year, sample.first, sample.second)));
        }
    }
    const bool dayFirst = report.DayMonthOrder == TDayMonthOrder::DayFirst;
    for (const TPending& p : pending_) {
        // Both parts are 12 or less, so either order is a valid date.
        const auto serial = SerialFromCalendarDate(p.year, dayFirst ? p.second : p.first, dayFirst ? p.first : p.second);
        bars[p.bar].Time = Combine(*serial, p.time);
    }
}

// A time on one line in milliseconds: before 30 December 1899 the time of
// day is the magnitude of the fraction.
int64_t TimelineMilliseconds(TSerialDateTime time) {
    const int64_t ms = std::llround(std::fabs(time) * static_cast<double>(kMillisecondsPerDay));
    const int64_t days = ms / kMillisecondsPerDay, ofDay = ms % kMillisecondsPerDay;
    return (time < 0 ? -days : days) * kMillisecondsPerDay + ofDay;
}

// Oldest first by instant; of two rows at one instant the later row in the
// file is kept. Two bars at different instants are both kept, though they
// may show one time.
void TPriceReader::Order() {
    TPriceSeries& series = file_.Series;
    std::vector<TPriceBar>& bars = series.Bars;
    std::vector<int16_t>& offsets = series.UtcOffsets;
    const bool withOffsets = !offsets.empty();
    std::vector<int64_t> instants(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) instants[i] = BarInstant(series, i);
    const std::size_t read = bars.size();
    const auto move = [&](std::size_t to, std::size_t from) {
        bars[to] = bars[from];
        instants[to] = instants[from];
        if (withOffsets) offsets[to] = offsets[from];
    };
    if (!std::is_sorted(instants.begin(), instants.end())) {
        const bool newestFirst = std::is_sorted(instants.rbegin(), instants.rend());
        std::vector<std::size_t> order(bars.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = newestFirst ? order.size() - 1 - i : i;
        // Newest first, turned round; else sorted, rows at one instant in the file's order.
        file_.Report.NewestFirst = newestFirst;
        if (!newestFirst)
            std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return instants[x] < instants[y]; });
        std::vector<TPriceBar> sortedBars(bars.size());
        std::vector<int64_t> sortedInstants(bars.size());
        std::vector<int16_t> sortedOffsets(offsets.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            sortedBars[i] = bars[order[i]];
            sortedInstants[i] = instants[order[i]];
            if (withOffsets) sortedOffsets[i] = offsets[order[i]];
        }
        bars = std::move(sortedBars);
        instants = std::move(sortedInstants);
        offsets = std::move(sortedOffsets);
        if (newestFirst) {
            // Turned round, the first of a run of equal instants is the latest row.
            std::size_t kept = 0;
            for (std::size_t i = 0; i < bars.size(); ++i)
                if (kept == 0 || instants[kept - 1] != instants[i]) move(kept++, i);
            bars.resize(kept);
            if (withOffsets) offsets.resize(kept);
            file_.Report.Duplicates = read - kept;
            return;
        }
    }
    // Of a run of equal instants the last row is kept, in the place of the first.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (kept > 0 && instants[kept - 1] == instants[i]) move(kept - 1, i);
        else move(kept++, i);
    }
    bars.resize(kept);
    if (withOffsets) offsets.resize(kept);
    file_.Report.Duplicates = read - kept;
}

// Which column each field came from ("close \"Close/Last\"", or "close" for a
// column named so), and what stands in for a missing one.
void TPriceReader::DescribeColumns() {
    std::string text;
    for (const TColumn c : {TColumn::Ticker, TColumn::Date, TColumn::Time, TColumn::Open, TColumn::High, TColumn::Low,
                            TColumn::Close, TColumn::Volume}) {
        const bool tickVolume = c == TColumn::Volume && !Has(c) && Has(TColumn::TickVolume);
        const int at = tickVolume ? ColumnAt(TColumn::TickVolume) : ColumnAt(c);
        if (at < 0 || (file_.Series.CloseOnly && c != TColumn::Close && c != TColumn::Date && c != TColumn::Time &&
                       c != TColumn::Volume && c != TColumn::Ticker))
            continue;
        if (!text.empty()) text += ", ";
        // A column of the field's own name is named once.
        text += FieldName(c);
        if (normalNames_[static_cast<std::size_t>(at)] != FieldName(c))
            text += " \"" + names_[static_cast<std::size_t>(at)] + "\"";
        if (c == TColumn::Close && loneSeries_) text += " (the one column beside the date)";
    }
    if (file_.Series.CloseOnly) text += "; close only, each bar's open, high and low are its close";
    else if (!Has(TColumn::Open)) text += "; no open column, each bar's open is its close";
    if (!file_.Series.HasVolume) text += "; no volume column, volumes are 0";
    file_.Report.Columns = std::move(text);
}

// UNIX times put a daily bar at midnight UTC; a file whose every bar is at
// one other time of day, one bar a day, was likely stamped at midnight of
// another zone, and its dates may be a day off: said, not guessed at.
void TPriceReader::NoteDailyUnixTimes() {
    const std::vector<TPriceBar>& bars = file_.Series.Bars;
    const double ofDay = bars.front().Time - std::floor(bars.front().Time);
    if (ofDay == 0) return;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (bars[i].Time - std::floor(bars[i].Time) != ofDay) return;
        if (i > 0 && std::floor(bars[i].Time) == std::floor(bars[i - 1].Time)) return;
    }
    const TDecodedDateTime parts = SplitSerialDateTime(bars.front().Time);
    char clock[16];
    std::snprintf(clock, sizeof clock, parts.Second ? "%02u:%02u:%02u" : "%02u:%02u", parts.Hour, parts.Minute, parts.Second);
    Note("Times", "every bar is at " + std::string(clock) +
                      " UTC, not at midnight: a daily file stamped at midnight east of UTC shows each bar on the day "
                      "before");
}

// The rule of two-digit years, in words.
std::string TwoDigitYearsText(int firstYear) {
    const int low = firstYear % 100, century = firstYear - low;
    const auto two = [](int y) { return (y < 10 ? "0" : "") + std::to_string(y); };
    std::string text = "two digits: ";
    if (low == 0) text += "00 to 99 are " + std::to_string(century) + " to " + std::to_string(century + 99);
    else
        text += two(low) + " to 99 are " + std::to_string(firstYear) + " to " + std::to_string(century + 99) + ", 00 to " +
                two(low - 1) + " are " + std::to_string(century + 100) + " to " + std::to_string(firstYear + 99);
    return text;
}

TPriceFile TPriceReader::Finish() {
    if (!held_.empty()) {
        // The file ends inside a UTF-8 sequence.
        if (utf8Seen_)
            throw EConvertError(std::string(fileName_) + " is not valid UTF-8 from byte " + std::to_string(bytesFed_ + 1) +
                                " on, though it began as UTF-8");
        windows1252_ = true;
        Note("Encoding", "Windows-1252: the file is not valid UTF-8");
        std::string text;
        AppendWindows1252(held_.data(), held_.size(), text);
        held_.clear();
        FeedText(text.data(), text.size(), 0);
    }
    if (!splitter_.Started()) throw EConvertError(std::string(fileName_) + " is empty");
    splitter_.Finish();
    if (state_ == TState::Header) throw EConvertError(std::string(fileName_) + " is empty");
    std::vector<TPriceBar>& bars = file_.Series.Bars;
    if (bars.empty() && !options_.Ticker.empty() && !tickersSeen_.empty() && tickers_.empty())
        throw EConvertError(std::string(fileName_) + " has no rows of the ticker " + Quoted(options_.Ticker) +
                            ": it holds " + TickersText());
    if (bars.empty()) throw EConvertError(std::string(fileName_) + " has no price rows");
    TPriceReadReport& report = file_.Report;
    if (numbers_.DecimalMark()) report.DecimalMark = numbers_.DecimalMark();
    if (report.Ticker.empty() && !tickersSeen_.empty()) report.Ticker = options_.Ticker.empty() ? tickersSeen_.front() : options_.Ticker;

    if (sawDotted_ && !sawSlashDates_) {
        report.DayMonthOrder = TDayMonthOrder::DayFirst;
        report.DayMonthSource = TDayMonthSource::Form;
    }
    SettleDayMonthOrder();
    const std::string dateName = names_[static_cast<std::size_t>(ColumnAt(TColumn::Date))];
    switch (digitForm_) {
        case TDateForm::SerialDays:
            Note("Dates", "spreadsheet serial days of \"" + dateName +
                              "\", counted from 30 December 1899 (the 1900 date system of Excel, LibreOffice and "
                              "Google Sheets): its values are numbers of 5 digits");
            break;
        case TDateForm::Unix:
        case TDateForm::UnixMilliseconds:
        case TDateForm::UnixMicroseconds:
            Note("Dates", std::string(DigitFormName(digitForm_)) + " of \"" + dateName + "\", in UTC: " +
                              (dateRules_.TimeNamed ? "the column is named as a time"
                                                    : "its values have 10, 13 or 16 digits, 2001 to 2286 as UNIX times"));
            NoteDailyUnixTimes();
            break;
        default: break;
    }
    if (sawTwoDigitYears_) Note("Years", TwoDigitYearsText(dateRules_.FirstYear) + " (the clock's year less " +
                                             std::to_string(formats_.ShortYearLookback) + ")");
    if (Has(TColumn::TickVolume) && volumeAllZero_) {
        // MetaTrader's real volume is zero where the broker sends none; the
        // tick count is then the volume there is.
        for (std::size_t i = 0; i < bars.size(); ++i) bars[i].Volume = tickVolumes_[i];
        Note("Volume", "the tick volume (" + names_[static_cast<std::size_t>(ColumnAt(TColumn::TickVolume))] + ")" +
                           (Has(TColumn::Volume) ? ", as " + names_[static_cast<std::size_t>(ColumnAt(TColumn::Volume))] +
                                                       " is zero in every row"
                                                 : ""));
    }
    if (report.MissingVolumes > 0)
        Note("Volume", "missing in " + std::to_string(report.MissingVolumes) +
                           (report.MissingVolumes == 1 ? " row" : " rows") + ", read as 0");
    if (events_ > 0)
        Note("Events", std::to_string(events_) + (events_ == 1 ? " row" : " rows") + " of a dividend or a split left out");
    if (footerLine_ != 0) Note("Footer", "line " + std::to_string(footerLine_) + " left out: " + Quoted(footer_));

    Order();
    if (bars.capacity() > bars.size() + bars.size() / 8 + 64) bars.shrink_to_fit();
    for (const TPriceBar& bar : bars)
        if (bar.Time != std::trunc(bar.Time)) {
            file_.Series.Intraday = true;
            break;
        }
    DescribeColumns();
    SetLayout();
    return std::move(file_);
}

}  // namespace

TPriceFile ReadPriceText(std::string_view text, std::string_view fileName, const TRegionalFormats& formats,
                         const TPriceReadOptions& options) {
    TPriceReader reader(fileName, formats, options);
    if (!text.empty()) reader.Feed(text.data(), text.size(), text.size());
    return reader.Finish();
}

TPriceFile ReadPriceFile(const std::string& path, const TRegionalFormats& formats, const TPriceReadOptions& options) {
    TFileInput input(path, "the price file");
    std::size_t bytesRead = 0;
    try {
        TPriceReader reader(path, formats, options);
        std::vector<char> chunk(1 << 20);
        while (const std::size_t n = input.Read(chunk.data(), chunk.size())) {
            reader.Feed(chunk.data(), n, input.ExpectedSize());
            bytesRead += n;
        }
        return reader.Finish();
    } catch (const std::bad_alloc&) {
        input.Fail("out of memory while reading its rows, " + std::to_string(bytesRead) + " bytes in");
    }
}

int64_t BarInstant(const TPriceSeries& series, std::size_t i) {
    const int64_t local = TimelineMilliseconds(series.Bars[i].Time);
    return series.UtcOffsets.empty() ? local : local - int64_t{series.UtcOffsets[i]} * 60'000;
}

std::optional<TDayMonthOrder> DateOrderFromText(std::string_view text) {
    if (text == "dmy") return TDayMonthOrder::DayFirst;
    if (text == "mdy") return TDayMonthOrder::MonthFirst;
    return std::nullopt;
}

std::string DayMonthOrderText(const TPriceReadReport& report) {
    if (report.DayMonthOrder == TDayMonthOrder::NotNeeded) return "not needed";
    const bool dayFirst = report.DayMonthOrder == TDayMonthOrder::DayFirst;
    std::string text = dayFirst ? "day first" : "month first";
    const auto days = [](int64_t n) { return std::to_string(n) + (n == 1 ? " day" : " days"); };
    switch (report.DayMonthSource) {
        case TDayMonthSource::Form: return text + " (DD.MM.YYYY)";
        case TDayMonthSource::Values: return text + " (from the values)";
        case TDayMonthSource::Option: return text + " (--date-order)";
        case TDayMonthSource::Spacing:
            return text + " (from the rows' spacing: " + days(report.SpacingDays) + " apart read so, " +
                   days(report.OtherSpacingDays) + " apart the other way)";
        case TDayMonthSource::Weekdays:
            return text + " (from the weekdays: " + (dayFirst ? "month" : "day") + " first, " +
                   std::to_string(report.WeekendDays) + " of " + std::to_string(report.Days) +
                   (report.Days == 1 ? " day falls" : " days fall") + " on a Saturday or Sunday)";
        case TDayMonthSource::NotNeeded: break;
    }
    return text;
}

std::string MadeUpColumnsText(const TPriceFile& file, std::string_view fileName) {
    if (file.Series.CloseOnly) return std::string(fileName) + " has only closes: each bar's open, high and low are its close";
    if (file.Report.Columns.find("; no open column") != std::string::npos)
        return std::string(fileName) + " has no open column: each bar's open is its close";
    return "";
}

}  // namespace horavant
