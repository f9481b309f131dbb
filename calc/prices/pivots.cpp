#include "prices/pivots.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "base/errors.h"
#include "base/text_helpers.h"

namespace horavant {
namespace {

constexpr int kMaxAtrLength = 1000;

// Each name beside its value, for both ways.
template <class T>
struct TNamed {
    T Value;
    const char* Name;
};
constexpr TNamed<TPivotKinds> kKindsNames[] = {
    {TPivotKinds::High, "high"}, {TPivotKinds::Low, "low"}, {TPivotKinds::Both, "both"}};
constexpr TNamed<TPlateauBar> kPlateauNames[] = {
    {TPlateauBar::First, "first"}, {TPlateauBar::Middle, "middle"}, {TPlateauBar::None, "none"}};
constexpr TNamed<TPivotPrices> kPricesNames[] = {{TPivotPrices::HighLow, "high-low"}, {TPivotPrices::Close, "close"}};

template <class T, std::size_t N>
const char* NameOf(const TNamed<T> (&names)[N], T value) {
    for (const TNamed<T>& n : names)
        if (n.Value == value) return n.Name;
    return "";
}

template <class T, std::size_t N>
std::optional<T> ValueOf(const TNamed<T> (&names)[N], std::string_view name) {
    for (const TNamed<T>& n : names)
        if (name == n.Name) return n.Value;
    return std::nullopt;
}

// The price a rule reads of a bar for its highs (High) or its lows (Low).
struct TPrices {
    const std::vector<TPriceBar>& bars;
    bool closes;
    double High(std::size_t i) const { return closes ? bars[i].Close : bars[i].High; }
    double Low(std::size_t i) const { return closes ? bars[i].Close : bars[i].Low; }
};

// The strength rule's look at the run of equal values that starts at bar
// i, for highs (Above) or lows of one field: pushes its pivot, if it is one,
// and gives the bar to look at next. Most bars fail at once against a
// neighbour; only the others look for the end of their run.
template <bool Above, double TPriceBar::*Field>
std::size_t StrengthSwingAt(const std::vector<TPriceBar>& bars, std::size_t i, const TPivotRule& rule,
                            std::vector<TPivot>& out) {
    const std::size_t n = bars.size();
    const std::size_t left = static_cast<std::size_t>(rule.Left), right = static_cast<std::size_t>(rule.Right);
    const auto beyond = [](double other, double v) { return Above ? other < v : other > v; };
    const double v = bars[i].*Field;
    if (!beyond(bars[i - 1].*Field, v)) return i + 1;
    const double after = bars[i + 1].*Field;
    if (after != v && !beyond(after, v)) return i + 1;
    std::size_t last = i;
    while (last + 1 < n && bars[last + 1].*Field == v) ++last;
    if (last + right >= n || (last > i && rule.Plateau == TPlateauBar::None)) return last + 1;
    bool swing = true;
    for (std::size_t k = 2; k <= left && swing; ++k) swing = beyond(bars[i - k].*Field, v);
    for (std::size_t k = 1; k <= right && swing; ++k) swing = beyond(bars[last + k].*Field, v);
    if (swing) {
        const std::size_t bar = rule.Plateau == TPlateauBar::Middle ? i + (last - i) / 2 : i;
        out.push_back({bar, bars[bar].Time, Above ? TPivotKind::High : TPivotKind::Low, v, rule.Left, true});
    }
    return last + 1;
}

// The swing highs and lows of the strength rule in one pass over the bars,
// each kind oldest first.
template <double TPriceBar::*HighField, double TPriceBar::*LowField>
void StrengthSwings(const std::vector<TPriceBar>& bars, const TPivotRule& rule, std::vector<TPivot>& highs,
                    std::vector<TPivot>& lows) {
    const std::size_t left = static_cast<std::size_t>(rule.Left), right = static_cast<std::size_t>(rule.Right);
    const bool wantHighs = rule.Kinds != TPivotKinds::Low, wantLows = rule.Kinds != TPivotKinds::High;
    std::size_t nextHigh = wantHighs ? left : bars.size(), nextLow = wantLows ? left : bars.size();
    for (std::size_t i = left; i + right < bars.size(); ++i) {
        if (i == nextHigh) nextHigh = StrengthSwingAt<true, HighField>(bars, i, rule, highs);
        if (i == nextLow) nextLow = StrengthSwingAt<false, LowField>(bars, i, rule, lows);
    }
}

// The average true range at each bar (Wilder's smoothing over length bars),
// NaN before the first full length.
std::vector<double> AverageTrueRange(const TPrices& prices, int length) {
    const std::size_t n = prices.bars.size(), len = static_cast<std::size_t>(length);
    std::vector<double> atr(n, std::numeric_limits<double>::quiet_NaN());
    long double sum = 0, average = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const long double high = prices.High(i), low = prices.Low(i);
        long double range = high - low;
        if (i > 0) {
            const long double close = prices.bars[i - 1].Close;
            range = std::max({range, std::fabs(high - close), std::fabs(low - close)});
        }
        if (i < len) {
            sum += range;
            if (i + 1 == len) average = sum / len;
        } else {
            average = (average * (len - 1) + range) / len;
        }
        if (i + 1 >= len) atr[i] = static_cast<double>(average);
    }
    return atr;
}

std::vector<TPivot> ZigZag(const TPrices& prices, const TSwingSize& swing) {
    const std::size_t n = prices.bars.size();
    std::vector<TPivot> out;
    if (n == 0) return out;
    const std::vector<double> atr =
        swing.Unit == TSwingSize::TUnit::Atr ? AverageTrueRange(prices, swing.AtrLength) : std::vector<double>{};
    // Whether a move from extreme to price at bar i, up or down, is a swing.
    // No ATR yet: none.
    const auto far = [&](double extreme, double price, std::size_t i, bool up) {
        const long double move = up ? static_cast<long double>(price) - extreme : static_cast<long double>(extreme) - price;
        if (!(move > 0)) return false;
        if (swing.Unit == TSwingSize::TUnit::Percent)
            return move >= std::fabs(static_cast<long double>(extreme)) * swing.Size / 100;
        return !std::isnan(atr[i]) && move >= static_cast<long double>(swing.Size) * atr[i];
    };
    const auto pivot = [&](std::size_t bar, TPivotKind kind, bool confirmed) {
        const double price = kind == TPivotKind::High ? prices.High(bar) : prices.Low(bar);
        out.push_back({bar, prices.bars[bar].Time, kind, price, 0, confirmed});
    };
    int trend = 0;  // +1 rising from a confirmed low, -1 falling from a confirmed high
    std::size_t high = 0, low = 0;  // the extremes: so far, or of the swing under way
    for (std::size_t i = 1; i < n; ++i) {
        if (trend == 0) {
            // Which way the first swing goes: the first move far enough from
            // the lowest low or the highest high before this bar, that bar
            // staying the extreme (the earlier one when both are).
            const bool newHigh = prices.High(i) > prices.High(high), newLow = prices.Low(i) < prices.Low(low);
            const bool up = !newLow && far(prices.Low(low), prices.High(i), i, true);
            const bool down = !newHigh && far(prices.High(high), prices.Low(i), i, false);
            if (up && (!down || low < high)) {
                pivot(low, TPivotKind::Low, true);
                trend = 1;
                high = low + 1;
                for (std::size_t k = low + 1; k <= i; ++k)
                    if (prices.High(k) > prices.High(high)) high = k;
            } else if (down) {
                pivot(high, TPivotKind::High, true);
                trend = -1;
                low = high + 1;
                for (std::size_t k = high + 1; k <= i; ++k)
                    if (prices.Low(k) < prices.Low(low)) low = k;
            } else {
                if (newHigh) high = i;
                if (newLow) low = i;
                continue;
            }
        }
        // A reversal first (a bar does not confirm its own high or low): the
        // extreme is a pivot once the price has moved the swing's size from
        // it, and stays one; the new swing's extreme is the extreme of the
        // bars since it (the earliest of equal ones). Else a new extreme of
        // the swing under way.
        if (trend > 0) {
            if (high < i && far(prices.High(high), prices.Low(i), i, false)) {
                pivot(high, TPivotKind::High, true);
                trend = -1;
                low = high + 1;
                for (std::size_t k = high + 2; k <= i; ++k)
                    if (prices.Low(k) < prices.Low(low)) low = k;
            } else if (prices.High(i) > prices.High(high)) {
                high = i;
            }
        } else {
            if (low < i && far(prices.Low(low), prices.High(i), i, true)) {
                pivot(low, TPivotKind::Low, true);
                trend = 1;
                high = low + 1;
                for (std::size_t k = low + 2; k <= i; ++k)
                    if (prices.High(k) > prices.High(high)) high = k;
            } else if (prices.Low(i) < prices.Low(low)) {
                low = i;
            }
        }
    }
    if (trend > 0) pivot(high, TPivotKind::High, false);
    if (trend < 0) pivot(low, TPivotKind::Low, false);
    return out;
}

void CheckStrength(int strength) {
    if (strength < kMinPivotStrength || strength > kMaxPivotStrength)
        throw EConvertError("The pivot strength " + std::to_string(strength) + " is not from 1 to 100");
}

// Without an exponent, as SwingSizeFromText reads it back: the shortest
// fixed text of the double (at most 309 digits before the point).
std::string NumberText(double value) {
    char buffer[400];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
}

}  // namespace

