#include "chart_backtest.h"

#include <qcustomplot.h>

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include <cmath>

#include "base/errors.h"
#include "base/extended.h"
#include "chart_layer.h"
#include "chart_scene.h"
#include "chart_spacing.h"
#include "cycle_scan_window.h"
#include "error_dispatch.h"
#include "layers_panel.h"
#include "study_document.h"

namespace horavant::chart {
namespace {

// The marks stand this far up the price area, from its foot.
constexpr double kMarkHeight = 0.025;
// A peak becomes this many cycles of its period.
constexpr int kPeakCycles = 12;

QString Percent(double share) { return QString::number(100 * share, 'f', 0) + QLatin1Char('%'); }

const TBacktestLayer* LayerOf(const TBacktestResult& result, int pivot, int set) {
    for (const TBacktestLayer& layer : result.Layers)
        if (layer.Pivot == pivot && layer.CycleSet == set) return &layer;
    return nullptr;
}

}  // namespace

QString BacktestFigures(const TSpanTest& test, std::optional<double> q) {
    if (test.Tested == 0) return QStringLiteral("no past line");
    const QString dot = QStringLiteral(" \u00b7 ");
    return QStringLiteral("%1 %2").arg(test.Tested).arg(test.Tested == 1 ? "line" : "lines") + dot +
           QStringLiteral("%1 %2 (%3)").arg(test.Hits).arg(test.Hits == 1 ? "hit" : "hits").arg(Percent(*test.Rate)) +
           dot + QStringLiteral("chance ") + Percent(test.ChanceRate) + dot + QStringLiteral("p ") +
           QString::number(*test.P, 'g', 2) + (q ? dot + QStringLiteral("q ") + QString::number(*q, 'g', 2) : QString());
}

TCycleSetChoice CycleSetOfPeak(const TCyclePeak& peak, const std::string& calendar, double daysPerPosition,
                               int count) {
    TCycleSetChoice choice;
    TStudyCycleSet& set = choice.Set;
    set.Unit = calendar.empty() ? TCountUnit::Days : TCountUnit::Sessions;
    const bool sessions = set.Unit == TCountUnit::Sessions;
    const double step = sessions ? peak.Period : peak.Period * daysPerPosition;
    for (int k = 1; k <= count; ++k) {
        const auto offset = static_cast<int32_t>(std::lround(k * step));
        if (set.Offsets.empty() || offset > set.Offsets.back()) set.Offsets.push_back(offset);
    }
    set.Name = QStringLiteral("cycle of %1 %2")
                   .arg(QString::number(peak.Period, 'f', 2), sessions ? QStringLiteral("sessions")
                                                                           : QStringLiteral("bars"))
                   .toStdString();
    choice.Calendar = calendar;
    return choice;
}

TChartBacktest::TChartBacktest(TChartScene& scene, TStudyDocument& document, TLayersPanel& layers, QWidget& window,
                               QMenu& view)
    : QObject(&window), scene_(scene), plot_(scene.Plot()), document_(document), layers_(layers), window_(window) {
    QCustomPlot& plot = plot_;
    QCPAxisRect* prices = scene_.PriceRect();
    markAxis_ = prices->addAxis(QCPAxis::atRight);
    markAxis_->setVisible(false);
    markAxis_->setRange(0, 1);
    connect(&plot, &QCustomPlot::beforeReplot, this, &TChartBacktest::PlaceMarks);
    connect(&document_, &TStudyDocument::ResultChanged, this, [this] {
        StudyShown();
        emit Tested();
    });

    auto* scan = new QAction(QStringLiteral("Cycle Sca&n..."), &window_);
    scan->setObjectName(QStringLiteral("CycleScan"));
    scan->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Y));
    connect(scan, &QAction::triggered, this, [this] { Dispatch([this] { ShowCycleScan(); }); });
    view.addSeparator();
    view.addAction(scan);
}

TChartBacktest::~TChartBacktest() = default;

