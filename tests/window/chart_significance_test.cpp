// The figures that allow for the search, on the chart (offscreen): each
// layer's q in the Layers panel against the Benjamini-Hochberg q worked out
// here from the core's p, the Clusters panel's p against `horavant-cli
// clusters` (and kept current when the study changes while it is being
// computed), and the Cycle Scan's red-noise level and the peaks' significance
// on autocorrelated returns and on a true cycle.
#include <qcustomplot.h>

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>

#include "analysis/backtest.h"
#include "base/clock.h"
#include "base/iso_date.h"
#include "chart_backtest.h"
#include "chart_reading.h"
#include "chart_scene.h"
#include "chart_settings.h"
#include "chart_spacing.h"
#include "chart_window.h"
#include "cluster_chance.h"
#include "clusters_panel.h"
#include "cycle_scan_window.h"
#include "layers_panel.h"
#include "text/regional.h"

using namespace horavant;
using namespace horavant::chart;

namespace {
const QString kFixtures = QStringLiteral(HORAVANT_CHART_FIXTURES);
const QString kPrices = QStringLiteral(HORAVANT_PRICE_FIXTURES);
const QString kCli = QStringLiteral(HORAVANT_CLI);

QByteArray RunCli(const QStringList& arguments) {
    QProcess process;
    process.start(kCli, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return process.readAllStandardOutput();
}

// The Benjamini-Hochberg q of each p, straight from its definition: the
// least m p_j / rank_j over the p_j at or above it (the rank of p_j being
// how many p are at or below it), at most 1.
std::vector<std::optional<double>> DirectQ(const std::vector<std::optional<double>>& p) {
    std::size_t m = 0;
    for (const auto& x : p) m += x.has_value();
    std::vector<std::optional<double>> q(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (!p[i]) continue;
        double least = 1;
        for (const auto& pj : p) {
            if (!pj || *pj < *p[i]) continue;
            std::size_t rank = 0;
            for (const auto& pk : p) rank += pk && *pk <= *pj;
            least = std::min(least, static_cast<double>(m) * *pj / static_cast<double>(rank));
        }
        q[i] = least;
    }
    return q;
}

// 500 weekday closes whose log returns follow AR(1) with coefficient 0.6.
QString WriteRedNoisePrices(const QTemporaryDir& dir) {
    std::mt19937_64 random(7);
    const auto uniform = [&] { return (static_cast<double>(random() >> 11) + 0.5) / 9007199254740992.0; };
    QString text = QStringLiteral("Date,Close\n");
    TSerialDay day = *IsoDateDay("2024-01-01");
    double close = 100, ret = 0;
    for (int n = 0; n < 500; ++day) {
        if (!IsWeekday(day)) continue;
        const double normal = std::sqrt(-2 * std::log(uniform())) * std::cos(2 * M_PI * uniform());
        ret = 0.6 * ret + 0.01 * normal;
        close *= std::exp(ret);
        text += QStringLiteral("%1,%2\n").arg(QString::fromStdString(IsoDateText(day))).arg(close, 0, 'f', 4);
        ++n;
    }
    const QString path = dir.filePath("red_noise.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(text.toUtf8());
    return path;
}
}  // namespace

class ChartSignificanceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TChartWindow> chart;

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        ChartSettings().clear();
        SetCurrentRegionalFormats(UnitedStatesFormats());
        SetClockSource([] { return TLocalTime{2024, 6, 3, 9, 0, 0, 0}; });
        dir = std::make_unique<QTemporaryDir>();
        chart = std::make_unique<TChartWindow>();
        chart->resize(1280, 800);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
    }
    void cleanup() {
        chart.reset();
        SetClockSource({});
    }

