// Planetary cycles in studies: sets in a planet's degrees and layers of
// events, read, written back, dated in the study's zone, counted in the
// clusters and back-tested.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/backtest.h"
#include "base/errors.h"
#include "base/iso_date.h"
#include "clusters/clusters.h"
#include "clusters/study.h"

namespace horavant {
namespace {

const std::string kFixtures = HORAVANT_STUDY_FIXTURES;
const std::string kPrices = HORAVANT_PRICE_FIXTURES;

TStudy Read(const std::string& document) { return ReadStudyText(document, "s.json", kFixtures); }
TStudyResult RunDocument(const std::string& document) {
    const TStudy study = Read(document);
    return RunStudy(study, LoadStudyInputs(study));
}
std::string Iso(TSerialDateTime value) { return StudyDateText(value); }

std::vector<std::string> HitDays(const TStudyResult& r) {
    std::vector<std::string> days;
    for (const TStudyHit& h : r.Hits) days.push_back(Iso(r.Days[static_cast<std::size_t>(h.Day)]));
    return days;
}

TEST(PlanetSets, TheSunsQuartersFromAnEquinoxFallOnTheSeasons) {
    // Without a calendar the pivot's time is UTC: the March equinox of 2022.
    const TStudyResult r = RunDocument(R"({"pivots": [{"date": "2022-03-20T15:33:24",
        "cycles": [{"planet": "sun", "degrees": 90, "count": 4}]}]})");
    EXPECT_EQ(HitDays(r), (std::vector<std::string>{"2022-06-21", "2022-09-23", "2022-12-21", "2023-03-20"}));
    EXPECT_EQ(r.Study.Pivots[0].Cycles[0].Name, "4 x 90 degrees of the sun");
    EXPECT_EQ(r.Hits[1].Label, "180");
    // Backward, three quarters reach the previous June solstice.
    const TStudyResult back = RunDocument(R"({"pivots": [{"date": "2022-03-20T15:33:24",
        "cycles": [{"planet": "sun", "degrees": 90, "count": 3, "backward": true}]}]})");
    EXPECT_EQ(HitDays(back), (std::vector<std::string>{"2021-06-21", "2021-09-22", "2021-12-21"}));
}

TEST(PlanetSets, APivotIsTheExchangesLocalTimeWhenTheCalendarHasHours) {
    // The September equinox of 2022 came at 01:03:42 UTC on the 23rd, which
    // in New York was 21:03:42 on the 22nd. A pivot at the March equinox
    // written in New York time (11:33:24 EDT) gives the same instants, and
    // the line dates on the 22nd, a session.
    const TStudyResult local = RunDocument(R"({"calendar": "XNYS", "pivots": [{"date": "2022-03-20T11:33:24",
        "cycles": [{"planet": "sun", "degrees": 180, "count": 1}]}]})");
    ASSERT_EQ(local.Hits.size(), 1u);
    EXPECT_EQ(Iso(local.Days[static_cast<std::size_t>(local.Hits[0].Day)]), "2022-09-22");
    EXPECT_NEAR(local.Hits[0].Value, SerialFromLocalTime(*ReadIsoDateTime("2022-09-22T21:03:42")), 2.0 / 86400);
    // The weekdays calendar has no hours: UTC, and the 23rd.
    const TStudyResult utc = RunDocument(R"({"calendar": "weekdays", "pivots": [{"date": "2022-03-20T15:33:24",
        "cycles": [{"planet": "sun", "degrees": 180, "count": 1}]}]})");
    EXPECT_EQ(Iso(utc.Days[static_cast<std::size_t>(utc.Hits[0].Day)]), "2022-09-23");
}

TEST(EventLayers, TheFullMoonsOfAYearAreOneLayerAndOnePivot) {
    const TStudyResult r = RunDocument(R"({"from": "2024-01-01", "to": "2024-12-31", "tolerance": 2, "minHits": 2,
        "pivots": [{"name": "full moons and Moon ingresses",
                    "events": {"kinds": ["lunation", "ingress"], "bodies": ["moon"], "angles": [180]}}]})");
    std::size_t fullMoons = 0;
    for (const TStudyHit& h : r.Hits) fullMoons += h.Label == "lunation 180";
    EXPECT_EQ(fullMoons, 12u);
    // The Moon crosses 180 degrees once a month too: with the full moons,
    // many days score two hits, and every cluster counts the layer once.
    ASSERT_FALSE(r.Clusters.empty());
    for (const TCluster& c : r.Clusters) EXPECT_EQ(c.Pivots, 1);
}

