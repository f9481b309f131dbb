// The chart window on the offscreen platform: the price fixture and the study
// fixture opened, the layers' lines read back from the plot's items, the
// calculator's Run as the live layer, pinning, Use as Start, saving and
// reopening a study, the question before closing unsaved changes, and the
// error box for broken files. File dialogs are replaced by fixed names.
#include "base/shortest_decimal.h"
#include "chart_navigation.h"
#include "chart_settings.h"
#include "chart_window.h"
#include "crosshair.h"
#include "prices/pivots.h"

#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include <map>
#include <set>
#include <memory>

#include <sys/inotify.h>
#include <unistd.h>

#include "base/clock.h"
#include "base/errors.h"
#include "base/serial_date.h"
#include "button.h"
#include "chart_launch.h"
#include "chart_test_dialogs.h"
#include "command_line.h"
#include "cycle_list_model.h"
#include "cycle_set_dialog.h"
#include "error_dispatch.h"
#include "export/cluster_export.h"
#include "export/export_buffer.h"
#include "form1.h"
#include "layers_panel.h"
#include "live_run.h"
#include "results_export.h"
#include "study_panel.h"
#include "text/date_text.h"
#include "window_test_support.h"

using namespace horavant;
using namespace horavant::chart;
using horavant::test::CatchErrorBoxes;

namespace {
constexpr TLocalTime kNow{2024, 6, 3, 9, 0, 0, 0};
const QString kFixtures = QStringLiteral(HORAVANT_CHART_FIXTURES);

double Day(int year, int month, int day) {
    return *SerialFromCalendarDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                                   static_cast<uint16_t>(day));
}

std::vector<double> LineXs(const TChartScene& scene, std::size_t layer) {
    std::vector<double> xs;
    for (const QCPItemStraightLine* line : scene.LayerLines(layer)) {
        // A vertical line: both points at the same date.
        if (line->point1->coords().x() != line->point2->coords().x()) return {};
        xs.push_back(line->point1->coords().x());
    }
    return xs;
}

QStringList LabelTexts(const TChartScene& scene, std::size_t layer) {
    QStringList texts;
    for (const QCPItemText* label : scene.LayerLabels(layer)) texts << label->text();
    return texts;
}

// The index of the layer whose legend starts with the text.
int LayerNamed(const TChartScene& scene, const QString& start) {
    for (std::size_t i = 0; i < scene.Layers().size(); ++i)
        if (LegendText(scene.Layers()[i]).startsWith(start)) return static_cast<int>(i);
    return -1;
}

void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
}  // namespace

class ChartWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TCalculatorRun> run;
    std::unique_ptr<TChartWindow> chart;
    std::shared_ptr<horavant::test::TAnsweringDialogs> dialogs = std::make_shared<horavant::test::TAnsweringDialogs>();

    // The answers of the chart's dialogs.
    void SetAskOpenFileName(decltype(dialogs->AnswerOpen) f) { dialogs->AnswerOpen = std::move(f); }
    void SetAskUnsavedStudy(decltype(dialogs->AnswerUnsaved) f) { dialogs->AnswerUnsaved = std::move(f); }
    void SetAskColour(decltype(dialogs->AnswerColour) f) { dialogs->AnswerColour = std::move(f); }
    void SetAskCycleSet(decltype(dialogs->AnswerCycleSet) f) { dialogs->AnswerCycleSet = std::move(f); }
    QString openAnswer, saveAnswer;

    void Run(const char* start, const char* count) {
        form->Edit1->setText(start);
        form->Edit2->setText(count);
        form->Button1->click();
        chart->RefreshLiveLayer();
    }

