#include "hover_text.h"

#include <qcustomplot.h>

#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "chart_scene.h"
#include "error_dispatch.h"
#include "study_document.h"
#include "text/date_pattern.h"

namespace horavant::chart {
namespace {

// Lines this close to the pointer count as under it.
constexpr double kHoverPixels = 4;
// Past this many lines (or hits), the rest are counted.
constexpr int kMaxHoverLines = 12;

QString DateTimeText(TSerialDateTime value) { return QString::fromStdString(DateTimeToText(value)); }

QString MoreText(int more, const char* what) {
    return more > 0 ? QStringLiteral("\nand %1 more %2").arg(more).arg(QLatin1String(what)) : QString();
}

}  // namespace

QString LineHoverText(const TLayer& layer, std::size_t layerIndex, const TLayerLine& line) {
    return QStringLiteral("%1 \u00b7 %2 (layer %3)\ncycle %4   value %5   %6")
        .arg(layer.Pivot, layer.CycleSet)
        .arg(layerIndex + 1)
        .arg(line.Cycle)
        .arg(line.Label, DateTimeText(line.Value));
}

QString StripDayHoverText(const TStudyResult& result, std::size_t day) {
    if (day >= result.Days.size()) return {};
    const int32_t index = static_cast<int32_t>(day);
    const TStudy& study = result.Study;
    QString text = QStringLiteral("%1: score %2 (minHits %3)")
                       .arg(QString::fromStdString(DateTimeToText(result.Days[day])))
                       .arg(result.Scores[day])
                       .arg(study.MinHits);
    for (const TCluster& cluster : result.Clusters)
        if (cluster.First <= index && index <= cluster.Last)
            text += QStringLiteral(", in the cluster of %1 to %2 (peak %3, score %4)")
                        .arg(DateTimeText(result.Days[static_cast<std::size_t>(cluster.First)]),
                             DateTimeText(result.Days[static_cast<std::size_t>(cluster.Last)]),
                             DateTimeText(result.Days[static_cast<std::size_t>(cluster.Peak)]))
                        .arg(cluster.Score);
    // The hits are in day order: those within tolerance of the day.
    const auto byDay = [](const TStudyHit& hit, int32_t d) { return hit.Day < d; };
    const auto first = std::lower_bound(result.Hits.begin(), result.Hits.end(), index - study.Tolerance, byDay);
    const auto last = std::lower_bound(first, result.Hits.end(), index + study.Tolerance + 1, byDay);
    int shown = 0;
    for (auto hit = first; hit != last && shown < kMaxHoverLines; ++hit, ++shown) {
        const TStudyPivot& pivot = study.Pivots.at(static_cast<std::size_t>(hit->Pivot));
        text += QStringLiteral("\n%1 \u00b7 %2 \u00b7 cycle %3 \u00b7 %4")
                    .arg(QString::fromStdString(pivot.Name),
                         QString::fromStdString(pivot.Cycles.at(static_cast<std::size_t>(hit->CycleSet)).Name))
                    .arg(hit->Cycle)
                    .arg(DateTimeText(hit->Value));
    }
    return text + MoreText(static_cast<int>(last - first) - shown, "hits");
}

QString HoverTextAt(const TChartScene& scene, const TStudyResult* result, QPointF pixel) {
    const QPoint point = pixel.toPoint();
    if (QCPAxisRect* strip = scene.StripRect(); strip && result && strip->rect().contains(point)) {
        const TChartSpacing& spacing = scene.Spacing();
        const double x = strip->axis(QCPAxis::atBottom)->pixelToCoord(pixel.x());
        const TSerialDateTime date = std::floor(spacing.DateAt(x + (spacing.CountsSessions() ? 0 : 0.5)));
        const auto at = std::lower_bound(result->Days.begin(), result->Days.end(), date);
        if (at == result->Days.end() || *at != date) return {};
        return StripDayHoverText(*result, static_cast<std::size_t>(at - result->Days.begin()));
    }
    if (!scene.PriceRect()->rect().contains(point)) return {};
    const QCPAxis* axis = scene.Plot().xAxis;
    QStringList texts;
    int more = 0;
    for (std::size_t l = 0; l < scene.Layers().size(); ++l) {
        const TLayer& layer = scene.Layers()[l];
        for (const TLayerLine& line : layer.Lines) {
            if (std::abs(axis->coordToPixel(scene.Spacing().X(line.Value)) - pixel.x()) > kHoverPixels) continue;
            if (texts.size() < kMaxHoverLines)
                texts << LineHoverText(layer, l, line);
            else
                ++more;
        }
    }
    return texts.join(QLatin1Char('\n')) + MoreText(more, "lines");
}

THoverTips::THoverTips(const TChartScene& scene, const TStudyDocument& document, QObject* parent)
    : QObject(parent), scene_(scene), document_(document) {
    scene_.Plot().installEventFilter(this);
}

THoverTips::~THoverTips() { scene_.Plot().removeEventFilter(this); }

bool THoverTips::eventFilter(QObject* watched, QEvent* event) {
    QCustomPlot& plot = scene_.Plot();
    if (watched != &plot) return false;
    if (event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const std::optional<TStudyResult>& result = document_.Result();
        Dispatch([&] { text_ = HoverTextAt(scene_, result ? &*result : nullptr, mouse->position()); });
        if (text_.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(mouse->globalPosition().toPoint(), text_, &plot);
    } else if (event->type() == QEvent::Leave) {
        text_.clear();
        QToolTip::hideText();
    } else if (event->type() == QEvent::MouseButtonPress) {
        pressedAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // A click (not a drag) on the strip pins its day.
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        const std::optional<TStudyResult>& result = document_.Result();
        if (mouse->button() == Qt::LeftButton && (at - pressedAt_).manhattanLength() <= 3 && result &&
            scene_.StripRect() && scene_.StripRect()->rect().contains(at)) {
            QString pinned;
            Dispatch([&] { pinned = HoverTextAt(scene_, &*result, mouse->position()); });
            if (!pinned.isEmpty()) emit Pinned(pinned);
        }
    }
    return false;
}

}  // namespace horavant::chart
