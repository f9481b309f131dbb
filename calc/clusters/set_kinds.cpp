#include "clusters/set_kinds.h"

#include <algorithm>
#include <string>

#include "base/errors.h"
#include "base/shortest_decimal.h"
#include "projection/anniversaries.h"
#include "projection/time_ratios.h"
#include "sessions/session_ratios.h"
#include "text/date_pattern.h"
#include "text/number_text.h"

namespace horavant {
namespace {

constexpr std::string_view kPresetNames[] = {"fibonacci", "lucas", "gann"};
constexpr int32_t kGann[] = {30, 45, 60, 90, 120, 144, 180, 270, 360};

// The numbers of a series x(n) = x(n-1) + x(n-2) from first and second, up
// to kMaxStudyCount.
std::vector<int32_t> Series(int64_t first, int64_t second) {
    std::vector<int32_t> numbers;
    for (int64_t a = first, b = second; a <= kMaxStudyCount; b = a + b, a = b - a)
        numbers.push_back(static_cast<int32_t>(a));
    return numbers;
}

std::vector<int32_t> AllOf(std::string_view name) {
    if (name == "fibonacci") return Series(1, 2);
    if (name == "lucas") return Series(1, 3);
    if (name == "gann") return {std::begin(kGann), std::end(kGann)};
    return {};
}

// Writes a line's date text as a projection's line would, so that a date no
// line can show fails here as it would there.
void AppendLine(TCycleSink& output, int32_t cycle, std::string_view label, TSerialDateTime value) {
    char date[kDateTimeTextRoom];
    const std::size_t dateLength = WriteDateTimeText(date, value);
    output.Append({cycle, label, value, {date, dateLength}, {}});
}

TSerialDateTime StartOfPivot(const TStudy& study, const std::vector<TSerialDateTime>& starts, const std::string& name,
                             const char* field) {
    const std::optional<std::size_t> index = StudyPivotIndex(study, name);
    if (!index) throw EConvertError("\"" + std::string(field) + "\": no pivot of the study is named \"" + name + "\"");
    return starts[*index];
}

}  // namespace

std::span<const std::string_view> PresetNames() { return kPresetNames; }

std::optional<int32_t> PresetLength(std::string_view name) {
    const std::vector<int32_t> all = AllOf(name);
    if (all.empty()) return std::nullopt;
    return static_cast<int32_t>(all.size());
}

int32_t PresetDefaultCount(std::string_view name) { return name == "gann" ? 9 : 12; }

std::vector<int32_t> PresetOffsets(std::string_view name, int32_t count) {
    std::vector<int32_t> all = AllOf(name);
    all.resize(std::min(all.size(), static_cast<std::size_t>(std::max(count, 0))));
    return all;
}

std::optional<std::size_t> StudyPivotIndex(const TStudy& study, std::string_view name) {
    for (std::size_t i = 0; i < study.Pivots.size(); ++i)
        if (study.Pivots[i].Name == name) return i;
    return std::nullopt;
}

void ProjectRatioSet(const TStudy& study, const TStudyCycleSet& set, TSerialDateTime pivotStart,
                     const std::vector<TSerialDateTime>& starts, const TTradingCalendar* calendar,
                     const TTradingTime* tradingTime, TCycleSink& output) {
    TTimeRatioRequest request;
    request.From = StartOfPivot(study, starts, set.RatioOf, "of");
    request.To = pivotStart;
    request.Ratios = set.Ratios;
    if (!set.RatioFrom.empty()) {
        request.Base = TRatioBase::Projection;
        request.ProjectFrom = StartOfPivot(study, starts, set.RatioFrom, "from");
    } else if (set.Retrace) {
        request.Base = TRatioBase::Retracement;
    }
    const std::optional<TTradingUnit> trading = TradingUnitOf(set.Unit);
    const TTimeRatios ratios = set.Unit == TCountUnit::Sessions ? TimeRatiosInSessions(request, *calendar)
                               : trading ? TimeRatiosInTradingTime(request, *tradingTime, *trading)
                                         : TimeRatiosInDays(request);
    int32_t cycle = 0;
    for (const TRatioLine& line : ratios.Lines) AppendLine(output, ++cycle, SerialText(line.Ratio), line.Value);
}

void ProjectAnniversarySet(const TStudyCycleSet& set, TSerialDateTime pivotStart, TCycleSink& output) {
    for (const int32_t years : set.Anniversaries)
        AppendLine(output, years, std::to_string(years), AnniversaryOf(pivotStart, years));
}

}  // namespace horavant