std::vector<TPivot> FindPivots(const TPriceSeries& series, const TPivotRule& rule) {
    const TPrices prices{series.Bars, rule.On == TPivotPrices::Close};
    std::vector<TPivot> pivots;
    if (rule.Swing) {
        const TSwingSize& s = *rule.Swing;
        if (!(s.Size > 0) || !std::isfinite(s.Size))
            throw EConvertError("The swing size " + NumberText(s.Size) + " is not above 0");
        if (s.AtrLength < 1 || s.AtrLength > kMaxAtrLength)
            throw EConvertError("The ATR length " + std::to_string(s.AtrLength) + " is not from 1 to 1000");
        pivots = ZigZag(prices, s);
    } else {
        CheckStrength(rule.Left);
        CheckStrength(rule.Right);
        std::vector<TPivot> highs, lows;
        if (rule.On == TPivotPrices::Close) StrengthSwings<&TPriceBar::Close, &TPriceBar::Close>(series.Bars, rule, highs, lows);
        else StrengthSwings<&TPriceBar::High, &TPriceBar::Low>(series.Bars, rule, highs, lows);
        pivots.resize(highs.size() + lows.size());
        // A bar that is both gives the high first.
        std::merge(highs.begin(), highs.end(), lows.begin(), lows.end(), pivots.begin(),
                   [](const TPivot& a, const TPivot& b) { return a.Bar < b.Bar; });
        return pivots;
    }
    if (const std::optional<TPivotKind> keep = OnlyKind(rule.Kinds))
        std::erase_if(pivots, [&](const TPivot& p) { return p.Kind != *keep; });
    return pivots;
}

