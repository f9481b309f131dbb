// The watch list: its table against the scan's records for the scan
// fixtures, sorting by each column, a refresh when a watched file changes,
// notifications once per cluster (through a recording notifier), and a
// double-click opening the chart on the file's resolved study.
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "base/iso_date.h"
#include "chart_settings.h"
#include "chart_test_dialogs.h"
#include "chart_window.h"
#include "clusters/scan.h"
#include "clusters/template.h"
#include "error_dispatch.h"
#include "sessions/calendars.h"
#include "study_document.h"
#include "watch_list.h"

using namespace horavant;
using namespace horavant::chart;

namespace {

const QString kScan = QStringLiteral(HORAVANT_SCAN_FIXTURES);

// Records what it is asked to raise; answers with fault ("" shown).
class TRecordingNotifier : public TNotifier {
public:
    void Notify(const QString& summary, const QString& body, std::function<void(const QString&)> done) override {
        if (fault.isEmpty()) shown << summary + QLatin1Char('\n') + body;
        done(fault);
    }
    QStringList shown;
    QString fault;
};

TScanResult ScanOf(const QString& folder, const QString& templateFile, int ahead) {
    std::vector<std::string> refused;
    const std::vector<std::string> files = ExpandScanPaths({folder.toStdString()}, refused);
    return ScanFiles(ReadTemplateFile(templateFile.toStdString()), files, ahead);
}

QString DayText(TSerialDateTime day) { return QString::fromStdString(IsoDateText(DayOf(day))); }

QStringList ColumnOf(const QTableWidget& table, int column) {
    QStringList cells;
    for (int row = 0; row < table.rowCount(); ++row) cells << table.item(row, column)->text();
    return cells;
}

// The table's rows as the records' fields.
QStringList RowsOf(const QTableWidget& table) {
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < TWatchListWindow::kColumns; ++c) cells << table.item(row, c)->text();
        rows << cells.join(QLatin1Char(' '));
    }
    return rows;
}
QStringList RowsOf(const TScanResult& result) {
    QStringList rows;
    for (const TScanRecord& r : result.Records)
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(QString::fromStdString(r.Symbol), DayText(r.Peak))
                    .arg(r.Away)
                    .arg(r.Score)
                    .arg(r.Pivots);
    return rows;
}

}  // namespace

class TWatchListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QSettings> settings;
    std::shared_ptr<TRecordingNotifier> notifier;

    std::unique_ptr<TWatchListWindow> NewWindow() {
        auto window = std::make_unique<TWatchListWindow>(*settings, notifier);
        window->show();
        return window;
    }
    // Waits until the scans asked for are done and shown.
    static bool Settled(TWatchListWindow& window) {
        return QTest::qWaitFor([&] { return !window.Scanning(); }, 20000);
    }
    QString Copy(const QString& fixture, const QString& name) {
        const QString to = dir->filePath(name);
        QFile::remove(to);
        if (!QFile::copy(kScan + QLatin1Char('/') + fixture, to)) return {};
        return to;
    }

