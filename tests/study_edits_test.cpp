// The changes the chart makes to a study, as functions of the study: what
// each changes, what it keeps, and the changes refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "clusters/study_edits.h"
#include "test_support.h"

namespace horavant::testing {
namespace {

// Two dated pivots: one with a set in days and a set in XNYS sessions, one
// with a single hidden set.
const char* const kStudy = R"({
  "calendar": "XNYS", "firstDay": 1,
  "pivots": [
    {"name": "top", "date": "2024-01-10", "kind": "high",
     "cycles": [{"name": "days", "count": 5, "color": "#112233", "style": "dash"},
                {"name": "sessions", "offsets": [10, 20], "unit": "sessions"}]},
    {"name": "low", "date": "2024-02-01",
     "cycles": [{"count": 3, "visible": false}]}
  ]})";

class StudyEdits : public UnitedStatesTest {
protected:
    TStudy study = ReadStudyText(kStudy, "s.json", "/studies");

    // The study as a file writes it and the reader takes it back.
    static TStudy RoundTrip(const TStudy& s) { return ReadStudyText(StudyToJson(s), "s.json", "/studies"); }
    static TStudyCycleSet DaysSet(int count) {
        TStudyCycleSet set;
        set.Count = count;
        return set;
    }
    static TStudyCycleSet SessionsSet() {
        TStudyCycleSet set;
        set.Unit = TCountUnit::Sessions;
        set.Offsets = {5, 8};
        return set;
    }
};

TEST_F(StudyEdits, AddedSetJoinsThePivotOfItsDateOrMakesOne) {
    TStudyCycleSet set = DaysSet(7);
    set.Color = "#abcdef";
    const TSerialDateTime jan10 = *study.Pivots[0].Date;
    const TStudy joined = WithCycleSetAdded(study, jan10, TPivotKind::Low, set);
    ASSERT_EQ(joined.Pivots.size(), 2u);
    ASSERT_EQ(joined.Pivots[0].Cycles.size(), 3u);
    EXPECT_EQ(joined.Pivots[0].Name, "top");  // the pivot's own name and kind stay
    EXPECT_EQ(joined.Pivots[0].Kind, TPivotKinds::High);
    // A new set gets its look anew, and a name from its choices.
    EXPECT_EQ(joined.Pivots[0].Cycles[2].Color, "");
    EXPECT_EQ(joined.Pivots[0].Cycles[2].Name, CycleSetName(set));

    const TSerialDateTime mar1 = *SerialFromCalendarDate(2024, 3, 1);
    const TStudy made = WithCycleSetAdded(study, mar1, TPivotKind::Low, set);
    ASSERT_EQ(made.Pivots.size(), 3u);
    EXPECT_EQ(made.Pivots[2].Name, "2024-03-01 low");
    EXPECT_EQ(made.Pivots[2].Kind, TPivotKinds::Low);
    EXPECT_EQ(made.Pivots[2].Date, mar1);
    const TStudy unkind = WithCycleSetAdded(study, mar1 + 0.5, std::nullopt, set);
    EXPECT_EQ(unkind.Pivots[2].Name, "2024-03-01T12:00:00");
    EXPECT_FALSE(unkind.Pivots[2].Kind.has_value());
    // What the edit makes is a study its file keeps.
    EXPECT_EQ(StudyToJson(RoundTrip(made)), StudyToJson(made));
}

TEST_F(StudyEdits, SetsInSessionsKeepOneCalendar) {
    const TSerialDateTime mar1 = *SerialFromCalendarDate(2024, 3, 1);
    // The same calendar joins; another is refused.
    EXPECT_EQ(WithCycleSetAdded(study, mar1, std::nullopt, SessionsSet(), {"XNYS", TFirstDay::One}).Calendar, "XNYS");
    ExpectError<EConvertError>(
        [&] { WithCycleSetAdded(study, mar1, std::nullopt, SessionsSet(), {"XLON", TFirstDay::Zero}); },
        "The study counts sessions of XNYS: a cycle set in sessions of XLON cannot join it (change the study's "
        "calendar first)");
    // A study of calendar days takes the set's calendar and convention.
    TStudy days = study;
    days.Calendar.clear();
    days.Pivots[0].Cycles.pop_back();
    const TStudy took = WithCycleSetAdded(days, mar1, std::nullopt, SessionsSet(), {"XLON", TFirstDay::Zero});
    EXPECT_EQ(took.Calendar, "XLON");
    EXPECT_EQ(took.FirstDay, TFirstDay::Zero);
    // A set in days needs no calendar.
    EXPECT_EQ(WithCycleSetAdded(days, mar1, std::nullopt, DaysSet(3)).Calendar, "");
}