std::vector<TPivot> FindPivots(const TPriceSeries& series, int strength, TPivotKinds kinds) {
    TPivotRule rule;
    rule.SetStrength(strength);
    rule.Kinds = kinds;
    return FindPivots(series, rule);
}

std::string PivotRuleText(const TPivotRule& rule) {
    std::string text;
    if (rule.Swing) {
        const TSwingSize& s = *rule.Swing;
        text = "swing of " + NumberText(s.Size) +
               (s.Unit == TSwingSize::TUnit::Percent ? "%" : " ATR(" + std::to_string(s.AtrLength) + ")");
    } else {
        text = "strength " + std::to_string(rule.Left);
        if (rule.Right != rule.Left) text += " left, " + std::to_string(rule.Right) + " right";
        if (rule.Plateau == TPlateauBar::Middle) text += ", plateaus at their middle bar";
        if (rule.Plateau == TPlateauBar::None) text += ", no pivot on a plateau";
    }
    if (rule.On == TPivotPrices::Close) text += ", of closes";
    return text;
}

std::optional<TSwingSize> SwingSizeFromText(std::string_view text) {
    TSwingSize swing;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, swing.Size, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr == text.data()) return std::nullopt;
    const std::string_view unit(result.ptr, static_cast<std::size_t>(end - result.ptr));
    if (unit == "%") {
        swing.Unit = TSwingSize::TUnit::Percent;
        return swing;
    }
    if (unit.size() < 3 || !EqualNoCase(unit.substr(0, 3), "atr")) return std::nullopt;
    swing.Unit = TSwingSize::TUnit::Atr;
    const std::string_view length = unit.substr(3);
    if (length.empty()) return swing;
    const auto n = std::from_chars(length.data(), length.data() + length.size(), swing.AtrLength);
    if (n.ec != std::errc() || n.ptr != length.data() + length.size()) return std::nullopt;
    return swing;
}

std::string SwingSizeText(const TSwingSize& swing) {
    if (swing.Unit == TSwingSize::TUnit::Percent) return NumberText(swing.Size) + "%";
    return NumberText(swing.Size) + "atr" + (swing.AtrLength == kDefaultAtrLength ? "" : std::to_string(swing.AtrLength));
}

std::optional<TPivot> RecentPivot(const std::vector<TPivot>& pivots, std::size_t k) {
    if (k < 1 || k > pivots.size()) return std::nullopt;
    return pivots[pivots.size() - k];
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

const char* PivotKindName(TPivotKind kind) { return PivotKindsName(KindsOf(kind)); }
const char* PivotKindsName(TPivotKinds kinds) { return NameOf(kKindsNames, kinds); }
const char* PlateauBarName(TPlateauBar bar) { return NameOf(kPlateauNames, bar); }
const char* PivotPricesName(TPivotPrices prices) { return NameOf(kPricesNames, prices); }

std::optional<TPivotKind> PivotKindFromName(std::string_view name) {
    const std::optional<TPivotKinds> kinds = PivotKindsFromName(name);
    return kinds ? OnlyKind(*kinds) : std::nullopt;
}
std::optional<TPivotKinds> PivotKindsFromName(std::string_view name) { return ValueOf(kKindsNames, name); }
std::optional<TPlateauBar> PlateauBarFromName(std::string_view name) { return ValueOf(kPlateauNames, name); }
std::optional<TPivotPrices> PivotPricesFromName(std::string_view name) { return ValueOf(kPricesNames, name); }

TPivotKinds KindsOf(TPivotKind kind) { return kind == TPivotKind::High ? TPivotKinds::High : TPivotKinds::Low; }

std::optional<TPivotKind> OnlyKind(TPivotKinds kinds) {
    if (kinds == TPivotKinds::High) return TPivotKind::High;
    if (kinds == TPivotKinds::Low) return TPivotKind::Low;
    return std::nullopt;
}

}  // namespace horavant