TEST(EventLayers, CountAsOnePivotBesideADatedOne) {
    // Mercury's six stations of 2021, and a dated pivot whose 30th day is the
    // first of them (30 Jan): the one cluster of two pivots.
    const TStudyResult r = RunDocument(R"({"from": "2021-01-01", "to": "2021-12-31", "tolerance": 1, "minHits": 2,
        "pivots": [{"name": "Mercury stations", "events": {"kinds": ["station"], "bodies": ["mercury"]}},
                   {"date": "2020-12-31", "cycles": [{"offsets": [30], "unit": "days"}]}]})");
    EXPECT_EQ(HitDays(r), (std::vector<std::string>{"2021-01-30", "2021-01-30", "2021-02-21", "2021-05-29",
                                                    "2021-06-22", "2021-09-27", "2021-10-18"}));
    ASSERT_EQ(r.Clusters.size(), 1u);
    EXPECT_EQ(Iso(r.Days[static_cast<std::size_t>(r.Clusters[0].First)]), "2021-01-29");
    EXPECT_EQ(Iso(r.Days[static_cast<std::size_t>(r.Clusters[0].Last)]), "2021-01-31");
    EXPECT_EQ(r.Clusters[0].Pivots, 2);
    EXPECT_EQ(r.Hits[0].Label, "mercury station retrograde");
}

TEST(EventLayers, NeedARange) {
    EXPECT_THROW(RunDocument(R"({"pivots": [{"events": {"kinds": ["station"]}}]})"), EConvertError);
}

TEST(AstroStudyDocument, WrittenBackAndReadAgainTheSame) {
    const TStudy study = Read(R"({"from": "2024-01-01", "to": "2024-06-30", "pivots": [
        {"name": "stations", "events": {"kinds": ["station", "aspect"], "bodies": ["mercury", "venus"],
                                        "angles": [0, 90]}, "color": "#336699"},
        {"date": "2024-01-10T12:00:00", "cycles": [
            {"planet": "mars", "degrees": 45, "count": 3, "helio": true},
            {"planet": "moon", "degrees": 360, "count": 2, "backward": true}]}]})");
    const std::string written = StudyToJson(study);
    EXPECT_EQ(StudyToJson(Read(written)), written);
    EXPECT_NE(written.find(R"("planet": "mars")"), std::string::npos);
    EXPECT_NE(written.find(R"("kinds": [)"), std::string::npos);
    const TStudy again = Read(written);
    EXPECT_TRUE(IsEventsLayer(again.Pivots[0]));
    EXPECT_EQ(again.Pivots[0].Cycles[0].Color, "#336699");
    EXPECT_EQ(again.Pivots[1].Cycles[0].Name, "3 x 45 degrees of the mars, helio");
    EXPECT_TRUE(again.Pivots[1].Cycles[1].Backward);
}

TEST(AstroStudyDocument, RefusesWhatCannotBeMeant) {
    struct TCase {
        const char* Set;  // a cycle set, or a pivot when it begins with "pivot:"
        const char* Message;
    };
    const TCase cases[] = {
        {R"({"planet": "vulcan", "degrees": 90})", "/pivots/0/cycles/0/planet: must be one of sun"},
        {R"({"planet": "sun"})", "/pivots/0/cycles/0/degrees: missing"},
        {R"({"planet": "sun", "degrees": 0})", "/pivots/0/cycles/0/degrees: must be above 0"},
        {R"({"planet": "sun", "degrees": 90, "helio": true})", "/pivots/0/cycles/0/helio: the sun has no heliocentric"},
        {R"({"planet": "sun", "degrees": 90, "unit": "days"})", "/pivots/0/cycles/0/unit: unknown field"},
        {R"({"count": 3, "degrees": 90})", "/pivots/0/cycles/0/degrees: only with \"planet\""},
        {R"(pivot:{"events": {"kinds": ["eclipse"]}})", "/pivots/0/events/kinds/0: must be one of ingress"},
        {R"(pivot:{"events": {"kinds": ["lunation"], "helio": true}})", "/pivots/0/events: a lunation"},
        {R"(pivot:{"events": {"bodies": ["moon", "moon"]}})", "/pivots/0/events/bodies/1: is listed twice"},
        {R"(pivot:{"events": {}, "date": "2024-01-01"})", "/pivots/0/date: unknown field"},
        {R"(pivot:{"events": {"kinds": ["aspect"], "angles": [270]}})", "/pivots/0/events: the angle"},
    };
    for (const TCase& c : cases) {
        const std::string set = c.Set;
        const std::string pivot = set.starts_with("pivot:") ? set.substr(6)
                                                            : R"({"date": "2024-01-01", "cycles": [)" + set + "]}";
        const std::string document = R"({"from": "2024-01-01", "to": "2024-02-01", "pivots": [)" + pivot + "]}";
        SCOPED_TRACE(document);
        try {
            Read(document);
            ADD_FAILURE() << "read without an error";
        } catch (const EConvertError& e) {
            EXPECT_NE(e.Message().find(c.Message), std::string::npos) << e.Message();
        }
    }
}

