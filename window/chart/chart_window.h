#pragma once
// "Horavant Chart": the window beside the calculator that draws a price file
// and a study: every layer (the calculator's live Run, pinned Runs, cycle
// sets drawn on a pivot of the chart) is a cycle set of the study, scored in
// its clusters, listed in the Layers panel and saved in its file. Every
// change to the study can be undone.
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
class QUndoStack;
class QCustomPlot;
class QDockWidget;
class QLabel;
class QMenu;
class QComboBox;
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
class TLayersPanel;
struct TCycleSetChoice;

// Asks for a layer's colour; an invalid colour when the user cancels. Tests
// give the answer; an empty function brings the dialog back.
using TAskColour = std::function<QColor(QWidget* parent, const QColor& initial)>;
void SetAskColour(TAskColour ask);
class TChartReading;
class TChartBacktest;

class TChartWindow : public QMainWindow {
    Q_OBJECT

public:
    // With a calculator, its Run is the live layer and "Use as Start" writes
    // into it; without one (the picture from the command line) neither.
    explicit TChartWindow(TForm1* calculator = nullptr, QWidget* parent = nullptr);
    ~TChartWindow() override;

    TChartScene& Scene() const { return *scene_; }
    QCustomPlot& Plot() const { return *plot_; }

    // The calculator's current Run, a pivot of the study of its own until it
    // is pinned (then an ordinary member, and the next Run is live again).
    bool LiveLayerShown() const { return live_.has_value(); }
    // The study as it is scored and saved: the live Run's pivot first, then
    // the members. Empty (no pivot) when there is neither.
    TStudy Document() const;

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
    // The rule of the pivot marks (and so of Add to Study's kind): one of
    // PivotRuleChoices(), by its index.
    void SetPivotRule(int choice);

    const std::optional<TPriceFile>& Prices() const { return prices_; }
    // The study's members as read, edited or saved (defaults not filled in;
    // the live Run not among them), and what the document computed.
    const std::optional<TStudy>& Study() const { return study_; }
    const std::optional<TStudyResult>& StudyResult() const { return result_; }
    const QString& StudyPath() const { return studyPath_; }
    bool StudyModified() const;
    TStudyPanel& Panel() const { return *panel_; }
    TLayersPanel& Layers() const { return *layersPanel_; }
    QUndoStack& UndoStack() const { return *undo_; }
    // Hover texts, the Clusters panel, the axes' crosshair tags, printing.
    TChartReading& Reading() const { return *reading_; }
    TChartBacktest& Backtest() const { return *backtest_; }
    // The files the shown study names, as last read; the price file's name.
    const TStudyInputs& Inputs() const { return inputs_; }
    const QString& PricesName() const { return pricesName_; }

