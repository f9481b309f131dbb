#include "chart_spacing.h"

#include <algorithm>
#include <cmath>

namespace horavant::chart {
namespace {
// The days a date can be written for: 1 January of year 1 to 31 December 9999.
constexpr TSerialDay kFirstDay = kFirstCalendarDay;
constexpr TSerialDay kLastDay = kLastCalendarDay;
}  // namespace

std::optional<TSessionHours> SessionHoursOf(const std::vector<TSerialDateTime>& times) {
    TSessionHours hours{1, 0};
    std::vector<double> gaps;
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (!std::isfinite(times[i])) continue;
        const double time = std::fabs(times[i] - std::trunc(times[i]));
        hours.Open = std::min(hours.Open, time);
        hours.Close = std::max(hours.Close, time);
        if (i > 0 && std::trunc(times[i]) == std::trunc(times[i - 1]) && gaps.size() < 4096)
            gaps.push_back(std::fabs(times[i] - times[i - 1]));
    }
    if (!(hours.Close > 0)) return std::nullopt;
    if (!gaps.empty()) {
        std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
        hours.Close += gaps[gaps.size() / 2];
    }
    hours.Close = std::min(1.0, hours.Close);
    if (!(hours.Close > hours.Open)) return std::nullopt;
    return hours;
}

TSessionSpacing::TSessionSpacing(TTradingCalendar calendar, TSerialDay near, std::optional<TSessionHours> hours)
    : calendar_(std::move(calendar)),
      hours_(hours),
      origin_(calendar_.IsSession(near) ? near : calendar_.NthSession(near, 1)),
      originRank_(calendar_.SessionRank(origin_)) {}

double TSessionSpacing::X(TSerialDateTime value) const {
    if (!std::isfinite(value)) return value;
    const TSerialDay day = std::clamp<TSerialDay>(DayOf(std::clamp(value, static_cast<double>(kFirstDay), static_cast<double>(kLastDay))), kFirstDay, kLastDay);
    const double x = static_cast<double>(calendar_.SessionRank(day) - originRank_);
    if (!calendar_.IsSession(day)) return x + 0.5;
    if (!hours_) return x;
    // The time of day (before 1899 the fraction's magnitude) within the hours.
    const double time = std::fabs(value - std::trunc(value));
    return x - 0.5 + std::clamp((time - hours_->Open) / (hours_->Close - hours_->Open), 0.0, 1.0);
}

double TSessionSpacing::DayX(TSerialDateTime day) const {
    const double x = X(day);
    // Midnight is before the open: at the session's start, half a unit early.
    return hours_ && x == std::floor(x) + 0.5 && calendar_.IsSession(DayOf(day)) ? x + 0.5 : x;
}

TSerialDateTime TSessionSpacing::DateAt(double x) const {
    if (!std::isfinite(x)) return x;
    // Past the first or last writable day the axis has no dates: the ends.
    const double first = X(static_cast<double>(kFirstDay)) + 1, last = X(static_cast<double>(kLastDay)) - 1;
    const double clamped = std::clamp(x, first, last);
    const int64_t n = static_cast<int64_t>(std::floor(clamped + 0.5));
    const TSerialDay day = calendar_.NthSession(origin_, n);
    if (!hours_) return static_cast<TSerialDateTime>(day);
    const double time = hours_->Open + (clamped - (static_cast<double>(n) - 0.5)) * (hours_->Close - hours_->Open);
    return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

}  // namespace horavant::chart
