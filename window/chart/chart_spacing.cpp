#include "chart_spacing.h"

#include <algorithm>
#include <cmath>

namespace horavant::chart {
namespace {
// The days a date can be written for: 1 January of year 1 to 31 December 9999.
constexpr TSerialDay kFirstDay = kFirstCalendarDay;
constexpr TSerialDay kLastDay = kLastCalendarDay;
}  // namespace

TSessionSpacing::TSessionSpacing(TTradingCalendar calendar, TSerialDay near)
    : calendar_(std::move(calendar)),
      origin_(calendar_.IsSession(near) ? near : calendar_.NthSession(near, 1)),
      originRank_(calendar_.SessionRank(origin_)) {}

double TSessionSpacing::X(TSerialDateTime value) const {
    if (!std::isfinite(value)) return value;
    const TSerialDay day = std::clamp<TSerialDay>(DayOf(std::clamp(value, static_cast<double>(kFirstDay), static_cast<double>(kLastDay))), kFirstDay, kLastDay);
    const double x = static_cast<double>(calendar_.SessionRank(day) - originRank_);
    return calendar_.IsSession(day) ? x : x + 0.5;
}

TSerialDateTime TSessionSpacing::DateAt(double x) const {
    if (!std::isfinite(x)) return x;
    // Past the first or last writable day the axis has no dates: the ends.
    const double first = X(static_cast<double>(kFirstDay)) + 1, last = X(static_cast<double>(kLastDay)) - 1;
    const int64_t n = static_cast<int64_t>(std::floor(std::clamp(x, first, last) + 0.5));
    return static_cast<TSerialDateTime>(calendar_.NthSession(origin_, n));
}

}  // namespace horavant::chart
