/*
 * Each edit works on a copy of the study and returns it, so a throw at any point leaves the
 * caller's study as it was. A new set may first make its pivot and bring its calendar, while a
 * change to an existing set finds it by pivot and set index through one bounds check. The sets in
 * sessions or trading time share the study's single calendar, so a set of another calendar is
 * refused while others hold it. Ratio sets refer to pivots by name, not index, which is why names
 * are told apart and why a pivot without sets can outlive a removal.
 */
#include "clusters/study_edits.h"

#include <algorithm>

#include "base/errors.h"
#include "clusters/set_kinds.h"

namespace horavant {
namespace {

// The pivot index is tested first, since the second test uses it to reach the sets. Messages count
// from 1, so place {0, 2} reads as cycle set 3 of pivot 1. The reference returned points into the
// study and must not be used after its pivots or that pivot's sets are added to or erased.
TStudyCycleSet& SetAt(TStudy& study, TSetPlace place) {
    if (place.Pivot >= study.Pivots.size() || place.Set >= study.Pivots[place.Pivot].Cycles.size())
        throw EConvertError("The study has no cycle set " + std::to_string(place.Set + 1) + " of pivot " +
                            std::to_string(place.Pivot + 1));
    return study.Pivots[place.Pivot].Cycles[place.Set];
}

// Whether a set of the study counts sessions or trading time of its calendar.
bool CountsOnItsCalendar(const TStudy& study) {
    return std::any_of(study.Pivots.begin(), study.Pivots.end(), [](const TStudyPivot& pivot) {
        return std::any_of(pivot.Cycles.begin(), pivot.Cycles.end(),
                           [](const TStudyCycleSet& set) { return CountsOnCalendar(set.Unit); });
    });
}

// A set in sessions or trading time brings its calendar to a study that has none.
void TakeCalendar(TStudy& study, const TStudyCycleSet& set, const TSessionCounting& counting) {
    // A set in other units leaves the calendar alone, so callers may pass an empty counting for
    // it.
    if (!CountsOnCalendar(set.Unit)) return;
    if (counting.Calendar.empty()) throw EConvertError("A cycle set in sessions needs a calendar");
    if (!study.Calendar.empty() && study.Calendar != counting.Calendar)
        throw EConvertError("The study counts sessions of " + study.Calendar + ": a cycle set in sessions of " +
                            counting.Calendar + " cannot join it (change the study's calendar first)");
    study.Calendar = counting.Calendar;
    // Taken even when the study already had this calendar, so its earlier sets in sessions follow
    // the new set's convention from here on.
    study.FirstDay = counting.FirstDay;
}

// The index of the dated pivot at date (or, by starts, the pivot that starts
// there), or of a new dated pivot there named by its date and kind.
std::size_t PivotAt(TStudy& study, const std::vector<TSerialDateTime>& starts, TSerialDateTime date,
                    std::optional<TPivotKind> kind) {
    // The first match wins. starts runs parallel to the pivots the study had before the edit; a
    // pivot appended earlier in the same edit lies past its end and is found by its own Date. With
    // two pivots and two starts, a new A gets index 2, and a B picked at the same date finds index
    // 2 again.
    for (std::size_t i = 0; i < study.Pivots.size(); ++i) {
        const TStudyPivot& p = study.Pivots[i];
        // A layer of events has no date either, so without this skip it could be matched through
        // its slot in starts.
        if (IsEventsLayer(p)) continue;
        if ((p.Date && *p.Date == date) || (!p.Date && i < starts.size() && starts[i] == date)) return i;
    }
    TStudyPivot added;
    const std::string text = StudyDateText(date);
    if (text.empty()) throw EConvertError("A pivot's date must lie in the years 1 to 9999");
    added.Name = kind ? text + " " + PivotKindName(*kind) : text;
    // Another pivot named so (its date changed by hand) keeps its name; the
    // new one is told apart, since ratio sets name their pivots.
    const std::string stem = added.Name;
    // The number goes on the stem, not on the last try: when "2024-03-01 low" is taken the next
    // tries are "2024-03-01 low (2)" and "2024-03-01 low (3)".
    for (int n = 2; StudyPivotIndex(study, added.Name); ++n) added.Name = stem + " (" + std::to_string(n) + ")";
    added.Date = date;
    if (kind) added.Kind = KindsOf(*kind);
    study.Pivots.push_back(std::move(added));
    // An index rather than a reference, because a later call may append a pivot and move the
    // others in memory; appending leaves earlier indexes valid.
    return study.Pivots.size() - 1;
}

// Whether a ratio set of the study measures from, or lays off from, the pivot
// named name.
bool NamedByRatioSet(const TStudy& study, const std::string& name) {
    return std::any_of(study.Pivots.begin(), study.Pivots.end(), [&](const TStudyPivot& pivot) {
        return std::any_of(pivot.Cycles.begin(), pivot.Cycles.end(), [&](const TStudyCycleSet& set) {
            // Names left in a set that has no ratios do not hold a pivot.
            return !set.Ratios.empty() && (set.RatioOf == name || set.RatioFrom == name);
        });
    });
}

// The name of the pivot at index, which a ratio set can name: no other
// pivot has it.
const std::string& NameOfPivot(const TStudy& study, std::size_t index) {
    const std::string& name = study.Pivots[index].Name;
    const auto same = std::count_if(study.Pivots.begin(), study.Pivots.end(),
                                    [&](const TStudyPivot& p) { return p.Name == name; });
    // The count includes the pivot itself, so 1 is the normal case and 2 is the first clash.
    if (same > 1)
        throw EConvertError(std::to_string(same) + " pivots are named \"" + name +
                            "\": name them apart before measuring time ratios from one");
    return name;
}

}  // namespace

TStudy WithRatioSetAdded(const TStudy& study, const std::vector<TSerialDateTime>& starts, const TRatioPick& a,
                         const TRatioPick& b, const std::optional<TRatioPick>& c, const TStudyCycleSet& set,
                         const TSessionCounting& counting) {
    if (set.Ratios.empty()) throw EConvertError("A ratio set needs at least one ratio");
    TStudy changed = study;
    TakeCalendar(changed, set, counting);
    const std::size_t from = PivotAt(changed, starts, a.Date, a.Kind);
    const std::size_t to = PivotAt(changed, starts, b.Date, b.Kind);
    // Checked on the resolved indexes, so two picks at one date are the same pivot even when their
    // kinds differ.
    if (from == to) throw EConvertError("Pivots A and B are the same pivot: pick two");
    TStudyCycleSet added = set;
    // Copied at once: the name returned is a reference into the pivots, which adding pivot C below
    // may move.
    added.RatioOf = NameOfPivot(changed, from);
    // A name carried over in the given set must not survive when no pivot C is picked.
    added.RatioFrom.clear();
    if (c) {
        const std::size_t base = PivotAt(changed, starts, c->Date, c->Kind);
        // Only B is refused here; C may be the same pivot as A.
        if (base == to) throw EConvertError("Pivot C is pivot B: pick a third pivot, or lay the lines off from B");
        added.RatioFrom = NameOfPivot(changed, base);
        // Retrace lays the lines off from A, which a given C replaces.
        added.Retrace = false;
    }
    added.Color.clear();
    // Named only now, so that CycleSetName sees the set with its pivots filled in.
    if (added.Name.empty()) added.Name = CycleSetName(added);
    changed.Pivots[to].Cycles.push_back(std::move(added));
    return changed;
}

TStudy WithCycleSetAdded(const TStudy& study, TSerialDateTime date, std::optional<TPivotKind> kind,
                         const TStudyCycleSet& set, const TSessionCounting& counting) {
    TStudy changed = study;
    TakeCalendar(changed, set, counting);
    // Only a pivot with a Date of its own is matched, by exact date-time; a price pivot that
    // starts there is not, as no starts are given. A pivot found keeps its name and kind, and the
    // kind argument serves a new pivot only.
    auto pivot = std::find_if(changed.Pivots.begin(), changed.Pivots.end(),
                              [&](const TStudyPivot& p) { return p.Date && *p.Date == date; });
    if (pivot == changed.Pivots.end()) {
        TStudyPivot added;
        const std::string text = StudyDateText(date);
        if (text.empty()) throw EConvertError("A pivot's date must lie in the years 1 to 9999");
        added.Name = kind ? text + " " + PivotKindName(*kind) : text;
        added.Date = date;
        if (kind) added.Kind = KindsOf(*kind);
        changed.Pivots.push_back(std::move(added));
        // Adding to the vector may invalidate its iterators, so the position is taken afresh.
        pivot = changed.Pivots.end() - 1;
    }
    pivot->Cycles.push_back(set);
    pivot->Cycles.back().Color.clear();
    if (pivot->Cycles.back().Name.empty()) pivot->Cycles.back().Name = CycleSetName(set);
    return changed;
}

TStudy WithCycleSetReplaced(const TStudy& study, TSetPlace place, const TStudyCycleSet& set,
                            const TSessionCounting& counting) {
    TStudy changed = study;
    TStudyCycleSet& at = SetAt(changed, place);
    TStudyCycleSet edited = set;
    edited.Color = at.Color;
    edited.Style = at.Style;
    edited.Visible = at.Visible;
    if (edited.Name.empty()) edited.Name = CycleSetName(edited);
    at = TStudyCycleSet{};  // out of the count of the other sets in sessions
    // With no other set in sessions the old calendar has no user left, and clearing it lets
    // TakeCalendar accept a different one. If another set still counts on it, it stays and a
    // different calendar raises an error. A set edited to plain days leaves the calendar in place.
    if (CountsOnCalendar(edited.Unit) && !CountsOnItsCalendar(changed)) changed.Calendar.clear();
    TakeCalendar(changed, edited, counting);
    SetAt(changed, place) = std::move(edited);
    return changed;
}

TStudy WithCycleSetRemoved(const TStudy& study, TSetPlace place) {
    TStudy changed = study;
    // Called only for its bounds check, which must come before the indexing below.
    SetAt(changed, place);
    auto& cycles = changed.Pivots[place.Pivot].Cycles;
    cycles.erase(cycles.begin() + static_cast<std::ptrdiff_t>(place.Set));
    // A pivot without sets stays while a ratio set measures from it; one
    // that only the removed set named goes with it.
    std::erase_if(changed.Pivots, [&](const TStudyPivot& p) {
        return p.Cycles.empty() && !NamedByRatioSet(changed, p.Name);
    });
    return changed;
}

TStudy WithCycleSetRenamed(const TStudy& study, TSetPlace place, const std::string& name) {
    TStudy changed = study;
    TStudyCycleSet& set = SetAt(changed, place);
    set.Name = name.empty() ? CycleSetName(set) : name;
    if (IsEventsLayer(changed.Pivots[place.Pivot])) changed.Pivots[place.Pivot].Name = set.Name;
    return changed;
}

TStudy WithCycleSetColour(const TStudy& study, TSetPlace place, const std::string& colour) {
    if (!IsStudyColorText(colour)) throw EConvertError("'" + colour + "' is not a colour \"#rrggbb\"");
    TStudy changed = study;
    SetAt(changed, place).Color = colour;
    return changed;
}

TStudy WithCycleSetStyle(const TStudy& study, TSetPlace place, TLineStyle style) {
    TStudy changed = study;
    SetAt(changed, place).Style = style;
    return changed;
}

TStudy WithCycleSetVisible(const TStudy& study, TSetPlace place, bool visible) {
    TStudy changed = study;
    // A hidden set keeps its place, still holds the study to its calendar and still keeps the
    // pivots its ratios name.
    SetAt(changed, place).Visible = visible;
    return changed;
}

TStudy WithEventsLayerAdded(const TStudy& study, const std::string& name, const TAstroQuery& query) {
    CheckAstroQuery(query);
    TStudy changed = study;
    TStudyPivot layer;
    TStudyCycleSet set;
    // Set before the name is made, since a set with Events is named by them.
    set.Events = query;
    set.Name = name.empty() ? CycleSetName(set) : name;
    layer.Name = set.Name;
    layer.Cycles.push_back(std::move(set));
    changed.Pivots.push_back(std::move(layer));
    return changed;
}

TStudy WithEventsLayerReplaced(const TStudy& study, std::size_t pivot, const std::string& name,
                               const TAstroQuery& query) {
    if (pivot >= study.Pivots.size() || !IsEventsLayer(study.Pivots[pivot]))
        throw EConvertError("The study's pivot " + std::to_string(pivot + 1) + " is no layer of events");
    CheckAstroQuery(query);
    TStudy changed = study;
    // IsEventsLayer has established that there is exactly one set. Only its events and name are
    // written, which keeps the look.
    TStudyCycleSet& set = changed.Pivots[pivot].Cycles[0];
    set.Events = query;
    set.Name = name.empty() ? CycleSetName(set) : name;
    changed.Pivots[pivot].Name = set.Name;
    return changed;
}

TStudy WithRunPinned(const TStudy& study, const TStudyPivot& run, const TSessionCounting& counting) {
    if (run.Cycles.empty()) throw EConvertError("A run without a cycle set cannot be pinned");
    TStudy changed = study;
    // The study's counting convention stays: the run's sessions are those
    // of its calendar.
    const bool sessions = std::any_of(run.Cycles.begin(), run.Cycles.end(),
                                      [](const TStudyCycleSet& set) { return CountsOnCalendar(set.Unit); });
    // TakeCalendar is not used here because it would also replace the study's FirstDay.
    if (sessions) {
        if (!changed.Calendar.empty() && changed.Calendar != counting.Calendar)
            throw EConvertError("The run counts sessions of " + counting.Calendar + ", the study those of " +
                                changed.Calendar + ": the run cannot join it");
        changed.Calendar = counting.Calendar;
    }
    // Appended as it is, even when the study already has a pivot at the same date.
    changed.Pivots.push_back(run);
    return changed;
}

TStudy WithoutPivots(const TStudy& study) {
    TStudy changed = study;
    // Ratio sets go together with the pivots they name, so no name is left dangling. The calendar
    // stays, so a set in sessions added later must still be of that calendar.
    changed.Pivots.clear();
    return changed;
}

TStudy WithTurns(const TStudy& study, const TPivotRule& turns) {
    TStudy changed = study;
    changed.Turns = turns;
    return changed;
}

}  // namespace horavant
