#include "prices.h"

#include <csv.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "errors.h"
#include "file_input.h"
#include "extended.h"

namespace horavant {
namespace {

enum class TColumn { Ignored, Date, Time, Open, High, Low, Close, Volume };

struct TAlias {
    std::string_view name;
    TColumn column;
};

// Column names as the usual files spell them, lower case, without the angle
// brackets of the Stooq ASCII form. "time" is the date column unless the file
// also has a date column, when it is the time of day.
constexpr TAlias kAliases[] = {
    {"date", TColumn::Date},        {"datetime", TColumn::Date},     {"date_time", TColumn::Date},
    {"date/time", TColumn::Date},   {"timestamp", TColumn::Date},    {"day", TColumn::Date},
    {"trade date", TColumn::Date},  {"time", TColumn::Time},         {"open", TColumn::Open},
    {"open price", TColumn::Open},  {"high", TColumn::High},         {"high price", TColumn::High},
    {"low", TColumn::Low},          {"low price", TColumn::Low},     {"close", TColumn::Close},
    {"close price", TColumn::Close}, {"closing price", TColumn::Close}, {"last", TColumn::Close},
    {"price", TColumn::Close},      {"volume", TColumn::Volume},     {"vol", TColumn::Volume},
    {"vol.", TColumn::Volume},
};

// A field's text, as the user reads it in a message.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text.substr(0, 40)) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    if (text.size() > 40) out += "...";
    return out + "\"";
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsLower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (Lower(text[i]) != lower[i]) return false;
    return true;
}

// The column name lower-cased, trimmed, without Stooq's angle brackets.
std::string NormalName(std::string_view name, bool* bracketed) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    if (name.size() >= 2 && name.front() == '<' && name.back() == '>') {
        name = name.substr(1, name.size() - 2);
        *bracketed = true;
    }
    std::string out(name);
    for (char& c : out) c = Lower(c);
    return out;
}

