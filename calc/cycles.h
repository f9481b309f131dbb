#pragma once
// The cycle projection: a start carried through cycles 1 to count.
#include <cstdint>

#include "line_sink.h"
#include "serial_date.h"

namespace horavant {

struct TCycleOptions {
    bool NaturalSquares = false;
    bool SquareOfNine = false;
    bool SquareRoots = false;
    bool Tangent = false;
};

// Appends the header "Starting Date:  <start>" and the lines of cycles 1 to
// count to output; does not empty it first. A failing cycle leaves the header
// and the lines of the cycles before it.
void ProjectCycles(TSerialDateTime start, int32_t count, double increment, int32_t direction, double baseNumber,
                   const TCycleOptions& options, TLineSink& output);

}  // namespace horavant
