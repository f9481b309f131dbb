// The cycle set's fields holding a preset series and anniversaries: shown
// and made again as the same kind, refused when they cannot be, previewed,
// and kept by an edit of a layer on the chart.
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "base/clock.h"
#include "base/errors.h"
#include "base/serial_date.h"
#include "chart_settings.h"
#include "chart_test_dialogs.h"
#include "chart_window.h"
#include "clusters/set_kinds.h"
#include "cycle_set_dialog.h"
#include "cycle_set_kinds.h"
#include "study_document.h"
#include "text/regional.h"

using namespace horavant;
using namespace horavant::chart;

namespace {
const QString kFixtures = QStringLiteral(HORAVANT_CHART_FIXTURES);

double Day(int year, int month, int day) {
    return *SerialFromCalendarDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                                   static_cast<uint16_t>(day));
}

TCycleSetChoice PresetChoice(const char* name, int32_t count, bool sessions, bool backward) {
    TCycleSetChoice choice;
    choice.Set.Preset = name;
    choice.Set.Count = count;
    choice.Set.Offsets = PresetOffsets(name, count);
    choice.Set.Unit = sessions ? TCountUnit::Sessions : TCountUnit::Weeks;
    choice.Set.Backward = backward;
    if (sessions) choice.Calendar = "XNYS";
    choice.Set.Name = CycleSetName(choice.Set);
    return choice;
}

TCycleSetChoice YearsChoice(std::vector<int32_t> years) {
    TCycleSetChoice choice;
    choice.Set.Anniversaries = std::move(years);
    choice.Set.Name = CycleSetName(choice.Set);
    return choice;
}

TCycleSetChoice OffsetsChoice(std::vector<int32_t> offsets) {
    TCycleSetChoice choice;
    choice.Set.Offsets = std::move(offsets);
    choice.Set.Name = CycleSetName(choice.Set);
    return choice;
}

// The set as a study file writes it.
std::string Written(const TCycleSetChoice& choice) {
    TStudy study;
    study.Calendar = choice.Calendar;
    TStudyPivot pivot;
    pivot.Name = "p";
    pivot.Date = Day(2024, 2, 29);
    pivot.Cycles = {choice.Set};
    study.Pivots = {pivot};
    return StudyToJson(study);
}
}  // namespace

Q_DECLARE_METATYPE(horavant::chart::TCycleSetChoice)

class CycleSetKindsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        ChartSettings().clear();
        SetCurrentRegionalFormats(UnitedStatesFormats());
    }

    // Shown in the fields and read back, each set is the same set, written
    // by its kind's name.
    void aSetOfEachKindRoundTrips_data() {
        QTest::addColumn<TCycleSetChoice>("choice");
        QTest::addColumn<QString>("mode");     // the radio button chosen
        QTest::addColumn<QString>("written");  // a part of the file's text
        QTest::newRow("FibonacciWeeks") << PresetChoice("fibonacci", 8, false, false) << "CycleSetPresetMode"
                                        << "\"preset\":\"fibonacci\"";
        QTest::newRow("GannSessionsBackward") << PresetChoice("gann", 9, true, true) << "CycleSetPresetMode"
                                              << "\"preset\":\"gann\"";
        QTest::newRow("LucasShort") << PresetChoice("lucas", 3, false, false) << "CycleSetPresetMode"
                                    << "\"count\":3";
        QTest::newRow("Anniversaries") << YearsChoice({1, 2, 3, 5, 10}) << "CycleSetAnniversariesMode"
                                       << "\"anniversaries\":[1,2,3,5,10]";
        QTest::newRow("Offsets") << OffsetsChoice({30, 60}) << "CycleSetOffsetsMode"
                                 << "\"offsets\":[30,60]";
    }
    void aSetOfEachKindRoundTrips() {
        QFETCH(TCycleSetChoice, choice);
        QFETCH(QString, mode);
        QFETCH(QString, written);
        TCycleSetForm form;
        form.SetChoice(choice);
        QVERIFY(form.findChild<QRadioButton*>(mode)->isChecked());
        const TCycleSetChoice read = form.Choice();
        QCOMPARE(read.Set.Preset, choice.Set.Preset);
        QCOMPARE(read.Set.Count, choice.Set.Count);
        QCOMPARE(read.Set.Offsets, choice.Set.Offsets);
        QCOMPARE(read.Set.Anniversaries, choice.Set.Anniversaries);
        QCOMPARE(read.Set.Name, choice.Set.Name);
        const std::string text = Written(read);
        QCOMPARE(text, Written(choice));
        QString compact = QString::fromStdString(text);
        compact.remove(' ').remove('\n');
        QVERIFY2(compact.contains(written), qPrintable(compact));
    }

    // What the fields cannot make is refused naming the field.
    void aKindThatCannotBeIsRefused_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("years");
        QTest::addColumn<QString>("message");
        QTest::newRow("GannTooLong") << "preset"
                                     << "gann" << 10 << ""
                                     << "Count: gann has 9 numbers up to 1000000; 10 is more";
        QTest::newRow("NoYears") << "years"
                                 << "" << 1 << " "
                                 << "Anniversaries: give at least one number of years, e.g. 1 2 3 5 10";
        QTest::newRow("YearZero") << "years"
                                  << "" << 1 << "1 0"
                                  << "Anniversaries: \"0\" is not a whole number of years from 1 to 9998";
        QTest::newRow("YearTwice") << "years"
                                   << "" << 1 << "2, 2"
                                   << "Anniversaries: 2 is listed twice";
    }
    void aKindThatCannotBeIsRefused() {
        QFETCH(QString, mode);
        QFETCH(QString, preset);
        QFETCH(int, count);
        QFETCH(QString, years);
        QFETCH(QString, message);
        TCycleSetForm form;
        if (mode == "preset") {
            form.Kinds->PresetMode->setChecked(true);
            form.Kinds->Preset->setCurrentIndex(form.Kinds->Preset->findData(preset));
        } else {
            form.Kinds->AnniversariesMode->setChecked(true);
            form.Kinds->Anniversaries->setText(years);
        }
        form.Count->setValue(count);
        try {
            form.Choice();
            QFAIL("the fields were read");
        } catch (const EConvertError& e) {
            QCOMPARE(QString::fromStdString(e.Message()), message);
        }
    }

    // Choosing a series starts it at its usual length; anniversaries take no
    // unit, and the preview gives their dates (29 February on 28 February in
    // common years).
    void theFieldsFollowTheKind() {
        TCycleSetForm form;
        form.SetPlace({Day(2024, 2, 29), std::nullopt, QStringLiteral("the low of 2/29/2024")});
        form.Kinds->PresetMode->setChecked(true);
        QCOMPARE(form.Count->value(), 12);  // not the 25 of the set shown before
        form.Count->setValue(5);
        form.Kinds->Preset->setCurrentIndex(form.Kinds->Preset->findData(QStringLiteral("gann")));
        QCOMPARE(form.Count->value(), 9);
        form.Kinds->Preset->setCurrentIndex(form.Kinds->Preset->findData(QStringLiteral("lucas")));
        QCOMPARE(form.Count->value(), 12);
        QVERIFY(form.Count->isEnabled() && !form.Offsets->isEnabled() && !form.Base->isEnabled());
        QCOMPARE(form.Choice().Set.Offsets, PresetOffsets("lucas", 12));
        form.Kinds->AnniversariesMode->setChecked(true);
        QCOMPARE(form.Kinds->Anniversaries->text(), QStringLiteral("1 2 3 5 10"));
        form.Kinds->Anniversaries->setText(QStringLiteral("1 4"));
        QVERIFY(!form.Unit->isEnabled() && !form.Count->isEnabled() && !form.Backward->isEnabled());
        QVERIFY2(form.Preview->text().contains("2/28/2025") && form.Preview->text().contains("2/29/2028"),
                 qPrintable(form.Preview->text()));
        form.CountMode->setChecked(true);
        QVERIFY(form.Unit->isEnabled() && form.Count->isEnabled() && form.Backward->isEnabled());
        QVERIFY(form.Choice().Set.Anniversaries.empty());
    }

    // On the chart, Edit of a layer of anniversaries or of a preset keeps
    // its kind (and its name, look and pivot); a ratio set is still refused.
    void anEditOnTheChartKeepsTheKind() {
        QTemporaryDir dir;
        for (const char* name : {"study.json", "daily.csv"}) QFile::copy(kFixtures + "/" + name, dir.filePath(name));
        QFile file(dir.filePath("study.json"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"calendar": "XNYS", "prices": "daily.csv",
            "pivots": [{"name": "low", "date": "2023-10-27", "kind": "low",
                        "cycles": [{"name": "years", "anniversaries": [1]},
                                   {"preset": "fibonacci", "count": 5}]},
                       {"name": "high", "date": "2024-01-12",
                        "cycles": [{"ratios": [1], "of": "low"}]}]})");
        file.close();
        auto dialogs = std::make_shared<horavant::test::TAnsweringDialogs>();
        TChartWindow chart;
        chart.SetDialogs(dialogs);
        chart.OpenStudy(dir.filePath("study.json"));
        // The answer is the dialog's own form, shown the proposal and edited.
        std::function<void(TCycleSetForm&)> change;
        dialogs->AnswerCycleSet = [&](QWidget*, const TCycleSetChoice& proposal, const TCycleSetPlace&) {
            TCycleSetForm form;
            form.SetChoice(proposal);
            change(form);
            return std::optional<TCycleSetChoice>(form.Choice());
        };
        chart.SetLayerLook(0, QColor(0x12, 0x34, 0x56), TLineStyle::Dash);
        change = [](TCycleSetForm& form) { form.Kinds->Anniversaries->setText(QStringLiteral("1 2 3")); };
        chart.EditLayer(0);
        change = [](TCycleSetForm& form) { form.Count->setValue(7); };
        chart.EditLayer(1);
        const TStudy& study = *chart.Doc().Study();
        const TStudyCycleSet& years = study.Pivots[0].Cycles[0];
        QCOMPARE(years.Anniversaries, (std::vector<int32_t>{1, 2, 3}));
        QCOMPARE(years.Name, std::string("years"));
        QVERIFY(years.Style == TLineStyle::Dash);
        QCOMPARE(years.Color, std::string("#123456"));
        const TStudyCycleSet& fibonacci = study.Pivots[0].Cycles[1];
        QCOMPARE(fibonacci.Preset, std::string("fibonacci"));
        QCOMPARE(fibonacci.Offsets, PresetOffsets("fibonacci", 7));
        QCOMPARE(fibonacci.Name, std::string("7 days, fibonacci"));
        try {
            chart.EditLayer(2);
            QFAIL("a ratio set was edited in the cycle set's fields");
        } catch (const EConvertError& e) {
            QVERIFY2(QString::fromStdString(e.Message()).contains("time ratios"), e.what());
        }
    }
};

QTEST_MAIN(CycleSetKindsTest)
#include "cycle_set_kinds_test.moc"