bool IsMissing(std::string_view text) {
    return text.empty() || EqualsLower(text, "null") || EqualsLower(text, "nan") || EqualsLower(text, "n/a") ||
           EqualsLower(text, "na") || EqualsLower(text, "none") || text == "-";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of n digits at text[pos], or -1.
int Digits(std::string_view text, std::size_t pos, std::size_t n) {
    if (pos + n > text.size()) return -1;
    int value = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (!IsDigit(text[i])) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

TSerialDateTime Combine(TSerialDateTime date, TSerialDateTime time) {
    if (time == 0) return date;
    return StoreDouble(date >= 0 ? Add(date, time) : Sub(date, time));
}

// HH:MM[:SS[.mmm]] at the whole of text; the fraction of the day.
std::optional<TSerialDateTime> ClockTime(std::string_view text) {
    const int hour = Digits(text, 0, 2);
    if (hour < 0 || text.size() < 5 || text[2] != ':') return std::nullopt;
    const int minute = Digits(text, 3, 2);
    int second = 0, millisecond = 0;
    std::size_t pos = 5;
    if (pos < text.size()) {
        if (text[pos] != ':' || (second = Digits(text, pos + 1, 2)) < 0) return std::nullopt;
        pos += 3;
        if (pos < text.size()) {
            if (text[pos] != '.' || pos + 1 == text.size() || text.size() - pos - 1 > 3) return std::nullopt;
            int scale = 100;
            for (std::size_t i = pos + 1; i < text.size(); ++i, scale /= 10) {
                if (!IsDigit(text[i])) return std::nullopt;
                millisecond += (text[i] - '0') * scale;
            }
        }
    }
    if (minute < 0) return std::nullopt;
    return SerialFromClockTime(static_cast<uint16_t>(hour), static_cast<uint16_t>(minute),
                               static_cast<uint16_t>(second), static_cast<uint16_t>(millisecond));
}

// A time column of its own: HH:MM[:SS], HHMMSS or HHMM.
std::optional<TSerialDateTime> TimeColumn(std::string_view text) {
    if (text.size() == 6 || text.size() == 4) {
        const int hour = Digits(text, 0, 2), minute = Digits(text, 2, 2);
        const int second = text.size() == 6 ? Digits(text, 4, 2) : 0;
        if (hour < 0 || minute < 0 || second < 0) return std::nullopt;
        return SerialFromClockTime(static_cast<uint16_t>(hour), static_cast<uint16_t>(minute),
                                   static_cast<uint16_t>(second), 0);
    }
    return ClockTime(text);
}

// A date field as read before the day/month order is known.
struct TDateField {
    TSerialDateTime value = 0;  // when not ambiguous
    TSerialDateTime time = 0;
    bool ambiguous = false;     // A/B/YYYY with A and B both 12 or less
    int first = 0, second = 0, year = 0;
    bool offset = false;        // carried a UTC offset
    bool unix = false;
};

enum class TDateForm { Other, Iso, Slash, Dotted, Unix };

// What follows a date: nothing, or [T ]HH:MM[:SS[.mmm]] with an optional Z or
// UTC offset (+HH:MM, +HHMM, +HH). The offset is dropped: the exchange's
// wall-clock time is the time of the bar.
bool ReadTimeSuffix(std::string_view rest, TDateField& field) {
    if (rest.empty()) return true;
    if (rest[0] != 'T' && rest[0] != ' ') return false;
    rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && (IsDigit(rest[end]) || rest[end] == ':' || rest[end] == '.')) ++end;
    const auto time = ClockTime(rest.substr(0, end));
    if (!time) return false;
    std::string_view zone = rest.substr(end);
    if (zone == "Z") {
        field.offset = true;
    } else if (!zone.empty()) {
        if (zone[0] != '+' && zone[0] != '-') return false;
        zone.remove_prefix(1);
        const bool ok = (zone.size() == 2 && Digits(zone, 0, 2) >= 0) ||
                        (zone.size() == 4 && Digits(zone, 0, 4) >= 0) ||
                        (zone.size() == 5 && zone[2] == ':' && Digits(zone, 0, 2) >= 0 && Digits(zone, 3, 2) >= 0);
        if (!ok || Digits(zone, 0, 2) > 23) return false;
        field.offset = true;
    }
    field.time = *time;
    return true;
}

std::optional<TDateField> ReadDate(std::string_view text, TDateForm* form) {
    TDateField field;
    // The usual form first, in a few instructions.
    if (text.size() >= 10 && text[4] == '-' && text[7] == '-') {
        const int y = Digits(text, 0, 4), m = Digits(text, 5, 2), d = Digits(text, 8, 2);
        if (y < 0 || m < 0 || d < 0) return std::nullopt;
        const auto date = SerialFromCalendarDate(static_cast<uint16_t>(y), static_cast<uint16_t>(m),
                                                 static_cast<uint16_t>(d));
        if (!date || !ReadTimeSuffix(text.substr(10), field)) return std::nullopt;
        field.value = Combine(*date, field.time);
        *form = TDateForm::Iso;
        return field;
    }
    if (!text.empty() && std::all_of(text.begin(), text.end(), IsDigit)) {
        if (text.size() == 8) {  // YYYYMMDD
            const auto date = SerialFromCalendarDate(static_cast<uint16_t>(Digits(text, 0, 4)),
                                                     static_cast<uint16_t>(Digits(text, 4, 2)),
                                                     static_cast<uint16_t>(Digits(text, 6, 2)));
            if (!date) return std::nullopt;
            field.value = *date;
            *form = TDateForm::Iso;
            return field;
        }
        // UNIX seconds, read as UTC.
        if (text.size() > 11) return std::nullopt;
        int64_t seconds = 0;
        std::from_chars(text.data(), text.data() + text.size(), seconds);
        const int64_t days = seconds / 86400, rest = seconds % 86400;
        if (kUnixEpochSerialDay + days > kLastCalendarDay) return std::nullopt;
        const auto time = SerialFromClockTime(static_cast<uint16_t>(rest / 3600), static_cast<uint16_t>(rest / 60 % 60),
                                              static_cast<uint16_t>(rest % 60), 0);
        field.time = *time;
        field.value = Combine(static_cast<double>(kUnixEpochSerialDay + days), *time);
        field.unix = true;
        *form = TDateForm::Unix;
        return field;
    }
    // A.B.C with '/', '.' or '-' between: YYYY first, or the year last.
    std::size_t end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != 'T') ++end;
    const std::string_view date = text.substr(0, end);
    std::array<int, 3> parts{};
    std::array<std::size_t, 3> widths{};
    char delimiter = 0;
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t start = pos;
        while (pos < date.size() && IsDigit(date[pos]) && pos - start < 4) parts[i] = parts[i] * 10 + (date[pos++] - '0');
        widths[i] = pos - start;
        if (widths[i] == 0) return std::nullopt;
        if (i < 2) {
            if (pos >= date.size()) return std::nullopt;
            const char c = date[pos++];
            if ((c != '/' && c != '.' && c != '-') || (delimiter && c != delimiter)) return std::nullopt;
            delimiter = c;
        }
    }
    if (pos != date.size() || !ReadTimeSuffix(text.substr(end), field)) return std::nullopt;
    int year, month, day;
    if (widths[0] == 4 && widths[1] <= 2 && widths[2] <= 2) {
        year = parts[0], month = parts[1], day = parts[2];
        *form = TDateForm::Iso;
    } else if (widths[2] == 4 && widths[0] <= 2 && widths[1] <= 2) {
        year = parts[2];
        if (delimiter == '.') {
            day = parts[0], month = parts[1];
            *form = TDateForm::Dotted;
        } else {
            *form = TDateForm::Slash;
            if (parts[0] <= 12 && parts[1] <= 12) {
                field.ambiguous = true;
                field.first = parts[0], field.second = parts[1], field.year = year;
                return field;
            }
            // One of them above 12: the caller settles which order holds.
            field.first = parts[0], field.second = parts[1], field.year = year;
            return field;
        }
    } else {
        return std::nullopt;
    }
    const auto serial =
        SerialFromCalendarDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day));
    if (!serial) return std::nullopt;
    field.value = Combine(*serial, field.time);
    return field;
}