TEST_F(StudyEdits, ReplacedSetKeepsItsLook) {
    const TStudy changed = WithCycleSetReplaced(study, {0, 0}, DaysSet(9));
    const TStudyCycleSet& set = changed.Pivots[0].Cycles[0];
    EXPECT_EQ(set.Count, 9);
    EXPECT_EQ(set.Color, "#112233");
    EXPECT_EQ(set.Style, TLineStyle::Dash);
    EXPECT_EQ(set.Name, CycleSetName(DaysSet(9)));
    EXPECT_FALSE(WithCycleSetReplaced(study, {1, 0}, DaysSet(4)).Pivots[1].Cycles[0].Visible);
}

TEST_F(StudyEdits, TheOnlySetInSessionsMayChangeCalendar) {
    // The study's only set in sessions moves to XLON: the study follows.
    const TStudy moved = WithCycleSetReplaced(study, {0, 1}, SessionsSet(), {"XLON", TFirstDay::Zero});
    EXPECT_EQ(moved.Calendar, "XLON");
    EXPECT_EQ(moved.FirstDay, TFirstDay::Zero);
    // With another set in XNYS sessions it cannot.
    const TStudy two = WithCycleSetAdded(study, *study.Pivots[1].Date, std::nullopt, SessionsSet(), {"XNYS", TFirstDay::One});
    ExpectError<EConvertError>(
        [&] { WithCycleSetReplaced(two, {0, 1}, SessionsSet(), {"XLON", TFirstDay::Zero}); },
        "The study counts sessions of XNYS: a cycle set in sessions of XLON cannot join it (change the study's "
        "calendar first)");
}

TEST_F(StudyEdits, RemovingThePivotsLastSetRemovesThePivot) {
    const TStudy one = WithCycleSetRemoved(study, {0, 0});
    ASSERT_EQ(one.Pivots[0].Cycles.size(), 1u);
    EXPECT_EQ(one.Pivots[0].Cycles[0].Name, "sessions");
    const TStudy gone = WithCycleSetRemoved(study, {1, 0});
    ASSERT_EQ(gone.Pivots.size(), 1u);
    EXPECT_EQ(gone.Pivots[0].Name, "top");
    const TStudy none = WithoutPivots(study);
    EXPECT_TRUE(none.Pivots.empty());
    EXPECT_EQ(none.Calendar, "XNYS");
}

