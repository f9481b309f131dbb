#include "chart_layer.h"

#include "cycle_list_model.h"
#include "ics_writer.h"

namespace horavant::chart {
namespace {

QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString UnitName(const TIncrementChoice& increment) {
    if (increment.Minutes) return QStringLiteral("minutes");
    if (increment.Hours) return QStringLiteral("hours");
    if (increment.Weeks) return QStringLiteral("weeks");
    if (increment.Months) return QStringLiteral("months");
    if (increment.Other) return QString::fromStdString(increment.OtherText) + QStringLiteral(" days");
    return QStringLiteral("days");
}

}  // namespace

TLayer LayerFromRun(const TCycleListModel& list) {
    TLayer layer;
    const std::size_t count = list.LineCount();
    if (count == 0) return layer;
    const TRunInputs& run = list.RunInputs();
    const TCycleLine header = list.CycleLine(0);
    layer.Pivot = header.Cycle == 0 ? FromView(header.DateText) : QString::fromStdString(run.StartText);
    layer.CycleSet = QString::fromStdString(run.CountText) + QStringLiteral(" \u00d7 ") + UnitName(run.Increment) +
                     (run.CountBackward && !run.CountForward ? QStringLiteral(" back") : QString()) +
                     QStringLiteral(", ") + QString::fromStdString(ProjectionModeName(CycleOptionsOf(run)));
    const std::size_t first = header.Cycle == 0 ? 1 : 0;
    layer.TotalLines = count - first;
    layer.Lines.reserve(std::min(layer.TotalLines, kMaxLayerLines));
    for (std::size_t i = first; i < count && layer.Lines.size() < kMaxLayerLines; ++i) {
        const TCycleLine line = list.CycleLine(i);
        layer.Lines.push_back({line.Cycle, FromView(line.Label), line.Value});
    }
    return layer;
}

QString LegendText(const TLayer& layer) {
    QString text = layer.Pivot + QStringLiteral(" \u00b7 ") + layer.CycleSet;
    if (layer.Lines.size() < layer.TotalLines)
        text += QStringLiteral(" (first %1 of %2 lines)").arg(layer.Lines.size()).arg(layer.TotalLines);
    return text;
}

}  // namespace horavant::chart
