// The chart window's menus, its toolbar and the toolbar's pivot rule.
#include <qcustomplot.h>

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>

#include "base/errors.h"
#include "chart_navigation.h"
#include "chart_window.h"
#include "cycle_set_templates.h"
#include "cycle_tool.h"
#include "date_order_question.h"
#include "error_dispatch.h"
#include "horavant_version.h"
#include "layers_panel.h"
#include "results_export.h"
#include "sessions/calendars.h"
#include "watch_list.h"

namespace horavant::chart {
namespace {

// The pivot rules the toolbar offers; the strength box sets the strength of
// the first three.
struct TPivotRuleChoice {
    // Shown in the rule box as it stands, read as UTF-8.
    const char* Name;
    // For a choice without a swing this is a pattern, not a finished rule: its strength is
    // overwritten before the rule is compared with the study's or handed to it.
    TPivotRule Rule;
};

// A choice's place in this list is its index in the rule box and the number SetPivotRule takes, so
// the list and the box must keep the same order. The list is built on the first call and lives
// until the program ends, which lets callers hold the reference.
const std::vector<TPivotRuleChoice>& PivotRuleChoices() {
    static const std::vector<TPivotRuleChoice> choices = [] {
        // Leaves Swing unset. The rest of the code tells the two families apart by that alone:
        // without a swing the strength comes from the box, with one the box has no say.
        const auto strength = [](TPlateauBar plateau, TPivotPrices on) {
            TPivotRule rule;
            rule.Plateau = plateau;
            rule.On = on;
            return rule;
        };
        // The size is a percentage or a multiple of the ATR, by the unit. The names of the ATR
        // choices below write the length out, so they have to be changed together with
        // kDefaultAtrLength.
        const auto swing = [](TSwingSize::TUnit unit, double size) {
            TPivotRule rule;
            rule.Swing = TSwingSize{unit, size, kDefaultAtrLength};
            return rule;
        };
        using U = TSwingSize::TUnit;
        // Eight choices, indices 0 to 7. The index after them is left for a study's rule that
        // matches none, see ShowPivotRule.
        return std::vector<TPivotRuleChoice>{
            {"Strength", strength(TPlateauBar::First, TPivotPrices::HighLow)},
            {"Strength, plateaus at the middle", strength(TPlateauBar::Middle, TPivotPrices::HighLow)},
            {"Strength of closes", strength(TPlateauBar::First, TPivotPrices::Close)},
            {"Swing 3%", swing(U::Percent, 3)},
            {"Swing 5%", swing(U::Percent, 5)},
            {"Swing 10%", swing(U::Percent, 10)},
            {"Swing 2 ATR(14)", swing(U::Atr, 2)},
            {"Swing 3 ATR(14)", swing(U::Atr, 3)},
        };
    }();
    return choices;
}

// The toolbar's choice that is the rule (its strength aside), if one is.
std::optional<int> ChoiceOfRule(const TPivotRule& rule) {
    // The toolbar has a single number for the strength, so a rule with different sides cannot be
    // shown as one of its choices.
    if (rule.Left != rule.Right) return std::nullopt;
    const auto& choices = PivotRuleChoices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        TPivotRule choice = choices[i].Rule;
        // Each candidate takes over what the rule box does not decide, then the whole rules are
        // compared. For a rule of strength 4 with plateaus at the middle on highs and lows, choice
        // 0 gets strength 4 but differs in the plateau, and choice 1 gets strength 4 and matches,
        // so the result is 1.
        if (!choice.Swing) choice.SetStrength(rule.Left);
        // The toolbar offers no choice of kinds, so a study that limits them should still be
        // recognised.
        choice.Kinds = rule.Kinds;
        if (choice == rule) return static_cast<int>(i);
    }
    // Not an error: the caller then shows the rule under its own text.
    return std::nullopt;
}

}  // namespace

