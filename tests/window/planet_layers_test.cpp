// Planetary layers on the chart: a set in a planet's degrees made in the
// cycle set's form, a layer of events added from the Layers menu, saved,
// reopened, counted in the clusters and back-tested, and each edited as its own kind.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <memory>

#include "base/clock.h"
#include "base/errors.h"
#include "base/serial_date.h"
#include "chart_backtest.h"
#include "chart_settings.h"
#include "chart_test_dialogs.h"
#include "chart_window.h"
#include "clusters/clusters.h"
#include "clusters/study.h"
#include "clusters/study_edits.h"
#include "cycle_set_dialog.h"
#include "events_layer_dialog.h"
#include "layers_panel.h"
#include "planet_set_fields.h"
#include "study_document.h"
#include "text/regional.h"

using namespace horavant;
using namespace horavant::chart;

Q_DECLARE_METATYPE(horavant::TBody)

namespace {
const QString kFixtures = QStringLiteral(HORAVANT_CHART_FIXTURES);

// The one cycle set of a study written by hand with that set.
TStudyCycleSet SetOfText(const std::string& set) {
    const TStudy study = ReadStudyText(R"({"pivots": [{"name": "p", "date": "2024-01-10", "cycles": [)" + set + "]}]}",
                                       "s.json", ".");
    return study.Pivots.at(0).Cycles.at(0);
}

// The hits of one pivot in a result.
int HitsOf(const TStudyResult& result, int pivot) {
    return static_cast<int>(std::count_if(result.Hits.begin(), result.Hits.end(),
                                          [&](const TStudyHit& hit) { return hit.Pivot == pivot; }));
}

// The hits of a pivot that stand in a cluster.
int ClusteredHitsOf(const TStudyResult& result, int pivot) {
    int count = 0;
    for (const TCluster& cluster : result.Clusters)
        for (int i = cluster.FirstHit; i < cluster.FirstHit + cluster.HitCount; ++i)
            count += result.Hits[static_cast<std::size_t>(i)].Pivot == pivot;
    return count;
}

TAstroQuery MercuryStations() {
    TAstroQuery query;
    query.Kinds = {TAstroKind::Station};
    query.Bodies = {TBody::Mercury};
    return query;
}
}  // namespace

class PlanetLayersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TChartWindow> chart;
    std::shared_ptr<horavant::test::TAnsweringDialogs> dialogs;

    QString CopyFixtures() {
        for (const char* name : {"study.json", "daily.csv"}) QFile::copy(kFixtures + "/" + name, dir->filePath(name));
        return dir->filePath("study.json");
    }

    // The row of the Layers panel that shows that pivot's set.
    int RowOf(int pivot, int set) const {
        const auto& rows = chart->Layers().Rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Pivot == pivot && rows[i].Set == set && !rows[i].Live) return static_cast<int>(i);
        return -1;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        ChartSettings().clear();
        SetCurrentRegionalFormats(UnitedStatesFormats());
        SetClockSource([] { return TLocalTime{2024, 6, 3, 9, 0, 0, 0}; });
        dir = std::make_unique<QTemporaryDir>();
        dialogs = std::make_shared<horavant::test::TAnsweringDialogs>();
        chart = std::make_unique<TChartWindow>();
        chart->SetDialogs(dialogs);
        chart->resize(1280, 800);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
    }

    void cleanup() {
        chart.reset();
        SetCurrentRegionalFormats(UnitedStatesFormats());
        SetClockSource({});
        dir.reset();
    }

    // The form's planet fields make the set a study writes by hand, with
    // the degrees read in the regional format.
    void aPlanetSetMadeInTheFormIsTheStudysField_data() {
        QTest::addColumn<int>("body");
        QTest::addColumn<QString>("degrees");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("helio");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<char>("decimalMark");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("Sun 90") << int(TBody::Sun) << "90" << 4 << false << false << '.'
                                << R"({"planet": "sun", "degrees": 90, "count": 4})" << "90: 4/8/2024";
        QTest::newRow("Mars helio back") << int(TBody::Mars) << "45" << 8 << true << true << '.'
                                         << R"({"planet": "mars", "degrees": 45, "count": 8, "helio": true, "backward": true})"
                                         << "45: 10/15/2023";
        QTest::newRow("Moon 22,5") << int(TBody::Moon) << "22,5" << 16 << false << false << ','
                                   << R"({"planet": "moon", "degrees": 22.5, "count": 16})" << "22.5: 1/11/2024";
        // The Sun has no heliocentric longitude: the box is off and not taken.
        QTest::newRow("helio Sun") << int(TBody::Sun) << "30" << 12 << true << false << '.'
                                   << R"({"planet": "sun", "degrees": 30, "count": 12})" << "30: 2/8/2024";
    }
    void aPlanetSetMadeInTheFormIsTheStudysField() {
        QFETCH(int, body);
        QFETCH(QString, degrees);
        QFETCH(int, count);
        QFETCH(bool, helio);
        QFETCH(bool, backward);
        QFETCH(char, decimalMark);
        QFETCH(QString, field);
        QFETCH(QString, firstLine);
        TRegionalFormats formats = UnitedStatesFormats();
        formats.DecimalMark = decimalMark;
        SetCurrentRegionalFormats(formats);
        TCycleSetForm form;
        form.SetChoice({{}, "XNYS", TFirstDay::Zero});
        form.SetPlace({*SerialFromCalendarDate(2024, 1, 10), std::nullopt, QStringLiteral("the low")});
        QVERIFY(!form.Planet->isEnabled());
        form.Planet->Mode->setChecked(true);
        QVERIFY(form.Planet->isEnabled());
        QVERIFY(!form.Unit->isEnabled() && !form.Step->isEnabled() && !form.Base->isEnabled());
        QVERIFY(form.Count->isEnabled() && form.Backward->isEnabled());
        form.Planet->Body->setCurrentIndex(form.Planet->Body->findData(body));
        form.Planet->Degrees->setText(degrees);
        form.Planet->Heliocentric->setChecked(helio);
        QCOMPARE(form.Planet->Heliocentric->isEnabled(), HasHeliocentricLongitude(static_cast<TBody>(body)));
        form.Count->setValue(count);
        form.Backward->setChecked(backward);
        const TCycleSetChoice choice = form.Choice();
        const TStudyCycleSet expected = SetOfText(field.toStdString());
        QVERIFY(choice.Set.Planet == expected.Planet);
        QCOMPARE(choice.Set.Degrees, expected.Degrees);
        QCOMPARE(choice.Set.Count, expected.Count);
        QCOMPARE(choice.Set.Heliocentric, expected.Heliocentric);
        QCOMPARE(choice.Set.Backward, expected.Backward);
        QCOMPARE(choice.Set.Name, expected.Name);
        QVERIFY(choice.Set.Offsets.empty() && choice.Set.Unit != TCountUnit::Sessions);
        // The preview is the core's: the set's own lines, from the pivot
        // (whole days: the Sun reaches 90 degrees past its place of January 10
        // around the 8th of April; the Moon its first 22.5 a day later).
        const QString preview = form.Preview->text();
        QVERIFY2(preview.startsWith(QString::fromStdString(expected.Name) + QStringLiteral(", from the low:\n") + firstLine),
                 qPrintable(preview));
    }

    // Degrees the set cannot count in keep the form's message, in the preview
    // and on OK.
    void degreesOutOfRangeAreRefused_data() {
        QTest::addColumn<QString>("degrees");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-30";
        QTest::newRow("beyond 36000") << "36001";
        QTest::newRow("not a number") << "ninety";
        QTest::newRow("empty") << "";
    }
    void degreesOutOfRangeAreRefused() {
        QFETCH(QString, degrees);
        TCycleSetForm form;
        form.SetPlace({*SerialFromCalendarDate(2024, 1, 10), std::nullopt, QStringLiteral("the low")});
        form.Planet->Mode->setChecked(true);
        form.Planet->Degrees->setText(degrees);
        QVERIFY_THROWS_EXCEPTION(EConvertError, form.Choice());
        QVERIFY2(form.Preview->text().startsWith(QStringLiteral("Degrees: ")), qPrintable(form.Preview->text()));
    }

    // A planet set shown in the form comes back as it was; a set of
    // another kind shown after it leaves the planet's kind.
    void theFormShowsAPlanetSetAsItIs() {
        TCycleSetForm form;
        const TStudyCycleSet mars = SetOfText(R"({"planet": "mars", "degrees": 7.5, "count": 30, "helio": true, "backward": true, "name": "Mars"})");
        form.SetChoice({mars, "", TFirstDay::Zero});
        QVERIFY(form.Planet->Mode->isChecked());
        const TStudyCycleSet back = form.Choice().Set;
        QVERIFY(back.Planet == mars.Planet);
        QCOMPARE(back.Degrees, 7.5);
        QCOMPARE(back.Count, 30);
        QVERIFY(back.Heliocentric && back.Backward);
        QCOMPARE(back.Name, std::string("Mars"));
        form.SetChoice({SetOfText(R"({"count": 5})"), "", TFirstDay::Zero});
        QVERIFY(!form.Planet->Mode->isChecked());
        QVERIFY(!form.Choice().Set.Planet);
    }

    // Editing a layer keeps its kind: a planet's set is edited in the cycle
    // set's form, a layer of events in its own dialog; each keeps its look.
    void editingALayerKeepsItsKind() {
        chart->OpenStudy(CopyFixtures());
        TStudyCycleSet sun = SetOfText(R"({"planet": "sun", "degrees": 90, "count": 4})");
        TStudy study = WithCycleSetAdded(chart->Doc().Document(), *SerialFromCalendarDate(2023, 9, 20), std::nullopt, sun);
        study = WithEventsLayerAdded(study, "Mercury stations", MercuryStations());
        chart->Doc().ChangeDocument(QStringLiteral("Add"), study);
        chart->SetLayerLook(RowOf(0, 2), QColor(QStringLiteral("#123456")), TLineStyle::Dash);
        chart->SetLayerLook(RowOf(2, 0), QColor(QStringLiteral("#654321")), TLineStyle::Dot);

        int cycleSetAsked = 0;
        dialogs->AnswerCycleSet = [&](QWidget*, const TCycleSetChoice& proposal, const TCycleSetPlace&) {
            ++cycleSetAsked;
            TCycleSetForm form;  // the user's form, shown the set, with a count changed
            form.SetChoice(proposal);
            form.Count->setValue(6);
            return std::optional(form.Choice());
        };
        chart->EditLayer(RowOf(0, 2));
        QCOMPARE(cycleSetAsked, 1);
        const TStudyCycleSet edited = chart->Doc().Document().Pivots[0].Cycles[2];
        QVERIFY(edited.Planet == TBody::Sun);
        QCOMPARE(edited.Degrees, 90.0);
        QCOMPARE(edited.Count, 6);
        QCOMPARE(edited.Color, std::string("#123456"));
        QVERIFY(edited.Style == TLineStyle::Dash);

        int eventsAsked = 0;
        dialogs->AnswerEventsLayer = [&](QWidget*, const TEventsLayerChoice& proposal, const TEventsPlace& place) {
            ++eventsAsked;
            TEventsLayerDialog dialog(proposal, place);  // shown the layer, a body added
            dialog.Bodies[static_cast<int>(TBody::Venus)]->setChecked(true);
            return std::optional(dialog.Choice());
        };
        chart->EditLayer(RowOf(2, 0));
        QCOMPARE(eventsAsked, 1);
        QCOMPARE(cycleSetAsked, 1);
        const TStudyPivot layer = chart->Doc().Document().Pivots[2];
        QVERIFY(IsEventsLayer(layer));
        QCOMPARE(layer.Name, std::string("Mercury stations"));
        QVERIFY(layer.Cycles[0].Events->Kinds == std::vector{TAstroKind::Station});
        QVERIFY((layer.Cycles[0].Events->Bodies == std::vector{TBody::Mercury, TBody::Venus}));
        QCOMPARE(layer.Cycles[0].Color, std::string("#654321"));
        // Each edit is one step of the undo history.
        chart->Doc().Undo().undo();
        QVERIFY(chart->Doc().Document().Pivots[2].Cycles[0].Events->Bodies == std::vector{TBody::Mercury});
    }

    // Layers > Add Events Layer: the layer joins the study (undoably), its
    // stations count in the clusters, and it is saved and read back.
    void anEventsLayerIsAddedSavedReopenedAndCounted() {
        CopyFixtures();
        // Lines 91 and 217 days on from New Year's Day meet Mercury's
        // stations of April 1 and August 5; alone, no line makes a cluster.
        const QString path = dir->filePath("mercury.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"tolerance": 1, "minHits": 2, "from": "2024-01-02", "to": "2024-12-31", "prices": "daily.csv",
                       "pivots": [{"name": "New Year", "date": "2024-01-01", "cycles": [{"offsets": [91, 150, 217]}]}]})");
        file.close();
        chart->OpenStudy(path);
        const TStudyResult before = *chart->Doc().Result();
        QVERIFY(before.Clusters.empty());
        const int steps = chart->Doc().Undo().count();
        TEventsPlace asked;
        dialogs->AnswerEventsLayer = [&](QWidget*, const TEventsLayerChoice& proposal, const TEventsPlace& place) {
            asked = place;
            TEventsLayerDialog dialog(proposal, place);
            dialog.Name->setText(QStringLiteral("Mercury stations"));
            return std::optional(dialog.Choice());
        };
        chart->findChild<QAction*>(QStringLiteral("AddEventsLayer"))->trigger();
        // The span the dialog previews is the study's range.
        QVERIFY(asked.Days);
        QCOMPARE(asked.Days->first, *SerialFromCalendarDate(2024, 1, 2));
        QCOMPARE(asked.Days->second, *SerialFromCalendarDate(2024, 12, 31));
        QCOMPARE(asked.Zone, std::string());
        QCOMPARE(chart->Doc().Undo().count(), steps + 1);
        QVERIFY(chart->Doc().Modified());
        const std::size_t layer = before.Study.Pivots.size();
        QCOMPARE(chart->Doc().Document().Pivots.size(), layer + 1);
        QVERIFY(IsEventsLayer(chart->Doc().Document().Pivots[layer]));
        QVERIFY(RowOf(static_cast<int>(layer), 0) >= 0);

        const TStudyResult& after = *chart->Doc().Result();
        // Mercury's stations of 2024 in UTC (the study has no calendar): Jan 2
        // 3:07 AM, Apr 1, Apr 25, Aug 5, Aug 28, Nov 26, Dec 15.
        const int stations = HitsOf(after, static_cast<int>(layer));
        QCOMPARE(stations, 7);
        QCOMPARE(after.Clusters.size(), std::size_t{2});
        QCOMPARE(ClusteredHitsOf(after, static_cast<int>(layer)), 2);
        for (const TCluster& cluster : after.Clusters) QCOMPARE(cluster.Pivots, 2);

        // The back-test tests it over the whole price file (2023 and 2024):
        // Mercury's 13 stations from January 18, 2023 to December 15, 2024.
        const QString figures = chart->Layers().List->topLevelItem(RowOf(static_cast<int>(layer), 0))
                                    ->text(TLayersPanel::ColumnFigures);
        QVERIFY2(figures.startsWith(QStringLiteral("13 lines \u00b7 ")), qPrintable(figures));
        QVERIFY(chart->Backtest().Fault().isEmpty());

        QVERIFY(chart->SaveStudy());
        TChartWindow reopened;
        reopened.OpenStudy(path);
        const TStudy& read = reopened.Doc().Document();
        QCOMPARE(read.Pivots.size(), layer + 1);
        QVERIFY(IsEventsLayer(read.Pivots[layer]));
        QCOMPARE(read.Pivots[layer].Name, std::string("Mercury stations"));
        QVERIFY(read.Pivots[layer].Cycles[0].Events->Bodies == std::vector{TBody::Mercury});
        QCOMPARE(HitsOf(*reopened.Doc().Result(), static_cast<int>(layer)), stations);
        QVERIFY(reopened.Doc().Result()->Scores == after.Scores);

        // Undone, the study and its clusters are as they were.
        chart->Doc().Undo().undo();
        QCOMPARE(chart->Doc().Document().Pivots.size(), layer);
        QVERIFY(chart->Doc().Result()->Clusters.empty());
    }

    // The dialog's count is the study's: in the exchange's time when the
    // study's calendar has hours (Mercury's station of 3:07 AM UTC on
    // January 2, 2024 is January 1 in New York, before the range).
    void theEventsPreviewCountsAsTheStudyDoes() {
        chart->OpenStudy(CopyFixtures());
        QString preview;
        std::string zone;
        dialogs->AnswerEventsLayer = [&](QWidget*, const TEventsLayerChoice& proposal, const TEventsPlace& place) {
            TEventsLayerDialog dialog(proposal, place);
            preview = dialog.Preview->text();
            zone = place.Zone;
            return std::optional(dialog.Choice());
        };
        chart->findChild<QAction*>(QStringLiteral("AddEventsLayer"))->trigger();
        QCOMPARE(zone, std::string("America/New_York"));
        const int hits = HitsOf(*chart->Doc().Result(), 2);
        QCOMPARE(hits, 6);
        QVERIFY2(preview.startsWith(QStringLiteral("6 events from 1/2/2024 to 12/31/2024 (America/New_York):\n"
                                                   "mercury station retrograde 4/1/2024 6:14:34 PM")),
                 qPrintable(preview));
    }

    // Cancelled, nothing changes.
    void aCancelledEventsLayerChangesNothing() {
        chart->OpenStudy(CopyFixtures());
        const int steps = chart->Doc().Undo().count();
        chart->findChild<QAction*>(QStringLiteral("AddEventsLayer"))->trigger();
        QCOMPARE(chart->Doc().Undo().count(), steps);
        QCOMPARE(chart->Doc().Document().Pivots.size(), std::size_t{2});
    }

    // The dialog shows a layer as it is, and refuses what no events come of.
    void theEventsDialogShowsALayerAsItIs_data() {
        QTest::addColumn<QString>("events");
        QTest::newRow("stations") << R"({"kinds": ["station"], "bodies": ["mercury"]})";
        QTest::newRow("aspects at angles") << R"({"kinds": ["aspect"], "bodies": ["jupiter", "saturn"], "angles": [0, 180]})";
        QTest::newRow("helio ingresses") << R"({"kinds": ["ingress"], "bodies": ["mars", "venus"], "angles": [0, 22.5], "helio": true})";
        QTest::newRow("lunations") << R"({"kinds": ["lunation"], "bodies": ["moon"]})";
    }
    void theEventsDialogShowsALayerAsItIs() {
        QFETCH(QString, events);
        const TStudy study = ReadStudyText(R"({"pivots": [{"name": "L", "events": )" + events.toStdString() + "}]}", "s.json", ".");
        const TAstroQuery& query = *study.Pivots[0].Cycles[0].Events;
        TEventsLayerDialog dialog({"L", query},
                                  {std::pair{*SerialFromCalendarDate(2024, 1, 1), *SerialFromCalendarDate(2024, 12, 31)}, ""});
        const TEventsLayerChoice back = dialog.Choice();
        QCOMPARE(back.Name, std::string("L"));
        QVERIFY(back.Query.Kinds == query.Kinds);
        // (The bodies come in their own order.)
        std::vector<TBody> bodies = query.Bodies;
        std::sort(bodies.begin(), bodies.end());
        QVERIFY(back.Query.Bodies == bodies);
        QVERIFY(back.Query.Angles == query.Angles);
        QCOMPARE(back.Query.Heliocentric, query.Heliocentric);
        QVERIFY2(dialog.Preview->text().contains(QStringLiteral(" events from 1/1/2024 to 12/31/2024 (UTC)")),
                 qPrintable(dialog.Preview->text()));
    }

    void theEventsDialogRefusesWhatNoEventsComeOf_data() {
        QTest::addColumn<QString>("angles");
        QTest::addColumn<bool>("noKind");
        QTest::addColumn<bool>("noBody");
        QTest::addColumn<QString>("message");
        QTest::newRow("no kind") << "" << true << false << "Kinds: choose at least one kind of event";
        QTest::newRow("no body") << "" << false << true << "Bodies: choose at least one body";
        QTest::newRow("bad angle") << "0 x" << false << false << "Angles: \"x\" is not a number";
        QTest::newRow("ingress past a circle") << "400" << false << false << "";
    }
    void theEventsDialogRefusesWhatNoEventsComeOf() {
        QFETCH(QString, angles);
        QFETCH(bool, noKind);
        QFETCH(bool, noBody);
        QFETCH(QString, message);
        TAstroQuery query = MercuryStations();
        query.Kinds.push_back(TAstroKind::Ingress);
        TEventsLayerDialog dialog({"", query}, {});
        dialog.Angles->setText(angles);
        if (noKind)
            for (QCheckBox* box : dialog.Kinds) box->setChecked(false);
        if (noBody) dialog.Bodies[static_cast<int>(TBody::Mercury)]->setChecked(false);
        try {
            dialog.Choice();
            QFAIL("refused");
        } catch (const EConvertError& e) {
            if (!message.isEmpty()) QCOMPARE(QString::fromStdString(e.Message()), message);
        }
        QVERIFY(!dialog.Preview->text().contains(QStringLiteral("events from")));
    }

    // Seen from the Sun there is no Sun, Moon or lunation to choose.
    void aHeliocentricLayerLeavesOutTheSunAndTheMoon() {
        TAstroQuery all;  // every kind of every body
        TEventsLayerDialog dialog({"", all}, {});
        dialog.Heliocentric->setChecked(true);
        QVERIFY(!dialog.Bodies[static_cast<int>(TBody::Sun)]->isEnabled());
        QVERIFY(!dialog.Kinds[static_cast<int>(TAstroKind::Lunation)]->isEnabled());
        const TAstroQuery query = dialog.Choice().Query;
        QVERIFY(query.Heliocentric);
        QCOMPARE(query.Bodies.size(), std::size_t{8});
        QVERIFY(std::find(query.Bodies.begin(), query.Bodies.end(), TBody::Moon) == query.Bodies.end());
        QVERIFY(std::find(query.Kinds.begin(), query.Kinds.end(), TAstroKind::Lunation) == query.Kinds.end());
    }
};

QTEST_MAIN(PlanetLayersTest)
#include "planet_layers_test.moc"
