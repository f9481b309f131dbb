// The counting units: each name read back to its unit, and the unit's
// increment or trading unit.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sessions/count_unit.h"

namespace horavant {
namespace {

// One row per counting unit. An empty optional means the unit has no counterpart of that kind: no
// row fills both, and "sessions" fills neither.
struct TUnitCase {
    std::string_view name;
    TCountUnit unit;
    std::optional<TIncrementUnit> increment;
    std::optional<TTradingUnit> trading;
};

constexpr TUnitCase kUnits[] = {
    {"minutes", TCountUnit::Minutes, TIncrementUnit::Minutes, std::nullopt},
    {"hours", TCountUnit::Hours, TIncrementUnit::Hours, std::nullopt},
    {"days", TCountUnit::Days, TIncrementUnit::Days, std::nullopt},
    {"weeks", TCountUnit::Weeks, TIncrementUnit::Weeks, std::nullopt},
    {"months", TCountUnit::Months, TIncrementUnit::Months, std::nullopt},
    {"other", TCountUnit::Other, TIncrementUnit::Other, std::nullopt},
    {"sessions", TCountUnit::Sessions, std::nullopt, std::nullopt},
    {"trading-hours", TCountUnit::TradingHours, std::nullopt, TTradingUnit::Hours},
    {"trading-minutes", TCountUnit::TradingMinutes, std::nullopt, TTradingUnit::Minutes},
};

TEST(CountUnit, EachNameReadsBackToItsUnit) {
    // The loop visits only the rows of kUnits, so a unit added to CountUnitNames() without a row
    // here would go untested; the size check makes that fail.
    ASSERT_EQ(CountUnitNames().size(), std::size(kUnits));
    for (const TUnitCase& c : kUnits) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(CountUnitName(c.unit), c.name);
        EXPECT_EQ(CountUnitFromName(c.name), c.unit);
        EXPECT_EQ(IncrementOf(c.unit), c.increment);
        EXPECT_EQ(TradingUnitOf(c.unit), c.trading);
        // Exactly the units without an increment count on the calendar: sessions, trading-hours
        // and trading-minutes.
        EXPECT_EQ(CountsOnCalendar(c.unit), !c.increment.has_value());
        // The way back is checked only where a counterpart exists, since an empty optional must
        // not be dereferenced.
        if (c.increment) {
            EXPECT_EQ(CountUnitOf(*c.increment), c.unit);
        }
        if (c.trading) {
            EXPECT_EQ(CountUnitOf(*c.trading), c.unit);
        }
    }
}

TEST(CountUnit, OtherTextsAreNoUnit) {
    // Matching is exact: a missing plural, a capital, a space for the hyphen or a trailing space
    // each give nullopt.
    for (const std::string_view text : {"", "day", "Days", "session", "trading-hour", "trading hours", "days "})
        EXPECT_EQ(CountUnitFromName(text), std::nullopt) << text;
}

TEST(CountUnit, NamesTextListsEveryNameInOrder) {
    // The argument joins only the last two names; the earlier ones are always separated by ", ",
    // so passing ", " yields a uniform list.
    EXPECT_EQ(CountUnitNamesText(" or "),
              "minutes, hours, days, weeks, months, other, sessions, trading-hours or trading-minutes");
    EXPECT_EQ(CountUnitNamesText(", "),
              "minutes, hours, days, weeks, months, other, sessions, trading-hours, trading-minutes");
}

}  // namespace
}  // namespace horavant
