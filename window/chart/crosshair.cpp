/*
 * Follows the mouse over the price area with a crosshair, a price tag, a date tag and a line of
 * text. The event filter watches the plot's mouse events, has Show place the crosshair and emits
 * the text through Told; it does not consume them, so the plot still handles them. Show keeps the
 * point in axis coordinates, not pixels, so that PlaceTags can find it again before each replot,
 * after a zoom or a pan.
 */
#include "crosshair.h"

#include <qcustomplot.h>

#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart_scene.h"
#include "error_dispatch.h"
#include "text/date_text.h"
#include "text/regional.h"

namespace horavant::chart {
namespace {

// The layer must be in the plot before a TCrosshair is made: Tag puts its items there by this
// name, and Show replots it without checking that it exists.
const QString kCrosshairLayer = QStringLiteral("crosshair");

// A number with the regional decimal mark, as the calculator writes numbers.
QString RegionalNumber(QString text) {
    return text.replace(QLatin1Char('.'), QLatin1Char(CurrentRegionalFormats().DecimalMark));
}

// Ten significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
QString PriceText(double price) { return RegionalNumber(QString::number(price, 'g', 10)); }

QString Count(long n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(std::labs(n) == 1 ? one : many));
}

// The plot owns its items, so the crosshair's destructor does not delete the tags.
QCPItemText* Tag(QCustomPlot& plot, Qt::Alignment alignment) {
    auto* tag = new QCPItemText(&plot);
    tag->setLayer(kCrosshairLayer);
    // The tags sit beside and below the price area, where clipping would hide them.
    tag->setClipToAxisRect(false);
    tag->position->setType(QCPItemPosition::ptAbsolute);
    QFont font;
    font.setFamilies({"DejaVu Sans", "Liberation Sans", "Arial"});
    font.setPixelSize(11);
    tag->setFont(font);
    tag->setColor(Qt::white);
    tag->setBrush(QColor(60, 60, 60));
    tag->setPadding(QMargins(3, 1, 3, 1));
    tag->setSelectable(false);
    tag->setVisible(false);
    tag->setPositionAlignment(alignment);
    return tag;
}

// The tag's width in pixels, its padding included.
double TagWidth(const QCPItemText& tag) {
    return QFontMetricsF(tag.font()).horizontalAdvance(tag.text()) + tag.padding().left() + tag.padding().right() + 2;
}

}  // namespace

TCrosshair::TCrosshair(TChartScene& scene, std::function<std::optional<QString>(double)> dragText, QObject* parent)
    : QObject(parent),
      scene_(scene),
      plot_(scene.Plot()),
      dragText_(std::move(dragText)),
      priceTag_(Tag(plot_, Qt::AlignRight | Qt::AlignVCenter)),
      dateTag_(Tag(plot_, Qt::AlignHCenter | Qt::AlignTop)) {
    // Placed again before every replot: a zoom or a pan moves the lines, and
    // the tags go with them.
    connect(&plot_, &QCustomPlot::beforeReplot, this, &TCrosshair::PlaceTags);
    plot_.installEventFilter(this);
}

TCrosshair::~TCrosshair() { plot_.removeEventFilter(this); }

std::optional<TSerialDateTime> TCrosshair::DateAt(QPointF pixel) const {
    if (const std::optional<std::size_t> bar = scene_.BarAt(pixel.x())) return scene_.Bars().Bars[*bar].Time;
    TSerialDateTime date = scene_.Spacing().DateAt(plot_.xAxis->pixelToCoord(pixel.x()));
    // With more than 3 units of the axis in view the date is a whole day, else the nearest of a
    // day's 1440 minutes: a fraction of 0.3333 is 479.95 minutes and becomes 480, or 08:00.
    date = plot_.xAxis->range().size() > 3 ? std::floor(date) : std::round(date * 1440) / 1440;
    if (!SplitCalendarDateTime(date)) return std::nullopt;
    return date;
}

