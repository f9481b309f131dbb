#pragma once
// A projection as the chart draws it: the projected date-times with their
// cycle labels, and the two names its legend shows.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "serial_date.h"

namespace horavant {
class TCycleListModel;
}

namespace horavant::chart {

struct TLayerLine {
    int32_t Cycle;
    QString Label;
    TSerialDateTime Value;
};

struct TLayer {
    QString Pivot;     // the start, as its date text or a pivot's name
    QString CycleSet;  // what the lines are: count, unit, direction, mode
    std::vector<TLayerLine> Lines;
    std::size_t TotalLines = 0;  // lines of the projection, those not kept included
    int Colour = 0;              // index into the chart's palette
};

// At most this many lines of one layer are drawn: a Run of a million cycles
// is a list to read, not a picture; the legend says how many were left out.
inline constexpr std::size_t kMaxLayerLines = 1000;

// The calculator's current Run as a layer: every cycle line of ListBox1 (the
// header is the start, named in the legend), with the values the projection
// made. Empty when the list holds no Run.
TLayer LayerFromRun(const TCycleListModel& list);

// "3/24/2000 · 25 × days, natural squares" and, when lines were left out,
// " (first 1000 of 1000000 lines)".
QString LegendText(const TLayer& layer);

}  // namespace horavant::chart
