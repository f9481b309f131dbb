#pragma once
// The window's result lists with the values of each line, so that a list can
// be saved as the same records the command line writes (CSV, and a calendar)
// and the values read by the chart, never read back from the texts.
#include <cstdint>
#include <vector>

#include "cycles.h"
#include "handlers.h"
#include "interval.h"
#include "line_list_model.h"

namespace horavant {

// ListBox1: each line's cycle and value, and where its label and date text lie.
class TCycleListModel : public TLineListModel, public TCycleList {
    Q_OBJECT

public:
    using TLineListModel::TLineListModel;

    void Clear() override;
    // The line's text and parts; nothing of it when the list refuses the line.
    void Append(const TCycleLine& line) override;

    // The parts of line index as the projection gave them.
    TCycleLine CycleLine(std::size_t index) const;

    // The inputs of the Run that filled the list (the mode of the calendar
    // and the key of its UIDs).
    void SetRunInputs(TRunInputs inputs) { runInputs_ = std::move(inputs); }
    const TRunInputs& RunInputs() const { return runInputs_; }

private:
    // Apart, 14 bytes a line rather than a padded 24. A label is a number
    // text and a date text starts after the label and the gap, both well
    // inside a byte.
    std::vector<double> values_;
    std::vector<int32_t> cycles_;
    std::vector<uint8_t> labelLengths_;
    std::vector<uint8_t> dateOffsets_;
    TRunInputs runInputs_;
};

// ListBox2: the twelve lines of an interval with their figures.
class TIntervalListModel : public TLineListModel, public TIntervalList {
    Q_OBJECT

public:
    using TLineListModel::TLineListModel;

    void Clear() override;
    void Append(const TIntervalLine& line) override;

    TIntervalLine IntervalLine(std::size_t index) const;

private:
    struct TFigure {
        TIntervalUnit unit;
        uint8_t valueOffset;
        double value;
    };
    std::vector<TFigure> figures_;
};

}  // namespace horavant
