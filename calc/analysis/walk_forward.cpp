// The walk-forward back-test of a template over a price file.
#include "analysis/walk_forward.h"

#include <algorithm>

#include "base/errors.h"
#include "clusters/template.h"

namespace horavant {
namespace {

// The bars up to and including bar c: all that is known on its day.
TPriceSeries BarsUpTo(const TPriceSeries& prices, std::size_t c) {
    TPriceSeries known;
    known.Bars.assign(prices.Bars.begin(), prices.Bars.begin() + static_cast<std::ptrdiff_t>(c + 1));
    known.CloseOnly = prices.CloseOnly;
    known.HasVolume = prices.HasVolume;
    known.Intraday = prices.Intraday;
    return known;
}

// The template resolved on bar c: every ranked pivot dated at the K-th most
// recent pivot confirmed by then; nothing when one has none yet, or when a
// dated pivot lies after bar c's day.
std::optional<TStudy> ResolveOn(const TStudy& templ, const TPriceSeries& prices, std::size_t c) {
    const TSerialDay today = DayOf(prices.Bars[c].Time);
    const TPriceSeries known = BarsUpTo(prices, c);
    TStudy study = templ;
    study.Prices.clear();
    for (TStudyPivot& pivot : study.Pivots) {
        if (pivot.Date) {
            if (DayOf(*pivot.Date) > today) return std::nullopt;
            continue;
        }
        std::vector<TPivot> found = FindPivots(known, PricePivotRule(pivot));
        std::erase_if(found, [](const TPivot& p) { return !p.Confirmed; });
        const std::optional<TPivot> chosen = TemplatePivot(found, pivot);
        if (!chosen) return std::nullopt;
        pivot = DatedPivot(std::move(pivot), *chosen);
    }
    return study;
}

// The calls of bar c: the clusters of the resolved study over the sessions
// (days) after it.
void CallOn(const TStudy& resolved, const TStudyInputs& inputs, TSerialDay today, int32_t ahead,
            std::vector<TWalkForwardCall>& calls) {
    TStudy study = resolved;
    const std::optional<TTradingCalendar>& calendar = inputs.Calendar;
    study.From = static_cast<TSerialDateTime>(calendar ? calendar->NthSession(today, 1) : today + 1);
    study.To = static_cast<TSerialDateTime>(calendar ? calendar->NthSession(today, ahead) : today + ahead);
    TStudyInputs known;
    known.Calendar = inputs.Calendar;
    const TStudyResult result = RunStudy(study, known);
    for (const TCluster& c : result.Clusters) {
        TWalkForwardCall call;
        call.Called = today;
        call.Peak = DayOf(result.Days[static_cast<std::size_t>(c.Peak)]);
        call.Score = c.Score;
        call.Pivots = c.Pivots;
        calls.push_back(call);
    }
}

}  // namespace

void CheckWalkForwardTemplate(const TStudy& templ) {
    const std::optional<TCalendarName> calendarName = ParseCalendarName(templ.Calendar);
    if (calendarName && calendarName->Bars)
        throw EConvertError(templ.FileName + ": /calendar: a calendar of the file's own bars would know the bars "
                                             "ahead; name the exchange's calendar");
}

TWalkForwardResult RunWalkForward(const TStudy& templ, const TStudyInputs& inputs, const TWalkForwardOptions& options) {
    const std::string& name = templ.FileName;
    if (!inputs.Prices) throw EConvertError(name + ": the walk-forward needs a price file");
    const TPriceSeries& prices = inputs.Prices->Series;
    if (prices.Bars.empty()) throw EConvertError(name + ": the price file has no bars to walk over");
    if (prices.Intraday)
        throw EConvertError(name + ": the walk-forward reads daily bars, and the price file has times of day");
    CheckWalkForwardTemplate(templ);
    TWalkForwardResult result;
    result.Template = templ;
    result.Options = options;
    result.Bars = prices.Bars.size();

    // Once the template resolves it resolves on every later bar (pivots are
    // only ever added), so the first bar it resolves on is found by halving.
    const std::size_t n = prices.Bars.size();
    if (!ResolveOn(templ, prices, n - 1)) {
        result.Warnings.push_back(name + ": the template does not resolve on the price file's bars: no call");
        return result;
    }
    std::size_t low = 0, high = n - 1;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (ResolveOn(templ, prices, mid)) high = mid;
        else low = mid + 1;
    }
    const std::size_t first = low;
    result.FirstCall = DayOf(prices.Bars[first].Time);
    for (std::size_t c = first; c < n; c += static_cast<std::size_t>(options.Every)) {
        const std::optional<TStudy> resolved = ResolveOn(templ, prices, c);
        if (resolved) CallOn(*resolved, inputs, DayOf(prices.Bars[c].Time), options.Ahead, result.Calls);
    }

    // The calls against the turns of the whole file.
    std::vector<TPivot> found = FindPivots(prices, templ.Turns);
    const int64_t lastTested = LastConfirmableBar(n, templ.Turns, found);
    if (lastTested >= 0) result.LastTestedBar = DayOf(prices.Bars[static_cast<std::size_t>(lastTested)].Time);
    std::erase_if(found, [](const TPivot& p) { return !p.Confirmed; });
    result.Turns = found;
    std::vector<TSerialDay> days;
    for (const TPriceBar& bar : prices.Bars) days.push_back(DayOf(bar.Time));
    std::vector<int64_t> turns;
    for (const TPivot& t : found) turns.push_back(static_cast<int64_t>(t.Bar));
    const auto a = static_cast<int64_t>(first) + 1;
    const int64_t tolerance = templ.Tolerance;
    std::vector<int64_t> settled;
    std::vector<std::size_t> settledCalls;
    for (std::size_t k = 0; k < result.Calls.size(); ++k) {
        const int64_t position = std::lower_bound(days.begin(), days.end(), result.Calls[k].Peak) - days.begin();
        if (position < a || position + tolerance > lastTested) continue;
        settled.push_back(position);
        settledCalls.push_back(k);
    }
    result.Test = TestSpan(settled, turns, a, lastTested, templ.Tolerance, options.Shifts);
    result.Q = result.Test.P;
    for (std::size_t s = 0; s < settledCalls.size(); ++s) {
        TWalkForwardCall& call = result.Calls[settledCalls[s]];
        call.Settled = true;
        call.Hit = result.Test.LineHits[s];
        if (!*call.Hit) continue;
        // The nearest turn of the span within tolerance; the earlier on a tie.
        int64_t nearest = -1;
        for (const int64_t t : turns)
            if (t >= a && t <= lastTested && std::abs(t - settled[s]) <= tolerance &&
                (nearest < 0 || std::abs(t - settled[s]) < std::abs(nearest - settled[s])))
                nearest = t;
        call.Turn = days[static_cast<std::size_t>(nearest)];
    }
    if (result.Test.Tested < kWalkForwardFewCalls)
        result.Warnings.push_back(name + ": only " + std::to_string(result.Test.Tested) + " settled " +
                                  (result.Test.Tested == 1 ? "call" : "calls") +
                                  ": with fewer than 30 the test has little power");
    return result;
}

}  // namespace horavant
