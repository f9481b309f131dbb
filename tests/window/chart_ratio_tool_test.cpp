// The ratio tool as a trader uses it: pivots picked on the chart, the
// dialog's lines, the set in the study, saved and opened again, undone; and
// the ratio dialog's own fields.
#include <qcustomplot.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <map>
#include <memory>

#include "base/clock.h"
#include "base/errors.h"
#include "base/serial_date.h"
#include "chart_scene.h"
#include "chart_settings.h"
#include "chart_test_dialogs.h"
#include "chart_window.h"
#include "layers_panel.h"
#include "projection/time_ratios.h"
#include "ratio_dialog.h"
#include "ratio_tool.h"
#include "study_document.h"
#include "text/date_text.h"
#include "text/number_text.h"
#include "text/regional.h"

using namespace horavant;
using namespace horavant::chart;

namespace {
const QString kFixtures = QStringLiteral(HORAVANT_CHART_FIXTURES);

double Day(int year, int month, int day) {
    return *SerialFromCalendarDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                                   static_cast<uint16_t>(day));
}

// The ratio sets of a study: pivot name, and the set.
std::vector<std::pair<std::string, TStudyCycleSet>> RatioSets(const TStudy& study) {
    std::vector<std::pair<std::string, TStudyCycleSet>> sets;
    for (const TStudyPivot& pivot : study.Pivots)
        for (const TStudyCycleSet& set : pivot.Cycles)
            if (!set.Ratios.empty()) sets.emplace_back(pivot.Name, set);
    return sets;
}
}  // namespace

class ChartRatioToolTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TChartWindow> chart;
    std::shared_ptr<horavant::test::TAnsweringDialogs> dialogs;
    std::vector<TRatioPlace> places;  // where the dialog was asked

    QString CopyFixtures() {
        for (const char* name : {"study.json", "daily.csv"}) QFile::copy(kFixtures + "/" + name, dir->filePath(name));
        return dir->filePath("study.json");
    }
    // The pixel of a day's bar, in the middle of the price pane.
    QPoint PixelOf(double day) {
        const TChartScene& scene = chart->Scene();
        return QPoint(static_cast<int>(std::lround(chart->Plot().xAxis->coordToPixel(scene.Spacing().X(day)))),
                      scene.PriceRect()->center().y());
    }
    // The dialog answered with its proposal, changed by change.
    void AnswerWith(std::function<void(TRatioChoice&)> change) {
        dialogs->AnswerRatioSet = [this, change](QWidget*, const TRatioChoice& proposal, const TRatioPlace& place) {
            places.push_back(place);
            TRatioChoice answer = proposal;
            if (change) change(answer);
            return std::optional<TRatioChoice>(answer);
        };
    }
    void OpenStudyShowingJulyToOctober() {
        chart->OpenStudy(CopyFixtures());
        const TChartScene& scene = chart->Scene();
        chart->Plot().xAxis->setRange(scene.Spacing().X(Day(2023, 7, 1)), scene.Spacing().X(Day(2023, 10, 15)));
        chart->Plot().replot();
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        ChartSettings().clear();
        SetCurrentRegionalFormats(UnitedStatesFormats());
        SetClockSource([] { return TLocalTime{2024, 6, 3, 9, 0, 0, 0}; });
        dir = std::make_unique<QTemporaryDir>();
        places.clear();
        dialogs = std::make_shared<horavant::test::TAnsweringDialogs>();
        chart = std::make_unique<TChartWindow>();
        chart->SetDialogs(dialogs);
        chart->resize(1280, 800);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
    }

    void cleanup() {
        chart.reset();
        SetClockSource({});
        dir.reset();
    }

    // Two pivots of the study picked (B snapped to the low), the default
    // ratios accepted: the low's new layer measures from the high, is drawn
    // and scored, saved, read again, and undone.
    void twoPivotsPickedAcceptedSavedAndReopened() {
        OpenStudyShowingJulyToOctober();
        const std::size_t layersBefore = chart->Layers().Rows().size();
        AnswerWith({});
        QTest::keyClick(&chart->Plot(), Qt::Key_R);
        QVERIFY(chart->findChild<QAction*>("RatioTool")->isChecked());
        QVERIFY(!chart->findChild<QAction*>("CycleTool")->isChecked());
        QTest::mouseClick(&chart->Plot(), Qt::LeftButton, Qt::ShiftModifier, PixelOf(Day(2023, 7, 14)));
        QCOMPARE(chart->RatioTool().Picks(), std::size_t{1});
        QVERIFY(places.empty());
        QTest::mouseClick(&chart->Plot(), Qt::LeftButton, {}, PixelOf(Day(2023, 9, 22)));
        QCOMPARE(places.size(), std::size_t{1});
        QCOMPARE(places[0].A.Date, Day(2023, 7, 14));
        QCOMPARE(places[0].B.Date, Day(2023, 9, 20));  // snapped to the low
        QVERIFY2(places[0].BText.contains("low") && places[0].BText.contains("snapped"), qPrintable(places[0].BText));
        QVERIFY(!places[0].C);
        QCOMPARE(chart->RatioTool().Picks(), std::size_t{0});

        const auto sets = RatioSets(*chart->Doc().Study());
        QCOMPARE(sets.size(), std::size_t{1});
        QCOMPARE(sets[0].first, std::string("Sep 2023 low"));
        QCOMPARE(sets[0].second.RatioOf, std::string("Jul 2023 high"));
        QCOMPARE(sets[0].second.Ratios,
                 std::vector<double>(std::begin(kDefaultTimeRatios), std::end(kDefaultTimeRatios)));
        QCOMPARE(chart->Doc().Study()->Pivots.size(), std::size_t{2});  // both pivots were the study's
        QCOMPARE(chart->Layers().Rows().size(), layersBefore + 1);
        // Its lines in the study's range are the study's hits: ratio 2 of the
        // 68 days from the high to the low is 3 February 2024.
        const TStudyResult& result = *chart->Doc().Result();
        std::map<std::string, TSerialDateTime> hits;
        for (const TStudyHit& hit : result.Hits)
            if (!result.Study.Pivots[hit.Pivot].Cycles[hit.CycleSet].Ratios.empty()) hits[hit.Label] = hit.Value;
        QCOMPARE(hits.size(), std::size_t{4});  // 1.618, 2, 2.618 and 4.236 fall in 2024
        QCOMPARE(hits["2"], Day(2024, 2, 3));
        QCOMPARE(hits["4.236"], Day(2023, 9, 20) + 68 * 4.236);

        // Saved and opened again: the layer is there.
        QVERIFY(chart->SaveStudy());
        TChartWindow reopened;
        reopened.OpenStudy(dir->filePath("study.json"));
        const auto again = RatioSets(*reopened.Doc().Study());
        QCOMPARE(again.size(), std::size_t{1});
        QCOMPARE(again[0].second.RatioOf, std::string("Jul 2023 high"));
        QCOMPARE(reopened.Layers().Rows().size(), layersBefore + 1);

        // Undone and redone as one step.
        chart->Doc().Undo().undo();
        QVERIFY(RatioSets(*chart->Doc().Study()).empty());
        chart->Doc().Undo().redo();
        QCOMPARE(RatioSets(*chart->Doc().Study()).size(), std::size_t{1});
    }

    // Pivots the study has not: A and C become dated pivots without sets of
    // their own, which the file keeps; Ctrl on B waits for C.
    void newPivotsAndAProjectionFromC() {
        OpenStudyShowingJulyToOctober();
        AnswerWith([](TRatioChoice& c) { c.Set.Ratios = {5, 10}; });
        chart->findChild<QAction*>("RatioTool")->setChecked(true);
        QTest::mouseClick(&chart->Plot(), Qt::LeftButton, Qt::ShiftModifier, PixelOf(Day(2023, 8, 2)));
        QTest::mouseClick(&chart->Plot(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier,
                          PixelOf(Day(2023, 8, 22)));
        QVERIFY(places.empty());
        QCOMPARE(chart->RatioTool().Picks(), std::size_t{2});
        QTest::mouseClick(&chart->Plot(), Qt::LeftButton, Qt::ShiftModifier, PixelOf(Day(2023, 10, 2)));
        QCOMPARE(places.size(), std::size_t{1});
        QVERIFY(places[0].C && places[0].C->Date == Day(2023, 10, 2));
        const TStudy& study = *chart->Doc().Study();
        QCOMPARE(study.Pivots.size(), std::size_t{5});
        const auto sets = RatioSets(study);
        QCOMPARE(sets.size(), std::size_t{1});
        QCOMPARE(sets[0].first, std::string("2023-08-22"));
        QCOMPARE(sets[0].second.RatioOf, std::string("2023-08-02"));
        QCOMPARE(sets[0].second.RatioFrom, std::string("2023-10-02"));
        // C + 5 x 20 days and C + 10 x 20 days.
        std::vector<TSerialDateTime> lines;
        const TStudyResult& result = *chart->Doc().Result();
        for (const TStudyHit& hit : result.Hits)
            if (!result.Study.Pivots[hit.Pivot].Cycles[hit.CycleSet].Ratios.empty()) lines.push_back(hit.Value);
        std::sort(lines.begin(), lines.end());
        QCOMPARE(lines, (std::vector<TSerialDateTime>{Day(2024, 1, 10), Day(2024, 4, 19)}));
        QVERIFY(chart->SaveStudy());
        const TStudy read = ReadStudyFile(dir->filePath("study.json").toStdString());
        QCOMPARE(read.Pivots.size(), std::size_t{5});
        QVERIFY(read.Pivots[2].Cycles.empty() && read.Pivots[4].Cycles.empty());
    }

    // On a price file without a study, the set begins one beside the prices.
    void aStudyBegunOnThePrices() {
        CopyFixtures();
        chart->OpenPrices(dir->filePath("daily.csv"));
        QVERIFY(!chart->Doc().Study());
        AnswerWith({});
        chart->RatioTool().Pick(10, true);
        chart->RatioTool().Pick(40, true);
        QVERIFY(chart->Doc().Study());
        const TStudy& study = *chart->Doc().Study();
        QCOMPARE(study.Pivots.size(), std::size_t{2});
        QVERIFY(study.Pivots[0].Cycles.empty());
        QCOMPARE(RatioSets(study).size(), std::size_t{1});
        QVERIFY(!study.Prices.empty());
        QVERIFY(!chart->Doc().Result()->Hits.empty());
    }

    // Escape drops the picks; the dialog cancelled adds nothing; B before A
    // is refused with the rule's message and the study stays.
    void picksDroppedCancelledOrRefused() {
        OpenStudyShowingJulyToOctober();
        const std::string before = StudyToJson(chart->Doc().Document());
        chart->findChild<QAction*>("RatioTool")->setChecked(true);
        QTest::mouseClick(&chart->Plot(), Qt::LeftButton, Qt::ShiftModifier, PixelOf(Day(2023, 8, 2)));
        QTest::keyClick(&chart->Plot(), Qt::Key_Escape);
        QCOMPARE(chart->RatioTool().Picks(), std::size_t{0});
        // Cancelled: the test's dialogs cancel without an answer.
        chart->RatioTool().Pick(10, true);
        chart->RatioTool().Pick(30, true);
        QCOMPARE(StudyToJson(chart->Doc().Document()), before);
        AnswerWith({});
        chart->RatioTool().Pick(30, true);
        try {
            chart->RatioTool().Pick(10, true);
            QFAIL("pivot B before pivot A was taken");
        } catch (const EConvertError& e) {
            QVERIFY2(QString::fromStdString(e.Message()).contains("must come before pivot B"), e.what());
        }
        QCOMPARE(StudyToJson(chart->Doc().Document()), before);
        QCOMPARE(chart->Doc().Undo().count(), 0);
    }

    // The dialog's fields: the ratios as typed, under the regional decimal
    // mark, and the rule's refusals.
    void theDialogReadsTheRatios_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("commaMark");
        QTest::addColumn<QString>("ratios");  // as written back, or the error
        QTest::newRow("Blanks") << "0.382 0.618  1.618" << false << "0.382 0.618 1.618";
        QTest::newRow("Commas") << "0.5, 1,2" << false << "0.5 1 2";
        QTest::newRow("CommaMark") << "0,5; 1,272 2" << true << "0,5 1,272 2";
        QTest::newRow("Zero") << "0.5 0" << false
                              << "Ratios: ratio 0 is not a positive number: a ratio multiplies the time from pivot A "
                                 "to pivot B";
        QTest::newRow("Twice") << "1 1" << false << "Ratios: ratio 1 is listed twice";
        QTest::newRow("Word") << "0.5 half" << false << "Ratios: \"half\" is not a number";
        QTest::newRow("None") << "  " << false << "Ratios: no ratios given: list at least one positive ratio";
    }
    void theDialogReadsTheRatios() {
        QFETCH(QString, text);
        QFETCH(bool, commaMark);
        QFETCH(QString, ratios);
        TRegionalFormats formats = UnitedStatesFormats();
        if (commaMark) formats.DecimalMark = ',';
        SetCurrentRegionalFormats(formats);
        TRatioPlace place{{Day(2024, 1, 1), {}}, {Day(2024, 1, 11), {}}, {}, "A", "B", {}, {}};
        TRatioSetDialog dialog(DefaultRatioChoice(), place);
        dialog.Ratios->setText(text);
        QString got;
        try {
            QStringList parts;
            for (const double r : dialog.Choice().Set.Ratios) parts << QString::fromStdString(NumberToText(r));
            got = parts.join(' ');
        } catch (const EConvertError& e) {
            got = QString::fromStdString(e.Message());
        }
        QCOMPARE(got, ratios);
    }

    // The preview is the rule's lines: extensions from B, retracements from
    // A, in days, in sessions and in trading hours of the study's calendar.
    void theDialogPreviewsTheLines_data() {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("unit");  // the unit box's item
        QTest::addColumn<int>("counted");   // TCountUnit
        QTest::addColumn<QString>("preview");
        const int days = static_cast<int>(TCountUnit::Days), sessions = static_cast<int>(TCountUnit::Sessions);
        // A Tue 2 Jan 2024, B Tue 16 Jan 2024: 14 days, 9 sessions of XNYS
        // (15 January a holiday); 0.5 x 9 rounds to 5 sessions. In trading
        // time D is 9 sessions of 6.5 hours: 0.5 x 58.5 hours are 4 sessions
        // and 3 h 15 min more, to 12:45 on Monday the 22nd.
        QTest::newRow("ExtensionsInDays") << 0 << "calendar days" << days << "0.5: 1/23/2024; 1: 1/30/2024";
        QTest::newRow("RetracementsInDays") << 1 << "calendar days" << days << "0.5: 1/9/2024; 1: 1/16/2024";
        QTest::newRow("ExtensionsInSessions") << 0 << "sessions of XNYS" << sessions << "0.5: 1/23/2024; 1: 1/29/2024";
        QTest::newRow("RetracementsInSessions") << 1 << "sessions of XNYS" << sessions << "0.5: 1/9/2024; 1: 1/16/2024";
        QTest::newRow("ExtensionsInTradingHours") << 0 << "trading hours of XNYS" << static_cast<int>(TCountUnit::TradingHours)
                                                  << "0.5: 1/22/2024 12:45:00 PM; 1: 1/26/2024 4:00:00 PM";
    }
    void theDialogPreviewsTheLines() {
        QFETCH(int, base);
        QFETCH(QString, unit);
        QFETCH(int, counted);
        QFETCH(QString, preview);
        TRatioPlace place{{Day(2024, 1, 2), {}}, {Day(2024, 1, 16), {}}, {}, "A", "B", {}, "XNYS"};
        TRatioSetDialog dialog(DefaultRatioChoice(), place);
        QCOMPARE(dialog.Unit->count(), 4);  // days, and the study's own calendar's units only
        QCOMPARE(dialog.Base->count(), 2);  // no C picked
        dialog.Ratios->setText("0.5 1");
        dialog.Base->setCurrentIndex(base);
        QVERIFY(dialog.Unit->findText(unit) >= 0);
        dialog.Unit->setCurrentIndex(dialog.Unit->findText(unit));
        QCOMPARE(dialog.Preview->text(), preview);
        const TRatioChoice choice = dialog.Choice();
        QCOMPARE(choice.Set.Retrace, base == 1);
        QCOMPARE(static_cast<int>(choice.Set.Unit), counted);
        QCOMPARE(choice.Calendar, std::string(counted == static_cast<int>(TCountUnit::Days) ? "" : "XNYS"));
    }
};

QTEST_MAIN(ChartRatioToolTest)
#include "chart_ratio_tool_test.moc"
