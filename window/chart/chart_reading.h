#pragma once
// What makes the chart readable and quotable, beside the window's own
// menus: the Clusters panel, the study's pivots marked with their names, the
// logarithmic price scale and the legend (View), File > Print, and the title
// line of pictures.
#include <QObject>
#include <QString>

#include <vector>

#include "export/export_records.h"

class QAction;
class QMenu;
class QCPItemText;
class QCustomPlot;
class QDockWidget;
class QMainWindow;

namespace horavant::chart {

class TChartScene;
class TStudyDocument;
class TClustersPanel;
struct TPictureOptions;

class TChartReading : public QObject {
    Q_OBJECT

public:
    // Adds its panel to window, File > Print before close, and its entries
    // to the View menu.
    TChartReading(TChartScene& scene, const TStudyDocument& document, QMainWindow& window, QMenu& file,
                  QAction& close, QMenu& view);

    // Another study result, or none: the document tells.
    void StudyShown();

    TClustersPanel& ClustersPanel() const { return *clustersPanel_; }
    QDockWidget& ClustersDock() const { return *clustersDock_; }
    // The study's pivots as marked on the prices, in the study's order.
    const std::vector<QCPItemText*>& PivotNames() const { return pivotNames_; }

    // Zooms the chart to a run of days, with room around it.
    void ZoomTo(double firstDay, double lastDay);
    // The price scale and the legend, as View's entries set them.
    void SetLogScale(bool on);
    void SetLegendShown(bool shown);
    // File > Print: Qt's print dialog, then the chart on one page.
    void Print();

signals:
    // The Clusters panel's export buttons.
    void ExportAsked(TOutputFormat format);

private:
    void PlacePivotNames();

    TChartScene& scene_;
    QCustomPlot& plot_;
    const TStudyDocument& document_;
    QMainWindow& window_;
    TClustersPanel* clustersPanel_;
    QDockWidget* clustersDock_;
    QAction* logAction_;
    QAction* legendAction_;
    std::vector<QCPItemText*> pivotNames_;
};

// The title line of a picture of the window's chart: the study's or the
// price file's name, the dates shown, the calendar and counting convention.
QString PictureTitle(const TChartScene& scene, const TStudyDocument& document);

}  // namespace horavant::chart
