// The Ledger panel as a trader uses it: the calls of a study whose prices end
// early recorded from the Study menu, listed for its symbol and marked at
// their peaks, then settled as the price file grows; a study not saved and
// a file that is no ledger refused, the ledger's file chosen and kept.
#include <qcustomplot.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTreeWidget>

#include <memory>

#include "base/clock.h"
#include "chart_settings.h"
#include "chart_window.h"
#include "ledger_panel.h"
#include "text/regional.h"
#include "window_test_support.h"

using namespace horavant;
using namespace horavant::chart;

namespace {
const QString kFixtures = QStringLiteral(HORAVANT_CHART_FIXTURES);

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The statuses the panel lists, in its order.
QStringList ListedStatuses(const TLedgerPanel& panel) {
    QStringList statuses;
    for (int i = 0; i < panel.List->topLevelItemCount(); ++i)
        statuses << panel.List->topLevelItem(i)->text(TLedgerPanel::Status);
    return statuses;
}
}  // namespace

class LedgerPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TChartWindow> chart;
    QString envLedger;

    // The chart's price fixture up to and including a day, as daily.csv.
    void WritePricesThrough(const QString& last) {
        QByteArray text;
        for (const QByteArray& line : ReadBytes(kFixtures + "/daily.csv").split('\n')) {
            if (line.isEmpty()) continue;
            if (!text.isEmpty() && line.left(10) > last.toLatin1()) break;
            text += line + '\n';
        }
        WriteBytes(dir->filePath("daily.csv"), text);
    }

    TChartLedger& Ledger() const { return chart->Ledger(); }

    void Trigger(const char* name) {
        QAction* action = chart->findChild<QAction*>(QString::fromLatin1(name));
        QVERIFY2(action, name);
        action->trigger();
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        ChartSettings().clear();
        SetCurrentRegionalFormats(UnitedStatesFormats());
        SetClockSource([] { return TLocalTime{2024, 6, 3, 9, 0, 0, 0}; });
        dir = std::make_unique<QTemporaryDir>();
        envLedger = dir->filePath("env.sqlite");
        qputenv("HORAVANT_LEDGER", QFile::encodeName(envLedger));
        QFile::copy(kFixtures + "/study.json", dir->filePath("study.json"));
        WritePricesThrough("2024-01-05");
        chart = std::make_unique<TChartWindow>();
        chart->resize(1280, 800);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
    }

    void cleanup() {
        chart.reset();
        qunsetenv("HORAVANT_LEDGER");
    }

    // Recorded on 5 January 2024, the study's two clusters to come are its
    // calls; they settle as the bars grow. By hand, from the file's
    // strength-5 turns and the XNYS sessions (tolerance 3): the peak of 16
    // January has the high of 12 January one session before it, and settles
    // once the bars reach 26 January (three sessions and five more); that
    // of 7 February has no turn from 2 to 12 February, and settles as a
    // miss once the bars reach 20 February (the 19th is a holiday).
    void recordedCallsSettleAsThePricesGrow() {
        chart->OpenStudy(dir->filePath("study.json"));
        QCOMPARE(Ledger().Symbol(), QStringLiteral("daily"));
        QVERIFY(Ledger().Calls().empty());
        QVERIFY(!QFile::exists(envLedger));  // read only once there is a call

        Trigger("RecordCalls");
        QVERIFY(QFile::exists(envLedger));
        const TLedgerPanel& panel = Ledger().Panel();
        QVERIFY(Ledger().Dock().isVisible());
        QCOMPARE(panel.List->topLevelItemCount(), 2);
        QCOMPARE(panel.List->topLevelItem(0)->text(TLedgerPanel::Peak), QStringLiteral("2024-01-16"));
        QCOMPARE(panel.List->topLevelItem(0)->text(TLedgerPanel::Window), QStringLiteral("2024-01-03 \u2013 2024-01-23"));
        QCOMPARE(panel.List->topLevelItem(0)->text(TLedgerPanel::Score), QStringLiteral("6"));
        QCOMPARE(panel.List->topLevelItem(1)->text(TLedgerPanel::Peak), QStringLiteral("2024-02-07"));
        QCOMPARE(panel.List->topLevelItem(0)->text(TLedgerPanel::Recorded), QStringLiteral("2024-06-03T09:00:00"));
        QCOMPARE(chart->Readout().text(), QStringLiteral("Recorded 2 calls of study.json in env.sqlite"));
        QCOMPARE(Ledger().MarkCount(TCallStatus::Open), std::size_t{2});
        QCOMPARE(panel.Totals->text(), QStringLiteral("2 calls \u00b7 2 open \u00b7 0 settled"));

        // The same study on the same bars adds nothing.
        Trigger("RecordCalls");
        QCOMPARE(panel.List->topLevelItemCount(), 2);
        QCOMPARE(chart->Readout().text(), QStringLiteral("Recorded 0 calls of study.json in env.sqlite; 2 were already there"));

        struct TStep {
            const char* last;
            QStringList statuses;
            std::size_t open, hits, misses;
        };
        const TStep steps[] = {
            {"2024-01-25", {"open", "open"}, 2, 0, 0},
            {"2024-01-26", {"hit", "open"}, 1, 1, 0},
            {"2024-02-16", {"hit", "open"}, 1, 1, 0},
            {"2024-02-20", {"hit", "miss"}, 0, 1, 1},
        };
        for (const TStep& step : steps) {
            WritePricesThrough(QString::fromLatin1(step.last));
            Trigger("ScoreCalls");
            QCOMPARE(ListedStatuses(panel), step.statuses);
            QCOMPARE(Ledger().MarkCount(TCallStatus::Open), step.open);
            QCOMPARE(Ledger().MarkCount(TCallStatus::Hit), step.hits);
            QCOMPARE(Ledger().MarkCount(TCallStatus::Miss), step.misses);
        }
        QCOMPARE(panel.List->topLevelItem(0)->text(TLedgerPanel::Turn), QStringLiteral("2024-01-12"));
        QCOMPARE(panel.List->topLevelItem(0)->text(TLedgerPanel::Settled), QStringLiteral("2024-06-03T09:00:00"));
        QCOMPARE(panel.List->topLevelItem(1)->text(TLedgerPanel::Turn), QString());
        QVERIFY2(panel.Totals->text().startsWith(
                     QStringLiteral("2 calls \u00b7 0 open \u00b7 2 settled \u00b7 1 hit (50%) \u00b7 chance ")),
                 qPrintable(panel.Totals->text()));
        QVERIFY2(panel.Totals->text().contains(QStringLiteral(" \u00b7 p ")), qPrintable(panel.Totals->text()));
        QCOMPARE(chart->Readout().text(), QStringLiteral("Settled 1 call: 0 hits, 1 miss"));

        // The marks stand at the peaks, and the legend names each kind shown.
        chart->Plot().replot();
        QCPGraph* hit = Ledger().Marks(TCallStatus::Hit);
        QCOMPARE(hit->data()->at(0)->key, chart->Scene().Spacing().X(*SerialFromCalendarDate(2024, 1, 16)));
        QVERIFY(chart->Plot().legend->hasItemWithPlottable(hit));
        QVERIFY(chart->Plot().legend->hasItemWithPlottable(Ledger().Marks(TCallStatus::Miss)));
        QVERIFY(!chart->Plot().legend->hasItemWithPlottable(Ledger().Marks(TCallStatus::Open)));

        // Choosing a call zooms to its days.
        Ledger().Panel().List->setCurrentItem(panel.List->topLevelItem(1));
        const QCPRange shown = chart->Plot().xAxis->range();
        const double peak = chart->Scene().Spacing().X(*SerialFromCalendarDate(2024, 2, 7));
        QVERIFY(shown.lower < peak && peak < shown.upper && shown.size() < 60);

        // The price file alone shows the same calls; another file, its own
        // (none) and no marks.
        chart = std::make_unique<TChartWindow>();
        chart->OpenPrices(dir->filePath("daily.csv"));
        QCOMPARE(ListedStatuses(Ledger().Panel()), (QStringList{"hit", "miss"}));
        QFile::copy(dir->filePath("daily.csv"), dir->filePath("other.csv"));
        chart->OpenPrices(dir->filePath("other.csv"));
        QCOMPARE(Ledger().Symbol(), QStringLiteral("other"));
        QCOMPARE(Ledger().Panel().List->topLevelItemCount(), 0);
        QCOMPARE(Ledger().MarkCount(TCallStatus::Hit), std::size_t{0});
    }

    // Only a study as saved is recorded: one never saved, or with changes,
    // is refused, and no ledger is made.
    void aStudyNotSavedIsRefused() {
        struct TCase {
            const char* name;
            std::function<void()> show;
            const char* says;
        };
        const TCase cases[] = {
            {"never saved", [this] {
                 chart->OpenStudy(dir->filePath("study.json"));
                 chart->Doc().ShowStudy(*chart->Doc().Study(), QString());
             }, "The study is not saved"},
            {"changed", [this] {
                 chart->OpenStudy(dir->filePath("study.json"));
                 TStudy changed = *chart->Doc().Study();
                 changed.MinHits = 2;
                 chart->Doc().Change(QStringLiteral("Edit"), changed);
             }, "The study has changes that are not saved"},
        };
        for (const TCase& c : cases) {
            c.show();
            const auto boxes = horavant::test::CatchErrorBoxes([this] { Trigger("RecordCalls"); });
            QCOMPARE(boxes.size(), std::size_t{1});
            QVERIFY2(boxes[0].text.startsWith(QString::fromLatin1(c.says)), c.name);
            QVERIFY2(!QFile::exists(envLedger), c.name);
        }
    }

    // A ledger file that is refused is named in the error box, and left as
    // it is; nothing is recorded, and a file chosen so is not kept.
    void aFileThatIsNoLedgerIsRefused() {
        const QString foreign = dir->filePath("notes.sqlite");
        const QByteArray bytes = "these are my notes, not a ledger\n";
        WriteBytes(foreign, bytes);
        chart->OpenStudy(dir->filePath("study.json"));

        qputenv("HORAVANT_LEDGER", QFile::encodeName(foreign));
        auto boxes = horavant::test::CatchErrorBoxes([this] { Trigger("RecordCalls"); });
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY2(boxes[0].text.contains(foreign), qPrintable(boxes[0].text));
        QCOMPARE(ReadBytes(foreign), bytes);
        QCOMPARE(Ledger().Panel().List->topLevelItemCount(), 0);
        // Shown again, the panel says why it lists nothing.
        Ledger().Refresh();
        QVERIFY2(Ledger().Panel().Note->text().contains(foreign), qPrintable(Ledger().Panel().Note->text()));

        qputenv("HORAVANT_LEDGER", QFile::encodeName(envLedger));
        boxes = horavant::test::CatchErrorBoxes([&] {
            Ledger().AskFile = [&](QWidget*) { return foreign; };
            Trigger("LedgerFile");
        });
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY2(boxes[0].text.contains(foreign), qPrintable(boxes[0].text));
        QCOMPARE(ChosenLedgerFile(ChartSettings()), QString());
        QCOMPARE(Ledger().File().string(), envLedger.toStdString());
        QCOMPARE(ReadBytes(foreign), bytes);
    }

    // A file chosen is the ledger, before HORAVANT_LEDGER, and stays chosen
    // for the next window.
    void theChosenFileIsKept() {
        const QString chosen = dir->filePath("mine.sqlite");
        chart->OpenStudy(dir->filePath("study.json"));
        Ledger().AskFile = [&](QWidget*) { return chosen; };
        Trigger("LedgerFile");
        QCOMPARE(ChosenLedgerFile(ChartSettings()), chosen);
        Trigger("RecordCalls");
        QCOMPARE(Ledger().Calls().size(), std::size_t{2});
        QVERIFY(QFile::exists(chosen));
        QVERIFY(!QFile::exists(envLedger));

        chart = std::make_unique<TChartWindow>();
        chart->OpenStudy(dir->filePath("study.json"));
        Ledger().Refresh();
        QCOMPARE(Ledger().File().string(), chosen.toStdString());
        QCOMPARE(Ledger().Calls().size(), std::size_t{2});
    }
};

QTEST_MAIN(LedgerPanelTest)
#include "ledger_panel_test.moc"
