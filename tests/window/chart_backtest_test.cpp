// The back-test and the cycle scan on the chart, on the offscreen platform:
// the Layers panel's figures and the hit and miss marks for the study that
// tests/backtest_test.cpp counts by hand, and View > Cycle Scan on the price
// fixture with a cycle of 21 bars, its peak added to the study as a cycle set.
#include <qcustomplot.h>

#include <QAction>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <memory>

#include "base/clock.h"
#include "base/errors.h"
#include "base/iso_date.h"
#include "chart_backtest.h"
#include "chart_scene.h"
#include "chart_settings.h"
#include "chart_spacing.h"
#include "chart_window.h"
#include "cycle_scan_window.h"
#include "layers_panel.h"
#include "text/regional.h"

using namespace horavant;
using namespace horavant::chart;

namespace {
const QString kStudies = QStringLiteral(HORAVANT_STUDY_FIXTURES);
const QString kPrices = QStringLiteral(HORAVANT_PRICE_FIXTURES);
}  // namespace

class ChartBacktestTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TChartWindow> chart;

    // The marks' places on the axis, of the hits or of the misses.
    std::vector<double> MarkPlaces(bool hits) const {
        std::vector<double> places;
        QCustomPlot& plot = chart->Plot();
        for (int i = 0; i < plot.graphCount(); ++i) {
            QCPGraph* graph = plot.graph(i);
            const QVariant marks = graph->property("backtestHits");
            if (!marks.isValid() || marks.toBool() != hits) continue;
            for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) places.push_back(it->key);
        }
        std::sort(places.begin(), places.end());
        return places;
    }