    // Each row's figures end with its q, which is the core's and the
    // direct computation's from the layers' p, and say how many were tested.
    void layersFiguresCarryQ() {
        const QString study = kFixtures + "/study.json";
        chart->OpenStudy(study);
        const TBacktestResult core = RunBacktest(ReadStudyFile(study.toStdString()), TBacktestOptions{});
        std::vector<std::optional<double>> p;
        for (const TBacktestLayer& layer : core.Layers) p.push_back(layer.Test.P);
        const std::vector<std::optional<double>> q = DirectQ(p);
        QCOMPARE(core.TestedLayers, 3);

        const TLayersPanel& panel = chart->Layers();
        QCOMPARE(panel.Rows().size(), core.Layers.size());
        bool qDiffersFromP = false;
        for (std::size_t r = 0; r < core.Layers.size(); ++r) {
            const TLayerRow& row = panel.Rows()[r];
            const auto layer = std::find_if(core.Layers.begin(), core.Layers.end(), [&](const TBacktestLayer& l) {
                return l.Pivot == row.Pivot && l.CycleSet == row.Set;
            });
            QVERIFY(layer != core.Layers.end());
            const std::size_t l = static_cast<std::size_t>(layer - core.Layers.begin());
            QVERIFY(layer->Q && q[l]);
            QVERIFY(std::abs(*layer->Q - *q[l]) < 1e-12);
            qDiffersFromP |= QString::number(*q[l], 'g', 2) != QString::number(*p[l], 'g', 2);
            const QTreeWidgetItem* item = panel.List->topLevelItem(static_cast<int>(r));
            const QStringList fields = item->text(TLayersPanel::ColumnFigures).split(QStringLiteral(" \u00b7 "));
            QCOMPARE(fields.size(), 5);
            QCOMPARE(fields[3], QStringLiteral("p ") + QString::number(*p[l], 'g', 2));
            QCOMPARE(fields[4], QStringLiteral("q ") + QString::number(*q[l], 'g', 2));
            QVERIFY(item->toolTip(TLayersPanel::ColumnFigures).contains(QStringLiteral("3 layers tested")));
        }
        QVERIFY(qDiffersFromP);  // else the figures could show p twice
    }

    // The p column is the command line's, once computed; after an edit
    // it is the edited study's.
    void clustersPanelCarriesTheCommandLinesP() {
        const QString study = kFixtures + "/study.json";
        chart->OpenStudy(study);
        TClustersPanel& panel = chart->Reading().ClustersPanel();
        QTRY_VERIFY_WITH_TIMEOUT(!panel.ChancePending(), 20000);
        QStringList blocks = QString::fromUtf8(RunCli({"clusters", "--study", study})).split("\n\n", Qt::SkipEmptyParts);
        QVERIFY(!blocks.isEmpty());
        blocks.removeFirst();  // the summary line
        QCOMPARE(panel.ClusterModel()->rowCount(), blocks.size());
        for (int rank = 1; rank <= blocks.size(); ++rank) {
            const QStringList head = blocks[rank - 1].split('\n').first().split('\t');
            QCOMPARE(head.size(), 5);
            panel.ChooseRank(rank);
            const QModelIndex chosen = panel.ClusterList->currentIndex();
            QCOMPARE(QStringLiteral("p ") + chosen.siblingAtColumn(TClustersPanel::Chance).data().toString(), head[4]);
        }

        // Hiding a layer changes the clusters and their p.
        QSignalSpy shown(&panel, &TClustersPanel::ChanceShown);
        chart->SetLayerVisible(2, false);
        QTRY_VERIFY_WITH_TIMEOUT(!panel.ChancePending(), 20000);
        QCOMPARE(shown.count(), 1);
        TStudyResult edited = *chart->Doc().Result();
        AddClusterChance(edited, kDefaultClusterDraws, kDefaultClusterSeed);
        QCOMPARE(panel.ClusterModel()->rowCount(), static_cast<int>(edited.Clusters.size()));
        for (int row = 0; row < panel.ClusterModel()->rowCount(); ++row)
            QCOMPARE(panel.ClusterModel()->item(row, TClustersPanel::Chance)->text(),
                     QString::number(*edited.Clusters[static_cast<std::size_t>(row)].P, 'f', 4));
    }

    // Asked again while it computes, the chance announces only the last
    // result asked for, once.
    void theChanceOfTheLastResultAskedIsAnnounced() {
        TStudy study = ReadStudyFile((kFixtures + "/study.json").toStdString());
        const TStudyInputs inputs = LoadStudyInputs(study);
        const TStudyResult first = RunStudy(study, inputs);
        study.Tolerance = 1;
        study.MinHits = 2;
        TStudyResult second = RunStudy(study, inputs);
        TStudyResult expected = second;
        AddClusterChance(expected, kDefaultClusterDraws, kDefaultClusterSeed);
        QVERIFY(first.Clusters.size() != expected.Clusters.size());

        TClusterChance chance;
        std::vector<TClusterChance::TChances> announced;
        connect(&chance, &TClusterChance::Computed, this,
                [&](const TClusterChance::TChances& c) { announced.push_back(c); });
        chance.Compute(first);
        chance.Compute(second);
        QVERIFY(chance.Pending());
        QTRY_VERIFY_WITH_TIMEOUT(!chance.Pending(), 20000);
        QTest::qWait(50);
        QCOMPARE(announced.size(), std::size_t{1});
        QCOMPARE(announced[0].size(), expected.Clusters.size());
        for (std::size_t c = 0; c < expected.Clusters.size(); ++c) QCOMPARE(announced[0][c], expected.Clusters[c].P);

        // Forgotten, nothing is announced.
        chance.Compute(first);
        chance.Forget();
        QVERIFY(!chance.Pending());
        QTest::qWait(200);
        QCOMPARE(announced.size(), std::size_t{1});
    }

