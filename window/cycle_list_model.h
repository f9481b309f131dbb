#pragma once
// ListBox1's lines with the cycle number and the value of each, so that the
// list can be saved as the same records the command line writes (CSV, and a
// calendar) without reading dates back from their texts.
#include <cstdint>
#include <vector>

#include "handlers.h"
#include "line_list_model.h"

namespace horavant {

class TCycleListModel : public TLineListModel {
    Q_OBJECT

public:
    using TLineListModel::TLineListModel;

    void Clear() override;
    // The line's text, its cycle and its value; nothing of it when the list
    // refuses the line.
    void Append(const TCycleLine& line) override;
    using TLineListModel::Append;

    // The parts of line index as the projection gave them: the label and
    // the date text are read off the line's text.
    TCycleLine CycleLine(std::size_t index) const;

    // The inputs of the Run that filled the list (the mode of the calendar
    // and the key of its UIDs).
    void SetRunInputs(TRunInputs inputs) { runInputs_ = std::move(inputs); }
    const TRunInputs& RunInputs() const { return runInputs_; }

private:
    // Apart, 12 bytes a line rather than a padded 16.
    std::vector<double> values_;
    std::vector<int32_t> cycles_;
    TRunInputs runInputs_;
};

}  // namespace horavant
