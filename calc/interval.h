#pragma once
// The interval between two dates in six units and as a breakdown.
#include <array>
#include <string>

#include "line_sink.h"
#include "serial_date.h"

namespace horavant {

// Keeps the whole part and the first three decimals, cut toward zero.
double TruncateToThousandths(double x);

// The twelve lines: six units, the separator, five breakdown figures.
std::array<std::string, 12> DescribeInterval(TSerialDateTime start, TSerialDateTime end);
// The same twelve lines appended to output one by one, once all the figures
// are made: a failing figure appends none.
void DescribeInterval(TSerialDateTime start, TSerialDateTime end, TLineSink& output);

// The text of the date-time one day on (step +1) or back (step -1).
std::string StepEndDate(std::string_view text, int step);

}  // namespace horavant