private slots:
    // What the chart keeps (views, templates) goes to the test's own folder.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        // Each case starts without views or templates kept by another.
        ChartSettings().clear();
        SetCurrentRegionalFormats(UnitedStatesFormats());
        SetClockSource([] { return TLocalTime{2026, 3, 2, 9, 0, 0, 0}; });
        chart = std::make_unique<TChartWindow>();
        chart->resize(1280, 800);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
    }
    void cleanup() {
        chart.reset();
        SetClockSource({});
    }

    // Each row's figures are its layer's back-test; each tested line of a
    // shown layer is marked at its session, a disc for a hit, a cross for a miss.
    void figuresAndMarksOfEachLayer() {
        chart->OpenStudy(kStudies + "/backtest.json");
        const TLayersPanel& panel = chart->Layers();
        QCOMPARE(panel.List->topLevelItemCount(), 3);
        const auto figures = [&](int row) { return panel.List->topLevelItem(row)->text(TLayersPanel::ColumnFigures); };
        QCOMPARE(figures(0), QStringLiteral("4 lines \u00b7 2 hits (50%) \u00b7 chance 56% \u00b7 p 0.89 \u00b7 q 1"));
        QCOMPARE(figures(1), QStringLiteral("1 line \u00b7 1 hit (100%) \u00b7 chance 56% \u00b7 p 0.55 \u00b7 q 1"));
        QCOMPARE(figures(2), QStringLiteral("1 line \u00b7 0 hits (0%) \u00b7 chance 0% \u00b7 p 1 \u00b7 q 1"));
        QVERIFY(chart->Backtest().Fault().isEmpty());

        // "four" hits at bars 5 and 10 and misses at 13 and 18, "six" hits at
        // bar 6, "after" misses at bar 26 (the sessions from 5 January 2026).
        const TChartSpacing& spacing = chart->Scene().Spacing();
        const auto at = [&](int bar) {
            TSerialDay day = *IsoDateDay("2026-01-05");
            for (int n = 0; n < bar; ++n)
                do ++day;
                while (!IsWeekday(day));
            return spacing.X(static_cast<TSerialDateTime>(day));
        };
        QCOMPARE(MarkPlaces(true), (std::vector<double>{at(5), at(6), at(10)}));
        QCOMPARE(MarkPlaces(false), (std::vector<double>{at(13), at(18), at(26)}));
        QCOMPARE(chart->Backtest().MarkCount(true), std::size_t{3});

        // Hidden, a layer keeps its figures but loses its marks.
        chart->SetLayerVisible(0, false);
        QCOMPARE(figures(0), QStringLiteral("4 lines \u00b7 2 hits (50%) \u00b7 chance 56% \u00b7 p 0.89 \u00b7 q 1"));
        QCOMPARE(MarkPlaces(true), (std::vector<double>{at(6)}));
        QCOMPARE(MarkPlaces(false), (std::vector<double>{at(26)}));
    }

    // View > Cycle Scan lists the peaks as horavant-cli cycles does; the top
    // one, added as a cycle set, repeats its period from its last trough.
    void cycleScanAddsAPeakAsACycleSet() {
        chart->OpenPrices(kPrices + "/cycle21.csv");
        QAction* scan = chart->findChild<QAction*>(QStringLiteral("CycleScan"));
        QVERIFY(scan);
        scan->trigger();
        TCycleScanWindow* window = chart->Backtest().ScanWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->Peaks->topLevelItemCount(), 5);
        QTreeWidgetItem* top = window->Peaks->topLevelItem(0);
        QCOMPARE(top->text(0), QStringLiteral("20.97"));
        QCOMPARE(top->text(TCycleScanWindow::Significant), QStringLiteral("yes"));
        QCOMPARE(top->text(TCycleScanWindow::Troughs), QStringLiteral("2025-08-06 2025-09-04 2025-10-03"));
        QVERIFY(!window->Summary->text().contains(QStringLiteral("No significant cycle")));
        QCOMPARE(window->Plot->graphCount(), 4);  // the power, the 1% levels of white and red noise, the peaks

        window->AddSet->click();
        const std::optional<TStudy>& study = chart->Doc().Study();
        QVERIFY(study.has_value());
        QCOMPARE(study->Pivots.size(), std::size_t{1});
        const TStudyPivot& pivot = study->Pivots[0];
        QCOMPARE(pivot.Kind, std::optional<TPivotKinds>(TPivotKinds::Low));
        const TStudyCycleSet& set = pivot.Cycles.at(0);
        QVERIFY(set.Unit != TCountUnit::Sessions);
        // Time spacing: the period in calendar days, at the file's days per bar.
        const std::vector<TPriceBar>& bars = chart->Doc().Prices()->Series.Bars;
        const double daysPerBar = (bars.back().Time - bars.front().Time) / static_cast<double>(bars.size() - 1);
        const double period = chart->Backtest().ScanWindow()->Peaks->topLevelItem(0)->text(0).toDouble();
        QVERIFY(std::abs(set.Offsets.front() - period * daysPerBar) <= 1.0);
        QCOMPARE(set.Offsets.size(), std::size_t{12});
        QCOMPARE(QString::fromStdString(set.Name), QStringLiteral("cycle of 20.97 bars"));
    }

    // A file too short to scan is refused with its reason, and nothing opens.
    void cycleScanWithoutPricesSaysWhy() {
        bool refused = false;
        try {
            chart->Backtest().ShowCycleScan();
        } catch (const Exception& e) {
            refused = QString::fromStdString(e.Message()).contains(QStringLiteral("Open a price file"));
        }
        QVERIFY(refused);
        QVERIFY(!chart->Backtest().ScanWindow());
    }

    // A picture of the scan's window, looked at by hand.
    void scanWindowPicture() {
        const QByteArray dir = qgetenv("HORAVANT_SHOTS");
        if (dir.isEmpty()) QSKIP("HORAVANT_SHOTS names no folder for the pictures");
        chart->OpenStudy(kStudies + "/backtest.json");
        chart->grab().save(QString::fromLocal8Bit(dir) + "/chart_backtest.png");
        chart->OpenPrices(kPrices + "/cycle21.csv");
        chart->Backtest().ShowCycleScan();
        chart->Backtest().ScanWindow()->grab().save(QString::fromLocal8Bit(dir) + "/cycle_scan.png");
    }
};

QTEST_MAIN(ChartBacktestTest)
#include "chart_backtest_test.moc"
