#pragma once
// The cycle tool: a cycle set drawn on the chart. A press on a bar takes its
// pivot (the nearest swing within a few bars, unless Shift is held), a drag
// to a later place proposes the drag's length as the step, and the release
// asks for the set, which then joins the study. Enter (Shift+Enter: not
// snapped) does the same on the chosen bar.
#include <QObject>
#include <QPoint>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

#include "base/serial_date.h"
#include "plot_tool.h"
#include "prices/pivots.h"

namespace horavant::chart {

class TCycleTool : public TPlotTool {
    Q_OBJECT

public:
    // While the tool is on, a drag draws a cycle set.
    using TPlotTool::TPlotTool;

    static constexpr std::size_t kSnapBars = 5;
    // The bar the tool takes for one under the pointer: the nearest pivot of
    // the shown rule within kSnapBars bars, unless exact.
    std::size_t SnappedBar(std::size_t bar, bool exact) const;
    void NewCycleSetOnChosenBar(bool exact);
    // The dialog on a bar (a drag's end proposes the step), then the set
    // joins the study.
    void NewCycleSetOnBar(std::size_t bar, bool exact, std::optional<TSerialDateTime> dragEnd);
    // While a drag lasts, the readout's text for the pointer at pixel x.
    std::optional<QString> DragText(double pixelX) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The date-time a drag to pixel x reaches: its bar's, or past the last
    // bar the axis's own date there.
    std::optional<TSerialDateTime> DragEnd(double pixelX) const;
    QPoint pressedAt_;
    std::optional<std::size_t> dragBar_;  // the pivot while a drag lasts
    std::size_t dragPointed_ = 0;         // the bar pressed on, before snapping
    bool dragExact_ = false;
};

// The bar a tool takes for one under the pointer: the nearest pivot of the
// shown rule within TCycleTool::kSnapBars bars, unless exact.
std::size_t SnappedBarOf(const TChartScene& scene, std::size_t bar, bool exact);
// "the low of 9/20/2023 (snapped)", "the bar of 9/21/2023".
QString PivotText(const TChartScene& scene, std::size_t index, bool snapped);
// The kind of the pivot mark on a bar, if there is one.
std::optional<TPivotKind> KindOfBar(const TChartScene& scene, std::size_t index);

}  // namespace horavant::chart