QString TCrosshair::Text(QPointF pixel) const {
    const TBars& bars = scene_.Bars();
    const std::optional<std::size_t> index = scene_.BarAt(pixel.x());
    const double x = plot_.xAxis->pixelToCoord(pixel.x());
    const TSerialDateTime at = index ? bars.Bars[*index].Time : std::floor(scene_.Spacing().DateAt(x));
    // Zoomed out past the years a date can be written in: nothing to tell.
    if (!SplitCalendarDateTime(at)) return {};
    QString text = QString::fromStdString(DateTimeToText(at));
    if (!bars.Pivots.empty()) {
        // The nearest pivot in time, and how far the point is from it.
        const TPivotMark* nearest = &bars.Pivots.front();
        for (const TPivotMark& pivot : bars.Pivots)
            if (std::abs(pivot.Time - at) < std::abs(nearest->Time - at)) nearest = &pivot;
        // Counts calendar days, not elapsed time: from 100.9 to 103.2 is 3 days, though only 2.3
        // have passed. Before the pivot the count is negative.
        const long days = std::lround(std::floor(at) - std::floor(nearest->Time));
        text += QStringLiteral("   %1 from the %2 of %3")
                    .arg(Count(days, "day", "days"))
                    .arg(QString::fromLatin1(PivotKindName(nearest->Kind)))
                    .arg(QString::fromStdString(DateTimeToText(nearest->Time)));
        if (scene_.Spacing().CountsSessions()) {
            const long sessions = std::lround(scene_.Spacing().X(at) - scene_.Spacing().X(nearest->Time));
            text += QStringLiteral(", session %1").arg(sessions);
        }
    }
    if (const std::optional<std::size_t> anchor = scene_.ChosenBar(); anchor && index && *anchor != *index)
        text += QStringLiteral("   ") + CountFromAnchor(*anchor, *index);
    if (index) {
        const TBar& bar = bars.Bars[*index];
        text += bars.CloseOnly
                    ? QStringLiteral("   C %1").arg(PriceText(bar.Close))
                    : QStringLiteral("   O %1  H %2  L %3  C %4")
                          .arg(PriceText(bar.Open), PriceText(bar.High), PriceText(bar.Low), PriceText(bar.Close));
    }
    return text;
}

QString TCrosshair::CountFromAnchor(std::size_t anchor, std::size_t index) const {
    const TBars& bars = scene_.Bars();
    const TSerialDateTime from = bars.Bars.at(anchor).Time, to = bars.Bars.at(index).Time;
    // Converted to signed before subtracting, so that bar 7 counted from bar 10 gives -3 and does
    // not wrap around.
    const long barCount = static_cast<long>(index) - static_cast<long>(anchor);
    QStringList parts{Count(barCount, "bar", "bars")};
    if (scene_.Spacing().CountsSessions())
        parts << Count(std::lround(scene_.Spacing().X(to) - scene_.Spacing().X(from)), "session", "sessions");
    parts << Count(std::lround(std::floor(to) - std::floor(from)), "calendar day", "calendar days");
    // Intraday bars: the time between them too.
    if (from != std::floor(from) || to != std::floor(to)) {
        // The sign is written apart from the division, or both parts would carry it: -90 minutes
        // gives "-1 h 30 min".
        const long minutes = std::lround((to - from) * 1440);
        const long whole = std::labs(minutes);
        parts << QStringLiteral("%1%2 h %3 min").arg(minutes < 0 ? "-" : "").arg(whole / 60).arg(whole % 60);
    }
    return QStringLiteral("from the chosen bar: ") + parts.join(QStringLiteral(", "));
}

std::optional<double> TCrosshair::MagnetPrice(QPointF pixel) const {
    const std::optional<std::size_t> index = scene_.BarAt(pixel.x());
    if (!index) return std::nullopt;
    const TBar& bar = scene_.Bars().Bars[*index];
    std::vector<double> prices = {bar.Open, bar.High, bar.Low, bar.Close};
    for (const TPivotMark& pivot : scene_.Bars().Pivots)
        if (pivot.Time == bar.Time) prices.push_back(pivot.Price);
    // The nearest on the screen (the same on a log scale).
    const auto distance = [&](double price) { return std::abs(plot_.yAxis->coordToPixel(price) - pixel.y()); };
    // The list holds at least the bar's four prices, so there is always a least element to read.
    return *std::min_element(prices.begin(), prices.end(),
                             [&](double a, double b) { return distance(a) < distance(b); });
}

