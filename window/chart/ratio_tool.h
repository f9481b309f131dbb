#pragma once
// The ratio tool: time ratios between pivots picked on the chart. While it
// is on, a click picks pivot A, the next pivot B (each the nearest swing
// within a few bars, as the cycle tool snaps, unless Shift is held); a
// Ctrl+click on B waits for a third click, pivot C, to project from. Then
// the ratio dialog previews the lines, and accepting adds the ratio set to
// pivot B, A and C named (made dated pivots when the study has none there).
// Enter (Ctrl+Enter for B with a C to come) picks the chosen bar; Escape
// drops the picks.
#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

#include "plot_tool.h"
#include "ratio_dialog.h"

namespace horavant::chart {

class TRatioTool : public TPlotTool {
    Q_OBJECT

public:
    using TPlotTool::TPlotTool;

    // Picks the pivot on a bar (snapped unless exact). The second pick, B,
    // asks for the set at once unless withC, which waits for C.
    void Pick(std::size_t bar, bool exact, bool withC = false);
    // The picks so far (0 to 2).
    std::size_t Picks() const { return picks_.size(); }
    void DropPicks();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Activated(bool on) override;

private:
    // The dialog on the picks, then the set joins the study.
    void AskAndAdd();
    QString Prompt() const;

    struct TPicked {
        TRatioPick Pick;
        QString Text;
    };
    std::vector<TPicked> picks_;
    bool waitsForC_ = false;
    TRatioChoice last_ = DefaultRatioChoice();  // the dialog starts from the last set made
};

}  // namespace horavant::chart
