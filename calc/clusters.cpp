// Hits, scores and clusters of a study.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "clusters.h"
#include "errors.h"
#include "extended.h"
#include "calendars.h"
#include "increments.h"
#include "pivots.h"
#include "prices.h"
#include "regional.h"

namespace horavant {
namespace {

// One line of a cycle set, before its day is known.
struct TRawHit {
    int32_t pivot, cycleSet, cycle;
    std::string label;
    TSerialDateTime value;
};

// The values a hit can have and still fall on a day of the range, when the
// study gives it: a day early for the rounding to the millisecond, and with a
// calendar, from the day after the last session before the range (a closed
// day moves to the next session).
struct TValueWindow {
    double low = -HUGE_VAL, high = HUGE_VAL;
};

// Keeps the lines of one cycle set: one per cycle (a projection that writes
// two lines of one cycle, as natural squares with the square of nine do,
// writes the same date twice, which is one count and not two), the start
// left out, and, for a list of offsets, only the cycles listed.
class THitCollector : public TCycleSink {
public:
    THitCollector(std::vector<TRawHit>& hits, int32_t pivot, int32_t cycleSet, const std::vector<bool>* listed,
                  TValueWindow window)
        : hits_(hits), pivot_(pivot), cycleSet_(cycleSet), listed_(listed), window_(window) {}
    void Append(const TCycleLine& line) override {
        if (line.cycle == 0 || line.cycle == lastCycle_) return;
        lastCycle_ = line.cycle;
        if (listed_ && !(*listed_)[static_cast<std::size_t>(line.cycle)]) return;
        if (!(line.value >= window_.low && line.value <= window_.high)) return;
        hits_.push_back({pivot_, cycleSet_, line.cycle, std::string(line.label), line.value});
    }

private:
    std::vector<TRawHit>& hits_;
    int32_t pivot_, cycleSet_;
    const std::vector<bool>* listed_;
    TValueWindow window_;
    int32_t lastCycle_ = 0;
};

double IncrementOf(const TStudyCycleSet& set) {
    switch (set.unit) {
        case TStudyUnit::Minutes: return IncrementDays(TIncrementUnit::Minutes, {});
        case TStudyUnit::Hours: return IncrementDays(TIncrementUnit::Hours, {});
        case TStudyUnit::Days: return IncrementDays(TIncrementUnit::Days, {});
        case TStudyUnit::Weeks: return IncrementDays(TIncrementUnit::Weeks, {});
        case TStudyUnit::Months: return IncrementDays(TIncrementUnit::Months, {});
        case TStudyUnit::Other: return set.other;
        case TStudyUnit::Sessions: return 1;
    }
    return 1;
}

// Raises the failure of one cycle set again as the same kind of error, with
// the place in the study ahead of its message.
[[noreturn]] void RaiseWithPlace(const std::string& place) {
    try {
        throw;
    } catch (const EMathError& e) {
        throw EMathError(place + e.Message());
    } catch (const EIntError& e) {
        throw EIntError(place + e.Message());
    } catch (const EConvertError& e) {
        throw EConvertError(place + e.Message());
    }
}

// Projects one cycle set from its pivot's start into hits; a set in
// sessions counts them on the calendar.
void ProjectSet(const TStudyCycleSet& set, TSerialDateTime start, const TTradingCalendar* calendar,
                TFirstDay firstDay, THitCollector& collector) {
    const int32_t direction = set.backward ? -1 : 1;
    const double increment = IncrementOf(set);
    // Each listed cycle number is the equal-step cycle of that number.
    const bool listed = !set.offsets.empty();
    const int32_t count = listed ? *std::max_element(set.offsets.begin(), set.offsets.end()) : set.count;
    const double base = listed ? 0 : set.base;
    const TCycleOptions options = listed ? TCycleOptions{} : set.options;
    if (set.unit == TStudyUnit::Sessions)
        ProjectCycleSessions(start, count, increment, direction, base, options, *calendar, firstDay, collector);
    else
        ProjectCycles(start, count, increment, direction, base, options, collector);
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
        ++steps[static_cast<std::size_t>(first)];
        --steps[static_cast<std::size_t>(after)];
    }
    std::vector<int32_t> scores(static_cast<std::size_t>(dayCount));
    int32_t running = 0;
    for (int32_t d = 0; d < dayCount; ++d) scores[static_cast<std::size_t>(d)] = running += steps[static_cast<std::size_t>(d)];
    return scores;
}

TStudyResult RunStudy(const TStudy& study) {
    TStudyResult result;
    result.study = study;
    TStudy& s = result.study;
    const auto place = [&](const std::string& pointer) { return s.fileName + ": " + pointer + ": "; };

    // The calendar, with the study's own closures.
    std::optional<TTradingCalendar> calendar;
    const TFirstDay firstDay = s.firstDay == 1 ? TFirstDay::One : TFirstDay::Zero;
    if (!s.calendar.empty()) {
        try {
            calendar = CalendarByCode(s.calendar);
        } catch (const Exception&) {
            RaiseWithPlace(place("/calendar"));
        }
        if (!s.holidays.empty()) {
            try {
                calendar->AddHolidays(ReadHolidayFile(StudyPath(s, s.holidays).string()));
            } catch (const Exception&) {
                RaiseWithPlace(place("/holidays"));
            }
        }
        result.countingText = CountingConventionText(*calendar, firstDay);
    }

    // The start of every pivot: its date, or its pivot in the price file.
    std::optional<TPriceSeries> prices;
    for (std::size_t i = 0; i < s.pivots.size(); ++i) {
        const TStudyPivot& pivot = s.pivots[i];
        if (pivot.date) {
            result.starts.push_back(*pivot.date);
            continue;
        }
        const std::string pointer = "/pivots/" + std::to_string(i) + "/pivot";
        if (!prices) {
            try {
                prices = ReadPriceFile(StudyPath(s, s.prices).string(), CurrentRegionalFormats()).series;
            } catch (const Exception&) {
                RaiseWithPlace(place("/prices"));
            }
        }
        const TPivotKinds kinds = pivot.kind == TStudyPivotKind::High  ? TPivotKinds::High
                                  : pivot.kind == TStudyPivotKind::Low ? TPivotKinds::Low
                                                                       : TPivotKinds::Both;
        const std::vector<TPivot> found = FindPivots(*prices, pivot.strength, kinds);
        const std::size_t k = static_cast<std::size_t>(pivot.pricePivot);
        if (k > found.size())
            throw EConvertError(place(pointer) + "the price file has " + std::to_string(found.size()) +
                                (kinds == TPivotKinds::Both ? "" : kinds == TPivotKinds::High ? " high" : " low") +
                                (found.size() == 1 ? " pivot" : " pivots") + " of strength " +
                                std::to_string(pivot.strength) + ", not " + std::to_string(k));
        result.starts.push_back(found[found.size() - k].time);
    }

    TValueWindow window;
    if (s.from) {
        TSerialDay lowDay = DayOf(*s.from);
        if (calendar) {
            try {
                lowDay = calendar->NthSession(lowDay, -1) + 1;
            } catch (const Exception&) {
                // No session before the range can be written: keep every value.
                InitFloatingPointEnvironment();
                lowDay = -693593;
            }
        }
        window.low = static_cast<double>(lowDay) - 1;
    }
    if (s.to) window.high = *s.to + 2;

    // Every line of every cycle set.
    std::vector<TRawHit> raw;
    std::size_t cycles = 0;
    for (const TStudyPivot& pivot : s.pivots)
        for (const TStudyCycleSet& set : pivot.cycles)
            cycles += set.offsets.empty() ? static_cast<std::size_t>(set.count) : set.offsets.size();
    raw.reserve(cycles);
    for (std::size_t i = 0; i < s.pivots.size(); ++i) {
        const TStudyPivot& pivot = s.pivots[i];
        for (std::size_t j = 0; j < pivot.cycles.size(); ++j) {
            const TStudyCycleSet& set = pivot.cycles[j];
            std::vector<bool> listed;
            if (!set.offsets.empty()) {
                listed.assign(static_cast<std::size_t>(*std::max_element(set.offsets.begin(), set.offsets.end())) + 1,
                              false);
                for (const int32_t n : set.offsets) listed[static_cast<std::size_t>(n)] = true;
            }
            THitCollector collector(raw, static_cast<int32_t>(i), static_cast<int32_t>(j),
                                    set.offsets.empty() ? nullptr : &listed, window);
            try {
                ProjectSet(set, result.starts[i], calendar ? &*calendar : nullptr, firstDay, collector);
            } catch (const Exception&) {
                InitFloatingPointEnvironment();
                RaiseWithPlace(place("/pivots/" + std::to_string(i) + "/cycles/" + std::to_string(j)));
            }
        }
    }

    // The day of each hit: its calendar date, with a calendar the first
    // session on or after it. The range defaults to the hits' days.
    std::vector<TSerialDateTime> hitDay(raw.size());
    std::vector<bool> dated(raw.size(), false);
    std::optional<TSerialDateTime> first, last;
    for (std::size_t k = 0; k < raw.size(); ++k) {
        auto day = CalendarDayOf(raw[k].value);
        if (!day || (s.to && *day > *s.to)) continue;
        if (calendar && !calendar->IsSession(DayOf(*day))) {
            try {
                day = static_cast<TSerialDateTime>(calendar->NthSession(DayOf(*day), 1));
            } catch (const Exception&) {
                // No session can be written after it: no day of any range.
                InitFloatingPointEnvironment();
                continue;
            }
        }
        hitDay[k] = *day;
        dated[k] = true;
        if (!first || *day < *first) first = *day;
        if (!last || *day > *last) last = *day;
    }
    if (!s.from && first) s.from = s.to ? std::min(*first, *s.to) : *first;
    if (!s.to && last) s.to = std::max(*last, *s.from);
    if (s.from && !s.to) s.to = s.from;
    if (s.to && !s.from) s.from = s.to;

    // The scored days: every calendar day, or every session, of the range.
    if (s.from) {
        if (calendar) {
            for (const TSerialDay d : calendar->SessionsIn(DayOf(*s.from), DayOf(*s.to)))
                result.days.push_back(static_cast<TSerialDateTime>(d));
            TSerialDateTime earliest = *s.from;
            for (const TSerialDateTime start : result.starts) earliest = std::min(earliest, start);
            const std::string warning = calendar->CoverageWarning(DayOf(earliest), DayOf(*s.to));
            if (!warning.empty()) result.warnings.push_back(warning);
        } else {
            for (TSerialDateTime d = *s.from; d <= *s.to; d += 1) result.days.push_back(d);
        }
    }
    const int32_t dayCount = static_cast<int32_t>(result.days.size());

    // The hits inside the range, by day (a counting sort keeps the study's
    // order within a day).
    std::vector<int32_t> perDay(static_cast<std::size_t>(dayCount) + 1, 0);
    // The index of each session among the scored days, by its calendar day.
    std::vector<int32_t> sessionIndex;
    if (calendar && s.from) {
        sessionIndex.assign(static_cast<std::size_t>(*s.to - *s.from) + 1, -1);
        for (int32_t d = 0; d < dayCount; ++d)
            sessionIndex[static_cast<std::size_t>(result.days[static_cast<std::size_t>(d)] - *s.from)] = d;
    }
    std::vector<int32_t> dayIndex(raw.size(), -1);
    for (std::size_t k = 0; k < raw.size(); ++k) {
        if (!dated[k] || hitDay[k] < *s.from || hitDay[k] > *s.to) continue;
        const auto offset = static_cast<std::size_t>(hitDay[k] - *s.from);
        dayIndex[k] = calendar ? sessionIndex[offset] : static_cast<int32_t>(offset);
        assert(dayIndex[k] >= 0);  // a hit's day is a session of the calendar that gave the days
        ++perDay[static_cast<std::size_t>(dayIndex[k]) + 1];
    }
    for (int32_t d = 0; d < dayCount; ++d) perDay[static_cast<std::size_t>(d) + 1] += perDay[static_cast<std::size_t>(d)];
    const std::vector<int32_t> dayStart = perDay;  // the first hit of each day, and the end
    const std::size_t kept = static_cast<std::size_t>(perDay[static_cast<std::size_t>(dayCount)]);
    std::vector<int32_t> order(kept);  // the raw hits by day
    for (std::size_t k = 0; k < raw.size(); ++k)
        if (dayIndex[k] >= 0) order[static_cast<std::size_t>(perDay[static_cast<std::size_t>(dayIndex[k])]++)] = static_cast<int32_t>(k);
    result.hits.reserve(kept);
    std::vector<int32_t> hitDays;
    hitDays.reserve(kept);
    for (const int32_t k : order) {
        TRawHit& r = raw[static_cast<std::size_t>(k)];
        const int32_t day = dayIndex[static_cast<std::size_t>(k)];
        result.hits.push_back({r.pivot, r.cycleSet, r.cycle, std::move(r.label), r.value, day});
        hitDays.push_back(day);
    }

    result.scores = ScoreDays(hitDays, dayCount, s.tolerance);

    // The clusters: maximal runs of days scoring minHits or more.
    std::vector<int32_t> seenIn(s.pivots.size(), -1);
    for (int32_t d = 0; d < dayCount;) {
        if (result.scores[static_cast<std::size_t>(d)] < s.minHits) {
            ++d;
            continue;
        }
        TCluster c;
        c.first = c.peak = d;
        while (d < dayCount && result.scores[static_cast<std::size_t>(d)] >= s.minHits) {
            if (result.scores[static_cast<std::size_t>(d)] > result.scores[static_cast<std::size_t>(c.peak)]) c.peak = d;
            ++d;
        }
        c.last = d - 1;
        c.score = result.scores[static_cast<std::size_t>(c.peak)];
        const int32_t low = std::max<int32_t>(0, c.peak - s.tolerance);
        const int32_t high = static_cast<int32_t>(std::min<int64_t>(dayCount - 1, int64_t{c.peak} + s.tolerance));
        c.firstHit = dayStart[static_cast<std::size_t>(low)];
        c.hitCount = dayStart[static_cast<std::size_t>(high) + 1] - c.firstHit;
        const int32_t mark = static_cast<int32_t>(result.clusters.size());
        for (int32_t h = c.firstHit; h < c.firstHit + c.hitCount; ++h) {
            int32_t& seen = seenIn[static_cast<std::size_t>(result.hits[static_cast<std::size_t>(h)].pivot)];
            if (seen != mark) {
                seen = mark;
                ++c.pivots;
            }
        }
        result.clusters.push_back(c);
    }
    std::stable_sort(result.clusters.begin(), result.clusters.end(),
                     [](const TCluster& a, const TCluster& b) { return a.score > b.score; });

    if (dayCount > 0) {
        result.averageScore = static_cast<double>(result.hits.size()) * (2.0 * s.tolerance + 1) / dayCount;
        result.crowded = 2 * result.averageScore >= s.minHits;
        if (result.crowded) result.warnings.push_back(CrowdingWarning(result.averageScore, s.minHits));
    }
    return result;
}

}  // namespace horavant
