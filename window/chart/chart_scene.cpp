#include "chart_scene.h"

#include <qcustomplot.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/errors.h"
#include "date_ticker.h"
#include "legend_line.h"
#include "peak_labels.h"
#include "pivot_marks.h"
#include "text/date_text.h"

namespace horavant::chart {
namespace {

const QString kProjectionLayer = QStringLiteral("projections");
const QString kLabelLayer = QStringLiteral("labels");
const QString kCrosshairLayer = QStringLiteral("crosshair");

QFont ChartFont(int pixels, bool bold = false) {
    QFont font;
    font.setFamilies({"DejaVu Sans", "Liberation Sans", "Arial"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

const QColor kInk(40, 40, 40);
const QColor kGridInk(225, 225, 225);

// A label kept in a row when it does not touch the labels already kept.
struct TLabelPlace {
    QCPItemText* item;
    double pixel;
    double halfWidth;
    int priority;  // smaller first
};

void ThinLabels(std::vector<TLabelPlace>& places, double gap) {
    std::stable_sort(places.begin(), places.end(),
                     [](const TLabelPlace& a, const TLabelPlace& b) { return a.priority < b.priority; });
    std::vector<std::pair<double, double>> kept;  // left, right
    for (const TLabelPlace& place : places) {
        const double left = place.pixel - place.halfWidth, right = place.pixel + place.halfWidth;
        const bool clear = std::none_of(kept.begin(), kept.end(), [&](const auto& span) {
            return left < span.second + gap && right + gap > span.first;
        });
        place.item->setVisible(clear);
        if (clear) kept.emplace_back(left, right);
    }
}

double LabelHalfWidth(const QCPItemText* item) {
    const QFontMetrics metrics(item->font());
    return (metrics.horizontalAdvance(item->text()) + item->padding().left() + item->padding().right()) / 2.0;
}

QCPItemStraightLine* VerticalLine(QCustomPlot& plot, QCPAxisRect* rect, double x, const QPen& pen,
                                  const QString& layer) {
    auto* line = new QCPItemStraightLine(&plot);
    line->setLayer(layer);
    line->setClipAxisRect(rect);
    line->point1->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    line->point2->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    line->point1->setCoords(x, 0);
    line->point2->setCoords(x, 1);
    line->setPen(pen);
    line->setSelectable(false);
    return line;
}

// A text placed at x in plot coordinates and at a fraction of the height of
// its axis rect.
QCPItemText* RectText(QCustomPlot& plot, QCPAxisRect* rect, const QString& text, const QColor& colour) {
    auto* item = new QCPItemText(&plot);
    item->setLayer(kLabelLayer);
    item->setClipAxisRect(rect);
    item->setClipToAxisRect(true);
    item->position->setTypeX(QCPItemPosition::ptPlotCoords);
    item->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    item->position->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    item->position->setAxisRect(rect);
    item->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
    item->setText(text);
    item->setFont(ChartFont(11));
    item->setColor(colour);
    item->setBrush(QColor(255, 255, 255, 225));
    item->setPadding(QMargins(2, 0, 2, 0));
    item->setSelectable(false);
    return item;
}

void StyleAxis(QCPAxis* axis) {
    axis->setTickLabelFont(ChartFont(11));
    axis->setLabelFont(ChartFont(11));
    axis->setBasePen(QPen(kInk));
    axis->setTickPen(QPen(kInk));
    axis->setSubTickPen(QPen(kInk));
    axis->setTickLabelColor(kInk);
    axis->setLabelColor(kInk);
    axis->grid()->setPen(QPen(kGridInk));
    axis->grid()->setSubGridVisible(false);
}

}  // namespace

TChartScene::TChartScene(QCustomPlot& plot) : QObject(&plot), plot_(plot), spacing_(std::make_shared<TTimeSpacing>()) {
    plot_.setNoAntialiasingOnDrag(true);
    plot_.setPlottingHint(QCP::phFastPolylines, true);
    plot_.setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_.setBackground(Qt::white);
    priceRect_ = plot_.axisRect();
    priceRect_->setRangeDrag(Qt::Horizontal);
    priceRect_->setRangeZoom(Qt::Horizontal);
    margins_ = new QCPMarginGroup(&plot_);
    priceRect_->setMarginGroup(QCP::msLeft | QCP::msRight, margins_);
    priceTicker_.reset(new TDateTicker(spacing_));
    priceTicker_->SetAxis(plot_.xAxis);
    plot_.xAxis->setTicker(priceTicker_);
    StyleAxis(plot_.xAxis);
    StyleAxis(plot_.yAxis);
    plot_.yAxis->setNumberFormat(QStringLiteral("gb"));

    plot_.addLayer(kProjectionLayer, plot_.layer(QStringLiteral("grid")), QCustomPlot::limAbove);
    plot_.addLayer(kLabelLayer, plot_.layer(QStringLiteral("main")), QCustomPlot::limAbove);
    plot_.addLayer(kCrosshairLayer, plot_.layer(QStringLiteral("legend")), QCustomPlot::limAbove);
    plot_.layer(kCrosshairLayer)->setMode(QCPLayer::lmBuffered);

    // The legend in a row of its own under the picture, so that it never
    // covers bars or lines.
    plot_.legend->setVisible(true);
    priceRect_->insetLayout()->take(plot_.legend);
    plot_.plotLayout()->addElement(1, 0, plot_.legend);
    plot_.plotLayout()->setRowStretchFactor(1, 0.001);
    plot_.plotLayout()->setRowSpacing(2);
    plot_.legend->setBorderPen(Qt::NoPen);
    plot_.legend->setFont(ChartFont(11));
    plot_.legend->setTextColor(kInk);
    plot_.legend->setIconSize(22, 10);
    plot_.legend->setMargins(QMargins(4, 0, 4, 2));
    plot_.legend->setColumnSpacing(14);
    plot_.legend->setRowSpacing(0);
    plot_.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);

    today_ = VerticalLine(plot_, priceRect_, 0, QPen(QColor(90, 90, 90), 1.5, Qt::DashLine), kLabelLayer);
    today_->setVisible(false);
    chosenLine_ = VerticalLine(plot_, priceRect_, 0, QPen(QColor(0, 0, 0), 1, Qt::DotLine), kLabelLayer);
    chosenLine_->setVisible(false);
    const QPen crossPen(QColor(80, 80, 80, 160), 1, Qt::DashLine);
    crossV_ = VerticalLine(plot_, priceRect_, 0, crossPen, kCrosshairLayer);
    crossH_ = new QCPItemStraightLine(&plot_);
    crossH_->setLayer(kCrosshairLayer);
    crossH_->setClipAxisRect(priceRect_);
    crossH_->setPen(crossPen);
    crossH_->setSelectable(false);
    crossV_->setVisible(false);
    crossH_->setVisible(false);

    // Zoom and pan stay within the years a date can be written in, and
    // zoom in no closer than a minute.
    connect(plot_.xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this](const QCPRange& range) {
        const double first = spacing_->X(kFirstCalendarDay), last = spacing_->X(kLastCalendarDay + 1);
        QCPRange bounded = range;
        if (bounded.size() > last - first) bounded = QCPRange(first, last);
        constexpr double kMinute = 1.0 / 1440;
        if (bounded.size() < kMinute) bounded = QCPRange(range.center() - kMinute / 2, range.center() + kMinute / 2);
        if (bounded.lower < first) bounded += first - bounded.lower;
        if (bounded.upper > last) bounded -= bounded.upper - last;
        if (bounded.lower != range.lower || bounded.upper != range.upper) plot_.xAxis->setRange(bounded);
    });
    connect(&plot_, &QCustomPlot::beforeReplot, this, &TChartScene::BeforeReplot);
    connect(&plot_, &QCustomPlot::afterLayout, this, &TChartScene::AfterLayout);
    ShowAll();
}

TChartScene::~TChartScene() = default;

void TChartScene::SetSpacing(std::shared_ptr<const TChartSpacing> spacing) {
    spacing_ = std::move(spacing);
    priceTicker_->SetSpacing(spacing_);
    if (stripTicker_) stripTicker_->SetSpacing(spacing_);
    SetBars(std::move(bars_));
    RebuildLayers();
    RebuildStrip();
    SetToday(todayValue_);
}

void TChartScene::SetBars(TBars bars) {
    bars_ = std::move(bars);
    for (QCPAbstractPlottable* old :
         {static_cast<QCPAbstractPlottable*>(candles_), static_cast<QCPAbstractPlottable*>(closes_),
          static_cast<QCPAbstractPlottable*>(highMarks_), static_cast<QCPAbstractPlottable*>(lowMarks_)})
        if (old) plot_.removePlottable(old);
    candles_ = nullptr;
    candleSets_.clear();
    closes_ = nullptr;
    highMarks_ = lowMarks_ = nullptr;
    chosen_.reset();
    chosenLine_->setVisible(false);

    barX_.clear();
    barX_.reserve(bars_.Bars.size());
    for (const TBar& bar : bars_.Bars) barX_.push_back(spacing_->X(bar.Time));
    if (!bars_.Bars.empty()) {
        const int n = static_cast<int>(bars_.Bars.size());
        QVector<double> keys(barX_.begin(), barX_.end());
        if (bars_.CloseOnly) {
            QVector<double> close(n);
            for (int i = 0; i < n; ++i) close[i] = bars_.Bars[i].Close;
            closes_ = plot_.addGraph(plot_.xAxis, plot_.yAxis);
            closes_->setData(keys, close, true);
            closes_->setPen(QPen(kInk, 1.2));
            closes_->setName(bars_.Name);
        } else {
            candles_ = new QCPFinancial(plot_.xAxis, plot_.yAxis);
            auto all = QSharedPointer<QCPFinancialDataContainer>::create();
            QVector<QCPFinancialData> data(n);
            for (int i = 0; i < n; ++i) {
                const TBar& bar = bars_.Bars[static_cast<std::size_t>(i)];
                data[i] = QCPFinancialData(barX_[static_cast<std::size_t>(i)], bar.Open, bar.High, bar.Low, bar.Close);
            }
            all->set(data, true);
            candleSets_ = {all};
            barsPerCandle_ = 1;
            candles_->setData(all);
            candles_->setChartStyle(QCPFinancial::csCandlestick);
            // Most of a bar's room, the room being the usual gap between bars.
            std::vector<double> gaps;
            for (int i = 1; i < n && gaps.size() < 512; ++i) gaps.push_back(barX_[i] - barX_[i - 1]);
            barRoom_ = 1;
            if (!gaps.empty()) {
                std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
                barRoom_ = gaps[gaps.size() / 2] > 0 ? gaps[gaps.size() / 2] : 1;
            }
            candles_->setWidth(barRoom_ * 0.7);
            candles_->setTwoColored(true);
            candles_->setBrushPositive(Qt::white);
            candles_->setBrushNegative(QColor(70, 70, 70));
            candles_->setPenPositive(QPen(kInk));
            candles_->setPenNegative(QPen(kInk));
            candles_->setName(bars_.Name);
        }
        highMarks_ = plot_.addGraph(plot_.xAxis, plot_.yAxis);
        highMarks_->setLineStyle(QCPGraph::lsNone);
        highMarks_->setScatterStyle(PivotMarkStyle(TPivotKind::High, 9));
        highMarks_->setName(QStringLiteral("Pivot highs and lows"));
        lowMarks_ = plot_.addGraph(plot_.xAxis, plot_.yAxis);
        lowMarks_->setLineStyle(QCPGraph::lsNone);
        lowMarks_->setScatterStyle(PivotMarkStyle(TPivotKind::Low, 9));
        lowMarks_->removeFromLegend();
        marksPerCandle_ = 0;
        ThinMarks(1, 8);
        if (bars_.Pivots.empty()) highMarks_->removeFromLegend();
    }
    plot_.yAxis->setTickLabels(!bars_.Bars.empty());
    plot_.yAxis->setTicks(!bars_.Bars.empty());
    plot_.yAxis->grid()->setVisible(!bars_.Bars.empty());
    // The legend's order: prices first, then the layers.
    RebuildLayers();
}

void TChartScene::SetLayers(std::vector<TLayer> layers) {
    layers_ = std::move(layers);
    RebuildLayers();
}

void TChartScene::RebuildLayers() {
    for (TLayerItems& items : layerItems_) {
        for (auto* line : items.lines) plot_.removeItem(line);
        for (auto* label : items.labels) plot_.removeItem(label);
        if (items.legend) plot_.removeGraph(items.legend);
    }
    layerItems_.clear();
    for (const TLayer& layer : layers_) {
        TLayerItems items;
        const QColor colour = layer.Colour;
        const QPen pen(colour, 1.3, PenStyleOf(layer.Style));
        items.lines.reserve(layer.Lines.size());
        items.labels.reserve(layer.Lines.size());
        for (const TLayerLine& line : layer.Lines) {
            const double x = spacing_->X(line.Value);
            items.lines.push_back(VerticalLine(plot_, priceRect_, x, pen, kProjectionLayer));
            // The palette's light colours, darker in text on the white label.
            QCPItemText* label =
                RectText(plot_, priceRect_, line.Label + layer.Unit, colour.lightness() > 150 ? colour.darker(170) : colour);
            label->position->setCoords(x, 0);
            items.labels.push_back(label);
        }
        // The legend names the first layers; the others are counted.
        if (layerItems_.size() < kMaxLegendLayers) {
            items.legend = plot_.addGraph(plot_.xAxis, plot_.yAxis);
            items.legend->setPen(pen);
            items.legend->setName(LegendText(layer));
        }
        layerItems_.push_back(std::move(items));
    }
    if (layers_.size() > kMaxLegendLayers) {
        QCPGraph* more = plot_.addGraph(plot_.xAxis, plot_.yAxis);
        more->setPen(Qt::NoPen);
        more->setName(QStringLiteral("and %1 more layers").arg(layers_.size() - kMaxLegendLayers));
        layerItems_.back().legend = more;
    }
}

const std::vector<QCPItemStraightLine*>& TChartScene::LayerLines(std::size_t index) const {
    return layerItems_.at(index).lines;
}

const std::vector<QCPItemText*>& TChartScene::LayerLabels(std::size_t index) const {
    return layerItems_.at(index).labels;
}

void TChartScene::SetToday(std::optional<TSerialDateTime> today) {
    todayValue_ = today;
    today_->setVisible(today.has_value());
    if (today) {
        const double x = spacing_->X(*today);
        today_->point1->setCoords(x, 0);
        today_->point2->setCoords(x, 1);
    }
}

void TChartScene::SetClusters(TClusterStrip strip) {
    strip_ = std::move(strip);
    RebuildStrip();
}

void TChartScene::RebuildStrip() {
    for (auto* band : bands_) plot_.removeItem(band);
    for (auto* label : peakLabels_) plot_.removeItem(label);
    bands_.clear();
    peakLabels_.clear();
    if (minHitsLine_) plot_.removeItem(minHitsLine_);
    minHitsLine_ = nullptr;
    if (scores_) plot_.removePlottable(scores_);
    scores_ = nullptr;

    if (strip_.Days.empty()) {
        if (stripRect_) {
            plot_.plotLayout()->remove(stripRect_);
            plot_.plotLayout()->simplify();
            stripRect_ = nullptr;
            stripTicker_.reset();
        }
        plot_.xAxis->setTickLabels(true);
        return;
    }
    if (!stripRect_) {
        stripRect_ = new QCPAxisRect(&plot_);
        plot_.plotLayout()->insertRow(1);
        plot_.plotLayout()->addElement(1, 0, stripRect_);
        plot_.plotLayout()->setRowStretchFactor(0, 1);
        plot_.plotLayout()->setRowStretchFactor(1, 0.28);
        stripRect_->setMarginGroup(QCP::msLeft | QCP::msRight, margins_);
        stripRect_->setRangeDrag(Qt::Horizontal);
        stripRect_->setRangeZoom(Qt::Horizontal);
        stripRect_->setMinimumMargins(QMargins(0, 2, 0, 0));
        stripRect_->setMinimumSize(0, 40);
        stripTicker_.reset(new TDateTicker(spacing_));
        QCPAxis* x = stripRect_->axis(QCPAxis::atBottom);
        QCPAxis* y = stripRect_->axis(QCPAxis::atLeft);
        stripTicker_->SetAxis(x);
        x->setTicker(stripTicker_);
        StyleAxis(x);
        StyleAxis(y);
        y->setLabel(QStringLiteral("Hits"));
        QSharedPointer<QCPAxisTickerFixed> whole(new QCPAxisTickerFixed);
        whole->setTickStep(1);
        whole->setScaleStrategy(QCPAxisTickerFixed::ssNone);
        y->setTicker(whole);
        // The strip follows the price area's dates and leads them when dragged.
        connect(plot_.xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), x,
                qOverload<const QCPRange&>(&QCPAxis::setRange));
        connect(x, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), plot_.xAxis,
                qOverload<const QCPRange&>(&QCPAxis::setRange));
        x->setRange(plot_.xAxis->range());
    }
    plot_.xAxis->setTickLabels(false);
    QCPAxis* x = stripRect_->axis(QCPAxis::atBottom);
    QCPAxis* y = stripRect_->axis(QCPAxis::atLeft);

