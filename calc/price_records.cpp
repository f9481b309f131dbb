#include "price_records.h"

#include <charconv>
#include <cstdint>

#include "iso_date.h"
#include "serial_date.h"

namespace horavant {
namespace {

constexpr std::string_view kCrLf = "\r\n";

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
    const TPriceReadReport& r = file.report;
    const auto& bars = file.series.bars;
    const bool withTime = file.series.intraday;
    AppendLine(out, "Layout", r.layout);
    AppendLine(out, "Separator", CharName(r.separator));
    AppendLine(out, "Decimal mark", CharName(r.decimalMark));
    AppendLine(out, "Day/month order", DayMonthOrderText(r));
    if (r.newestFirst) AppendLine(out, "Order", "newest first, turned round");
    if (r.offsetsIgnored) AppendLine(out, "Times", "as written, UTC offsets dropped");
    if (r.unixTimes) AppendLine(out, "Times", "UNIX seconds, in UTC");
    out.Append("Bars: ");
    AppendCount(out, bars.size());
    out.Append(", from ");
    AppendBarTime(out, bars.front().time, withTime);
    out.Append(" to ");
    AppendBarTime(out, bars.back().time, withTime);
    out.Append("\nSkipped rows (missing values): ");
    AppendCount(out, r.skippedMissing);
    out.Append("\nDuplicate times (the later row kept): ");
    AppendCount(out, r.duplicates);
    out.Append('\n');
}

void WritePriceFile(TOutputBuffer& out, TOutputFormat format, const TPriceFile& file) {
    const bool withTime = file.series.intraday;
    const auto& bars = file.series.bars;
    if (format == TOutputFormat::Text) {
        WritePriceSummary(out, file);
        for (const TPriceBar& bar : bars) {
            AppendBarTime(out, bar.time, withTime);
            for (double price : {bar.open, bar.high, bar.low, bar.close}) {
                out.Append('\t');
                AppendSerial(out, price);
            }
            out.Append('\t');
            AppendVolume(out, bar.volume);
            out.Append('\n');
        }
        return;
    }
    // CSV carries the bars; JSON an object of the summary's values and the bars.
    const TPriceReadReport& r = file.report;
    if (format == TOutputFormat::Json) {
        out.Append("{\"layout\":");
        AppendJsonString(out, r.layout);
        out.Append(",\"separator\":");
        AppendJsonString(out, std::string_view(&r.separator, 1));
        out.Append(",\"decimalMark\":");
        AppendJsonString(out, std::string_view(&r.decimalMark, 1));
        out.Append(",\"dayMonthOrder\":");
        AppendJsonString(out, DayMonthOrderText(r));
        out.Append(",\"newestFirst\":");
        out.Append(r.newestFirst ? "true" : "false");
        out.Append(",\"rows\":");
        AppendCount(out, r.rows);
        out.Append(",\"skipped\":");
        AppendCount(out, r.skippedMissing);
        out.Append(",\"duplicates\":");
        AppendCount(out, r.duplicates);
        out.Append(",\"bars\":");
    }
    TRecordWriter records(out, format, {{"time"}, {"serial", false}, {"open"}, {"high"}, {"low"}, {"close"}, {"volume"}});
    records.Start();
    for (const TPriceBar& bar : bars) {
        records.Iso(bar.time, BarTimePrecision(withTime));
        records.Number(bar.time);
        for (double price : {bar.open, bar.high, bar.low, bar.close}) records.Number(price);
        WriteVolume(records, bar.volume);
        records.EndRecord();
    }
    records.Finish();
    if (format == TOutputFormat::Json) out.Append("}\n");
}

void WritePivots(TOutputBuffer& out, TOutputFormat format, std::span<const TPivot> pivots, bool withTime) {
    if (format == TOutputFormat::Text) {
        for (const TPivot& p : pivots) {
            AppendBarTime(out, p.time, withTime);
            out.Append('\t');
            out.Append(PivotKindName(p.kind));
            out.Append('\t');
            AppendSerial(out, p.price);
            out.Append('\n');
        }
        return;
    }
    TRecordWriter records(out, format, {{"time"}, {"serial", false}, {"kind"}, {"price"}, {"strength"}});
    records.Start();
    for (const TPivot& p : pivots) {
        records.Iso(p.time, BarTimePrecision(withTime));
        records.Number(p.time);
        records.Text(PivotKindName(p.kind));
        records.Number(p.price);
        records.Whole(p.strength);
        records.EndRecord();
    }
    records.Finish();
}

}  // namespace horavant
