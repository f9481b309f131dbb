#pragma once
// "Horavant Chart": the window beside the calculator that draws its Runs,
// pinned layers, a price file and a study's clusters.
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "chart_scene.h"

class QCustomPlot;
class QLabel;
class QMenu;

namespace horavant {
class TForm1;
}

namespace horavant::chart {

// Asks for the name of a file to open; empty when the user cancels. Tests
// give a fixed name; an empty function brings the dialog back.
using TAskOpenFileName = std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;
void SetAskOpenFileName(TAskOpenFileName ask);

class TChartWindow : public QMainWindow {
    Q_OBJECT

public:
    // With a calculator, its Run is the live layer and "Use as Start" writes
    // into it; without one (the picture from the command line) neither.
    explicit TChartWindow(TForm1* calculator = nullptr, QWidget* parent = nullptr);
    ~TChartWindow() override;

    TChartScene& Scene() const { return *scene_; }
    QCustomPlot& Plot() const { return *plot_; }

    // The layers drawn: the live one (when its Run has lines and it is not
    // the one just pinned), then the pinned ones, oldest first.
    const std::vector<TLayer>& PinnedLayers() const { return pinned_; }
    bool LiveLayerShown() const { return liveShown_ && !live_.lines.empty(); }

    // The actions of the menus, by what they do.
    void PinLayer();
    void UnpinLayer(std::size_t index);
    void UnpinAll();
    void UseAsStart();
    void ExportPicture();
    void ZoomIn();
    void ZoomOut();
    void ShowAll();

    // Reads the calculator's current Run again (done by itself after every
    // Run; a test may call it to skip the wait for the queued update).
    void RefreshLiveLayer();

    // The crosshair's text for a point of the price area.
    QString CrosshairText(QPointF pixel) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void Redraw();
    void UpdateActions();
    int NextColour() const;

    QPointer<TForm1> calculator_;
    QCustomPlot* plot_;
    TChartScene* scene_;
    QLabel* readout_;
    QTimer liveUpdate_;
    TLayer live_;
    bool liveShown_ = true;
    std::vector<TLayer> pinned_;
    QAction* pinAction_ = nullptr;
    QAction* useAsStartAction_ = nullptr;
    QMenu* unpinMenu_ = nullptr;
    QPoint pressedAt_;
};

}  // namespace horavant::chart
