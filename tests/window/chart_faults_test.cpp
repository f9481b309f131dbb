// What a trader hit on the chart, each case as it went wrong: saving a study
// opened by a bare file name, replacing a changed study without asking, an
// emptied study saved, the keyboard leaving the Layers panel, shortcuts and
// mnemonics that clash, the readout hidden by notes, prices under a decimal
// comma, the back-test's rule and prices, and the cycle tool past the last bar.
#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <set>
#include <memory>

#include "base/clock.h"
#include "base/errors.h"
#include "base/iso_date.h"
#include "base/serial_date.h"
#include "chart_backtest.h"
#include "chart_layer.h"
#include "chart_navigation.h"
#include "chart_reading.h"
#include "chart_settings.h"
#include "chart_spacing.h"
#include "chart_test_dialogs.h"
#include "chart_window.h"
#include "clusters_panel.h"
#include "crosshair.h"
#include "cycle_set_dialog.h"
#include "cycle_set_templates.h"
#include "cycle_tool.h"
#include "hover_text.h"
#include "layers_panel.h"
#include "live_run.h"
#include "results_export.h"
#include "session_separators.h"
#include "study_panel.h"
#include "text/date_text.h"
#include "text/regional.h"

using namespace horavant;
using namespace horavant::chart;

namespace {
const QString kFixtures = QStringLiteral(HORAVANT_CHART_FIXTURES);
const QString kPrices = QStringLiteral(HORAVANT_PRICE_FIXTURES);

double Day(int year, int month, int day) {
    return *SerialFromCalendarDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                                   static_cast<uint16_t>(day));
}

// The mnemonic of a text ("Sa&ve" gives V), or 0.
QChar Mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toUpper();
            ++i;
        }
    return {};
}
}  // namespace

// A calculator's Run of a few day counts from a start, run again from the
// start the chart asks for.
class TDaysRun : public TLiveRun {
public:
    TSerialDateTime Start = 0;
    TRun Current() const override {
        TRun run;
        if (Start == 0) return run;
        TStudyPivot pivot;
        pivot.Name = "Run";
        pivot.Date = Start;
        TStudyCycleSet set;
        set.Offsets = {10, 20, 30};
        pivot.Cycles = {set};
        run.Pivot = pivot;
        return run;
    }
    void RunFrom(const QString& start) override {
        Start = Day(2024, 1, 1);
        for (TSerialDateTime day = Start; day < Start + 400; ++day)
            if (QString::fromStdString(DateTimeToText(day)) == start) Start = day;
        emit Changed();
    }
};

class ChartFaultsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TChartWindow> chart;
    std::shared_ptr<horavant::test::TAnsweringDialogs> dialogs;
    QString workingFolder;

    // The study fixture and its prices copied into the test's folder.
    QString CopyFixtures() {
        for (const char* name : {"study.json", "daily.csv"})
            QFile::copy(kFixtures + "/" + name, dir->filePath(name));
        return dir->filePath("study.json");
    }

