#include "ledger_panel.h"

#include <qcustomplot.h>

#include <QAction>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "base/clock.h"
#include "base/errors.h"
#include "base/extended.h"
#include "base/iso_date.h"
#include "chart_scene.h"
#include "chart_settings.h"
#include "chart_spacing.h"
#include "clusters/template.h"
#include "error_dispatch.h"
#include "ledger/ledger_calls.h"
#include "study_document.h"

namespace horavant::chart {
namespace {

const QString kLedgerFileKey = QStringLiteral("chart/ledgerFile");
// The marks stand this far up the price area, from its foot: just above
// the back-test's marks, below the layers' labels at the top.
constexpr double kMarkHeight = 0.075;

struct TStatusLook {
    const char* Legend;
    QColor Colour;
    QCPScatterStyle::ScatterShape Shape;
    bool Filled;
};

// Open, hit, miss: each in a shape and a colour of its own.
const TStatusLook& LookOf(TCallStatus status) {
    static const TStatusLook looks[] = {
        {"Ledger: open calls", QColor(40, 90, 190), QCPScatterStyle::ssCircle, false},
        {"Ledger: calls hit", QColor(20, 135, 60), QCPScatterStyle::ssDiamond, true},
        {"Ledger: calls missed", QColor(200, 40, 40), QCPScatterStyle::ssCrossSquare, false},
    };
    return looks[static_cast<std::size_t>(status)];
}

QString Percent(double share) { return QString::number(100 * share, 'f', 0) + QLatin1Char('%'); }

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The clock's date-time to the second, as the ledger keeps its times.
std::string NowText() { return IsoDateTimeText(CurrentDateTime(), TIsoPrecision::Seconds); }

QString Plural(std::size_t n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

}  // namespace

QString ChosenLedgerFile(QSettings& settings) { return settings.value(kLedgerFileKey).toString(); }

void KeepLedgerFile(QSettings& settings, const QString& path) { settings.setValue(kLedgerFileKey, path); }

QString LedgerTotals(const std::vector<TLedgerCall>& calls, const std::optional<TLedgerScore>& test) {
    std::size_t open = 0, hits = 0;
    for (const TLedgerCall& call : calls) {
        open += call.Status == TCallStatus::Open;
        hits += call.Status == TCallStatus::Hit;
    }
    const std::size_t settled = calls.size() - open;
    const QString dot = QStringLiteral(" \u00b7 ");
    QString text = Plural(calls.size(), "call", "calls") + dot + QStringLiteral("%1 open").arg(open) + dot +
                   QStringLiteral("%1 settled").arg(settled);
    if (settled == 0) return text;
    text += dot + Plural(hits, "hit", "hits") + QStringLiteral(" (%1)").arg(Percent(double(hits) / double(settled)));
    if (!test || test->Calls == 0) return text + dot + QStringLiteral("no chance rate: the prices cannot be read");
    // The test counts the settled calls whose prices could be read again.
    if (static_cast<std::size_t>(test->Calls) != settled)
        text += dot + QStringLiteral("%1 tested, %2").arg(test->Calls).arg(Plural(test->Hits, "hit", "hits"));
    text += dot + QStringLiteral("chance ") + Percent(test->ChanceRate);
    if (test->P) text += dot + QStringLiteral("p ") + QString::number(*test->P, 'g', 2);
    return text;
}

TLedgerPanel::TLedgerPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LedgerPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    Heading = new QLabel(this);
    Heading->setObjectName(QStringLiteral("LedgerHeading"));
    Heading->setTextFormat(Qt::PlainText);
    Heading->setWordWrap(true);
    layout->addWidget(Heading);
    List = new QTreeWidget(this);
    List->setObjectName(QStringLiteral("LedgerCalls"));
    List->setAccessibleName(QStringLiteral("Calls of the ledger"));
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    List->setColumnCount(Columns);
    List->setHeaderLabels({QStringLiteral("Id"), QStringLiteral("Recorded"), QStringLiteral("Peak"),
                           QStringLiteral("First \u2013 last"), QStringLiteral("Score"), QStringLiteral("Status"),
                           QStringLiteral("Turn"), QStringLiteral("Settled")});
    List->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(List, 1);
    Totals = new QLabel(this);
    Totals->setObjectName(QStringLiteral("LedgerTotals"));
    Totals->setTextFormat(Qt::PlainText);
    Totals->setWordWrap(true);
    Totals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Totals);
    Note = new QLabel(this);
    Note->setObjectName(QStringLiteral("LedgerNote"));
    Note->setTextFormat(Qt::PlainText);
    Note->setWordWrap(true);
    Note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Note);
    auto* buttons = new QHBoxLayout;
    RecordButton = new QPushButton(QStringLiteral("Record Calls"), this);
    RecordButton->setObjectName(QStringLiteral("LedgerRecord"));
    ScoreButton = new QPushButton(QStringLiteral("Score Calls"), this);
    ScoreButton->setObjectName(QStringLiteral("LedgerScore"));
    buttons->addWidget(RecordButton);
    buttons->addWidget(ScoreButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(RecordButton, &QPushButton::clicked, this, &TLedgerPanel::RecordAsked);
    connect(ScoreButton, &QPushButton::clicked, this, &TLedgerPanel::ScoreAsked);
}