enum class TNumber { Value, Missing, Bad };

class TPriceReader {
public:
    TPriceReader(std::string_view fileName, const TRegionalFormats& formats)
        : fileName_(fileName), formats_(formats) {}
    ~TPriceReader() {
        if (started_) csv_free(&parser_);
    }

    // Takes the next piece of the file; the first piece must hold the header line.
    void Feed(const char* data, std::size_t size, std::size_t expectedSize);
    TPriceFile Finish();

private:
    static void OnField(void* data, std::size_t size, void* self) {
        static_cast<TPriceReader*>(self)->Field(static_cast<const char*>(data), size);
    }
    static void OnRowEnd(int c, void* self) { static_cast<TPriceReader*>(self)->RowEnd(c); }

    void Start(const char* data, std::size_t size, std::size_t expectedSize);
    void Line(const char* data, std::size_t size);
    void SplitLine(const char* data, std::size_t size);
    void Field(const char* data, std::size_t size);
    void RowEnd(int c);
    void FinishRow(int c);
    void Row();
    void Header();
    void DataRow();
    void SetLayout();
    std::string_view FieldText(std::size_t i) const { return fields_[i]; }
    TNumber Number(std::string_view text, double& value);
    void Fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
    }
    std::string At(std::size_t column) const {
        return std::string(fileName_) + ", line " + std::to_string(rowLine_) + ", field \"" + names_[column] + "\": ";
    }
    [[noreturn]] void Raise() const { throw EConvertError(error_); }

    std::string_view fileName_;
    const TRegionalFormats& formats_;
    csv_parser parser_{};
    bool started_ = false;
    char newline_ = '\n';
    std::string error_;

    // The row being read: its fields, and for a row read by libcsv the
    // fields' bytes and ends.
    std::vector<std::string_view> fields_;
    std::string row_;
    std::vector<uint32_t> ends_;
    std::size_t line_ = 1, rowLine_ = 1;
    std::string carry_;          // a line begun in one piece of the file, ended in the next
    bool inQuotes_ = false;      // libcsv is inside a quoted field that spans lines
    bool lastWasRowEnd_ = false;

    // The header.
    enum class TState { Header, YfTicker, YfDateLabel, Data } state_ = TState::Header;
    std::vector<std::string> names_;
    std::vector<std::string> normalNames_;
    bool bracketed_ = false;
    bool yfinance_ = false;
    std::size_t columns_ = 0;
    std::array<int, 8> at_{};  // the index of each TColumn, -1 when absent

    // What was read.
    TPriceFile file_;
    char decimalFixed_ = 0;  // the decimal mark, once a price has shown it
    bool sawSlashDates_ = false;
    bool sawDotted_ = false;
    struct TPending {
        std::size_t bar;
        TSerialDateTime time;
        uint8_t first, second;
        uint16_t year;
    };
    std::vector<TPending> pending_;  // dates whose day/month order is not yet known
    std::size_t orderLine_ = 0;      // the line that settled the order
};

