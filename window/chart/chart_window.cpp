#include "chart_window.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <qcustomplot.h>

#include <cmath>

#include "button.h"
#include "chart_render.h"
#include "clock.h"
#include "cycle_list_model.h"
#include "date_text.h"
#include "error_dispatch.h"
#include "form1.h"
#include "results_export.h"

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

}  // namespace

void SetAskOpenFileName(TAskOpenFileName ask) { AskOpen() = std::move(ask); }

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

    CreateActions();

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
    Redraw();
    scene_->ShowAll();
    UpdateActions();
}

TChartWindow::~TChartWindow() = default;

void TChartWindow::CreateActions() {
    auto add = [this](QMenu* menu, const char* name, const QString& text, QKeySequence key,
                      std::function<void()> run) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) action->setShortcut(key);
        connect(action, &QAction::triggered, this, [run = std::move(run)] { Dispatch(run); });
        menu->addAction(action);
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exportPicture = add(file, "ExportPicture", QStringLiteral("&Export Picture..."),
                                 QKeySequence(Qt::CTRL | Qt::Key_E), [this] { ExportPicture(); });
    file->addSeparator();
    add(file, "Close", QStringLiteral("&Close"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* zoomIn = add(view, "ZoomIn", QStringLiteral("Zoom &In"), QKeySequence(Qt::Key_Plus), [this] { ZoomIn(); });
    zoomIn->setShortcuts({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence(QKeySequence::ZoomIn)});
    QAction* zoomOut =
        add(view, "ZoomOut", QStringLiteral("Zoom &Out"), QKeySequence(Qt::Key_Minus), [this] { ZoomOut(); });
    zoomOut->setShortcuts({QKeySequence(Qt::Key_Minus), QKeySequence(QKeySequence::ZoomOut)});
    QAction* showAll = add(view, "ShowAll", QStringLiteral("Show &All"), QKeySequence(Qt::Key_0), [this] { ShowAll(); });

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

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, "About", QStringLiteral("&About Horavant Chart"), QKeySequence(), [this] {
        QMessageBox::about(this, QStringLiteral("About Horavant Chart"),
                           QStringLiteral("Horavant Chart\n\nThe calculator's projections, pinned layers, prices "
                                          "and time clusters in one picture."));
    });

    QToolBar* tools = addToolBar(QStringLiteral("Chart"));
    tools->setObjectName(QStringLiteral("ChartToolBar"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addAction(exportPicture);
    tools->addSeparator();
    tools->addAction(zoomIn);
    tools->addAction(zoomOut);
    tools->addAction(showAll);
    tools->addSeparator();
    tools->addAction(pinAction_);
    tools->addAction(useAsStartAction_);
}

int TChartWindow::NextColour() const {
    // The live layer keeps colour 0; a pinned layer takes the first colour
    // no other pinned layer has.
    for (int colour = 1;; ++colour) {
        bool taken = false;
        for (const TLayer& layer : pinned_) taken = taken || layer.colour == colour;
        if (!taken) return colour;
    }
}

void TChartWindow::Redraw() {
    std::vector<TLayer> layers;
    if (LiveLayerShown()) layers.push_back(live_);
    layers.insert(layers.end(), pinned_.begin(), pinned_.end());
    scene_->SetLayers(std::move(layers));
    plot_->replot();
}

void TChartWindow::UpdateActions() {
    pinAction_->setEnabled(LiveLayerShown());
    unpinMenu_->setEnabled(!pinned_.empty());
    useAsStartAction_->setEnabled(calculator_ && scene_->ChosenBar().has_value());
}

void TChartWindow::RefreshLiveLayer() {
    liveUpdate_.stop();
    if (!calculator_) return;
    const bool wasEmpty = !LiveLayerShown() && pinned_.empty();
    live_ = LayerFromRun(*calculator_->ListBox1Lines());
    live_.colour = 0;
    liveShown_ = true;
    Redraw();
    if (wasEmpty && scene_->Bars().bars.empty()) scene_->ShowAll();
    plot_->replot();
    UpdateActions();
}

void TChartWindow::PinLayer() {
    if (!LiveLayerShown()) return;
    TLayer layer = live_;
    layer.colour = NextColour();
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
    const TSerialDateTime value = scene_->Bars().bars.at(*chosen).time;
    calculator_->Edit1->setText(QString::fromStdString(DateTimeToText(value)));
    calculator_->Edit1->setCursorPosition(0);
    calculator_->Button1->click();
}

void TChartWindow::ExportPicture() {
    const QString fileName = AskFileNameForSaving(this, QStringLiteral("Export Picture"),
                                                  QStringLiteral("PNG pictures (*.png);;SVG pictures (*.svg)"),
                                                  QStringLiteral("chart.png"));
    if (fileName.isEmpty()) return;
    SavePicture(*plot_, plot_->size(), fileName);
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
    const TSerialDateTime at = index ? bars.bars[*index].time : std::floor(scene_->Spacing().DateAt(x));
    QString text = QString::fromStdString(DateTimeToText(at));
    if (!bars.pivots.empty()) {
        // The nearest pivot in time, and how far the point is from it.
        const TPivotMark* nearest = &bars.pivots.front();
        for (const TPivotMark& pivot : bars.pivots)
            if (std::abs(pivot.time - at) < std::abs(nearest->time - at)) nearest = &pivot;
        const long days = std::lround(std::floor(at) - std::floor(nearest->time));
        text += QStringLiteral("   %1 days from the %2 of %3")
                    .arg(days)
                    .arg(nearest->high ? QStringLiteral("high") : QStringLiteral("low"))
                    .arg(QString::fromStdString(DateTimeToText(nearest->time)));
        if (scene_->Spacing().CountsSessions()) {
            const long sessions = std::lround(scene_->Spacing().X(at) - scene_->Spacing().X(nearest->time));
            text += QStringLiteral(", session %1").arg(sessions);
        }
    }
    if (index) {
        const TBar& bar = bars.bars[*index];
        text += bars.closeOnly ? QStringLiteral("   C %1").arg(PriceText(bar.close))
                               : QStringLiteral("   O %1  H %2  L %3  C %4")
                                     .arg(PriceText(bar.open), PriceText(bar.high), PriceText(bar.low),
                                          PriceText(bar.close));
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
