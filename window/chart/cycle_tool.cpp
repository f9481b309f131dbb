#include "cycle_tool.h"

#include <qcustomplot.h>

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "chart_dialogs.h"
#include "chart_scene.h"
#include "error_dispatch.h"
#include "sessions/calendars.h"
#include "study_document.h"
#include "text/date_text.h"

namespace horavant::chart {
namespace {

// The sets the tool proposes: the classic counts of days.
const std::vector<int32_t> kClassicOffsets = {30, 45, 60, 90, 120, 144, 180, 270, 360};

// A drag's length in the largest unit that tells it whole: days, hours or
// minutes ("1 day", "3 days", "2 hours", "90 minutes").
QString StepText(TSerialDateTime start, TSerialDateTime end) {
    const auto plural = [](long n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
    };
    const bool intraday = start != std::floor(start) || end != std::floor(end);
    if (!intraday) return plural(std::lround(end - start), "day", "days");
    const long minutes = std::lround((end - start) * 1440);
    if (minutes % 1440 == 0) return plural(minutes / 1440, "day", "days");
    if (minutes % 60 == 0) return plural(minutes / 60, "hour", "hours");
    return plural(minutes, "minute", "minutes");
}

// Whether a study's calendar is a built-in one with session hours, whose
// trading time a set can count.
bool HasSessionHours(const std::string& calendar) {
    const std::optional<TCalendarName> name = ParseCalendarName(calendar);
    return name && !name->Bars && CalendarByCode(name->Code).SessionHours();
}

}  // namespace

std::optional<TPivotKind> KindOfBar(const TChartScene& scene, std::size_t index) {
    const TSerialDateTime time = scene.Bars().Bars.at(index).Time;
    for (const TPivotMark& pivot : scene.Bars().Pivots)
        if (pivot.Time == time) return pivot.Kind;
    return std::nullopt;
}

QString PivotText(const TChartScene& scene, std::size_t index, bool snapped) {
    const std::optional<TPivotKind> kind = KindOfBar(scene, index);
    return QStringLiteral("the %1 of %2%3")
        .arg(kind ? QString::fromLatin1(PivotKindName(*kind)) : QStringLiteral("bar"),
             QString::fromStdString(DateTimeToText(scene.Bars().Bars.at(index).Time)),
             snapped ? QStringLiteral(" (snapped)") : QString());
}

std::size_t TCycleTool::SnappedBar(std::size_t bar, bool exact) const { return SnappedBarOf(scene_, bar, exact); }

std::size_t SnappedBarOf(const TChartScene& scene, std::size_t bar, bool exact) {
    if (exact) return bar;
    const TBars& bars = scene.Bars();
    std::optional<std::size_t> best;
    for (const TPivotMark& pivot : bars.Pivots) {
        const auto at = std::lower_bound(bars.Bars.begin(), bars.Bars.end(), pivot.Time,
                                         [](const TBar& b, TSerialDateTime t) { return b.Time < t; });
        const auto index = static_cast<std::size_t>(at - bars.Bars.begin());
        const std::size_t distance = index > bar ? index - bar : bar - index;
        const std::size_t bestDistance = best ? (*best > bar ? *best - bar : bar - *best) : TCycleTool::kSnapBars + 1;
        if (distance <= TCycleTool::kSnapBars && distance < bestDistance) best = index;
    }
    return best.value_or(bar);
}

void TCycleTool::NewCycleSetOnChosenBar(bool exact) {
    const std::optional<std::size_t> chosen = scene_.ChosenBar();
    if (!chosen) throw EConvertError("Choose a bar first: click one, or move to one with , and .");
    NewCycleSetOnBar(*chosen, exact, std::nullopt);
}

void TCycleTool::NewCycleSetOnBar(std::size_t pointed, bool exact, std::optional<TSerialDateTime> dragEnd) {
    const std::size_t bar = SnappedBar(pointed, exact);
    const TSerialDateTime time = scene_.Bars().Bars.at(bar).Time;
    const std::optional<TPivotKind> kind = exact ? std::nullopt : KindOfBar(scene_, bar);
    TCycleSetChoice proposal;
    proposal.Set.Offsets = kClassicOffsets;
    // On intraday bars the counts are of minutes (a drag's step too): the
    // trading minutes of the study's calendar when it has session hours.
    const std::vector<TBar>& all = scene_.Bars().Bars;
    const TStudy document = document_.Document();
    if (!document.Calendar.empty()) proposal.Calendar = document.Calendar;
    if (std::any_of(all.begin(), all.end(), [](const TBar& b) { return b.Time != std::floor(b.Time); }))
        proposal.Set.Unit = HasSessionHours(document.Calendar) ? TCountUnit::TradingMinutes : TCountUnit::Minutes;
    proposal.FirstDay = document.FirstDay;
    TCycleSetPlace place{time, dragEnd, PivotText(scene_, bar, bar != pointed)};
    scene_.SetChosenBar(bar);
    plot_.replot();
    emit ChosenBarChanged();
    const std::optional<TCycleSetChoice> choice = dialogs_().CycleSet(&dialogParent_, proposal, place);
    plot_.setFocus(Qt::OtherFocusReason);
    if (choice) document_.AddCycleSet(time, kind, choice->Set, {choice->Calendar, choice->FirstDay});
}

std::optional<TSerialDateTime> TCycleTool::DragEnd(double pixelX) const {
    const TBars& bars = scene_.Bars();
    if (!dragBar_ || bars.Bars.empty()) return std::nullopt;
    const TSerialDateTime start = bars.Bars.at(*dragBar_).Time;
    std::optional<TSerialDateTime> end;
    if (const std::optional<std::size_t> bar = scene_.BarAt(pixelX)) {
        end = bars.Bars[*bar].Time;
    } else {
        // Into the room after the last bar: the axis's date there, to the
        // bars' own step (whole days for daily bars).
        const TSerialDateTime at = scene_.Spacing().DateAt(plot_.xAxis->pixelToCoord(pixelX));
        const bool daily = std::all_of(bars.Bars.begin(), bars.Bars.end(),
                                       [](const TBar& b) { return b.Time == std::floor(b.Time); });
        if (at > bars.Bars.back().Time) end = daily ? std::floor(at) : std::round(at * 1440) / 1440;
    }
    if (!end || !(*end > start)) return std::nullopt;
    return end;
}

std::optional<QString> TCycleTool::DragText(double pixelX) const {
    if (!dragBar_) return std::nullopt;
    const TSerialDateTime start = scene_.Bars().Bars.at(*dragBar_).Time;
    const QString from = QStringLiteral("Cycle set from %1").arg(QString::fromStdString(DateTimeToText(start)));
    const std::optional<TSerialDateTime> end = DragEnd(pixelX);
    return end ? from + QStringLiteral(", step ") + StepText(start, *end) : from;
}

bool TCycleTool::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &plot_) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        pressedAt_ = mouse->position().toPoint();
        // The pivot under the pointer, snapped unless Shift is held, is
        // shown at once.
        if (!active_.isChecked() || mouse->button() != Qt::LeftButton ||
            !scene_.PriceRect()->rect().contains(pressedAt_))
            return false;
        const std::optional<std::size_t> bar = scene_.BarAt(mouse->position().x());
        if (!bar) return false;
        dragExact_ = mouse->modifiers() & Qt::ShiftModifier;
        dragPointed_ = *bar;
        dragBar_ = SnappedBar(*bar, dragExact_);
        scene_.SetChosenBar(dragBar_);
        emit Told(QStringLiteral("Cycle set from ") + PivotText(scene_, *dragBar_, *dragBar_ != *bar));
        plot_.replot();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && dragBar_) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A drag to a later place proposes its length as the step.
        const bool dragged = (mouse->position().toPoint() - pressedAt_).manhattanLength() > 3;
        const std::optional<TSerialDateTime> end = dragged ? DragEnd(mouse->position().x()) : std::nullopt;
        const std::size_t pivot = *dragBar_;
        dragBar_.reset();
        scene_.SetChosenBar(pivot);
        emit ChosenBarChanged();
        Dispatch([&] { NewCycleSetOnBar(dragPointed_, dragExact_, end); });
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (others == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            Dispatch([&] { NewCycleSetOnChosenBar(key->modifiers() & Qt::ShiftModifier); });
            return true;
        }
    }
    return false;
}

}  // namespace horavant::chart
