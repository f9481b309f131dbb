#pragma once
// Changes to a study, each a function from a study to the changed study:
// what the chart's tools and panels do to the document, free of any window,
// so that a change is computed, checked and undone as a whole. A change that
// cannot be made raises EConvertError and the study given stays as it was.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/serial_date.h"
#include "clusters/study.h"
#include "prices/pivots.h"

namespace horavant {

// Where a cycle set stands in a study: its pivot's index and its own.
struct TSetPlace {
    std::size_t Pivot = 0, Set = 0;
};

// How a cycle set in sessions counts them: the calendar's code and the
// counting convention. A set in sessions joins a study with no calendar (it
// takes this one) or with the same one, never with another.
struct TSessionCounting {
    std::string Calendar;
    TFirstDay FirstDay = TFirstDay::Zero;
};

// The set joins the dated pivot at that date-time, or a new pivot there
// named by its date and kind ("2024-03-01 low"), after the others. It gets
// its look anew (its colour cleared), as a set the study has not drawn yet.
TStudy WithCycleSetAdded(const TStudy& study, TSerialDateTime date, std::optional<TPivotKind> kind,
                         const TStudyCycleSet& set, const TSessionCounting& counting = {});

// A pivot the chart picked for a ratio set: its date-time, and the kind of
// the swing there when it is one.
struct TRatioPick {
    TSerialDateTime Date = 0;
    std::optional<TPivotKind> Kind;
};

// A ratio set (set's ratios, unit and retrace) joins pivot B, measuring the
// time from pivot A, laid off from pivot C when given. Each of them is the
// study's pivot at its date (a dated one, or one whose start, in starts,
// is that date) or a new dated pivot there without sets of its own; A and C
// are named in the set. Raises EConvertError for the same pivot picked
// twice, or a name that two pivots share.
TStudy WithRatioSetAdded(const TStudy& study, const std::vector<TSerialDateTime>& starts, const TRatioPick& a,
                         const TRatioPick& b, const std::optional<TRatioPick>& c, const TStudyCycleSet& set,
                         const TSessionCounting& counting = {});

// The set at place made anew from set's choices; its look (colour, style,
// visibility) stays. A study whose only set in sessions changes calendar
// takes the new one.
TStudy WithCycleSetReplaced(const TStudy& study, TSetPlace place, const TStudyCycleSet& set,
                            const TSessionCounting& counting = {});

// Without the set; a pivot left without sets goes too, unless a ratio set
// still measures from it.
TStudy WithCycleSetRemoved(const TStudy& study, TSetPlace place);

// An empty name gives the set the name its choices make. A layer of events
// is named as its pivot, so the pivot takes the name too.
TStudy WithCycleSetRenamed(const TStudy& study, TSetPlace place, const std::string& name);
// colour: "#rrggbb".
TStudy WithCycleSetColour(const TStudy& study, TSetPlace place, const std::string& colour);
TStudy WithCycleSetStyle(const TStudy& study, TSetPlace place, TLineStyle style);
// A hidden set is left out of the clusters too.
TStudy WithCycleSetVisible(const TStudy& study, TSetPlace place, bool visible);

// A layer of events (a pivot of its own, with no date) after the other
// pivots, named name, or by its events when name is empty. Raises
// EConvertError for a query the events cannot be found for.
TStudy WithEventsLayerAdded(const TStudy& study, const std::string& name, const TAstroQuery& query);
// The layer of events at pivot asks for other events under a new name; its
// look stays. Raises EConvertError when that pivot is no layer of events.
TStudy WithEventsLayerReplaced(const TStudy& study, std::size_t pivot, const std::string& name,
                               const TAstroQuery& query);

// The run (a pivot of its own, e.g. the calculator's current projection)
// pinned as the study's last pivot; a run in sessions brings its calendar
// to a study that has none, and cannot join one of another calendar.
TStudy WithRunPinned(const TStudy& study, const TStudyPivot& run, const TSessionCounting& counting = {});

// Every pivot gone: the study keeps its calendar, rules and files.
TStudy WithoutPivots(const TStudy& study);

// The rule of the price file's turns.
TStudy WithTurns(const TStudy& study, const TPivotRule& turns);

}  // namespace horavant
