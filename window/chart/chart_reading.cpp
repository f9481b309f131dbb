#include "chart_reading.h"

#include <qcustomplot.h>

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

#include "chart_render.h"
#include "chart_scene.h"
#include "clusters_panel.h"
#include "error_dispatch.h"
#include "hover_text.h"
#include "study_document.h"
#include "text/date_pattern.h"
#include "text/regional.h"

namespace horavant::chart {
namespace {

const QString kLabelLayer = QStringLiteral("labels");
const QColor kPivotInk(120, 20, 140);

// How many lines a pivot's name moves away from its diamond at most, to
// keep clear of its neighbours' names.
constexpr int kMostPivotNameGaps = 4;

QFont TagFont(bool bold = false) {
    QFont font;
    font.setFamilies({"DejaVu Sans", "Liberation Sans", "Arial"});
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

// The bar of a day, if the prices have one.
const TBar* BarOn(const TBars& bars, TSerialDateTime time) {
    const TSerialDay day = DayOf(time);
    const auto it = std::lower_bound(bars.Bars.begin(), bars.Bars.end(), day,
                                     [](const TBar& bar, TSerialDay d) { return DayOf(bar.Time) < d; });
    return it != bars.Bars.end() && DayOf(it->Time) == day ? &*it : nullptr;
}

// A pivot's name stands above a high, below a low or a pivot of no one kind.
bool NameAbove(const TStudyPivot& pivot) { return pivot.Kind && OnlyKind(*pivot.Kind) == TPivotKind::High; }

}  // namespace

TChartReading::TChartReading(TChartScene& scene, const TStudyDocument& document, QMainWindow& window, QMenu& file,
                             QAction& close, QMenu& view)
    : QObject(&window), scene_(scene), plot_(scene.Plot()), document_(document), window_(window) {
    QCustomPlot& plot = plot_;
    clustersPanel_ = new TClustersPanel(&window_);
    clustersDock_ = new QDockWidget(QStringLiteral("Clusters"), &window_);
    clustersDock_->setObjectName(QStringLiteral("ClustersDock"));
    clustersDock_->setWidget(clustersPanel_);
    clustersDock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    window_.addDockWidget(Qt::RightDockWidgetArea, clustersDock_);
    clustersDock_->hide();
    connect(clustersPanel_, &TClustersPanel::ClusterChosen, this,
            [this](TSerialDateTime first, TSerialDateTime last) { ZoomTo(first, last); });
    connect(clustersPanel_, &TClustersPanel::ExportAsked, this, &TChartReading::ExportAsked);

    auto add = [this](QMenu& menu, QAction* before, const char* name, const QString& text, QKeySequence key) {
        auto* action = new QAction(text, &window_);
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) action->setShortcut(key);
        menu.insertAction(before, action);
        return action;
    };
    QAction* print = add(file, &close, "Print", QStringLiteral("Pri&nt..."), QKeySequence::Print);
    connect(print, &QAction::triggered, this, [this] { Dispatch([this] { Print(); }); });
    file.insertSeparator(&close);

    view.addSeparator();
    // (Alt+L opens the Layers menu.)
    logAction_ = add(view, nullptr, "LogScale", QStringLiteral("Logari&thmic Price Scale"),
                     QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));
    logAction_->setCheckable(true);
    connect(logAction_, &QAction::triggered, this, [this](bool on) { Dispatch([&] { SetLogScale(on); }); });
    legendAction_ = add(view, nullptr, "Legend", QStringLiteral("Le&gend"), QKeySequence());
    legendAction_->setCheckable(true);
    legendAction_->setChecked(true);
    connect(legendAction_, &QAction::triggered, this, [this](bool on) { SetLegendShown(on); });
    QAction* panel = clustersDock_->toggleViewAction();
    panel->setObjectName(QStringLiteral("ClustersPanel"));
    panel->setText(QStringLiteral("&Clusters Panel"));
    panel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    view.addAction(panel);

    // After the layout: a name keeps clear of the others by their pixels.
    connect(&plot, &QCustomPlot::afterLayout, this, &TChartReading::PlacePivotNames);
    connect(&document_, &TStudyDocument::ResultChanged, this, &TChartReading::StudyShown);
}

void TChartReading::StudyShown() {
    QCustomPlot& plot = plot_;
    for (QCPItemText* name : pivotNames_) plot.removeItem(name);
    pivotNames_.clear();
    const std::optional<TStudyResult>& result = document_.Result();
    const std::vector<TBar>& bars = scene_.Bars().Bars;
    clustersPanel_->ShowResult(result ? &*result : nullptr,
                               bars.empty() ? std::nullopt : std::optional<TSerialDateTime>(bars.back().Time));
    if (!result) return;
    QCPAxisRect* prices = scene_.PriceRect();
    for (const TStudyPivot& pivot : result->Study.Pivots) {
        auto* name = new QCPItemText(&plot);
        name->setLayer(kLabelLayer);
        name->setClipAxisRect(prices);
        name->setClipToAxisRect(true);
        name->position->setAxes(plot.xAxis, plot.yAxis);
        name->setFont(TagFont(true));
        name->setColor(kPivotInk);
        name->setSelectable(false);
        const bool above = NameAbove(pivot);
        // A diamond beside the pivot's price, its name beyond it (further
        // when it would touch another name: PlacePivotNames).
        name->setText(above ? QString::fromStdString(pivot.Name) + QStringLiteral("\n\u25c6")
                            : QStringLiteral("\u25c6\n") + QString::fromStdString(pivot.Name));
        name->setPositionAlignment(Qt::AlignHCenter | (above ? Qt::AlignBottom : Qt::AlignTop));
        pivotNames_.push_back(name);
    }
}

