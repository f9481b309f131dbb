#include "pivot_marks.h"

#include <algorithm>
#include <map>
#include <set>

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
        const bool high = pivot.Kind == TPivotKind::High;
        const TPivotMark*& kept = (high ? highs : lows)[candle];
        if (!kept || (high ? pivot.Price > kept->Price : pivot.Price < kept->Price)) kept = &pivot;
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

namespace {
void Spread(const QVector<double>& xs, const QVector<double>& ys, TPivotKind kind, const QCPRange& range,
            double pixelsPerUnit, double gap, QVector<double>& keptX, QVector<double>& keptY) {
    std::vector<qsizetype> order;
    for (qsizetype i = 0; i < xs.size(); ++i)
        if (range.contains(xs[i])) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return kind == TPivotKind::High ? ys[a] > ys[b] : ys[a] < ys[b];
    });
    std::set<double> pixels;
    std::vector<qsizetype> kept;
    for (const qsizetype i : order) {
        const double pixel = (xs[i] - range.lower) * pixelsPerUnit;
        const auto near = pixels.lower_bound(pixel - gap);
        if (near != pixels.end() && *near < pixel + gap) continue;
        pixels.insert(pixel);
        kept.push_back(i);
    }
    std::sort(kept.begin(), kept.end());
    for (const qsizetype i : kept) {
        keptX.push_back(xs[i]);
        keptY.push_back(ys[i]);
    }
}
}  // namespace

TMarkPoints SpreadPivotMarks(const TMarkPoints& marks, const QCPRange& range, double pixelsPerUnit, double gap) {
    TMarkPoints shown;
    Spread(marks.HighX, marks.HighY, TPivotKind::High, range, pixelsPerUnit, gap, shown.HighX, shown.HighY);
    Spread(marks.LowX, marks.LowY, TPivotKind::Low, range, pixelsPerUnit, gap, shown.LowX, shown.LowY);
    return shown;
}

QCPScatterStyle PivotMarkStyle(TPivotKind kind, double size) {
    // In sixths of the size, as QCPScatterStyle scales a custom path: the
    // tip a third of the size away from the price.
    const double sign = kind == TPivotKind::High ? -1 : 1;
    QPainterPath path;
    path.moveTo(0, sign * 2);
    path.lineTo(-3, sign * 7);
    path.lineTo(3, sign * 7);
    path.closeSubpath();
    return QCPScatterStyle(path, QPen(QColor(20, 20, 20)), QBrush(QColor(255, 215, 0)), size);
}

}  // namespace horavant::chart