void TLedgerPanel::ShowCalls(const QString& symbol, const QString& file, const std::vector<TLedgerCall>& calls,
                             const QString& totals) {
    Heading->setText(symbol.isEmpty() ? QStringLiteral("No symbol: open a study or a price file")
                                      : QStringLiteral("%1 in %2").arg(symbol, file));
    Heading->setToolTip(file);
    List->clear();
    for (const TLedgerCall& call : calls) {
        auto* item = new QTreeWidgetItem(List);
        item->setText(Id, QString::number(call.Id));
        item->setText(Recorded, Q(call.Recorded));
        item->setText(Peak, Q(call.Peak));
        item->setText(Window, Q(call.First) + QStringLiteral(" \u2013 ") + Q(call.Last));
        item->setText(Score, QString::number(call.Score));
        item->setText(Status, QString::fromLatin1(CallStatusName(call.Status)));
        item->setForeground(Status, LookOf(call.Status).Colour);
        item->setText(Turn, Q(call.Turn));
        item->setText(Settled, Q(call.Settled));
        for (const TColumn right : {Id, Score}) item->setTextAlignment(right, Qt::AlignRight | Qt::AlignVCenter);
    }
    Totals->setText(totals);
}

void TLedgerPanel::ShowNote(const QString& note) {
    Note->setText(note);
    Note->setVisible(!note.isEmpty());
}

TChartLedger::TChartLedger(TChartScene& scene, TStudyDocument& document, QMainWindow& window, QMenu& view)
    : QObject(&window), scene_(scene), plot_(scene.Plot()), document_(document), window_(window) {
    AskFile = [](QWidget* parent) {
        // An existing ledger is chosen, not replaced: no question about it.
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Ledger File"), QString(),
                                            QStringLiteral("Ledgers (*.sqlite);;All files (*)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    panel_ = new TLedgerPanel(&window_);
    panel_->ShowNote({});
    dock_ = new QDockWidget(QStringLiteral("Ledger"), &window_);
    dock_->setObjectName(QStringLiteral("LedgerDock"));
    dock_->setWidget(panel_);
    dock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    window_.addDockWidget(Qt::BottomDockWidgetArea, dock_);
    dock_->hide();
    QAction* toggle = dock_->toggleViewAction();
    toggle->setObjectName(QStringLiteral("LedgerPanel"));
    toggle->setText(QStringLiteral("L&edger Panel"));
    view.addAction(toggle);
    connect(dock_, &QDockWidget::visibilityChanged, this, [this](bool shown) {
        if (shown) Refresh();
    });

    // The Study menu, before Help: the window's when it has one.
    QMenuBar* bar = window_.menuBar();
    QMenu* study = bar->findChild<QMenu*>(QStringLiteral("StudyMenu"));
    if (!study) {
        study = new QMenu(QStringLiteral("&Study"), bar);
        study->setObjectName(QStringLiteral("StudyMenu"));
        const QList<QAction*> menus = bar->actions();
        bar->insertMenu(menus.isEmpty() ? nullptr : menus.back(), study);
    } else {
        study->addSeparator();
    }
    auto add = [&](const char* name, const QString& text, const std::function<void()>& run) {
        auto* action = new QAction(text, &window_);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [run] { Dispatch(run); });
        study->addAction(action);
        return action;
    };
    add("RecordCalls", QStringLiteral("&Record Calls"), [this] { RecordCalls(); });
    add("ScoreCalls", QStringLiteral("S&core Calls"), [this] { ScoreCalls(); });
    add("LedgerFile", QStringLiteral("Ledger &File..."), [this] {
        const QString path = AskFile(&window_);
        if (!path.isEmpty()) SetFile(path);
    });
    // Choosing a call zooms the chart to its days, with room around them.
    connect(panel_->List, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const int row = item ? panel_->List->indexOfTopLevelItem(item) : -1;
        if (row < 0 || row >= static_cast<int>(calls_.size())) return;
        const TLedgerCall& call = calls_[static_cast<std::size_t>(row)];
        const std::optional<TSerialDay> first = IsoDateDay(call.First), last = IsoDateDay(call.Last);
        if (!first || !last) return;
        const double from = scene_.Spacing().X(*first), to = scene_.Spacing().X(*last);
        const double room = std::max(10.0, to - from + 1);
        plot_.xAxis->setRange(from - room, to + room);
        plot_.replot();
    });
    connect(panel_, &TLedgerPanel::RecordAsked, this, [this] { Dispatch([this] { RecordCalls(); }); });
    connect(panel_, &TLedgerPanel::ScoreAsked, this, [this] { Dispatch([this] { ScoreCalls(); }); });

    QCPAxisRect* prices = scene_.PriceRect();
    markAxis_ = prices->addAxis(QCPAxis::atRight);
    markAxis_->setVisible(false);
    markAxis_->setRange(0, 1);
    connect(&plot_, &QCustomPlot::beforeReplot, this, &TChartLedger::PlaceMarks);
    // Read again when another symbol is shown.
    const auto follow = [this] {
        if (SymbolShown() != symbol_) Refresh();
    };
    connect(&document_, &TStudyDocument::ResultChanged, this, follow);
    connect(&document_, &TStudyDocument::PricesChanged, this, follow);
}

