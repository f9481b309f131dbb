#pragma once
// The crosshair: its lines through the pointer's place in the price area,
// the price and the date there as tags on the axes, and the readout of the
// date, the nearest pivot and the bar's prices. Lines and tags stand at the
// same place of the data, so that a zoom or a pan moves them together.
// With Ctrl held it is a magnet: its price is the bar's open, high, low or
// close, or the bar's pivot, whichever is nearest to the pointer.
#include <QObject>
#include <QPointF>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

#include "base/serial_date.h"

class QCPItemText;
class QCustomPlot;

namespace horavant::chart {

class TChartScene;

class TCrosshair : public QObject {
    Q_OBJECT

public:
    // dragText: what a tool dragging on the plot tells in place of the readout.
    TCrosshair(TChartScene& scene, std::function<std::optional<QString>(double pixelX)> dragText, QObject* parent);
    ~TCrosshair() override;

    // The readout's text for a point of the price area; with a chosen bar,
    // the count from it to the bar under the pointer as well.
    QString Text(QPointF pixel) const;
    // "from the chosen bar: 12 bars, 10 sessions, 16 calendar days" (and the
    // time between them for intraday bars).
    QString CountFromAnchor(std::size_t anchor, std::size_t index) const;
    // The date the crosshair names at a point: the bar's under it, else the
    // axis's (to the minute when a few days or less are shown).
    std::optional<TSerialDateTime> DateAt(QPointF pixel) const;

    // Shows the crosshair at a point of the price area (none: hides it);
    // with the magnet, at the price of the bar there nearest to the point.
    void Show(std::optional<QPointF> pixel, bool magnet = false);
    // The bar's open, high, low, close or pivot price nearest to the point.
    std::optional<double> MagnetPrice(QPointF pixel) const;
    // The crosshair's place in the axes' coordinates, when it is shown.
    std::optional<QPointF> Place() const { return at_; }

    QCPItemText* PriceTag() const { return priceTag_; }
    QCPItemText* DateTag() const { return dateTag_; }

signals:
    // The readout's text ("" clears it).
    void Told(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceTags();

    TChartScene& scene_;
    QCustomPlot& plot_;
    std::function<std::optional<QString>(double)> dragText_;
    QCPItemText* priceTag_;
    QCPItemText* dateTag_;
    std::optional<QPointF> at_;  // the crosshair's place, in the axes' coordinates
    std::optional<TSerialDateTime> date_;  // the date it names there
};

}  // namespace horavant::chart
