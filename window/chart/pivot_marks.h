#pragma once
// The swing highs and lows as the chart marks them: one high mark and one
// low mark at most per candle (when a candle stands for several bars, the
// highest high and the lowest low among its pivots), and no two marks of a
// kind closer than a mark's width (the more extreme one kept), each drawn
// beside its price, above a high and below a low, so that a mark never hides
// a candle.
#include <qcustomplot.h>

#include <functional>
#include <vector>

#include "chart_scene.h"

namespace horavant::chart {

// barX: the axis place of each bar, oldest first; barsPerCandle: how many
// bars one candle stands for (1, 2, 4...), the candles counted from the
// first bar; candleKey(n): the axis place of candle n.
TMarkPoints ThinPivotMarks(const std::vector<double>& barX, const std::vector<TPivotMark>& pivots,
                           const TChartSpacing& spacing, int barsPerCandle,
                           const std::function<double(std::size_t)>& candleKey);

// The marks in range, keeping for each kind the most extreme first and
// leaving out any closer than gap pixels to one kept.
TMarkPoints SpreadPivotMarks(const TMarkPoints& marks, const QCPRange& range, double pixelsPerUnit, double gap);

// A triangle of size pixels pointing at its price from above (high) or
// below (low), a little away from it.
QCPScatterStyle PivotMarkStyle(TPivotKind kind, double size);

}  // namespace horavant::chart
