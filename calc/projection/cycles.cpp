#include "cycles.h"

#include <string>

#include "cycle_lines.h"
#include "extended.h"

namespace horavant {

void ProjectCycles(TSerialDateTime start, int32_t count, double increment, int32_t direction, double baseNumber,
                   const TCycleOptions& options, TCycleSink& output) {
    const auto dateOf = [start](double offset) { return StoreDouble(Add(start, offset)); };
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
