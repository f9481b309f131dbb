#include "export/price_records.h"

#include <charconv>
#include <cstdint>

#include "base/iso_date.h"
#include "base/serial_date.h"

namespace horavant {
namespace {

// A volume is a count: written whole, without an exponent, when it is one.
bool IsWholeCount(double value) {
    return value >= 0 && value < 9007199254740992.0 && value == static_cast<double>(static_cast<int64_t>(value));
}

void AppendVolume(TOutputBuffer& out, double value) {
    if (IsWholeCount(value)) {
        char* p = out.Reserve(24);
        out.Commit(static_cast<std::size_t>(std::to_chars(p, p + 24, static_cast<int64_t>(value)).ptr - p));
        return;
    }
    AppendSerial(out, value);
}

void WriteVolume(TRecordWriter& records, double value) {
    if (IsWholeCount(value)) {
        records.Whole(static_cast<int64_t>(value));
    } else {
        records.Number(value);
    }
}

void AppendCount(TOutputBuffer& out, std::size_t value) {
    char* p = out.Reserve(24);
    out.Commit(static_cast<std::size_t>(std::to_chars(p, p + 24, value).ptr - p));
}

void AppendLine(TOutputBuffer& out, std::string_view name, std::string_view value) {
    out.Append(name);
    out.Append(": ");
    out.Append(value);
    out.Append('\n');
}

// A bar's date, date-time and serial value, the first three fields of a bar
// and of a pivot.
void WriteBarTime(TRecordWriter& records, TSerialDateTime value) {
    records.Iso(value, TIsoPrecision::Date);
    records.Iso(value, TIsoPrecision::Milliseconds);
    records.Number(value);
}

std::string CharName(char c) { return c == '\t' ? "tab" : std::string("\"") + c + "\""; }

}  // namespace

TIsoPrecision BarTimePrecision(bool withTime) { return withTime ? TIsoPrecision::Seconds : TIsoPrecision::Date; }

void AppendBarTime(TOutputBuffer& out, TSerialDateTime value, bool withTime) {
    // The reader makes only dates of the years 1 to 9999, which split.
    const TDecodedDateTime parts = SplitSerialDateTime(value);
    out.Commit(WriteIsoDateTime(out.Reserve(kIsoDateTimeRoom), parts, BarTimePrecision(withTime)));
}

std::string BarTimeText(TSerialDateTime value, bool withTime) {
    TStringWriter writer;
    {
        TOutputBuffer out(writer);
        AppendBarTime(out, value, withTime);
        out.Flush();
    }
    return writer.text;
}

void WritePriceSummary(TOutputBuffer& out, const TPriceFile& file) {
    const TPriceReadReport& r = file.Report;
    const auto& bars = file.Series.Bars;
    const bool withTime = file.Series.Intraday;
    AppendLine(out, "Layout", r.Layout);
    AppendLine(out, "Separator", CharName(r.Separator));
    AppendLine(out, "Decimal mark", CharName(r.DecimalMark));
    AppendLine(out, "Day/month order", DayMonthOrderText(r));
    if (r.NewestFirst) AppendLine(out, "Order", "newest first, turned round");
    if (r.TimesWithOffsets)
        AppendLine(out, "Times", "as written, each in its own UTC offset; ordered by instant, so bars an hour apart "
                                 "where the clocks go back may show one time");
    if (r.UnixTimes) AppendLine(out, "Times", "UNIX seconds, in UTC");
    if (!r.Ticker.empty()) AppendLine(out, "Ticker", r.Ticker);
    if (!r.Columns.empty()) AppendLine(out, "Columns", r.Columns);
    for (const auto& [name, text] : r.Notes) AppendLine(out, name, text);
    out.Append("Bars: ");
    AppendCount(out, bars.size());
    out.Append(", from ");
    AppendBarTime(out, bars.front().Time, withTime);
    out.Append(" to ");
    AppendBarTime(out, bars.back().Time, withTime);
    out.Append("\nSkipped rows (missing values): ");
    AppendCount(out, r.SkippedMissing);
    out.Append("\nDuplicate times (the later row kept): ");
    AppendCount(out, r.Duplicates);
    out.Append('\n');
}

void WritePriceFile(TOutputBuffer& out, TOutputFormat format, const TPriceFile& file) {
    const bool withTime = file.Series.Intraday;
    const auto& bars = file.Series.Bars;
    if (format == TOutputFormat::Text) {
        WritePriceSummary(out, file);
        for (const TPriceBar& bar : bars) {
            AppendBarTime(out, bar.Time, withTime);
            for (double price : {bar.Open, bar.High, bar.Low, bar.Close}) {
                out.Append('\t');
                AppendSerial(out, price);
            }
            out.Append('\t');
            AppendVolume(out, bar.Volume);
            out.Append('\n');
        }
        return;
    }
    TRecordWriter records(out, format, TListKind::Prices);
    records.Start();
    for (const TPriceBar& bar : bars) {
        WriteBarTime(records, bar.Time);
        for (double price : {bar.Open, bar.High, bar.Low, bar.Close}) records.Number(price);
        WriteVolume(records, bar.Volume);
        records.EndRecord();
    }
    records.Finish();
}

std::string PriceSummaryText(const TPriceFile& file) {
    TStringWriter writer;
    {
        TOutputBuffer out(writer);
        WritePriceSummary(out, file);
        out.Flush();
    }
    return writer.text;
}

void WritePivots(TOutputBuffer& out, TOutputFormat format, std::span<const TPivot> pivots, bool withTime) {
    if (format == TOutputFormat::Text) {
        for (const TPivot& p : pivots) {
            AppendBarTime(out, p.Time, withTime);
            out.Append('\t');
            out.Append(PivotKindName(p.Kind));
            out.Append('\t');
            AppendSerial(out, p.Price);
            if (!p.Confirmed) out.Append("\tunconfirmed");
            out.Append('\n');
        }
        return;
    }
    TRecordWriter records(out, format, TListKind::Pivots);
    records.Start();
    for (const TPivot& p : pivots) {
        WriteBarTime(records, p.Time);
        records.Text(PivotKindName(p.Kind));
        records.Number(p.Price);
        records.Whole(p.Strength);
        records.EndRecord();
    }
    records.Finish();
}

}  // namespace horavant
