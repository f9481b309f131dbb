#include "peak_labels.h"

#include <algorithm>

namespace horavant::chart {

void PlacePeakLabels(const std::vector<TPeakLabel>& labels, QCPAxisRect& strip, const QVector<double>& keys,
                     const QVector<double>& values, double barWidth) {
    QCPAxis* x = strip.axis(QCPAxis::atBottom);
    QCPAxis* y = strip.axis(QCPAxis::atLeft);
    constexpr double kGap = 3;  // pixels kept free around a label
    std::vector<QRectF> kept;
    for (const TPeakLabel& label : labels) {
        QCPItemText& item = *label.Item;
        const QFontMetricsF metrics(item.font());
        const QMargins padding = item.padding();
        const double width = metrics.horizontalAdvance(item.text()) + padding.left() + padding.right();
        const double height = metrics.height() + padding.top() + padding.bottom();
        const double centre = x->coordToPixel(label.X);
        const double left = centre - width / 2, right = centre + width / 2;
        if (right < strip.left() || left > strip.right()) {
            item.setVisible(false);
            continue;
        }
        // The tallest bar under the label and a bar's width either side.
        const double from = std::min(x->pixelToCoord(left - kGap), x->pixelToCoord(right + kGap)) - barWidth / 2;
        const double to = std::max(x->pixelToCoord(left - kGap), x->pixelToCoord(right + kGap)) + barWidth / 2;
        double tallest = 0;
        for (auto k = std::lower_bound(keys.begin(), keys.end(), from); k != keys.end() && *k <= to; ++k)
            tallest = std::max(tallest, values[static_cast<qsizetype>(k - keys.begin())]);
        const double bottom = y->coordToPixel(tallest) - kGap;
        const QRectF place(left, bottom - height, width, height);
        const bool room = place.top() >= strip.top();
        const bool clear = std::none_of(kept.begin(), kept.end(), [&](const QRectF& other) {
            return place.adjusted(-kGap, -kGap, kGap, kGap).intersects(other);
        });
        item.setVisible(room && clear);
        if (!room || !clear) continue;
        item.position->setCoords(label.X, y->pixelToCoord(bottom));
        kept.push_back(place);
    }
}

}  // namespace horavant::chart
