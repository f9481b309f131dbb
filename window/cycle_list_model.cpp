#include "cycle_list_model.h"

#include <string_view>

namespace horavant {
namespace {
// How the projection writes its lines: the header's caption before the start,
// and the gap between a cycle's label and its date text.
constexpr std::string_view kHeaderLabel = "Starting Date:  ";
constexpr std::string_view kLabelGap = "      ";
}  // namespace

void TCycleListModel::Clear() {
    TLineListModel::Clear();
    values_.clear();
    values_.shrink_to_fit();
    cycles_.clear();
    cycles_.shrink_to_fit();
}

void TCycleListModel::Append(const TCycleLine& line) {
    // The record first: when the list refuses the line, the record goes again.
    values_.push_back(line.value);
    try {
        cycles_.push_back(line.cycle);
        try {
            TLineListModel::Append(line.line);
        } catch (...) {
            cycles_.pop_back();
            throw;
        }
    } catch (...) {
        values_.pop_back();
        throw;
    }
}

TCycleLine TCycleListModel::CycleLine(std::size_t index) const {
    const std::string_view line = Line(index);
    const bool known = index < values_.size();
    const int32_t cycle = known ? cycles_[index] : 0;
    const double value = known ? values_[index] : 0.0;
    std::string_view label, dateText;
    if (cycle == 0 && line.starts_with(kHeaderLabel)) {
        dateText = line.substr(kHeaderLabel.size());
    } else if (const std::size_t gap = line.find(kLabelGap); gap != std::string_view::npos) {
        label = line.substr(0, gap);
        dateText = line.substr(gap + kLabelGap.size());
    } else {
        dateText = line;
    }
    return {cycle, label, value, dateText, line};
}

}  // namespace horavant
