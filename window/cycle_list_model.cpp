#include "cycle_list_model.h"

#include <string_view>

namespace horavant {

void TCycleListModel::Clear() {
    TLineListModel::Clear();
    for (auto* v : {&labelLengths_, &dateOffsets_}) {
        v->clear();
        v->shrink_to_fit();
    }
    values_.clear();
    values_.shrink_to_fit();
    cycles_.clear();
    cycles_.shrink_to_fit();
}

void TCycleListModel::Append(const TCycleLine& line) {
    // The parts first: when the list refuses the line, they go again.
    const std::size_t count = values_.size();
    try {
        values_.push_back(line.Value);
        cycles_.push_back(line.Cycle);
        labelLengths_.push_back(static_cast<uint8_t>(line.Label.size()));
        dateOffsets_.push_back(static_cast<uint8_t>(line.Line.size() - line.DateText.size()));
        TLineListModel::Append(line.Line);
    } catch (...) {
        values_.resize(count);
        cycles_.resize(count);
        labelLengths_.resize(count);
        dateOffsets_.resize(count);
        throw;
    }
}

TCycleLine TCycleListModel::CycleLine(std::size_t index) const {
    const std::string_view line = Line(index);
    return {cycles_[index], line.substr(0, labelLengths_[index]), values_[index], line.substr(dateOffsets_[index]),
            line};
}

void TIntervalListModel::Clear() {
    TLineListModel::Clear();
    figures_.clear();
}

void TIntervalListModel::Append(const TIntervalLine& line) {
    figures_.push_back({line.Unit, static_cast<uint8_t>(line.Line.size() - line.ValueText.size()), line.Value});
    try {
        TLineListModel::Append(line.Line);
    } catch (...) {
        figures_.pop_back();
        throw;
    }
}

TIntervalLine TIntervalListModel::IntervalLine(std::size_t index) const {
    const std::string_view line = Line(index);
    const TFigure& figure = figures_[index];
    return {figure.unit, figure.value, line.substr(figure.valueOffset), line};
}

}  // namespace horavant