private slots:
    // The settings (the cycle set templates) go to the test's own folder.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        // Each case starts without views or templates kept by another.
        ChartSettings().clear();
        SetCurrentRegionalFormats(UnitedStatesFormats());
        SetClockSource([] { return TLocalTime{2024, 6, 3, 9, 0, 0, 0}; });
        dir = std::make_unique<QTemporaryDir>();
        workingFolder = QDir::currentPath();
        dialogs = std::make_shared<horavant::test::TAnsweringDialogs>();
        chart = std::make_unique<TChartWindow>();
        chart->SetDialogs(dialogs);
        chart->resize(1280, 800);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
    }

    void cleanup() {
        chart.reset();
        QDir::setCurrent(workingFolder);
        SetAskSaveFileName({});
        SetCurrentRegionalFormats(UnitedStatesFormats());
        SetClockSource({});
        dir.reset();
    }

    // `horavant --chart study.json`: the study is saved where it was read.
    void aStudyOpenedByABareNameSaves_data() {
        QTest::addColumn<bool>("asFile");
        QTest::newRow("OpenStudy") << false;
        QTest::newRow("OpenFile") << true;
    }
    void aStudyOpenedByABareNameSaves() {
        QFETCH(bool, asFile);
        CopyFixtures();
        QVERIFY(QDir::setCurrent(dir->path()));
        if (asFile) chart->OpenFile(QStringLiteral("study.json"));
        else chart->OpenStudy(QStringLiteral("study.json"));
        // Changed as a layer (the study's folder as it was read).
        chart->SetLayerVisible(1, false);
        QVERIFY(chart->Doc().Modified());
        QVERIFY(chart->SaveStudy());
        QVERIFY(!chart->Doc().Modified());
        TChartWindow reopened;
        reopened.OpenStudy(dir->filePath("study.json"));
        QVERIFY(!reopened.Doc().Study()->Pivots[0].Cycles[1].Visible);
        QCOMPARE(reopened.Doc().Study()->Prices, std::string("daily.csv"));
        // Save As by a bare name too.
        SetAskSaveFileName([](QWidget*, const QString&, const QString&, const QString&) { return QStringLiteral("copy.json"); });
        QVERIFY(chart->SaveStudyAs());
        QVERIFY(QFile::exists(dir->filePath("copy.json")));
    }

    // Open Study asks about unsaved changes, as closing does; cancelled, the
    // study and its undo history stay.
    void openStudyAsksAboutUnsavedChanges() {
        chart->OpenStudy(kFixtures + "/study.json");
        chart->Panel().MinHits->setValue(2);
        chart->RecomputeStudy();
        dialogs->AnswerOpen = [](QWidget*, const QString&, const QString&) { return kFixtures + "/workbench.json"; };
        dialogs->AnswerUnsaved = [](QWidget*) { return QMessageBox::Cancel; };
        QAction* open = chart->findChild<QAction*>(QStringLiteral("OpenStudy"));
        open->trigger();
        QCOMPARE(dialogs->UnsavedAsked, 1);
        QCOMPARE(chart->Doc().Study()->MinHits, 2);
        QCOMPARE(chart->Doc().Undo().count(), 1);
        dialogs->AnswerUnsaved = [](QWidget*) { return QMessageBox::Discard; };
        open->trigger();
        QCOMPARE(dialogs->UnsavedAsked, 2);
        QCOMPARE(chart->Doc().Path(), kFixtures + "/workbench.json");
        QCOMPARE(chart->Doc().Undo().count(), 0);
    }

    // Pivots a bar apart keep readable names: the second name goes a line
    // further from its diamond rather than over the first.
    void pivotNamesCloseTogetherDoNotOverlap() {
        QFile::copy(kFixtures + "/daily.csv", dir->filePath("daily.csv"));
        QFile file(dir->filePath("close.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"prices": "daily.csv", "pivots": [
            {"name": "the swing low of January", "date": "2023-01-04", "cycles": [{"count": 2}]},
            {"name": "the retest of the low", "date": "2023-01-05", "cycles": [{"count": 2}]},
            {"name": "far away", "date": "2023-06-01", "cycles": [{"count": 2}]}]})");
        file.close();
        chart->OpenStudy(file.fileName());
        const auto x = [&](const char* day) { return chart->Scene().Spacing().X(*IsoDateDay(day)); };
        chart->Plot().xAxis->setRange(x("2022-12-20"), x("2023-07-01"));
        chart->Plot().replot();
        const std::vector<QCPItemText*>& names = chart->Reading().PivotNames();
        QCOMPARE(names.size(), std::size_t{3});
        QCOMPARE(names[0]->text(), QStringLiteral("\u25c6\nthe swing low of January"));
        QCOMPARE(names[1]->text(), QStringLiteral("\u25c6\n\nthe retest of the low"));
        QCOMPARE(names[2]->text(), QStringLiteral("\u25c6\nfar away"));
    }

    // Remove All Layers: no name stays drawn, and Save refuses what no
    // reader takes, keeping the file as it was.
    void anEmptiedStudyIsNotSaved() {
        const QString path = CopyFixtures();
        chart->OpenStudy(path);
        QCOMPARE(chart->Reading().PivotNames().size(), std::size_t{2});
        chart->RemoveAllLayers();
        QVERIFY(chart->Reading().PivotNames().empty());
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray text = before.readAll();
        before.close();
        try {
            chart->SaveStudyTo(path);
            QFAIL("an empty study was saved");
        } catch (const Exception& e) {
            QVERIFY2(QString::fromStdString(e.Message()).startsWith("The study has no pivots"), e.Message().c_str());
        }
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), text);
        // Undone, it saves again.
        chart->Doc().Undo().undo();
        chart->SaveStudyTo(path);
        QVERIFY(!chart->Doc().Modified());
    }

    // A set of time ratios, a planet's degrees or events is no projection:
    // Edit and Apply to Layer refuse it, and the study keeps it (anniversaries
    // the fields hold).
    void aSetTheFieldsCannotHoldIsNotEdited() {
        const QString path = CopyFixtures();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"calendar": "XNYS", "tolerance": 3, "minHits": 2, "prices": "daily.csv",
            "pivots": [{"name": "low", "date": "2023-10-27", "kind": "low", "cycles": [{"count": 5}]},
                       {"name": "high", "date": "2024-01-12", "kind": "high",
                        "cycles": [{"name": "fib", "ratios": [0.618, 1, 1.618], "of": "low"},
                                   {"name": "years", "anniversaries": [1]}]}]})");
        file.close();
        chart->OpenStudy(path);
        const std::string before = StudyToJson(chart->Doc().Document());
        TCycleSetChoice plain;
        plain.Set.Offsets = {10};
        for (const int row : {1}) {
            for (const auto& edit : {std::function<void()>([&] { chart->EditLayer(row); }),
                                     std::function<void()>([&] { chart->ApplyCycleSet(row, plain); })}) {
                try {
                    edit();
                    QFAIL("a set the fields cannot hold was edited");
                } catch (const EConvertError& e) {
                    QVERIFY2(QString::fromStdString(e.Message()).contains("Study Panel"), e.Message().c_str());
                }
            }
        }
        QCOMPARE(StudyToJson(chart->Doc().Document()), before);
        // A projection is still edited as before.
        chart->ApplyCycleSet(0, plain);
        QCOMPARE(chart->Doc().Document().Pivots[0].Cycles[0].Offsets, std::vector<int32_t>{10});
    }

    // Every kind of set labels its lines with its own unit ("90°", not "90d").
    void eachKindOfSetLabelsItsUnit() {
        TStudyCycleSet days, sessions, ratios, years, planet, events;
        sessions.Unit = TCountUnit::Sessions;
        ratios.Ratios = {0.618};
        years.Anniversaries = {1};
        planet.Planet = TBody::Sun;
        events.Events = TAstroQuery{};
        const std::pair<const TStudyCycleSet*, QString> cases[] = {
            {&days, "d"}, {&sessions, "s"}, {&ratios, ""}, {&years, "y"}, {&planet, QString(QChar(0x00B0))}, {&events, ""}};
        for (const auto& [set, suffix] : cases) QCOMPARE(UnitSuffix(*set), suffix);
    }

    // Colour..., the style box and Remove leave the keyboard in the panel.
    void layersPanelKeepsTheFocus_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("Colour") << QStringLiteral("Colour");
        QTest::newRow("Style") << QStringLiteral("Style");
        QTest::newRow("Remove") << QStringLiteral("Remove");
    }
    void layersPanelKeepsTheFocus() {
        QFETCH(QString, control);
        chart->OpenStudy(kFixtures + "/study.json");
        dialogs->AnswerColour = [](QWidget*, const QColor&) { return QColor(0xE6, 0x9F, 0x00); };
        TLayersPanel& panel = chart->Layers();
        panel.SelectRow(0);
        panel.List->setFocus(Qt::TabFocusReason);
        const int undo = chart->Doc().Undo().count();
        if (control == "Colour") QTest::mouseClick(panel.Colour, Qt::LeftButton);
        if (control == "Remove") QTest::mouseClick(panel.Remove, Qt::LeftButton);
        if (control == "Style") {
            panel.Style->setFocus();
            QTest::keyClick(panel.Style, Qt::Key_Down);
        }
        QCOMPARE(chart->Doc().Undo().count(), undo + 1);
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus && panel.isAncestorOf(focus), focus ? qPrintable(focus->objectName()) : "no focus");
        QVERIFY(panel.CurrentRow() >= 0);
    }

    // No key does two things: each shortcut is one entry's, none is the Alt
    // of a menu, and each menu's mnemonics (and the window's buttons') differ.
    void noShortcutOrMnemonicIsAmbiguous() {
        chart->findChild<QDockWidget*>(QStringLiteral("StudyDock"))->show();
        std::map<QString, QString> keys;  // key -> the entry that has it
        const auto take = [&](const QKeySequence& key, const QString& who) {
            if (key.isEmpty()) return;
            const QString text = key.toString();
            QVERIFY2(!keys.count(text), qPrintable(text + ": " + keys[text] + " and " + who));
            keys[text] = who;
        };
        for (QAction* menu : chart->menuBar()->actions())
            take(QKeySequence(QStringLiteral("Alt+") + Mnemonic(menu->text())), menu->text());
        for (QAction* action : chart->findChildren<QAction*>()) {
            if (action->menu()) continue;
            for (const QKeySequence& key : action->shortcuts()) take(key, action->text());
        }
        // Buttons answer to Alt and their mnemonic anywhere in the window.
        for (QAbstractButton* button : chart->findChildren<QAbstractButton*>())
            if (!Mnemonic(button->text()).isNull() && button->isVisibleTo(chart.get()))
                take(QKeySequence(QStringLiteral("Alt+") + Mnemonic(button->text())), button->text());
        for (QMenu* menu : chart->findChildren<QMenu*>()) {
            std::map<QChar, QString> seen;
            for (QAction* action : menu->actions()) {
                const QChar m = Mnemonic(action->text());
                if (m.isNull()) continue;
                QVERIFY2(!seen.count(m), qPrintable(menu->title() + ": " + seen[m] + " and " + action->text()));
                seen[m] = action->text();
            }
        }
    }

    // A note of the study stands beside the crosshair's readout, not over it.
    void theReadoutHasAPlaceOfItsOwn() {
        QFile file(dir->filePath("narrow.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"prices": "%1", "from": "2024-01-02", "to": "2024-01-31", "pivots": [
            {"date": "2023-09-20", "cycles": [{"offsets": [1000]}]}]})").arg(kFixtures + "/daily.csv").toUtf8());
        file.close();
        chart->OpenStudy(file.fileName());
        QVERIFY2(chart->Notes().contains("no line between"), qPrintable(chart->Notes()));
        QCustomPlot& plot = chart->Plot();
        const QRect prices = chart->Scene().PriceRect()->rect();
        QTest::mouseMove(&plot, prices.center());
        QVERIFY(!chart->Readout().text().isEmpty());
        QVERIFY(chart->Readout().isVisible());
        QVERIFY(chart->Notes().contains("no line between"));
    }

    // The readout's prices with the regional decimal mark, as the axis has
    // them, and "1 day" for one.
    void readoutInTheRegionalFormat() {
        TRegionalFormats german = UnitedStatesFormats();
        german.DecimalMark = ',';
        SetCurrentRegionalFormats(german);
        chart->OpenPrices(kFixtures + "/daily.csv");
        const std::vector<TPivotMark>& pivots = chart->Scene().Bars().Pivots;
        QVERIFY(!pivots.empty());
        const TSerialDateTime pivot = pivots.back().Time;
        const std::vector<TBar>& bars = chart->Scene().Bars().Bars;
        std::size_t after = 0;
        while (bars[after].Time != pivot) ++after;
        QCustomPlot& plot = chart->Plot();
        chart->Navigation().ShowAll();
        const double y = chart->Scene().PriceRect()->center().y();
        plot.xAxis->setRange(chart->Scene().Spacing().X(pivot) - 5, chart->Scene().Spacing().X(pivot) + 5);
        plot.replot();
        // The calendar day after the pivot, when a bar stands on it.
        for (std::size_t next = after + 1; next < bars.size() && next < after + 4; ++next) {
            if (std::floor(bars[next].Time) - std::floor(pivot) != 1) continue;
            const QString text =
                chart->Crosshair().Text({plot.xAxis->coordToPixel(chart->Scene().Spacing().X(bars[next].Time)), y});
            QVERIFY2(text.contains(QStringLiteral("   1 day from the ")), qPrintable(text));
        }
        const QString onPivot =
            chart->Crosshair().Text({plot.xAxis->coordToPixel(chart->Scene().Spacing().X(pivot)), y});
        QVERIFY2(onPivot.contains(QStringLiteral("   0 days from the ")), qPrintable(onPivot));
        const TBar& bar = bars[after];
        const QString close = QString::number(bar.Close, 'g', 10).replace(QLatin1Char('.'), QLatin1Char(','));
        QVERIFY2(onPivot.endsWith(QStringLiteral("C ") + close), qPrintable(onPivot));
        QVERIFY(!onPivot.contains(QLatin1Char('.')) || onPivot.indexOf(QLatin1Char('.')) < onPivot.indexOf(QStringLiteral("O ")));
    }

    // The crosshair's tags: with its lines after a zoom or a pan, the date
    // of the candle under the pointer on either half of it (with its time
    // for intraday bars), and whole however long.
    void crosshairTagsStayWithTheirLines_data() {
        QTest::addColumn<QString>("prices");
        QTest::newRow("daily") << kFixtures + "/daily.csv";
        QTest::newRow("hourly") << kPrices + "/yfinance_hourly.csv";
    }
    void crosshairTagsStayWithTheirLines() {
        QFETCH(QString, prices);
        chart->OpenPrices(prices);
        QCustomPlot& plot = chart->Plot();
        const std::vector<TBar>& bars = chart->Scene().Bars().Bars;
        const TChartSpacing& spacing = chart->Scene().Spacing();
        const std::size_t middle = bars.size() / 2;
        plot.xAxis->setRange(spacing.X(bars[middle - 5].Time), spacing.X(bars[middle + 5].Time));
        plot.replot();
        const QCPAxisRect* area = chart->Scene().PriceRect();
        const double centre = plot.xAxis->coordToPixel(spacing.X(bars[middle].Time));
        const double next = plot.xAxis->coordToPixel(spacing.X(bars[middle + 1].Time));
        const double y = area->top() + area->height() * 0.5;
        QCPItemText* date = chart->Crosshair().DateTag();
        QCPItemText* price = chart->Crosshair().PriceTag();
        const QString named = QString::fromStdString(DateTimeToText(bars[middle].Time));
        if (bars[middle].Time != std::floor(bars[middle].Time)) QVERIFY2(named.contains(QLatin1Char(':')), qPrintable(named));
        // A quarter of the way to either neighbour: the same candle.
        for (const double x : {centre - (next - centre) / 4, centre + (next - centre) / 4}) {
            QTest::mouseMove(&plot, QPoint(static_cast<int>(std::lround(x)), static_cast<int>(y)));
            QCOMPARE(date->text(), named);
        }
        // Zoomed and panned: the tags stand where the lines do.
        chart->Navigation().ZoomIn();
        chart->Navigation().Pan(0.02);
        const double lineX = plot.xAxis->coordToPixel(*chart->Scene().CrosshairX());
        QVERIFY(std::abs(date->position->pixelPosition().x() - lineX) < 1 || !date->visible());
        QCOMPARE(date->text(), named);
        // A long price, at a price axis of the narrowest: whole.
        plot.yAxis->setRange(123456.5, 123457.5);
        QTest::mouseMove(&plot, QPoint(static_cast<int>(centre), static_cast<int>(y)));
        QVERIFY(price->text().size() >= 5);
        QVERIFY2(price->topLeft->pixelPosition().x() >= 0, qPrintable(price->text()));
        QVERIFY(date->topLeft->pixelPosition().x() >= 0);
        QVERIFY(date->bottomRight->pixelPosition().x() <= plot.width());
    }

    // The cycle set's numbers in the regional decimal format, as the
    // calculator's boxes have them.
    void cycleSetNumbersUnderADecimalComma() {
        TRegionalFormats german = UnitedStatesFormats();
        german.DecimalMark = ',';
        SetCurrentRegionalFormats(german);
        TCycleSetForm form;
        TCycleSetChoice choice;
        choice.Set.Unit = TCountUnit::Other;
        choice.Set.Count = 3;
        choice.Set.Options.SquareRoots = true;
        choice.Set.Base = 2.5;
        form.SetChoice(choice);
        QCOMPARE(form.Other->text(), QStringLiteral("365,2422"));
        QCOMPARE(form.Base->text(), QStringLiteral("2,5"));
        form.Other->setText(QStringLiteral("29,53"));
        const TCycleSetChoice read = form.Choice();
        QCOMPARE(read.Set.Other, 29.53);
        QCOMPARE(read.Set.Base, 2.5);
        form.Other->setText(QStringLiteral("29.53"));
        QVERIFY_THROWS_EXCEPTION(EConvertError, form.Choice());
    }

    // A set counted on a calendar the unit box does not list (the bars of the
    // price file) is edited without becoming a set of minutes.
    void aSetOnTheBarsCalendarKeepsItsUnit() {
        for (const TCountUnit unit : {TCountUnit::Sessions, TCountUnit::TradingHours}) {
            TCycleSetForm form;
            TCycleSetChoice choice;
            choice.Set.Unit = unit;
            choice.Set.Count = 4;
            choice.Calendar = "bars+XNYS";
            form.SetChoice(choice);
            form.SetChoice(choice);  // shown again, listed once
            QCOMPARE(form.Unit->findData(QStringLiteral("bars+XNYS")), form.Unit->currentIndex());
            const TCycleSetChoice read = form.Choice();
            QCOMPARE(read.Set.Unit, unit);
            QCOMPARE(read.Calendar, std::string("bars+XNYS"));
        }
    }

    // A spacing chosen by hand stays when Use as Start runs the calculator.
    void useAsStartKeepsTheSpacing() {
        TDaysRun run;
        TChartWindow window(&run);
        window.OpenPrices(kFixtures + "/daily.csv");
        window.findChild<QAction*>(QStringLiteral("Spacing_XNYS"))->trigger();
        QVERIFY(window.Scene().Spacing().CountsSessions());
        window.Scene().SetChosenBar(window.Scene().Bars().Bars.size() - 30);
        window.UpdateActions();
        window.findChild<QAction*>(QStringLiteral("UseAsStart"))->trigger();
        window.RefreshLiveLayer();
        QVERIFY(window.Doc().LiveShown());
        QCOMPARE(*window.Doc().Document().Pivots.front().Date, window.Scene().Bars().Bars[window.Scene().Bars().Bars.size() - 30].Time);
        QVERIFY(window.Scene().Spacing().CountsSessions());
        QVERIFY(window.findChild<QAction*>(QStringLiteral("Spacing_XNYS"))->isChecked());
    }

    // Past 48 layers the looks still differ, and a set's own colour or style stays.
    void everyLayerLooksUnlikeTheOthers() {
        TStudy study;
        study.Pivots.resize(1);
        study.Pivots[0].Cycles.resize(200);
        study.Pivots[0].Cycles[7].Color = "#000000";
        study.Pivots[0].Cycles[9].Style = TLineStyle::Dot;  // a style without a colour
        AssignLooks(study);
        std::set<std::pair<std::string, TLineStyle>> looks;
        for (const TStudyCycleSet& set : study.Pivots[0].Cycles) looks.insert({set.Color, set.Style});
        QCOMPARE(looks.size(), std::size_t{200});
        QCOMPARE(study.Pivots[0].Cycles[7].Color, std::string("#000000"));
        QCOMPARE(study.Pivots[0].Cycles[9].Style, TLineStyle::Dot);
        QVERIFY(!study.Pivots[0].Cycles[9].Color.empty());
    }

    // On intraday bars the cycle tool counts minutes: a drag of three hours
    // proposes a step of 180, and the readout tells it in hours.
    void theCycleToolOnIntradayBars() {
        chart->OpenPrices(kPrices + "/yfinance_hourly.csv");
        const std::vector<TBar>& bars = chart->Scene().Bars().Bars;
        std::size_t from = 0;
        while (from + 3 < bars.size() && std::abs((bars[from + 3].Time - bars[from].Time) * 24 - 3) > 1e-6) ++from;
        QVERIFY(from + 3 < bars.size());
        std::optional<TCycleSetChoice> proposed;
        std::optional<TCycleSetPlace> placed;
        dialogs->AnswerCycleSet = [&](QWidget*, const TCycleSetChoice& proposal, const TCycleSetPlace& place) {
            proposed = proposal;
            placed = place;
            return std::nullopt;
        };
        chart->CycleTool().NewCycleSetOnBar(from, true, bars[from + 3].Time);
        QVERIFY(proposed);
        QCOMPARE(proposed->Set.Unit, TCountUnit::Minutes);
        TCycleSetForm form;
        form.SetChoice(*proposed);
        form.SetPlace(*placed);
        QCOMPARE(form.Step->value(), 180);
    }

    // On intraday bars of a study with session hours, the cycle tool counts
    // the calendar's trading minutes, and the dialog offers its trading
    // hours: chosen, the drag of three hours is a step of 3, and the set joins
    // the study and is saved and reopened in trading hours.
    void theCycleToolCountsTradingTimeOfTheStudysCalendar() {
        QFile::copy(kPrices + "/yfinance_hourly.csv", dir->filePath("hourly.csv"));
        {
            QFile file(dir->filePath("study.json"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(R"({"calendar": "XNYS", "prices": "hourly.csv", "pivots": [
                {"date": "2024-03-08T09:30", "cycles": [{"count": 2}]}]})");
        }
        chart->OpenStudy(dir->filePath("study.json"));
        QVERIFY(chart->Doc().Study());
        const std::vector<TBar>& bars = chart->Scene().Bars().Bars;
        std::size_t from = 0;
        while (from + 3 < bars.size() && std::abs((bars[from + 3].Time - bars[from].Time) * 24 - 3) > 1e-6) ++from;
        QVERIFY(from + 3 < bars.size());
        std::optional<TCycleSetChoice> chosen;
        dialogs->AnswerCycleSet = [&](QWidget*, const TCycleSetChoice& proposal, const TCycleSetPlace& place) {
            TCycleSetForm form;
            form.SetChoice(proposal);
            form.SetPlace(place);
            [&] {
                QCOMPARE(proposal.Set.Unit, TCountUnit::TradingMinutes);
                QCOMPARE(proposal.Calendar, std::string("XNYS"));
                QCOMPARE(form.Unit->currentText(), QStringLiteral("trading minutes of XNYS"));
                QCOMPARE(form.Step->value(), 180);
                const int hours = form.Unit->findText(QStringLiteral("trading hours of XNYS"));
                QVERIFY(hours > 0);
                form.Unit->setCurrentIndex(hours);
                QCOMPARE(form.Step->value(), 3);
                QVERIFY2(!form.Preview->text().contains(QStringLiteral("session hours")), qPrintable(form.Preview->text()));
            }();
            chosen = form.Choice();
            return chosen;
        };
        chart->CycleTool().NewCycleSetOnBar(from, true, bars[from + 3].Time);
        QVERIFY(chosen);
        QCOMPARE(chosen->Set.Unit, TCountUnit::TradingHours);
        QCOMPARE(chosen->Calendar, std::string("XNYS"));
        QVERIFY(chart->SaveStudy());
        TChartWindow reopened;
        reopened.OpenStudy(dir->filePath("study.json"));
        QVERIFY(reopened.Doc().Study());
        const TStudyPivot& pivot = reopened.Doc().Study()->Pivots.back();
        QCOMPARE(pivot.Cycles.back().Unit, TCountUnit::TradingHours);
        // Equal steps of 3 for the form's 25 cycles.
        std::vector<int32_t> steps;
        for (int32_t k = 1; k <= 25; ++k) steps.push_back(3 * k);
        QCOMPARE(pivot.Cycles.back().Offsets, steps);
        QCOMPARE(reopened.Doc().Study()->Calendar, std::string("XNYS"));
    }

    // The toolbar carries the actions it was handed, the Study panel's toggle among them.
    void theToolbarCarriesItsActions() {
        QToolBar* tools = chart->findChild<QToolBar*>(QStringLiteral("ChartToolBar"));
        QStringList texts;
        for (QAction* action : tools->actions()) texts << action->text();
        QVERIFY2(texts.contains(QStringLiteral("Study &Panel")), qPrintable(texts.join(", ")));
        QVERIFY(texts.contains(QStringLiteral("Sa&ve Study")));
    }

    // With a bar chosen, the readout counts from it to the bar under the
    // pointer; with Ctrl, the crosshair takes the bar's nearest price.
    void countFromTheChosenBarAndTheMagnet() {
        chart->OpenPrices(kFixtures + "/daily.csv");
        chart->findChild<QAction*>(QStringLiteral("Spacing_XNYS"))->trigger();
        QCustomPlot& plot = chart->Plot();
        const std::vector<TBar>& bars = chart->Scene().Bars().Bars;
        const TChartSpacing& spacing = chart->Scene().Spacing();
        const std::size_t anchor = bars.size() - 30, to = bars.size() - 20;
        plot.xAxis->setRange(spacing.X(bars[anchor - 5].Time), spacing.X(bars[to + 5].Time));
        plot.replot();
        chart->Scene().SetChosenBar(anchor);
        const QCPAxisRect* area = chart->Scene().PriceRect();
        const QPointF at(plot.xAxis->coordToPixel(spacing.X(bars[to].Time)), area->top() + area->height() * 0.5);
        const long days = std::lround(std::floor(bars[to].Time) - std::floor(bars[anchor].Time));
        const QString text = chart->Crosshair().Text(at);
        QVERIFY2(text.contains(QStringLiteral("from the chosen bar: 10 bars, 10 sessions, %1 calendar days").arg(days)),
                 qPrintable(text));
        // The magnet: the bar's high, low, open or close, whichever is nearest.
        const TBar& bar = bars[to];
        const QPointF nearHigh(at.x(), plot.yAxis->coordToPixel(bar.High) - 3);
        QCOMPARE(*chart->Crosshair().MagnetPrice(nearHigh), bar.High);
        const QPointF nearLow(at.x(), plot.yAxis->coordToPixel(bar.Low) + 3);
        QCOMPARE(*chart->Crosshair().MagnetPrice(nearLow), bar.Low);
        chart->Crosshair().Show(nearLow, true);
        QCOMPARE(chart->Crosshair().Place()->y(), bar.Low);
        chart->Crosshair().Show(nearLow, false);
        QVERIFY(chart->Crosshair().Place()->y() < bar.Low);
    }

    // The Clusters panel counts the clusters still to come after the last
    // bar, and lists them alone when asked.
    void clustersStillToCome() {
        QFile file(dir->filePath("ahead.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"prices": "%1", "minHits": 2, "tolerance": 1, "to": "2025-03-31", "pivots": [
            {"date": "2024-11-01", "cycles": [{"offsets": [20, 61, 90]}]},
            {"date": "2024-11-02", "cycles": [{"offsets": [19, 60, 95]}]}]})").arg(kFixtures + "/daily.csv").toUtf8());
        file.close();
        chart->OpenStudy(file.fileName());
        const TStudyResult& result = *chart->Doc().Result();
        const TSerialDateTime last = chart->Scene().Bars().Bars.back().Time;
        int ahead = 0;
        for (const TCluster& cluster : result.Clusters) ahead += result.Days[static_cast<std::size_t>(cluster.Last)] > last;
        QVERIFY(ahead > 0 && ahead < static_cast<int>(result.Clusters.size()));
        TClustersPanel& panel = chart->Reading().ClustersPanel();
        QVERIFY2(panel.ToCome->text().startsWith(QStringLiteral("%1 cluster").arg(ahead)), qPrintable(panel.ToCome->text()));
        const int all = panel.ClusterList->model()->rowCount();
        QCOMPARE(all, static_cast<int>(result.Clusters.size()));
        panel.ToComeOnly->setChecked(true);
        QCOMPARE(panel.ClusterList->model()->rowCount(), ahead);
        panel.ToComeOnly->setChecked(false);
        QCOMPARE(panel.ClusterList->model()->rowCount(), all);
    }

    // Intraday bars have a separator between each day's last bar and the
    // next day's first; daily bars none.
    void sessionSeparatorsOnIntradayCharts() {
        chart->OpenPrices(kPrices + "/yfinance_hourly.csv");
        chart->Plot().replot();
        const std::vector<TBar>& bars = chart->Scene().Bars().Bars;
        const QCPRange shown = chart->Plot().xAxis->range();
        std::vector<double> expected;
        for (std::size_t i = 1; i < bars.size(); ++i)
            if (std::floor(bars[i].Time) != std::floor(bars[i - 1].Time)) {
                const double x = (chart->Scene().Spacing().X(bars[i - 1].Time) + chart->Scene().Spacing().X(bars[i].Time)) / 2;
                if (shown.contains(x)) expected.push_back(x);
            }
        QVERIFY(!expected.empty());
        QCOMPARE(chart->Separators().Places(), expected);
        // Zoomed in, those in view.
        chart->Plot().xAxis->setRange(expected.front() - 0.5, expected.front() + 0.5);
        chart->Plot().replot();
        QCOMPARE(chart->Separators().Places(), std::vector<double>{expected.front()});
        chart->OpenPrices(kFixtures + "/daily.csv");
        chart->Plot().replot();
        QVERIFY(chart->Separators().Places().empty());
    }

    // A click on a day of the cluster strip pins its converging cycles in
    // the Clusters panel.
    void aClickOnTheStripPinsItsDay() {
        chart->OpenStudy(kFixtures + "/study.json");
        const TStudyResult& result = *chart->Doc().Result();
        const auto best = std::max_element(result.Scores.begin(), result.Scores.end());
        const std::size_t day = static_cast<std::size_t>(best - result.Scores.begin());
        QCPAxisRect* strip = chart->Scene().StripRect();
        QVERIFY(strip);
        const double x = strip->axis(QCPAxis::atBottom)->coordToPixel(chart->Scene().Spacing().X(result.Days[day]));
        const QPoint at(static_cast<int>(std::lround(x)), strip->rect().center().y());
        QTest::mouseClick(&chart->Plot(), Qt::LeftButton, Qt::NoModifier, at);
        TClustersPanel& panel = chart->Reading().ClustersPanel();
        QVERIFY(chart->Reading().ClustersDock().isVisible());
        QVERIFY(panel.PinnedDay->isVisible());
        QCOMPARE(panel.PinnedDay->text(), QStringLiteral("Pinned: ") + StripDayHoverText(result, day));
        // Another study result: the pin goes.
        chart->Panel().MinHits->setValue(2);
        chart->RecomputeStudy();
        QVERIFY(!panel.PinnedDay->isVisible());
    }

    // The user's cycle sets kept as templates: written and read back as the
    // study file writes sets, saved in the settings by the dialog, offered
    // by it, and exported.
    void cycleSetTemplates() {
        TCycleSetChoice days;
        days.Set.Offsets = {30, 60, 90};
        days.Set.Name = "quarter steps";
        TCycleSetChoice sessions;
        sessions.Set.Unit = TCountUnit::Sessions;
        sessions.Set.Count = 8;
        sessions.Set.Options.SquareRoots = true;
        sessions.Calendar = "XNYS";
        sessions.FirstDay = TFirstDay::One;
        const TCycleSetTemplates both = WithTemplate(WithTemplate({}, days), sessions);
        QCOMPARE(both[1].Set.Name, CycleSetName(sessions.Set));
        const TCycleSetTemplates read = CycleSetTemplatesFromJson(CycleSetTemplatesJson(both), "t.json");
        QCOMPARE(read.size(), std::size_t{2});
        QCOMPARE(read[0].Set.Offsets, days.Set.Offsets);
        QCOMPARE(read[0].Set.Name, std::string("quarter steps"));
        QVERIFY(read[1].Set.Unit == TCountUnit::Sessions && read[1].Set.Options.SquareRoots);
        QCOMPARE(read[1].Calendar, std::string("XNYS"));
        QCOMPARE(read[1].FirstDay, TFirstDay::One);
        // The same name replaces.
        days.Set.Offsets = {45};
        QCOMPARE(WithTemplate(both, days).size(), std::size_t{2});
        QCOMPARE(WithTemplate(both, days).back().Set.Offsets, std::vector<int32_t>{45});
        for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
                 {"{}", "t.json: the templates must be a JSON array"},
                 {"[{}]", "t.json template 1: needs its \"cycleSet\""},
                 {R"([{"cycleSet": {"count": 3, "colour": "red"}}])", "t.json template 1: /0/cycleSet/colour"}}) {
            try {
                CycleSetTemplatesFromJson(text, "t.json");
                QFAIL(text.c_str());
            } catch (const EConvertError& e) {
                QVERIFY2(e.Message().starts_with(message), e.Message().c_str());
            }
        }

        // The dialog saves the fields as a template and offers it again.
        ChartSettings().clear();
        {
            TCycleSetDialog dialog(days, {Day(2024, 1, 2), std::nullopt, QString()});
            QCOMPARE(dialog.Templates->count(), 1);
            QTest::mouseClick(dialog.SaveTemplate, Qt::LeftButton);
            QCOMPARE(dialog.Templates->count(), 2);
        }
        QCOMPARE(LoadCycleSetTemplates(ChartSettings()).size(), std::size_t{1});
        TCycleSetChoice other;
        other.Set.Count = 5;
        TCycleSetDialog dialog(other, {Day(2024, 1, 2), std::nullopt, QString()});
        QCOMPARE(dialog.Templates->itemText(1), QStringLiteral("quarter steps"));
        dialog.Templates->setCurrentIndex(1);
        emit dialog.Templates->activated(1);
        QCOMPARE(dialog.Form()->Choice().Set.Offsets, std::vector<int32_t>{45});
        // File > Export Cycle Set Templates writes them.
        const QString file = dir->filePath("templates.json");
        SetAskSaveFileName([&](QWidget*, const QString&, const QString&, const QString&) { return file; });
        chart->findChild<QAction*>(QStringLiteral("ExportTemplates"))->trigger();
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const TCycleSetTemplates exported = CycleSetTemplatesFromJson(written.readAll().toStdString(), "templates.json");
        QCOMPARE(exported.size(), std::size_t{1});
        QCOMPARE(exported[0].Set.Name, std::string("quarter steps"));
        ChartSettings().clear();
    }

    // A study opens where it was left when it was saved or closed.
    void theStudyKeepsItsView() {
        const QString path = CopyFixtures();
        chart->OpenStudy(path);
        QCustomPlot& plot = chart->Plot();
        const TChartSpacing& spacing = chart->Scene().Spacing();
        plot.xAxis->setRange(spacing.X(Day(2024, 2, 1)), spacing.X(Day(2024, 5, 1)));
        chart->SaveStudyTo(path);
        TChartWindow reopened;
        reopened.OpenStudy(path);
        const QCPRange shown = reopened.Plot().xAxis->range();
        const TChartSpacing& again = reopened.Scene().Spacing();
        QVERIFY(std::abs(again.DateAt(shown.lower) - Day(2024, 2, 1)) < 1e-6);
        QVERIFY(std::abs(again.DateAt(shown.upper) - Day(2024, 5, 1)) < 1e-6);
        // Another study of its own has no view kept: all of it.
        QFile::copy(path, dir->filePath("other.json"));
        reopened.OpenStudy(dir->filePath("other.json"));
        QVERIFY(reopened.Plot().xAxis->range().size() > shown.size() * 2);
    }

    // The plot is named for screen readers.
    void thePlotHasAnAccessibleName() { QVERIFY(!chart->Plot().accessibleName().isEmpty()); }

    // "Chosen: ..." and the chosen bar belong to the prices they were chosen on.
    void theChosenBarGoesWithOtherPrices() {
        chart->OpenPrices(kFixtures + "/daily.csv");
        QTest::keyClick(&chart->Plot(), Qt::Key_Comma);
        QVERIFY(chart->Readout().text().startsWith("Chosen: "));
        QVERIFY(chart->Scene().ChosenBar());
        chart->OpenPrices(kPrices + "/cycle21.csv");
        QVERIFY(chart->Readout().text().isEmpty());
        QVERIFY(!chart->Scene().ChosenBar());
    }

    // The toolbar's rule is the study's: saved with it and used by the
    // back-test, which scores the prices the chart shows.
    void theBacktestUsesTheStudysRuleAndTheShownPrices() {
        const QString path = CopyFixtures();
        chart->OpenStudy(path);
        auto* strength = chart->findChild<QSpinBox*>(QStringLiteral("PivotStrength"));
        QCOMPARE(strength->value(), chart->Doc().Study()->Turns.Left);
        strength->setValue(10);
        QCOMPARE(chart->Doc().Study()->Turns.Left, 10);
        QVERIFY(chart->Doc().Modified());
        QVERIFY(chart->Backtest().Result());
        TPivotRule ten;
        ten.Left = ten.Right = 10;
        std::vector<TPivot> turns = FindPivots(chart->Doc().Prices()->Series, ten);
        std::erase_if(turns, [](const TPivot& p) { return !p.Confirmed; });
        QCOMPARE(chart->Backtest().Result()->Turns.size(), turns.size());
        chart->SaveStudyTo(path);
        TChartWindow reopened;
        reopened.OpenStudy(path);
        QCOMPARE(reopened.Doc().Study()->Turns.Left, 10);
        QCOMPARE(reopened.findChild<QSpinBox*>(QStringLiteral("PivotStrength"))->value(), 10);
        // Other prices opened: the back-test scores them.
        chart->OpenPrices(kPrices + "/cycle21.csv");
        std::vector<TPivot> other = FindPivots(chart->Doc().Prices()->Series, ten);
        std::erase_if(other, [](const TPivot& p) { return !p.Confirmed; });
        if (chart->Backtest().Result()) {
            QCOMPARE(chart->Backtest().Result()->Turns.size(), other.size());
            QCOMPARE(chart->Backtest().Result()->Turns.front().Time, other.front().Time);
        } else {
            QVERIFY(!chart->Backtest().Fault().isEmpty());
        }
    }

    // A drag of the cycle tool into the room after the last bar proposes the
    // step to where it ended.
    void aDragPastTheLastBarProposesItsStep() {
        chart->OpenPrices(kFixtures + "/daily.csv");
        QCustomPlot& plot = chart->Plot();
        const std::vector<TBar>& bars = chart->Scene().Bars().Bars;
        const TChartSpacing& spacing = chart->Scene().Spacing();
        plot.xAxis->setRange(spacing.X(bars[bars.size() - 20].Time), spacing.X(bars.back().Time + 30));
        plot.replot();
        std::optional<TCycleSetPlace> asked;
        dialogs->AnswerCycleSet = [&](QWidget*, const TCycleSetChoice&, const TCycleSetPlace& place) {
            asked = place;
            return std::nullopt;
        };
        chart->findChild<QAction*>(QStringLiteral("CycleTool"))->setChecked(true);
        const int y = chart->Scene().PriceRect()->rect().center().y();
        const TSerialDateTime start = bars[bars.size() - 10].Time;
        const QPoint from(static_cast<int>(plot.xAxis->coordToPixel(spacing.X(start))), y);
        const TSerialDateTime beyond = std::floor(bars.back().Time) + 20;
        const QPoint to(static_cast<int>(plot.xAxis->coordToPixel(spacing.X(beyond))), y);
        QTest::mousePress(&plot, Qt::LeftButton, Qt::ShiftModifier, from);
        QMouseEvent move(QEvent::MouseMove, to, plot.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(&plot, &move);
        QVERIFY2(chart->Readout().text().contains(", step "), qPrintable(chart->Readout().text()));
        QTest::mouseRelease(&plot, Qt::LeftButton, Qt::ShiftModifier, to);
        QVERIFY(asked);
        QCOMPARE(asked->Start, start);
        QVERIFY(asked->DragEnd);
        QVERIFY(std::abs(*asked->DragEnd - beyond) <= 1);
    }
};

QTEST_MAIN(ChartFaultsTest)
#include "chart_faults_test.moc"