    scores_ = new QCPBars(x, y);
    QVector<double> keys, values;
    keys.reserve(static_cast<int>(strip_.Days.size()));
    values.reserve(static_cast<int>(strip_.Days.size()));
    int top = std::max(1, strip_.MinHits);
    for (std::size_t i = 0; i < strip_.Days.size(); ++i) {
        if (strip_.Scores[i] <= 0) continue;
        keys.push_back(spacing_->DayX(strip_.Days[i]));
        values.push_back(strip_.Scores[i]);
        top = std::max(top, strip_.Scores[i]);
    }
    scores_->setData(keys, values, true);
    scoreKeys_ = keys;
    scoreValues_ = values;
    scores_->setWidth(0.8);
    scores_->setPen(Qt::NoPen);
    scores_->setBrush(QColor(120, 130, 150));
    scores_->setName(QStringLiteral("Cluster score (hits within tolerance)"));
    y->setRange(0, top * 1.45 + 0.5);

    const QColor shade(255, 190, 40, 80);
    for (const TClusterBand& band : strip_.Clusters) {
        const double left = spacing_->DayX(band.First) - 0.5, right = spacing_->DayX(band.Last) + 0.5;
        for (QCPAxisRect* rect : {stripRect_, priceRect_}) {
            auto* item = new QCPItemRect(&plot_);
            item->setLayer(kProjectionLayer);
            item->setClipAxisRect(rect);
            for (QCPItemPosition* corner : {item->topLeft, item->bottomRight}) {
                corner->setTypeX(QCPItemPosition::ptPlotCoords);
                corner->setTypeY(QCPItemPosition::ptAxisRectRatio);
                corner->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
                corner->setAxisRect(rect);
            }
            item->topLeft->setCoords(left, 0);
            item->bottomRight->setCoords(right, 1);
            item->setPen(Qt::NoPen);
            item->setBrush(shade);
            item->setSelectable(false);
            bands_.push_back(item);
        }
        QCPItemText* label = RectText(plot_, stripRect_,
                                      QString::number(band.Score) + QStringLiteral(" \u00b7 ") +
                                          QString::fromStdString(DateTimeToText(band.Peak)),
                                      QColor(120, 70, 0));
        label->position->setTypeY(QCPItemPosition::ptPlotCoords);
        label->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->position->setCoords(spacing_->DayX(band.Peak), band.Score + 0.1);
        label->setBrush(Qt::NoBrush);
        peakLabels_.push_back(label);
    }
    minHitsLine_ = new QCPItemStraightLine(&plot_);
    minHitsLine_->setLayer(kLabelLayer);
    minHitsLine_->setClipAxisRect(stripRect_);
    minHitsLine_->point1->setAxes(x, y);
    minHitsLine_->point2->setAxes(x, y);
    minHitsLine_->point1->setCoords(0, strip_.MinHits);
    minHitsLine_->point2->setCoords(1, strip_.MinHits);
    minHitsLine_->setPen(QPen(QColor(160, 100, 0), 1, Qt::DashLine));
}

