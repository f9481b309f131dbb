#include "analysis/call_outcome.h"

#include <algorithm>
#include <cstdlib>

#include "sessions/calendars.h"

namespace horavant {
namespace {

int64_t Wrap(int64_t x, int64_t m) {
    const int64_t r = x % m;
    return r < 0 ? r + m : r;
}

// A turn's distance from a peak's bar, in bars.
int64_t Distance(std::size_t turnBar, std::size_t peakBar) {
    return static_cast<int64_t>(turnBar) - static_cast<int64_t>(peakBar);
}

}  // namespace

TCallJudge::TCallJudge(const TPriceSeries& series, const TPivotRule& turns, int32_t tolerance)
    : tolerance_(tolerance), right_(turns.Swing ? 0 : turns.Right), swing_(turns.Swing.has_value()) {
    for (const TPriceBar& bar : series.Bars) days_.push_back(DayOf(bar.Time));
    for (const TPivot& turn : FindPivots(series, turns))
        if (turn.Confirmed) turnBars_.push_back(turn.Bar);
    const auto n = static_cast<int64_t>(days_.size());
    const int64_t lastConfirmable =
        swing_ ? (turnBars_.empty() ? -1 : static_cast<int64_t>(turnBars_.back())) : n - 1 - right_;
    if (lastConfirmable < 0) return;
    covered_.assign(static_cast<std::size_t>(lastConfirmable + 1), 0);
    // The turns are in order: the first within reach of bar i moves on only.
    int64_t covered = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < covered_.size(); ++i) {
        while (next < turnBars_.size() && Distance(turnBars_[next], i) < -tolerance_) ++next;
        covered_[i] = next < turnBars_.size() && Distance(turnBars_[next], i) <= tolerance_;
        covered += covered_[i];
    }
    coveredShare_ = static_cast<double>(covered) / static_cast<double>(covered_.size());
}

std::size_t TCallJudge::BarOf(TSerialDay peak) const {
    return static_cast<std::size_t>(std::lower_bound(days_.begin(), days_.end(), peak) - days_.begin());
}

std::optional<TCallOutcome> TCallJudge::Judge(TSerialDay peak) const {
    const auto n = static_cast<int64_t>(days_.size());
    const std::size_t peakBar = BarOf(peak);
    const auto distance = [&](std::size_t t) { return Distance(t, peakBar); };
    if (static_cast<int64_t>(peakBar) >= n) return std::nullopt;
    const bool passed = swing_ ? !turnBars_.empty() && distance(turnBars_.back()) > tolerance_
                               : n - 1 >= static_cast<int64_t>(peakBar) + tolerance_ + right_;
    if (!passed) return std::nullopt;
    TCallOutcome outcome;
    int64_t nearest = INT64_MAX;
    for (const std::size_t t : turnBars_) {
        const int64_t d = distance(t);
        if (d < -tolerance_ || d > tolerance_ || std::abs(d) >= nearest) continue;
        nearest = std::abs(d);
        outcome.Hit = true;
        outcome.Turn = days_[t];
    }
    return outcome;
}

TCallsTest TestCalls(const std::vector<TJudgedCall>& calls, int32_t shifts) {
    struct TTested {
        const TCallJudge* Judge;
        int64_t Bar;
        bool Hit;
    };
    std::vector<TTested> tested;
    for (const TJudgedCall& call : calls) {
        const std::vector<uint8_t>& covered = call.Judge->Covered();
        if (covered.empty()) continue;
        const auto bar = static_cast<int64_t>(std::min(call.Judge->BarOf(call.Peak), covered.size() - 1));
        tested.push_back({call.Judge, bar, call.Hit});
    }
    TCallsTest test;
    test.Calls = static_cast<int32_t>(tested.size());
    if (tested.empty()) return test;
    double chance = 0;
    for (const TTested& t : tested) {
        test.Hits += t.Hit;
        chance += t.Judge->CoveredShare();
    }
    test.Rate = static_cast<double>(test.Hits) / test.Calls;
    test.ChanceRate = chance / test.Calls;
    int64_t asGood = 0;
    for (int64_t s = -shifts; s <= shifts; ++s) {
        if (s == 0) continue;
        int64_t hits = 0;
        for (const TTested& t : tested) {
            const std::vector<uint8_t>& covered = t.Judge->Covered();
            hits += covered[static_cast<std::size_t>(Wrap(t.Bar + s, static_cast<int64_t>(covered.size())))];
        }
        asGood += hits >= test.Hits;
    }
    test.P = static_cast<double>(1 + asGood) / static_cast<double>(1 + 2 * static_cast<int64_t>(shifts));
    return test;
}

}  // namespace horavant