void TPriceReader::Start(const char* data, std::size_t size, std::size_t expectedSize) {
    // The separator is the commonest of , ; TAB | outside quotes on the first line.
    std::array<std::size_t, 4> counts{};
    constexpr char kSeparators[4] = {',', ';', '\t', '|'};
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') {
            if (any) break;
            continue;
        }
        any = true;
        for (int k = 0; k < 4; ++k) counts[k] += c == kSeparators[k];
    }
    const int best = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    file_.Report.Separator = counts[best] ? kSeparators[best] : ',';
    newline_ = std::memchr(data, '\n', size) || !std::memchr(data, '\r', size) ? '\n' : '\r';

    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0) throw std::bad_alloc();
    started_ = true;
    csv_set_delim(&parser_, static_cast<unsigned char>(file_.Report.Separator));
    at_.fill(-1);
    // One bar per line, at about the length of the first lines, taken as 16
    // characters at least so that a file of blank lines cannot make the
    // reservation many times the file's size (shorter rows grow the vector).
    const std::size_t firstLines = std::min<std::size_t>(size, 4096);
    const std::size_t lines = static_cast<std::size_t>(std::count(data, data + firstLines, newline_));
    if (lines > 1) file_.Series.Bars.reserve(expectedSize / std::max<std::size_t>(firstLines / lines, 16) + 64);
}

void TPriceReader::Feed(const char* data, std::size_t size, std::size_t expectedSize) {
    if (!started_) {
        // A UTF-8 byte order mark is no part of the first name.
        if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) data += 3, size -= 3;
        Start(data, size, expectedSize);
    }
    if (std::memchr(data, '\0', size)) throw EConvertError(std::string(fileName_) + " is not a text file");
    const char* p = data;
    const char* const end = data + size;
    if (!carry_.empty()) {
        const char* newline = static_cast<const char*>(std::memchr(p, newline_, static_cast<std::size_t>(end - p)));
        carry_.append(p, newline ? newline + 1 : end);
        if (!newline) p = end;
        else {
            Line(carry_.data(), carry_.size());
            carry_.clear();
            p = newline + 1;
        }
    }
    while (p < end && error_.empty()) {
        const char* newline = static_cast<const char*>(std::memchr(p, newline_, static_cast<std::size_t>(end - p)));
        if (!newline) {
            carry_.assign(p, end);
            break;
        }
        Line(p, static_cast<std::size_t>(newline + 1 - p));
        p = newline + 1;
    }
    // A line or a quoted field that never ends must not take all memory.
    if (error_.empty() && carry_.size() > (1u << 20))
        Fail(std::string(fileName_) + ", line " + std::to_string(line_) + ": a line longer than 1 MiB");
    if (error_.empty() && csv_get_buffer_size(&parser_) > (1u << 20))
        Fail(std::string(fileName_) + ", line " + std::to_string(rowLine_) + ": a quoted field longer than 1 MiB");
    if (!error_.empty()) Raise();
}

// One line, with its line end when it has one. A line with a quote, or with a
// line-end character inside it, goes through libcsv with every line after it
// until the quoted field closes; the others hold no quoting and are split at
// the separator, which is faster than libcsv by half (see the benchmark).
void TPriceReader::Line(const char* data, std::size_t size) {
    const char other = newline_ == '\n' ? '\r' : '\n';
    const char* stray = static_cast<const char*>(std::memchr(data, other, size));
    const bool crlf = stray && newline_ == '\n' && stray == data + size - 2 && data[size - 1] == '\n';
    if (inQuotes_ || std::memchr(data, '"', size) || (stray && !crlf)) {
        lastWasRowEnd_ = false;
        if (csv_parse(&parser_, data, size, OnField, OnRowEnd, this) != size)
            Fail(std::string(fileName_) + ", line " + std::to_string(line_) + ": a quote out of place");
        inQuotes_ = !lastWasRowEnd_;
        return;
    }
    SplitLine(data, size);
}

