#pragma once
// A legend entry of its own, not tied to a plottable: a line in a pen and a
// text (the one line that stands for all the layers of a collapsed legend).
#include <qcustomplot.h>

namespace horavant::chart {

class TLegendLine : public QCPAbstractLegendItem {
    Q_OBJECT

public:
    TLegendLine(QCPLegend* legend, const QPen& pen, const QString& text);
    const QString& Text() const { return text_; }

protected:
    void draw(QCPPainter* painter) override;
    QSize minimumOuterSizeHint() const override;

private:
    QRect TextRect(const QFontMetrics& metrics) const;

    QPen pen_;
    QString text_;
};

}  // namespace horavant::chart
