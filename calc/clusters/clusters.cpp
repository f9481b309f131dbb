// Hits, scores and clusters of a study.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <random>

#include "base/errors.h"
#include "base/extended.h"
#include "base/shortest_decimal.h"
#include "clusters/astro_layers.h"
#include "clusters/clusters.h"
#include "clusters/set_kinds.h"
#include "prices/pivots.h"
#include "prices/prices.h"
#include "projection/cycle_lines.h"
#include "projection/increments.h"
#include "sessions/calendars.h"
#include "sessions/holiday_files.h"
#include "sessions/session_cycles.h"
#include "sessions/trading_time.h"
#include "text/date_pattern.h"
#include "text/number_text.h"
#include "text/regional.h"

namespace horavant {
namespace {

// One line of a cycle set, and the day it falls on once that is known.
struct TRawHit {
    int32_t Pivot, CycleSet, Cycle;
    std::string Label;
    TSerialDateTime Value;
    std::optional<TSerialDateTime> Day = std::nullopt;
};

// The values a hit can have and still fall on a day of the range, when the
// study gives it: a day early for the rounding to the millisecond, and with a
// calendar, from the day after the last session before the range (a closed
// day moves to the next session).
struct TValueWindow {
    double Low = -HUGE_VAL, High = HUGE_VAL;
};

// Keeps the lines of one cycle set: one per cycle (a projection that writes
// two lines of one cycle, as natural squares with the square of nine do,
// writes the same date twice, which is one count and not two), the start
// left out, and, for a list of offsets, only the cycles listed.
class THitCollector : public TCycleSink {
public:
    THitCollector(std::vector<TRawHit>& hits, int32_t pivot, int32_t cycleSet, TValueWindow window)
        : hits_(hits), pivot_(pivot), cycleSet_(cycleSet), window_(window) {}
    void Append(const TCycleLine& line) override {
        if (line.Cycle == 0 || line.Cycle == lastCycle_) return;
        lastCycle_ = line.Cycle;
        if (!(line.Value >= window_.Low && line.Value <= window_.High)) return;
        // A bound on what a study keeps: refused before the hit past it.
        if (hits_.size() >= kMaxStudyHits)
            throw EConvertError("more than " + std::string(kMaxStudyHitsText) +
                                " hits in the study, the most a study keeps");
        hits_.push_back({pivot_, cycleSet_, line.Cycle, std::string(line.Label), line.Value});
    }

private:
    std::vector<TRawHit>& hits_;
    int32_t pivot_, cycleSet_;
    TValueWindow window_;
    int32_t lastCycle_ = 0;
};

// The length of one unit of a set: in days for an increment, else one
// session or one unit of trading time.
double UnitLength(const TStudyCycleSet& set) {
    const std::optional<TIncrementUnit> increment = IncrementOf(set.Unit);
    if (!increment) return 1;
    return *increment == TIncrementUnit::Other ? set.Other : IncrementDays(*increment, {});
}

}  // namespace

std::string MissingPivotText(std::size_t found, const TPivotRule& rule, int64_t asked) {
    const TPivotKinds kinds = rule.Kinds;
    return "the price file has " + std::to_string(found) +
           (kinds == TPivotKinds::Both ? "" : " " + std::string(PivotKindsName(kinds))) +
           (found == 1 ? " pivot" : " pivots") + " of " + PivotRuleText(rule) + ", not " + std::to_string(asked);
}

namespace {

// Projects one cycle set from its pivot's start into hits; a set in
// sessions counts them on the calendar, one in trading time counts the open
// time of its session hours.
void ProjectSet(const TStudyCycleSet& set, TSerialDateTime start, const TTradingCalendar* calendar,
                const TTradingTime* tradingTime, TFirstDay firstDay, THitCollector& collector) {
    const int32_t direction = set.Backward ? -1 : 1;
    const double increment = UnitLength(set);
    const bool sessions = set.Unit == TCountUnit::Sessions;
    const std::optional<TTradingUnit> trading = TradingUnitOf(set.Unit);
    if (set.Offsets.empty()) {
        if (sessions)
            ProjectCycleSessions(start, set.Count, increment, direction, set.Base, set.Options, *calendar, firstDay,
                                 collector);
        else if (trading)
            ProjectCycleTradingTime(start, set.Count, direction, set.Base, set.Options, *tradingTime, *trading,
                                    collector);
        else
            ProjectCycles(start, set.Count, increment, direction, set.Base, set.Options, collector);
        return;
    }
    // Each listed cycle number is the equal-step cycle of that number, its
    // line computed alone: the cost follows the lines listed, not the largest
    // of them. Its date is written as a projection's line would be, so that a
    // date no line can show fails here as it would there.
    std::vector<int32_t> cycles = set.Offsets;
    std::sort(cycles.begin(), cycles.end());
    cycles.erase(std::unique(cycles.begin(), cycles.end()), cycles.end());
    if (sessions) ShiftSessions(*calendar, start, 0, firstDay);  // day 1 needs a session to start from
    const int64_t position = trading ? tradingTime->OpenPosition(start) : 0;
    char label[kNumberTextRoom];
    char date[kDateTimeTextRoom];
    for (const int32_t x : cycles) {
        const double offset = CycleOffset(x, increment, direction, 0, TCycleOptions{});
        const TSerialDateTime value =
            sessions  ? ShiftSessions(*calendar, start, SessionsFromOffset(offset), firstDay)
            : trading ? tradingTime->ShiftFrom(start, position, TradingMinutesFromOffset(offset, *trading))
                      : StoreDouble(Add(start, offset));
        const std::size_t dateLength = WriteDateTimeText(date, value);
        const std::size_t labelLength = WriteWholeNumberText(label, x);
        collector.Append({x, {label, labelLength}, value, {date, dateLength}, {}});
    }
}

// An element of a vector by an int32_t index.
template <class TVector>
decltype(auto) At(TVector& v, int64_t i) {
    return v[static_cast<std::size_t>(i)];
}

// The study's calendar with its own closures; nothing for calendar days.
std::optional<TTradingCalendar> StudyCalendar(const TStudy& s, const TStudyInputs& inputs) {
    if (s.Calendar.empty()) return std::nullopt;
    std::optional<TTradingCalendar> calendar;
    try {
        const std::optional<TCalendarName> name = ParseCalendarName(s.Calendar);
        calendar = CalendarByCode(name ? name->Code : s.Calendar);
        if (name && name->Bars) {
            std::vector<TSerialDateTime> times;
            for (const TPriceBar& bar : inputs.Prices->Series.Bars) times.push_back(bar.Time);
            calendar = calendar->WithBars(times);
        }
    } catch (const Exception&) {
        RaiseWithPlace(s.FileName + ": /calendar: ");
    }
    if (!s.Holidays.empty()) {
        try {
            calendar->AddHolidays(ReadHolidayFile(StudyPath(s, s.Holidays).string()));
        } catch (const Exception&) {
            RaiseWithPlace(s.FileName + ": /holidays: ");
        }
    }
    return calendar;
}

// The start of every pivot: its date, or its pivot in the price file (kept
// in resolved, one per pivot, nothing for a dated one).
std::vector<TSerialDateTime> PivotStarts(const TStudy& s, const TStudyInputs& inputs,
                                         std::vector<std::optional<TPivot>>& resolved) {
    std::vector<TSerialDateTime> starts;
    resolved.assign(s.Pivots.size(), std::nullopt);
    for (std::size_t i = 0; i < s.Pivots.size(); ++i) {
        const TStudyPivot& pivot = s.Pivots[i];
        if (pivot.Date) {
            starts.push_back(*pivot.Date);
            continue;
        }
        // A layer of events starts before any day: every bar is after it.
        if (IsEventsLayer(pivot)) {
            starts.push_back(static_cast<TSerialDateTime>(kFirstCalendarDay));
            continue;
        }
        if (!inputs.Prices)
            throw EConvertError(inputs.PricesFault.empty() ? s.FileName + ": /prices: the price file is not loaded"
                                                           : inputs.PricesFault);
        const TPivotRule rule = PricePivotRule(pivot);
        const std::vector<TPivot> found = FindPivots(inputs.Prices->Series, rule);
        const std::size_t k = static_cast<std::size_t>(pivot.PricePivot);
        const std::optional<TPivot> chosen = RecentPivot(found, k);
        if (!chosen)
            throw EConvertError(s.FileName + ": /pivots/" + std::to_string(i) + "/pivot: " +
                                MissingPivotText(found.size(), rule, static_cast<int64_t>(k)));
        starts.push_back(chosen->Time);
        resolved[i] = chosen;
    }
    return starts;
}

TValueWindow ValueWindowOf(const TStudy& s, const TTradingCalendar* calendar) {
    TValueWindow window;
    if (s.From) {
        TSerialDay lowDay = DayOf(*s.From);
        if (calendar) {
            // With no session before the range that can be written, every value is kept.
            const std::optional<TSerialDay> before = calendar->PreviousSession(lowDay);
            lowDay = before ? *before + 1 : kFirstCalendarDay;
        }
        window.Low = static_cast<double>(lowDay) - 1;
    }
    if (s.To) window.High = *s.To + 2;
    return window;
}

// The days a layer of events covers: the study's range, its open ends
// those of the price file's bars, else of the dated pivots; nothing when
// there is neither.
std::optional<std::pair<TSerialDateTime, TSerialDateTime>> EventsRange(const TStudy& s, const TStudyInputs& inputs,
                                                                       const std::vector<TSerialDateTime>& starts) {
    std::optional<TSerialDateTime> from = s.From, to = s.To;
    if (inputs.Prices && !inputs.Prices->Series.Bars.empty()) {
        if (!from) from = std::floor(inputs.Prices->Series.Bars.front().Time);
        if (!to) to = std::floor(inputs.Prices->Series.Bars.back().Time);
    }
    for (std::size_t i = 0; i < s.Pivots.size(); ++i) {
        if (!s.Pivots[i].Date) continue;
        if (!from) from = std::floor(starts[i]);
        if (!to) to = std::floor(starts[i]);
    }
    if (!from || !to) return std::nullopt;
    return std::pair{std::min(*from, *to), std::max(*from, *to)};
}

// Passes the lines of a planetary set or a layer of events to the collector.
void ProjectAstroSet(const TStudyCycleSet& set, TSerialDateTime start, const std::string& zone,
                     const std::optional<std::pair<TSerialDateTime, TSerialDateTime>>& range, THitCollector& collector) {
    std::vector<TAstroLine> lines;
    if (set.Planet) {
        lines = PlanetLines(set, start, zone);
    } else {
        if (!range) throw EConvertError("a layer of events needs the study's \"from\" and \"to\", or its prices");
        lines = EventLines(set, range->first, range->second, zone);
    }
    char date[kDateTimeTextRoom];
    for (const TAstroLine& line : lines) {
        const std::size_t length = WriteDateTimeText(date, line.Value);
        collector.Append({line.Cycle, line.Label, line.Value, {date, length}, {}});
    }
}

// Every line of every cycle set that can fall in the range.
std::vector<TRawHit> ProjectStudy(const TStudy& s, const std::vector<TSerialDateTime>& starts,
                                  const TTradingCalendar* calendar, const TStudyInputs& inputs) {
    const std::string zone = CalendarTimeZone(calendar);
    const auto eventsRange = EventsRange(s, inputs, starts);
    const TFirstDay firstDay = s.FirstDay;
    const TValueWindow window = ValueWindowOf(s, calendar);
    // The table of open time, built once when a set counts trading time.
    std::optional<TTradingTime> tradingTime;
    const bool countsTradingTime = std::any_of(s.Pivots.begin(), s.Pivots.end(), [](const TStudyPivot& pivot) {
        return std::any_of(pivot.Cycles.begin(), pivot.Cycles.end(),
                           [](const TStudyCycleSet& set) { return set.Visible && TradingUnitOf(set.Unit); });
    });
    if (countsTradingTime) {
        try {
            if (!calendar) throw EConvertError("trading time needs a calendar with session hours");
            tradingTime.emplace(*calendar);
        } catch (const Exception&) {
            RaiseWithPlace(s.FileName + ": /calendar: ");
        }
    }
    const TTradingTime* time = tradingTime ? &*tradingTime : nullptr;
    std::vector<TRawHit> raw;
    std::size_t cycles = 0;
    for (const TStudyPivot& pivot : s.Pivots)
        for (const TStudyCycleSet& set : pivot.Cycles)
            cycles += !set.Ratios.empty()          ? set.Ratios.size()
                      : !set.Anniversaries.empty() ? set.Anniversaries.size()
                      : set.Offsets.empty()        ? static_cast<std::size_t>(set.Count)
                                                   : set.Offsets.size();
    raw.reserve(std::min(cycles, kMaxStudyHits));
    for (std::size_t i = 0; i < s.Pivots.size(); ++i) {
        const TStudyPivot& pivot = s.Pivots[i];
        for (std::size_t j = 0; j < pivot.Cycles.size(); ++j) {
            const TStudyCycleSet& set = pivot.Cycles[j];
            if (!set.Visible) continue;
            THitCollector collector(raw, static_cast<int32_t>(i), static_cast<int32_t>(j), window);
            try {
                if (set.Planet || set.Events) ProjectAstroSet(set, starts[i], zone, eventsRange, collector);
                else if (!set.Ratios.empty()) ProjectRatioSet(s, set, starts[i], starts, calendar, time, collector);
                else if (!set.Anniversaries.empty()) ProjectAnniversarySet(set, starts[i], collector);
                else ProjectSet(set, starts[i], calendar, time, firstDay, collector);
            } catch (const Exception&) {
                RaiseWithPlace(s.FileName + ": /pivots/" + std::to_string(i) + "/cycles/" + std::to_string(j) + ": ");
            }
        }
    }
    return raw;
}

// The day of each hit: its calendar date, with a calendar the first session
// on or after it; nothing for a date beyond `to` or outside the calendar.
void DateHits(std::vector<TRawHit>& raw, const TStudy& s, const TTradingCalendar* calendar) {
    for (TRawHit& hit : raw) {
        auto day = CalendarDayOf(hit.Value);
        if (!day || (s.To && *day > *s.To)) continue;
        if (calendar && !calendar->IsSession(DayOf(*day))) {
            // No session can be written after it: no day of any range.
            const std::optional<TSerialDay> next = calendar->NextSession(DayOf(*day));
            if (!next) continue;
            day = static_cast<TSerialDateTime>(*next);
        }
        hit.Day = day;
    }
}

// An open end of the range becomes the first or last day of the hits.
void FillRange(TStudy& s, const std::vector<TRawHit>& raw) {
    std::optional<TSerialDateTime> first, last;
    for (const TRawHit& hit : raw) {
        if (!hit.Day) continue;
        if (!first || *hit.Day < *first) first = hit.Day;
        if (!last || *hit.Day > *last) last = hit.Day;
    }
    if (!s.From && first) s.From = s.To ? std::min(*first, *s.To) : *first;
    if (!s.To && last) s.To = std::max(*last, *s.From);
    if (s.From && !s.To) s.To = s.From;
    if (s.To && !s.From) s.From = s.To;
}

// The scored days: every calendar day, or every session, of the range.
std::vector<TSerialDateTime> ScoredDays(const TStudy& s, const TTradingCalendar* calendar) {
    std::vector<TSerialDateTime> days;
    if (!s.From) return days;
    if (calendar) {
        for (const TSerialDay d : calendar->SessionsIn(DayOf(*s.From), DayOf(*s.To)))
            days.push_back(static_cast<TSerialDateTime>(d));
    } else {
        for (TSerialDateTime d = *s.From; d <= *s.To; d += 1) days.push_back(d);
    }
    return days;
}

// The hits inside the range in day order (a counting sort, which keeps the
// study's order within a day); dayStart gets the first hit of each day and,
// last, the end.
std::vector<TStudyHit> HitsByDay(std::vector<TRawHit>& raw, const TStudy& s, const std::vector<TSerialDateTime>& days,
                                 bool sessions, std::vector<int32_t>& dayStart) {
    const int64_t dayCount = static_cast<int64_t>(days.size());
    // The index of each session among the scored days, by its calendar day.
    std::vector<int32_t> sessionIndex;
    if (sessions && s.From) {
        sessionIndex.assign(static_cast<std::size_t>(*s.To - *s.From) + 1, -1);
        for (int64_t d = 0; d < dayCount; ++d) At(sessionIndex, At(days, d) - *s.From) = static_cast<int32_t>(d);
    }
    std::vector<int32_t> next(static_cast<std::size_t>(dayCount) + 1, 0);
    std::vector<int32_t> dayIndex(raw.size(), -1);
    for (std::size_t k = 0; k < raw.size(); ++k) {
        const std::optional<TSerialDateTime> day = raw[k].Day;
        if (!day || *day < *s.From || *day > *s.To) continue;
        const auto offset = static_cast<int64_t>(*day - *s.From);
        dayIndex[k] = sessions ? At(sessionIndex, offset) : static_cast<int32_t>(offset);
        assert(dayIndex[k] >= 0);  // a hit's day is a session of the calendar that gave the days
        ++At(next, dayIndex[k] + 1);
    }
    for (int64_t d = 0; d < dayCount; ++d) At(next, d + 1) += At(next, d);
    dayStart = next;
    std::vector<int32_t> order(static_cast<std::size_t>(next.back()));  // raw indexes by day
    for (std::size_t k = 0; k < raw.size(); ++k)
        if (dayIndex[k] >= 0) At(order, At(next, dayIndex[k])++) = static_cast<int32_t>(k);
    std::vector<TStudyHit> hits;
    hits.reserve(order.size());
    for (const int32_t k : order) {
        TRawHit& r = At(raw, k);
        hits.push_back({r.Pivot, r.CycleSet, r.Cycle, std::move(r.Label), r.Value, At(dayIndex, k)});
    }
    return hits;
}

// The clusters: maximal runs of days scoring minHits or more, by peak score
// (highest first), then by date.
std::vector<TCluster> FindClusters(const TStudyResult& r, const std::vector<int32_t>& dayStart) {
    const TStudy& s = r.Study;
    const int32_t dayCount = static_cast<int32_t>(r.Days.size());
    std::vector<TCluster> clusters;
    std::vector<int32_t> seenIn(s.Pivots.size(), -1);  // the last cluster that counted each pivot
    for (int32_t d = 0; d < dayCount;) {
        if (At(r.Scores, d) < s.MinHits) {
            ++d;
            continue;
        }
        TCluster c;
        c.First = c.Peak = d;
        for (; d < dayCount && At(r.Scores, d) >= s.MinHits; ++d)
            if (At(r.Scores, d) > At(r.Scores, c.Peak)) c.Peak = d;
        c.Last = d - 1;
        c.Score = At(r.Scores, c.Peak);
        const int32_t low = std::max<int32_t>(0, c.Peak - s.Tolerance);
        const int32_t high = static_cast<int32_t>(std::min<int64_t>(dayCount - 1, int64_t{c.Peak} + s.Tolerance));
        c.FirstHit = At(dayStart, low);
        c.HitCount = At(dayStart, high + 1) - c.FirstHit;
        const auto mark = static_cast<int32_t>(clusters.size());
        for (int32_t h = c.FirstHit; h < c.FirstHit + c.HitCount; ++h) {
            int32_t& seen = At(seenIn, At(r.Hits, h).Pivot);
            if (seen != mark) {
                seen = mark;
                ++c.Pivots;
            }
        }
        clusters.push_back(c);
    }
    // Found in date order, so a stable sort by score keeps dates in order.
    std::stable_sort(clusters.begin(), clusters.end(),
                     [](const TCluster& a, const TCluster& b) { return a.Score > b.Score; });
    return clusters;
}

}  // namespace

std::vector<int32_t> ScoreDays(const std::vector<int32_t>& hitDays, int32_t dayCount, int32_t tolerance) {
    // Each hit adds one to the days [h - tolerance, h + tolerance]: a step up
    // at the first, a step down after the last, summed once over the days.
    std::vector<int32_t> steps(static_cast<std::size_t>(dayCount) + 1, 0);
    for (const int32_t h : hitDays) {
        const int64_t first = std::max<int64_t>(0, int64_t{h} - tolerance);
        const int64_t after = std::min<int64_t>(dayCount, int64_t{h} + tolerance + 1);
        if (first >= after) continue;
        ++At(steps, first);
        --At(steps, after);
    }
    std::vector<int32_t> scores(static_cast<std::size_t>(dayCount));
    int32_t running = 0;
    for (int32_t d = 0; d < dayCount; ++d) At(scores, d) = running += At(steps, d);
    return scores;
}

bool StudyNeedsPrices(const TStudy& study) {
    const std::optional<TCalendarName> name = ParseCalendarName(study.Calendar);
    return (name && name->Bars) ||
           std::any_of(study.Pivots.begin(), study.Pivots.end(),
                       [](const TStudyPivot& p) { return !p.Date && !IsEventsLayer(p); });
}

TStudyInputs LoadStudyInputs(const TStudy& study) {
    TStudyInputs inputs;
    // The prices first: a calendar of bars is made of them.
    if (!study.Prices.empty()) {
        try {
            try {
                inputs.Prices = ReadPriceFile(StudyPath(study, study.Prices).string(), CurrentRegionalFormats(),
                                              TPriceReadOptions{study.Ticker, study.DateOrder});
            } catch (const Exception&) {
                RaiseWithPlace(study.FileName + ": /prices: ");
            }
        } catch (const Exception& e) {
            if (StudyNeedsPrices(study)) throw;
            inputs.PricesFault = e.Message();
        }
    }
    inputs.Calendar = StudyCalendar(study, inputs);
    return inputs;
}

TStudyInputs StudyInputsWithPrices(const TStudy& study, std::optional<TPriceFile> prices) {
    TStudyInputs inputs;
    inputs.Prices = std::move(prices);
    inputs.Calendar = StudyCalendar(study, inputs);
    return inputs;
}

TStudyResult RunStudy(const TStudy& study, const TStudyInputs& inputs) {
    TStudyResult result;
    result.Study = study;
    TStudy& s = result.Study;
    const std::optional<TTradingCalendar>& calendar = inputs.Calendar;
    const TTradingCalendar* const sessions = calendar ? &*calendar : nullptr;
    if (calendar) result.CountingText = CountingConventionText(*calendar, s.FirstDay);

    result.Starts = PivotStarts(s, inputs, result.PricePivots);
    std::vector<TRawHit> raw = ProjectStudy(s, result.Starts, sessions, inputs);
    DateHits(raw, s, sessions);
    FillRange(s, raw);
    result.Days = ScoredDays(s, sessions);
    if (calendar && s.From) {
        TSerialDateTime earliest = *s.From;
        for (std::size_t i = 0; i < result.Starts.size(); ++i)
            if (!IsEventsLayer(s.Pivots[i])) earliest = std::min(earliest, result.Starts[i]);
        const std::string warning = calendar->CoverageWarning(DayOf(earliest), DayOf(*s.To));
        if (!warning.empty()) result.Warnings.push_back(warning);
    }

    std::vector<int32_t> dayStart;
    result.Hits = HitsByDay(raw, s, result.Days, sessions != nullptr, dayStart);
    std::vector<int32_t> hitDays;
    hitDays.reserve(result.Hits.size());
    for (const TStudyHit& h : result.Hits) hitDays.push_back(h.Day);
    const auto dayCount = static_cast<int32_t>(result.Days.size());
    result.Scores = ScoreDays(hitDays, dayCount, s.Tolerance);
    result.Clusters = FindClusters(result, dayStart);

    if (dayCount > 0) {
        result.AverageScore = static_cast<double>(result.Hits.size()) * (2.0 * s.Tolerance + 1) / dayCount;
        result.Crowded = 2 * result.AverageScore >= s.MinHits;
        if (result.Crowded) result.Warnings.push_back(CrowdingWarning(result.AverageScore, s.MinHits));
    }
    return result;
}

void AddClusterChance(TStudyResult& result, int32_t draws, uint64_t seed) {
    if (result.Clusters.empty()) return;
    const auto days = static_cast<int64_t>(result.Days.size());
    const int32_t tolerance = result.Study.Tolerance;
    std::vector<std::vector<int64_t>> pivotDays(result.Study.Pivots.size());
    for (const TStudyHit& h : result.Hits) pivotDays[static_cast<std::size_t>(h.Pivot)].push_back(h.Day);
    // The highest score of each draw, as ScoreDays scores: a step up where a
    // hit's days begin, a step down after they end.
    std::mt19937_64 random(seed);
    std::vector<int32_t> steps(static_cast<std::size_t>(days) + 1);
    std::vector<int32_t> highest(static_cast<std::size_t>(draws));
    for (int32_t draw = 0; draw < draws; ++draw) {
        std::fill(steps.begin(), steps.end(), 0);
        for (const std::vector<int64_t>& hits : pivotDays) {
            if (hits.empty()) continue;
            const auto offset = static_cast<int64_t>(random() % static_cast<uint64_t>(days));
            for (const int64_t d : hits) {
                const int64_t moved = (d + offset) % days;
                ++At(steps, std::max<int64_t>(0, moved - tolerance));
                --At(steps, std::min<int64_t>(days, moved + tolerance + 1));
            }
        }
        int32_t running = 0, top = 0;
        for (int64_t d = 0; d < days; ++d) top = std::max(top, running += At(steps, d));
        At(highest, draw) = top;
    }
    std::sort(highest.begin(), highest.end());
    for (TCluster& c : result.Clusters) {
        const auto asHigh = highest.end() - std::lower_bound(highest.begin(), highest.end(), c.Score);
        c.P = static_cast<double>(1 + asHigh) / (1.0 + draws);
    }
}

std::string CrowdingWarning(double averageScore, int32_t minHits) {
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.2f", averageScore);
    return std::string("Warning: the average day scores ") + figure + ", half of minHits " +
           std::to_string(minHits) + " or more: clusters this dense can come from chance alone.";
}

std::vector<std::string> PricePivotLines(const TStudyResult& result) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < result.PricePivots.size(); ++i) {
        const std::optional<TPivot>& p = result.PricePivots[i];
        if (!p) continue;
        const TStudyPivot& pivot = result.Study.Pivots[i];
        lines.push_back("/pivots/" + std::to_string(i) + " \"" + pivot.Name + "\": pivot " +
                        std::to_string(pivot.PricePivot) + " is the " + PivotKindName(p->Kind) + " of " +
                        StudyDateText(p->Time) + " at " + SerialText(p->Price));
    }
    return lines;
}

}  // namespace horavant