void TPriceReader::SplitLine(const char* data, std::size_t size) {
    const bool ended = size > 0 && data[size - 1] == newline_;
    if (ended) --size;
    if (size > 0 && data[size - 1] == '\r') --size;
    const char separator = file_.Report.Separator;
    const auto blank = [separator](char c) { return (c == ' ' || c == '\t') && c != separator; };
    fields_.clear();
    const char* p = data;
    const char* const end = data + size;
    for (;;) {
        const char* stop = static_cast<const char*>(std::memchr(p, separator, static_cast<std::size_t>(end - p)));
        const char* fieldEnd = stop ? stop : end;
        const char* b = p;
        const char* e = fieldEnd;
        while (b < e && blank(*b)) ++b;
        while (e > b && blank(e[-1])) --e;
        fields_.emplace_back(b, static_cast<std::size_t>(e - b));
        if (!stop) break;
        p = stop + 1;
    }
    FinishRow(ended ? newline_ : -1);
}

void TPriceReader::Field(const char* data, std::size_t size) {
    lastWasRowEnd_ = false;
    if (!error_.empty()) return;
    if (data) {
        row_.append(data, size);
        line_ += static_cast<std::size_t>(std::count(data, data + size, newline_));
    }
    ends_.push_back(static_cast<uint32_t>(row_.size()));
}

void TPriceReader::RowEnd(int c) {
    lastWasRowEnd_ = true;
    fields_.clear();
    for (std::size_t i = 0; i < ends_.size(); ++i) {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        fields_.emplace_back(row_.data() + begin, ends_[i] - begin);
    }
    FinishRow(c);
    row_.clear();
    ends_.clear();
}

void TPriceReader::FinishRow(int c) {
    if (error_.empty() && !fields_.empty()) Row();
    if (c == newline_) ++line_;
    rowLine_ = line_;
}

void TPriceReader::Row() {
    // A blank line is no row.
    if (fields_.size() == 1 && fields_[0].empty()) return;
    if (state_ == TState::Data) return DataRow();
    if (state_ == TState::Header) return Header();
    const std::string_view first = FieldText(0);
    if (state_ == TState::YfTicker && EqualsLower(first, "ticker")) {
        state_ = TState::YfDateLabel;
        return;
    }
    if (state_ == TState::YfDateLabel && (EqualsLower(first, "date") || EqualsLower(first, "datetime"))) {
        state_ = TState::Data;
        return;
    }
    state_ = TState::Data;
    DataRow();
}

void TPriceReader::Header() {
    columns_ = fields_.size();
    for (std::size_t i = 0; i < columns_; ++i) {
        std::string_view name = FieldText(i);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        names_.emplace_back(name);
        normalNames_.push_back(NormalName(name, &bracketed_));
    }
    // yfinance writes the column names, then the tickers, then "Date" alone.
    yfinance_ = columns_ > 1 && normalNames_[0] == "price";
    if (yfinance_) {
        names_[0] = "Date";
        normalNames_[0] = "date";
    }
    bool hasDate = std::find(normalNames_.begin(), normalNames_.end(), "date") != normalNames_.end() ||
                   std::find(normalNames_.begin(), normalNames_.end(), "datetime") != normalNames_.end();
    for (std::size_t i = 0; i < columns_; ++i) {
        for (const TAlias& alias : kAliases) {
            if (normalNames_[i] != alias.name) continue;
            TColumn column = alias.column;
            if (column == TColumn::Date && at_[static_cast<int>(TColumn::Date)] >= 0) break;
            if (column == TColumn::Time && !hasDate) column = TColumn::Date;
            if (column == TColumn::Date) hasDate = true;
            int& slot = at_[static_cast<int>(column)];
            if (slot < 0) slot = static_cast<int>(i);
            break;
        }
    }
    auto has = [&](TColumn c) { return at_[static_cast<int>(c)] >= 0; };
    if (!has(TColumn::Date)) Fail(std::string(fileName_) + ": no date column");
    else if (!has(TColumn::Close) && !has(TColumn::High) && !has(TColumn::Low) && !has(TColumn::Open))
        Fail(std::string(fileName_) + ": no price column");
    else if (!has(TColumn::Close)) Fail(std::string(fileName_) + ": no Close column");
    else if (has(TColumn::High) != has(TColumn::Low))
        Fail(std::string(fileName_) + (has(TColumn::High) ? ": a High column and no Low" : ": a Low column and no High"));
    file_.Series.CloseOnly = !has(TColumn::High);
    file_.Series.HasVolume = has(TColumn::Volume);
    if (file_.Report.Separator == ',') file_.Report.DecimalMark = '.';
    state_ = yfinance_ ? TState::YfTicker : TState::Data;
}

