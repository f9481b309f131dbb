#pragma once
// The window's result lists with the values of each line, so that a list can
// be saved as the same records the command line writes (CSV, and a calendar)
// and the values read by the chart, never read back from the texts.
#include <cstdint>
#include <memory>
#include <vector>

#include "form/handlers.h"
#include "line_list_model.h"
#include "projection/cycles.h"
#include "projection/interval.h"

namespace horavant {

// Each line's cycle and value, and where its label and date text lie: apart,
// 14 bytes a line rather than a padded 24. A label is a number text and a
// date text starts after the label and the gap, both well inside a byte.
struct TCycleParts {
    std::vector<double> Values;
    std::vector<int32_t> Cycles;
    std::vector<uint8_t> LabelLengths;
    std::vector<uint8_t> DateOffsets;
};

// The parts of line index with its text.
TCycleLine CycleLineOf(const TLineTexts& texts, const TCycleParts& parts, std::size_t index);

// ListBox1's lines as they stood when taken, whatever the list does next
// (a save lets events run, and a Run may fill the list meanwhile).
class TCycleListSnapshot {
public:
    TCycleListSnapshot(std::shared_ptr<const TLineTexts> texts, std::shared_ptr<const TCycleParts> parts,
                       TRunInputs runInputs)
        : texts_(std::move(texts)), parts_(std::move(parts)), runInputs_(std::move(runInputs)) {}
    std::size_t LineCount() const { return texts_->Count(); }
    TCycleLine CycleLine(std::size_t index) const { return CycleLineOf(*texts_, *parts_, index); }
    const TRunInputs& RunInputs() const { return runInputs_; }

private:
    std::shared_ptr<const TLineTexts> texts_;
    std::shared_ptr<const TCycleParts> parts_;
    TRunInputs runInputs_;
};

// ListBox1: each line's text with its parts.
class TCycleListModel : public TLineListModel, public TCycleList {
    Q_OBJECT

public:
    using TLineListModel::TLineListModel;

    void Clear() override;
    // The line's text and parts; nothing of it when the list refuses the line.
    void Append(const TCycleLine& line) override;

    // The parts of line index as the projection gave them.
    TCycleLine CycleLine(std::size_t index) const;
    TCycleListSnapshot Snapshot() const { return {Texts(), parts_, runInputs_}; }

    // The inputs of the Run that filled the list (the mode of the calendar
    // and the key of its UIDs).
    void SetRunInputs(TRunInputs inputs) { runInputs_ = std::move(inputs); }
    const TRunInputs& RunInputs() const { return runInputs_; }

private:
    std::shared_ptr<TCycleParts> parts_ = std::make_shared<TCycleParts>();
    TRunInputs runInputs_;
};

// An interval line's unit and figure, and where its figure's text starts.
struct TIntervalFigure {
    TIntervalUnit Unit;
    uint8_t ValueOffset;
    double Value;
};

TIntervalLine IntervalLineOf(const TLineTexts& texts, const std::vector<TIntervalFigure>& figures, std::size_t index);

// ListBox2's lines as they stood when taken.
class TIntervalListSnapshot {
public:
    TIntervalListSnapshot(std::shared_ptr<const TLineTexts> texts, std::vector<TIntervalFigure> figures)
        : texts_(std::move(texts)), figures_(std::move(figures)) {}
    std::size_t LineCount() const { return texts_->Count(); }
    TIntervalLine IntervalLine(std::size_t index) const { return IntervalLineOf(*texts_, figures_, index); }

private:
    std::shared_ptr<const TLineTexts> texts_;
    std::vector<TIntervalFigure> figures_;
};

// ListBox2: the twelve lines of an interval with their figures.
class TIntervalListModel : public TLineListModel, public TIntervalList {
    Q_OBJECT

public:
    using TLineListModel::TLineListModel;

    void Clear() override;
    void Append(const TIntervalLine& line) override;

    TIntervalLine IntervalLine(std::size_t index) const;
    TIntervalListSnapshot Snapshot() const { return {Texts(), figures_}; }

private:
    std::vector<TIntervalFigure> figures_;
};

}  // namespace horavant
