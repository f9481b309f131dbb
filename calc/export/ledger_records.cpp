#include "export/ledger_records.h"

#include <cstdio>
#include <string>

#include "base/shortest_decimal.h"

namespace horavant {
namespace {

void AppendRow(TOutputBuffer& out, std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (const std::string_view field : fields) {
        if (!first) out.Append('\t');
        first = false;
        out.Append(field.empty() ? "-" : field);
    }
    out.Append('\n');
}

std::string PivotsText(const TLedgerCall& call) {
    std::string text;
    for (const TLedgerPivot& p : call.Pivots) {
        if (!text.empty()) text += "; ";
        text += p.Name + " " + p.Date + " " + (p.Kind.empty() ? "-" : p.Kind) + " " +
                (p.Price ? SerialText(*p.Price) : "-");
    }
    return text;
}

void OptionalDate(TRecordWriter& records, const std::string& value) {
    if (value.empty()) records.Null();
    else records.Text(value);
}

std::string Fixed(std::optional<double> value, int decimals) {
    if (!value) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, *value);
    return text;
}

}  // namespace

void WriteLedgerCalls(TOutputBuffer& out, TOutputFormat format, const std::vector<TLedgerCall>& calls,
                      bool everything) {
    if (format == TOutputFormat::Text) {
        AppendRow(out, {"id", "recorded", "symbol", "peak", "first", "last", "score", "status", "turn", "settled"});
        for (const TLedgerCall& c : calls)
            AppendRow(out, {std::to_string(c.Id), c.Recorded, c.Symbol, c.Peak, c.First, c.Last,
                            std::to_string(c.Score), CallStatusName(c.Status), c.Turn, c.Settled});
        return;
    }
    TRecordWriter records(out, format, everything ? TListKind::LedgerExport : TListKind::LedgerCalls);
    records.Start();
    for (const TLedgerCall& c : calls) {
        records.Whole(c.Id);
        records.Text(c.Recorded);
        records.Text(c.Symbol);
        records.Text(c.Peak);
        records.Text(c.First);
        records.Text(c.Last);
        records.Whole(c.Score);
        records.Text(CallStatusName(c.Status));
        OptionalDate(records, c.Turn);
        OptionalDate(records, c.Settled);
        if (everything) {
            records.Whole(c.Tolerance);
            records.Text(c.Calendar);
            records.Text(c.LastBar);
            records.Text(PivotsText(c));
            records.Text(c.StudyPath);
            records.Text(c.StudyHash);
            records.Text(c.StudyText);
        }
        records.EndRecord();
    }
    records.Finish();
}

std::vector<std::string> LedgerScoreLines(const TLedgerScore& s) {
    std::vector<std::string> lines;
    lines.push_back("Settled now: " + std::to_string(s.Settled.size()) + (s.Settled.size() == 1 ? " call" : " calls"));
    lines.push_back("Settled in all: " + std::to_string(s.Calls) + ", hits " + std::to_string(s.Hits) + ", rate " +
                    Fixed(s.Rate, 3) + ", chance rate " + Fixed(s.Calls ? std::optional(s.ChanceRate) : std::nullopt, 3) +
                    ", p " + Fixed(s.P, 4) + " (" + std::to_string(2 * s.Shifts + 1) + " copies, shifted in bars)");
    if (s.Calls > 0 && s.Calls < 30)
        lines.push_back("Fewer than 30 settled calls: the test has little power, and p says little either way.");
    return lines;
}

void WriteLedgerScore(TOutputBuffer& out, TOutputFormat format, const TLedgerScore& score) {
    WriteLedgerCalls(out, format, score.Settled);
    if (format != TOutputFormat::Text) return;
    out.Append('\n');
    for (const std::string& line : LedgerScoreLines(score)) {
        out.Append(line);
        out.Append('\n');
    }
}

}  // namespace horavant
