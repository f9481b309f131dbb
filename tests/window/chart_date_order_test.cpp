// A price file whose dates read day or month first with nothing in the file
// to settle which, opened on the chart (offscreen): the trader is asked once,
// shown the file's first such date, the file is read in the order answered,
// and a study made on it is saved with that "dateOrder" and opens again
// without asking. Cancelled, nothing changes.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include "base/clock.h"
#include "base/iso_date.h"
#include "chart_settings.h"
#include "chart_test_dialogs.h"
#include "chart_window.h"
#include "date_order_question.h"
#include "text/regional.h"

using namespace horavant;
using namespace horavant::chart;

namespace {
// Read either way every row is a weekday, and neither reading is spaced as
// sessions, weeks or months.
constexpr const char* kAmbiguous = "Date,Open,High,Low,Close\n"
                                   "01/02/2024,10,11,9,10.5\n"
                                   "01/03/2024,10.5,12,10,11.5\n"
                                   "02/05/2024,11.5,12.5,11,12\n"
                                   "03/05/2024,12,13,11.5,12.5\n"
                                   "04/09/2024,12.5,13.5,12,13\n"
                                   "05/07/2024,13,13.2,12,12.2\n"
                                   "06/11/2024,12.2,12.8,11.6,11.9\n";

TSerialDateTime Iso(const char* text) { return static_cast<TSerialDateTime>(*IsoDateDay(text)); }
}  // namespace

Q_DECLARE_METATYPE(std::optional<horavant::TDayMonthOrder>)

class ChartDateOrderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TChartWindow> chart;
    std::shared_ptr<horavant::test::TAnsweringDialogs> dialogs;
    QString prices;

    std::unique_ptr<TChartWindow> NewChart() {
        auto window = std::make_unique<TChartWindow>();
        window->SetDialogs(dialogs);
        window->resize(1280, 800);
        window->show();
        return window;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        ChartSettings().clear();
        SetCurrentRegionalFormats(UnitedStatesFormats());
        SetClockSource([] { return TLocalTime{2024, 12, 2, 9, 0, 0, 0}; });
        dir = std::make_unique<QTemporaryDir>();
        prices = dir->filePath("ambiguous.csv");
        QFile file(prices);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kAmbiguous);
        file.close();
        dialogs = std::make_shared<horavant::test::TAnsweringDialogs>();
        chart = NewChart();
        QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
    }
    void cleanup() {
        chart.reset();
        SetClockSource({});
    }

    void openingAsksForTheOrder_data() {
        QTest::addColumn<bool>("byContent");  // File > Open (told apart by content), or Open Prices
        QTest::addColumn<std::optional<TDayMonthOrder>>("answer");
        QTest::addColumn<QString>("firstBar");
        QTest::addColumn<QString>("lastBar");
        QTest::addColumn<QString>("saved");
        const std::optional<TDayMonthOrder> dayFirst = TDayMonthOrder::DayFirst, monthFirst = TDayMonthOrder::MonthFirst;
        QTest::newRow("prices, day first") << false << dayFirst << "2024-02-01" << "2024-11-06" << "dmy";
        QTest::newRow("prices, month first") << false << monthFirst << "2024-01-02" << "2024-06-11" << "mdy";
        QTest::newRow("by content, day first") << true << dayFirst << "2024-02-01" << "2024-11-06" << "dmy";
        QTest::newRow("prices, cancelled") << false << std::optional<TDayMonthOrder>() << "" << "" << "";
    }
    void openingAsksForTheOrder() {
        QFETCH(bool, byContent);
        QFETCH(std::optional<TDayMonthOrder>, answer);
        QFETCH(QString, firstBar);
        QFETCH(QString, lastBar);
        QFETCH(QString, saved);
        std::optional<TDateOrderQuestion> asked;
        dialogs->AnswerDateOrder = [&](QWidget*, const TDateOrderQuestion& question) {
            asked = question;
            return answer;
        };
        if (byContent) chart->OpenFile(prices);
        else chart->OpenPrices(prices);

        QCOMPARE(dialogs->DateOrderAsked, 1);
        QVERIFY(asked.has_value());
        QCOMPARE(asked->FileName, QStringLiteral("ambiguous.csv"));
        QCOMPARE(asked->Sample, QStringLiteral("01/02/2024"));
        QCOMPARE(asked->Line, std::size_t{2});
        QCOMPARE(QuestionDayText(asked->DayFirst), QStringLiteral("1 February 2024"));
        QCOMPARE(QuestionDayText(asked->MonthFirst), QStringLiteral("2 January 2024"));
        if (!answer) {
            QVERIFY(!chart->Doc().Prices());
            return;
        }
        const TPriceFile* file = chart->Doc().Prices();
        QVERIFY(file);
        QCOMPARE(file->Series.Bars.size(), std::size_t{7});
        QCOMPARE(file->Series.Bars.front().Time, Iso(firstBar.toLatin1().constData()));
        QCOMPARE(file->Series.Bars.back().Time, Iso(lastBar.toLatin1().constData()));

        // A study begun on these prices keeps the order, and is saved with it.
        TStudyCycleSet set;
        set.Offsets = {10, 20};
        chart->Doc().AddCycleSet(file->Series.Bars.front().Time, TPivotKind::Low, set, {});
        const QString study = dir->filePath("study.json");
        chart->SaveStudyTo(study);
        QFile written(study);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QJsonObject json = QJsonDocument::fromJson(written.readAll()).object();
        QCOMPARE(json.value(QStringLiteral("dateOrder")).toString(), saved);

        // Opened again, the study reads its prices in that order, asking nothing.
        chart.reset();
        chart = NewChart();
        chart->OpenFile(study);
        QCOMPARE(dialogs->DateOrderAsked, 1);
        QVERIFY(chart->Doc().Prices());
        QCOMPARE(chart->Doc().Prices()->Series.Bars.front().Time, Iso(firstBar.toLatin1().constData()));
    }

    // A study whose price file cannot settle its order asks the same question,
    // naming the price file; the answer is a change of the study, kept when
    // it is saved. Cancelled, no study is opened.
    void aStudysPricesAskForTheOrder_data() {
        QTest::addColumn<bool>("openStudy");  // Open Study, or File > Open
        QTest::addColumn<std::optional<TDayMonthOrder>>("answer");
        QTest::newRow("open study, day first") << true << std::optional(TDayMonthOrder::DayFirst);
        QTest::newRow("by content, day first") << false << std::optional(TDayMonthOrder::DayFirst);
        QTest::newRow("open study, cancelled") << true << std::optional<TDayMonthOrder>();
    }
    void aStudysPricesAskForTheOrder() {
        QFETCH(bool, openStudy);
        QFETCH(std::optional<TDayMonthOrder>, answer);
        const QString study = dir->filePath("study.json");
        QFile file(study);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"prices": "ambiguous.csv",
                       "pivots": [{"pivot": 1, "strength": 1, "cycles": [{"offsets": [10, 20]}]}]})");
        file.close();
        std::optional<TDateOrderQuestion> asked;
        dialogs->AnswerDateOrder = [&](QWidget*, const TDateOrderQuestion& question) {
            asked = question;
            return answer;
        };
        if (openStudy) chart->OpenStudy(study);
        else chart->OpenFile(study);

        QCOMPARE(dialogs->DateOrderAsked, 1);
        QCOMPARE(asked->FileName, QStringLiteral("ambiguous.csv"));
        if (!answer) {
            QVERIFY(!chart->Doc().Prices());
            QVERIFY(chart->Doc().Document().Pivots.empty());
            return;
        }
        QVERIFY(chart->Doc().Prices());
        QCOMPARE(chart->Doc().Prices()->Series.Bars.front().Time, Iso("2024-02-01"));
        QVERIFY(chart->Doc().Modified());
        QCOMPARE(chart->Doc().Document().Pivots.size(), std::size_t{1});
        QVERIFY(chart->SaveStudy());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("dateOrder")).toString(),
                 QStringLiteral("dmy"));
    }

    // A file that settles its own order, or fails for another reason, asks nothing.
    void otherFilesAskNothing() {
        QFile settled(dir->filePath("settled.csv"));
        QVERIFY(settled.open(QIODevice::WriteOnly));
        settled.write("Date,Close\n01/02/2024,1\n01/13/2024,2\n");
        settled.close();
        chart->OpenPrices(settled.fileName());
        QCOMPARE(chart->Doc().Prices()->Series.Bars.back().Time, Iso("2024-01-13"));

        QFile broken(dir->filePath("broken.csv"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("Date,Close\n01/02/2024,1\n01/03/2024,x\n");
        broken.close();
        QVERIFY_THROWS_EXCEPTION(EConvertError, chart->OpenPrices(broken.fileName()));
        QCOMPARE(dialogs->DateOrderAsked, 0);
        QCOMPARE(chart->Doc().Prices()->Series.Bars.back().Time, Iso("2024-01-13"));  // still the first file
    }
};

QTEST_MAIN(ChartDateOrderTest)
#include "chart_date_order_test.moc"
