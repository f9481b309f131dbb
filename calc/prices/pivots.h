#pragma once
// Swing highs and lows. A swing high of strength N is a bar whose High is
// strictly above the High of each of the N bars before it and the N bars after
// it; a swing low likewise with Low. The first and last N bars cannot be
// confirmed and are never pivots. A close-only series has High = Low = Close.
#include <cstddef>
#include <optional>
#include <vector>

#include "prices.h"
#include "serial_date.h"

namespace horavant {

enum class TPivotKind { High, Low };
enum class TPivotKinds { High, Low, Both };

inline constexpr int kMinPivotStrength = 1;
inline constexpr int kMaxPivotStrength = 100;
inline constexpr int kDefaultPivotStrength = 5;

struct TPivot {
    std::size_t Bar = 0;  // index into the series' bars
    TSerialDateTime Time = 0;
    TPivotKind Kind = TPivotKind::High;
    double Price = 0;
    int Strength = 0;
};

// The pivots of the series, oldest first; a bar that is both a swing high and
// a swing low gives the high first. Raises EConvertError when strength is
// outside 1 to 100.
std::vector<TPivot> FindPivots(const TPriceSeries& series, int strength = kDefaultPivotStrength,
                               TPivotKinds kinds = TPivotKinds::Both);

// The k-th most recent of the pivots (1 is the latest), or nothing when
// there are fewer than k.
std::optional<TPivot> RecentPivot(const std::vector<TPivot>& pivots, std::size_t k);

// A span of time to list bars or pivots in, each end optional and
// included. A To given as a day alone (ToWholeDay) takes in that whole day.
struct TTimeRange {
    std::optional<TSerialDateTime> From, To;
    bool ToWholeDay = false;

    bool Contains(TSerialDateTime time) const;
};

// The pivots whose time is in the range, in their order.
std::vector<TPivot> PivotsInRange(std::vector<TPivot> pivots, const TTimeRange& range);

// "high" or "low".
const char* PivotKindName(TPivotKind kind);

}  // namespace horavant