    // The actions of the menus, by what they do. Each change to the study is
    // a step of the undo stack.
    void PinLayer();
    // The layers as the Layers panel lists them (rows of the document).
    void SetLayerVisible(int row, bool visible);
    void RenameLayer(int row, const std::string& name);
    void SetLayerLook(int row, const QColor& colour, TLineStyle style);
    void RemoveLayer(int row);
    void EditLayer(int row);
    // A row's cycle set made anew from the fields (its look kept).
    void ApplyCycleSet(int row, const TCycleSetChoice& choice);
    void RemoveAllLayers();
    // A cycle set on a pivot at a date (kind "high", "low" or none): joins
    // the member pivot of that date or makes one.
    void AddCycleSet(TSerialDateTime pivot, const std::string& kind, const TCycleSetChoice& choice);
    // The cycle tool on a bar, snapped to the nearest swing within a few bars
    // unless `exact`: the dialog (a drag's end proposes the step), then the
    // set joins the study.
    void NewCycleSetOnChosenBar(bool exact);
    void NewCycleSetOnBar(std::size_t bar, bool exact, std::optional<TSerialDateTime> dragEnd);
    // The bar the cycle tool takes for one under the pointer: the nearest
    // pivot of the shown strength within kSnapBars bars, unless exact.
    std::size_t SnappedBar(std::size_t bar, bool exact) const;
    static constexpr std::size_t kSnapBars = 5;
    void UseAsStart();
    // The chosen bar as a new pivot of the study (with the classic counts),
    // recomputed at once.
    void AddChosenBarToStudy();
    void ExportPicture();
    void ZoomIn();
    void ZoomOut();
    void ShowAll();
    // Pans by a share of the shown range (negative: back in time).
    void Pan(double share);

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
    // The document with a new set of members (the live Run pinned into them
    // when pinLive), computed before anything changes, then a step of the
    // undo stack.
    void ChangeStudy(const QString& what, TStudy members, bool pinLive = false);
    // Shows the document (members and live Run) with its result.
    void ApplyStudy();
    // Runs the document, from the inputs kept when it names the same files.
    TStudyResult Compute(const TStudy& document);
    // An empty study beside the chart's prices.
    TStudy NewStudy() const;
    // The member's index in the document's pivots (the live one comes first).
    int LiveOffset() const { return live_ ? 1 : 0; }
    TStudy MembersWithLivePinned() const;
    void ShowLayersPanel();
    void FocusPlot();
    // Shows a study read from path, with its inputs loaded once; a price
    // file read from path.
    void ShowStudy(TStudy study, const QString& path);
    void ShowPriceFile(TPriceFile file, const QString& path);
    // Keeps the inputs loaded for a study; its prices become the chart's
    // (unless they are the bars the chart shows already).
    void TakeInputs(const TStudy& study, TStudyInputs inputs, bool pricesShown = false);
    void ShowPrices();
    void ShowStudyResult(TStudyResult result);
    void UpdateTitle();
    void Redraw();
    void UpdateActions();
    std::optional<TSessionHours> PriceSessionHours() const;

    QPointer<TForm1> calculator_;
    QCustomPlot* plot_ = nullptr;
    TChartScene* scene_ = nullptr;
    QLabel* readout_ = nullptr;
    QTimer liveUpdate_;
    std::optional<TStudyPivot> live_;
    std::string liveNote_;
    QAction* pinAction_ = nullptr;
    QAction* cycleToolAction_ = nullptr;
    QAction* useAsStartAction_ = nullptr;
    QAction* addPivotAction_ = nullptr;
    QPoint pressedAt_;
    std::optional<std::size_t> dragBar_;  // the cycle tool's pivot while a drag lasts
    std::size_t dragPointed_ = 0;         // the bar pressed on, before snapping
    bool dragExact_ = false;

    std::optional<TPriceFile> prices_;
    QString pricesName_;
    QString pricesPath_;
    int pivotStrength_ = kDefaultPivotStrength;
    int pivotRule_ = 0;  // an index of PivotRuleChoices()
    std::string calendar_;
    std::optional<TStudy> study_;  // as read or edited, defaults not filled in
    std::optional<TStudyResult> result_;
    TStudyInputs inputs_;  // the files the study names, as last read
    std::optional<TStudy> inputsFor_;  // the study they were read for
    std::string liveCalendar_;  // the calendar whose sessions the live Run counts
    std::vector<TLayer> studyLayers_;
    QUndoStack* undo_ = nullptr;
    TLayersPanel* layersPanel_ = nullptr;
    QDockWidget* layersDock_ = nullptr;
    QString studyPath_;
    std::string savedStudy_;  // the study as last opened or saved
    TStudyPanel* panel_ = nullptr;
    QDockWidget* panelDock_ = nullptr;
    QActionGroup* calendarGroup_ = nullptr;
    QSpinBox* strengthBox_ = nullptr;
    QComboBox* ruleBox_ = nullptr;
    TChartReading* reading_ = nullptr;
    TChartBacktest* backtest_ = nullptr;
};

}  // namespace horavant::chart