// Needs the document and both docks to exist already, as their undo stack and toggle actions are
// used at once. The navigation and the tools are reached through the window only when an entry is
// triggered. It has to run before CreateToolBar, which reads the toolActions_ filled here.
void TChartWindow::CreateActions() {
    auto add = [this](QMenu* menu, const char* name, const QString& text, QKeySequence key, std::function<void()> run) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) action->setShortcut(key);
        // The entries made here run through Dispatch, so a handler may report a failure by
        // throwing, as the export of templates does.
        connect(action, &QAction::triggered, this, [run = std::move(run)] { Dispatch(run); });
        menu->addAction(action);
        return action;
    };
    // Each menu's mnemonics are its own, and none is a shortcut of another entry.
    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    QMenu* file = fileMenu_;
    QAction* openPrices = add(file, "OpenPrices", QStringLiteral("Open &Prices..."), QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
        const QString path = dialogs_->OpenFileName(this, QStringLiteral("Open Prices"),
                                                    QStringLiteral("Price files (*.csv *.txt *.tsv);;All files (*)"));
        // The plot gets the keyboard back after the dialog whether or not a file was chosen; an
        // empty path means the user cancelled.
        FocusPlot();
        if (!path.isEmpty()) OpenPrices(path);
    });
    QAction* openStudy = add(file, "OpenStudy", QStringLiteral("Open &Study..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), [this] {
        // Asked before the file: a study with changes is replaced only once agreed.
        if (!MayDiscardStudy()) return;
        const QString path =
            dialogs_->OpenFileName(this, QStringLiteral("Open Study"), QStringLiteral("Studies (*.json);;All files (*)"));
        FocusPlot();
        if (path.isEmpty()) return;
        // Must come before the document opens the other study: the view on screen still belongs to
        // the study being left. It also comes after the last point where the user can cancel the
        // file dialog.
        KeepView();
        // The order of day and month is a parameter of the reading, not fixed here, so that
        // ambiguous dates can be settled by asking the user.
        ReadAskingDateOrder(*dialogs_, this, path, [&](TDayMonthOrder order) { document_->OpenStudy(path, order); });
    });
    QAction* saveStudy = add(file, "SaveStudy", QStringLiteral("Sa&ve Study"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveStudy(); });
    add(file, "SaveStudyAs", QStringLiteral("Save Study &As..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        [this] { SaveStudyAs(); });
    file->addSeparator();
    QAction* exportPicture = add(file, "ExportPicture", QStringLiteral("&Export Picture..."), QKeySequence(Qt::CTRL | Qt::Key_E),
        [this] { ExportPicture(); });
    add(file, "ExportClustersCsv", QStringLiteral("Export Clusters as &CSV..."), QKeySequence(),
        [this] { ExportClusters(TOutputFormat::Csv); });
    add(file, "ExportClustersIcs", QStringLiteral("Export Clusters as &iCalendar..."), QKeySequence(),
        [this] { ExportClusters(TOutputFormat::Ics); });
    add(file, "ExportTemplates", QStringLiteral("Export Cycle Set &Templates..."), QKeySequence(), [this] {
        const TCycleSetTemplates templates = LoadCycleSetTemplates(ChartSettings());
        // Checked before the dialog, so that nobody picks a file name for an empty export.
        if (templates.empty()) throw Exception("There is no cycle set template to export: save one in the cycle set dialog");
        const QString path = dialogs_->SaveFileName(this, QStringLiteral("Export Cycle Set Templates"),
                                                    QStringLiteral("JSON files (*.json);;All files (*)"),
                                                    QStringLiteral("cycle-set-templates.json"));
        FocusPlot();
        if (path.isEmpty()) return;
        // The text is complete before the file is touched, so a failure while making it leaves the
        // file as it was.
        const std::string json = CycleSetTemplatesJson(templates);
        SaveFileWhole(path, [&](TOutputBuffer& out) { out.Append(json); });
    });
    file->addSeparator();
    // close() sends a close event, so this entry passes through closeEvent just as the window's
    // own close button does.
    closeAction_ = add(file, "Close", QStringLiteral("C&lose"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // The stack makes these two actions itself and keeps their text and enabled state in step with
    // its steps, which is why they do not go through add.
    QAction* undoAction = document_->Undo().createUndoAction(this, QStringLiteral("&Undo"));
    undoAction->setObjectName(QStringLiteral("Undo"));
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redoAction = document_->Undo().createRedoAction(this, QStringLiteral("&Redo"));
    redoAction->setObjectName(QStringLiteral("Redo"));
    redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addAction(undoAction);
    edit->addAction(redoAction);

    viewMenu_ = menuBar()->addMenu(QStringLiteral("&View"));
    QMenu* view = viewMenu_;
    QAction* zoomIn = add(view, "ZoomIn", QStringLiteral("Zoom &In"), QKeySequence(Qt::Key_Plus), [this] { navigation_->ZoomIn(); });
    // Replaces the single key given to add. On many keyboards plus needs Shift, and the equal sign
    // is the same key without it.
    zoomIn->setShortcuts({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence(QKeySequence::ZoomIn)});
    QAction* zoomOut =
        add(view, "ZoomOut", QStringLiteral("Zoom &Out"), QKeySequence(Qt::Key_Minus), [this] { navigation_->ZoomOut(); });
    zoomOut->setShortcuts({QKeySequence(Qt::Key_Minus), QKeySequence(QKeySequence::ZoomOut)});
    showAllAction_ = add(view, "ShowAll", QStringLiteral("Show &All"), QKeySequence(Qt::Key_0), [this] { navigation_->ShowAll(); });

    view->addSeparator();
    QMenu* calendars = view->addMenu(QStringLiteral("&Spacing"));
    calendars->setObjectName(QStringLiteral("Spacing"));
    // An action group is exclusive by default, so ticking one spacing unticks the one before.
    calendarGroup_ = new QActionGroup(this);
    // The empty code stands for time spacing. It comes first and is the entry ticked at the start.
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
        // The code travels with the action, so the entry of a calendar can be found without
        // parsing its text or name.
        action->setData(QString::fromStdString(code));
        calendarGroup_->addAction(action);
        // Listens to triggered, which setChecked does not emit: ticking an entry from code does
        // not set the calendar again. The lambda copies the code, as the list it comes from ends
        // with this method.
        connect(action, &QAction::triggered, this, [this, code] { Dispatch([this, code] { SetCalendar(code); }); });
    }
    // The dock owns this action and keeps its tick in step with whether the panel is open, also
    // when the user closes the panel by its own button.
    QAction* panelToggle = panelDock_->toggleViewAction();
    panelToggle->setObjectName(QStringLiteral("StudyPanel"));
    panelToggle->setText(QStringLiteral("Study &Panel"));
    panelToggle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    view->addAction(panelToggle);
    QAction* layersToggle = layersDock_->toggleViewAction();
    layersToggle->setObjectName(QStringLiteral("LayersPanel"));
    layersToggle->setText(QStringLiteral("&Layers Panel"));
    layersToggle->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    view->addAction(layersToggle);
    add(view, "FocusLayers", QStringLiteral("Go to the La&yers"), QKeySequence(Qt::Key_F6), [this] {
        // The panel may be closed, so it is opened before its list takes the keyboard.
        layersDock_->show();
        layersPanel_->List->setFocus(Qt::ShortcutFocusReason);
    });
    add(view, "WatchList", QStringLiteral("&Watch List"), QKeySequence(), [this] { ShowWatchList(*this); });

    QMenu* layers = menuBar()->addMenu(QStringLiteral("&Layers"));
    pinAction_ = add(layers, "PinLayer", QStringLiteral("&Pin Layer"), QKeySequence(Qt::CTRL | Qt::Key_L),
                     [this] { PinLayer(); });
    // Triggering runs nothing here: the entry is a switch, and its checked state is what counts.
    // The same holds for the time ratios below.
    cycleToolAction_ = add(layers, "CycleTool", QStringLiteral("&Draw Cycle Sets"), QKeySequence(Qt::Key_D), [] {});
    cycleToolAction_->setCheckable(true);
    ratioToolAction_ = add(layers, "RatioTool", QStringLiteral("Draw &Time Ratios"), QKeySequence(Qt::Key_R), [] {});
    ratioToolAction_->setCheckable(true);
    // False lets the pivot snap; the entry below passes true to keep it on the bar as chosen.
    newCycleSetAction_ = add(layers, "NewCycleSet", QStringLiteral("&New Cycle Set on the Chosen Bar..."),
                             QKeySequence(Qt::Key_N), [this] { cycleTool_->NewCycleSetOnChosenBar(false); });
    add(layers, "NewCycleSetExact", QStringLiteral("New Cycle Set on the Chosen &Bar, Not Snapped..."),
        QKeySequence(Qt::SHIFT | Qt::Key_N), [this] { cycleTool_->NewCycleSetOnChosenBar(true); });
    add(layers, "AddEventsLayer", QStringLiteral("Add &Events Layer..."), QKeySequence(), [this] { AddEventsLayer(); });
    add(layers, "RemoveAllLayers", QStringLiteral("&Remove All Layers"), QKeySequence(), [this] { RemoveAllLayers(); });
    layers->addSeparator();
    useAsStartAction_ = add(layers, "UseAsStart", QStringLiteral("Use as &Start"), QKeySequence(Qt::CTRL | Qt::Key_U),
                            [this] { UseAsStart(); });
    addPivotAction_ = add(layers, "AddToStudy", QStringLiteral("Add to Stud&y as a Pivot"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), [this] { AddChosenBarToStudy(); });

    // The toolbar shares these actions with the menus, so a tick or a disabled state appears in
    // both places. The last null sets the actions apart from the pivot strength that follows them.
    toolActions_ = {openPrices, openStudy,        saveStudy,  exportPicture,     nullptr,     zoomIn, zoomOut,
                    showAllAction_, nullptr, cycleToolAction_, ratioToolAction_, pinAction_, useAsStartAction_, panelToggle, nullptr};

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, "About", QStringLiteral("&About Horavant Chart"), QKeySequence(), [this] {
        // The version is passed with its length, as its characters need not end in a null.
        QMessageBox::about(this, QStringLiteral("About Horavant Chart"),
                           QStringLiteral("Horavant Chart %1\n\nThe calculator's projections, pinned layers, "
                                          "prices and time clusters in one picture.")
                               .arg(QString::fromUtf8(kVersion.data(), static_cast<qsizetype>(kVersion.size()))));
    });
}

void TChartWindow::CreateToolBar() {
    QToolBar* tools = addToolBar(QStringLiteral("Chart"));
    tools->setObjectName(QStringLiteral("ChartToolBar"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The actions CreateActions handed over (a null one: a separator).
    for (QAction* action : toolActions_) {
        if (action) tools->addAction(action);
        else tools->addSeparator();
    }
    tools->addWidget(new QLabel(QStringLiteral(" Pivot strength "), tools));
    strengthBox_ = new QSpinBox(tools);
    strengthBox_->setObjectName(QStringLiteral("PivotStrength"));
    // The range goes before the value, because setValue clamps to the range in force. Both are set
    // before the signal is connected, so building the box does not change the study's rule.
    strengthBox_->setRange(kMinPivotStrength, kMaxPivotStrength);
    strengthBox_->setValue(kDefaultPivotStrength);
    strengthBox_->setAccessibleName(QStringLiteral("Pivot strength"));
    // Changed only when the user goes to it, and read when the value is
    // confirmed (Enter, or leaving the box), not at every key.
    strengthBox_->setFocusPolicy(Qt::StrongFocus);
    strengthBox_->setKeyboardTracking(false);
    strengthBox_->installEventFilter(this);
    connect(strengthBox_, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int value) { Dispatch([this, value] { SetPivotStrength(value); }); });
    tools->addWidget(strengthBox_);
    ruleBox_ = new QComboBox(tools);
    ruleBox_->setObjectName(QStringLiteral("PivotRule"));
    ruleBox_->setAccessibleName(QStringLiteral("Pivot rule"));
    ruleBox_->setToolTip(QStringLiteral("The study's rule of turns and of the pivot marks, as horavant-cli pivots takes it"));
    // Filled before the signal is connected: the first item added to an empty box becomes the
    // current one and emits currentIndexChanged, which would otherwise set choice 0 as the study's
    // rule.
    for (const TPivotRuleChoice& choice : PivotRuleChoices()) ruleBox_->addItem(QString::fromUtf8(choice.Name));
    connect(ruleBox_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { Dispatch([this, index] { SetPivotRule(index); }); });
    tools->addWidget(ruleBox_);
}

// Changes a copy of the study's rule and hands it back whole, so that the plateau, the prices and
// the kinds stay as they were.
void TChartWindow::SetPivotStrength(int strength) {
    TPivotRule rule = document_->Turns();
    // A swing rule is found by its size, so a strength is ignored rather than turning it into a
    // strength rule.
    if (rule.Swing) return;
    // The box keeps to this range by itself, but this method can also be called directly.
    rule.SetStrength(std::clamp(strength, kMinPivotStrength, kMaxPivotStrength));
    document_->SetTurns(rule);
    ShowPivotRule();
}

void TChartWindow::SetPivotRule(int choice) {
    const auto& choices = PivotRuleChoices();
    // With eight choices, 8 is the extra entry ShowPivotRule adds and -1 is a box without a
    // selection; neither stands for a rule to set.
    if (choice < 0 || choice >= static_cast<int>(choices.size())) return;  // the study's own, as it is
    TPivotRule rule = choices[static_cast<std::size_t>(choice)].Rule;
    // Read even while the box is disabled. When the shown rule has no single strength the box
    // keeps its last number, so a strength choice made afterwards picks up from there.
    if (!rule.Swing) rule.SetStrength(strengthBox_->value());
    document_->SetTurns(rule);
    ShowPivotRule();
}

void TChartWindow::ShowPivotRule() {
    // The study's rule, shown: one of the choices, or the study's own after them.
    const TPivotRule& rule = document_->Turns();
    const std::optional<int> choice = ChoiceOfRule(rule);
    // Both boxes are only being made to show the rule. Unblocked, each change of index or value
    // below would call SetPivotRule or SetPivotStrength and write to the document again. The
    // blocks last until the method returns. The extra entry of an earlier call is removed first,
    // so at most one is ever present.
    const QSignalBlocker blockRule(ruleBox_), blockStrength(strengthBox_);
    while (ruleBox_->count() > static_cast<int>(PivotRuleChoices().size())) ruleBox_->removeItem(ruleBox_->count() - 1);
    if (choice) {
        ruleBox_->setCurrentIndex(*choice);
    } else {
        // Lands at index 8, just past the choices, where SetPivotRule ignores it: picking it
        // leaves the study's rule alone.
        ruleBox_->addItem(QString::fromStdString(PivotRuleText(rule)));
        ruleBox_->setCurrentIndex(ruleBox_->count() - 1);
    }
    const std::optional<int> strength = rule.OneStrength();
    // Without a single strength the number is left standing and the box is only disabled.
    if (strength) strengthBox_->setValue(*strength);
    strengthBox_->setEnabled(strength.has_value());
}

}  // namespace horavant::chart
