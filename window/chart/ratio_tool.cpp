#include "ratio_tool.h"

#include <qcustomplot.h>

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

#include "chart_dialogs.h"
#include "chart_scene.h"
#include "cycle_tool.h"
#include "error_dispatch.h"
#include "study_document.h"

namespace horavant::chart {

void TRatioTool::Activated(bool on) {
    // A click picks; picks begin anew.
    picks_.clear();
    waitsForC_ = false;
    if (on) emit Told(Prompt());
}

void TRatioTool::DropPicks() {
    picks_.clear();
    waitsForC_ = false;
    emit Told(Prompt());
}

QString TRatioTool::Prompt() const {
    if (picks_.empty()) return QStringLiteral("Time ratios: click pivot A");
    if (picks_.size() == 1)
        return QStringLiteral("Time ratios from %1: click pivot B (Ctrl+click to project from a third pivot)")
            .arg(picks_[0].Text);
    return QStringLiteral("Time ratios from %1 to %2: click pivot C to project from")
        .arg(picks_[0].Text, picks_[1].Text);
}

void TRatioTool::Pick(std::size_t pointed, bool exact, bool withC) {
    const std::size_t bar = SnappedBarOf(scene_, pointed, exact);
    const TRatioPick pick{scene_.Bars().Bars.at(bar).Time, exact ? std::nullopt : KindOfBar(scene_, bar)};
    picks_.push_back({pick, PivotText(scene_, bar, bar != pointed)});
    scene_.SetChosenBar(bar);
    plot_.replot();
    emit ChosenBarChanged();
    if (picks_.size() == 2) waitsForC_ = withC;
    if (picks_.size() == 2 && waitsForC_) {
        emit Told(Prompt());
        return;
    }
    if (picks_.size() < 2) {
        emit Told(Prompt());
        return;
    }
    // The picks go whether the set is made or not: the next click is A.
    const std::vector<TPicked> picks = std::move(picks_);
    picks_.clear();
    waitsForC_ = false;
    TRatioPlace place{picks[0].Pick, picks[1].Pick, std::nullopt, picks[0].Text, picks[1].Text, {}, {}};
    if (picks.size() == 3) {
        place.C = picks[2].Pick;
        place.CText = picks[2].Text;
    }
    // The set joins the study's members (the live run stays live), or a
    // study begun beside the chart's prices.
    const TStudy members = document_.Study() ? *document_.Study() : document_.NewStudy();
    place.StudyCalendar = members.Calendar;
    TRatioChoice proposal = last_;
    proposal.FromC = place.C.has_value();
    emit Told(Prompt());
    const std::optional<TRatioChoice> choice = dialogs_().RatioSet(&dialogParent_, proposal, place);
    plot_.setFocus(Qt::OtherFocusReason);
    if (!choice) return;
    last_ = *choice;
    last_.Set.Name.clear();
    const std::optional<TRatioPick> c = choice->FromC ? place.C : std::nullopt;
    // The members' starts, as computed (the live run's first when shown).
    std::vector<TSerialDateTime> starts;
    if (const std::optional<TStudyResult>& result = document_.Result(); result && document_.Study())
        starts.assign(result->Starts.begin() + std::min<std::ptrdiff_t>(document_.LiveOffset(), result->Starts.size()),
                      result->Starts.end());
    document_.Change(
        QStringLiteral("Add Time Ratios"),
        WithRatioSetAdded(members, starts, place.A, place.B, c, choice->Set, {choice->Calendar, members.FirstDay}));
}

bool TRatioTool::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &plot_ || !active_.isChecked()) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !scene_.PriceRect()->rect().contains(mouse->position().toPoint()))
            return false;
        const std::optional<std::size_t> bar = scene_.BarAt(mouse->position().x());
        if (!bar) return false;
        const bool exact = mouse->modifiers() & Qt::ShiftModifier;
        const bool withC = mouse->modifiers() & Qt::ControlModifier;
        Dispatch([&] { Pick(*bar, exact, withC); });
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && !picks_.empty()) {
            DropPicks();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const std::optional<std::size_t> chosen = scene_.ChosenBar();
            if (!chosen) return false;
            Dispatch(
                [&] { Pick(*chosen, key->modifiers() & Qt::ShiftModifier, key->modifiers() & Qt::ControlModifier); });
            return true;
        }
    }
    return false;
}

}  // namespace horavant::chart
