#include "plot_tool.h"

#include <qcustomplot.h>

#include <QAction>

#include "chart_scene.h"

namespace horavant::chart {

TPlotTool::TPlotTool(TChartScene& scene, TStudyDocument& document, QAction& active,
                     std::function<TChartDialogs&()> dialogs, QWidget& dialogParent)
    : QObject(&dialogParent),
      scene_(scene),
      plot_(scene.Plot()),
      document_(document),
      active_(active),
      dialogs_(std::move(dialogs)),
      dialogParent_(dialogParent) {
    active_.setCheckable(true);
    connect(&active_, &QAction::toggled, this, [this](bool on) {
        plot_.setInteractions(on ? QCP::iRangeZoom : QCP::iRangeDrag | QCP::iRangeZoom);
        Activated(on);
    });
    plot_.installEventFilter(this);
}

TPlotTool::~TPlotTool() { plot_.removeEventFilter(this); }

}  // namespace horavant::chart