private slots:
    void initTestCase() {
        SetApplicationTitle(QStringLiteral("Horavant"));
        QStandardPaths::setTestModeEnabled(true);
    }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        settings = std::make_unique<QSettings>(dir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        notifier = std::make_shared<TRecordingNotifier>();
    }

    void theTableIsTheScansRecordsAndTheRefusedFilesTheirReasons() {
        auto window = NewWindow();
        window->SetNotifyWithin(0);
        window->AddPaths({kScan});
        window->SetTemplate(kScan + QStringLiteral("/template.json"));
        QVERIFY(Settled(*window));
        const TScanResult expected = ScanOf(kScan, kScan + QStringLiteral("/template.json"), 10);
        QVERIFY(expected.Records.size() >= 3);
        QVERIFY(!expected.Refused.empty());
        QCOMPARE(RowsOf(*window->Table), RowsOf(expected));
        for (const std::string& line : expected.Refused)
            QVERIFY2(window->Refused->toPlainText().contains(QString::fromStdString(line)), line.c_str());
        QVERIFY(window->Status->text().contains(QStringLiteral("%1 files read").arg(expected.FilesRead)));
        QVERIFY(window->Status->text().contains(QStringLiteral("%1 refused").arg(expected.Refused.size())));
        // Each row names its own file.
        for (int row = 0; row < window->Table->rowCount(); ++row)
            QCOMPARE(QFileInfo(window->FileOfRow(row)).absolutePath(), QFileInfo(kScan).absoluteFilePath());

        // The list and the template are kept: another window shows the same.
        auto again = NewWindow();
        QCOMPARE(again->Paths(), window->Paths());
        QCOMPARE(again->TemplatePath(), window->TemplatePath());
        QVERIFY(Settled(*again));
        QCOMPARE(RowsOf(*again->Table), RowsOf(expected));
    }

    void aTemplateThatCannotBeReadSaysWhy() {
        auto window = NewWindow();
        window->AddPaths({kScan});
        window->SetTemplate(kScan + QStringLiteral("/aaa.csv"));
        QVERIFY(Settled(*window));
        QCOMPARE(window->Table->rowCount(), 0);
        QVERIFY2(window->Status->text().contains(QStringLiteral("aaa.csv")), qPrintable(window->Status->text()));
    }

    void sortsByEachColumn_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        for (const int column : {TWatchListWindow::kSymbol, TWatchListWindow::kPeak, TWatchListWindow::kAway,
                                 TWatchListWindow::kScore, TWatchListWindow::kPivots})
            for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder})
                QTest::addRow("column %d %s", column, order == Qt::AscendingOrder ? "up" : "down")
                    << column << static_cast<int>(order);
    }
    void sortsByEachColumn() {
        QFETCH(int, column);
        QFETCH(int, order);
        auto window = NewWindow();
        window->SetNotifyWithin(0);
        window->AddPaths({kScan});
        window->SetTemplate(kScan + QStringLiteral("/template.json"));
        QVERIFY(Settled(*window));
        window->Table->horizontalHeader()->setSortIndicator(column, static_cast<Qt::SortOrder>(order));
        // The records' own values of the column, sorted as numbers or texts.
        TScanResult expected = ScanOf(kScan, kScan + QStringLiteral("/template.json"), 10);
        std::stable_sort(expected.Records.begin(), expected.Records.end(), [&](const auto& a, const auto& b) {
            const auto key = [&](const TScanRecord& r) -> std::pair<long double, std::string> {
                switch (column) {
                case TWatchListWindow::kSymbol: return {0, r.Symbol};
                case TWatchListWindow::kPeak: return {r.Peak, ""};
                case TWatchListWindow::kAway: return {r.Away, ""};
                case TWatchListWindow::kScore: return {r.Score, ""};
                default: return {r.Pivots, ""};
                }
            };
            return order == Qt::AscendingOrder ? key(a) < key(b) : key(b) < key(a);
        });
        const QStringList expectedRows = RowsOf(expected);
        QStringList expectedColumn;
        for (const QString& row : expectedRows) expectedColumn << row.split(QLatin1Char(' ')).at(column);
        QCOMPARE(ColumnOf(*window->Table, column), expectedColumn);
        // Sorted rows keep their files.
        for (int row = 0; row < window->Table->rowCount(); ++row) {
            const QString symbol = window->Table->item(row, TWatchListWindow::kSymbol)->text();
            const QString file = QFileInfo(window->FileOfRow(row)).completeBaseName();
            QVERIFY2(symbol == file || symbol.startsWith(file, Qt::CaseInsensitive), qPrintable(symbol + " " + file));
        }
        // A scan again keeps the user's order.
        QSignalSpy refreshed(window.get(), &TWatchListWindow::Refreshed);
        window->Refresh();
        QVERIFY(refreshed.wait(20000));
        QCOMPARE(ColumnOf(*window->Table, column), expectedColumn);
    }

    void aChangedOrAddedFileRefreshesTheTable() {
        const QString folder = dir->filePath(QStringLiteral("markets"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(kScan + QStringLiteral("/aaa.csv"), folder + QStringLiteral("/mkt.csv")));
        const QString t = kScan + QStringLiteral("/template.json");
        auto window = NewWindow();
        window->SetNotifyWithin(0);
        window->AddPaths({folder});
        window->SetTemplate(t);
        QVERIFY(Settled(*window));
        const QStringList before = RowsOf(ScanOf(folder, t, 10));
        QCOMPARE(RowsOf(*window->Table), before);

        // The file rewritten with another market's bars (as a data feed does).
        QFile::remove(folder + QStringLiteral("/mkt.csv"));
        QVERIFY(QFile::copy(kScan + QStringLiteral("/bbb.csv"), folder + QStringLiteral("/mkt.csv")));
        const QStringList changed = RowsOf(ScanOf(folder, t, 10));
        QVERIFY(changed != before);
        QTRY_COMPARE_WITH_TIMEOUT(RowsOf(*window->Table), changed, 20000);

        // A file written into the folder.
        QVERIFY(QFile::copy(kScan + QStringLiteral("/eee.csv"), folder + QStringLiteral("/new.csv")));
        const QStringList added = RowsOf(ScanOf(folder, t, 10));
        QVERIFY(added.size() > changed.size());
        QTRY_COMPARE_WITH_TIMEOUT(RowsOf(*window->Table), added, 20000);
    }

    void aClusterIsNotifiedOnceWhenItComesNearEnough() {
        const QString t = kScan + QStringLiteral("/template.json");
        const TScanResult scan = ScanOf(kScan, t, 10);
        const auto dueWithin = [&](int sessions) {
            return std::count_if(scan.Records.begin(), scan.Records.end(),
                                 [&](const TScanRecord& r) { return r.Away <= sessions; });
        };
        // Some clusters near, some farther: both sides of the threshold.
        const int near = 2;
        QVERIFY(dueWithin(near) > 0);
        QVERIFY(dueWithin(near) < dueWithin(10));

        auto window = NewWindow();
        window->SetNotifyWithin(near);
        window->AddPaths({kScan});
        window->SetTemplate(t);
        QVERIFY(Settled(*window));
        QCOMPARE(notifier->shown.size(), dueWithin(near));
        for (const TScanRecord& r : scan.Records)
            if (r.Away <= near)
                QVERIFY(notifier->shown.filter(QString::fromStdString(r.Symbol) + QStringLiteral(": a cluster in"))
                            .size() == 1);
        // Scanned again, or in another window with the same settings: none
        // told twice.
        window->Refresh();
        QVERIFY(Settled(*window));
        auto again = NewWindow();
        QVERIFY(Settled(*again));
        QCOMPARE(notifier->shown.size(), dueWithin(near));
        // A wider threshold tells the others, once.
        again->SetNotifyWithin(10);
        QCOMPARE(notifier->shown.size(), dueWithin(10));
        notifier->shown.removeDuplicates();
        QCOMPARE(notifier->shown.size(), dueWithin(10));
    }

    void manyClustersAtOnceAreToldInOneNotification() {
        const QString folder = dir->filePath(QStringLiteral("markets"));
        QVERIFY(QDir().mkpath(folder));
        for (const char* name : {"aaa.csv", "bbb.csv", "ccc.txt", "eee.csv"}) {
            QVERIFY(QFile::copy(kScan + QLatin1Char('/') + name, folder + QLatin1Char('/') + name));
            QVERIFY(QFile::copy(kScan + QLatin1Char('/') + name, folder + QStringLiteral("/2") + name));
        }
        const QString t = kScan + QStringLiteral("/template.json");
        const TScanResult scan = ScanOf(folder, t, 10);
        QVERIFY(scan.Records.size() > 5);
        auto window = NewWindow();
        window->SetNotifyWithin(10);
        window->AddPaths({folder});
        window->SetTemplate(t);
        QVERIFY(Settled(*window));
        QCOMPARE(notifier->shown.size(), 1);
        QVERIFY2(
            notifier->shown[0].startsWith(QStringLiteral("%1 clusters within 10 sessions\n").arg(scan.Records.size())),
            qPrintable(notifier->shown[0]));
        // It names the nearest peaks first.
        const TScanRecord& first = scan.Records.front();
        QVERIFY2(notifier->shown[0].contains(
                     QStringLiteral("\n%1 %2 (").arg(QString::fromStdString(first.Symbol), DayText(first.Peak))),
                 qPrintable(notifier->shown[0]));
        // All of them were told: none again, and one new cluster on its own.
        window->Refresh();
        QVERIFY(Settled(*window));
        QCOMPARE(notifier->shown.size(), 1);
        QVERIFY(QFile::copy(kScan + QStringLiteral("/bbb.csv"), folder + QStringLiteral("/new.csv")));
        QTRY_COMPARE_WITH_TIMEOUT(notifier->shown.size(), 2, 20000);
        QVERIFY2(notifier->shown[1].startsWith(QStringLiteral("new: a cluster in")), qPrintable(notifier->shown[1]));
    }

    void withoutANotificationServiceTheStatusSaysSoAndItIsToldLater() {
        notifier->fault = QStringLiteral("no session bus");
        auto window = NewWindow();
        window->SetNotifyWithin(10);
        window->AddPaths({kScan});
        window->SetTemplate(kScan + QStringLiteral("/template.json"));
        QVERIFY(Settled(*window));
        QVERIFY(notifier->shown.isEmpty());
        QVERIFY2(window->Status->text().contains(QStringLiteral("No desktop notifications: no session bus")),
                 qPrintable(window->Status->text()));
        QVERIFY(window->Table->rowCount() > 0);
        // Once the service is there, what was not told is.
        notifier->fault.clear();
        window->Refresh();
        QVERIFY(Settled(*window));
        QCOMPARE(notifier->shown.size(), window->Table->rowCount());
        QVERIFY(!window->Status->text().contains(QStringLiteral("No desktop notifications")));
    }

    void aDoubleClickOpensTheChartOnTheFilesResolvedStudy() {
        ChartSettings().clear();
        ChartSettings().setValue(QStringLiteral("watchList/notifyWithin"), 0);
        TChartWindow chart;
        chart.SetDialogs(std::make_shared<test::TAnsweringDialogs>());
        chart.show();
        TWatchListWindow& window = ShowWatchList(chart);
        window.AddPaths({kScan});
        window.SetTemplate(kScan + QStringLiteral("/template.json"));
        QVERIFY(Settled(window));
        QVERIFY(window.Table->rowCount() > 1);
        const int row = 1;
        const QString file = window.FileOfRow(row);
        const QRect cell = window.Table->visualRect(window.Table->model()->index(row, TWatchListWindow::kScore));
        QSignalSpy asked(&window, &TWatchListWindow::OpenAsked);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The view takes a double-click on the cell it was pressed on.
        QTest::mouseClick(window.Table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(window.Table->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).at(0).toString(), file);
        QVERIFY(chart.Doc().Study().has_value());
        const TStudy t = ReadTemplateFile((kScan + QStringLiteral("/template.json")).toStdString());
        const TResolvedTemplate resolved = ResolveTemplateFor(t, LoadTemplateCalendar(t), file.toStdString(), 10);
        // The resolved study as the chart shows it (its sets given colours).
        const TStudy& shown = *chart.Doc().Study();
        QCOMPARE(shown.Prices, resolved.Study.Prices);
        QCOMPARE(shown.Calendar, resolved.Study.Calendar);
        QVERIFY(shown.From == resolved.Study.From && shown.To == resolved.Study.To);
        QCOMPARE(shown.Pivots.size(), resolved.Study.Pivots.size());
        for (std::size_t i = 0; i < shown.Pivots.size(); ++i) {
            QCOMPARE(shown.Pivots[i].Name, resolved.Study.Pivots[i].Name);
            QVERIFY(shown.Pivots[i].Date == resolved.Study.Pivots[i].Date);
            QVERIFY(shown.Pivots[i].Kind == resolved.Study.Pivots[i].Kind);
            QCOMPARE(shown.Pivots[i].Cycles.size(), resolved.Study.Pivots[i].Cycles.size());
        }
        QVERIFY(chart.Doc().Path().isEmpty());
        QCOMPARE(chart.Doc().PricesPath(), QFileInfo(file).absoluteFilePath());
        QVERIFY(chart.Doc().Result().has_value());
        // The chart's clusters are the row's.
        const QString peak = window.Table->item(row, TWatchListWindow::kPeak)->text();
        bool found = false;
        for (const TCluster& c : chart.Doc().Result()->Clusters)
            found = found || DayText(chart.Doc().Result()->Days.at(static_cast<std::size_t>(c.Peak))) == peak;
        QVERIFY2(found, qPrintable(peak));
        // Opened again from the menu: the same window.
        QCOMPARE(&ShowWatchList(chart), &window);
    }
};

QTEST_MAIN(TWatchListTest)
#include "watch_list_test.moc"
