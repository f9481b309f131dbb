// Hits, scores and clusters of a study.
#include <algorithm>
#include <cmath>

#include "clusters.h"
#include "errors.h"
#include "extended.h"
#include "ics_writer.h"
#include "increments.h"

namespace horavant {
namespace {

// One line of a cycle set, before its day is known.
struct TRawHit {
    int32_t pivot, cycleSet, cycle;
    std::string label;
    TSerialDateTime value;
};

// Keeps the lines of one cycle set: one per cycle (a projection that writes
// two lines of one cycle, as natural squares with the square of nine do,
// writes the same date twice, which is one count and not two), the start
// left out, and, for a list of offsets, only the cycles listed.
class THitCollector : public TCycleSink {
public:
    THitCollector(std::vector<TRawHit>& hits, int32_t pivot, int32_t cycleSet, const std::vector<bool>* listed)
        : hits_(hits), pivot_(pivot), cycleSet_(cycleSet), listed_(listed) {}
    void Append(const TCycleLine& line) override {
        if (line.cycle == 0 || line.cycle == lastCycle_) return;
        lastCycle_ = line.cycle;
        if (listed_ && !(*listed_)[static_cast<std::size_t>(line.cycle)]) return;
        hits_.push_back({pivot_, cycleSet_, line.cycle, std::string(line.label), line.value});
    }

private:
    std::vector<TRawHit>& hits_;
    int32_t pivot_, cycleSet_;
    const std::vector<bool>* listed_;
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

// Projects one cycle set from its pivot's start into hits.
void ProjectSet(const TStudyCycleSet& set, TSerialDateTime start, THitCollector& collector) {
    const int32_t direction = set.backward ? -1 : 1;
    const double increment = IncrementOf(set);
    if (set.offsets.empty()) {
        ProjectCycles(start, set.count, increment, direction, set.base, set.options, collector);
        return;
    }
    // Each listed cycle number is the equal-step cycle of that number.
    const int32_t last = *std::max_element(set.offsets.begin(), set.offsets.end());
    ProjectCycles(start, last, increment, direction, 0, TCycleOptions{}, collector);
}

// The whole serial day that a value's date text shows (to the millisecond);
// nothing outside the years 1 to 9999.
std::optional<TSerialDateTime> CalendarDayOf(TSerialDateTime value) {
    if (!IcsHasDate(value)) return std::nullopt;
    const TDecodedDateTime p = SplitSerialDateTime(value);
    return SerialFromCalendarDate(p.year, p.month, p.day);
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

    // The start of every pivot.
    for (std::size_t i = 0; i < s.pivots.size(); ++i) {
        const TStudyPivot& pivot = s.pivots[i];
        if (!pivot.date)
            throw EConvertError(s.fileName + ": /pivots/" + std::to_string(i) +
                                "/pivot: price files are not read by this build");
        result.starts.push_back(*pivot.date);
    }

    // Every line of every cycle set.
    std::vector<TRawHit> raw;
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
                                    set.offsets.empty() ? nullptr : &listed);
            try {
                ProjectSet(set, result.starts[i], collector);
            } catch (const Exception&) {
                InitFloatingPointEnvironment();
                RaiseWithPlace(s.fileName + ": /pivots/" + std::to_string(i) + "/cycles/" + std::to_string(j) +
                               ": ");
            }
        }
    }

    // The calendar date of each hit; the range defaults to the hits' days.
    std::vector<TSerialDateTime> hitDay(raw.size());
    std::vector<bool> dated(raw.size(), false);
    std::optional<TSerialDateTime> first, last;
    for (std::size_t k = 0; k < raw.size(); ++k) {
        const TSerialDateTime v = raw[k].value;
        // Far outside the range a value need not be split at all.
        if ((s.from && v < *s.from - 2) || (s.to && v > *s.to + 2)) continue;
        const auto day = CalendarDayOf(v);
        if (!day) continue;
        hitDay[k] = *day;
        dated[k] = true;
        if (!first || *day < *first) first = *day;
        if (!last || *day > *last) last = *day;
    }
    if (!s.from && first) s.from = s.to ? std::min(*first, *s.to) : *first;
    if (!s.to && last) s.to = std::max(*last, *s.from);
    if (s.from && !s.to) s.to = s.from;
    if (s.to && !s.from) s.from = s.to;

    // The scored days: every calendar day of the range.
    if (s.from) {
        for (TSerialDateTime d = *s.from; d <= *s.to; d += 1) result.days.push_back(d);
    }
    const int32_t dayCount = static_cast<int32_t>(result.days.size());

    // The hits inside the range, by day (a counting sort keeps the study's
    // order within a day).
    std::vector<int32_t> perDay(static_cast<std::size_t>(dayCount) + 1, 0);
    std::vector<int32_t> dayIndex(raw.size(), -1);
    for (std::size_t k = 0; k < raw.size(); ++k) {
        if (!dated[k] || hitDay[k] < *s.from || hitDay[k] > *s.to) continue;
        dayIndex[k] = static_cast<int32_t>(hitDay[k] - *s.from);
        ++perDay[static_cast<std::size_t>(dayIndex[k]) + 1];
    }
    for (int32_t d = 0; d < dayCount; ++d) perDay[static_cast<std::size_t>(d) + 1] += perDay[static_cast<std::size_t>(d)];
    const std::vector<int32_t> dayStart = perDay;  // the first hit of each day, and the end
    result.hits.resize(static_cast<std::size_t>(dayCount == 0 ? 0 : perDay[static_cast<std::size_t>(dayCount)]));
    std::vector<int32_t> hitDays(result.hits.size());
    for (std::size_t k = 0; k < raw.size(); ++k) {
        if (dayIndex[k] < 0) continue;
        const std::size_t at = static_cast<std::size_t>(perDay[static_cast<std::size_t>(dayIndex[k])]++);
        TRawHit& r = raw[k];
        result.hits[at] = {r.pivot, r.cycleSet, r.cycle, std::move(r.label), r.value, dayIndex[k]};
        hitDays[at] = dayIndex[k];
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