void TChartBacktest::StudyShown() {
    result_.reset();
    fault_.clear();
    const TStudyDocument& shown = document_;
    // The prices the chart shows: the study's, or those opened since.
    const TPriceFile* prices = shown.Prices();
    if (shown.Result() && prices) {
        TStudyInputs inputs;
        inputs.Calendar = shown.Inputs().Calendar;
        inputs.Prices = *prices;
        try {
            result_ = RunBacktest(shown.Document(), inputs, TBacktestOptions{});
        } catch (const Exception& e) {
            fault_ = QStringLiteral("No back-test: ") + QString::fromStdString(e.Message());
        }
    }
    TLayersPanel& panel = layers_;
    const std::vector<TLayerRow>& rows = panel.Rows();
    // q allows for the search: every layer with a p was tested at once.
    const QString allowing =
        result_ ? QStringLiteral("q: p adjusted for the %1 tested (Benjamini-Hochberg)")
                      .arg(result_->TestedLayers == 1 ? QStringLiteral("1 layer")
                                                      : QStringLiteral("%1 layers").arg(result_->TestedLayers))
                : QString();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const TBacktestLayer* layer = result_ ? LayerOf(*result_, rows[r].Pivot, rows[r].Set) : nullptr;
        panel.SetFigures(static_cast<int>(r), layer ? BacktestFigures(layer->Test, layer->Q) : QString());
        if (QTreeWidgetItem* item = panel.List->topLevelItem(static_cast<int>(r)))
            item->setToolTip(TLayersPanel::ColumnFigures, layer && layer->Q ? allowing : QString());
    }

    // A pair of marks for each drawn layer: its hits and its misses.
    QCustomPlot& plot = plot_;
    for (QCPGraph* graph : marks_) plot.removeGraph(graph);
    marks_.clear();
    if (!result_) return;
    const TStudy& document = result_->Study.Study;
    for (const TBacktestLayer& layer : result_->Layers) {
        const TStudyCycleSet& set = document.Pivots[static_cast<std::size_t>(layer.Pivot)]
                                        .Cycles[static_cast<std::size_t>(layer.CycleSet)];
        if (!set.Visible || layer.Lines.empty()) continue;
        const QColor colour = SetColour(set);
        for (const bool hit : {true, false}) {
            QCPGraph* graph = plot.addGraph(plot.xAxis, markAxis_);
            graph->removeFromLegend();
            graph->setName(QString::fromStdString(layer.PivotName + " \u00b7 " + layer.CycleSetName) +
                           (hit ? QStringLiteral(": hits") : QStringLiteral(": misses")));
            graph->setLineStyle(QCPGraph::lsNone);
            graph->setSelectable(QCP::stNone);
            graph->setScatterStyle(hit ? QCPScatterStyle(QCPScatterStyle::ssDisc, colour, colour, 7)
                                       : QCPScatterStyle(QCPScatterStyle::ssCross, QPen(colour, 1.5), Qt::NoBrush, 7));
            // Named apart from QCPLayerable's own "layer".
            graph->setProperty("backtestHits", hit);
            graph->setProperty("backtestLayer", static_cast<int>(&layer - result_->Layers.data()));
            marks_.push_back(graph);
        }
    }
    PlaceMarks();
}

void TChartBacktest::PlaceMarks() {
    // Placed again before every replot, as the axis may count other sessions.
    if (!result_) return;
    const TChartSpacing& spacing = scene_.Spacing();
    for (QCPGraph* graph : marks_) {
        const bool hits = graph->property("backtestHits").toBool();
        const TBacktestLayer& layer =
            result_->Layers[static_cast<std::size_t>(graph->property("backtestLayer").toInt())];
        QVector<double> x, y;
        for (const TBacktestLine& line : layer.Lines) {
            if (line.Hit != hits) continue;
            x.push_back(spacing.X(line.Day));
            y.push_back(kMarkHeight);
        }
        graph->setData(x, y, true);
    }
}

std::size_t TChartBacktest::MarkCount(bool hits) const {
    std::size_t count = 0;
    for (const QCPGraph* graph : marks_)
        if (graph->property("backtestHits").toBool() == hits) count += static_cast<std::size_t>(graph->dataCount());
    return count;
}

void TChartBacktest::ShowCycleScan() {
    const TPriceFile* prices = document_.Prices();
    if (!prices) throw Exception("Open a price file first: the cycle scan reads its closes");
    // On session spacing the scan counts the axis's sessions; else bars.
    const auto* sessions = dynamic_cast<const TSessionSpacing*>(&scene_.Spacing());
    TCycleScanOptions options;
    options.Calendar = sessions ? &sessions->Calendar() : nullptr;
    const QString name = document_.PricesName().isEmpty() ? QStringLiteral("prices") : document_.PricesName();
    TCycleScan scan = ScanCycles(prices->Series, name.toStdString(), options);
    scanCalendar_ = sessions ? sessions->Calendar().Code() : std::string();
    const std::vector<TPriceBar>& bars = prices->Series.Bars;
    daysPerBar_ = (bars.back().Time - bars.front().Time) / static_cast<double>(bars.size() - 1);
    if (!scanWindow_) {
        scanWindow_ = new TCycleScanWindow(&window_);
        connect(scanWindow_, &TCycleScanWindow::AddAsked, this,
                [this](int peak) { Dispatch([this, peak] { AddPeakAsCycleSet(static_cast<std::size_t>(peak)); }); });
    }
    scan_ = std::move(scan);
    scanWindow_->ShowScan(*scan_, name);
    scanWindow_->show();
    scanWindow_->raise();
}

TCycleScanWindow* TChartBacktest::ScanWindow() const { return scanWindow_; }

void TChartBacktest::AddPeakAsCycleSet(std::size_t peak) {
    if (!scan_ || peak >= scan_->Peaks.size()) return;
    const TCyclePeak& p = scan_->Peaks[peak];
    if (!p.LastTrough) throw Exception("The peak's cycle has no trough within the prices");
    const TCycleSetChoice choice = CycleSetOfPeak(p, scanCalendar_, daysPerBar_, kPeakCycles);
    document_.AddCycleSet(static_cast<TSerialDateTime>(*p.LastTrough), TPivotKind::Low, choice.Set,
                          {choice.Calendar, choice.FirstDay});
}

}  // namespace horavant::chart