TEST_F(StudyEdits, RatioSetNamesItsPivotsAndMakesThoseItLacks) {
    TStudyCycleSet ratios;
    ratios.Ratios = {0.618, 1.618};
    const TSerialDateTime jan10 = *study.Pivots[0].Date, feb1 = *study.Pivots[1].Date;
    const TSerialDateTime mar1 = *SerialFromCalendarDate(2024, 3, 1), apr2 = *SerialFromCalendarDate(2024, 4, 2);
    struct TCase {
        const char* Name;
        TRatioPick A, B;
        std::optional<TRatioPick> C;
        std::size_t Pivots, SetPivot;  // pivots after, and the one holding the set
        const char *Of, *From;
    };
    const TCase cases[] = {
        {"BothPivotsHeld", {jan10, {}}, {feb1, {}}, {}, 2, 1, "top", ""},
        {"BNew", {jan10, {}}, {mar1, TPivotKind::Low}, {}, 3, 2, "top", ""},
        {"ANewAndCNew", {mar1, TPivotKind::High}, {apr2, {}}, TRatioPick{feb1 + 0.5, {}}, 5, 3, "2024-03-01 high",
         "2024-02-01T12:00:00"},
        {"CHeld", {jan10, {}}, {mar1, {}}, TRatioPick{feb1, {}}, 3, 2, "top", "low"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TStudy changed = WithRatioSetAdded(study, {}, c.A, c.B, c.C, ratios);
        ASSERT_EQ(changed.Pivots.size(), c.Pivots);
        const TStudyCycleSet& added = changed.Pivots[c.SetPivot].Cycles.back();
        EXPECT_EQ(added.RatioOf, c.Of);
        EXPECT_EQ(added.RatioFrom, c.From);
        // Written and read back, the pivots without sets of their own stay.
        const TStudy back = RoundTrip(changed);
        EXPECT_EQ(StudyToJson(back), StudyToJson(changed));
    }
    // A price pivot is found by its start.
    TStudy priced = study;
    priced.Pivots[1].Date.reset();
    priced.Pivots[1].PricePivot = 1;
    const TStudy byStart = WithRatioSetAdded(priced, {jan10, mar1}, {jan10, {}}, {mar1, {}}, {}, ratios);
    ASSERT_EQ(byStart.Pivots.size(), 2u);
    EXPECT_EQ(byStart.Pivots[1].Cycles.back().RatioOf, "top");
}

TEST_F(StudyEdits, RatioSetsRefused) {
    TStudyCycleSet ratios;
    ratios.Ratios = {1};
    const TSerialDateTime jan10 = *study.Pivots[0].Date, feb1 = *study.Pivots[1].Date;
    TStudy twins = study;
    twins.Pivots[1].Name = "top";
    struct TCase {
        const char* Name;
        const TStudy& Study;
        TRatioPick A, B;
        std::optional<TRatioPick> C;
        TStudyCycleSet Set;
        const char* Message;
    };
    const TCase cases[] = {
        {"SamePivot", study, {jan10, {}}, {jan10, {}}, {}, ratios, "Pivots A and B are the same pivot: pick two"},
        {"CIsB", study, {jan10, {}}, {feb1, {}}, TRatioPick{feb1, {}}, ratios,
         "Pivot C is pivot B: pick a third pivot, or lay the lines off from B"},
        {"NoRatios", study, {jan10, {}}, {feb1, {}}, {}, {}, "A ratio set needs at least one ratio"},
        {"NameShared", twins, {jan10, {}}, {feb1 + 3, {}}, {}, ratios,
         "2 pivots are named \"top\": name them apart before measuring time ratios from one"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectError<EConvertError>([&] { WithRatioSetAdded(c.Study, {}, c.A, c.B, c.C, c.Set); }, c.Message);
    }
}

TEST_F(StudyEdits, APivotMeasuredFromStaysUntilItsRatioSetGoes) {
    TStudyCycleSet ratios;
    ratios.Ratios = {1};
    const TSerialDateTime mar1 = *SerialFromCalendarDate(2024, 3, 1);
    // A new pivot A without sets; B is "low", its ratio set second.
    const TStudy with = WithRatioSetAdded(study, {}, {mar1 - 60, {}}, {*study.Pivots[1].Date, {}}, {}, ratios);
    ASSERT_EQ(with.Pivots.size(), 3u);
    // Without low's own set, low keeps the ratio set, and A stays.
    const TStudy lowOnly = WithCycleSetRemoved(with, {1, 0});
    ASSERT_EQ(lowOnly.Pivots.size(), 3u);
    const TStudy noRatios = WithCycleSetRemoved(lowOnly, {1, 0});
    ASSERT_EQ(noRatios.Pivots.size(), 1u);  // "low" and the pivot only it named are gone
    EXPECT_EQ(noRatios.Pivots[0].Name, "top");
}

TEST_F(StudyEdits, LookAndNameOfASet) {
    EXPECT_EQ(WithCycleSetRenamed(study, {0, 0}, "fives").Pivots[0].Cycles[0].Name, "fives");
    // An empty name: the one its choices make.
    EXPECT_EQ(WithCycleSetRenamed(study, {0, 0}, "").Pivots[0].Cycles[0].Name, "5 days, equal steps");
    EXPECT_EQ(WithCycleSetColour(study, {0, 1}, "#E69F00").Pivots[0].Cycles[1].Color, "#E69F00");
    EXPECT_EQ(WithCycleSetStyle(study, {0, 1}, TLineStyle::Dot).Pivots[0].Cycles[1].Style, TLineStyle::Dot);
    EXPECT_TRUE(WithCycleSetVisible(study, {1, 0}, true).Pivots[1].Cycles[0].Visible);
    EXPECT_FALSE(WithCycleSetVisible(study, {0, 0}, false).Pivots[0].Cycles[0].Visible);
    for (const std::string bad : {"red", "#12345", "#1234567", "#12345g", ""})
        ExpectError<EConvertError>([&] { WithCycleSetColour(study, {0, 0}, bad); },
                                   "'" + bad + "' is not a colour \"#rrggbb\"");
}

TEST_F(StudyEdits, APlaceTheStudyHasNotIsRefused) {
    const std::vector<std::function<void(TSetPlace)>> edits = {
        [&](TSetPlace p) { WithCycleSetRemoved(study, p); },
        [&](TSetPlace p) { WithCycleSetRenamed(study, p, "x"); },
        [&](TSetPlace p) { WithCycleSetColour(study, p, "#000000"); },
        [&](TSetPlace p) { WithCycleSetStyle(study, p, TLineStyle::Dot); },
        [&](TSetPlace p) { WithCycleSetVisible(study, p, false); },
        [&](TSetPlace p) { WithCycleSetReplaced(study, p, DaysSet(3)); },
    };
    for (const auto& edit : edits) {
        ExpectError<EConvertError>([&] { edit({1, 1}); }, "The study has no cycle set 2 of pivot 2");
        ExpectError<EConvertError>([&] { edit({2, 0}); }, "The study has no cycle set 1 of pivot 3");
    }
}

TEST_F(StudyEdits, APinnedRunIsTheLastPivot) {
    TStudyPivot run;
    run.Name = "Run";
    run.Date = *SerialFromCalendarDate(2024, 4, 2);
    run.Cycles = {SessionsSet()};
    const TStudy pinned = WithRunPinned(study, run, {"XNYS", TFirstDay::Zero});
    ASSERT_EQ(pinned.Pivots.size(), 3u);
    EXPECT_EQ(pinned.Pivots.back().Name, "Run");
    EXPECT_EQ(pinned.FirstDay, TFirstDay::One);  // the study's convention stays
    ExpectError<EConvertError>([&] { WithRunPinned(study, run, {"XLON", TFirstDay::Zero}); },
                               "The run counts sessions of XLON, the study those of XNYS: the run cannot join it");
    TStudy days;
    EXPECT_EQ(WithRunPinned(days, run, {"XLON", TFirstDay::Zero}).Calendar, "XLON");
    run.Cycles = {DaysSet(2)};
    EXPECT_EQ(WithRunPinned(days, run).Calendar, "");
}

TEST_F(StudyEdits, TurnsAreTheStudysToSave) {
    TPivotRule rule;
    rule.Left = rule.Right = 10;
    rule.On = TPivotPrices::Close;
    // (A file keeps the turns' rule beside its price file.)
    study.Prices = "daily.csv";
    const TStudy changed = RoundTrip(WithTurns(study, rule));
    EXPECT_EQ(changed.Turns.Left, 10);
    EXPECT_EQ(changed.Turns.Right, 10);
    EXPECT_EQ(changed.Turns.On, TPivotPrices::Close);
}

// A layer of events is a pivot of its own with no date; it is replaced as
// a whole and named as its pivot, so a rename is saved.
TEST_F(StudyEdits, ALayerOfEventsIsAPivotOfItsOwn) {
    TAstroQuery stations;
    stations.Kinds = {TAstroKind::Station};
    stations.Bodies = {TBody::Mercury};
    const TStudy added = WithEventsLayerAdded(study, "", stations);
    ASSERT_EQ(added.Pivots.size(), 3u);
    ASSERT_TRUE(IsEventsLayer(added.Pivots[2]));
    EXPECT_EQ(added.Pivots[2].Name, "station of mercury");
    EXPECT_FALSE(added.Pivots[2].Date);

    TStudy looked = WithCycleSetColour(added, {2, 0}, "#aa0000");
    TAstroQuery aspects;
    aspects.Kinds = {TAstroKind::Aspect};
    aspects.Bodies = {TBody::Jupiter, TBody::Saturn};
    aspects.Angles = {0};
    const TStudy replaced = RoundTrip(WithEventsLayerReplaced(looked, 2, "Great conjunction", aspects));
    ASSERT_TRUE(IsEventsLayer(replaced.Pivots[2]));
    EXPECT_EQ(replaced.Pivots[2].Name, "Great conjunction");
    EXPECT_EQ(replaced.Pivots[2].Cycles[0].Color, "#aa0000");
    EXPECT_EQ(replaced.Pivots[2].Cycles[0].Events->Bodies, aspects.Bodies);
    EXPECT_EQ(replaced.Pivots[2].Cycles[0].Events->Angles, aspects.Angles);

    const TStudy renamed = RoundTrip(WithCycleSetRenamed(added, {2, 0}, "Mercury turns"));
    EXPECT_EQ(renamed.Pivots[2].Name, "Mercury turns");
    EXPECT_EQ(renamed.Pivots[2].Cycles[0].Name, "Mercury turns");
    // A dated pivot's rename is its set's alone.
    EXPECT_EQ(WithCycleSetRenamed(added, {0, 0}, "x").Pivots[0].Name, "top");
}

TEST_F(StudyEdits, ALayerOfEventsThatCannotBeFoundIsRefused) {
    TAstroQuery helioMoon;
    helioMoon.Bodies = {TBody::Moon};
    helioMoon.Heliocentric = true;
    EXPECT_THROW(WithEventsLayerAdded(study, "", helioMoon), EConvertError);
    TAstroQuery stations;
    stations.Kinds = {TAstroKind::Station};
    ExpectError<EConvertError>([&] { WithEventsLayerReplaced(study, 0, "", stations); },
                               "The study's pivot 1 is no layer of events");
    EXPECT_THROW(WithEventsLayerReplaced(study, 5, "", stations), EConvertError);
}

}  // namespace
}  // namespace horavant::testing
