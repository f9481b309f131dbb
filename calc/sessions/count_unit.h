#pragma once
// What a count counts: one of the calculator's increments, sessions of a
// trading calendar, or the trading time of a calendar's session hours. One
// value holds the choice, so nothing can count in two units at once.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "projection/increments.h"
#include "sessions/trading_time.h"

namespace horavant {

enum class TCountUnit { Minutes, Hours, Days, Weeks, Months, Other, Sessions, TradingHours, TradingMinutes };

// The unit of an increment and of a trading unit.
TCountUnit CountUnitOf(TIncrementUnit increment);
TCountUnit CountUnitOf(TTradingUnit trading);

// The increment the unit is, or nothing (sessions, trading time).
std::optional<TIncrementUnit> IncrementOf(TCountUnit unit);
// The trading unit the unit is, or nothing.
std::optional<TTradingUnit> TradingUnitOf(TCountUnit unit);

// Whether the unit counts on a calendar: sessions, or trading time.
inline bool CountsOnCalendar(TCountUnit unit) { return !IncrementOf(unit); }

// The name a study and the command line write: "minutes", "hours", "days",
// "weeks", "months", "other", "sessions", "trading-hours",
// "trading-minutes"; and the unit of a name (nothing for another text).
std::string_view CountUnitName(TCountUnit unit);
std::optional<TCountUnit> CountUnitFromName(std::string_view name);
// The unit in words, for a set's name and the chart: its name, a trading
// unit's with a space ("trading hours").
std::string CountUnitText(TCountUnit unit);

// Every name, in the order of TCountUnit.
std::span<const std::string_view> CountUnitNames();
// Every name in order, for a message: "minutes, hours, ..., trading-hours"
// and then lastSeparator and "trading-minutes".
std::string CountUnitNamesText(std::string_view lastSeparator);

}  // namespace horavant
