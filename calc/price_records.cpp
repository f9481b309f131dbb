#include "price_records.h"

#include <charconv>
#include <cstdint>

#include "serial_date.h"

namespace horavant {
namespace {

constexpr std::string_view kCrLf = "\r\n";

void AppendTwo(char* p, unsigned value) {
    p[0] = static_cast<char>('0' + value / 10 % 10);
    p[1] = static_cast<char>('0' + value % 10);
}

// A volume is a count: written whole, without an exponent, when it is one.
void AppendVolume(TOutputBuffer& out, double value) {
    if (value >= 0 && value < 9007199254740992.0 && value == static_cast<double>(static_cast<int64_t>(value))) {
        char* p = out.Reserve(24);
        out.Commit(static_cast<std::size_t>(std::to_chars(p, p + 24, static_cast<int64_t>(value)).ptr - p));
        return;
    }
    AppendSerial(out, value);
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

void AppendBarTime(TOutputBuffer& out, TSerialDateTime value, bool withTime) {
    // The reader makes only dates of the years 1 to 9999, which split.
    const TDecodedDateTime parts = SplitSerialDateTime(value);
    char* p = out.Reserve(19);
    AppendTwo(p, parts.year / 100);
    AppendTwo(p + 2, parts.year % 100);
    p[4] = '-';
    AppendTwo(p + 5, parts.month);
    p[7] = '-';
    AppendTwo(p + 8, parts.day);
    if (!withTime) return out.Commit(10);
    p[10] = 'T';
    AppendTwo(p + 11, parts.hour);
    p[13] = ':';
    AppendTwo(p + 14, parts.minute);
    p[16] = ':';
    AppendTwo(p + 17, parts.second);
    out.Commit(19);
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
    if (format == TOutputFormat::Csv) {
        out.Append("time,open,high,low,close,volume");
        out.Append(kCrLf);
        for (const TPriceBar& bar : bars) {
            AppendBarTime(out, bar.time, withTime);
            for (double price : {bar.open, bar.high, bar.low, bar.close}) {
                out.Append(',');
                AppendSerial(out, price);
            }
            out.Append(',');
            AppendVolume(out, bar.volume);
            out.Append(kCrLf);
        }
        return;
    }
    const TPriceReadReport& r = file.report;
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
    out.Append(",\"bars\":[");
    bool first = true;
    for (const TPriceBar& bar : bars) {
        out.Append(first ? "\n{\"time\":\"" : ",\n{\"time\":\"");
        first = false;
        AppendBarTime(out, bar.time, withTime);
        out.Append("\",\"serial\":");
        AppendSerial(out, bar.time);
        out.Append(",\"open\":");
        AppendSerial(out, bar.open);
        out.Append(",\"high\":");
        AppendSerial(out, bar.high);
        out.Append(",\"low\":");
        AppendSerial(out, bar.low);
        out.Append(",\"close\":");
        AppendSerial(out, bar.close);
        out.Append(",\"volume\":");
        AppendVolume(out, bar.volume);
        out.Append('}');
    }
    out.Append("\n]}\n");
}

void WritePivots(TOutputBuffer& out, TOutputFormat format, std::span<const TPivot> pivots, bool withTime) {
    if (format == TOutputFormat::Csv) {
        out.Append("time,kind,price,strength");
        out.Append(kCrLf);
    } else if (format == TOutputFormat::Json) {
        out.Append('[');
    }
    bool first = true;
    for (const TPivot& p : pivots) {
        switch (format) {
        case TOutputFormat::Csv:
            AppendBarTime(out, p.time, withTime);
            out.Append(',');
            out.Append(PivotKindName(p.kind));
            out.Append(',');
            AppendSerial(out, p.price);
            out.Append(',');
            AppendCount(out, static_cast<std::size_t>(p.strength));
            out.Append(kCrLf);
            break;
        case TOutputFormat::Json:
            out.Append(first ? "\n{\"time\":\"" : ",\n{\"time\":\"");
            AppendBarTime(out, p.time, withTime);
            out.Append("\",\"serial\":");
            AppendSerial(out, p.time);
            out.Append(",\"kind\":\"");
            out.Append(PivotKindName(p.kind));
            out.Append("\",\"price\":");
            AppendSerial(out, p.price);
            out.Append(",\"strength\":");
            AppendCount(out, static_cast<std::size_t>(p.strength));
            out.Append('}');
            break;
        default:
            AppendBarTime(out, p.time, withTime);
            out.Append('\t');
            out.Append(PivotKindName(p.kind));
            out.Append('\t');
            AppendSerial(out, p.price);
            out.Append('\n');
            break;
        }
        first = false;
    }
    if (format == TOutputFormat::Json) out.Append(first ? "]\n" : "\n]\n");
}

}  // namespace horavant