void TChartScene::ShowAll() {
    double low = INFINITY, high = -INFINITY;
    auto take = [&](double x) {
        if (!std::isfinite(x)) return;
        low = std::min(low, x);
        high = std::max(high, x);
    };
    if (!barX_.empty()) {
        take(barX_.front());
        take(barX_.back());
    }
    for (const TLayer& layer : layers_)
        for (const TLayerLine& line : layer.Lines) take(spacing_->X(line.Value));
    if (!strip_.Days.empty()) {
        take(spacing_->DayX(strip_.Days.front()));
        take(spacing_->DayX(strip_.Days.back()));
    }
    if (!(high >= low)) {
        const double centre = todayValue_ ? spacing_->X(*todayValue_) : 0;
        low = centre - 45;
        high = centre + 45;
    }
    const double margin = std::max(1.0, (high - low) * 0.03);
    plot_.xAxis->setRange(low - margin, high + margin);
}

void TChartScene::Zoom(double factor, std::optional<double> centre) {
    const QCPRange range = plot_.xAxis->range();
    plot_.xAxis->scaleRange(factor, centre.value_or(range.center()));
}

std::optional<double> TChartScene::CrosshairX() const {
    if (!crossV_->visible()) return std::nullopt;
    return crossV_->point1->coords().x();
}

