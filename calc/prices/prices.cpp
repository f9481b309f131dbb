#include "prices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "errors.h"
#include "file_input.h"
#include "line_splitter.h"
#include "price_fields.h"
#include "text_helpers.h"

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

class TPriceReader : private TRowSink {
public:
    TPriceReader(std::string_view fileName, const TRegionalFormats& formats)
        : fileName_(fileName), formats_(formats), splitter_(fileName, *this) {}

    // Takes the next piece of the file; the first piece must hold the header
    // line. expectedSize is the file's size, when known, for the reservation.
    void Feed(const char* data, std::size_t size, std::size_t expectedSize);
    TPriceFile Finish();

private:
    void Row(const std::vector<std::string_view>& fields) override;
    void Header();
    void DataRow();
    void SetLayout();
    void Reserve(const char* data, std::size_t size, std::size_t expectedSize);
    std::string_view FieldText(std::size_t i) const { return (*fields_)[i]; }
    void Fail(std::string message) { splitter_.Fail(std::move(message)); }
    std::string At(std::size_t column) const {
        return std::string(fileName_) + ", line " + std::to_string(splitter_.RowLine()) + ", field \"" + names_[column] +
               "\": ";
    }

    std::string_view fileName_;
    const TRegionalFormats& formats_;
    TLineSplitter splitter_;
    const std::vector<std::string_view>* fields_ = nullptr;  // the row being read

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
    TNumberReader numbers_{','};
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

// One bar per line, at about the length of the first lines, taken as 16
// characters at least so that a file of blank lines cannot make the
// reservation many times the file's size (shorter rows grow the vector).
void TPriceReader::Reserve(const char* data, std::size_t size, std::size_t expectedSize) {
    const char newline = std::memchr(data, '\n', size) || !std::memchr(data, '\r', size) ? '\n' : '\r';
    const std::size_t firstLines = std::min<std::size_t>(size, 4096);
    const std::size_t lines = static_cast<std::size_t>(std::count(data, data + firstLines, newline));
    if (lines > 1) file_.Series.Bars.reserve(expectedSize / std::max<std::size_t>(firstLines / lines, 16) + 64);
}

void TPriceReader::Feed(const char* data, std::size_t size, std::size_t expectedSize) {
    if (!splitter_.Started()) {
        // A UTF-8 byte order mark is no part of the first name.
        if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) data += 3, size -= 3;
        at_.fill(-1);
        Reserve(data, size, expectedSize);
    }
    splitter_.Feed(data, size);
}

void TPriceReader::Row(const std::vector<std::string_view>& fields) {
    fields_ = &fields;
    if (state_ == TState::Data) return DataRow();
    if (state_ == TState::Header) return Header();
    const std::string_view first = FieldText(0);
    if (state_ == TState::YfTicker && EqualNoCase(first, "ticker")) {
        state_ = TState::YfDateLabel;
        return;
    }
    if (state_ == TState::YfDateLabel && (EqualNoCase(first, "date") || EqualNoCase(first, "datetime"))) {
        state_ = TState::Data;
        return;
    }
    state_ = TState::Data;
    DataRow();
}

void TPriceReader::Header() {
    columns_ = fields_->size();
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
    file_.Report.Separator = splitter_.Separator();
    numbers_ = TNumberReader(file_.Report.Separator);
    state_ = yfinance_ ? TState::YfTicker : TState::Data;
}

void TPriceReader::DataRow() {
    if (fields_->size() != columns_) {
        Fail(std::string(fileName_) + ", line " + std::to_string(splitter_.RowLine()) + ": " + std::to_string(fields_->size()) +
             (fields_->size() == 1 ? " field" : " fields") + " where the header has " + std::to_string(columns_));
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
                orderLine_ = splitter_.RowLine();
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
        const TNumber kind = numbers_.Read(text, value);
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
        const TNumber kind = numbers_.Read(FieldText(at), bar.Volume);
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
    if (!splitter_.Started()) throw EConvertError(std::string(fileName_) + " is empty");
    splitter_.Finish();
    if (state_ == TState::Header) throw EConvertError(std::string(fileName_) + " is empty");
    std::vector<TPriceBar>& bars = file_.Series.Bars;
    if (bars.empty()) throw EConvertError(std::string(fileName_) + " has no price rows");
    TPriceReadReport& report = file_.Report;
    if (numbers_.DecimalMark()) report.DecimalMark = numbers_.DecimalMark();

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

    // Oldest first; of two rows with one time the later row in the file is
    // kept. Ordered in time, not by the raw value: before 30 December 1899 a
    // later time of day has the smaller value.
    const auto earlier = [](const TPriceBar& a, const TPriceBar& b) { return ChronologicalOrder(a.Time, b.Time) < 0; };
    const auto sameTime = [](const TPriceBar& a, const TPriceBar& b) { return ChronologicalOrder(a.Time, b.Time) == 0; };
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
            if (kept > 0 && sameTime(bars[kept - 1], bars[i])) bars[kept - 1] = bars[i];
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
