#include "cycle_scan_window.h"

#include <qcustomplot.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "base/iso_date.h"

namespace horavant::chart {
namespace {

QString Figure(double value, char format, int precision) { return QString::number(value, format, precision); }

QString TroughsText(const TCyclePeak& peak) {
    QStringList days;
    for (const TSerialDay day : peak.Troughs) days << QString::fromStdString(IsoDateText(day));
    return days.join(QLatin1Char(' '));
}

}  // namespace

TCycleScanWindow::TCycleScanWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("CycleScanWindow"));
    setWindowTitle(QStringLiteral("Cycle Scan"));
    resize(900, 640);
    Summary = new QLabel(this);
    Summary->setWordWrap(true);
    Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Plot = new QCustomPlot(this);
    Plot->setObjectName(QStringLiteral("Periodogram"));
    Plot->setMinimumHeight(260);
    Plot->xAxis->setScaleType(QCPAxis::stLogarithmic);
    // Periods as traders count them: 5, 10, 20, 50, 100, ... positions.
    QSharedPointer<QCPAxisTickerText> ticks(new QCPAxisTickerText);
    for (double decade = 1; decade <= 1e6; decade *= 10)
        for (const double step : {1.0, 2.0, 5.0}) ticks->addTick(step * decade, QString::number(step * decade));
    Plot->xAxis->setTicker(ticks);
    Plot->xAxis->setLabel(QStringLiteral("Period (positions)"));
    Plot->yAxis->setLabel(QStringLiteral("Power"));
    // The legend in a row beneath the axes, where it covers no peak.
    Plot->legend->setVisible(true);
    Plot->axisRect()->insetLayout()->take(Plot->legend);
    auto* legendRow = new QCPLayoutGrid;
    Plot->plotLayout()->addElement(1, 0, legendRow);
    legendRow->setMargins(QMargins(5, 0, 5, 5));
    legendRow->addElement(0, 0, Plot->legend);
    Plot->legend->setFillOrder(QCPLegend::foColumnsFirst);
    Plot->plotLayout()->setRowStretchFactor(1, 0.001);

    Peaks = new QTreeWidget(this);
    Peaks->setObjectName(QStringLiteral("Peaks"));
    Peaks->setRootIsDecorated(false);
    Peaks->setAccessibleName(QStringLiteral("Peaks"));
    Peaks->setHeaderLabels({QStringLiteral("Period"), QStringLiteral("Power"), QStringLiteral("False alarm"),
                            QStringLiteral("Red false alarm"), QStringLiteral("Amplitude"), QStringLiteral("Phase"), QStringLiteral("Bartels p"),
                            QStringLiteral("Significant"), QStringLiteral("Next troughs")});
    AddSet = new QPushButton(QStringLiteral("&Add as Cycle Set"), this);
    AddSet->setObjectName(QStringLiteral("AddAsCycleSet"));
    AddSet->setEnabled(false);
    connect(Peaks, &QTreeWidget::currentItemChanged, this, [this] { AddSet->setEnabled(CurrentPeak() >= 0); });
    connect(Peaks, &QTreeWidget::itemActivated, this, [this] { emit AddAsked(CurrentPeak()); });
    connect(AddSet, &QPushButton::clicked, this, [this] {
        if (CurrentPeak() >= 0) emit AddAsked(CurrentPeak());
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddSet);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Summary);
    layout->addWidget(Plot, 3);
    layout->addWidget(Peaks, 2);
    layout->addLayout(buttons);
}

int TCycleScanWindow::CurrentPeak() const {
    QTreeWidgetItem* item = Peaks->currentItem();
    return item ? Peaks->indexOfTopLevelItem(item) : -1;
}