int TChartScene::LayersInView() const {
    const QCPRange shown = plot_.xAxis->range();
    int count = 0;
    for (const TLayerItems& items : layerItems_)
        count += std::any_of(items.labels.begin(), items.labels.end(),
                             [&](const QCPItemText* label) { return shown.contains(label->position->key()); });
    return count;
}

int TChartScene::LabelRowHeight() const { return QFontMetrics(ChartFont(11)).height() + 2; }

void TChartScene::FitPricesToShownRange() {
    if (barX_.empty()) {
        plot_.yAxis->setRange(0, 1);
        return;
    }
    const QCPRange shown = plot_.xAxis->range();
    auto first = std::lower_bound(barX_.begin(), barX_.end(), shown.lower);
    auto last = std::upper_bound(barX_.begin(), barX_.end(), shown.upper);
    std::size_t from = static_cast<std::size_t>(first - barX_.begin());
    std::size_t to = static_cast<std::size_t>(last - barX_.begin());
    if (from >= to) {
        // Nothing in view: the nearest bar sets the scale.
        from = std::min(from, barX_.size() - 1);
        to = from + 1;
    }
    double low = INFINITY, high = -INFINITY;
    for (std::size_t i = from; i < to; ++i) {
        const TBar& bar = bars_.Bars[i];
        low = std::min(low, bars_.CloseOnly ? bar.Close : bar.Low);
        high = std::max(high, bars_.CloseOnly ? bar.Close : bar.High);
    }
    // On the logarithmic scale the same margins, in the logarithm of the prices.
    const auto scale = [this](double price) { return logScale_ ? std::log(price) : price; };
    const auto unscale = [this](double value) { return logScale_ ? std::exp(value) : value; };
    low = scale(low);
    high = scale(high);
    double span = high - low;
    if (!(span > 0)) span = std::max(std::abs(high) * 0.01, 1e-9);
    // The rows of cycle labels at the top keep clear of the bars.
    const double height = priceRect_->height() > 50 ? priceRect_->height() : plot_.height() * 0.6;
    const double reserved = std::min(height * 0.5, static_cast<double>(LayersInView() * LabelRowHeight() + 8));
    const double upper = high + span * (reserved + 10) / std::max(1.0, height - reserved - 10);
    plot_.yAxis->setRange(unscale(low - span * 0.05), unscale(upper));
    ChoosePriceTicker();
}

