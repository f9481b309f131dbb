// The chart's layers of events: added from the Layers menu and edited from
// the Layers panel, each in the events layer's dialog.
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "chart_dialogs.h"
#include "chart_scene.h"
#include "chart_window.h"
#include "clusters/astro_layers.h"
#include "clusters/study_edits.h"
#include "sessions/calendars.h"
#include "study_document.h"

namespace horavant::chart {
namespace {

// The days the study's events fall in: its range, its open ends those of the
// bars, else of the dated pivots (as the clusters count them), in the zone of
// the study's times.
TEventsPlace EventsPlace(const TStudy& study, const TBars& bars) {
    TEventsPlace place;
    if (!study.Calendar.empty()) {
        const TTradingCalendar calendar = CalendarByCode(study.Calendar);
        place.Zone = CalendarTimeZone(&calendar);
    }
    std::optional<TSerialDateTime> from = study.From, to = study.To;
    if (!bars.Bars.empty()) {
        if (!from) from = std::floor(bars.Bars.front().Time);
        if (!to) to = std::floor(bars.Bars.back().Time);
    }
    for (const TStudyPivot& pivot : study.Pivots) {
        if (!pivot.Date) continue;
        if (!from) from = std::floor(*pivot.Date);
        if (!to) to = std::floor(*pivot.Date);
    }
    if (from && to) place.Days = std::pair{std::min(*from, *to), std::max(*from, *to)};
    return place;
}

}  // namespace

void TChartWindow::AddEventsLayer() {
    TEventsLayerChoice proposal;
    proposal.Query.Kinds = {TAstroKind::Station};
    proposal.Query.Bodies = {TBody::Mercury};
    const TStudy document = document_->Document();
    const std::optional<TEventsLayerChoice> choice =
        dialogs_->EventsLayer(this, proposal, EventsPlace(document, scene_->Bars()));
    FocusPlot();
    if (choice)
        document_->ChangeDocument(QStringLiteral("Add an Events Layer"),
                                  WithEventsLayerAdded(document, choice->Name, choice->Query));
}

void TChartWindow::EditEventsLayer(std::size_t pivot) {
    const TStudy document = document_->Document();
    const TStudyCycleSet& set = document.Pivots.at(pivot).Cycles.at(0);
    const TEventsLayerChoice proposal{set.Name, *set.Events};
    const std::optional<TEventsLayerChoice> choice =
        dialogs_->EventsLayer(this, proposal, EventsPlace(document, scene_->Bars()));
    if (choice)
        document_->ChangeDocument(QStringLiteral("Edit an Events Layer"),
                                  WithEventsLayerReplaced(document, pivot, choice->Name, choice->Query));
}

}  // namespace horavant::chart
