// The counting units and their names.
#include "sessions/count_unit.h"

#include <algorithm>
#include <iterator>

namespace horavant {
namespace {

// Indexed by TCountUnit.
constexpr std::string_view kCountUnitNames[] = {"minutes", "hours",    "days",          "weeks",          "months",
                                                "other",   "sessions", "trading-hours", "trading-minutes"};

// An increment is the count unit of its own number.
static_assert(static_cast<int>(TCountUnit::Minutes) == static_cast<int>(TIncrementUnit::Minutes));
static_assert(static_cast<int>(TCountUnit::Days) == static_cast<int>(TIncrementUnit::Days));
static_assert(static_cast<int>(TCountUnit::Other) == static_cast<int>(TIncrementUnit::Other));

}  // namespace

std::span<const std::string_view> CountUnitNames() { return kCountUnitNames; }

TCountUnit CountUnitOf(TIncrementUnit increment) { return static_cast<TCountUnit>(increment); }

TCountUnit CountUnitOf(TTradingUnit trading) {
    return trading == TTradingUnit::Hours ? TCountUnit::TradingHours : TCountUnit::TradingMinutes;
}

std::optional<TIncrementUnit> IncrementOf(TCountUnit unit) {
    if (unit > TCountUnit::Other) return std::nullopt;
    return static_cast<TIncrementUnit>(unit);
}

std::optional<TTradingUnit> TradingUnitOf(TCountUnit unit) {
    if (unit == TCountUnit::TradingHours) return TTradingUnit::Hours;
    if (unit == TCountUnit::TradingMinutes) return TTradingUnit::Minutes;
    return std::nullopt;
}

std::string_view CountUnitName(TCountUnit unit) { return kCountUnitNames[static_cast<std::size_t>(unit)]; }

std::optional<TCountUnit> CountUnitFromName(std::string_view name) {
    const auto* known = std::find(std::begin(kCountUnitNames), std::end(kCountUnitNames), name);
    if (known == std::end(kCountUnitNames)) return std::nullopt;
    return static_cast<TCountUnit>(known - std::begin(kCountUnitNames));
}

std::string CountUnitText(TCountUnit unit) {
    std::string text(CountUnitName(unit));
    std::replace(text.begin(), text.end(), '-', ' ');
    return text;
}

std::string CountUnitNamesText(std::string_view lastSeparator) {
    std::string text;
    for (std::size_t i = 0; i < std::size(kCountUnitNames); ++i) {
        if (i > 0) text += i + 1 == std::size(kCountUnitNames) ? lastSeparator : ", ";
        text += kCountUnitNames[i];
    }
    return text;
}

}  // namespace horavant
