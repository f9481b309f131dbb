// Templates resolved for a price file.
#include "clusters/template.h"

#include <cstdlib>

#include "base/errors.h"
#include "base/extended.h"
#include "base/file_input.h"
#include "base/iso_date.h"
#include "base/shortest_decimal.h"
#include "prices/pivots.h"
#include "text/regional.h"

namespace horavant {
namespace {

// The pivots of the series by each rule the template's pivots use, each
// found once.
class TPivotsByRule {
public:
    TPivotsByRule(const TPriceSeries& series, bool confirmedOnly) : series_(series), confirmedOnly_(confirmedOnly) {}
    // The reference points into found_, which a call with a new rule may move, so it must be used
    // before the next call.
    const std::vector<TPivot>& Of(const TPivotRule& rule) {
        for (const auto& [known, pivots] : found_)
            if (known == rule) return pivots;
        std::vector<TPivot> pivots = FindPivots(series_, rule);
        // Dropped before anything is counted, so pivot 1 is then the latest confirmed one.
        if (confirmedOnly_) std::erase_if(pivots, [](const TPivot& p) { return !p.Confirmed; });
        found_.emplace_back(rule, std::move(pivots));
        return found_.back().second;
    }

private:
    // Held by reference: the series must stay in place for as long as this object is asked for
    // pivots.
    const TPriceSeries& series_;
    bool confirmedOnly_;
    std::vector<std::pair<TPivotRule, std::vector<TPivot>>> found_;
};

std::string PathForStudy(const std::string& path) {
    if (path == "-" || path.empty()) return path;
    // Made absolute because a price path is given relative to the current folder, while a study's
    // paths are relative to the study's. From /work, "data/../es.csv" becomes "/work/es.csv"; the
    // dots are resolved as text, without looking at the disk.
    return std::filesystem::absolute(path).lexically_normal().string();
}

// A date-time as the study document writes and reads it back (to the
// second), so that the resolved study, written out and run again, starts
// where this one does.
TSerialDateTime AsStudyWritesIt(TSerialDateTime time) {
    const std::optional<TLocalTime> parts = ReadIsoDateTime(StudyDateText(time));
    if (!parts) throw EConvertError("a pivot outside the years 1 to 9999");
    return SerialFromLocalTime(*parts);
}

}  // namespace

std::optional<TPivot> TemplatePivot(const std::vector<TPivot>& found, const TStudyPivot& pivot) {
    // The sign is dropped because 1 and -1 both mean the latest pivot in a template, as 3 and -3
    // both mean the third latest.
    return RecentPivot(found, static_cast<std::size_t>(std::abs(pivot.PricePivot)));
}

// A dated pivot of the kind it resolved to; the rule that found it is no
// part of a dated pivot.
TStudyPivot DatedPivot(TStudyPivot pivot, const TPivot& resolved) {
    // Built from a blank pivot, so PricePivot, the strength and the rest of the rule fall back to
    // their defaults. The name is kept because ratio sets find the pivot by it.
    TStudyPivot dated;
    dated.Name = std::move(pivot.Name);
    dated.Date = AsStudyWritesIt(resolved.Time);
    dated.Kind = KindsOf(resolved.Kind);
    dated.Cycles = std::move(pivot.Cycles);
    return dated;
}

// Keeps a path from being put before a message twice: for "a.csv" both "a.csv: no bars" and
// "cannot read a.csv: denied" count as naming it.
bool NamesFile(const std::string& message, const std::string& file) {
    return message.starts_with(file) || message.find(" " + file + ":") != std::string::npos;
}

TStudy ReadTemplateFile(const std::filesystem::path& file) {
    const std::string text = ReadWholeFile(file.string(), "the template", kMaxStudyFileBytes);
    return ReadStudyText(text, file.string(), file.parent_path(), TStudyDocument::Template);
}

TTemplateCalendar LoadTemplateCalendar(const TStudy& t) {
    TTemplateCalendar result;
    // Without a calendar the holiday file is not read, even if the template names one.
    if (t.Calendar.empty()) return result;
    try {
        const std::optional<TCalendarName> name = ParseCalendarName(t.Calendar);
        result.Calendar = CalendarByCode(name ? name->Code : t.Calendar);
        // Only noted here, as the bars belong to a price file: ResolveTemplate adds them, and one
        // loaded calendar can serve many files.
        result.Bars = name && name->Bars;
    } catch (const Exception&) {
        RaiseWithPlace(t.FileName + ": /calendar: ");
    }
    if (!t.Holidays.empty()) {
        try {
            result.Holidays = ReadHolidayFile(StudyPath(t, t.Holidays).string());
        } catch (const Exception&) {
            RaiseWithPlace(t.FileName + ": /holidays: ");
        }
    }
    return result;
}

// Both ends belong to the range. Without a calendar, a last bar on day 100 and ahead 5 give days
// 101 to 105; with one, the range runs from the first to the fifth session after day 100.
TScanRange ScanRangeAfter(TSerialDateTime lastBar, const TTradingCalendar* calendar, int32_t ahead) {
    const TSerialDay last = DayOf(lastBar);
    if (!calendar)
        return {static_cast<TSerialDateTime>(last + 1), static_cast<TSerialDateTime>(last + ahead)};
    return {static_cast<TSerialDateTime>(calendar->NthSession(last, 1)),
            static_cast<TSerialDateTime>(calendar->NthSession(last, ahead))};
}

TResolvedTemplate ResolveTemplate(const TStudy& t, const TTemplateCalendar& calendar, TPriceFile prices,
                                  const std::string& pricePath, int32_t ahead, bool confirmedOnly) {
    // The range below reads the last bar, so an empty series has to stop here.
    if (prices.Series.Bars.empty()) throw EConvertError("the price file has no bars");
    TResolvedTemplate resolved;
    TStudy& s = resolved.Study;
    s = t;
    s.Prices = PathForStudy(pricePath);
    // Resolved against the template's folder first, then made absolute.
    if (!s.Holidays.empty()) s.Holidays = PathForStudy(StudyPath(t, t.Holidays).string());

    // The calendar as the resolved study's would be made: the bars first,
    // then the holiday file's closures.
    std::optional<TTradingCalendar>& sessions = resolved.Inputs.Calendar;
    // A copy, so that this file's bars and the closures do not reach the calendar shared with
    // other files.
    sessions = calendar.Calendar;
    if (sessions && calendar.Bars) {
        std::vector<TSerialDateTime> times;
        times.reserve(prices.Series.Bars.size());
        for (const TPriceBar& bar : prices.Series.Bars) times.push_back(bar.Time);
        try {
            sessions = sessions->WithBars(times);
        } catch (const Exception&) {
            RaiseWithPlace(t.FileName + ": /calendar: ");
        }
    }
    if (sessions && !calendar.Holidays.empty()) sessions->AddHolidays(calendar.Holidays);

    TPivotsByRule pivotsOf(prices.Series, confirmedOnly);
    // One slot for each pivot, at the same index; a pivot that already had a date keeps an empty
    // slot.
    resolved.Resolved.assign(s.Pivots.size(), std::nullopt);
    for (std::size_t i = 0; i < s.Pivots.size(); ++i) {
        TStudyPivot& pivot = s.Pivots[i];
        if (pivot.Date) continue;
        const TPivotRule rule = PricePivotRule(pivot);
        const std::vector<TPivot>& found = pivotsOf.Of(rule);
        const std::optional<TPivot> chosen = TemplatePivot(found, pivot);
        // The pointer counts from 0, so the third pivot is reported as /pivots/2/pivot, with its
        // number as the template writes it.
        if (!chosen)
            throw EConvertError(t.FileName + ": /pivots/" + std::to_string(i) + "/pivot: " +
                                MissingPivotText(found.size(), rule, pivot.PricePivot));
        resolved.Resolved[i] = chosen;
        pivot = DatedPivot(std::move(pivot), *chosen);
    }

    const TTradingCalendar* const counting = sessions ? &*sessions : nullptr;
    try {
        const TScanRange range = ScanRangeAfter(prices.Series.Bars.back().Time, counting, ahead);
        s.From = range.From;
        s.To = range.To;
    } catch (const Exception&) {
        RaiseWithPlace(t.FileName + ": the sessions after the last bar: ");
    }
    // Moved last, since the pivot search refers to this series and the range reads its last bar.
    resolved.Inputs.Prices = std::move(prices);
    return resolved;
}

TResolvedTemplate ResolveTemplateFor(const TStudy& t, const TTemplateCalendar& calendar, const std::string& pricePath,
                                     int32_t ahead) {
    try {
        // The template's "dateOrder" settles the files whose dates do not.
        const TPriceFile prices = ReadPriceFile(pricePath, CurrentRegionalFormats(), TPriceReadOptions{"", t.DateOrder});
        return ResolveTemplate(t, calendar, prices, pricePath, ahead);
    } catch (const Exception& e) {
        // Errors about the template begin with the template's name, so the price file goes in
        // front to tell which file of a scan failed. A message that already names the price file
        // passes unchanged.
        if (NamesFile(e.Message(), pricePath)) throw;
        RaiseWithPlace(pricePath + ": ");
    }
}

// The template itself must be given, because the resolved study's pivots no longer hold their
// numbers. A line reads like: /pivots/0 "Start": pivot -1 is the low of 2024-03-01 at 4800.
std::vector<std::string> ResolvedPivotLines(const TStudy& t, const TResolvedTemplate& resolved) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < resolved.Resolved.size(); ++i) {
        const std::optional<TPivot>& p = resolved.Resolved[i];
        if (!p) continue;
        const TStudyPivot& pivot = t.Pivots[i];
        lines.push_back("/pivots/" + std::to_string(i) + " \"" + pivot.Name + "\": pivot " +
                        std::to_string(pivot.PricePivot) + " is the " + PivotKindName(p->Kind) + " of " +
                        StudyDateText(p->Time) + " at " + SerialText(p->Price));
    }
    return lines;
}

std::string SymbolOf(const TPriceFile& prices, const std::string& pricePath) {
    if (!prices.Report.Ticker.empty()) return prices.Report.Ticker;
    // Only the last extension is cut: "data/es.csv" gives "es", and "es.daily.csv" gives
    // "es.daily".
    return std::filesystem::path(pricePath).stem().string();
}

}  // namespace horavant