    void cycleScanDrawsTheRedNoiseLevel_data() {
        QTest::addColumn<QString>("prices");
        QTest::addColumn<bool>("topSignificant");
        // AR(1) returns: the top peak passes white noise, not red noise.
        QTest::newRow("red noise") << QString() << false;
        // A true cycle of 21 bars passes both.
        QTest::newRow("cycle") << kPrices + "/cycle21.csv" << true;
    }
    // The red line is RedPowerLevel at every frequency of the periodogram;
    // each peak's red false alarm and significance are the core's.
    void cycleScanDrawsTheRedNoiseLevel() {
        QFETCH(QString, prices);
        QFETCH(bool, topSignificant);
        if (prices.isEmpty()) prices = WriteRedNoisePrices(*dir);
        chart->OpenPrices(prices);
        chart->findChild<QAction*>(QStringLiteral("CycleScan"))->trigger();
        TCycleScanWindow* window = chart->Backtest().ScanWindow();
        QVERIFY(window && window->isVisible());

        const auto* sessions = dynamic_cast<const TSessionSpacing*>(&chart->Scene().Spacing());
        TCycleScanOptions options;
        options.Calendar = sessions ? &sessions->Calendar() : nullptr;
        const TCycleScan scan = ScanCycles(chart->Doc().Prices()->Series, "prices", options);

        QCPGraph* red = nullptr;
        QCPGraph* white = nullptr;
        for (int i = 0; i < window->Plot->graphCount(); ++i) {
            QCPGraph* graph = window->Plot->graph(i);
            if (graph->objectName() == QStringLiteral("RedNoiseLevel")) red = graph;
            if (graph->objectName() == QStringLiteral("WhiteNoiseLevel")) white = graph;
        }
        QVERIFY(red && white);
        QVERIFY(red->pen().style() != Qt::SolidLine);
        QVERIFY(red->name().contains(QString::number(scan.Ar1, 'f', 3)));
        const TPeriodogram& g = scan.Periodogram;
        QCOMPARE(red->dataCount(), static_cast<int>(g.Power.size()));
        // Keyed by period: the data run from the longest period's end.
        std::map<double, double> drawn;
        for (auto it = red->data()->constBegin(); it != red->data()->constEnd(); ++it) drawn[it->key] = it->value;
        for (std::size_t i = 0; i < g.Power.size(); ++i) {
            const auto at = drawn.find(1 / g.Frequency(i));
            QVERIFY(at != drawn.end());
            QCOMPARE(at->second, RedPowerLevel(scan, g.Frequency(i)));
        }
        // Red noise of positive r lies above white noise at the long periods.
        QVERIFY(scan.Ar1 > 0);
        QVERIFY(drawn.rbegin()->second > scan.PowerLevel);

        QCOMPARE(window->Peaks->topLevelItemCount(), static_cast<int>(scan.Peaks.size()));
        for (std::size_t k = 0; k < scan.Peaks.size(); ++k) {
            const TCyclePeak& peak = scan.Peaks[k];
            const QTreeWidgetItem* item = window->Peaks->topLevelItem(static_cast<int>(k));
            QCOMPARE(item->text(TCycleScanWindow::FalseAlarmRed), QString::number(peak.FalseAlarmRed, 'g', 3));
            const bool both = peak.FalseAlarm < kSignificantFalseAlarm && peak.FalseAlarmRed < kSignificantFalseAlarm;
            QCOMPARE(item->text(TCycleScanWindow::Significant), both ? QStringLiteral("yes") : QStringLiteral("no"));
        }
        const TCyclePeak& top = scan.Peaks.front();
        QVERIFY(top.FalseAlarm < kSignificantFalseAlarm);  // above the white line either way
        QVERIFY(top.Power > scan.PowerLevel);
        QCOMPARE(top.Power > RedPowerLevel(scan, top.Frequency), topSignificant);
        QCOMPARE(window->Peaks->topLevelItem(0)->text(TCycleScanWindow::Significant),
                 topSignificant ? QStringLiteral("yes") : QStringLiteral("no"));
        const bool any = std::any_of(scan.Peaks.begin(), scan.Peaks.end(), [](const TCyclePeak& p) { return p.Significant; });
        QCOMPARE(window->Summary->text().contains(QStringLiteral("No significant cycle")), !any);
    }
};

QTEST_MAIN(ChartSignificanceTest)
#include "chart_significance_test.moc"
