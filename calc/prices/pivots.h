#pragma once
// Swing highs and lows, by one of two rules.
//
// Strength (the default): a swing high of left strength L and right
// strength R is a bar whose High is strictly above the High of each of the L
// bars before it and the R bars after it; a swing low likewise with Low. A
// plateau, a run of equal Highs strictly above the L bars before the run and
// the R bars after it, is one swing high, carried by the run's first bar (or
// its middle one, the earlier of two, or none at all, as the rule says). The
// first L and last R bars cannot be confirmed and are never pivots.
//
// Swing (ZigZag): highs and lows alternate; a high is confirmed once the
// price has fallen from it by at least the swing's size (a percentage of the
// high, or a multiple of the average true range at the bar that falls that
// far), a low likewise once the price has risen; each pivot is the extreme
// bar of its swing. The last extreme is a pivot not yet confirmed.
//
// Of closes (On::Close) both rules read the Close for High and Low; a
// close-only series has High = Low = Close anyway.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/serial_date.h"
#include "prices/prices.h"

namespace horavant {

enum class TPivotKind { High, Low };
enum class TPivotKinds { High, Low, Both };

inline constexpr int kMinPivotStrength = 1;
inline constexpr int kMaxPivotStrength = 100;
inline constexpr int kDefaultPivotStrength = 5;
// The average true range's length when a swing names none: Wilder's 14.
inline constexpr int kDefaultAtrLength = 14;

// Which bar of a plateau carries its pivot; None makes no pivot of a plateau.
enum class TPlateauBar { First, Middle, None };
// The prices pivots are found on.
enum class TPivotPrices { HighLow, Close };

// A ZigZag swing size: a percentage of the extreme's price, or a multiple
// of the average true range of AtrLength bars (Wilder's smoothing).
struct TSwingSize {
    enum class TUnit { Percent, Atr } Unit = TUnit::Percent;
    double Size = 5;
    int AtrLength = kDefaultAtrLength;

    bool operator==(const TSwingSize&) const = default;
};

struct TPivotRule {
    int Left = kDefaultPivotStrength;
    int Right = kDefaultPivotStrength;
    TPlateauBar Plateau = TPlateauBar::First;
    TPivotPrices On = TPivotPrices::HighLow;
    std::optional<TSwingSize> Swing;  // the ZigZag rule in place of strength
    TPivotKinds Kinds = TPivotKinds::Both;

    // The strength rule's sides: the left and the right strength each the
    // strength unless given on its own.
    void SetStrength(int strength, std::optional<int> left = std::nullopt, std::optional<int> right = std::nullopt) {
        Left = left.value_or(strength);
        Right = right.value_or(strength);
    }
    // The one strength of both sides; nothing for a swing or sides that differ.
    std::optional<int> OneStrength() const {
        if (Swing || Left != Right) return std::nullopt;
        return Left;
    }
    bool operator==(const TPivotRule&) const = default;
};

struct TPivot {
    std::size_t Bar = 0;  // index into the series' bars
    TSerialDateTime Time = 0;
    TPivotKind Kind = TPivotKind::High;
    double Price = 0;
    int Strength = 0;        // the left strength; 0 for a swing's pivot
    bool Confirmed = true;   // false for the last swing's extreme
};

// The pivots of the series, oldest first; a bar that is both a swing high and
// a swing low gives the high first. Raises EConvertError when a strength is
// outside 1 to 100, a swing's size is not above 0 or its ATR length is
// outside 1 to 1000.
std::vector<TPivot> FindPivots(const TPriceSeries& series, const TPivotRule& rule);
// The strength rule with one strength on both sides.
std::vector<TPivot> FindPivots(const TPriceSeries& series, int strength = kDefaultPivotStrength,
                               TPivotKinds kinds = TPivotKinds::Both);

// The rule in words, for summaries and messages: "strength 5",
// "strength 3 left, 2 right, plateaus at their middle bar, of closes",
// "swing of 5%", "swing of 2 ATR(14)".
std::string PivotRuleText(const TPivotRule& rule);

// Reads a swing size: "5%" or "2atr", "2atr20" for an ATR of 20 bars;
// nothing when the text is neither. SwingSizeText writes it back so.
std::optional<TSwingSize> SwingSizeFromText(std::string_view text);
std::string SwingSizeText(const TSwingSize& swing);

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

// The names of kinds, plateau bars and prices as studies, the command line
// and the ledger write them; each read back by its FromName, which gives
// nothing for a name it does not know.
const char* PivotKindName(TPivotKind kind);        // "high", "low"
const char* PivotKindsName(TPivotKinds kinds);     // "high", "low", "both"
const char* PlateauBarName(TPlateauBar bar);       // "first", "middle", "none"
const char* PivotPricesName(TPivotPrices prices);  // "high-low", "close"
std::optional<TPivotKind> PivotKindFromName(std::string_view name);
std::optional<TPivotKinds> PivotKindsFromName(std::string_view name);
std::optional<TPlateauBar> PlateauBarFromName(std::string_view name);
std::optional<TPivotPrices> PivotPricesFromName(std::string_view name);

// The one kind that the kinds keep; nothing for Both.
std::optional<TPivotKind> OnlyKind(TPivotKinds kinds);
// The kinds that keep the one kind.
TPivotKinds KindsOf(TPivotKind kind);

}  // namespace horavant
