#pragma once
// A layer as the chart draws it: one cycle set of the study, with the
// projected date-times and their labels, its colour, line style and the two
// names its legend shows. The calculator's current Run joins the study as a
// pivot of its own (the live layer).
#include <QColor>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/serial_date.h"
#include "clusters/study.h"

namespace horavant {
class TCycleListModel;
}

namespace horavant::chart {

struct TLayerLine {
    int32_t Cycle;
    QString Label;  // the cycle's label (x, or x squared)
    TSerialDateTime Value;
};

struct TLayer {
    QString Pivot;     // the pivot's name
    QString CycleSet;  // the cycle set's name
    std::vector<TLayerLine> Lines;
    std::size_t TotalLines = 0;  // lines in range, those not kept included
    QColor Colour;
    TLineStyle Style = TLineStyle::Solid;
    QString Unit;  // after each label on the chart: "90d", "34s", "12w"
    // Where it is in the study: the pivot and the cycle set.
    int PivotIndex = 0, SetIndex = 0;
};

// At most this many lines of one layer are drawn: a Run of a million cycles
// is a list to read, not a picture; the legend says how many were left out.
inline constexpr std::size_t kMaxLayerLines = 1000;

// The calculator's current Run as a pivot of the study with one cycle set
// made of the Run's choices (its start, count, increment, direction, base
// and modes; sessions of the calendar it counted). Nothing when the list
// holds no Run. A Run the study cannot hold (more cycles than a cycle set
// may have) is kept to the study's limit, and note says so.
std::optional<TStudyPivot> PivotFromRun(const TCycleListModel& list, std::string& note);

// The short name of a set's unit in a line's label: "d" for days, "s" for
// sessions, "w", "mo", "h", "min", "o" for the "other" length, "y" for
// anniversaries and "°" for a planet's degrees; none for ratios and events,
// whose labels are the ratio and the event.
QString UnitSuffix(const TStudyCycleSet& set);

// The palette: Paul Tol's qualitative scheme of twelve colours, made to stay
// apart for the common colour-vision deficiencies and on white.
inline constexpr int kPaletteSize = 12;
QColor PaletteColour(int index);
// The look of the n-th layer: the palette's colours in turn, then again with
// the next dash style (48 looks), then all again with the hues turned a
// little further each round: no two layers look alike.
std::pair<QColor, TLineStyle> NthLook(int n);
// Gives every cycle set without a colour the first look no other set has.
void AssignLooks(TStudy& study);
// The set's colour as drawn (a set with no colour yet: the first of the palette).
QColor SetColour(const TStudyCycleSet& set);
Qt::PenStyle PenStyleOf(TLineStyle style);

// "3/24/2000 · 25 days, natural squares" and, when lines were left out,
// " (first 1000 of 1000000 lines)".
QString LegendText(const TLayer& layer);

}  // namespace horavant::chart
