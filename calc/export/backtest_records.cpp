#include "export/backtest_records.h"

#include <cstdio>
#include <string>

#include "base/iso_date.h"

namespace horavant {
namespace {

// A figure with a fixed number of decimals, or "-" when there is none.
std::string Fixed(std::optional<double> value, int decimals) {
    if (!value) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, *value);
    return text;
}

// A figure to three significant digits, for probabilities that can be tiny.
std::string Significant(std::optional<double> value) {
    if (!value) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.3g", *value);
    return text;
}

std::string Plural(int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void AppendRow(TOutputBuffer& out, std::initializer_list<std::string> fields) {
    bool first = true;
    for (const std::string& field : fields) {
        if (!first) out.Append('\t');
        first = false;
        out.Append(field);
    }
    out.Append('\n');
}

void AppendLayerRow(TOutputBuffer& out, const TBacktestLayer& layer) {
    const TSpanTest& t = layer.Test;
    AppendRow(out, {layer.Pivot < 0 ? "-" : layer.PivotName, layer.CycleSetName, std::to_string(t.Tested),
                    std::to_string(t.Hits), Fixed(t.Rate, 3), Fixed(t.ChanceRate, 3), Fixed(t.MeanDistance, 2),
                    Fixed(t.P, 4), Fixed(layer.Q, 4)});
}

void WriteBacktestText(TOutputBuffer& out, const TBacktestResult& r) {
    const TStudy& s = r.Study.Study;
    const std::string counting = r.Study.CountingText.empty() ? "calendar days" : r.Study.CountingText;
    out.Append("Back-test of " + s.FileName + " against " + s.Prices + ": " + Plural(static_cast<int64_t>(r.Bars), "bar", "bars") +
               " from " + StudyDateText(r.FirstBar) + " to " + StudyDateText(r.LastBar) + ", " +
               Plural(static_cast<int64_t>(r.Turns.size()), "turn", "turns") + " (" + PivotRuleText(s.Turns) +
               "), tested to " + (r.LastTestedBar ? StudyDateText(*r.LastTestedBar) : std::string("no bar")) +
               ", the last bar where a turn can still be confirmed\n");
    // Lines and turns are matched at their bars, in calendar days as in sessions.
    out.Append(counting + ", tolerance " + Plural(s.Tolerance, "bar", "bars") +
               ", match " + BacktestMatchName(r.Options.Match) + ", " + std::to_string(r.Options.Shifts) +
               " shifts each way\n\n");
    AppendRow(out, {"pivot", "cycle set", "tested", "hits", "rate", "chance", "mean distance", "p", "q"});
    for (const TBacktestLayer& layer : r.Layers) AppendLayerRow(out, layer);
    AppendLayerRow(out, r.Clusters);
    // Many layers tested at once: some pass by chance alone.
    const std::size_t tests = static_cast<std::size_t>(r.TestedLayers) + (r.Clusters.Test.P ? 1 : 0);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.2f", static_cast<double>(tests) * 0.05);
    out.Append("\np: the share of the " + std::to_string(2 * r.Options.Shifts + 1) +
               " copies (the lines as they are and shifted each way)\nwith as many hits or more. Of " +
               std::to_string(tests) + " tests, about " + expected + " show p <= 0.05 by chance alone.\n");
    out.Append("q: p adjusted for the " + Plural(r.TestedLayers, "layer", "layers") +
               " tested (Benjamini-Hochberg); the layers with q <= 0.05\nhold at most 5% false finds on "
               "average. The clusters keep their own p.\n");
}

void WriteLayerRecord(TRecordWriter& records, const TBacktestLayer& layer) {
    const TSpanTest& t = layer.Test;
    records.Text(layer.PivotName);
    records.Text(layer.CycleSetName);
    records.Whole(t.Tested);
    records.Whole(t.Hits);
    records.Number(t.Rate);
    records.Number(t.ChanceRate);
    records.Number(t.MeanDistance);
    records.Number(t.P);
    records.Number(layer.Q);
    records.EndRecord();
}

std::string HitText(const TWalkForwardCall& call) {
    if (!call.Hit) return "-";
    return *call.Hit ? "yes" : "no";
}

void WriteWalkForwardText(TOutputBuffer& out, const TWalkForwardResult& r, std::string_view pricesName) {
    const TStudy& s = r.Template;
    const TWalkForwardOptions& o = r.Options;
    const std::string ahead = Plural(o.Ahead, s.Calendar.empty() ? "day" : "session", s.Calendar.empty() ? "days" : "sessions");
    out.Append("Walk-forward of " + s.FileName + " over " + std::string(pricesName) + ": " +
               Plural(static_cast<int64_t>(r.Bars), "bar", "bars") + ", a call every " + Plural(o.Every, "bar", "bars") +
               (r.FirstCall ? " from " + IsoDateText(*r.FirstCall) : std::string(", none")) + ", " + ahead +
               " ahead, " + Plural(static_cast<int64_t>(r.Turns.size()), "turn", "turns") + " (" +
               PivotRuleText(s.Turns) + "), tested to " +
               (r.LastTestedBar ? IsoDateText(*r.LastTestedBar) : std::string("no bar")) + "\n\n");
    AppendRow(out, {"called", "peak", "score", "pivots", "hit", "turn"});
    for (const TWalkForwardCall& c : r.Calls)
        AppendRow(out, {IsoDateText(c.Called), IsoDateText(c.Peak), std::to_string(c.Score), std::to_string(c.Pivots),
                        HitText(c), c.Turn ? IsoDateText(*c.Turn) : "-"});
    const TSpanTest& t = r.Test;
    out.Append("\n" + Plural(static_cast<int64_t>(r.Calls.size()), "call", "calls") + ", " + std::to_string(t.Tested) +
               " settled, " + Plural(t.Hits, "hit", "hits") + ": rate " + Fixed(t.Rate, 3) + ", chance " +
               Fixed(t.ChanceRate, 3) + ", p " + Fixed(t.P, 4) + ", q " + Fixed(r.Q, 4) + " (" +
               std::to_string(o.Shifts) + " shifts each way; one test, so q is p)\n");
}

void WriteWalkForwardRecords(TOutputBuffer& out, TOutputFormat format, const TWalkForwardResult& r) {
    TRecordWriter records(out, format, TListKind::WalkForward);
    records.Start();
    const auto nulls = [&](int count) {
        for (int i = 0; i < count; ++i) records.Null();
    };
    for (const TWalkForwardCall& c : r.Calls) {
        records.Text("call");
        records.Text(IsoDateText(c.Called));
        records.Text(IsoDateText(c.Peak));
        records.Whole(c.Score);
        records.Whole(c.Pivots);
        if (c.Hit) records.Flag(*c.Hit);
        else records.Null();
        if (c.Turn) records.Text(IsoDateText(*c.Turn));
        else records.Null();
        nulls(7);
        records.EndRecord();
    }
    const TSpanTest& t = r.Test;
    records.Text("summary");
    nulls(6);
    records.Whole(static_cast<int64_t>(r.Calls.size()));
    records.Whole(t.Tested);
    records.Whole(t.Hits);
    records.Number(t.Rate);
    records.Number(t.ChanceRate);
    records.Number(t.P);
    records.Number(r.Q);
    records.EndRecord();
    records.Finish();
}

std::vector<std::string> TroughTexts(const TCyclePeak& peak) {
    std::vector<std::string> texts;
    for (const TSerialDay day : peak.Troughs) texts.push_back(IsoDateText(day));
    return texts;
}

void WriteScanText(TOutputBuffer& out, const TCycleScan& scan, std::string_view fileName) {
    const TPeriodogram& g = scan.Periodogram;
    out.Append("Cycle scan of " + std::string(fileName) + ": " + Plural(scan.Returns, "log return", "log returns") +
               " of the closes, positions in " + scan.Counting + ", periods " + Fixed(scan.MinPeriod, 2) + " to " +
               Fixed(scan.MaxPeriod, 2) + "\n");
    out.Append("Grid: frequencies k/" + std::to_string(g.GridLength) + " for k = " + std::to_string(g.FirstIndex) +
               " to " + std::to_string(g.FirstIndex + static_cast<int64_t>(g.Power.size()) - 1) + " (" +
               std::to_string(g.Power.size()) + "); the power with a 1% false-alarm probability is " +
               Fixed(scan.PowerLevel, 4) + "\n");
    out.Append("Red noise: the returns' lag-one autocorrelation is " + Fixed(scan.Ar1, 3) +
               "; the power at f with a 1% false alarm against it is " + Fixed(scan.PowerLevel, 4) +
               " x S(f)\n\n");
    AppendRow(out, {"period", "power", "false alarm", "red false alarm", "amplitude", "phase", "Bartels p", "significant",
                    "troughs (" + scan.TroughDays + ")"});
    bool anySignificant = false;
    for (const TCyclePeak& p : scan.Peaks) {
        anySignificant = anySignificant || p.Significant;
        std::string troughs;
        for (const std::string& t : TroughTexts(p)) troughs += (troughs.empty() ? "" : " ") + t;
        AppendRow(out, {Fixed(p.Period, 2), Fixed(p.Power, 4), Significant(p.FalseAlarm), Significant(p.FalseAlarmRed),
                        Significant(p.Amplitude),
                        Fixed(p.Phase, 1), Significant(p.BartelsP), p.Significant ? "yes" : "no", troughs});
    }
    out.Append('\n');
    if (scan.Peaks.empty()) out.Append("No peak: the periodogram has no local maximum inside the band.\n");
    if (!anySignificant)
        out.Append("No significant cycle: no peak's false-alarm probability is below 0.01 against\n"
                   "both white and red noise, so none stands out from what noise alone gives.\n");
}

}  // namespace

void WriteBacktest(TOutputBuffer& out, TOutputFormat format, const TBacktestResult& result) {
    if (format == TOutputFormat::Text) return WriteBacktestText(out, result);
    TRecordWriter records(out, format, TListKind::Backtest);
    records.Start();
    for (const TBacktestLayer& layer : result.Layers) WriteLayerRecord(records, layer);
    WriteLayerRecord(records, result.Clusters);
    records.Finish();
}

void WriteWalkForward(TOutputBuffer& out, TOutputFormat format, const TWalkForwardResult& result,
                      std::string_view pricesName) {
    if (format == TOutputFormat::Text) return WriteWalkForwardText(out, result, pricesName);
    WriteWalkForwardRecords(out, format, result);
}

void WriteCycleScan(TOutputBuffer& out, TOutputFormat format, const TCycleScan& scan, std::string_view fileName) {
    if (format == TOutputFormat::Text) return WriteScanText(out, scan, fileName);
    TRecordWriter records(out, format, TListKind::CycleScan);
    records.Start();
    for (const TCyclePeak& p : scan.Peaks) {
        const std::vector<std::string> troughs = TroughTexts(p);
        records.Number(p.Period);
        records.Number(p.Power);
        records.Number(p.FalseAlarm);
        records.Number(p.FalseAlarmRed);
        records.Number(p.Amplitude);
        records.Number(p.Phase);
        records.Number(p.BartelsP);
        records.Flag(p.Significant);
        records.TextList(troughs);
        for (std::size_t i = 0; i < 3; ++i) records.Text(i < troughs.size() ? troughs[i] : "");
        records.EndRecord();
    }
    records.Finish();
}

}  // namespace horavant
