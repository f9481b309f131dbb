#pragma once
// The cycle scan's window: the periodogram of the chart's prices (power by
// period, the period on a logarithmic axis) with the power of a 1%
// false-alarm probability as dashed lines, against white noise (flat) and
// against the red noise fitted to the returns (rising to the long periods),
// the peaks marked and listed as `horavant-cli cycles` lists them (a peak is
// significant only above both lines), and a button that adds the chosen
// peak to the study as a cycle set.
#include <QWidget>

#include "analysis/cycle_scan.h"

class QCustomPlot;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace horavant::chart {

class TCycleScanWindow : public QWidget {
    Q_OBJECT

public:
    // The columns of the list of peaks.
    enum TPeakColumn { Period, Power, FalseAlarm, FalseAlarmRed, Amplitude, Phase, BartelsP, Significant, Troughs };

    explicit TCycleScanWindow(QWidget* parent = nullptr);

    // Shows a scan of the named prices; counting names its positions ("bars",
    // "XNYS sessions").
    void ShowScan(const TCycleScan& scan, const QString& pricesName);
    // The chosen peak's index, or -1.
    int CurrentPeak() const;

    QCustomPlot* Plot;
    QTreeWidget* Peaks;
    QLabel* Summary;
    QPushButton* AddSet;

signals:
    void AddAsked(int peak);
};

}  // namespace horavant::chart
