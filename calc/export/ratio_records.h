#pragma once
// The output of time ratios: a header naming the pivots and the time between
// them, then a line per ratio; or CSV rows and a JSON array of the lines.
#include <string_view>

#include "export/export_buffer.h"
#include "export/export_records.h"
#include "projection/time_ratios.h"

namespace horavant {

// Text: "Pivot A:  <A>", "Pivot B:  <B>" (and "Pivot C:  <C>" for a
// projection), "A to B:   <D> <unit>", the line "Calendar: <convention>"
// when one is given, "Extensions from B:" (or "Projections from C:",
// "Retracements from A:"), then per ratio its figure (padded to the widest),
// the gap of a cycle line and the date text. csv and json: a record per ratio with ratio, text,
// iso, serial, and calendar when a convention is given. unit is the plural
// name of what D counts ("days", "sessions", "trading minutes").
void WriteTimeRatios(TOutputBuffer& out, TOutputFormat format, const TTimeRatioRequest& request,
                     const TTimeRatios& ratios, std::string_view unit, std::string_view convention = {});

}  // namespace horavant
