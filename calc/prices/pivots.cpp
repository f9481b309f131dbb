#include "pivots.h"

#include <cmath>
#include <string>

#include "errors.h"

namespace horavant {
namespace {

// Whether bar i's value is strictly above (sign +1) or below (-1) that of
// each of the n bars on either side. Most bars fail at the first neighbour.
template <double TPriceBar::*Field, bool Above>
bool IsSwing(const std::vector<TPriceBar>& bars, std::size_t i, std::size_t n) {
    const double value = bars[i].*Field;
    for (std::size_t k = 1; k <= n; ++k) {
        const double before = bars[i - k].*Field, after = bars[i + k].*Field;
        if (Above ? !(value > before && value > after) : !(value < before && value < after)) return false;
    }
    return true;
}

}  // namespace

std::vector<TPivot> FindPivots(const TPriceSeries& series, int strength, TPivotKinds kinds) {
    if (strength < kMinPivotStrength || strength > kMaxPivotStrength)
        throw EConvertError("The pivot strength " + std::to_string(strength) + " is not from 1 to 100");
    const std::vector<TPriceBar>& bars = series.Bars;
    const std::size_t n = static_cast<std::size_t>(strength);
    std::vector<TPivot> pivots;
    if (bars.size() < 2 * n + 1) return pivots;
    const bool highs = kinds != TPivotKinds::Low, lows = kinds != TPivotKinds::High;
    for (std::size_t i = n; i + n < bars.size(); ++i) {
        if (highs && IsSwing<&TPriceBar::High, true>(bars, i, n))
            pivots.push_back({i, bars[i].Time, TPivotKind::High, bars[i].High, strength});
        if (lows && IsSwing<&TPriceBar::Low, false>(bars, i, n))
            pivots.push_back({i, bars[i].Time, TPivotKind::Low, bars[i].Low, strength});
    }
    return pivots;
}

// Compared in time, not by the raw value: before 30 December 1899 a later
// time of day has the smaller value.
bool TTimeRange::Contains(TSerialDateTime time) const {
    if (From && ChronologicalOrder(time, *From) < 0) return false;
    if (!To) return true;
    return ToWholeDay ? std::trunc(time) <= std::trunc(*To) : ChronologicalOrder(time, *To) <= 0;
}

std::vector<TPivot> PivotsInRange(std::vector<TPivot> pivots, const TTimeRange& range) {
    std::erase_if(pivots, [&](const TPivot& p) { return !range.Contains(p.Time); });
    return pivots;
}

const char* PivotKindName(TPivotKind kind) { return kind == TPivotKind::High ? "high" : "low"; }

std::optional<TPivot> RecentPivot(const std::vector<TPivot>& pivots, std::size_t k) {
    if (k < 1 || k > pivots.size()) return std::nullopt;
    return pivots[pivots.size() - k];
}

}  // namespace horavant
