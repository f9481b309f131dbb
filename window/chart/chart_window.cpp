#include "chart_window.h"

#include <qcustomplot.h>

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>

#include "base/clock.h"
#include "base/errors.h"
#include "chart_backtest.h"
#include "chart_navigation.h"
#include "chart_reading.h"
#include "chart_render.h"
#include "chart_settings.h"
#include "clusters_panel.h"
#include "crosshair.h"
#include "cycle_set_dialog.h"
#include "cycle_tool.h"
#include "error_dispatch.h"
#include "export/cluster_export.h"
#include "export/ics_writer.h"
#include "horavant_version.h"
#include "hover_text.h"
#include "layers_panel.h"
#include "ledger_panel.h"
#include "live_run.h"
#include "prices/pivots.h"
#include "ratio_tool.h"
#include "results_export.h"
#include "session_separators.h"
#include "sessions/calendars.h"
#include "study_panel.h"
#include "text/date_text.h"

namespace horavant::chart {
namespace {

// One layer a visible cycle set, in the study's order, each with its hits in
// range, its look and its labels with the unit.
std::vector<TLayer> LayersOfStudy(const TStudyResult& result) {
    const TStudy& study = result.Study;
    std::vector<TLayer> layers;
    std::vector<std::vector<int>> index(study.Pivots.size());
    for (std::size_t p = 0; p < study.Pivots.size(); ++p) {
        index[p].assign(study.Pivots[p].Cycles.size(), -1);
        for (std::size_t c = 0; c < study.Pivots[p].Cycles.size(); ++c) {
            const TStudyCycleSet& set = study.Pivots[p].Cycles[c];
            if (!set.Visible) continue;
            index[p][c] = static_cast<int>(layers.size());
            TLayer layer;
            layer.Pivot = QString::fromStdString(study.Pivots[p].Name);
            layer.CycleSet = QString::fromStdString(set.Name);
            layer.Colour = SetColour(set);
            layer.Style = set.Style;
            layer.Unit = UnitSuffix(set);
            layer.PivotIndex = static_cast<int>(p);
            layer.SetIndex = static_cast<int>(c);
            layers.push_back(std::move(layer));
        }
    }
    for (const TStudyHit& hit : result.Hits) {
        const int at = index.at(static_cast<std::size_t>(hit.Pivot)).at(static_cast<std::size_t>(hit.CycleSet));
        if (at < 0) continue;
        TLayer& layer = layers[static_cast<std::size_t>(at)];
        ++layer.TotalLines;
        if (layer.Lines.size() < kMaxLayerLines)
            layer.Lines.push_back({hit.Cycle, QString::fromStdString(hit.Label), hit.Value});
    }
    // Lines stand in cycle order (hits come by day).
    for (TLayer& layer : layers)
        std::stable_sort(layer.Lines.begin(), layer.Lines.end(),
                         [](const TLayerLine& a, const TLayerLine& b) { return a.Cycle < b.Cycle; });
    return layers;
}

TClusterStrip StripOfStudy(const TStudyResult& result) {
    TClusterStrip strip;
    strip.Days = result.Days;
    strip.Scores.assign(result.Scores.begin(), result.Scores.end());
    strip.MinHits = result.Study.MinHits;
    for (const TCluster& cluster : result.Clusters)
        strip.Clusters.push_back({result.Days.at(static_cast<std::size_t>(cluster.First)),
                                  result.Days.at(static_cast<std::size_t>(cluster.Last)),
                                  result.Days.at(static_cast<std::size_t>(cluster.Peak)), cluster.Score,
                                  cluster.Pivots});
    return strip;
}

}  // namespace

TChartWindow::TChartWindow(TLiveRun* live, QWidget* parent)
    : QMainWindow(parent), live_(live), dialogs_(std::make_shared<TChartDialogs>()) {
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(QStringLiteral("Horavant Chart"));
    document_ = new TStudyDocument(this);
    plot_ = new QCustomPlot(this);
    plot_->setObjectName(QStringLiteral("ChartPlot"));
    plot_->setAccessibleName(QStringLiteral("Chart"));
    plot_->setAccessibleDescription(QStringLiteral("The prices, the study's layers and its clusters"));
    plot_->setMouseTracking(true);
    plot_->setContextMenuPolicy(Qt::DefaultContextMenu);
    setCentralWidget(plot_);
    scene_ = new TChartScene(*plot_);
    scene_->SetToday(CurrentDateTime());

    // The crosshair's readout and the study's notes, each in a place of its own.
    readout_ = new QLabel(this);
    readout_->setObjectName(QStringLiteral("Readout"));
    readout_->setTextFormat(Qt::PlainText);
    notes_ = new QLabel(this);
    notes_->setObjectName(QStringLiteral("StatusNotes"));
    notes_->setTextFormat(Qt::PlainText);
    notes_->setWordWrap(false);
    statusBar()->addWidget(readout_, 3);
    statusBar()->addWidget(notes_, 2);

    auto dock = [this](const QString& title, const char* name, QWidget* panel) {
        auto* dock = new QDockWidget(title, this);
        dock->setObjectName(QString::fromLatin1(name));
        dock->setWidget(panel);
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
        addDockWidget(Qt::RightDockWidgetArea, dock);
        return dock;
    };
    panel_ = new TStudyPanel(this);
    // The panel's fields scroll when the dock is shorter than they are.
    auto* panelScroll = new QScrollArea(this);
    panelScroll->setWidget(panel_);
    panelScroll->setWidgetResizable(true);
    panelScroll->setFrameShape(QFrame::NoFrame);
    panelDock_ = dock(QStringLiteral("Study"), "StudyDock", panelScroll);
    panelDock_->hide();
    connect(panel_, &TStudyPanel::RecomputeAsked, this, [this] { Dispatch([this] { RecomputeStudy(); }); });
    connect(panel_, &TStudyPanel::ApplyToLayerAsked, this, [this] {
        Dispatch([this] {
            const int row = layersPanel_->CurrentRow();
            if (row < 0) throw EConvertError("Select a layer in the Layers panel first");
            ApplyCycleSet(row, panel_->CycleSet->Choice());
        });
    });
    connect(panel_, &TStudyPanel::AddOnChosenBarAsked, this, [this] {
        Dispatch([this] {
            const std::optional<std::size_t> chosen = scene_->ChosenBar();
            if (!chosen) throw EConvertError("Choose a bar first: click one, or move to one with , and .");
            AddCycleSet(scene_->Bars().Bars.at(*chosen).Time, KindOfBar(*scene_, *chosen), panel_->CycleSet->Choice());
        });
    });

    layersPanel_ = new TLayersPanel(this);
    layersDock_ = dock(QStringLiteral("Layers"), "LayersDock", layersPanel_);
    // An edit asked from the panel leaves the keyboard in the panel, on the
    // row edited (or the one that took its place).
    auto fromPanel = [this](int row, const std::function<void()>& edit) {
        Dispatch(edit);
        if (!layersPanel_->Rows().empty())
            layersPanel_->SelectRow(std::min(row, static_cast<int>(layersPanel_->Rows().size()) - 1));
        layersPanel_->List->setFocus(Qt::OtherFocusReason);
    };
    connect(layersPanel_, &TLayersPanel::VisibilityAsked, this,
            [this, fromPanel](int row, bool visible) { fromPanel(row, [&] { SetLayerVisible(row, visible); }); });
    connect(layersPanel_, &TLayersPanel::RemoveAsked, this,
            [fromPanel, this](int row) { fromPanel(row, [&] { RemoveLayer(row); }); });
    connect(layersPanel_, &TLayersPanel::EditAsked, this,
            [fromPanel, this](int row) { fromPanel(row, [&] { EditLayer(row); }); });
    connect(layersPanel_, &TLayersPanel::RenameAsked, this, [fromPanel, this](int row, const QString& name) {
        fromPanel(row, [&] { RenameLayer(row, name.toStdString()); });
    });
    connect(layersPanel_, &TLayersPanel::ColourAsked, this, [fromPanel, this](int row) {
        fromPanel(row, [&] {
            const TSetPlace at = PlaceOfRow(row);
            const TStudyCycleSet set = document_->Document().Pivots.at(at.Pivot).Cycles.at(at.Set);  // a copy
            const QColor colour = dialogs_->Colour(this, SetColour(set));
            if (colour.isValid()) SetLayerLook(row, colour, set.Style);
        });
    });
    connect(layersPanel_, &TLayersPanel::StyleAsked, this, [fromPanel, this](int row, TLineStyle style) {
        fromPanel(row, [&] {
            const TSetPlace at = PlaceOfRow(row);
            SetLayerLook(row, SetColour(document_->Document().Pivots.at(at.Pivot).Cycles.at(at.Set)), style);
        });
    });
    // The study panel's cycle set fields show the selected layer's.
    connect(layersPanel_->List, &QTreeWidget::currentItemChanged, this, [this] {
        const int row = layersPanel_->CurrentRow();
        const std::optional<TStudyResult>& result = document_->Result();
        if (row < 0 || !result) return;
        const TSetPlace at = PlaceOfRow(row);
        const TStudy& document = result->Study;
        const TStudyCycleSet& set = document.Pivots.at(at.Pivot).Cycles.at(at.Set);
        panel_->CycleSet->SetChoice({set, CountsOnCalendar(set.Unit) ? document.Calendar : std::string(), document.FirstDay});
        panel_->CycleSet->SetPlace(
            {result->Starts.at(at.Pivot), std::nullopt, QString::fromStdString(document.Pivots.at(at.Pivot).Name)});
    });

    CreateActions();
    CreateToolBar();
    // One tool on at a time (told before the tools, so that the one turned
    // on sets the plot's mouse last).
    connect(ratioToolAction_, &QAction::toggled, this, [this](bool on) { if (on) cycleToolAction_->setChecked(false); });
    connect(cycleToolAction_, &QAction::toggled, this, [this](bool on) { if (on) ratioToolAction_->setChecked(false); });
    cycleTool_ = new TCycleTool(*scene_, *document_, *cycleToolAction_, [this]() -> TChartDialogs& { return *dialogs_; },
                                *this);
    // The cycle tool sees the mouse first (a filter installed last is asked first).
    navigation_ = new TChartNavigation(
        *scene_, {useAsStartAction_, addPivotAction_, newCycleSetAction_, pinAction_, nullptr, showAllAction_}, this);
    separators_ = new TSessionSeparators(*scene_, this);
    hover_ = new THoverTips(*scene_, *document_, this);
    crosshair_ = new TCrosshair(*scene_, [this](double x) { return cycleTool_->DragText(x); }, this);
    plot_->removeEventFilter(cycleTool_);
    plot_->installEventFilter(cycleTool_);
    connect(cycleTool_, &TCycleTool::ChosenBarChanged, this, &TChartWindow::UpdateActions);
    connect(navigation_, &TChartNavigation::ChosenBarChanged, this, &TChartWindow::UpdateActions);
    connect(cycleTool_, &TCycleTool::Told, readout_, &QLabel::setText);
    // The ratio tool, asked before the cycle tool.
    ratioTool_ = new TRatioTool(*scene_, *document_, *ratioToolAction_, [this]() -> TChartDialogs& { return *dialogs_; },
                                *this);
    connect(ratioTool_, &TRatioTool::ChosenBarChanged, this, &TChartWindow::UpdateActions);
    connect(ratioTool_, &TRatioTool::Told, readout_, &QLabel::setText);
    connect(navigation_, &TChartNavigation::Told, readout_, &QLabel::setText);
    connect(crosshair_, &TCrosshair::Told, readout_, &QLabel::setText);
    // The window draws a result first; the reading and back-test parts, told
    // after it, add theirs (the back-test's figures go on the Layers rows).
    connect(document_, &TStudyDocument::ResultChanged, this, [this] { Dispatch([this] { ShowResult(); }); });
    connect(document_, &TStudyDocument::PricesChanged, this, [this] { Dispatch([this] { ShowPrices(); }); });
    reading_ = new TChartReading(*scene_, *document_, *this, *fileMenu_, *closeAction_, *viewMenu_);
    connect(reading_, &TChartReading::ExportAsked, this,
            [this](TOutputFormat format) { Dispatch([&] { ExportClusters(format); }); });
    backtest_ = new TChartBacktest(*scene_, *document_, *layersPanel_, *this, *viewMenu_);
    connect(backtest_, &TChartBacktest::Tested, this, [this] {
        ShowNotes();
        plot_->replot();
    });
    ledger_ = new TChartLedger(*scene_, *document_, *this, *viewMenu_);
    connect(ledger_, &TChartLedger::Told, readout_, &QLabel::setText);
    connect(hover_, &THoverTips::Pinned, this, [this](const QString& text) {
        reading_->ClustersPanel().ShowPinnedDay(text);
        reading_->ClustersDock().show();
    });

    connect(document_, &TStudyDocument::StudyOpened, this, [this] { ShowOpenedStudy(); });
    connect(document_, &TStudyDocument::StudySaved, this, [this] {
        // The panel names the same files from the new folder.
        panel_->Prices->setText(QString::fromStdString(document_->Study()->Prices));
        panel_->Holidays->setText(QString::fromStdString(document_->Study()->Holidays));
    });
    connect(document_, &TStudyDocument::TitleChanged, this, &TChartWindow::UpdateTitle);
    if (live_) {
        // Run empties the list, then fills it: read when the loop is idle.
        auto* update = new QTimer(this);
        update->setObjectName(QStringLiteral("LiveUpdate"));
        update->setSingleShot(true);
        update->setInterval(0);
        connect(update, &QTimer::timeout, this, [this] { Dispatch([this] { RefreshLiveLayer(); }); });
        connect(live_, &TLiveRun::Changed, update, qOverload<>(&QTimer::start));
    }
    // The launcher narrows the window to the screen's room, down to this.
    setMinimumSize(640, 420);
    resize(1100, 700);
    resizeDocks({layersDock_}, {250}, Qt::Horizontal);
    // The plot has the keyboard: the zoom keys never reach the strength box
    // unless the user goes to it.
    plot_->setFocusPolicy(Qt::StrongFocus);
    UpdateTitle();
    if (live_) RefreshLiveLayer();
    Redraw();
    scene_->ShowAll();
    UpdateActions();
    FocusPlot();
}

TChartWindow::~TChartWindow() {
    // The tools filter the plot's events and ask the scene about them: they
    // go first, before the plot and the scene.
    delete ratioTool_;
    delete cycleTool_;
    delete navigation_;
    delete crosshair_;
    delete hover_;
    delete reading_;
    // The children outlive this body: what they tell while they go is not
    // for a window that is no more.
    for (QObject* child : std::initializer_list<QObject*>{document_, layersPanel_, layersPanel_->List, panel_})
        disconnect(child, nullptr, this, nullptr);
}

void TChartWindow::FocusPlot() { plot_->setFocus(Qt::OtherFocusReason); }

void TChartWindow::Redraw() {
    scene_->SetLayers(studyLayers_);
    plot_->replot();
}

void TChartWindow::OpenFile(const QString& path) {
    if (!MayDiscardStudy()) return;
    KeepView();
    ReadAskingDateOrder(*dialogs_, this, path, [&](TDayMonthOrder order) { document_->OpenFile(path, order); });
}

void TChartWindow::OpenPrices(const QString& path) {
    ReadAskingDateOrder(*dialogs_, this, path, [&](TDayMonthOrder order) { document_->OpenPrices(path, order); });
}

void TChartWindow::OpenStudy(const QString& path) {
    if (!MayDiscardStudy()) return;
    KeepView();
    ReadAskingDateOrder(*dialogs_, this, path, [&](TDayMonthOrder order) { document_->OpenStudy(path, order); });
}

void TChartWindow::OpenResolvedStudy(TStudy study) {
    if (!MayDiscardStudy()) return;
    KeepView();
    document_->ShowStudy(std::move(study), QString());
}

bool TChartWindow::MayDiscardStudy() {
    if (!document_->Modified()) return true;
    switch (dialogs_->UnsavedStudy(this)) {
        case QMessageBox::Save: return SaveStudy();
        case QMessageBox::Discard: return true;
        default: return false;
    }
}

std::optional<TSessionHours> TChartWindow::PriceSessionHours() const {
    const TPriceFile* prices = document_->Prices();
    if (!prices) return std::nullopt;
    std::vector<TSerialDateTime> times;
    times.reserve(prices->Series.Bars.size());
    for (const TPriceBar& bar : prices->Series.Bars) times.push_back(bar.Time);
    return SessionHoursOf(times);
}

void TChartWindow::ShowPrices() {
    // On sessions spacing, intraday prices give the sessions their hours.
    if (const auto* sessions = dynamic_cast<const TSessionSpacing*>(&scene_->Spacing());
        sessions && sessions->Hours() != PriceSessionHours())
        SetCalendar(calendar_);
    const bool otherFile = scene_->Bars().Name != document_->PricesName() || !marksRule_;
    TBars bars;
    marksRule_ = document_->Turns();
    if (const TPriceFile* prices = document_->Prices()) {
        bars.Name = document_->PricesName();
        bars.CloseOnly = prices->Series.CloseOnly;
        bars.Bars.reserve(prices->Series.Bars.size());
        for (const TPriceBar& bar : prices->Series.Bars)
            bars.Bars.push_back({bar.Time, bar.Open, bar.High, bar.Low, bar.Close});
        for (const TPivot& pivot : FindPivots(prices->Series, *marksRule_))
            bars.Pivots.push_back({pivot.Time, pivot.Kind, pivot.Price});
    }
    const std::optional<std::size_t> chosen = scene_->ChosenBar();
    scene_->SetBars(std::move(bars));
    // Other prices: what was chosen on the old ones is no more.
    if (otherFile) {
        scene_->SetChosenBar(std::nullopt);
        readout_->clear();
        scene_->ShowAll();
    } else {
        scene_->SetChosenBar(chosen);
    }
    ShowPivotRule();
    plot_->replot();
    UpdateActions();
}

void TChartWindow::SetCalendar(const std::string& code) {
    std::shared_ptr<const TChartSpacing> spacing;
    if (code.empty()) {
        spacing = std::make_shared<TTimeSpacing>();
    } else {
        // The study's calendar comes with its holiday file's closures.
        const std::optional<TStudy>& study = document_->Study();
        const TStudyInputs& inputs = document_->Inputs();
        TTradingCalendar calendar =
            study && study->Calendar == code && inputs.Calendar ? *inputs.Calendar : CalendarByCode(code);
        const TPriceFile* prices = document_->Prices();
        const TSerialDay near = prices && !prices->Series.Bars.empty() ? DayOf(prices->Series.Bars.front().Time)
                                                                       : DayOf(CurrentDateTime());
        spacing = std::make_shared<TSessionSpacing>(std::move(calendar), near, PriceSessionHours());
    }
    // The shown dates stay in view across the change of spacing.
    const TSerialDateTime from = scene_->Spacing().DateAt(plot_->xAxis->range().lower);
    const TSerialDateTime to = scene_->Spacing().DateAt(plot_->xAxis->range().upper);
    calendar_ = code;
    scene_->SetSpacing(std::move(spacing));
    plot_->xAxis->setRange(scene_->Spacing().X(from), scene_->Spacing().X(to));
    for (QAction* action : calendarGroup_->actions())
        action->setChecked(action->data().toString().toStdString() == code);
    plot_->replot();
}

void TChartWindow::ShowOpenedStudy() {
    panel_->ShowStudy(*document_->Study());
    if (const auto& result = document_->Result()) {
        studyCalendar_ = result->Study.Calendar;
        SetCalendar(studyCalendar_);
    }
    // Where it was left, or all of it.
    if (const auto view = StudyView(ChartSettings(), document_->Path()))
        plot_->xAxis->setRange(scene_->Spacing().X(view->first), scene_->Spacing().X(view->second));
    else
        scene_->ShowAll();
    readout_->clear();
    plot_->replot();
}

void TChartWindow::KeepView() {
    const QCPRange shown = plot_->xAxis->range();
    KeepStudyView(ChartSettings(), document_->Path(), scene_->Spacing().DateAt(shown.lower),
                  scene_->Spacing().DateAt(shown.upper));
}

void TChartWindow::RecomputeStudy() {
    const QString path = document_->Path();
    const QFileInfo file(path);
    const std::string fileName = path.isEmpty() ? "Study" : file.fileName().toStdString();
    const std::filesystem::path directory =
        QFile::encodeName(path.isEmpty() ? QDir::currentPath() : file.absolutePath()).toStdString();
    TStudy fields = panel_->StudyOfFields(fileName, directory);
    // What the panel has no field for stays as the study has it.
    const TStudy now = document_->Study() ? *document_->Study() : document_->NewStudy();
    fields.Turns = now.Turns;
    fields.Ticker = now.Ticker;
    document_->Change(QStringLiteral("Edit the Study"), std::move(fields));
}

void TChartWindow::ShowResult() {
    const std::optional<TStudyResult>& result = document_->Result();
    const TStudy document = result ? result->Study : document_->Document();
    if (marksRule_ != document_->Turns()) ShowPrices();
    if (document_->Study()) panel_->ShowStudy(*document_->Study());
    studyLayers_ = result ? LayersOfStudy(*result) : std::vector<TLayer>{};
    QString summary = result ? QString::fromStdString(ClustersSummaryLine(*result)) : QString();
    if (result)
        for (const std::string& warning : result->Warnings) summary += QLatin1Char('\n') + QString::fromStdString(warning);
    QStringList notes;
    // A price file that cannot be read, which no pivot needs: the study is
    // computed without it, and the panel and the status line say so.
    if (!document_->Inputs().PricesFault.empty()) notes << QString::fromStdString(document_->Inputs().PricesFault);
    if (!document_->LiveNote().empty()) notes << QString::fromStdString(document_->LiveNote());
    // A visible set with no line in the range is no layer: say so.
    std::vector<TLayerRow> rows;
    for (std::size_t p = 0; p < document.Pivots.size(); ++p)
        for (std::size_t c = 0; c < document.Pivots[p].Cycles.size(); ++c) {
            TLayerRow row{static_cast<int>(p), static_cast<int>(c), document_->LiveShown() && p == 0, 0};
            for (const TLayer& layer : studyLayers_)
                if (layer.PivotIndex == row.Pivot && layer.SetIndex == row.Set)
                    row.LinesInRange = static_cast<int>(layer.TotalLines);
            const TStudyCycleSet& set = document.Pivots[p].Cycles[c];
            if (set.Visible && row.LinesInRange == 0 && document.From && document.To)
                notes << QStringLiteral("%1 \u00b7 %2: no line between %3 and %4")
                             .arg(QString::fromStdString(document.Pivots[p].Name), QString::fromStdString(set.Name),
                                  QString::fromStdString(StudyDateText(*document.From)),
                                  QString::fromStdString(StudyDateText(*document.To)));
            rows.push_back(row);
        }
    for (const QString& note : notes) summary += QLatin1Char('\n') + note;
    // The price pivots shown as the date, kind and price each one took.
    if (result)
        for (const std::string& line : PricePivotLines(*result)) summary += QLatin1Char('\n') + QString::fromStdString(line);
    panel_->ShowSummary(summary);
    layersPanel_->ShowLayers(document, rows);
    // The study's calendar sets the spacing when it changes; a spacing
    // chosen by hand stays across the other changes.
    if (result && result->Study.Calendar != studyCalendar_) {
        studyCalendar_ = result->Study.Calendar;
        SetCalendar(studyCalendar_);
    }
    scene_->SetClusters(result ? StripOfStudy(*result) : TClusterStrip{});
    studyNotes_ = notes;
    // (Drawn once the back-test has added its marks.)
    scene_->SetLayers(studyLayers_);
    UpdateTitle();
    UpdateActions();
}

void TChartWindow::ShowNotes() {
    QStringList notes = studyNotes_;
    if (!backtest_->Fault().isEmpty()) notes << backtest_->Fault();
    // The notes stand beside the readout, never over it.
    notes_->setText(notes.join(QStringLiteral("; ")));
    notes_->setToolTip(notes.join(QLatin1Char('\n')));
}

QString TChartWindow::Notes() const { return notes_->text(); }

void TChartWindow::UpdateTitle() {
    QString title = QStringLiteral("Horavant Chart[*]");
    if (document_->Study()) {
        const QString& path = document_->Path();
        title += QStringLiteral(" - ") + (path.isEmpty() ? QStringLiteral("new study") : QFileInfo(path).fileName());
    }
    setWindowTitle(title);
    setWindowModified(document_->Modified());
}

bool TChartWindow::SaveStudy() {
    if (!document_->Study() && !document_->LiveShown())
        throw Exception("There is no study to save: open one, or fill in the study panel and Recompute");
    if (document_->Path().isEmpty()) return SaveStudyAs();
    SaveStudyTo(document_->Path());
    return true;
}

bool TChartWindow::SaveStudyAs() {
    if (!document_->Study() && !document_->LiveShown())
        throw Exception("There is no study to save: open one, or fill in the study panel and Recompute");
    const QString path =
        dialogs_->SaveFileName(this, QStringLiteral("Save Study"), QStringLiteral("Studies (*.json);;All files (*)"),
                               document_->Path().isEmpty() ? QStringLiteral("study.json") : document_->Path());
    FocusPlot();
    if (path.isEmpty()) return false;
    SaveStudyTo(path);
    return true;
}

void TChartWindow::SaveStudyTo(const QString& path) {
    document_->SaveTo(path);
    KeepView();
}

void TChartWindow::ExportClusters(TOutputFormat format) {
    const std::optional<TStudyResult>& result = document_->Result();
    if (!result) throw Exception("There are no clusters to export: open a study first");
    const bool ics = format == TOutputFormat::Ics;
    const QString path = dialogs_->SaveFileName(
        this, ics ? QStringLiteral("Export Clusters as iCalendar") : QStringLiteral("Export Clusters as CSV"),
        ics ? QStringLiteral("iCalendar files (*.ics);;All files (*)")
            : QStringLiteral("CSV files (*.csv);;All files (*)"),
        ics ? QStringLiteral("clusters.ics") : QStringLiteral("clusters.csv"));
    FocusPlot();
    if (path.isEmpty()) return;
    const std::string stamp = IcsUtcStampNow();
    // The clusters' chance as the command line gives it, so the files are the same.
    TStudyResult withChance = *result;
    AddClusterChance(withChance, kDefaultClusterDraws, kDefaultClusterSeed);
    SaveFileWhole(path, [&](TOutputBuffer& out) { WriteClusters(out, format, withChance, stamp); });
}

void TChartWindow::closeEvent(QCloseEvent* event) {
    bool close = false;
    // A save that fails says why, and the window stays.
    Dispatch([&] { close = MayDiscardStudy(); });
    if (!close) {
        event->ignore();
        return;
    }
    KeepView();
    QMainWindow::closeEvent(event);
}

void TChartWindow::UpdateActions() {
    pinAction_->setEnabled(document_->LiveShown());
    useAsStartAction_->setEnabled(live_ && scene_->ChosenBar().has_value());
    addPivotAction_->setEnabled(scene_->ChosenBar().has_value());
}

void TChartWindow::RefreshLiveLayer() {
    if (auto* update = findChild<QTimer*>(QStringLiteral("LiveUpdate"))) update->stop();
    if (!live_) return;
    const bool wasEmpty = studyLayers_.empty();
    TLiveRun::TRun run = live_->Current();
    document_->SetLive(std::move(run.Pivot), run.Calendar, std::move(run.Note));
    if (wasEmpty && scene_->Bars().Bars.empty()) scene_->ShowAll();
    plot_->replot();
}

void TChartWindow::PinLayer() { document_->PinLive(); }

TSetPlace TChartWindow::PlaceOfRow(int row) const {
    const TLayerRow& at = layersPanel_->Rows().at(static_cast<std::size_t>(row));
    return {static_cast<std::size_t>(at.Pivot), static_cast<std::size_t>(at.Set)};
}

void TChartWindow::SetLayerVisible(int row, bool visible) {
    document_->ChangeDocument(visible ? QStringLiteral("Show a Layer") : QStringLiteral("Hide a Layer"),
                              WithCycleSetVisible(document_->Document(), PlaceOfRow(row), visible));
}

void TChartWindow::RenameLayer(int row, const std::string& name) {
    document_->ChangeDocument(QStringLiteral("Rename a Layer"),
                              WithCycleSetRenamed(document_->Document(), PlaceOfRow(row), name));
}

void TChartWindow::SetLayerLook(int row, const QColor& colour, TLineStyle style) {
    const TStudy coloured =
        WithCycleSetColour(document_->Document(), PlaceOfRow(row), colour.name(QColor::HexRgb).toStdString());
    document_->ChangeDocument(QStringLiteral("Change a Layer's Look"),
                              WithCycleSetStyle(coloured, PlaceOfRow(row), style));
}

void TChartWindow::RemoveLayer(int row) {
    document_->ChangeDocument(QStringLiteral("Remove a Layer"),
                              WithCycleSetRemoved(document_->Document(), PlaceOfRow(row)));
}

void TChartWindow::RemoveAllLayers() {
    document_->ChangeDocument(QStringLiteral("Remove All Layers"), WithoutPivots(document_->Document()));
}

namespace {

// The kind of a cycle set that the cycle set's fields cannot hold (they make
// projections, lists of offsets, preset series, anniversaries and a planet's
// degrees; time ratios are made by the ratio tool, and a layer of events has
// a dialog of its own); such a set is changed in the study's document, lest
// an edit turn it into a projection and lose it.
const char* KindTheFieldsCannotHold(const TStudyCycleSet& set) {
    if (!set.Ratios.empty()) return "time ratios";
    if (set.Events) return "a layer of events";
    return nullptr;
}

void RefuseKindTheFieldsCannotHold(const TStudyCycleSet& set) {
    if (const char* kind = KindTheFieldsCannotHold(set))
        throw EConvertError("The cycle set \"" + set.Name + "\" counts " + kind +
                            ", which the cycle set's fields do not hold: change it in the study's "
                            "document (View > Study Panel, then Recompute)");
}

}  // namespace

void TChartWindow::EditLayer(int row) {
    const TStudy document = document_->Document();
    const TSetPlace at = PlaceOfRow(row);
    const TStudyPivot& pivot = document.Pivots.at(at.Pivot);
    const TStudyCycleSet& set = pivot.Cycles.at(at.Set);
    if (IsEventsLayer(pivot)) return EditEventsLayer(at.Pivot);
    RefuseKindTheFieldsCannotHold(set);
    // A planet's set is previewed in the zone of the study's calendar.
    TCycleSetChoice proposal{set, CountsOnCalendar(set.Unit) || set.Planet ? document.Calendar : std::string(), document.FirstDay};
    TCycleSetPlace place;
    place.Start = pivot.Date.value_or(0);
    if (const auto& result = document_->Result(); result && at.Pivot < result->Starts.size())
        place.Start = result->Starts[at.Pivot];
    place.PivotText = QString::fromStdString(pivot.Name);
    // (The keyboard stays where the edit was asked from: the Layers panel.)
    const std::optional<TCycleSetChoice> choice = dialogs_->CycleSet(this, proposal, place);
    if (choice) ApplyCycleSet(row, *choice);
}

void TChartWindow::ApplyCycleSet(int row, const TCycleSetChoice& choice) {
    const TSetPlace at = PlaceOfRow(row);
    RefuseKindTheFieldsCannotHold(document_->Document().Pivots.at(at.Pivot).Cycles.at(at.Set));
    document_->ChangeDocument(QStringLiteral("Edit a Layer"),
                              WithCycleSetReplaced(document_->Document(), PlaceOfRow(row), choice.Set,
                                                   {choice.Calendar, choice.FirstDay}));
}

void TChartWindow::AddCycleSet(TSerialDateTime date, std::optional<TPivotKind> kind, const TCycleSetChoice& choice) {
    document_->AddCycleSet(date, kind, choice.Set, {choice.Calendar, choice.FirstDay});
}

void TChartWindow::UseAsStart() {
    const std::optional<std::size_t> chosen = scene_->ChosenBar();
    if (!live_ || !chosen) return;
    live_->RunFrom(QString::fromStdString(DateTimeToText(scene_->Bars().Bars.at(*chosen).Time)));
}

void TChartWindow::AddChosenBarToStudy() {
    const std::optional<std::size_t> chosen = scene_->ChosenBar();
    if (!chosen) return;
    // A pivot of the price reader on that bar gives its kind.
    TCycleSetChoice classic;
    classic.Set.Offsets = {30, 45, 60, 90, 120, 144, 180, 270, 360};
    classic.Set.Name = CycleSetName(classic.Set);
    AddCycleSet(scene_->Bars().Bars.at(*chosen).Time, KindOfBar(*scene_, *chosen), classic);
}

void TChartWindow::ExportPicture() {
    const QString fileName =
        dialogs_->SaveFileName(this, QStringLiteral("Export Picture"),
                               QStringLiteral("PNG pictures (*.png);;SVG pictures (*.svg)"), QStringLiteral("chart.png"));
    FocusPlot();
    if (fileName.isEmpty()) return;
    SavePicture(*plot_, plot_->size(), fileName, {PictureTitle(*scene_, *document_), 1});
}

bool TChartWindow::eventFilter(QObject* watched, QEvent* event) {
    // The strength box takes the wheel only once the user has gone to it.
    if (watched == strengthBox_ && event->type() == QEvent::Wheel && !strengthBox_->hasFocus()) {
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace horavant::chart