TChartLedger::~TChartLedger() = default;

std::filesystem::path TChartLedger::File() const {
    const QString chosen = ChosenLedgerFile(ChartSettings());
    return LedgerPath(chosen.isEmpty() ? std::nullopt
                                       : std::optional<std::string>(QFile::encodeName(chosen).toStdString()));
}

void TChartLedger::SetFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const std::filesystem::path file(QFile::encodeName(absolute).toStdString());
    // Checked before it is kept: a file that is no ledger changes nothing.
    if (std::filesystem::exists(file)) TLedger check(file);
    KeepLedgerFile(ChartSettings(), absolute);
    Refresh();
    Tell(QStringLiteral("The ledger is %1").arg(absolute));
}

QString TChartLedger::SymbolShown() const {
    const std::optional<TStudy>& study = document_.Study();
    if (study && !study->Ticker.empty()) return Q(study->Ticker);
    if (study && !study->Prices.empty() && document_.Inputs().Prices)
        return Q(SymbolOf(*document_.Inputs().Prices, study->Prices));
    if (const TPriceFile* prices = document_.Prices())
        return Q(SymbolOf(*prices, QFile::encodeName(document_.PricesPath()).toStdString()));
    return {};
}

void TChartLedger::RecordCalls() {
    if (!document_.Study()) throw Exception("There is no study to record the calls of: open one first");
    if (document_.Path().isEmpty())
        throw Exception("The study is not saved: save it first (File > Save Study As), so that the ledger keeps "
                        "the file its calls came from");
    if (document_.Modified())
        throw Exception("The study has changes that are not saved: save it first (File > Save Study), so that "
                        "the calls recorded are those of its file");
    const QString name = QFileInfo(document_.Path()).fileName();
    // The calls are made before the ledger is opened: a study that cannot
    // be read leaves the ledger untouched.
    std::vector<TLedgerCall> calls =
        StudyCalls(std::filesystem::path(QFile::encodeName(document_.Path()).toStdString()), std::nullopt, NowText());
    const std::filesystem::path file = File();
    TLedger ledger(file);
    ledger.Record(calls);
    std::size_t recorded = 0;
    for (const TLedgerCall& call : calls) recorded += call.Id != 0;
    Refresh();
    const QString ledgerName = QFileInfo(Q(file.string())).fileName();
    if (calls.empty())
        Tell(QStringLiteral("No call: no cluster of %1 is due after its price file's last bar").arg(name));
    else
        Tell(QStringLiteral("Recorded %1 of %2 in %3").arg(Plural(recorded, "call", "calls"), name, ledgerName) +
             (recorded < calls.size()
                  ? QStringLiteral("; %1 already there").arg(Plural(calls.size() - recorded, "was", "were"))
                  : QString()));
    dock_->show();
}