// A plain decimal of at most 15 digits, such as -123.45 or 123,45: the digits
// as a whole number divided by a power of ten. Both are exact doubles, so the
// one division rounds as reading the whole text would. *mark is the decimal
// mark seen, or 0.
bool PlainDecimal(const char* p, const char* end, double& value, char* mark) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    uint64_t digits = 0;
    int count = 0, decimals = -1;
    *mark = 0;
    for (; p < end; ++p) {
        const char c = *p;
        if (IsDigit(c)) {
            if (++count > 15) return false;
            digits = digits * 10 + static_cast<uint64_t>(c - '0');
            if (decimals >= 0) ++decimals;
        } else if ((c == '.' || c == ',') && decimals < 0) {
            decimals = 0;
            *mark = c;
        } else {
            return false;
        }
    }
    if (count == 0) return false;
    value = static_cast<double>(digits);
    if (decimals > 0) value /= kPowers[decimals];
    if (negative) value = -value;
    return true;
}

TNumber TPriceReader::Number(std::string_view text, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    char mark = 0;
    const bool plain = PlainDecimal(begin, end, value, &mark);
    if (!plain) {
        if (IsMissing(text)) return TNumber::Missing;
        const char* comma = static_cast<const char*>(std::memchr(begin, ',', text.size()));
        const char* point = static_cast<const char*>(std::memchr(begin, '.', text.size()));
        if (comma && point) return TNumber::Bad;
        mark = comma ? ',' : point ? '.' : 0;
    }
    // The decimal mark: "." always under a comma separator; otherwise the
    // first mark seen, and the other one is then no number's.
    if (mark == ',' && (file_.Report.Separator == ',' || decimalFixed_ == '.')) return TNumber::Bad;
    if (mark == '.' && decimalFixed_ == ',') return TNumber::Bad;
    if (mark) decimalFixed_ = mark;
    if (plain) return TNumber::Value;
    char buffer[64];
    if (text.size() >= sizeof buffer) return TNumber::Bad;
    if (mark == ',') {
        std::memcpy(buffer, begin, text.size());
        *std::find(buffer, buffer + text.size(), ',') = '.';
        begin = buffer;
        end = buffer + text.size();
    }
    if (begin < end && *begin == '+') ++begin;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return TNumber::Bad;
    return TNumber::Value;
}