TEST(AstroBacktest, EventLayersAndPlanetSetsAreTestedLikeOtherLayers) {
    // 400 daily closes from 2 January 2024 to 14 July 2025: Mercury's nine
    // stations of that span (the first on the first bar's day), and the
    // Sun's quarters from the first bar.
    const TStudy study = Read(R"({"prices": ")" + kPrices + R"(/cycle21.csv", "tolerance": 2, "pivots": [
        {"name": "Mercury stations", "events": {"kinds": ["station"], "bodies": ["mercury"]}},
        {"date": "2024-01-02", "cycles": [{"planet": "sun", "degrees": 90, "count": 6}]}]})");
    const TBacktestResult r = RunBacktest(study, TBacktestOptions{});
    ASSERT_EQ(r.Layers.size(), 2u);
    const TBacktestLayer& stations = r.Layers[0];
    EXPECT_EQ(stations.PivotName, "Mercury stations");
    EXPECT_EQ(stations.Test.Tested, 9);
    std::vector<std::string> days;
    for (const TBacktestLine& line : stations.Lines) days.push_back(Iso(line.Day));
    EXPECT_EQ(days, (std::vector<std::string>{"2024-01-02", "2024-04-01", "2024-04-25", "2024-08-05", "2024-08-28", "2024-11-26",
                                              "2024-12-15", "2025-03-15", "2025-04-07"}));
    ASSERT_TRUE(stations.Test.P.has_value());
    // The Sun stood at 280.9 degrees at 00:00 UTC on 2 Jan 2024: 90 degrees
    // on is 10.9 degrees, 11 days after the equinox of 20 Mar 03:06 UTC;
    // then a quarter about every 91 days, six of them up to July 2025.
    const std::vector<TBacktestLine>& quarters = r.Layers[1].Lines;
    ASSERT_EQ(quarters.size(), 6u);
    EXPECT_EQ(Iso(quarters[0].Day), "2024-03-31");
    for (std::size_t k = 1; k < quarters.size(); ++k) EXPECT_NEAR(quarters[k].Day - quarters[k - 1].Day, 91.3, 3);
}

TEST(AstroBacktest, ALayerOfEventsMeetsEveryTurnWhateverTheMatch) {
    // An events layer has no pivot kind: with opposite or same it is tested
    // against every turn, as with any, while a dated pivot without a kind is
    // refused; and its study needs no price file to run.
    const std::string prices = kPrices + "/cycle21.csv";
    const TStudy study = Read(R"({"prices": ")" + prices + R"(", "tolerance": 2, "pivots": [
        {"name": "Mercury stations", "events": {"kinds": ["station"], "bodies": ["mercury"]}}]})");
    const TBacktestResult any = RunBacktest(study, TBacktestOptions{});
    const TBacktestResult opposite = RunBacktest(study, TBacktestOptions{kDefaultBacktestShifts, TBacktestMatch::Opposite});
    EXPECT_EQ(opposite.Layers.at(0).Test.Hits, any.Layers.at(0).Test.Hits);
    EXPECT_FALSE(StudyNeedsPrices(study));
    const TStudy dated = Read(R"({"prices": ")" + prices + R"(", "pivots": [
        {"date": "2024-01-02", "cycles": [{"planet": "sun", "degrees": 90, "count": 4}]}]})");
    EXPECT_THROW(RunBacktest(dated, TBacktestOptions{kDefaultBacktestShifts, TBacktestMatch::Same}), EConvertError);
}

}  // namespace
}  // namespace horavant
