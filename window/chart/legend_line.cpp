#include "legend_line.h"

namespace horavant::chart {

TLegendLine::TLegendLine(QCPLegend* legend, const QPen& pen, const QString& text)
    : QCPAbstractLegendItem(legend), pen_(pen), text_(text) {
    setSelectable(false);
}

QRect TLegendLine::TextRect(const QFontMetrics& metrics) const {
    return metrics.boundingRect(0, 0, 0, mParentLegend->iconSize().height(), Qt::TextDontClip, text_);
}

void TLegendLine::draw(QCPPainter* painter) {
    painter->setFont(mParentLegend->font());
    painter->setPen(QPen(mParentLegend->textColor()));
    const QSize icon = mParentLegend->iconSize();
    const QRect text = TextRect(painter->fontMetrics());
    const int height = std::max(text.height(), icon.height());
    painter->drawText(mRect.x() + icon.width() + mParentLegend->iconTextPadding(), mRect.y(), text.width(), height,
                      Qt::TextDontClip, text_);
    const int y = mRect.y() + height / 2;
    painter->setPen(pen_);
    painter->drawLine(QLineF(mRect.x(), y, mRect.x() + icon.width(), y));
}

QSize TLegendLine::minimumOuterSizeHint() const {
    const QSize icon = mParentLegend->iconSize();
    const QRect text = TextRect(QFontMetrics(mParentLegend->font()));
    return {icon.width() + mParentLegend->iconTextPadding() + text.width() + mMargins.left() + mMargins.right(),
            std::max(text.height(), icon.height()) + mMargins.top() + mMargins.bottom()};
}

}  // namespace horavant::chart