void TPriceReader::DataRow() {
    if (fields_.size() != columns_) {
        Fail(std::string(fileName_) + ", line " + std::to_string(rowLine_) + ": " + std::to_string(fields_.size()) +
             (fields_.size() == 1 ? " field" : " fields") + " where the header has " + std::to_string(columns_));
        return;
    }
    ++file_.Report.Rows;
    const auto column = [&](TColumn c) { return at_[static_cast<int>(c)]; };
    const std::size_t dateAt = static_cast<std::size_t>(column(TColumn::Date));
    const std::string_view dateText = FieldText(dateAt);
    TDateForm form = TDateForm::Other;
    auto date = ReadDate(dateText, &form);
    if (!date) return Fail(At(dateAt) + Quoted(dateText) + " is not a date");
    if (column(TColumn::Time) >= 0) {
        const std::size_t timeAt = static_cast<std::size_t>(column(TColumn::Time));
        const auto time = TimeColumn(FieldText(timeAt));
        if (!time || date->time != 0) return Fail(At(timeAt) + Quoted(FieldText(timeAt)) + " is not a time of day");
        date->time = *time;
        if (!date->ambiguous) date->value = Combine(date->value, *time);
    }
    file_.Report.OffsetsIgnored |= date->offset;
    file_.Report.UnixTimes |= date->unix;
    sawDotted_ |= form == TDateForm::Dotted;
    if (form == TDateForm::Slash) {
        sawSlashDates_ = true;
        if (!date->ambiguous) {
            // A value above 12 is a day: it settles the order, or contradicts it.
            const TDayMonthOrder order = date->first > 12 ? TDayMonthOrder::DayFirst : TDayMonthOrder::MonthFirst;
            TDayMonthOrder& known = file_.Report.DayMonthOrder;
            if (known != TDayMonthOrder::NotNeeded && known != order)
                return Fail(At(dateAt) + Quoted(dateText) + " is not a date: line " + std::to_string(orderLine_) +
                            " has the " + (known == TDayMonthOrder::DayFirst ? "day" : "month") + " first");
            const int day = order == TDayMonthOrder::DayFirst ? date->first : date->second;
            const int month = order == TDayMonthOrder::DayFirst ? date->second : date->first;
            const auto serial = month > 12 ? std::nullopt
                                           : SerialFromCalendarDate(static_cast<uint16_t>(date->year),
                                                                    static_cast<uint16_t>(month),
                                                                    static_cast<uint16_t>(day));
            if (!serial) return Fail(At(dateAt) + Quoted(dateText) + " is not a date");
            if (known == TDayMonthOrder::NotNeeded) {
                known = order;
                file_.Report.DayMonthSource = TDayMonthSource::Values;
                orderLine_ = rowLine_;
            }
            date->value = Combine(*serial, date->time);
        }
    }

    TPriceBar bar;
    bar.Time = date->value;
    bool missing = false;
    const auto price = [&](TColumn c, double& value) {
        const int at = column(c);
        if (at < 0) return true;
        const std::string_view text = FieldText(static_cast<std::size_t>(at));
        const TNumber kind = Number(text, value);
        if (kind == TNumber::Missing) missing = true;
        if (kind != TNumber::Bad) return true;
        Fail(At(static_cast<std::size_t>(at)) + Quoted(text) + " is not a " + (c == TColumn::Volume ? "volume" : "price"));
        return false;
    };
    if (!price(TColumn::Close, bar.Close) || !price(TColumn::Open, bar.Open) || !price(TColumn::High, bar.High) ||
        !price(TColumn::Low, bar.Low))
        return;
    if (missing) {
        ++file_.Report.SkippedMissing;
        return;
    }
    if (column(TColumn::Volume) >= 0) {
        const std::size_t at = static_cast<std::size_t>(column(TColumn::Volume));
        const TNumber kind = Number(FieldText(at), bar.Volume);
        if (kind == TNumber::Bad || (kind == TNumber::Value && bar.Volume < 0))
            return Fail(At(at) + Quoted(FieldText(at)) + " is not a volume");
        if (kind == TNumber::Missing) bar.Volume = 0;
    }
    if (file_.Series.CloseOnly) bar.Open = bar.High = bar.Low = bar.Close;
    else if (column(TColumn::Open) < 0) bar.Open = bar.Close;
    if (bar.High < bar.Low) {
        const std::size_t at = static_cast<std::size_t>(column(TColumn::High));
        return Fail(At(at) + Quoted(FieldText(at)) + " is below the Low " +
                    Quoted(FieldText(static_cast<std::size_t>(column(TColumn::Low)))));
    }
    if (date->ambiguous)
        pending_.push_back({file_.Series.Bars.size(), date->time, static_cast<uint8_t>(date->first),
                            static_cast<uint8_t>(date->second), static_cast<uint16_t>(date->year)});
    file_.Series.Bars.push_back(bar);
}

void TPriceReader::SetLayout() {
    auto names = [&](std::initializer_list<std::string_view> list) {
        return std::equal(normalNames_.begin(), normalNames_.end(), list.begin(), list.end());
    };
    TPriceReadReport& report = file_.Report;
    if (yfinance_) report.Layout = "yfinance";
    else if (bracketed_) report.Layout = "Stooq ASCII";
    else if (names({"date", "open", "high", "low", "close", "adj close", "volume"})) report.Layout = "Yahoo Finance";
    else if (normalNames_[0] == "time" && !file_.Series.CloseOnly) report.Layout = "TradingView";
    else if (normalNames_[0] == "timestamp" && !file_.Series.CloseOnly) report.Layout = "Alpha Vantage";
    else if (report.Separator == ',' && !sawSlashDates_ && !sawDotted_ &&
             (names({"date", "open", "high", "low", "close", "volume"}) || names({"date", "open", "high", "low", "close"})))
        report.Layout = "Stooq";
    else if (file_.Series.CloseOnly) report.Layout = "close-only";
    else report.Layout = "generic";
}

