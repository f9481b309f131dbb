#include "export/export_schema.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "export/export_records.h"

namespace horavant {
namespace {

using K = TFieldKind;

constexpr TField kCalendar{"calendar", K::Text, "the counting convention", true};

constexpr TField kProjection[] = {
    {"cycle", K::Whole, "the cycle number; 0 for the start"},
    {"label", K::Text, "the cycle's label; empty for the start"},
    {"text", K::Text, "the date-time as the line shows it"},
    {"iso", K::Iso, "the date-time"},
    {"serial", K::Number, "the date-time in days since 30 December 1899"},
    kCalendar,
};
constexpr TField kInterval[] = {
    {"unit", K::Text, "minutes to years, breakdown_*, sessions, trading-*"},
    {"value", K::Number, "the figure"},
    {"text", K::Text, "the figure as the line shows it"},
    kCalendar,
};
constexpr TField kShift[] = {
    {"text", K::Text, "the date-time as the line shows it"},
    {"iso", K::Iso, "the date-time"},
    {"serial", K::Number, "the date-time in days since 30 December 1899"},
    kCalendar,
};
constexpr TField kSessions[] = {
    {"date", K::Date, "a session"},
};
constexpr TField kSessionHours[] = {
    {"date", K::Date, "a session"},
    {"hours", K::Text, "its open spans, local: 09:30-12:00 13:00-16:00"},
    {"open", K::IsoOffset, "its open, local, with the offset"},
    {"close", K::IsoOffset, "its close, local, with the offset"},
    {"utcOffset", K::Text, "the UTC offset at the open: -05:00"},
    {"note", K::Text, "why the day has hours of its own, or empty"},
};
constexpr TField kHolidays[] = {
    {"date", K::Date, "a closed weekday"},
    {"name", K::Text, "the closure's name"},
};
constexpr TField kPrices[] = {
    {"date", K::Date, "the bar's date"},
    {"iso", K::Iso, "the bar's date-time as written in the file"},
    {"serial", K::Number, "its date-time in days since 30 December 1899"},
    {"open", K::Number, "the open"},
    {"high", K::Number, "the high"},
    {"low", K::Number, "the low"},
    {"close", K::Number, "the close"},
    {"volume", K::Number, "the volume"},
};
constexpr TField kPivots[] = {
    {"date", K::Date, "the pivot bar's date"},
    {"iso", K::Iso, "the pivot bar's date-time"},
    {"serial", K::Number, "its date-time in days since 30 December 1899"},
    {"kind", K::Text, "high or low"},
    {"price", K::Number, "the bar's High (a high) or Low (a low)"},
    {"strength", K::Whole, "the swing's strength"},
};
constexpr TField kClusters[] = {
    {"cluster", K::Whole, "the cluster's rank, 1 for the highest score"},
    {"peak", K::Date, "the cluster's peak"},
    {"score", K::Whole, "the peak's score"},
    {"pivots", K::Whole, "the distinct pivots among the peak's hits"},
    {"first", K::Date, "the cluster's first day"},
    {"last", K::Date, "the cluster's last day"},
    {"pivot", K::Text, "the hit's pivot, by name"},
    {"cycleSet", K::Text, "the hit's cycle set, by name"},
    {"cycle", K::Whole, "the hit's cycle number"},
    {"label", K::Text, "the cycle's label"},
    {"date", K::Date, "the hit's day (session)"},
    {"iso", K::Iso, "the projected line's own date-time"},
    {"serial", K::Number, "the same in days since 30 December 1899"},
    {"calendar", K::Text, "\"calendar days\" or the counting of sessions"},
    {"p", K::Number, "how often chance alone scores as high", false, true},
};
// The scan's fields of a cluster are those the clusters' records give it.
constexpr TField kScan[] = {
    {"symbol", K::Text, "the file's ticker, or its name without the extension"},
    {"cluster", K::Whole, "its rank in the file's study, 1 the highest score"},
    {"peak", K::Date, "the cluster's peak"},
    {"score", K::Whole, "the peak's score"},
    {"pivots", K::Whole, "the distinct pivots among the peak's hits"},
    {"first", K::Date, "the cluster's first day"},
    {"last", K::Date, "the cluster's last day"},
};

constexpr TField kBacktest[] = {
    {"pivot", K::Text, "the layer's pivot, by name; \"\" for the clusters"},
    {"cycleSet", K::Text, "the layer's cycle set, by name, or \"clusters\""},
    {"tested", K::Whole, "the lines tested"},
    {"hits", K::Whole, "the lines within tolerance of a turn"},
    {"rate", K::Number, "hits / tested", false, true},
    {"chanceRate", K::Number, "the share of the span's bars near a turn"},
    {"meanDistance", K::Number, "the mean distance to the nearest turn", false, true},
    {"p", K::Number, "the circular shift test's p", false, true},
    {"q", K::Number, "p adjusted over the layers", false, true},
};
constexpr TField kWalkForward[] = {
    {"record", K::Text, "\"call\", or \"summary\" for the last"},
    {"called", K::Date, "the day of the bar the call was made on", false, true},
    {"peak", K::Date, "the called cluster's peak", false, true},
    {"score", K::Whole, "the peak's score", false, true},
    {"pivots", K::Whole, "distinct pivots among the peak's hits", false, true},
    {"hit", K::Flag, "a turn near the peak, once settled", false, true},
    {"turn", K::Date, "the nearest such turn", false, true},
    {"calls", K::Whole, "the summary: the calls made", false, true},
    {"settled", K::Whole, "the calls that can be judged", false, true},
    {"hits", K::Whole, "the settled calls that hit", false, true},
    {"rate", K::Number, "hits / settled", false, true},
    {"chanceRate", K::Number, "the share of the span's bars near a turn", false, true},
    {"p", K::Number, "the circular shift test's p", false, true},
    {"q", K::Number, "p adjusted; one test, so p", false, true},
};
constexpr TField kCycleScan[] = {
    {"period", K::Number, "the peak's period, in positions"},
    {"power", K::Number, "its Lomb-Scargle power, 0 to 1"},
    {"falseAlarm", K::Number, "its false-alarm probability over the band"},
    {"falseAlarmRed", K::Number, "the same against the fitted red noise"},
    {"amplitude", K::Number, "the fitted sinusoid's amplitude"},
    {"phase", K::Number, "its phase in degrees, 0 to 360"},
    {"bartelsP", K::Number, "the Bartels test's p", false, true},
    {"significant", K::Flag, "whether both false alarms are below 0.01"},
    {"troughs", K::Dates, "the next three troughs", false, false, TFieldFormats::JsonOnly},
    {"trough1", K::Date, "the first of them", false, false, TFieldFormats::CsvOnly},
    {"trough2", K::Date, "the second", false, false, TFieldFormats::CsvOnly},
    {"trough3", K::Date, "the third", false, false, TFieldFormats::CsvOnly},
};

constexpr TField kRatios[] = {
    {"ratio", K::Number, "the ratio of the time from pivot A to pivot B"},
    {"text", K::Text, "the line's date-time as the line shows it"},
    {"iso", K::Iso, "the date-time"},
    {"serial", K::Number, "the date-time in days since 30 December 1899"},
    kCalendar,
};

// A call of the ledger as listed; the export adds what it was made from.
constexpr TField kLedgerCalls[] = {
    {"id", K::Whole, "the call's number in the ledger"},
    {"recorded", K::Text, "when it was recorded: YYYY-MM-DDTHH:MM:SS"},
    {"symbol", K::Text, "the study's ticker, or its price file's name"},
    {"peak", K::Date, "the cluster's peak"},
    {"first", K::Date, "the cluster's first day"},
    {"last", K::Date, "the cluster's last day"},
    {"score", K::Whole, "the peak's score"},
    {"status", K::Text, "open, hit or miss"},
    {"turn", K::Date, "the turn that hit", false, true},
    {"settled", K::Text, "when it was settled, YYYY-MM-DDTHH:MM:SS", false, true},
};
constexpr TField kLedgerMadeFrom[] = {
    {"tolerance", K::Whole, "the study's tolerance, in days or sessions"},
    {"calendar", K::Text, "the study's calendar code; empty for calendar days"},
    {"lastBar", K::Date, "the price file's last bar when the call was made"},
    {"pivots", K::Text, "each pivot: name date kind price, \"; \" between"},
    {"studyPath", K::Text, "the study file"},
    {"studyHash", K::Text, "the SHA-256 of its text"},
    {"studyText", K::Text, "the study file's text when the call was made"},
};

template <std::size_t N, std::size_t M>
constexpr std::array<TField, N + M> Joined(const TField (&a)[N], const TField (&b)[M]) {
    std::array<TField, N + M> fields{};
    for (std::size_t i = 0; i < N; ++i) fields[i] = a[i];
    for (std::size_t i = 0; i < M; ++i) fields[N + i] = b[i];
    return fields;
}
constexpr auto kLedgerExport = Joined(kLedgerCalls, kLedgerMadeFrom);

constexpr TField kAstroEvents[] = {
    {"kind", K::Text, "ingress, aspect, station or lunation"},
    {"body", K::Text, "the body; a lunation's is the moon"},
    {"other", K::Text, "the second body (a lunation's: sun)", false, true},
    {"angle", K::Number, "longitude crossed, aspect or elongation", false, true},
    {"sign", K::Text, "the body's sign as it moves on: Aries to Pisces"},
    {"direction", K::Text, "direct, retrograde, waxing, waning, or empty"},
    {"iso", K::Iso, "the instant, in UTC"},
    {"text", K::Text, "the instant, in the calendar line's zone"},
    {"longitude", K::Number, "the body's ecliptic longitude in degrees"},
};

constexpr TField kStep[] = {
    {"text", K::Text, "the stepped end as the end box shows it"},
    {"iso", K::Iso, "the stepped end"},
    {"serial", K::Number, "the stepped end in days since 30 December 1899"},
};
constexpr TField kSchema[] = {
    {"list", K::Text, "the list, by the commands that write it"},
    {"field", K::Text, "the field's name"},
    {"kind", K::Text, "the kind of its value: whole, number, ..."},
    {"meaning", K::Text, "what it holds"},
    {"countsOnly", K::Flag, "only when counting sessions or trading time"},
    {"nullable", K::Flag, "whether it may be null (an empty CSV field)"},
    {"formats", K::Text, "both, json or csv: where it stands"},
};

constexpr TListSchema kLists[] = {
    {TListKind::Projection, "project", kProjection},
    {TListKind::Interval, "diff", kInterval},
    {TListKind::Shift, "shift", kShift},
    {TListKind::Sessions, "sessions", kSessions},
    {TListKind::SessionHours, "sessions --hours", kSessionHours},
    {TListKind::Holidays, "holidays", kHolidays},
    {TListKind::Prices, "prices", kPrices},
    {TListKind::Pivots, "pivots", kPivots},
    {TListKind::Clusters, "clusters", kClusters},
    {TListKind::Scan, "scan", kScan},
    {TListKind::Backtest, "backtest", kBacktest},
    {TListKind::CycleScan, "cycles", kCycleScan},
    {TListKind::Ratios, "ratios", kRatios},
    {TListKind::LedgerCalls, "ledger", kLedgerCalls},
    {TListKind::LedgerExport, "ledger export", kLedgerExport},
    {TListKind::WalkForward, "backtest --walk-forward", kWalkForward},
    {TListKind::AstroEvents, "astro events", kAstroEvents},
    {TListKind::Step, "step", kStep},
    {TListKind::Schema, "schema", kSchema},
};

}  // namespace

std::span<const TListSchema> ExportSchema() { return kLists; }

const TListSchema& ListSchema(TListKind kind) {
    for (const TListSchema& list : kLists)
        if (list.Kind == kind) return list;
    throw std::logic_error("A list without a schema");
}

std::vector<std::string_view> FieldNames(TListKind kind, bool withSessions) {
    std::vector<std::string_view> names;
    for (const TField& field : ListSchema(kind).Fields)
        if (withSessions || !field.SessionsOnly) names.push_back(field.Name);
    return names;
}

std::string_view FieldKindName(TFieldKind kind) {
    switch (kind) {
    case K::Whole: return "whole";
    case K::Number: return "number";
    case K::Text: return "text";
    case K::Iso: return "iso";
    case K::IsoOffset: return "iso-offset";
    case K::Date: return "date";
    case K::Flag: return "flag";
    case K::Dates: return "dates";
    }
    return {};
}

// The notes after a field's meaning.
std::string FieldNotes(const TField& field) {
    std::string notes;
    if (field.SessionsOnly) notes += " (sessions, trading time)";
    if (field.Nullable) notes += " (or null)";
    if (field.Formats == TFieldFormats::JsonOnly) notes += " (JSON)";
    if (field.Formats == TFieldFormats::CsvOnly) notes += " (CSV)";
    return notes;
}

std::string SchemaText() {
    std::string text;
    for (const TListSchema& list : kLists) {
        if (!text.empty()) text += '\n';
        text += list.Commands;
        text += ":\n";
        // The columns of a list as wide as its longest name and kind.
        std::size_t nameWidth = 8, kindWidth = 6;
        for (const TField& field : list.Fields) {
            nameWidth = std::max(nameWidth, field.Name.size());
            kindWidth = std::max(kindWidth, FieldKindName(field.Kind).size());
        }
        for (const TField& field : list.Fields) {
            std::string line = "  " + std::string(field.Name);
            line.resize(2 + nameWidth + 2, ' ');
            line += FieldKindName(field.Kind);
            line.resize(2 + nameWidth + 2 + kindWidth + 2, ' ');
            line += field.Meaning;
            text += line + FieldNotes(field) + '\n';
        }
    }
    return text;
}

void WriteSchemaRecords(TOutputBuffer& out, TOutputFormat format) {
    TRecordWriter records(out, format, TListKind::Schema);
    records.Start();
    for (const TListSchema& list : kLists) {
        for (const TField& field : list.Fields) {
            records.Text(list.Commands);
            records.Text(field.Name);
            records.Text(FieldKindName(field.Kind));
            records.Text(field.Meaning);
            records.Flag(field.SessionsOnly);
            records.Flag(field.Nullable);
            records.Text(field.Formats == TFieldFormats::Both       ? "both"
                         : field.Formats == TFieldFormats::JsonOnly ? "json"
                                                                    : "csv");
            records.EndRecord();
        }
    }
    records.Finish();
}

}  // namespace horavant
