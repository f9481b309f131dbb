#pragma once
// The six time increments and the length of one of each, in days.
#include <string_view>

namespace horavant {

enum class TIncrementUnit { Minutes, Hours, Days, Weeks, Months, Other };

// The doubles nearest the decimals the system uses (not the exact fractions).
inline constexpr double kMinutesIncrement = 0.00069444444445;
inline constexpr double kHoursIncrement = 0.041666666667;
inline constexpr double kMonthsIncrement = 30.43685;

// The length of one increment; for Other the text is read with NumberFromText
// and rounded to a double (and can fail as that conversion fails).
double IncrementDays(TIncrementUnit unit, std::string_view otherText);

}  // namespace horavant