void TChartReading::PlacePivotNames() {
    const std::optional<TStudyResult>& result = document_.Result();
    if (!result || pivotNames_.size() != result->Starts.size()) return;
    const TChartScene& scene = scene_;
    const QCPRange prices = plot_.yAxis->range();
    const QFontMetrics metrics(TagFont(true));
    // The names already placed, as pixel boxes: a name that would touch one
    // goes a line further from its diamond, so that pivots a bar or two
    // apart keep readable names.
    std::vector<QRectF> taken;
    for (std::size_t i = 0; i < pivotNames_.size(); ++i) {
        QCPItemText& name = *pivotNames_[i];
        const TSerialDateTime start = result->Starts[i];
        const bool above = NameAbove(result->Study.Pivots[i]);
        // At the bar's high (or low) on the pivot's day; without one, at the
        // top (or the foot) of the prices.
        const TBar* bar = BarOn(scene.Bars(), start);
        const double y = bar ? (above ? bar->High : bar->Low) : (above ? prices.upper : prices.lower);
        const double x = scene.Spacing().X(start);
        const QString text = QString::fromStdString(result->Study.Pivots[i].Name);
        const double width = metrics.horizontalAdvance(text) + 4, line = metrics.lineSpacing();
        const double left = plot_.xAxis->coordToPixel(x) - width / 2, at = plot_.yAxis->coordToPixel(y);
        int gap = 0;  // lines between the diamond and the name
        QRectF box;
        for (;; ++gap) {
            const double offset = line * (gap + 1);
            box = QRectF(left, above ? at - offset - line : at + offset, width, line);
            if (gap == kMostPivotNameGaps ||
                std::none_of(taken.begin(), taken.end(), [&](const QRectF& t) { return t.intersects(box); }))
                break;
        }
        taken.push_back(box);
        // The diamond just beyond the price, the name beyond the diamond.
        const QString gapLines(gap + 1, QLatin1Char('\n'));
        name.setText(above ? text + gapLines + QStringLiteral("\u25c6") : QStringLiteral("\u25c6") + gapLines + text);
        name.position->setCoords(x, y);
    }
}

void TChartReading::ZoomTo(double firstDay, double lastDay) {
    const TChartSpacing& spacing = scene_.Spacing();
    const double first = spacing.X(firstDay), last = spacing.X(lastDay);
    // The run in the middle third, and no less than a month around it.
    const double room = std::max(10.0, last - first + 1);
    plot_.xAxis->setRange(first - room, last + room);
    plot_.replot();
}

void TChartReading::SetLogScale(bool on) {
    // Refused (prices of zero or below), the entry shows the scale as it is.
    const auto showState = qScopeGuard([this] { logAction_->setChecked(scene_.LogScale()); });
    scene_.SetLogScale(on);
    plot_.replot();
}

void TChartReading::SetLegendShown(bool shown) {
    legendAction_->setChecked(shown);
    scene_.SetLegendShown(shown);
    plot_.replot();
}

void TChartReading::Print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(PictureTitle(scene_, document_));
    QPrintDialog dialog(&printer, &window_);
    dialog.setWindowTitle(QStringLiteral("Print Chart"));
    if (dialog.exec() != QDialog::Accepted) return;
    PrintChart(plot_, printer, {PictureTitle(scene_, document_), 1});
}

QString PictureTitle(const TChartScene& scene, const TStudyDocument& document) {
    const std::optional<TStudyResult>& result = document.Result();
    QString name = result && !document.Path().isEmpty() ? QFileInfo(document.Path()).fileName()
                   : result                                 ? QStringLiteral("New study")
                   : !scene.Bars().Name.isEmpty()            ? scene.Bars().Name
                                                             : QStringLiteral("Horavant Chart");
    // The first and last day in view, whole or in part: on sessions spacing
    // the sessions whose places are in view.
    const QCPRange shown = scene.Plot().xAxis->range();
    const TChartSpacing& spacing = scene.Spacing();
    const bool sessions = spacing.CountsSessions();
    const TSerialDateTime from = std::floor(spacing.DateAt(sessions ? std::ceil(shown.lower) : shown.lower));
    const TSerialDateTime to =
        std::floor(sessions ? spacing.DateAt(std::floor(shown.upper)) : spacing.DateAt(std::ceil(shown.upper) - 1));
    if (SplitCalendarDateTime(from) && SplitCalendarDateTime(to))
        name += QStringLiteral("  \u00b7  %1 to %2")
                    .arg(QString::fromStdString(DateTimeToText(from)), QString::fromStdString(DateTimeToText(to)));
    QString counting;
    if (result)
        counting = result->CountingText.empty() ? QStringLiteral("calendar days")
                                                : QString::fromStdString(result->CountingText);
    else if (const auto* sessions = dynamic_cast<const TSessionSpacing*>(&scene.Spacing()))
        counting = QString::fromStdString(sessions->Calendar().Code()) + QStringLiteral(" sessions");
    else
        counting = QStringLiteral("calendar days");
    return name + QStringLiteral("  \u00b7  ") + counting;
}

}  // namespace horavant::chart
