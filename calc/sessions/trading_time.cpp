#include "sessions/trading_time.h"

#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "base/iso_date.h"
#include "base/serial_date.h"
#include "projection/cycle_lines.h"

namespace horavant {
namespace {

// Beyond these the open time of a count could leave the 64-bit range; no
// date that far can be written anyway.
constexpr double kMaxTradingMinutes = 1e13;
constexpr TSerialDay kMaxDay = 30'000'000'000;

TSerialDay YearStart(int year) { return static_cast<TSerialDay>(*SerialFromCalendarDate(year, 1, 1)); }

// The open time of a day's spans before a millisecond of the day.
int64_t OpenBefore(const TDaySpans& spans, int32_t millisecond) {
    int64_t open = 0;
    for (const TOpenSpan& span : spans.View()) {
        if (millisecond <= span.Open) break;
        open += std::min(millisecond, span.Close) - span.Open;
    }
    return open;
}

}  // namespace

TTradingTime::TTradingTime(const TTradingCalendar& calendar)
    : calendar_(calendar), hours_([&]() -> const TSessionHours& {
          if (!calendar.SessionHours()) throw EConvertError(calendar.Code() + " has no session hours");
          return *calendar.SessionHours();
      }()) {
    if (calendar.FirstKnownYear()) {
        first_ = YearStart(*calendar.FirstKnownYear());
        end_ = YearStart(*calendar.LastKnownYear() + 1);
    }
    openBefore_.reserve(static_cast<std::size_t>(end_ - first_) + 1);
    openBefore_.push_back(0);
    for (TSerialDay day = first_; day < end_; ++day)
        openBefore_.push_back(openBefore_.back() + (calendar.IsSession(day) ? hours_.SpansOn(day).OpenLength() : 0));
    for (std::size_t i = 0; i < openBefore_.size(); ++i)
        while (static_cast<int64_t>(bucketStart_.size()) << kBucketShift <= openBefore_[i])
            bucketStart_.push_back(static_cast<uint32_t>(i));
    firstLength_ = hours_.SpansOn(first_ - 1).OpenLength();
    lastLength_ = hours_.SpansOn(end_).OpenLength();
}

TTradingTime::TPoint TTradingTime::PointOf(TSerialDateTime value) {
    TPoint point{DayOf(value), 0};
    if (point.day > kMaxDay || point.day < -kMaxDay) throw EInvalidOp();
    const double fraction = std::fabs(value - std::trunc(value));
    point.millisecond = static_cast<int32_t>(std::llround(fraction * kMillisecondsPerDay));
    if (point.millisecond == kMillisecondsPerDay) {
        ++point.day;
        point.millisecond = 0;
    }
    return point;
}

TSerialDateTime TTradingTime::ValueOf(TPoint point) {
    return SessionDateTime(point.day, static_cast<double>(static_cast<long double>(point.millisecond) / kMillisecondsPerDay));
}

const TDaySpans& TTradingTime::SpansOf(TSerialDay day) const {
    // Outside the table, the regular hours at its edges, as OpenBeforeDay counts them.
    return hours_.SpansOn(std::clamp(day, first_ - 1, end_));
}

int64_t TTradingTime::OpenBeforeDay(TSerialDay day) const {
    if (day < first_) return -firstLength_ * (calendar_.SessionRank(first_ - 1) - calendar_.SessionRank(day - 1));
    if (day > end_) return openBefore_.back() + lastLength_ * (calendar_.SessionRank(day - 1) - calendar_.SessionRank(end_ - 1));
    return openBefore_[static_cast<std::size_t>(day - first_)];
}

int64_t TTradingTime::PositionOf(TPoint point) const {
    const int64_t before = OpenBeforeDay(point.day);
    return calendar_.IsSession(point.day) ? before + OpenBefore(SpansOf(point.day), point.millisecond) : before;
}

TTradingTime::TPoint TTradingTime::PointAt(int64_t target, bool forward) const {
    // The session day and the open time r into it: forward r in (0, length],
    // backward r in [0, length).
    const int64_t last = openBefore_.back();
    TSerialDay day;
    int64_t r;
    if (forward ? target > last : target >= last) {
        const int64_t past = target - last;
        const int64_t k = forward ? (past + lastLength_ - 1) / lastLength_ : past / lastLength_ + 1;
        day = calendar_.NthSession(end_ - 1, k);
        r = past - (k - 1) * lastLength_;
    } else if (forward ? target <= 0 : target < 0) {
        const int64_t ahead = -target;
        const int64_t j = forward ? ahead / firstLength_ + 1 : (ahead + firstLength_ - 1) / firstLength_;
        day = calendar_.NthSession(first_, -j);
        r = target + j * firstLength_;
    } else {
        // The first entry at or past target (forward), or past it (backward).
        std::size_t i = bucketStart_[static_cast<std::size_t>(target >> kBucketShift)];
        while (forward ? openBefore_[i] < target : openBefore_[i] <= target) ++i;
        day = first_ + static_cast<TSerialDay>(i) - 1;
        r = target - openBefore_[i - 1];
    }
    const TDaySpans& spans = SpansOf(day);
    for (const TOpenSpan& span : spans.View()) {
        const int64_t length = span.Close - span.Open;
        if (forward ? r <= length : r < length) return {day, static_cast<int32_t>(span.Open + r)};
        r -= length;
    }
    return {day, spans.View().back().Close};  // not reached: r never passes the day's open time
}

int64_t TTradingTime::OpenMillisecondsBetween(TSerialDateTime start, TSerialDateTime end) const {
    return PositionOf(PointOf(end)) - PositionOf(PointOf(start));
}

TSerialDateTime TTradingTime::Shift(TSerialDateTime start, int64_t minutes) const {
    return ShiftFrom(start, OpenPosition(start), minutes);
}

TSerialDateTime TTradingTime::ShiftFrom(TSerialDateTime start, int64_t startPosition, int64_t minutes) const {
    if (static_cast<double>(minutes > 0 ? minutes : -minutes) > kMaxTradingMinutes) throw EInvalidOp();
    if (minutes == 0) return start;
    const TPoint end = PointAt(startPosition + minutes * int64_t{kMillisecondsPerMinute}, minutes > 0);
    if (!CountEndsInRange(end.day))
        RaiseCountOutOfRange(end.day, "A count of " + std::to_string(minutes) + " " + calendar_.Code() + " trading minutes from " +
                                          IsoDateTimeText(start, TIsoPrecision::Seconds));
    return ValueOf(end);
}

int64_t TradingMinutesFromOffset(double offset, TTradingUnit unit) {
    const long double minutes = unit == TTradingUnit::Hours ? static_cast<long double>(offset) * 60 : offset;
    if (std::isnan(minutes) || std::fabs(minutes) > kMaxTradingMinutes) throw EInvalidOp();
    // Half away from zero; the sum is exact in the extended format at these sizes.
    return static_cast<int64_t>(minutes < 0 ? minutes - 0.5L : minutes + 0.5L);
}

double TradingTimeBetween(const TTradingTime& time, TSerialDateTime start, TSerialDateTime end, TTradingUnit unit) {
    const double per = unit == TTradingUnit::Hours ? 60.0 * kMillisecondsPerMinute : kMillisecondsPerMinute;
    return static_cast<double>(time.OpenMillisecondsBetween(start, end)) / per;
}

std::string TradingConventionText(const TTradingTime& time, TTradingUnit unit) {
    return time.Calendar().Code() + (unit == TTradingUnit::Hours ? " trading hours, " : " trading minutes, ") +
           time.Hours().TimeZone() + " time";
}

void ProjectCycleTradingTime(TSerialDateTime start, int32_t count, int32_t direction, double baseNumber,
                             const TCycleOptions& options, const TTradingTime& time, TTradingUnit unit,
                             TCycleSink& output) {
    const int64_t position = time.OpenPosition(start);
    const auto dateOf = [&](double offset) {
        return time.ShiftFrom(start, position, TradingMinutesFromOffset(offset, unit));
    };
    ProjectCyclesBy(start, count, 1, direction, baseNumber, options, dateOf, output);
}

}  // namespace horavant
