#include "chart_layer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/extended.h"
#include "cycle_list_model.h"
#include "form/handlers.h"
#include "text/number_text.h"

namespace horavant::chart {
namespace {

// Paul Tol's twelve-colour qualitative scheme (SRON technical note
// SRON/EPS/TN/09-002), in its own order.
constexpr QRgb kPalette[kPaletteSize] = {0x332288, 0x6699CC, 0x88CCEE, 0x44AA99, 0x117733, 0x999933,
                                         0xDDCC77, 0x661100, 0xCC6677, 0xAA4466, 0x882255, 0xAA4499};
constexpr TLineStyle kStyles[] = {TLineStyle::Solid, TLineStyle::Dash, TLineStyle::Dot, TLineStyle::DashDot};

std::string ColorText(const QColor& colour) { return colour.name(QColor::HexRgb).toStdString(); }

}  // namespace

std::optional<TStudyPivot> PivotFromRun(const TCycleListModel& list, std::string& note) {
    note.clear();
    if (list.LineCount() == 0) return std::nullopt;
    const TCycleLine header = list.CycleLine(0);
    // A Run that failed before its header has no start to hang a layer on.
    if (header.Cycle != 0) return std::nullopt;
    const TRunInputs& run = list.RunInputs();
    TStudyCycleSet set;
    if (CountsOnCalendar(run.Unit)) {
        set.Unit = run.Unit;
    } else {
        const TIncrementUnit increment = ChosenIncrementUnit(run.Increment);
        set.Unit = CountUnitOf(increment);
        if (increment == TIncrementUnit::Other) set.Other = IncrementDays(TIncrementUnit::Other, run.Increment.OtherText);
    }
    set.Backward = run.CountBackward;
    // The Run read these texts before it wrote its lines: they read again.
    set.Base = StoreDouble(NumberFromText(run.BaseText));
    set.Options = CycleOptionsOf(run);
    const int32_t count = CountFromText(run.CountText);
    if (count < 1) return std::nullopt;
    set.Count = std::min(count, kMaxStudyCount);
    if (count > kMaxStudyCount)
        note = "The Run's " + std::to_string(count) + " cycles are counted in the clusters up to " +
               std::to_string(kMaxStudyCount) + ", as a study's cycle set can hold";
    set.Name = CycleSetName(set);
    TStudyPivot pivot;
    pivot.Name = std::string(header.DateText);
    pivot.Date = header.Value;
    pivot.Cycles.push_back(std::move(set));
    return pivot;
}

QString UnitSuffix(const TStudyCycleSet& set) {
    // A ratio's label is the ratio, an event's its name; both stand alone.
    if (!set.Ratios.empty() || set.Events) return {};
    if (!set.Anniversaries.empty()) return QStringLiteral("y");
    if (set.Planet) return QString(QChar(0x00B0));  // degrees of longitude
    switch (set.Unit) {
        case TCountUnit::Minutes: return QStringLiteral("min");
        case TCountUnit::Hours: return QStringLiteral("h");
        case TCountUnit::Days: return QStringLiteral("d");
        case TCountUnit::Weeks: return QStringLiteral("w");
        case TCountUnit::Months: return QStringLiteral("mo");
        case TCountUnit::Other: return QStringLiteral("o");
        case TCountUnit::Sessions: return QStringLiteral("s");
        case TCountUnit::TradingHours: return QStringLiteral("trh");
        case TCountUnit::TradingMinutes: return QStringLiteral("trmin");
    }
    return {};
}

QColor PaletteColour(int index) { return QColor(kPalette[((index % kPaletteSize) + kPaletteSize) % kPaletteSize]); }

std::pair<QColor, TLineStyle> NthLook(int n) {
    const int styles = static_cast<int>(std::size(kStyles));
    const int looks = kPaletteSize * styles;
    QColor colour = PaletteColour(n);
    // Past every look of the palette and styles: the palette again with its
    // hues turned a little further each round, so that no look comes twice.
    if (const int round = n / looks; round > 0) {
        float hue = 0, saturation = 0, value = 0;
        colour.getHsvF(&hue, &saturation, &value);
        if (hue < 0 || saturation < 0.05f)  // a grey: darker each round instead
            colour = QColor::fromHsvF(0, 0, std::max(0.0f, value - 0.03f * static_cast<float>(round)));
        else
            colour = QColor::fromHsvF(std::fmod(hue + 0.029f * static_cast<float>(round), 1.0f), saturation, value);
    }
    return {colour, kStyles[(n / kPaletteSize) % styles]};
}

void AssignLooks(TStudy& study) {
    std::set<std::pair<std::string, TLineStyle>> taken;
    for (const TStudyPivot& pivot : study.Pivots)
        for (const TStudyCycleSet& set : pivot.Cycles)
            if (!set.Color.empty()) taken.insert({set.Color, set.Style});
    int next = 0;
    for (TStudyPivot& pivot : study.Pivots)
        for (TStudyCycleSet& set : pivot.Cycles) {
            if (!set.Color.empty()) continue;
            // The next look no set has (of as many as there are sets, one is
            // free); a style the study gives without a colour is kept.
            const bool ownStyle = set.Style != TLineStyle::Solid;
            const auto lookAt = [&](int n) {
                std::pair<QColor, TLineStyle> look = NthLook(n);
                if (ownStyle) look.second = set.Style;
                return look;
            };
            std::pair<QColor, TLineStyle> look = lookAt(next);
            for (std::size_t tried = 0; tried <= taken.size() && taken.count({ColorText(look.first), look.second}); ++tried)
                look = lookAt(++next);
            set.Color = ColorText(look.first);
            set.Style = look.second;
            taken.insert({set.Color, set.Style});
            ++next;
        }
}

QColor SetColour(const TStudyCycleSet& set) {
    return set.Color.empty() ? PaletteColour(0) : QColor(QString::fromStdString(set.Color));
}

Qt::PenStyle PenStyleOf(TLineStyle style) {
    switch (style) {
        case TLineStyle::Solid: return Qt::SolidLine;
        case TLineStyle::Dash: return Qt::DashLine;
        case TLineStyle::Dot: return Qt::DotLine;
        case TLineStyle::DashDot: return Qt::DashDotLine;
    }
    return Qt::SolidLine;
}

QString LegendText(const TLayer& layer) {
    QString text = layer.Pivot + QStringLiteral(" \u00b7 ") + layer.CycleSet;
    if (layer.Lines.size() < layer.TotalLines)
        text += QStringLiteral(" (first %1 of %2 lines)").arg(layer.Lines.size()).arg(layer.TotalLines);
    return text;
}

}  // namespace horavant::chart
