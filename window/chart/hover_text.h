#pragma once
// What the chart tells about the thing under the pointer: a cycle line (its
// layer, pivot, cycle number, value and date-time as the calculator lists
// it) or a day of the cluster strip (its score and the hits that make it).
#include <QObject>
#include <QPointF>
#include <QString>

#include <cstddef>

#include "chart_layer.h"
#include "clusters/clusters.h"

namespace horavant::chart {

class TChartScene;
class TStudyDocument;

// "Sep 2023 low · 16 days, square roots (layer 2)" and "cycle 13   value 13
// 1/16/2024 4:37:12 PM" on a second line.
QString LineHoverText(const TLayer& layer, std::size_t layerIndex, const TLayerLine& line);

// The score of result.Days[day], the cluster that holds it, and one line
// per hit within tolerance of it: pivot, cycle set, cycle number, line date.
QString StripDayHoverText(const TStudyResult& result, std::size_t day);

// The hover text at a pixel of the plot: the cycle lines within a few pixels
// of it in the price area (several lines, one after the other), or the
// strip's day under it; empty elsewhere. result is the study drawn, if any.
QString HoverTextAt(const TChartScene& scene, const TStudyResult* result, QPointF pixel);

// The hover texts as tooltips, as the pointer moves over the plot; a click
// on a day of the cluster strip pins that day's text (its score and the
// cycles that converge on it).
class THoverTips : public QObject {
    Q_OBJECT

public:
    THoverTips(const TChartScene& scene, const TStudyDocument& document, QObject* parent);
    ~THoverTips() override;
    // The text shown last (empty: none).
    const QString& Text() const { return text_; }

signals:
    void Pinned(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const TChartScene& scene_;
    const TStudyDocument& document_;
    QString text_;
    QPoint pressedAt_;
};

}  // namespace horavant::chart
