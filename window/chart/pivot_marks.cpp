#include "pivot_marks.h"

#include <algorithm>
#include <map>

namespace horavant::chart {

TMarkPoints ThinPivotMarks(const std::vector<double>& barX, const std::vector<TPivotMark>& pivots,
                           const TChartSpacing& spacing, int barsPerCandle,
                           const std::function<double(std::size_t)>& candleKey) {
    // The kept pivot of each candle, by candle: the extreme one.
    std::map<std::size_t, const TPivotMark*> highs, lows;
    if (barX.empty()) return {};
    const std::size_t size = static_cast<std::size_t>(std::max(1, barsPerCandle));
    for (const TPivotMark& pivot : pivots) {
        const double x = spacing.X(pivot.Time);
        auto it = std::lower_bound(barX.begin(), barX.end(), x);
        if (it == barX.end()) --it;
        if (it != barX.begin() && x - *(it - 1) < *it - x) --it;
        const std::size_t candle = static_cast<std::size_t>(it - barX.begin()) / size;
        const TPivotMark*& kept = (pivot.High ? highs : lows)[candle];
        if (!kept || (pivot.High ? pivot.Price > kept->Price : pivot.Price < kept->Price)) kept = &pivot;
    }
    TMarkPoints points;
    for (const auto& [candle, pivot] : highs) {
        points.HighX.push_back(size == 1 ? spacing.X(pivot->Time) : candleKey(candle));
        points.HighY.push_back(pivot->Price);
    }
    for (const auto& [candle, pivot] : lows) {
        points.LowX.push_back(size == 1 ? spacing.X(pivot->Time) : candleKey(candle));
        points.LowY.push_back(pivot->Price);
    }
    return points;
}

QCPScatterStyle PivotMarkStyle(bool high, double size) {
    // In sixths of the size, as QCPScatterStyle scales a custom path: the
    // tip a third of the size away from the price.
    const double sign = high ? -1 : 1;
    QPainterPath path;
    path.moveTo(0, sign * 2);
    path.lineTo(-3, sign * 7);
    path.lineTo(3, sign * 7);
    path.closeSubpath();
    return QCPScatterStyle(path, QPen(QColor(20, 20, 20)), QBrush(QColor(255, 215, 0)), size);
}

}  // namespace horavant::chart