TPriceFile TPriceReader::Finish() {
    if (!started_) throw EConvertError(std::string(fileName_) + " is empty");
    if (!carry_.empty()) {
        Line(carry_.data(), carry_.size());
        carry_.clear();
    }
    if (csv_fini(&parser_, OnField, OnRowEnd, this) != 0)
        Fail(std::string(fileName_) + ", line " + std::to_string(rowLine_) + ": a quote that is not closed");
    if (!error_.empty()) Raise();
    if (state_ == TState::Header) throw EConvertError(std::string(fileName_) + " is empty");
    std::vector<TPriceBar>& bars = file_.Series.Bars;
    if (bars.empty()) throw EConvertError(std::string(fileName_) + " has no price rows");
    TPriceReadReport& report = file_.Report;
    if (decimalFixed_) report.DecimalMark = decimalFixed_;

    // Dates that no value settled take the regional short date's order.
    if (sawDotted_ && !sawSlashDates_) {
        report.DayMonthOrder = TDayMonthOrder::DayFirst;
        report.DayMonthSource = TDayMonthSource::Form;
    }
    if (!pending_.empty()) {
        if (report.DayMonthOrder == TDayMonthOrder::NotNeeded || report.DayMonthSource == TDayMonthSource::Form) {
            report.DayMonthOrder = formats_.DateFieldOrder == TDateFieldOrder::DayMonthYear ? TDayMonthOrder::DayFirst
                                                                                            : TDayMonthOrder::MonthFirst;
            report.DayMonthSource = TDayMonthSource::Regional;
        }
        const bool dayFirst = report.DayMonthOrder == TDayMonthOrder::DayFirst;
        for (const TPending& p : pending_) {
            // Both parts are 12 or less, so either order is a valid date.
            const auto serial = SerialFromCalendarDate(p.year, dayFirst ? p.second : p.first, dayFirst ? p.first : p.second);
            bars[p.bar].Time = Combine(*serial, p.time);
        }
    }

    // Oldest first; of two rows with one time the later row in the file is kept.
    const auto earlier = [](const TPriceBar& a, const TPriceBar& b) { return a.Time < b.Time; };
    const auto sameTime = [](const TPriceBar& a, const TPriceBar& b) { return a.Time == b.Time; };
    const std::size_t read = bars.size();
    const bool ascending = std::is_sorted(bars.begin(), bars.end(), earlier);
    if (!ascending && std::is_sorted(bars.rbegin(), bars.rend(), earlier)) {
        // Turned round, the first of a run of equal times is the latest row.
        report.NewestFirst = true;
        std::reverse(bars.begin(), bars.end());
        bars.erase(std::unique(bars.begin(), bars.end(), sameTime), bars.end());
    } else {
        if (!ascending) std::stable_sort(bars.begin(), bars.end(), earlier);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            if (kept > 0 && bars[kept - 1].Time == bars[i].Time) bars[kept - 1] = bars[i];
            else bars[kept++] = bars[i];
        }
        bars.resize(kept);
    }
    report.Duplicates = read - bars.size();
    if (bars.capacity() > bars.size() + bars.size() / 8 + 64) bars.shrink_to_fit();
    for (const TPriceBar& bar : bars)
        if (bar.Time != std::trunc(bar.Time)) {
            file_.Series.Intraday = true;
            break;
        }
    SetLayout();
    return std::move(file_);
}

}  // namespace

TPriceFile ReadPriceText(std::string_view text, std::string_view fileName, const TRegionalFormats& formats) {
    TPriceReader reader(fileName, formats);
    if (!text.empty()) reader.Feed(text.data(), text.size(), text.size());
    return reader.Finish();
}

TPriceFile ReadPriceFile(const std::string& path, const TRegionalFormats& formats) {
    TFileInput input(path, "the price file");
    TPriceReader reader(path, formats);
    std::vector<char> chunk(1 << 20);
    while (const std::size_t n = input.Read(chunk.data(), chunk.size())) reader.Feed(chunk.data(), n, input.ExpectedSize());
    return reader.Finish();
}

std::string DayMonthOrderText(const TPriceReadReport& report) {
    if (report.DayMonthOrder == TDayMonthOrder::NotNeeded) return "not needed";
    std::string text = report.DayMonthOrder == TDayMonthOrder::DayFirst ? "day first" : "month first";
    switch (report.DayMonthSource) {
        case TDayMonthSource::Form: return text + " (DD.MM.YYYY)";
        case TDayMonthSource::Values: return text + " (from the values)";
        case TDayMonthSource::Regional: return text + " (from the regional short date)";
        case TDayMonthSource::NotNeeded: break;
    }
    return text;
}

}  // namespace horavant
