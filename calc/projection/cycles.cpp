#include "projection/cycles.h"

#include <string>

#include "base/extended.h"
#include "projection/cycle_lines.h"

namespace horavant {

void ProjectCycles(TSerialDateTime start, int32_t count, double increment, int32_t direction, double baseNumber,
                   const TCycleOptions& options, TCycleSink& output) {
    // The sum of two doubles is far inside the extended range and cannot
    // fault, so it is not checked; the rounding to a double can.
    const auto dateOf = [start](double offset) { return StoreDouble(static_cast<Extended>(start) + offset); };
    ProjectCyclesBy(start, count, increment, direction, baseNumber, options, dateOf, output);
}

std::string ProjectionModeName(const TCycleOptions& o) {
    if (o.SquareRoots) return "square roots";
    if (o.SquareOfNine) return "square of nine";
    if (o.Tangent) return "tangent";
    if (o.NaturalSquares) return "natural squares";
    return "equal steps";
}

}  // namespace horavant
