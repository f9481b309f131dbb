#pragma once
// Time counted only while a market is open: its trading minutes and hours.
//
// A date-time here is the exchange's local time (its calendar's time zone).
// The open time up to a moment is found from a table of the open time
// before each day of the calendar's known years, and by whole sessions of
// the regular hours outside them, so that no count walks day by day.
#include <cstdint>

#include "projection/cycles.h"
#include "sessions/calendars.h"
#include "sessions/session_hours.h"

namespace horavant {

enum class TTradingUnit { Minutes, Hours };

class TTradingTime {
public:
    // The trading time of calendar, which must have session hours (else
    // EConvertError "<code> has no session hours"). The calendar must outlive
    // this object.
    explicit TTradingTime(const TTradingCalendar& calendar);

    const TTradingCalendar& Calendar() const { return calendar_; }
    const TSessionHours& Hours() const { return hours_; }

    // The open time in milliseconds from start to end: negative when end
    // comes first.
    int64_t OpenMillisecondsBetween(TSerialDateTime start, TSerialDateTime end) const;
    // The moment minutes of open time after start (before it when minutes
    // is negative; start itself when 0). Forward, a count that ends with a
    // span ends at its close (16:00, not the next morning's open); backward,
    // at its open. Raises EInvalidOp beyond 1e13 minutes or far outside the
    // dates that can be written.
    TSerialDateTime Shift(TSerialDateTime start, int64_t minutes) const;
    // The same from the start's open-time position (OpenPosition), for many
    // shifts of one start.
    int64_t OpenPosition(TSerialDateTime moment) const { return PositionOf(PointOf(moment)); }
    TSerialDateTime ShiftFrom(TSerialDateTime start, int64_t startPosition, int64_t minutes) const;

private:
    struct TPoint {
        TSerialDay day;
        int32_t millisecond;
    };
    static TPoint PointOf(TSerialDateTime value);
    static TSerialDateTime ValueOf(TPoint point);
    const TDaySpans& SpansOf(TSerialDay day) const;
    // The open time before the start of day, from the table's first day.
    int64_t OpenBeforeDay(TSerialDay day) const;
    int64_t PositionOf(TPoint point) const;
    // The moment at open-time position target: the earliest such moment
    // (forward) or the latest (backward).
    TPoint PointAt(int64_t target, bool forward) const;

    const TTradingCalendar& calendar_;
    const TSessionHours& hours_;
    TSerialDay first_ = 0, end_ = 0;  // the table's days [first_, end_)
    std::vector<int64_t> openBefore_;  // entry i: the open time of the days first_ to first_ + i - 1
    // Entry k: the first i with openBefore_[i] >= k << kBucketShift, so that a
    // search starts a few entries before its answer.
    static constexpr int kBucketShift = 24;  // about 4.7 hours of open time
    std::vector<uint32_t> bucketStart_;
    int64_t firstLength_ = 0, lastLength_ = 0;  // a regular session's open time before and after the table
};

// A whole number of trading minutes from an offset in units: rounded half
// away from zero. Raises EInvalidOp for a value that is not a number or
// beyond 1e13 minutes.
int64_t TradingMinutesFromOffset(double offset, TTradingUnit unit);

// The open time from start to end in unit (a fraction when seconds are
// open on one side).
double TradingTimeBetween(const TTradingTime& time, TSerialDateTime start, TSerialDateTime end, TTradingUnit unit);

// "XNYS trading hours, America/New_York time": how a count is made, stated
// once by every output that counts trading time.
std::string TradingConventionText(const TTradingTime& time, TTradingUnit unit);

// The cycle projection with each cycle's offset (in units, exactly as
// ProjectCycles computes it in days) counted in trading time from start.
void ProjectCycleTradingTime(TSerialDateTime start, int32_t count, int32_t direction, double baseNumber,
                             const TCycleOptions& options, const TTradingTime& time, TTradingUnit unit,
                             TCycleSink& output);

}  // namespace horavant
