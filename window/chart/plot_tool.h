#pragma once
// What the chart's tools share: the scene, the document and the dialogs they
// work with, the toggle that turns a tool on, and the plot's events, which
// each tool filters itself. While a tool is on, a drag is the tool's and no
// longer pans the plot.
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QCustomPlot;
class QWidget;

namespace horavant::chart {

class TChartDialogs;
class TChartScene;
class TStudyDocument;

class TPlotTool : public QObject {
    Q_OBJECT

public:
    // active: the tool's toggle; dialogs: who asks for what the tool makes.
    TPlotTool(TChartScene& scene, TStudyDocument& document, QAction& active, std::function<TChartDialogs&()> dialogs,
              QWidget& dialogParent);
    ~TPlotTool() override;

signals:
    // The chosen bar changed (the tool chose a pivot).
    void ChosenBarChanged();
    // The readout's text.
    void Told(const QString& text);

protected:
    // The toggle turned the tool on or off (the plot's drag already given
    // to the tool or back).
    virtual void Activated(bool on) { (void)on; }

    TChartScene& scene_;
    QCustomPlot& plot_;
    TStudyDocument& document_;
    QAction& active_;
    std::function<TChartDialogs&()> dialogs_;
    QWidget& dialogParent_;
};

}  // namespace horavant::chart
