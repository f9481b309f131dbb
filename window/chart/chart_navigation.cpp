#include "chart_navigation.h"

#include <qcustomplot.h>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "chart_scene.h"
#include "cycle_tool.h"
#include "error_dispatch.h"
#include "text/date_text.h"

namespace horavant::chart {
namespace {

}  // namespace

TChartNavigation::TChartNavigation(TChartScene& scene, QList<QAction*> menu, QObject* parent)
    : QObject(parent), scene_(scene), plot_(scene.Plot()), menu_(std::move(menu)) {
    plot_.installEventFilter(this);
}

TChartNavigation::~TChartNavigation() { plot_.removeEventFilter(this); }

void TChartNavigation::ZoomIn() {
    scene_.Zoom(0.8, scene_.CrosshairX());
    plot_.replot();
}

void TChartNavigation::ZoomOut() {
    scene_.Zoom(1.25, scene_.CrosshairX());
    plot_.replot();
}

void TChartNavigation::ShowAll() {
    scene_.ShowAll();
    plot_.replot();
}

void TChartNavigation::Pan(double share) {
    const QCPRange range = plot_.xAxis->range();
    plot_.xAxis->moveRange(range.size() * share);
    plot_.replot();
}

void TChartNavigation::Choose(std::size_t index) {
    const TBars& bars = scene_.Bars();
    scene_.SetChosenBar(index);
    const double x = plot_.xAxis->coordToPixel(scene_.Spacing().X(bars.Bars[index].Time));
    if (!scene_.PriceRect()->rect().contains(QPoint(static_cast<int>(x), scene_.PriceRect()->center().y()))) {
        const QCPRange range = plot_.xAxis->range();
        plot_.xAxis->setRange(scene_.Spacing().X(bars.Bars[index].Time), range.size(), Qt::AlignCenter);
    }
    emit Told(QStringLiteral("Chosen: ") + PivotText(scene_, index, false));
    plot_.replot();
    emit ChosenBarChanged();
}

bool TChartNavigation::KeyPressed(int key, bool shift) {
    const TBars& bars = scene_.Bars();
    switch (key) {
        case Qt::Key_Left: Pan(shift ? -0.5 : -0.1); return true;
        case Qt::Key_Right: Pan(shift ? 0.5 : 0.1); return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (!bars.Bars.empty()) {
                const TBar& bar = key == Qt::Key_Home ? bars.Bars.front() : bars.Bars.back();
                const QCPRange range = plot_.xAxis->range();
                const double x = scene_.Spacing().X(bar.Time);
                // The bar at the edge of the view, the rest of the view beyond it.
                plot_.xAxis->setRange(key == Qt::Key_Home ? x - range.size() * 0.05 : x - range.size() * 0.95,
                                      range.size(), Qt::AlignLeft);
                plot_.replot();
            }
            return true;
        // The chosen bar: , and . step a bar, Shift a pivot.
        case Qt::Key_Comma:
        case Qt::Key_Less:
        case Qt::Key_Period:
        case Qt::Key_Greater:
            if (!bars.Bars.empty()) {
                const bool back = key == Qt::Key_Comma || key == Qt::Key_Less;
                std::size_t index = scene_.ChosenBar().value_or(back ? bars.Bars.size() : std::size_t{0} - 1);
                do {
                    index = back ? (index == 0 ? 0 : index - 1) : std::min(index + 1, bars.Bars.size() - 1);
                } while (shift && index > 0 && index + 1 < bars.Bars.size() &&
                         std::none_of(bars.Pivots.begin(), bars.Pivots.end(),
                                      [&](const TPivotMark& p) { return p.Time == bars.Bars[index].Time; }));
                Choose(index);
            }
            return true;
        default:
            return false;
    }
}

bool TChartNavigation::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &plot_) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            pressedAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
            return false;
        case QEvent::MouseButtonRelease: {
            // A click, not the end of a drag, chooses the bar under it.
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton &&
                (mouse->position().toPoint() - pressedAt_).manhattanLength() <= 3 &&
                scene_.PriceRect()->rect().contains(pressedAt_)) {
                scene_.SetChosenBar(scene_.BarAt(mouse->position().x()));
                plot_.replot();
                emit ChosenBarChanged();
            }
            return false;
        }
        case QEvent::Wheel: {
            // Shift+wheel pans; the wheel alone zooms (the plot's own).
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (!(wheel->modifiers() & Qt::ShiftModifier)) return false;
            const QPoint delta = wheel->angleDelta();
            const int steps = delta.y() != 0 ? delta.y() : delta.x();
            Pan(-0.1 * steps / 120.0);
            return true;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
            return others == Qt::NoModifier && KeyPressed(key->key(), key->modifiers() & Qt::ShiftModifier);
        }
        case QEvent::ContextMenu: {
            auto* request = static_cast<QContextMenuEvent*>(event);
            if (scene_.PriceRect()->rect().contains(request->pos())) {
                scene_.SetChosenBar(scene_.BarAt(request->pos().x()));
                plot_.replot();
                emit ChosenBarChanged();
            }
            QMenu menu(&plot_);
            for (QAction* action : menu_) {
                if (action) menu.addAction(action);
                else menu.addSeparator();
            }
            menu.exec(request->globalPos());
            return true;
        }
        default:
            return false;
    }
}

}  // namespace horavant::chart