void TChartScene::SetLogScale(bool on) {
    if (on) {
        for (const TBar& bar : bars_.Bars)
            if (!((bars_.CloseOnly ? bar.Close : bar.Low) > 0))
                throw Exception("The logarithmic price scale needs prices above zero: " + bars_.Name.toStdString() +
                                " has " + QString::number(bars_.CloseOnly ? bar.Close : bar.Low).toStdString() +
                                " on " + DateTimeToText(bar.Time));
    }
    logScale_ = on;
    plot_.yAxis->setScaleType(on ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
}

void TChartScene::ChoosePriceTicker() {
    // Round prices as ticks, unless the scale is logarithmic over more than
    // a tenfold range: then powers of ten, with the steps between as sub-ticks.
    const QCPRange range = plot_.yAxis->range();
    const bool decades = logScale_ && range.lower > 0 && range.upper / range.lower > 10;
    const bool hasDecades = qSharedPointerDynamicCast<QCPAxisTickerLog>(plot_.yAxis->ticker()) != nullptr;
    if (decades == hasDecades) return;
    if (decades) {
        QSharedPointer<QCPAxisTickerLog> ticker(new QCPAxisTickerLog);
        ticker->setLogBase(10);
        ticker->setSubTickCount(8);
        plot_.yAxis->setTicker(ticker);
    } else {
        plot_.yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    }
}

void TChartScene::SetLegendShown(bool shown) { legendShown_ = shown; }

void TChartScene::FitLegend() {
    // Everything in the legend when it has room for it in an eighth of the
    // height; else one line per kind, the layers counted.
    const int columns = std::clamp(plot_.width() / 310, 1, 4);
    plot_.legend->setWrap(columns);
    plot_.legend->clearItems();
    std::vector<QCPAbstractPlottable*> entries;
    if (candles_) entries.push_back(candles_);
    if (closes_) entries.push_back(closes_);
    if (highMarks_ && !bars_.Pivots.empty()) entries.push_back(highMarks_);
    std::vector<QCPAbstractPlottable*> layers;
    for (const TLayerItems& items : layerItems_)
        if (items.legend) layers.push_back(items.legend);
    const int rowHeight = QFontMetrics(plot_.legend->font()).height() + 2;
    const std::size_t room = std::max<std::size_t>(1, static_cast<std::size_t>(plot_.height() / 8 / rowHeight)) *
                             static_cast<std::size_t>(columns);
    const std::size_t all = entries.size() + layers.size() + (scores_ ? 1 : 0);
    legendCollapsed_ = all > room && layers.size() > 1;
    if (!legendCollapsed_) entries.insert(entries.end(), layers.begin(), layers.end());
    for (QCPAbstractPlottable* entry : entries) entry->addToLegend();
    if (legendCollapsed_)
        plot_.legend->addItem(new TLegendLine(
            plot_.legend, layers.front()->pen(),
            QStringLiteral("%1 layers of projected dates (hover a line for its layer)").arg(layers_.size())));
    if (scores_) scores_->addToLegend();
    // Room below each line for what hangs under the baseline (an underscore).
    for (int i = 0; i < plot_.legend->itemCount(); ++i)
        if (QCPAbstractLegendItem* item = plot_.legend->item(i)) item->setMargins(QMargins(0, 0, 0, 2));
    plot_.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
    // A hidden or empty legend leaves the layout (an empty grid would hold
    // the column to its own width); shown, it is the last row.
    const bool show = legendShown_ && plot_.legend->itemCount() > 0;
    if (!show) plot_.legend->clearItems();
    QCPLayoutGrid* layout = plot_.plotLayout();
    if (show && !plot_.legend->layout()) {
        layout->insertRow(layout->rowCount());
        layout->addElement(layout->rowCount() - 1, 0, plot_.legend);
        layout->setRowStretchFactor(layout->rowCount() - 1, 0.001);
    } else if (!show && plot_.legend->layout()) {
        layout->take(plot_.legend);
        layout->simplify();
    }
}

void TChartScene::BeforeReplot() {
    const int width = std::max(100, plot_.width() - 90);
    priceTicker_->setTickCount(std::max(2, width / 110));
    if (stripTicker_) stripTicker_->setTickCount(std::max(2, width / 110));
    if (stripRect_) {
        // Whole scores, as many as the strip's height has room for.
        QCPAxis* scores = stripRect_->axis(QCPAxis::atLeft);
        // (From the plot's height: the strip may not be laid out yet.)
        const int room = std::clamp(plot_.height() / 5 / 22, 1, 6);
        if (auto fixed = qSharedPointerDynamicCast<QCPAxisTickerFixed>(scores->ticker()))
            fixed->setTickStep(std::max(1.0, std::ceil(scores->range().upper / room)));
    }
    const int markSize = plot_.width() < 900 ? 6 : 8;
    if (highMarks_) highMarks_->setScatterStyle(PivotMarkStyle(TPivotKind::High, markSize));
    if (lowMarks_) lowMarks_->setScatterStyle(PivotMarkStyle(TPivotKind::Low, markSize));
    FitLegend();
    ChooseCandleSize();
    ThinMarks(BarsPerCandleInView(), markSize);
    FitPricesToShownRange();
    if (scores_) {
        // A day's bar stays at least a pixel and a half wide when zoomed out.
        const double pixelsPerDay = std::max(50, plot_.width() - 90) / plot_.xAxis->range().size();
        const bool thin = 0.8 * pixelsPerDay < 1.5;
        scores_->setWidthType(thin ? QCPBars::wtAbsolute : QCPBars::wtPlotCoords);
        scores_->setWidth(thin ? 1.5 : 0.8);
    }
}

void TChartScene::AfterLayout() {
    const double height = std::max(1, priceRect_->height());
    const int rowHeight = LabelRowHeight();
    const QCPRange shown = plot_.xAxis->range();
    // A row of labels for each layer with lines in view, in the layers' order,
    // in at most the top half of the price area; past it, no labels.
    const int rows = std::max(1, static_cast<int>(height / 2 / rowHeight));
    int row = 0;
    for (const TLayerItems& items : layerItems_) {
        const double y = (2.0 + row * rowHeight) / height;
        if (row >= rows) {
            for (QCPItemText* label : items.labels) label->setVisible(false);
            continue;
        }
        std::vector<TLabelPlace> places;
        const auto& labels = items.labels;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            QCPItemText* label = labels[i];
            const double x = label->position->key();
            label->position->setCoords(x, y);
            if (!shown.contains(x)) {
                label->setVisible(false);
                continue;
            }
            places.push_back({label, plot_.xAxis->coordToPixel(x), LabelHalfWidth(label), static_cast<int>(i)});
        }
        if (!places.empty()) ++row;
        ThinLabels(places, 4);
    }
    if (stripRect_) {
        // Higher peaks first: the clusters come sorted by score.
        std::vector<TPeakLabel> labels;
        for (std::size_t i = 0; i < peakLabels_.size(); ++i)
            labels.push_back({peakLabels_[i], spacing_->DayX(strip_.Clusters[i].Peak)});
        PlacePeakLabels(labels, *stripRect_, scoreKeys_, scoreValues_, 0.8);
    }
}

void TChartScene::SetChosenBar(std::optional<std::size_t> index) {
    chosen_ = index && *index < barX_.size() ? index : std::nullopt;
    chosenLine_->setVisible(chosen_.has_value());
    if (chosen_) {
        chosenLine_->point1->setCoords(barX_[*chosen_], 0);
        chosenLine_->point2->setCoords(barX_[*chosen_], 1);
    }
}

void TChartScene::SetCrosshair(std::optional<QPointF> pixel) {
    crossV_->setVisible(pixel.has_value());
    crossH_->setVisible(pixel.has_value() && !barX_.empty());
    if (pixel) {
        const double x = plot_.xAxis->pixelToCoord(pixel->x());
        const double y = plot_.yAxis->pixelToCoord(pixel->y());
        crossV_->point1->setCoords(x, 0);
        crossV_->point2->setCoords(x, 1);
        crossH_->point1->setCoords(0, y);
        crossH_->point2->setCoords(1, y);
    }
    plot_.layer(kCrosshairLayer)->replot();
}

}  // namespace horavant::chart
