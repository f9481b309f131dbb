#pragma once
// Whether the cycles work, on the chart: each layer's back-test in the
// figures column of the Layers panel (lines tested, hits, the rate against
// chance, p, and q: p allowing for every layer tested) and its past lines marked hit (a disc) or miss (a cross) at the
// foot of the prices, in the layer's colour; and View > Cycle Scan, the
// periodogram of the open prices, a peak of which becomes a cycle set.
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "analysis/backtest.h"
#include "analysis/cycle_scan.h"
#include "cycle_set_dialog.h"

class QCPAxis;
class QCPGraph;
class QCustomPlot;
class QMenu;
class QWidget;

namespace horavant::chart {

class TChartScene;
class TLayersPanel;
class TStudyDocument;
class TCycleScanWindow;

// "12 lines · 5 hits (42%) · chance 30% · p 0.12 · q 0.36", or "no past
// line"; q is left out when there is none.
QString BacktestFigures(const TSpanTest& test, std::optional<double> q);

// The cycle set that repeats a peak's period from its last trough: offsets of
// k x period (k = 1..count) rounded to whole sessions of calendar, or, with
// no calendar, to whole days of daysPerPosition each.
TCycleSetChoice CycleSetOfPeak(const TCyclePeak& peak, const std::string& calendar, double daysPerPosition,
                               int count);

class TChartBacktest : public QObject {
    Q_OBJECT

public:
    // Adds Cycle Scan to the View menu.
    // Its figures go to the layers panel's rows; the scan's window is window's.
    TChartBacktest(TChartScene& scene, TStudyDocument& document, TLayersPanel& layers, QWidget& window, QMenu& view);
    ~TChartBacktest() override;

    // Another study result, or none (the document tells): the back-test
    // again, its figures on the Layers panel's rows, then Tested.
    void StudyShown();
    const std::optional<TBacktestResult>& Result() const { return result_; }
    // Why there is no back-test ("" when there is one, or no study or prices).
    const QString& Fault() const { return fault_; }
    // The marks drawn: of the hits, or of the misses.
    std::size_t MarkCount(bool hits) const;

    // Scans the chart's prices (in sessions on session spacing) and shows
    // the scan's window.
    void ShowCycleScan();
    TCycleScanWindow* ScanWindow() const;
    // The peak's cycle set joins the study, on the bar of its last trough.
    void AddPeakAsCycleSet(std::size_t peak);

signals:
    // The back-test of the study shown is done (Fault says why there is none).
    void Tested();

private:
    void PlaceMarks();

    TChartScene& scene_;
    QCustomPlot& plot_;
    TStudyDocument& document_;
    TLayersPanel& layers_;
    QWidget& window_;
    QCPAxis* markAxis_ = nullptr;  // 0 to 1 over the price area, not drawn
    std::vector<QCPGraph*> marks_;
    std::optional<TBacktestResult> result_;
    QString fault_;
    QPointer<TCycleScanWindow> scanWindow_;
    std::optional<TCycleScan> scan_;
    std::string scanCalendar_;  // the calendar the scan counted, "" for bars
    double daysPerBar_ = 1;
};

}  // namespace horavant::chart
