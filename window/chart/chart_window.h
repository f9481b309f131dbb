#pragma once
// "Horavant Chart": the window beside the calculator that draws a price file
// and a study: every layer (the calculator's live Run, pinned Runs, cycle
// sets drawn on a pivot of the chart) is a cycle set of the study, scored in
// its clusters, listed in the Layers panel and saved in its file. The study
// and everything it computed is the document (study_document.h); the
// window holds the menus, the docks and the file actions, and draws what the
// document tells; the tools on the plot are classes of their own.
#include <QMainWindow>
#include <QStringList>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "chart_dialogs.h"
#include "chart_scene.h"
#include "clusters/clusters.h"
#include "export/export_records.h"
#include "prices/prices.h"
#include "study_document.h"

class QActionGroup;
class QUndoStack;
class QCustomPlot;
class QDockWidget;
class QLabel;
class QMenu;
class QComboBox;
class QSpinBox;

namespace horavant::chart {

class TStudyPanel;
class TLayersPanel;
class TChartReading;
class TChartBacktest;
class TChartLedger;
class TChartNavigation;
class TCycleTool;
class TRatioTool;
class TCrosshair;
class TSessionSeparators;
class THoverTips;
class TLiveRun;
struct TCycleSetChoice;

class TChartWindow : public QMainWindow {
    Q_OBJECT

public:
    // With a live run (the calculator's), its Run is the live layer and
    // "Use as Start" runs from the chosen bar; without one (the picture from
    // the command line) neither. The window does not own the run.
    explicit TChartWindow(TLiveRun* live = nullptr, QWidget* parent = nullptr);
    ~TChartWindow() override;

    TChartScene& Scene() const { return *scene_; }
    QCustomPlot& Plot() const { return *plot_; }
    TStudyDocument& Doc() const { return *document_; }
    // The asking for files, answers and colours; tests give their own.
    void SetDialogs(std::shared_ptr<TChartDialogs> dialogs) { dialogs_ = std::move(dialogs); }
    TChartDialogs& Dialogs() const { return *dialogs_; }

    // Opens a study (a JSON document) or a price file, told apart by their
    // content. A file that cannot be read changes nothing. A study replaces
    // one with unsaved changes only once the user agreed.
    void OpenFile(const QString& path);
    void OpenPrices(const QString& path);
    void OpenStudy(const QString& path);
    // A study made here, not read from a file (a template resolved for a
    // price file): shown without a file, once the user agreed to replace
    // unsaved changes.
    void OpenResolvedStudy(TStudy study);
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
    // The study's rule of turns, and of the pivot marks: its strength, and
    // one of the toolbar's rules by its index.
    void SetPivotStrength(int strength);
    void SetPivotRule(int choice);

    TStudyPanel& Panel() const { return *panel_; }
    TLayersPanel& Layers() const { return *layersPanel_; }
    // The Clusters panel, the pivots' names, log scale, legend, printing.
    TChartReading& Reading() const { return *reading_; }
    TChartBacktest& Backtest() const { return *backtest_; }
    // The Ledger panel, the calls' marks and Study > Record Calls.
    TChartLedger& Ledger() const { return *ledger_; }
    TChartNavigation& Navigation() const { return *navigation_; }
    TCycleTool& CycleTool() const { return *cycleTool_; }
    TRatioTool& RatioTool() const { return *ratioTool_; }
    TCrosshair& Crosshair() const { return *crosshair_; }
    TSessionSeparators& Separators() const { return *separators_; }
    THoverTips& Hover() const { return *hover_; }
    // The crosshair's readout, apart from the status line's notes.
    QLabel& Readout() const { return *readout_; }
    // The study's notes: a price file it could not read, a Run it cannot
    // take, a set without a line in range, why there is no back-test.
    QString Notes() const;

    // The actions of the menus, by what they do. Each change to the study is
    // a step of the undo stack.
    void PinLayer();
    // The layers as the Layers panel lists them (rows of the document).
    void SetLayerVisible(int row, bool visible);
    void RenameLayer(int row, const std::string& name);
    void SetLayerLook(int row, const QColor& colour, TLineStyle style);
    void RemoveLayer(int row);
    void EditLayer(int row);
    // A layer of events asked for in its dialog, added to the study; and
    // the layer of events at that pivot edited in the same dialog.
    void AddEventsLayer();
    void EditEventsLayer(std::size_t pivot);
    // A row's cycle set made anew from the fields (its look kept).
    void ApplyCycleSet(int row, const TCycleSetChoice& choice);
    void RemoveAllLayers();
    // A cycle set on a pivot at a date: joins the member pivot of that date
    // or makes one.
    void AddCycleSet(TSerialDateTime pivot, std::optional<TPivotKind> kind, const TCycleSetChoice& choice);
    void UseAsStart();
    // The chosen bar as a new pivot of the study (with the classic counts),
    // recomputed at once.
    void AddChosenBarToStudy();
    void ExportPicture();

    // Reads the live run again (done by itself after every Run; a test may
    // call it to skip the wait for the queued update).
    void RefreshLiveLayer();
    // The actions' states follow the chosen bar and the live run.
    void UpdateActions();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateToolBar();
    void ShowLayersPanel();
    void FocusPlot();
    // Whether the study may be replaced: saved, or the user agreed.
    bool MayDiscardStudy();
    // The document told: its result, its prices, another study.
    void ShowResult();
    void ShowPrices();
    void ShowOpenedStudy();
    // The view kept for the study's file, to open there again.
    void KeepView();
    void ShowPivotRule();
    // The study's notes and the back-test's, beside the readout.
    void ShowNotes();
    void UpdateTitle();
    void Redraw();
    TSetPlace PlaceOfRow(int row) const;
    std::optional<TSessionHours> PriceSessionHours() const;

    QPointer<TLiveRun> live_;
    std::shared_ptr<TChartDialogs> dialogs_;
    TStudyDocument* document_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    TChartScene* scene_ = nullptr;
    QLabel* readout_ = nullptr;
    QLabel* notes_ = nullptr;
    QAction* pinAction_ = nullptr;
    QAction* cycleToolAction_ = nullptr;
    QAction* ratioToolAction_ = nullptr;
    QAction* useAsStartAction_ = nullptr;
    QAction* addPivotAction_ = nullptr;
    QAction* newCycleSetAction_ = nullptr;
    QAction* showAllAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    std::vector<QAction*> toolActions_;  // the toolbar's, in its order
    QMenu* fileMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;

    std::string calendar_;       // of the spacing
    std::string studyCalendar_;  // the study's, as last shown
    std::vector<TLayer> studyLayers_;
    QStringList studyNotes_;
    std::optional<TPivotRule> marksRule_;  // the rule the pivot marks were found by
    TLayersPanel* layersPanel_ = nullptr;
    QDockWidget* layersDock_ = nullptr;
    TStudyPanel* panel_ = nullptr;
    QDockWidget* panelDock_ = nullptr;
    QActionGroup* calendarGroup_ = nullptr;
    QSpinBox* strengthBox_ = nullptr;
    QComboBox* ruleBox_ = nullptr;
    TChartReading* reading_ = nullptr;
    TChartBacktest* backtest_ = nullptr;
    TChartLedger* ledger_ = nullptr;
    TChartNavigation* navigation_ = nullptr;
    TCycleTool* cycleTool_ = nullptr;
    TRatioTool* ratioTool_ = nullptr;
    TCrosshair* crosshair_ = nullptr;
    TSessionSeparators* separators_ = nullptr;
    THoverTips* hover_ = nullptr;
};

}  // namespace horavant::chart