void TCrosshair::Show(std::optional<QPointF> pixel, bool magnet) {
    // The magnet moves only the height; the date stays under the mouse. Where there is no bar the
    // point is left as it is.
    if (pixel && magnet)
        if (const std::optional<double> price = MagnetPrice(*pixel)) pixel->setY(plot_.yAxis->coordToPixel(*price));
    scene_.SetCrosshair(pixel);
    if (!pixel) {
        at_.reset();
        priceTag_->setVisible(false);
        dateTag_->setVisible(false);
        plot_.layer(kCrosshairLayer)->replot();
        return;
    }
    at_ = QPointF(plot_.xAxis->pixelToCoord(pixel->x()), plot_.yAxis->pixelToCoord(pixel->y()));
    date_ = DateAt(*pixel);
    const double price = at_->y();
    // Decimals follow the visible range, or the price itself on a log scale. A range of 50 has a
    // logarithm of 1.7, rounded up to 2, which leaves 1 decimal; 0.5 gives 3, and 5000 gives -1,
    // clamped to 0. The floor of 1e-9 keeps zero out of the logarithm.
    const double magnitude = scene_.LogScale() ? std::abs(price) : plot_.yAxis->range().size();
    const int decimals = std::clamp(3 - static_cast<int>(std::ceil(std::log10(std::max(magnitude, 1e-9)))), 0, 8);
    priceTag_->setText(RegionalNumber(QString::number(price, 'f', decimals)));
    dateTag_->setText(date_ ? QString::fromStdString(DateTimeToText(*date_)) : QString());
    // Needed here as well, because replotting a buffered layer alone does not emit beforeReplot.
    PlaceTags();
    plot_.layer(kCrosshairLayer)->replot();
}

// Hides both tags when the point is unset or has moved out of the price area. The price tag is
// anchored at its right edge: with the area's left at 40 and a tag 55 wide it goes to 55, not 39,
// and so starts at the plot's edge.
void TCrosshair::PlaceTags() {
    QCPAxisRect* prices = scene_.PriceRect();
    const QPointF pixel = at_ ? QPointF(plot_.xAxis->coordToPixel(at_->x()), plot_.yAxis->coordToPixel(at_->y()))
                              : QPointF();
    const bool inside = at_ && prices->rect().contains(pixel.toPoint());
    priceTag_->setVisible(inside && !scene_.Bars().Bars.empty());
    dateTag_->setVisible(inside && !dateTag_->text().isEmpty());
    if (!inside) return;
    // Beside the price axis, moved in as far as a long price needs to show whole.
    priceTag_->position->setCoords(std::max<double>(prices->left() - 1, TagWidth(*priceTag_)), pixel.y());
    // Under the lowest area, kept inside the plot's width.
    QCPAxisRect* bottom = scene_.StripRect() ? scene_.StripRect() : prices;
    // In a plot 300 wide, a tag of 80 keeps its centre between 40 and 260. The inner max keeps the
    // upper bound from falling below the lower one in a plot narrower than the tag, which
    // std::clamp does not allow.
    const double half = TagWidth(*dateTag_) / 2;
    const double x = std::clamp(pixel.x(), half, std::max(half, plot_.width() - half));
    dateTag_->position->setCoords(x, bottom->bottom() + 1);
}

bool TCrosshair::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &plot_) return false;
    if (event->type() == QEvent::MouseMove) {
        const QPointF at = static_cast<QMouseEvent*>(event)->position();
        const bool inside = scene_.PriceRect()->rect().contains(at.toPoint());
        Dispatch([&] {
            // Ctrl: the magnet, to the bar's open, high, low or close or its pivot.
            const bool magnet = static_cast<QMouseEvent*>(event)->modifiers() & Qt::ControlModifier;
            Show(inside ? std::optional<QPointF>(at) : std::nullopt, magnet);
            // While a tool drags: what it tells.
            const std::optional<QString> text = dragText_ ? dragText_(at.x()) : std::nullopt;
            // The drag text takes precedence and is told even outside the price area.
            emit Told(text ? *text : inside ? Text(at) : QString());
        });
    } else if (event->type() == QEvent::Leave) {
        // No move follows once the mouse has left the plot, so the crosshair and the text are
        // cleared here.
        Show(std::nullopt);
        emit Told(QString());
    }
    return false;
}

}  // namespace horavant::chart