void TCycleScanWindow::ShowScan(const TCycleScan& scan, const QString& pricesName) {
    const TPeriodogram& g = scan.Periodogram;
    bool anySignificant = false;
    for (const TCyclePeak& p : scan.Peaks) anySignificant = anySignificant || p.Significant;
    QString summary = QStringLiteral("%1: %2 log returns of the closes, positions in %3, periods %4 to %5; "
                                     "the power with a 1% false-alarm probability is the dashed line against "
                                     "white noise (%6) and the dash-dotted line against red noise, of the "
                                     "returns' own lag-one autocorrelation (r = %7). A peak is significant (*) "
                                     "only above both.")
                          .arg(pricesName)
                          .arg(scan.Returns)
                          .arg(QString::fromStdString(scan.Counting))
                          .arg(Figure(scan.MinPeriod, 'f', 2), Figure(scan.MaxPeriod, 'f', 2),
                               Figure(scan.PowerLevel, 'f', 4), Figure(scan.Ar1, 'f', 3));
    if (!anySignificant)
        summary += QStringLiteral("\nNo significant cycle: no peak's false-alarm probability is below 0.01 against "
                                  "both white and red noise, so none stands out from what noise alone gives.");
    Summary->setText(summary);

    Plot->clearGraphs();
    Plot->clearItems();
    QVector<double> periods, powers;
    for (std::size_t i = 0; i < g.Power.size(); ++i) {
        periods.push_back(1 / g.Frequency(i));
        powers.push_back(g.Power[i]);
    }
    QCPGraph* power = Plot->addGraph();
    power->setName(QStringLiteral("Lomb-Scargle power"));
    power->setPen(QPen(QColor(0, 68, 136), 1));
    power->setData(periods, powers);
    QCPGraph* level = Plot->addGraph();
    level->setObjectName(QStringLiteral("WhiteNoiseLevel"));
    level->setName(QStringLiteral("1% false-alarm level, white noise"));
    level->setPen(QPen(QColor(187, 85, 102), 1, Qt::DashLine));
    level->setData({scan.MinPeriod, scan.MaxPeriod}, {scan.PowerLevel, scan.PowerLevel});
    // Red noise has more power at the long periods: its level at each
    // frequency of the periodogram.
    QVector<double> redLevels;
    for (std::size_t i = 0; i < g.Power.size(); ++i) redLevels.push_back(RedPowerLevel(scan, g.Frequency(i)));
    QCPGraph* red = Plot->addGraph();
    red->setObjectName(QStringLiteral("RedNoiseLevel"));
    red->setName(QStringLiteral("1% false-alarm level, red noise (r = %1)").arg(Figure(scan.Ar1, 'f', 3)));
    red->setPen(QPen(QColor(204, 102, 0), 1.5, Qt::DashDotLine));
    red->setData(periods, redLevels);
    QCPGraph* peaks = Plot->addGraph();
    peaks->setName(QStringLiteral("Peaks"));
    peaks->setLineStyle(QCPGraph::lsNone);
    peaks->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QColor(0, 0, 0), 7));
    double highest = scan.PowerLevel;
    for (const TCyclePeak& p : scan.Peaks) {
        peaks->addData(p.Period, p.Power);
        highest = std::max(highest, p.Power);
        auto* label = new QCPItemText(Plot);
        label->position->setCoords(p.Period, p.Power);
        label->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->setText(Figure(p.Period, 'f', 1) + (p.Significant ? QStringLiteral(" *") : QString()));
        label->setSelectable(false);
        label->setClipToAxisRect(false);
    }
    for (const double p : powers) highest = std::max(highest, p);
    for (const double p : redLevels) highest = std::max(highest, p);
    Plot->xAxis->setRange(scan.MinPeriod, scan.MaxPeriod);
    Plot->yAxis->setRange(0, highest * 1.15);
    Plot->replot();

    Peaks->clear();
    for (const TCyclePeak& p : scan.Peaks) {
        auto* item = new QTreeWidgetItem(Peaks);
        item->setText(Period, Figure(p.Period, 'f', 2));
        item->setText(Power, Figure(p.Power, 'f', 4));
        item->setText(FalseAlarm, Figure(p.FalseAlarm, 'g', 3));
        item->setText(FalseAlarmRed, Figure(p.FalseAlarmRed, 'g', 3));
        item->setText(Amplitude, Figure(p.Amplitude, 'g', 3));
        item->setText(Phase, Figure(p.Phase, 'f', 1));
        item->setText(BartelsP, p.BartelsP ? Figure(*p.BartelsP, 'g', 3) : QStringLiteral("-"));
        item->setText(Significant, p.Significant ? QStringLiteral("yes") : QStringLiteral("no"));
        item->setText(Troughs, TroughsText(p));
    }
    for (int c = 0; c < Peaks->columnCount(); ++c) Peaks->resizeColumnToContents(c);
    if (Peaks->topLevelItemCount() > 0) Peaks->setCurrentItem(Peaks->topLevelItem(0));
    AddSet->setEnabled(CurrentPeak() >= 0);
}

}  // namespace horavant::chart