private slots:
    void initTestCase() {
        SetApplicationTitle(QStringLiteral("Horavant"));
        // What the chart keeps (views, templates) goes to the test's own folder.
        QStandardPaths::setTestModeEnabled(true);
    }

    void init() {
        // Each case starts without views or templates kept by another.
        ChartSettings().clear();
        SetClockSource([] { return kNow; });
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        SetAskOpenFileName([this](QWidget*, const QString&, const QString&) { return openAnswer; });
        SetAskSaveFileName([this](QWidget*, const QString&, const QString&, const QString&) { return saveAnswer; });
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        run = std::make_unique<TCalculatorRun>(*form);
        chart = std::make_unique<TChartWindow>(run.get());
        chart->SetDialogs(dialogs);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
    }

    void cleanup() {
        SetAskUnsavedStudy([](QWidget*) { return QMessageBox::Discard; });
        chart.reset();
        run.reset();
        form.reset();
        SetAskUnsavedStudy({});
        SetAskOpenFileName({});
        SetAskSaveFileName({});
        SetClockSource({});
        dir.reset();
    }

    void pricesFixtureGivesItsBarsAndPivots() {
        // Told from a study by its content, as --chart FILE opens it.
        chart->OpenFile(kFixtures + "/daily.csv");
        QVERIFY(!chart->Doc().Result().has_value());
        const TBars& bars = chart->Scene().Bars();
        QCOMPARE(bars.Bars.size(), std::size_t{502});
        QCOMPARE(bars.Bars.front().Time, Day(2023, 1, 3));
        QCOMPARE(bars.Bars.front().High, 4031.64);
        QCOMPARE(bars.Bars.back().Time, Day(2024, 12, 31));
        QVERIFY(!bars.CloseOnly);
        // The swing low of 2023-09-20 stands out at every strength up to 15.
        chart->SetPivotStrength(15);
        bool found = false;
        for (const TPivotMark& pivot : chart->Scene().Bars().Pivots)
            found =
                found || (pivot.Time == Day(2023, 9, 20) && pivot.Kind == TPivotKind::Low && pivot.Price == 4164.51);
        QVERIFY(found);
        // The candles are what is drawn.
        auto* candles = qobject_cast<QCPFinancial*>(chart->Plot().plottable(0));
        QVERIFY(candles);
        QCOMPARE(candles->data()->size(), 502);

        // A close-only file is drawn as a line of its closes.
        chart->OpenPrices(QStringLiteral(HORAVANT_PRICE_FIXTURES "/close_only.tsv"));
        QVERIFY(chart->Scene().Bars().CloseOnly);
        QVERIFY(!qobject_cast<QCPFinancial*>(chart->Plot().plottable(0)));
        auto* closes = qobject_cast<QCPGraph*>(chart->Plot().plottable(0));
        QVERIFY(closes);
        QCOMPARE(closes->data()->size(), int(chart->Scene().Bars().Bars.size()));
        QCOMPARE(closes->data()->at(1)->value, 102.63);
    }

    void studyLayersStandOnTheProjectedDates() {
        chart->OpenFile(kFixtures + "/study.json");
        QVERIFY(chart->Doc().Result().has_value());
        const TChartScene& scene = chart->Scene();
        QCOMPARE(scene.Layers().size(), std::size_t{3});
        // In calendar-day spacing a line stands at its date's serial value.
        chart->SetCalendar("");
        const int offsets = LayerNamed(scene, "Sep 2023 low \u00b7 offsets in days");
        QVERIFY(offsets >= 0);
        // 120, 144, 180, 270 and 360 days after 2023-09-20 fall in 2024.
        const std::vector<double> expected = {Day(2024, 1, 18), Day(2024, 2, 11), Day(2024, 3, 18), Day(2024, 6, 16),
                                              Day(2024, 9, 14)};
        QCOMPARE(LineXs(scene, offsets), expected);
        QCOMPARE(LabelTexts(scene, offsets), QStringList({"120d", "144d", "180d", "270d", "360d"}));
        // Weeks 25 to 30 after 2023-07-14 fall in the range.
        const int weeks = LayerNamed(scene, "Jul 2023 high");
        QVERIFY(weeks >= 0);
        std::vector<double> weekly;
        for (int k = 25; k <= 30; ++k) weekly.push_back(Day(2023, 7, 14) + 7 * k);
        QCOMPARE(LineXs(scene, weeks), weekly);

        // On XNYS sessions a line stands at its session: 2024-01-12 (Friday)
        // to 2024-01-18 is three sessions (Monday the 15th is closed), and
        // Sunday 2024-02-11 lies half way between its Friday and Monday.
        chart->SetCalendar("XNYS");
        QVERIFY(scene.Spacing().CountsSessions());
        const std::vector<double> xs = LineXs(scene, offsets);
        QCOMPARE(xs.size(), std::size_t{5});
        QCOMPARE(xs[0] - scene.Spacing().X(Day(2024, 1, 12)), 3.0);
        QCOMPARE(xs[1] - scene.Spacing().X(Day(2024, 2, 9)), 0.5);
        QCOMPARE(scene.Spacing().X(Day(2024, 2, 12)) - xs[1], 0.5);
        QCOMPARE(scene.Spacing().DateAt(xs[0]), Day(2024, 1, 18));
        // The strip holds the study's clusters.
        QCOMPARE(scene.Clusters().Clusters.size(), chart->Doc().Result()->Clusters.size());
        QVERIFY(!scene.Clusters().Clusters.empty());
        QVERIFY(scene.StripRect());
    }

    void calculatorRunIsTheLiveLayer() {
        Run("1/1/2024", "5");
        const TChartScene& scene = chart->Scene();
        QVERIFY(chart->Doc().LiveShown());
        QCOMPARE(scene.Layers().size(), std::size_t{1});
        // 1/1/2024 is serial day 45292; the lines are the five days after it.
        QCOMPARE(LineXs(scene, 0), std::vector<double>({45293, 45294, 45295, 45296, 45297}));
        QCOMPARE(LabelTexts(scene, 0), QStringList({"1d", "2d", "3d", "4d", "5d"}));
        QCOMPARE(scene.Layers()[0].Pivot, QStringLiteral("1/1/2024"));
        // Without the test's call: the window reads the Run by itself.
        form->Edit2->setText("3");
        form->Button1->click();
        QTRY_COMPARE(LineXs(chart->Scene(), 0).size(), std::size_t{3});
        // A failing Run leaves the lines made before it, and so does the layer.
        form->Edit2->setText("x");
        CatchErrorBoxes([&] { form->Button1->click(); });
        chart->RefreshLiveLayer();
        QCOMPARE(chart->Doc().LiveShown(), false);
    }

    void labelsNeverOverlap() {
        chart->OpenPrices(kFixtures + "/daily.csv");
        Run("1/1/2024", "200");
        chart->Navigation().ShowAll();
        chart->Plot().replot();
        // Two years in view: a label a day cannot all be shown.
        auto shown = [&] {
            std::vector<std::pair<double, double>> spans;
            for (const QCPItemText* label : chart->Scene().LayerLabels(0))
                if (label->visible()) {
                    const QRectF box(label->topLeft->pixelPosition(), label->bottomRight->pixelPosition());
                    spans.emplace_back(box.left(), box.right());
                }
            std::sort(spans.begin(), spans.end());
            return spans;
        };
        auto spans = shown();
        QVERIFY(spans.size() > 5 && spans.size() < 200);
        for (std::size_t i = 1; i < spans.size(); ++i) QVERIFY(spans[i].first > spans[i - 1].second);
        // Ten days in view: each of their labels is shown.
        chart->Plot().xAxis->setRange(Day(2024, 1, 10) - 0.5, Day(2024, 1, 19) + 0.5);
        chart->Plot().replot();
        spans = shown();
        QCOMPARE(spans.size(), std::size_t{10});
        for (std::size_t i = 1; i < spans.size(); ++i) QVERIFY(spans[i].first > spans[i - 1].second);
    }

    // Pinning makes the Run a member of the study; removing it from the
    // Layers panel unpins it.
    void pinAndUnpinLayers() {
        Run("1/1/2024", "4");
        const QColor liveColour = chart->Scene().Layers()[0].Colour;
        chart->PinLayer();
        QCOMPARE(chart->Doc().Study()->Pivots.size(), std::size_t{1});
        QVERIFY(!chart->Doc().LiveShown());
        QCOMPARE(chart->Scene().Layers().size(), std::size_t{1});
        QCOMPARE(chart->Scene().Layers()[0].Colour, liveColour);
        Run("2/1/2024", "2");
        // The live layer first, then the pinned one, each in its colour.
        QCOMPARE(chart->Scene().Layers().size(), std::size_t{2});
        QCOMPARE(LineXs(chart->Scene(), 0), std::vector<double>({45324, 45325}));
        QCOMPARE(LineXs(chart->Scene(), 1), std::vector<double>({45293, 45294, 45295, 45296}));
        QVERIFY(chart->Scene().Layers()[0].Colour != chart->Scene().Layers()[1].Colour);
        chart->PinLayer();
        QCOMPARE(chart->Doc().Study()->Pivots.size(), std::size_t{2});
        // The rows of the Layers panel, as the document has them: the
        // pinned Runs, oldest first.
        chart->RemoveLayer(0);
        QCOMPARE(chart->Doc().Study()->Pivots.size(), std::size_t{1});
        QCOMPARE(LineXs(chart->Scene(), 0), std::vector<double>({45324, 45325}));
        chart->RemoveAllLayers();
        QCOMPARE(chart->Scene().Layers().size(), std::size_t{0});
    }

    void manyLayersKeepTheLegendAndLabelsInBounds() {
        for (int i = 0; i < 40; ++i) {
            Run(QStringLiteral("1/%1/2024").arg(i % 28 + 1).toLatin1().constData(), "3");
            chart->PinLayer();
        }
        chart->Navigation().ShowAll();
        chart->Plot().replot();
        // The legend's grid may hold empty cells; its entries are these (the
        // pinned Runs are a study now, with its cluster scores). Where the
        // legend has no room for them all, one line counts the layers.
        QStringList names;
        for (int i = 0; i < chart->Plot().legend->itemCount(); ++i)
            if (auto* item = qobject_cast<QCPPlottableLegendItem*>(chart->Plot().legend->item(i)))
                names << item->plottable()->name();
        QVERIFY(names.removeOne(QStringLiteral("Cluster score (hits within tolerance)")));
        if (chart->Scene().LegendCollapsed()) {
            QVERIFY(names.isEmpty());
            chart->resize(1600, 1000);
            chart->Plot().replot();
            names.clear();
            for (int i = 0; i < chart->Plot().legend->itemCount(); ++i)
                if (auto* item = qobject_cast<QCPPlottableLegendItem*>(chart->Plot().legend->item(i)))
                    names << item->plottable()->name();
            QVERIFY(names.removeOne(QStringLiteral("Cluster score (hits within tolerance)")));
        }
        QCOMPARE(names.size(), int(kMaxLegendLayers) + 1);
        QCOMPARE(names.front(), QStringLiteral("1/1/2024 · 3 days, equal steps"));
        QCOMPARE(names.back(), QStringLiteral("and 28 more layers"));
        // The labels shown keep to the top half of the price area.
        const QRect area = chart->Scene().PriceRect()->rect();
        int shown = 0;
        for (std::size_t layer = 0; layer < 40; ++layer)
            for (const QCPItemText* label : chart->Scene().LayerLabels(layer))
                if (label->visible()) {
                    ++shown;
                    QVERIFY(label->bottomRight->pixelPosition().y() <= area.center().y() + 1);
                }
        QVERIFY(shown > 0);
    }

    void useAsStartWritesEdit1AndRuns() {
        chart->OpenPrices(kFixtures + "/daily.csv");
        chart->Navigation().ShowAll();
        // A click on the bar of 2023-09-20 chooses it.
        const TChartScene& scene = chart->Scene();
        std::size_t index = 0;
        while (scene.Bars().Bars[index].Time != Day(2023, 9, 20)) ++index;
        chart->Scene().Plot().xAxis->setRange(scene.Spacing().X(Day(2023, 9, 1)), scene.Spacing().X(Day(2023, 10, 15)));
        chart->Plot().replot();
        const QPoint at(static_cast<int>(std::lround(chart->Plot().xAxis->coordToPixel(Day(2023, 9, 20)))),
                        chart->Scene().PriceRect()->center().y());
        QTest::mouseClick(&chart->Plot(), Qt::LeftButton, {}, at);
        QCOMPARE(scene.ChosenBar(), std::optional<std::size_t>(index));
        auto* useAsStart = chart->findChild<QAction*>("UseAsStart");
        QVERIFY(useAsStart && useAsStart->isEnabled());
        form->Edit2->setText("2");
        useAsStart->trigger();
        QCOMPARE(form->Edit1->text(), QString::fromStdString(DateTimeToText(Day(2023, 9, 20))));
        QCOMPARE(form->ListBox1Lines()->LineCount(), std::size_t{3});
        QCOMPARE(form->ListBox1Lines()->Line(0), std::string_view("Starting Date:  9/20/2023"));
        chart->RefreshLiveLayer();
        QCOMPARE(LineXs(chart->Scene(), 0), std::vector<double>({Day(2023, 9, 21), Day(2023, 9, 22)}));
    }

    void pivotRuleOfTheToolbarMarksThePivots() {
        chart->OpenPrices(kFixtures + "/daily.csv");
        auto* rules = chart->findChild<QComboBox*>(QStringLiteral("PivotRule"));
        auto* strength = chart->findChild<QSpinBox*>(QStringLiteral("PivotStrength"));
        QVERIFY(rules && strength);
        QCOMPARE(rules->itemText(4), QStringLiteral("Swing 5%"));
        rules->setCurrentIndex(4);
        QVERIFY(!strength->isEnabled());
        // The marks are the ZigZag swings of 5%, highs and lows in turn.
        TPivotRule rule;
        rule.Swing = TSwingSize{TSwingSize::TUnit::Percent, 5, kDefaultAtrLength};
        const std::vector<TPivot> swings = FindPivots(chart->Doc().Prices()->Series, rule);
        const std::vector<TPivotMark>& marks = chart->Scene().Bars().Pivots;
        QVERIFY(swings.size() > 2);
        QCOMPARE(marks.size(), swings.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            QCOMPARE(marks[i].Time, swings[i].Time);
            QCOMPARE(marks[i].Kind, swings[i].Kind);
            if (i > 0) QVERIFY(marks[i].Kind != marks[i - 1].Kind);
        }
        // Add to Study takes the kind of the swing on the chosen bar.
        chart->Scene().SetChosenBar(swings[1].Bar);
        chart->AddChosenBarToStudy();
        QVERIFY(chart->Doc().Study()->Pivots.at(0).Kind ==
                (swings[1].Kind == TPivotKind::High ? TPivotKinds::High : TPivotKinds::Low));
        rules->setCurrentIndex(0);
        QVERIFY(strength->isEnabled());
    }

    void chosenBarBeginsAStudy() {
        chart->OpenPrices(kFixtures + "/daily.csv");
        chart->SetPivotStrength(15);
        const TChartScene& scene = chart->Scene();
        std::size_t index = 0;
        while (scene.Bars().Bars[index].Time != Day(2023, 9, 20)) ++index;
        chart->Scene().SetChosenBar(index);
        chart->AddChosenBarToStudy();
        QVERIFY(chart->Doc().Study().has_value());
        QVERIFY(chart->Doc().Modified());
        const TStudyPivot& pivot = chart->Doc().Study()->Pivots.at(0);
        QCOMPARE(pivot.Name, std::string("2023-09-20 low"));
        QVERIFY(pivot.Kind == TPivotKinds::Low);
        QCOMPARE(pivot.Cycles.at(0).Offsets, std::vector<int32_t>({30, 45, 60, 90, 120, 144, 180, 270, 360}));
        // Without a range of its own the study runs over its hits: all nine.
        QCOMPARE(LineXs(scene, 0).front(), Day(2023, 10, 20));
        QCOMPARE(LineXs(scene, 0).size(), std::size_t{9});
        QCOMPARE(QFileInfo(QString::fromStdString(chart->Doc().Study()->Prices)).fileName(), QStringLiteral("daily.csv"));
        // Saved and opened again, it finds the same prices.
        const QString saved = dir->filePath("begun.json");
        chart->SaveStudyTo(saved);
        TChartWindow reopened;
        reopened.OpenStudy(saved);
        QCOMPARE(reopened.Scene().Bars().Bars.size(), std::size_t{502});
        // A second pivot joins the first.
        chart->Scene().SetChosenBar(index + 10);
        chart->AddChosenBarToStudy();
        QCOMPARE(chart->Doc().Study()->Pivots.size(), std::size_t{2});
    }

    void studySavedAndReopenedIsTheSame() {
        chart->OpenStudy(kFixtures + "/study.json");
        QVERIFY(!chart->Doc().Modified());
        chart->Panel().Tolerance->setValue(1);
        chart->RecomputeStudy();
        QVERIFY(chart->Doc().Modified());
        QCOMPARE(chart->Doc().Result()->Study.Tolerance, 1);
        // Saved into another folder: the price file is still found.
        QVERIFY(QDir(dir->path()).mkdir("elsewhere"));
        const QString saved = dir->filePath("elsewhere/saved.json");
        chart->SaveStudyTo(saved);
        QVERIFY(!chart->Doc().Modified());
        TChartWindow reopened;
        reopened.OpenStudy(saved);
        QCOMPARE(StudyToJson(*reopened.Doc().Study()), StudyToJson(*chart->Doc().Study()));
        QCOMPARE(QString::fromStdString(reopened.Doc().Study()->Prices),
                 QDir(dir->filePath("elsewhere")).relativeFilePath(kFixtures + "/daily.csv"));
        QCOMPARE(reopened.Doc().Result()->Clusters.size(), chart->Doc().Result()->Clusters.size());
        QCOMPARE(reopened.Scene().Bars().Bars.size(), std::size_t{502});
        QCOMPARE(reopened.Panel().DocumentText().size() > 0, true);
    }

    // A study counting in its bars keeps that calendar in the panel (no fixed
    // entry names it) and writes it back as it is.
    void barsStudyKeepsItsCalendar() {
        const QString path = dir->filePath("bars.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"calendar": "bars+nyse", "prices": "%1", "pivots": [
            {"date": "2024-03-01", "cycles": [{"count": 20, "unit": "sessions"}]}]})")
                       .arg(kFixtures + "/daily.csv")
                       .toUtf8());
        file.close();
        chart->OpenStudy(path);
        QVERIFY(chart->Doc().Result());
        QCOMPARE(chart->Panel().Calendar->currentData().toString(), QStringLiteral("bars+XNYS"));
        QVERIFY(chart->Doc().Result()->CountingText.starts_with("sessions of the bars from "));
        QVERIFY(chart->Panel().DocumentText().find("\"bars+XNYS\"") != std::string::npos);
    }

    void closingAsksAboutUnsavedChanges() {
        chart->OpenStudy(kFixtures + "/study.json");
        chart->Panel().MinHits->setValue(2);
        chart->RecomputeStudy();
        int asked = 0;
        QMessageBox::StandardButton answer = QMessageBox::Cancel;
        SetAskUnsavedStudy([&](QWidget*) {
            ++asked;
            return answer;
        });
        QVERIFY(!chart->close());
        QCOMPARE(asked, 1);
        QVERIFY(chart->isVisible());
        // Save asks for a name (the study has one), writes it and closes.
        saveAnswer = dir->filePath("closing.json");
        answer = QMessageBox::Save;
        chart->SaveStudyAs();
        chart->Panel().MinHits->setValue(4);
        chart->RecomputeStudy();
        QVERIFY(chart->close());
        QCOMPARE(asked, 2);
        TChartWindow reopened;
        reopened.OpenStudy(saveAnswer);
        QCOMPARE(reopened.Doc().Result()->Study.MinHits, 4);
        // Nothing changed: no question.
        chart->show();
        QVERIFY(chart->close());
        QCOMPARE(asked, 2);
    }

    void brokenFilesShowTheErrorBoxAndChangeNothing() {
        chart->OpenPrices(kFixtures + "/daily.csv");
        const QString bad = dir->filePath("bad.csv");
        WriteFile(bad, "Date,Open,High,Low,Close\n2024-01-02,1,2,0.5,1.5\n2024-01-03,1,abc,0.5,1.5\n");
        openAnswer = bad;
        const auto boxes = CatchErrorBoxes([&] { chart->findChild<QAction*>("OpenPrices")->trigger(); });
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY2(boxes[0].text.contains("bad.csv") && boxes[0].text.contains("line 3"), qPrintable(boxes[0].text));
        QCOMPARE(boxes[0].title, QStringLiteral("Horavant"));
        QCOMPARE(chart->Scene().Bars().Bars.size(), std::size_t{502});

        const QString badStudy = dir->filePath("bad.json");
        WriteFile(badStudy, "{\"pivots\": [{\"date\": \"2024-01-02\", \"cycles\": [{\"count\": \"x\"}]}]}");
        openAnswer = badStudy;
        const auto studyBoxes = CatchErrorBoxes([&] { chart->findChild<QAction*>("OpenStudy")->trigger(); });
        QCOMPARE(studyBoxes.size(), std::size_t{1});
        QVERIFY2(studyBoxes[0].text.contains("bad.json") && studyBoxes[0].text.contains("/pivots/0/cycles/0/count"),
                 qPrintable(studyBoxes[0].text));
        QVERIFY(!chart->Doc().Result().has_value());
        // The panel's pivots, mistyped: the reader's message, nothing applied.
        chart->OpenStudy(kFixtures + "/study.json");
        const std::size_t clusters = chart->Doc().Result()->Clusters.size();
        chart->Panel().Pivots->setPlainText("[{\"date\": \"2024-13-01\", \"cycles\": []}]");
        const auto panelBoxes = CatchErrorBoxes([&] { chart->Panel().Recompute->click(); });
        QCOMPARE(panelBoxes.size(), std::size_t{1});
        QVERIFY2(panelBoxes[0].text.contains("/pivots/0/date"), qPrintable(panelBoxes[0].text));
        QCOMPARE(chart->Doc().Result()->Clusters.size(), clusters);
        QVERIFY(!chart->Doc().Modified());
        // The window goes on working.
        chart->Navigation().ZoomIn();
        QVERIFY(chart->isVisible());
    }

    void exportPictureAndClusters() {
        chart->OpenStudy(kFixtures + "/study.json");
        saveAnswer = dir->filePath("picture.png");
        auto boxes = CatchErrorBoxes([&] { chart->findChild<QAction*>("ExportPicture")->trigger(); });
        QVERIFY(boxes.empty());
        const QImage image(saveAnswer);
        QCOMPARE(image.size(), chart->Plot().size());
        saveAnswer = dir->filePath("clusters.csv");
        boxes = CatchErrorBoxes([&] { chart->findChild<QAction*>("ExportClustersCsv")->trigger(); });
        QVERIFY(boxes.empty());
        QFile csv(saveAnswer);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray text = csv.readAll();
        QVERIFY(text.contains("Sep 2023 low"));
        saveAnswer = dir->filePath("clusters.ics");
        boxes = CatchErrorBoxes([&] { chart->findChild<QAction*>("ExportClustersIcs")->trigger(); });
        QVERIFY(boxes.empty());
        QFile ics(saveAnswer);
        QVERIFY(ics.open(QIODevice::ReadOnly));
        const QByteArray calendar = ics.readAll();
        QVERIFY(calendar.startsWith("BEGIN:VCALENDAR\r\n"));
        // One all-day event a cluster.
        QCOMPARE(calendar.count("BEGIN:VEVENT"), qsizetype(chart->Doc().Result()->Clusters.size()));
        saveAnswer = dir->filePath("picture.gif");
        boxes = CatchErrorBoxes([&] { chart->findChild<QAction*>("ExportPicture")->trigger(); });
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY(boxes[0].text.contains("picture.gif"));
        QVERIFY(!QFile::exists(saveAnswer));
    }

    void showOnChartFromTheCalculator() {
        chart.reset();
        TChartLauncher launcher(*form);
        // The menu of ListBox1 gains the item; the window's layout does not change.
        const QRect listRect = form->ListBox1->geometry();
        std::unique_ptr<QMenu> menu(CreateResultsMenu(*form, form->ListBox1, form.get()));
        QAction* show = menu->findChild<QAction*>("ShowOnChart");
        QVERIFY(show);
        QCOMPARE(show->text(), QStringLiteral("Show on Chart"));
        show->trigger();
        QVERIFY(launcher.Window() && launcher.Window()->isVisible());
        QCOMPARE(launcher.Window()->windowTitle().remove("[*]"), QStringLiteral("Horavant Chart"));
        launcher.Window()->close();
        // Ctrl+G in the calculator shows it again.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(launcher.Window()->isVisible());
        QCOMPARE(form->ListBox1->geometry(), listRect);
        // Closing the calculator closes the chart as well.
        form->close();
        QTRY_VERIFY(!launcher.Window()->isVisible());
    }

    void crosshairTodayAndKeys() {
        chart->OpenPrices(kFixtures + "/daily.csv");
        chart->SetPivotStrength(15);
        // Today (2024-06-03, the test's clock) as a line.
        QVERIFY(chart->Scene().TodayLine()->visible());
        QCOMPARE(chart->Scene().TodayLine()->point1->coords().x(), Day(2024, 6, 3) + 0.375);
        chart->Plot().xAxis->setRange(Day(2023, 9, 1), Day(2023, 10, 15));
        chart->Plot().replot();
        const double y = chart->Scene().PriceRect()->center().y();
        // On the pivot's own bar: no days from it, and its prices.
        const QString onPivot = chart->Crosshair().Text({chart->Plot().xAxis->coordToPixel(Day(2023, 9, 20)), y});
        QVERIFY2(onPivot.startsWith("9/20/2023   0 days from the low of 9/20/2023") && onPivot.contains("L 4164.51"),
                 qPrintable(onPivot));
        // Five calendar days on; on XNYS sessions, three sessions.
        const QString later = chart->Crosshair().Text({chart->Plot().xAxis->coordToPixel(Day(2023, 9, 25)), y});
        QVERIFY2(later.startsWith("9/25/2023   5 days from the low of 9/20/2023"), qPrintable(later));
        chart->SetCalendar("XNYS");
        chart->Plot().replot();
        const QString sessions =
            chart->Crosshair().Text({chart->Plot().xAxis->coordToPixel(chart->Scene().Spacing().X(Day(2023, 9, 25))), y});
        QVERIFY2(sessions.contains("5 days from the low of 9/20/2023, session 3"), qPrintable(sessions));
        // + and - zoom about the middle, 0 shows everything.
        chart->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(chart.get()));
        const double before = chart->Plot().xAxis->range().size();
        QTest::keyClick(chart.get(), Qt::Key_Plus);
        QCOMPARE(chart->Plot().xAxis->range().size(), before * 0.8);
        QTest::keyClick(chart.get(), Qt::Key_Minus);
        QCOMPARE(chart->Plot().xAxis->range().size(), before);
        // Zoomed out as far as it goes: the years 1 to 9999, each point of
        // which the crosshair can tell (no error).
        for (int i = 0; i < 80; ++i) QTest::keyClick(chart.get(), Qt::Key_Minus);
        QVERIFY(chart->Plot().xAxis->range().upper <= chart->Scene().Spacing().X(2958466));
        QVERIFY(chart->Plot().xAxis->range().lower >= chart->Scene().Spacing().X(-693593));
        chart->Plot().replot();
        const QRect area = chart->Scene().PriceRect()->rect();
        for (int x = area.left(); x <= area.right(); x += 7) QVERIFY(!chart->Crosshair().Text({double(x), y}).isEmpty());
        QTest::keyClick(chart.get(), Qt::Key_0);
        QVERIFY(chart->Plot().xAxis->range().contains(chart->Scene().Spacing().X(Day(2023, 1, 3))));
        QVERIFY(chart->Plot().xAxis->range().contains(chart->Scene().Spacing().X(Day(2024, 12, 31))));
    }

    // Each file of a study is opened once when the study is opened and drawn
    // (as --render does): the kernel's own count of opens in its folder.
    void studyFilesAreOpenedOnce() {
        const QDir folder(dir->path());
        QVERIFY(QFile::copy(kFixtures + "/daily.csv", folder.filePath("daily.csv")));
        WriteFile(folder.filePath("closures.txt"), "2024-07-05 A closure of this study's own\n");
        QFile fixture(kFixtures + "/study.json");
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QByteArray study = fixture.readAll();
        study.replace("\"prices\"", "\"holidays\": \"closures.txt\", \"prices\"");
        WriteFile(folder.filePath("study.json"), study);
        const int watch = inotify_init1(IN_NONBLOCK);
        QVERIFY(watch >= 0);
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(dir->path()).constData(), IN_OPEN) >= 0);
        {
            TChartWindow window;
            window.OpenFile(folder.filePath("study.json"));
            window.Scene().ShowAll();
            window.Plot().replot();
            QCOMPARE(window.Doc().Result()->CountingText, std::string("XNYS sessions, day 0"));
        }
        std::map<std::string, int> opens;
        alignas(inotify_event) char buffer[1 << 16];
        for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0) ++opens[event->name];
                p += sizeof(inotify_event) + event->len;
            }
        close(watch);
        QCOMPARE(opens, (std::map<std::string, int>{{"closures.txt", 1}, {"daily.csv", 1}, {"study.json", 1}}));
    }

    // A study whose price file is missing opens when no pivot needs the
    // prices, and the status line and the panel name the file and the study.
    void studyWithAMissingPriceFileOpens() {
        const QString path = dir->filePath("gone.json");
        WriteFile(path, R"({"prices": "gone.csv", "pivots": [{"date": "2024-01-02", "cycles": [{"count": 5}]}]})");
        const auto boxes = CatchErrorBoxes([&] { Dispatch([&] { chart->OpenFile(path); }); });
        QVERIFY(boxes.empty());
        QCOMPARE(chart->Doc().Result()->Hits.size(), std::size_t{5});
        const QString status = chart->Notes();
        QVERIFY2(status.contains("gone.json: /prices: ") && status.contains("gone.csv"), qPrintable(status));
        QVERIFY2(chart->Panel().Summary->text().contains(status), qPrintable(chart->Panel().Summary->text()));
    }

    // The study panel says what each "pivot": K took, as `horavant-cli study`
    // does: the date, kind and price of the swing.
    void studyPanelShowsWhatEachPricePivotResolvedTo() {
        Dispatch([&] { chart->OpenStudy(kFixtures + "/workbench.json"); });
        QVERIFY(chart->Doc().Result());
        const std::optional<TPivot>& third = chart->Doc().Result()->PricePivots.at(2);
        QVERIFY(third);
        const QString expected = QStringLiteral("/pivots/2 \"Third low of strength 10\": pivot 3 is the low of %1 at %2")
                                     .arg(QString::fromStdString(StudyDateText(third->Time)),
                                          QString::fromStdString(SerialText(third->Price)));
        QVERIFY2(chart->Panel().Summary->text().contains(expected), qPrintable(chart->Panel().Summary->text()));
    }

    // The trader's day on the chart alone: prices, a cycle set drawn on a
    // snapped low, another in XNYS sessions on an exact bar, the calculator's
    // Run pinned, one layer hidden and one restyled, saved, closed and opened
    // again; the clusters are those the command line gives for the file, and
    // undo steps back through every change.
    void wholeWorkflowOnTheChart() {
        chart->resize(1280, 800);
        // The prices beside the study that will be saved.
        QVERIFY(QFile::copy(kFixtures + "/daily.csv", dir->filePath("daily.csv")));
        chart->OpenPrices(dir->filePath("daily.csv"));
        std::vector<TCycleSetPlace> places;
        std::vector<TCycleSetChoice> answers;
        SetAskCycleSet([&](QWidget*, const TCycleSetChoice&, const TCycleSetPlace& place) {
            places.push_back(place);
            const TCycleSetChoice answer = answers.front();
            answers.erase(answers.begin());
            return std::optional<TCycleSetChoice>(answer);
        });
        TCycleSetChoice days;
        days.Set.Offsets = {30, 45, 60, 90};
        days.Set.Name = CycleSetName(days.Set);
        TCycleSetChoice sessions;
        sessions.Set.Offsets = {21, 34, 55};
        sessions.Set.Unit = TCountUnit::Sessions;
        sessions.Set.Name = "Fibonacci sessions";
        sessions.Calendar = "XNYS";
        answers = {days, sessions};
        const TChartScene& scene = chart->Scene();
        auto barIndex = [&](double day) {
            std::size_t index = 0;
            while (scene.Bars().Bars[index].Time != day) ++index;
            return index;
        };
        chart->Plot().xAxis->setRange(scene.Spacing().X(Day(2023, 7, 1)), scene.Spacing().X(Day(2023, 10, 15)));
        chart->Plot().replot();
        auto pixelOf = [&](double day) {
            return QPoint(static_cast<int>(std::lround(chart->Plot().xAxis->coordToPixel(scene.Spacing().X(day)))),
                          scene.PriceRect()->center().y());
        };
        // The tool on (D); a click two bars after the low of 2023-09-20 snaps to it.
        QTest::keyClick(&chart->Plot(), Qt::Key_D);
        QVERIFY(chart->findChild<QAction*>("CycleTool")->isChecked());
        QTest::mouseClick(&chart->Plot(), Qt::LeftButton, {}, pixelOf(Day(2023, 9, 22)));
        QCOMPARE(places.size(), std::size_t{1});
        QCOMPARE(places[0].Start, Day(2023, 9, 20));
        QVERIFY2(places[0].PivotText.contains("low") && places[0].PivotText.contains("snapped"),
                 qPrintable(places[0].PivotText));
        QVERIFY(!places[0].DragEnd);
        // The study begun there takes the bars shown (not read again): the
        // snapped bar stays chosen.
        QCOMPARE(scene.ChosenBar(), std::optional<std::size_t>(barIndex(Day(2023, 9, 20))));
        // Shift keeps the bar's own date: 2023-08-02, a few bars from a pivot.
        QTest::mouseClick(&chart->Plot(), Qt::LeftButton, Qt::ShiftModifier, pixelOf(Day(2023, 8, 2)));
        QCOMPARE(places.size(), std::size_t{2});
        QCOMPARE(places[1].Start, Day(2023, 8, 2));
        QCOMPARE(chart->Doc().Study()->Calendar, std::string("XNYS"));
        QCOMPARE(chart->Doc().Study()->Pivots.size(), std::size_t{2});
        QCOMPARE(chart->Doc().Study()->Pivots[0].Name, std::string("2023-09-20 low"));
        QVERIFY(chart->Doc().Study()->Pivots[0].Kind == TPivotKinds::Low);
        QVERIFY(!chart->Doc().Study()->Pivots[1].Kind);
        // A drag from the low to a later bar offers its length; cancelled.
        SetAskCycleSet([&](QWidget*, const TCycleSetChoice&, const TCycleSetPlace& place) {
            places.push_back(place);
            return std::optional<TCycleSetChoice>();
        });
        QTest::mousePress(&chart->Plot(), Qt::LeftButton, {}, pixelOf(Day(2023, 9, 20)));
        QTest::mouseMove(&chart->Plot(), pixelOf(Day(2023, 10, 4)));
        QTest::mouseRelease(&chart->Plot(), Qt::LeftButton, {}, pixelOf(Day(2023, 10, 4)));
        QCOMPARE(places.size(), std::size_t{3});
        QCOMPARE(places[2].Start, Day(2023, 9, 20));
        QCOMPARE(places[2].DragEnd, std::optional<TSerialDateTime>(Day(2023, 10, 4)));
        QCOMPARE(chart->Doc().Study()->Pivots.size(), std::size_t{2});
        QTest::keyClick(&chart->Plot(), Qt::Key_D);

        // The calculator's Run, pinned (Ctrl+L).
        Run("1/2/2024", "5");
        QVERIFY(chart->Doc().LiveShown());
        QCOMPARE(chart->Layers().Rows().size(), std::size_t{3});
        QTest::keyClick(chart.get(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(!chart->Doc().LiveShown());
        QCOMPARE(chart->Doc().Study()->Pivots.size(), std::size_t{3});
        // The labels carry their units.
        QCOMPARE(LabelTexts(scene, 1), QStringList({"21s", "34s", "55s"}));
        // Every visible layer looks unlike the others.
        std::set<std::pair<QRgb, TLineStyle>> looks;
        for (const TLayer& layer : scene.Layers()) looks.insert({layer.Colour.rgb(), layer.Style});
        QCOMPARE(looks.size(), scene.Layers().size());

        // In the Layers panel: Space hides the sessions' set (row 1), the
        // colour and the style of the Run's (row 2) change.
        QTreeWidget* list = chart->Layers().List;
        chart->Layers().SelectRow(1);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Space);
        QTRY_VERIFY(!chart->Doc().Study()->Pivots[1].Cycles[0].Visible);
        QVERIFY2(chart->Layers().Note->text().contains("do not count in the clusters"),
                 qPrintable(chart->Layers().Note->text()));
        QCOMPARE(scene.Layers().size(), std::size_t{2});
        SetAskColour([](QWidget*, const QColor&) { return QColor(0xE6, 0x9F, 0x00); });
        chart->Layers().SelectRow(2);
        chart->Layers().Colour->click();
        chart->Layers().Style->setCurrentIndex(2);
        emit chart->Layers().Style->activated(2);
        const TStudyCycleSet& run = chart->Doc().Study()->Pivots[2].Cycles[0];
        QCOMPARE(run.Color, std::string("#e69f00"));
        QVERIFY(run.Style == TLineStyle::Dot);

        // Saved beside the prices: the path relative to the study.
        saveAnswer = dir->filePath("workbench.json");
        chart->findChild<QAction*>("SaveStudyAs")->trigger();
        QVERIFY(!chart->Doc().Modified());
        QFile savedFile(saveAnswer);
        QVERIFY(savedFile.open(QIODevice::ReadOnly));
        const QByteArray saved = savedFile.readAll();
        QVERIFY2(saved.contains("\"prices\": \"daily.csv\""), saved.constData());
        QVERIFY(saved.contains("\"visible\": false"));
        QVERIFY(saved.contains("\"style\": \"dot\""));
        const TStudy before = *chart->Doc().Study();
        const std::vector<TLayerRow> rowsBefore = chart->Layers().Rows();
        std::vector<std::pair<QRgb, TLineStyle>> looksBefore;
        for (const TLayer& layer : scene.Layers()) looksBefore.push_back({layer.Colour.rgb(), layer.Style});
        QVERIFY(chart->close());

        TChartWindow reopened;
        reopened.OpenStudy(saveAnswer);
        QCOMPARE(StudyToJson(*reopened.Doc().Study()), StudyToJson(before));
        QCOMPARE(reopened.Layers().Rows().size(), rowsBefore.size());
        std::vector<std::pair<QRgb, TLineStyle>> looksAfter;
        for (const TLayer& layer : reopened.Scene().Layers()) looksAfter.push_back({layer.Colour.rgb(), layer.Style});
        QCOMPARE(looksAfter, looksBefore);
        // The clusters, as the command line gives them for the saved file.
        QProcess cli;
        cli.start(QStringLiteral(HORAVANT_CLI), {"clusters", "--study", saveAnswer, "--output", "csv"});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        TStringWriter writer;
        TOutputBuffer out(writer);
        TStudyResult withChance = *reopened.Doc().Result();
        AddClusterChance(withChance, kDefaultClusterDraws, kDefaultClusterSeed);
        WriteClusters(out, TOutputFormat::Csv, withChance, "20240603T090000Z");
        out.Flush();
        QCOMPARE(QString::fromStdString(writer.text), QString::fromUtf8(cli.readAllStandardOutput()));
        QVERIFY(!reopened.Doc().Result()->Clusters.empty());

        // Undo steps back: the style, the colour, the hiding, the pin, the
        // sessions' set, the first set; redo comes forward again.
        QUndoStack& undo = chart->Doc().Undo();
        QCOMPARE(undo.count(), 6);
        undo.undo();
        QVERIFY(chart->Doc().Study()->Pivots[2].Cycles[0].Style != TLineStyle::Dot);
        undo.undo();
        QVERIFY(chart->Doc().Study()->Pivots[2].Cycles[0].Color != "#e69f00");
        undo.undo();
        QVERIFY(chart->Doc().Study()->Pivots[1].Cycles[0].Visible);
        undo.undo();
        QCOMPARE(chart->Doc().Study()->Pivots.size(), std::size_t{2});
        QVERIFY(chart->Doc().LiveShown());
        undo.undo();
        QCOMPARE(chart->Doc().Study()->Pivots.size(), std::size_t{1});
        undo.undo();
        QVERIFY(!chart->Doc().Study() || chart->Doc().Study()->Pivots.empty());
        QTest::keyClick(chart.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(chart->Doc().Study()->Pivots.size(), std::size_t{1});
        SetAskCycleSet({});
        SetAskColour({});
    }

    // The plot has the keyboard from the start and after each file dialog:
    // the zoom keys never reach the strength box, which changes only when the
    // user goes to it and confirms.
    void zoomKeysNeverChangeTheStrength() {
        openAnswer = kFixtures + "/daily.csv";
        chart->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(chart.get()));
        QCOMPARE(QApplication::focusWidget(), &chart->Plot());
        chart->findChild<QAction*>("OpenPrices")->trigger();
        QCOMPARE(QApplication::focusWidget(), &chart->Plot());
        auto* strength = chart->findChild<QSpinBox*>("PivotStrength");
        QCOMPARE(strength->accessibleName(), QStringLiteral("Pivot strength"));
        const std::size_t pivots = chart->Scene().Bars().Pivots.size();
        const double before = chart->Plot().xAxis->range().size();
        int saves = 0;
        SetAskSaveFileName([&](QWidget*, const QString&, const QString&, const QString&) {
            ++saves;
            return QString();
        });
        QTest::keyClicks(QApplication::focusWidget(), "++1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(strength->value(), 5);
        QCOMPARE(chart->Scene().Bars().Pivots.size(), pivots);
        QCOMPARE(saves, 1);  // Ctrl+E asked where to export the picture
        QCOMPARE(QApplication::focusWidget(), &chart->Plot());
        // After + + and 0 the whole is shown again.
        QVERIFY(chart->Plot().xAxis->range().size() >= before * 0.99);
        // Arrows pan, Home goes to the first bar.
        const double lower = chart->Plot().xAxis->range().lower;
        QTest::keyClick(&chart->Plot(), Qt::Key_Right);
        QVERIFY(chart->Plot().xAxis->range().lower > lower);
        QTest::keyClick(&chart->Plot(), Qt::Key_Left, Qt::ShiftModifier);
        QVERIFY(chart->Plot().xAxis->range().lower < lower);
        // + zooms about the crosshair: its date stays under the pointer.
        const QPoint pointer(chart->Scene().PriceRect()->left() + 60, chart->Scene().PriceRect()->center().y());
        QMouseEvent move(QEvent::MouseMove, QPointF(pointer), chart->Plot().mapToGlobal(QPointF(pointer)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&chart->Plot(), &move);
        const double under = chart->Plot().xAxis->pixelToCoord(pointer.x());
        QVERIFY(chart->Scene().CrosshairX());
        QTest::keyClick(&chart->Plot(), Qt::Key_Plus);
        QVERIFY(std::abs(chart->Plot().xAxis->pixelToCoord(pointer.x()) - under) < 1e-6 * std::abs(under) + 1e-9);
        QVERIFY(chart->Plot().xAxis->range().center() != under);
        // Gone to by Tab-like focus and typed: read only when confirmed.
        strength->setFocus(Qt::TabFocusReason);
        strength->selectAll();
        QTest::keyClicks(strength, "8");
        QCOMPARE(chart->Scene().Bars().Pivots.size(), pivots);
        QTest::keyClick(strength, Qt::Key_Return);
        QCOMPARE(strength->value(), 8);
        QVERIFY(chart->Scene().Bars().Pivots.size() < pivots);
    }

    void cycleSetFormProposesTheDragAsItsStep() {
        TCycleSetForm form;
        form.SetChoice({});
        // From Friday 2024-01-12 to Friday 2024-02-09: 28 days, 4 weeks, 19
        // XNYS sessions (Martin Luther King Day closed).
        form.SetPlace({Day(2024, 1, 12), Day(2024, 2, 9), QStringLiteral("the bar of 1/12/2024")});
        QCOMPARE(form.Step->value(), 28);
        form.Unit->setCurrentIndex(form.Unit->findData(static_cast<int>(TIncrementUnit::Weeks)));
        QCOMPARE(form.Step->value(), 4);
        form.Unit->setCurrentIndex(form.Unit->findData(QStringLiteral("XNYS")));
        QCOMPARE(form.Step->value(), 19);
        form.Count->setValue(3);
        TCycleSetChoice choice = form.Choice();
        QCOMPARE(choice.Set.Offsets, std::vector<int32_t>({19, 38, 57}));
        QCOMPARE(choice.Set.Name, std::string("3 steps of 19 sessions"));
        QVERIFY(choice.Set.Unit == TCountUnit::Sessions);
        QCOMPARE(choice.Calendar, std::string("XNYS"));
        // The calculator's modes, each through the core's own names.
        form.Step->setValue(1);
        form.SquareRoots->setChecked(true);
        form.Base->setText("30");
        choice = form.Choice();
        QVERIFY(choice.Set.Offsets.empty() && choice.Set.Options.SquareRoots);
        QCOMPARE(choice.Set.Name, std::string("3 sessions, square roots, base 30"));
        QVERIFY2(form.Preview->text().contains("3 sessions, square roots"), qPrintable(form.Preview->text()));
        form.OffsetsMode->setChecked(true);
        form.Offsets->setText("30 45 30");
        try {
            form.Choice();
            QFAIL("an offset listed twice was taken");
        } catch (const EConvertError& e) {
            QCOMPARE(e.Message(), std::string("Offsets: 30 is listed twice"));
        }
    }

    // Everything of the cycle tool and the Layers panel from the keyboard:
    // "." and "," choose bars, N opens the dialog on the chosen bar (snapped),
    // F2 renames, Enter edits, Delete removes; Home and End go to the ends.
    void cycleToolAndLayersWithoutAMouse() {
        chart->OpenPrices(kFixtures + "/daily.csv");
        chart->Plot().setFocus();
        const TChartScene& scene = chart->Scene();
        QTest::keyClick(&chart->Plot(), Qt::Key_Home);
        QVERIFY(chart->Plot().xAxis->range().contains(scene.Spacing().X(scene.Bars().Bars.front().Time)));
        QTest::keyClick(&chart->Plot(), Qt::Key_End);
        QVERIFY(chart->Plot().xAxis->range().contains(scene.Spacing().X(scene.Bars().Bars.back().Time)));
        // From the last bar back to the last pivot (Shift+,), then one bar on.
        QTest::keyClick(&chart->Plot(), Qt::Key_Comma);
        QCOMPARE(scene.ChosenBar(), std::optional<std::size_t>(scene.Bars().Bars.size() - 1));
        QTest::keyClick(&chart->Plot(), Qt::Key_Less, Qt::ShiftModifier);
        const std::size_t pivotBar = *scene.ChosenBar();
        QCOMPARE(scene.Bars().Bars[pivotBar].Time, scene.Bars().Pivots.back().Time);
        QTest::keyClick(&chart->Plot(), Qt::Key_Period);
        QCOMPARE(scene.ChosenBar(), std::optional<std::size_t>(pivotBar + 1));
        std::vector<TCycleSetPlace> places;
        SetAskCycleSet([&](QWidget*, const TCycleSetChoice& proposal, const TCycleSetPlace& place) {
            places.push_back(place);
            return std::optional<TCycleSetChoice>(proposal);
        });
        QTest::keyClick(&chart->Plot(), Qt::Key_N);
        QCOMPARE(places.size(), std::size_t{1});
        QCOMPARE(places[0].Start, scene.Bars().Pivots.back().Time);  // snapped back to the pivot
        QCOMPARE(chart->Doc().Study()->Pivots.size(), std::size_t{1});

        QTreeWidget* list = chart->Layers().List;
        QTest::keyClick(chart.get(), Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), list);
        chart->Layers().SelectRow(0);
        QTest::keyClick(list, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != list);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "Classic counts");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(chart->Doc().Study()->Pivots[0].Cycles[0].Name, std::string("Classic counts"));
        list->setFocus();
        chart->Layers().SelectRow(0);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(places.size(), std::size_t{2});
        QTest::keyClick(list, Qt::Key_Delete);
        QVERIFY(chart->Doc().Study()->Pivots.empty());
        QTest::keyClick(chart.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(chart->Doc().Study()->Pivots.size(), std::size_t{1});
        SetAskCycleSet({});
    }

    // The study panel's cycle set fields follow the selected layer, and
    // change it or add one on the chosen bar, as the dialog does.
    void studyPanelEditsACycleSetAsFormFields() {
        chart->OpenStudy(kFixtures + "/study.json");
        chart->Layers().SelectRow(2);
        TCycleSetForm& form = *chart->Panel().CycleSet;
        QVERIFY(form.CountMode->isChecked());
        QCOMPARE(form.Count->value(), 30);
        QCOMPARE(form.Unit->currentData().toInt(), static_cast<int>(TIncrementUnit::Weeks));
        form.Count->setValue(12);
        chart->Panel().ApplyToLayer->click();
        QCOMPARE(chart->Doc().Study()->Pivots[1].Cycles[0].Count, 12);
        QCOMPARE(chart->Doc().Study()->Pivots[1].Cycles[0].Name, std::string("12 weeks, equal steps"));
        // A new set on the chosen bar, from the same fields.
        const std::size_t bar = chart->Scene().Bars().Bars.size() - 1;
        chart->Scene().SetChosenBar(bar);
        form.OffsetsMode->setChecked(true);
        form.Offsets->setText("10, 20");
        chart->Panel().AddOnChosenBar->click();
        QCOMPARE(chart->Doc().Study()->Pivots.size(), std::size_t{3});
        QCOMPARE(chart->Doc().Study()->Pivots[2].Cycles[0].Offsets, std::vector<int32_t>({10, 20}));
        chart->Doc().Undo().undo();
        chart->Doc().Undo().undo();
        QCOMPARE(chart->Doc().Study()->Pivots.size(), std::size_t{2});
        QCOMPARE(chart->Doc().Study()->Pivots[1].Cycles[0].Count, 30);
    }

    // A pivot whose lines all fall outside the range: the status line and
    // the panel say so.
    void aSetOutsideTheRangeIsNamed() {
        const QString path = dir->filePath("range.json");
        WriteFile(path, R"({"from": "2024-01-01", "to": "2024-03-31", "pivots": [
            {"name": "Early", "date": "2024-01-01", "cycles": [{"offsets": [10, 20, 30]}]},
            {"name": "Late", "date": "2024-06-01", "cycles": [{"offsets": [30]}]}]})");
        chart->OpenStudy(path);
        QCOMPARE(chart->Scene().Layers().size(), std::size_t{2});
        QCOMPARE(chart->Scene().Layers()[1].Lines.size(), std::size_t{0});
        const QString status = chart->Notes();
        QVERIFY2(status.contains("Late") && status.contains("no line between 2024-01-01 and 2024-03-31"),
                 qPrintable(status));
        QVERIFY(chart->Panel().Summary->text().contains(status));
        QVERIFY(chart->Layers().Note->text().contains("No line in the range: offsets in days"));
    }

    void commandLineArguments() {
        auto parse = [](std::vector<const char*> args) {
            args.insert(args.begin(), "horavant");
            return ChartArgumentsOf(static_cast<int>(args.size()), const_cast<char**>(args.data()));
        };
        TChartArguments a = parse({"--chart", "s.json"});
        QVERIFY(a.Chart && !a.Render);
        QCOMPARE(a.File, QStringLiteral("s.json"));
        a = parse({"--chart"});
        QVERIFY(a.Chart && a.File.isEmpty());
        a = parse({"--render", "s.json", "--output", "p.svg", "--size", "640x400"});
        QVERIFY(a.Render);
        QCOMPARE(a.Size, QSize(640, 400));
        // A date alone is its whole day, from and to alike.
        a = parse({"--render", "s.json", "--output", "p.png", "--from", "2024-03-01", "--to", "2024-03-01"});
        QCOMPARE(*a.From, Day(2024, 3, 1));
        QCOMPARE(*a.To, Day(2024, 3, 1));
        // Qt's own options and their values are left to Qt, not taken for the file.
        a = parse({"-platform", "offscreen", "--chart", "-style", "Fusion", "s.json"});
        QVERIFY(a.Chart);
        QCOMPARE(a.File, QStringLiteral("s.json"));
        QVERIFY(ReadWindowArguments({"horavant", "-style", "Fusion"}).StyleAsked);
        QVERIFY(ReadWindowArguments({"horavant", "--version", "--help"}).Version);
        QVERIFY(!ReadWindowArguments({"horavant", "--version", "--help"}).Help);
        // An option neither the program's nor Qt's is named as given; Qt's own pass.
        QCOMPARE(ReadWindowArguments({"horavant", "-reverse", "--bogus"}).Unknown, QStringLiteral("--bogus"));
        QCOMPARE(ReadWindowArguments({"horavant", "-bogus=3"}).Unknown, QStringLiteral("-bogus"));
        QVERIFY(ReadWindowArguments({"horavant", "-reverse", "-platform", "offscreen"}).Unknown.isEmpty());
        try {
            parse({"--chart", "--output"});
            QFAIL("an option without its value was taken");
        } catch (const EConvertError& e) {
            QCOMPARE(e.Message(), std::string("--output needs a value"));
        }
        for (const std::vector<const char*>& bad :
             std::vector<std::vector<const char*>>{{"--render", "s.json"},
                                                   {"--render", "s.json", "--output", "p.png", "--size", "0x10"},
                                                   {"--render", "s.json", "--output", "p.png", "--size", "big"},
                                                   {"--chart", "--render", "s.json", "--output", "p.png"},
                                                   {"--output", "p.png"},
                                                   {"--render", "s.json", "--output", "p.png", "--from", "2024-03-02",
                                                    "--to", "2024-03-01"},
                                                   {"--render", "s.json", "--output", "p.png", "--from",
                                                    "2024-03-01T10:00", "--to", "2024-03-01T10:00"},
                                                   {"--render"}}) {
            bool refused = false;
            try {
                parse(bad);
            } catch (const EConvertError&) {
                refused = true;
            }
            QVERIFY2(refused, bad.front());
        }
    }
};

QTEST_MAIN(ChartWindowTest)
#include "chart_window_test.moc"
