#pragma once
// "Horavant Chart": the window beside the calculator that draws its Runs,
// pinned layers, a price file and a study's clusters.
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "chart_scene.h"
#include "clusters.h"
#include "export_records.h"
#include "prices.h"

class QActionGroup;
class QCustomPlot;
class QDockWidget;
class QLabel;
class QMenu;
class QSpinBox;

namespace horavant {
class TForm1;
}

namespace horavant::chart {

// Asks for the name of a file to open; empty when the user cancels. Tests
// give a fixed name; an empty function brings the dialog back.
using TAskOpenFileName = std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;
void SetAskOpenFileName(TAskOpenFileName ask);

// Asks what to do with a study changed since it was saved: Save, Discard or
// Cancel. Tests give the answer; an empty function brings the box back.
using TAskUnsavedStudy = std::function<QMessageBox::StandardButton(QWidget* parent)>;
void SetAskUnsavedStudy(TAskUnsavedStudy ask);

class TStudyPanel;
class TChartReading;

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
    bool LiveLayerShown() const { return liveShown_ && !live_.Lines.empty(); }

    // Opens a study (a JSON document) or a price file, told apart by their
    // content. A file that cannot be read changes nothing.
    void OpenFile(const QString& path);
    void OpenPrices(const QString& path);
    void OpenStudy(const QString& path);
    // Saves the study to its file (asking for one when it has none), or to
    // the file asked for; false when the user cancelled.
    bool SaveStudy();
    bool SaveStudyAs();
    void SaveStudyTo(const QString& path);
    // The study's clusters through the command line's writers.
    void ExportClusters(TOutputFormat format);
    // Reads the study panel, runs the study and draws it again.
    void RecomputeStudy();
    // The calendar whose sessions space the axis; "" for time spacing.
    void SetCalendar(const std::string& code);
    void SetPivotStrength(int strength);

    const std::optional<TPriceFile>& Prices() const { return prices_; }
    // The study as read, edited or saved (defaults not filled in), and what
    // it computed.
    const std::optional<TStudy>& Study() const { return study_; }
    const std::optional<TStudyResult>& StudyResult() const { return result_; }
    const QString& StudyPath() const { return studyPath_; }
    bool StudyModified() const;
    TStudyPanel& Panel() const { return *panel_; }
    // Hover texts, the Clusters panel, the axes' crosshair tags, printing.
    TChartReading& Reading() const { return *reading_; }

    // The actions of the menus, by what they do.
    void PinLayer();
    void UnpinLayer(std::size_t index);
    void UnpinAll();
    void UseAsStart();
    // The chosen bar as a new pivot of the study (with the classic counts),
    // recomputed at once.
    void AddChosenBarToStudy();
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
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    // Shows a study read from path, with its inputs loaded once; a price
    // file read from path.
    void ShowStudy(TStudy study, const QString& path);
    void ShowPriceFile(TPriceFile file, const QString& path);
    // Keeps the inputs loaded for a study; its prices become the chart's.
    void TakeInputs(const TStudy& study, TStudyInputs inputs);
    void ShowPrices();
    void ShowStudyResult(TStudyResult result);
    void UpdateTitle();
    void Redraw();
    void UpdateActions();
    std::optional<TSessionHours> PriceSessionHours() const;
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
    QAction* addPivotAction_ = nullptr;
    QMenu* unpinMenu_ = nullptr;
    QPoint pressedAt_;

    std::optional<TPriceFile> prices_;
    QString pricesName_;
    QString pricesPath_;
    int pivotStrength_ = kDefaultPivotStrength;
    std::string calendar_;
    std::optional<TStudy> study_;  // as read or edited, defaults not filled in
    std::optional<TStudyResult> result_;
    TStudyInputs inputs_;  // the files the study names, as last read
    std::vector<TLayer> studyLayers_;
    QString studyPath_;
    std::string savedStudy_;  // the study as last opened or saved
    TStudyPanel* panel_ = nullptr;
    QDockWidget* panelDock_ = nullptr;
    QActionGroup* calendarGroup_ = nullptr;
    QSpinBox* strengthBox_ = nullptr;
    TChartReading* reading_ = nullptr;
};

}  // namespace horavant::chart
