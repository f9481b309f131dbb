#include "chart_window.h"

#include <qcustomplot.h>

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>

#include <cmath>

#include "button.h"
#include "calendars.h"
#include "holiday_files.h"
#include "chart_reading.h"
#include "chart_render.h"
#include "clock.h"
#include "cluster_export.h"
#include "cycle_list_model.h"
#include "date_text.h"
#include "error_dispatch.h"
#include "errors.h"
#include "file_input.h"
#include "form1.h"
#include "horavant_version.h"
#include "ics_writer.h"
#include "pivots.h"
#include "results_export.h"
#include "study_panel.h"

namespace horavant::chart {
namespace {

TAskOpenFileName& AskOpen() {
    static TAskOpenFileName ask;
    return ask;
}

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter) {
    if (AskOpen()) return AskOpen()(parent, caption, filter);
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString PriceText(double price) { return QString::number(price, 'g', 10); }

TAskUnsavedStudy& AskUnsaved() {
    static TAskUnsavedStudy ask;
    return ask;
}

QMessageBox::StandardButton AskUnsavedStudy(QWidget* parent) {
    if (AskUnsaved()) return AskUnsaved()(parent);
    return QMessageBox::question(parent, QStringLiteral("Horavant Chart"),
                                 QStringLiteral("The study has changes that are not saved. Save them?"),
                                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
}

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A study file starts with "{" (after blanks); anything else is read as prices.
bool LooksLikeStudy(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

// The largest file the chart opens whole (a study, or a price file of
// millions of bars).
constexpr std::size_t kMaxChartFileBytes = std::size_t{1} << 30;

// Whether two studies name the same files, read from the same folder.
bool SameInputFiles(const TStudy& a, const TStudy& b) {
    return a.Calendar == b.Calendar && a.Holidays == b.Holidays && a.Prices == b.Prices && a.Directory == b.Directory;
}

// One layer a cycle set, in the study's order, each with the hits in range.
std::vector<TLayer> LayersOfStudy(const TStudyResult& result) {
    std::vector<TLayer> layers;
    std::vector<std::vector<int>> index(result.Study.Pivots.size());
    for (std::size_t p = 0; p < result.Study.Pivots.size(); ++p)
        index[p].assign(result.Study.Pivots[p].Cycles.size(), -1);
    for (const TStudyHit& hit : result.Hits) {
        int& at = index.at(static_cast<std::size_t>(hit.Pivot)).at(static_cast<std::size_t>(hit.CycleSet));
        if (at < 0) {
            const TStudyPivot& pivot = result.Study.Pivots[static_cast<std::size_t>(hit.Pivot)];
            at = static_cast<int>(layers.size());
            TLayer layer;
            layer.Pivot = QString::fromStdString(pivot.Name);
            layer.CycleSet = QString::fromStdString(pivot.Cycles[static_cast<std::size_t>(hit.CycleSet)].Name);
            layers.push_back(std::move(layer));
        }
        TLayer& layer = layers[static_cast<std::size_t>(at)];
        ++layer.TotalLines;
        if (layer.Lines.size() < kMaxLayerLines)
            layer.Lines.push_back({hit.Cycle, QString::fromStdString(hit.Label), hit.Value});
    }
    for (std::size_t i = 0; i < layers.size(); ++i) layers[i].Colour = static_cast<int>(i) + 1;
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

void SetAskOpenFileName(TAskOpenFileName ask) { AskOpen() = std::move(ask); }
void SetAskUnsavedStudy(TAskUnsavedStudy ask) { AskUnsaved() = std::move(ask); }

TChartWindow::TChartWindow(TForm1* calculator, QWidget* parent) : QMainWindow(parent), calculator_(calculator) {
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(QStringLiteral("Horavant Chart"));
    plot_ = new QCustomPlot(this);
    plot_->setObjectName(QStringLiteral("ChartPlot"));
    plot_->setMouseTracking(true);
    plot_->installEventFilter(this);
    plot_->setContextMenuPolicy(Qt::DefaultContextMenu);
    setCentralWidget(plot_);
    scene_ = new TChartScene(*plot_);
    scene_->SetToday(CurrentDateTime());

    readout_ = new QLabel(this);
    readout_->setObjectName(QStringLiteral("Readout"));
    readout_->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(readout_, 1);

    panel_ = new TStudyPanel(this);
    panelDock_ = new QDockWidget(QStringLiteral("Study"), this);
    panelDock_->setObjectName(QStringLiteral("StudyDock"));
    panelDock_->setWidget(panel_);
    panelDock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    addDockWidget(Qt::RightDockWidgetArea, panelDock_);
    panelDock_->hide();
    connect(panel_, &TStudyPanel::RecomputeAsked, this, [this] { Dispatch([this] { RecomputeStudy(); }); });

    CreateActions();
    reading_ = new TChartReading(*this);

    liveUpdate_.setSingleShot(true);
    liveUpdate_.setInterval(0);
    connect(&liveUpdate_, &QTimer::timeout, this, [this] { Dispatch([this] { RefreshLiveLayer(); }); });
    if (calculator_) {
        TCycleListModel* lines = calculator_->ListBox1Lines();
        // Run empties the list, then announces its lines once it has ended:
        // either way the layer is read again when the loop is idle.
        connect(lines, &QAbstractItemModel::modelReset, this, [this] { liveUpdate_.start(); });
        connect(lines, &QAbstractItemModel::rowsInserted, this, [this] { liveUpdate_.start(); });
        live_ = LayerFromRun(*lines);
    }
    resize(1100, 700);
    UpdateTitle();
    Redraw();
    scene_->ShowAll();
    UpdateActions();
}

TChartWindow::~TChartWindow() = default;

void TChartWindow::CreateActions() {
    auto add = [this](QMenu* menu, const char* name, const QString& text, QKeySequence key, std::function<void()> run) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) action->setShortcut(key);
        connect(action, &QAction::triggered, this, [run = std::move(run)] { Dispatch(run); });
        menu->addAction(action);
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* openPrices =
        add(file, "OpenPrices", QStringLiteral("Open &Prices..."), QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
            const QString path = AskOpenFileName(this, QStringLiteral("Open Prices"),
                                                 QStringLiteral("Price files (*.csv *.txt *.tsv);;All files (*)"));
            if (!path.isEmpty()) OpenPrices(path);
        });
    QAction* openStudy = add(
        file, "OpenStudy", QStringLiteral("Open &Study..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), [this] {
            const QString path =
                AskOpenFileName(this, QStringLiteral("Open Study"), QStringLiteral("Studies (*.json);;All files (*)"));
            if (!path.isEmpty()) OpenStudy(path);
        });
    QAction* saveStudy = add(file, "SaveStudy", QStringLiteral("Sa&ve Study"), QKeySequence(Qt::CTRL | Qt::Key_S),
                             [this] { SaveStudy(); });
    add(file, "SaveStudyAs", QStringLiteral("Save Study &As..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        [this] { SaveStudyAs(); });
    file->addSeparator();
    QAction* exportPicture = add(file, "ExportPicture", QStringLiteral("&Export Picture..."),
                                 QKeySequence(Qt::CTRL | Qt::Key_E), [this] { ExportPicture(); });
    add(file, "ExportClustersCsv", QStringLiteral("Export Clusters as &CSV..."), QKeySequence(),
        [this] { ExportClusters(TOutputFormat::Csv); });
    add(file, "ExportClustersIcs", QStringLiteral("Export Clusters as &iCalendar..."), QKeySequence(),
        [this] { ExportClusters(TOutputFormat::Ics); });
    file->addSeparator();
    add(file, "Close", QStringLiteral("&Close"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* zoomIn = add(view, "ZoomIn", QStringLiteral("Zoom &In"), QKeySequence(Qt::Key_Plus), [this] { ZoomIn(); });
    zoomIn->setShortcuts({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence(QKeySequence::ZoomIn)});
    QAction* zoomOut =
        add(view, "ZoomOut", QStringLiteral("Zoom &Out"), QKeySequence(Qt::Key_Minus), [this] { ZoomOut(); });
    zoomOut->setShortcuts({QKeySequence(Qt::Key_Minus), QKeySequence(QKeySequence::ZoomOut)});
    QAction* showAll =
        add(view, "ShowAll", QStringLiteral("Show &All"), QKeySequence(Qt::Key_0), [this] { ShowAll(); });

    view->addSeparator();
    QMenu* calendars = view->addMenu(QStringLiteral("&Spacing"));
    calendars->setObjectName(QStringLiteral("Spacing"));
    calendarGroup_ = new QActionGroup(this);
    std::vector<std::string> codes = {""};
    for (std::string_view code : CalendarCodes()) codes.emplace_back(code);
    for (const std::string& code : codes) {
        QAction* action =
            calendars->addAction(code.empty() ? QStringLiteral("Calendar days (time)")
                                              : QStringLiteral("Sessions of %1").arg(QString::fromStdString(code)));
        action->setObjectName(
            QStringLiteral("Spacing_%1").arg(code.empty() ? QStringLiteral("time") : QString::fromStdString(code)));
        action->setCheckable(true);
        action->setChecked(code.empty());
        action->setData(QString::fromStdString(code));
        calendarGroup_->addAction(action);
        connect(action, &QAction::triggered, this, [this, code] { Dispatch([this, code] { SetCalendar(code); }); });
    }
    QAction* panelToggle = panelDock_->toggleViewAction();
    panelToggle->setText(QStringLiteral("Study &Panel"));
    panelToggle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    view->addAction(panelToggle);

    QMenu* layers = menuBar()->addMenu(QStringLiteral("&Layers"));
    pinAction_ = add(layers, "PinLayer", QStringLiteral("&Pin Layer"), QKeySequence(Qt::CTRL | Qt::Key_L),
                     [this] { PinLayer(); });
    unpinMenu_ = layers->addMenu(QStringLiteral("&Unpin Layer"));
    unpinMenu_->setObjectName(QStringLiteral("UnpinLayer"));
    connect(unpinMenu_, &QMenu::aboutToShow, this, [this] {
        unpinMenu_->clear();
        for (std::size_t i = 0; i < pinned_.size(); ++i) {
            QAction* action = unpinMenu_->addAction(LegendText(pinned_[i]));
            connect(action, &QAction::triggered, this, [this, i] { Dispatch([this, i] { UnpinLayer(i); }); });
        }
    });
    add(layers, "UnpinAll", QStringLiteral("Unpin &All"), QKeySequence(), [this] { UnpinAll(); });
    layers->addSeparator();
    useAsStartAction_ = add(layers, "UseAsStart", QStringLiteral("Use as &Start"), QKeySequence(Qt::CTRL | Qt::Key_U),
                            [this] { UseAsStart(); });

    addPivotAction_ = add(layers, "AddToStudy", QStringLiteral("Add to Stud&y as a Pivot"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), [this] { AddChosenBarToStudy(); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, "About", QStringLiteral("&About Horavant Chart"), QKeySequence(), [this] {
        QMessageBox::about(this, QStringLiteral("About Horavant Chart"),
                           QStringLiteral("Horavant Chart %1\n\nThe calculator's projections, pinned layers, "
                                          "prices and time clusters in one picture.")
                               .arg(QString::fromUtf8(kVersion.data(), static_cast<qsizetype>(kVersion.size()))));
    });

    QToolBar* tools = addToolBar(QStringLiteral("Chart"));
    tools->setObjectName(QStringLiteral("ChartToolBar"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addAction(openPrices);
    tools->addAction(openStudy);
    tools->addAction(saveStudy);
    tools->addAction(exportPicture);
    tools->addSeparator();
    tools->addAction(zoomIn);
    tools->addAction(zoomOut);
    tools->addAction(showAll);
    tools->addSeparator();
    tools->addAction(pinAction_);
    tools->addAction(useAsStartAction_);
    tools->addAction(panelToggle);
    tools->addSeparator();
    tools->addWidget(new QLabel(QStringLiteral(" Pivot strength "), tools));
    strengthBox_ = new QSpinBox(tools);
    strengthBox_->setObjectName(QStringLiteral("PivotStrength"));
    strengthBox_->setRange(kMinPivotStrength, kMaxPivotStrength);
    strengthBox_->setValue(pivotStrength_);
    connect(strengthBox_, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int value) { Dispatch([this, value] { SetPivotStrength(value); }); });
    tools->addWidget(strengthBox_);
}

int TChartWindow::NextColour() const {
    // The live layer keeps colour 0; a pinned layer takes the first colour
    // no other pinned layer has.
    for (int colour = 1;; ++colour) {
        bool taken = false;
        for (const TLayer& layer : pinned_) taken = taken || layer.Colour == colour;
        for (const TLayer& layer : studyLayers_) taken = taken || layer.Colour == colour;
        if (!taken) return colour;
    }
}

void TChartWindow::Redraw() {
    std::vector<TLayer> layers;
    if (LiveLayerShown()) layers.push_back(live_);
    layers.insert(layers.end(), pinned_.begin(), pinned_.end());
    layers.insert(layers.end(), studyLayers_.begin(), studyLayers_.end());
    scene_->SetLayers(std::move(layers));
    plot_->replot();
}

void TChartWindow::OpenFile(const QString& path) {
    // Read once, then told apart by its content.
    const std::string local = LocalPath(path);
    const std::string text = ReadWholeFile(local, "the file", kMaxChartFileBytes);
    if (LooksLikeStudy(text)) {
        ShowStudy(ReadStudyText(text, local, std::filesystem::path(local).parent_path()), path);
    } else {
        ShowPriceFile(ReadPriceText(text, local, CurrentRegionalFormats()), path);
    }
}

void TChartWindow::OpenPrices(const QString& path) {
    ShowPriceFile(ReadPriceFile(LocalPath(path), CurrentRegionalFormats()), path);
}

void TChartWindow::ShowPriceFile(TPriceFile file, const QString& path) {
    prices_ = std::move(file);
    pricesName_ = QFileInfo(path).fileName();
    pricesPath_ = QFileInfo(path).absoluteFilePath();
    scene_->SetChosenBar(std::nullopt);
    ShowPrices();
    scene_->ShowAll();
    plot_->replot();
    UpdateActions();
}

std::optional<TSessionHours> TChartWindow::PriceSessionHours() const {
    if (!prices_) return std::nullopt;
    std::vector<TSerialDateTime> times;
    times.reserve(prices_->Series.Bars.size());
    for (const TPriceBar& bar : prices_->Series.Bars) times.push_back(bar.Time);
    return SessionHoursOf(times);
}

void TChartWindow::ShowPrices() {
    // On sessions spacing, intraday prices give the sessions their hours.
    if (const auto* sessions = dynamic_cast<const TSessionSpacing*>(&scene_->Spacing());
        sessions && sessions->Hours() != PriceSessionHours())
        SetCalendar(calendar_);
    TBars bars;
    if (prices_) {
        bars.Name = pricesName_;
        bars.CloseOnly = prices_->Series.CloseOnly;
        bars.Bars.reserve(prices_->Series.Bars.size());
        for (const TPriceBar& bar : prices_->Series.Bars)
            bars.Bars.push_back({bar.Time, bar.Open, bar.High, bar.Low, bar.Close});
        for (const TPivot& pivot : FindPivots(prices_->Series, pivotStrength_))
            bars.Pivots.push_back({pivot.Time, pivot.Kind == TPivotKind::High, pivot.Price});
    }
    scene_->SetBars(std::move(bars));
}

void TChartWindow::SetPivotStrength(int strength) {
    pivotStrength_ = strength;
    if (strengthBox_ && strengthBox_->value() != strength) strengthBox_->setValue(strength);
    ShowPrices();
    plot_->replot();
}

void TChartWindow::SetCalendar(const std::string& code) {
    std::shared_ptr<const TChartSpacing> spacing;
    if (code.empty()) {
        spacing = std::make_shared<TTimeSpacing>();
    } else {
        // The study's calendar comes with its holiday file's closures.
        TTradingCalendar calendar =
            study_ && study_->Calendar == code && inputs_.Calendar ? *inputs_.Calendar : CalendarByCode(code);
        const TSerialDay near = prices_ && !prices_->Series.Bars.empty() ? DayOf(prices_->Series.Bars.front().Time)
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

void TChartWindow::OpenStudy(const QString& path) { ShowStudy(ReadStudyFile(LocalPath(path)), path); }

void TChartWindow::TakeInputs(const TStudy& study, TStudyInputs inputs) {
    inputs_ = std::move(inputs);
    if (inputs_.Prices) {
        prices_ = inputs_.Prices;
        pricesName_ = QString::fromStdString(std::filesystem::path(study.Prices).filename().string());
        pricesPath_ = QString::fromStdString(horavant::StudyPath(study, study.Prices).string());
    }
}

void TChartWindow::ShowStudy(TStudy study, const QString& path) {
    // Everything is read and computed before anything shown changes; each
    // file the study names is read once, here.
    TStudyInputs inputs = LoadStudyInputs(study);
    TStudyResult result = RunStudy(study, inputs);
    TakeInputs(study, std::move(inputs));
    studyPath_ = path;
    savedStudy_ = StudyToJson(study);
    study_ = std::move(study);
    panel_->ShowStudy(*study_);
    ShowPrices();
    ShowStudyResult(std::move(result));
    scene_->ShowAll();
    plot_->replot();
    UpdateTitle();
}

void TChartWindow::RecomputeStudy() {
    const QFileInfo file(studyPath_);
    const std::string fileName = studyPath_.isEmpty() ? "Study" : file.fileName().toStdString();
    const std::filesystem::path directory = LocalPath(studyPath_.isEmpty() ? QDir::currentPath() : file.absolutePath());
    TStudy study = panel_->StudyOfFields(fileName, directory);
    // The files are read again only when the study names others.
    const bool reload = !study_ || !SameInputFiles(*study_, study);
    TStudyInputs inputs = reload ? LoadStudyInputs(study) : inputs_;
    TStudyResult result = RunStudy(study, inputs);
    if (reload) {
        TakeInputs(study, std::move(inputs));
        ShowPrices();
    }
    study_ = std::move(study);
    ShowStudyResult(std::move(result));
    plot_->replot();
    UpdateTitle();
}

void TChartWindow::ShowStudyResult(TStudyResult result) {
    result_ = std::move(result);
    studyLayers_ = LayersOfStudy(*result_);
    // Pinned layers keep colours apart from the study's.
    for (TLayer& layer : pinned_) layer.Colour = -1;
    for (TLayer& layer : pinned_) layer.Colour = NextColour();
    QString summary = QString::fromStdString(ClustersSummaryLine(*result_));
    for (const std::string& warning : result_->Warnings) summary += QLatin1Char('\n') + QString::fromStdString(warning);
    // A price file that cannot be read, which no pivot needs: the study is
    // computed without it, and the panel and the status line say so.
    if (!inputs_.PricesFault.empty()) {
        const QString fault = QString::fromStdString(inputs_.PricesFault);
        summary += QLatin1Char('\n') + fault;
        statusBar()->showMessage(fault);
    }
    panel_->ShowSummary(summary);
    if (result_->Study.Calendar != calendar_) SetCalendar(result_->Study.Calendar);
    scene_->SetClusters(StripOfStudy(*result_));
    reading_->StudyShown();
    Redraw();
}

bool TChartWindow::StudyModified() const { return study_ && StudyToJson(*study_) != savedStudy_; }

void TChartWindow::UpdateTitle() {
    QString title = QStringLiteral("Horavant Chart[*]");
    if (study_) {
        title += QStringLiteral(" - ") +
                 (studyPath_.isEmpty() ? QStringLiteral("new study") : QFileInfo(studyPath_).fileName());
    }
    setWindowTitle(title);
    setWindowModified(StudyModified());
}

bool TChartWindow::SaveStudy() {
    if (!study_)
        throw Exception("There is no study to save: open one, or fill in the study panel and Recompute");
    if (studyPath_.isEmpty()) return SaveStudyAs();
    SaveStudyTo(studyPath_);
    return true;
}

bool TChartWindow::SaveStudyAs() {
    if (!study_)
        throw Exception("There is no study to save: open one, or fill in the study panel and Recompute");
    const QString path =
        AskFileNameForSaving(this, QStringLiteral("Save Study"), QStringLiteral("Studies (*.json);;All files (*)"),
                             studyPath_.isEmpty() ? QStringLiteral("study.json") : studyPath_);
    if (path.isEmpty()) return false;
    SaveStudyTo(path);
    return true;
}

void TChartWindow::SaveStudyTo(const QString& path) {
    if (!study_) throw Exception("There is no study to save");
    // The study's paths are relative to its folder: saved into another one,
    // they are written again so that they name the same files.
    TStudy study = *study_;
    const std::filesystem::path from = std::filesystem::absolute(study.Directory);
    const std::filesystem::path to = std::filesystem::absolute(LocalPath(QFileInfo(path).absolutePath()));
    // A file named by its full path is written relative to the study's
    // folder when it lies in that folder or below it, as the command line
    // reads it from there.
    for (std::string* name : {&study.Prices, &study.Holidays}) {
        if (name->empty()) continue;
        const bool absolute = std::filesystem::path(*name).is_absolute();
        const std::filesystem::path file = (from / *name).lexically_normal();
        const std::filesystem::path relative = file.lexically_relative(to);
        const bool below = !relative.empty() && *relative.begin() != "..";
        if (absolute && !below) continue;
        *name = relative.empty() ? file.string() : relative.generic_string();
    }
    study.Directory = to;
    study.FileName = QFileInfo(path).fileName().toStdString();
    const std::string json = StudyToJson(study);
    SaveFileWhole(path, [&](TOutputBuffer& out) { out.Append(json); });
    study_ = std::move(study);
    studyPath_ = path;
    savedStudy_ = json;
    // The panel names the same files from the new folder.
    panel_->Prices->setText(QString::fromStdString(study_->Prices));
    panel_->Holidays->setText(QString::fromStdString(study_->Holidays));
    UpdateTitle();
}

void TChartWindow::ExportClusters(TOutputFormat format) {
    if (!result_) throw Exception("There are no clusters to export: open a study first");
    const bool ics = format == TOutputFormat::Ics;
    const QString path = AskFileNameForSaving(
        this, ics ? QStringLiteral("Export Clusters as iCalendar") : QStringLiteral("Export Clusters as CSV"),
        ics ? QStringLiteral("iCalendar files (*.ics);;All files (*)")
            : QStringLiteral("CSV files (*.csv);;All files (*)"),
        ics ? QStringLiteral("clusters.ics") : QStringLiteral("clusters.csv"));
    if (path.isEmpty()) return;
    const std::string stamp = IcsUtcStampNow();
    SaveFileWhole(path, [&](TOutputBuffer& out) { WriteClusters(out, format, *result_, stamp); });
}

void TChartWindow::closeEvent(QCloseEvent* event) {
    if (StudyModified()) {
        bool close = false;
        Dispatch([&] {
            switch (AskUnsavedStudy(this)) {
                case QMessageBox::Save:
                    close = SaveStudy();
                    break;
                case QMessageBox::Discard:
                    close = true;
                    break;
                default:
                    break;
            }
        });
        if (!close) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}

void TChartWindow::UpdateActions() {
    pinAction_->setEnabled(LiveLayerShown());
    unpinMenu_->setEnabled(!pinned_.empty());
    useAsStartAction_->setEnabled(calculator_ && scene_->ChosenBar().has_value());
    addPivotAction_->setEnabled(scene_->ChosenBar().has_value());
}

void TChartWindow::RefreshLiveLayer() {
    liveUpdate_.stop();
    if (!calculator_) return;
    const bool wasEmpty = !LiveLayerShown() && pinned_.empty();
    live_ = LayerFromRun(*calculator_->ListBox1Lines());
    live_.Colour = 0;
    liveShown_ = true;
    Redraw();
    if (wasEmpty && scene_->Bars().Bars.empty()) scene_->ShowAll();
    plot_->replot();
    UpdateActions();
}

void TChartWindow::PinLayer() {
    if (!LiveLayerShown()) return;
    TLayer layer = live_;
    layer.Colour = NextColour();
    pinned_.push_back(std::move(layer));
    // The pinned copy stands for the Run until the next one.
    liveShown_ = false;
    Redraw();
    UpdateActions();
}

void TChartWindow::UnpinLayer(std::size_t index) {
    if (index >= pinned_.size()) return;
    pinned_.erase(pinned_.begin() + static_cast<std::ptrdiff_t>(index));
    Redraw();
    UpdateActions();
}

void TChartWindow::UnpinAll() {
    pinned_.clear();
    Redraw();
    UpdateActions();
}

void TChartWindow::UseAsStart() {
    const std::optional<std::size_t> chosen = scene_->ChosenBar();
    if (!calculator_ || !chosen) return;
    const TSerialDateTime value = scene_->Bars().Bars.at(*chosen).Time;
    calculator_->RunFrom(QString::fromStdString(DateTimeToText(value)));
}

void TChartWindow::AddChosenBarToStudy() {
    const std::optional<std::size_t> chosen = scene_->ChosenBar();
    if (!chosen) return;
    const TSerialDateTime time = scene_->Bars().Bars.at(*chosen).Time;
    // A pivot of the price reader on that bar gives its kind.
    std::string kind;
    for (const TPivotMark& pivot : scene_->Bars().Pivots)
        if (pivot.Time == time) kind = pivot.High ? "high" : "low";
    panel_->AddPivot(time, kind);
    // A study begun on the chart's prices names their file.
    if (panel_->Prices->text().isEmpty() && !pricesPath_.isEmpty()) panel_->Prices->setText(pricesPath_);
    panelDock_->show();
    RecomputeStudy();
}

void TChartWindow::ExportPicture() {
    const QString fileName =
        AskFileNameForSaving(this, QStringLiteral("Export Picture"),
                             QStringLiteral("PNG pictures (*.png);;SVG pictures (*.svg)"), QStringLiteral("chart.png"));
    if (fileName.isEmpty()) return;
    SavePicture(*plot_, plot_->size(), fileName, {PictureTitle(*this), 1});
}

void TChartWindow::ZoomIn() {
    scene_->Zoom(0.8);
    plot_->replot();
}

void TChartWindow::ZoomOut() {
    scene_->Zoom(1.25);
    plot_->replot();
}

void TChartWindow::ShowAll() {
    scene_->ShowAll();
    plot_->replot();
}

QString TChartWindow::CrosshairText(QPointF pixel) const {
    const TBars& bars = scene_->Bars();
    const std::optional<std::size_t> index = scene_->BarAt(pixel.x());
    const double x = plot_->xAxis->pixelToCoord(pixel.x());
    const TSerialDateTime at = index ? bars.Bars[*index].Time : std::floor(scene_->Spacing().DateAt(x));
    // Zoomed out past the years a date can be written in: nothing to tell.
    if (!SplitCalendarDateTime(at)) return {};
    QString text = QString::fromStdString(DateTimeToText(at));
    if (!bars.Pivots.empty()) {
        // The nearest pivot in time, and how far the point is from it.
        const TPivotMark* nearest = &bars.Pivots.front();
        for (const TPivotMark& pivot : bars.Pivots)
            if (std::abs(pivot.Time - at) < std::abs(nearest->Time - at)) nearest = &pivot;
        const long days = std::lround(std::floor(at) - std::floor(nearest->Time));
        text += QStringLiteral("   %1 days from the %2 of %3")
                    .arg(days)
                    .arg(nearest->High ? QStringLiteral("high") : QStringLiteral("low"))
                    .arg(QString::fromStdString(DateTimeToText(nearest->Time)));
        if (scene_->Spacing().CountsSessions()) {
            const long sessions = std::lround(scene_->Spacing().X(at) - scene_->Spacing().X(nearest->Time));
            text += QStringLiteral(", session %1").arg(sessions);
        }
    }
    if (index) {
        const TBar& bar = bars.Bars[*index];
        text += bars.CloseOnly
                    ? QStringLiteral("   C %1").arg(PriceText(bar.Close))
                    : QStringLiteral("   O %1  H %2  L %3  C %4")
                          .arg(PriceText(bar.Open), PriceText(bar.High), PriceText(bar.Low), PriceText(bar.Close));
    }
    return text;
}

bool TChartWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != plot_) return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseMove: {
            const QPointF at = static_cast<QMouseEvent*>(event)->position();
            const bool inside = scene_->PriceRect()->rect().contains(at.toPoint());
            scene_->SetCrosshair(inside ? std::optional<QPointF>(at) : std::nullopt);
            Dispatch([&] { readout_->setText(inside ? CrosshairText(at) : QString()); });
            break;
        }
        case QEvent::Leave:
            scene_->SetCrosshair(std::nullopt);
            readout_->clear();
            break;
        case QEvent::MouseButtonPress:
            pressedAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
            break;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A click, not the end of a drag, chooses the bar under it.
            if (mouse->button() == Qt::LeftButton &&
                (mouse->position().toPoint() - pressedAt_).manhattanLength() <= 3 &&
                scene_->PriceRect()->rect().contains(pressedAt_)) {
                scene_->SetChosenBar(scene_->BarAt(mouse->position().x()));
                plot_->replot();
                UpdateActions();
            }
            break;
        }
        case QEvent::ContextMenu: {
            auto* request = static_cast<QContextMenuEvent*>(event);
            if (scene_->PriceRect()->rect().contains(request->pos())) {
                scene_->SetChosenBar(scene_->BarAt(request->pos().x()));
                plot_->replot();
                UpdateActions();
            }
            QMenu menu(this);
            menu.addAction(useAsStartAction_);
            menu.addAction(addPivotAction_);
            menu.addAction(pinAction_);
            menu.addSeparator();
            menu.addAction(findChild<QAction*>(QStringLiteral("ShowAll")));
            menu.exec(request->globalPos());
            return true;
        }
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace horavant::chart
