#pragma once
// The interval between two dates in six units and as a breakdown.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/serial_date.h"

namespace horavant {

// The twelve lines of an interval, in their order: six units, the separator,
// five breakdown figures.
enum class TIntervalUnit : uint8_t {
    Minutes, Hours, Days, Weeks, Months, Years,
    Separator,
    BreakdownYears, BreakdownWeeks, BreakdownDays, BreakdownHours, BreakdownMinutes,
};
inline constexpr std::size_t kIntervalLineCount = 12;

// The caption that starts the line of a unit ("Minutes: ", "         OR ").
std::string_view IntervalLabel(TIntervalUnit unit);
// The unit's name in a record ("minutes", "breakdown_years"; "" for the
// separator, which is no figure).
std::string_view IntervalUnitName(TIntervalUnit unit);

// One line of an interval with the figure it shows. The views live until
// Append returns.
struct TIntervalLine {
    TIntervalUnit Unit;
    double Value;                 // the figure (0 for the separator)
    std::string_view ValueText;   // the figure as the line writes it, after its label
    std::string_view Line;        // the whole line as the list shows it
};

class TIntervalSink {
public:
    virtual ~TIntervalSink() = default;
    // Takes one line, or refuses it by raising EOutOfResources.
    virtual void Append(const TIntervalLine& line) = 0;
};

// An output list for intervals that Diff empties before it fills it.
class TIntervalList : public TIntervalSink {
public:
    virtual void Clear() = 0;
};

// Keeps the whole part and the first three decimals, cut toward zero.
double TruncateToThousandths(double x);

// The twelve lines appended to output one by one, once all the figures are
// made: a failing figure appends none.
void DescribeInterval(TSerialDateTime start, TSerialDateTime end, TIntervalSink& output);
// The twelve line texts.
std::array<std::string, kIntervalLineCount> DescribeInterval(TSerialDateTime start, TSerialDateTime end);

// The date-time one day on (step +1) or back (step -1), and its text.
TSerialDateTime StepEndValue(TSerialDateTime value, int step);
std::string StepEndDate(std::string_view text, int step);

}  // namespace horavant