void TChartLedger::ScoreCalls() {
    const std::filesystem::path file = File();
    if (!std::filesystem::exists(file))
        throw Exception(file.string() + ": there is no call to score yet: Study > Record Calls records them");
    TLedger ledger(file);
    const TLedgerScore score = horavant::ScoreCalls(ledger.Calls(), NowText(), kDefaultLedgerShifts);
    ledger.Settle(score.Settlements);
    std::size_t hits = 0;
    for (const TLedgerCall& call : score.Settled) hits += call.Status == TCallStatus::Hit;
    Refresh();
    QString text = score.Settled.empty()
                       ? QStringLiteral("No call settled: none whose day has passed")
                       : QStringLiteral("Settled %1: %2, %3")
                             .arg(Plural(score.Settled.size(), "call", "calls"), Plural(hits, "hit", "hits"),
                                  Plural(score.Settled.size() - hits, "miss", "misses"));
    for (const std::string& warning : score.Warnings) text += QLatin1Char('\n') + Q(warning);
    Tell(text);
    dock_->show();
}

void TChartLedger::Refresh() {
    symbol_ = SymbolShown();
    calls_.clear();
    const std::filesystem::path file = File();
    shownFile_ = Q(file.string());
    std::optional<TLedgerScore> test;
    QString note;
    if (!symbol_.isEmpty() && std::filesystem::exists(file)) {
        try {
            TLedgerFilter filter;
            filter.Symbol = symbol_.toStdString();
            calls_ = TLedger(file).Calls(filter);
            // The totals' test, of the settled calls only: nothing is settled here.
            std::vector<TLedgerCall> settled;
            for (const TLedgerCall& call : calls_)
                if (call.Status != TCallStatus::Open) settled.push_back(call);
            if (!settled.empty()) test = horavant::ScoreCalls(settled, "", kDefaultLedgerShifts);
            if (test)
                for (const std::string& warning : test->Warnings) note += (note.isEmpty() ? "" : "\n") + Q(warning);
        } catch (const Exception& e) {
            calls_.clear();
            test.reset();
            note = Q(e.Message());
        }
    }
    panel_->ShowCalls(symbol_, shownFile_, calls_, LedgerTotals(calls_, test));
    panel_->ShowNote(note);
    MakeMarks();
    plot_.replot();
}

void TChartLedger::Tell(const QString& text) {
    panel_->ShowNote(text);
    emit Told(text.section(QLatin1Char('\n'), 0, 0));
}

void TChartLedger::MakeMarks() {
    // Made only while there are calls, after what the scene drew.
    for (QCPGraph*& graph : marks_)
        if (graph) plot_.removeGraph(graph), graph = nullptr;
    if (calls_.empty()) return;
    for (const TCallStatus status : {TCallStatus::Open, TCallStatus::Hit, TCallStatus::Miss}) {
        const TStatusLook& look = LookOf(status);
        QCPGraph* graph = plot_.addGraph(plot_.xAxis, markAxis_);
        graph->removeFromLegend();
        graph->setName(QString::fromLatin1(look.Legend));
        graph->setPen(QPen(look.Colour, 1.5));
        graph->setLineStyle(QCPGraph::lsNone);
        graph->setSelectable(QCP::stNone);
        graph->setScatterStyle(QCPScatterStyle(look.Shape, QPen(look.Colour, 1.5),
                                               look.Filled ? QBrush(look.Colour) : QBrush(Qt::white), 11));
        marks_[static_cast<std::size_t>(status)] = graph;
    }
}

void TChartLedger::PlaceMarks() {
    // Placed again before every replot, as the axis may count other sessions.
    const TChartSpacing& spacing = scene_.Spacing();
    for (std::size_t s = 0; s < marks_.size(); ++s) {
        if (!marks_[s]) continue;
        QVector<double> x, y;
        for (const TLedgerCall& call : calls_) {
            const std::optional<TSerialDay> peak = IsoDateDay(call.Peak);
            if (!peak || static_cast<std::size_t>(call.Status) != s) continue;
            x.push_back(spacing.X(static_cast<TSerialDateTime>(*peak)));
            y.push_back(kMarkHeight);
        }
        marks_[s]->setData(x, y, true);
        // The legend (made again before each replot) names the kinds shown.
        if (!x.isEmpty() && plot_.legend->layout()) marks_[s]->addToLegend();
    }
}

std::size_t TChartLedger::MarkCount(TCallStatus status) const {
    const QCPGraph* graph = Marks(status);
    return graph ? static_cast<std::size_t>(graph->dataCount()) : 0;
}

}  // namespace horavant::chart
