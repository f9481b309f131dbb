/*
 * Places time-ratio lines by counting only a market's sessions or its open time. Both paths check
 * the ratios, then the pivot order, then measure the length from A to B and stop when it is zero.
 * RatioLinesBy then passes offsets to a lambda that rounds them to a whole count and shifts the
 * base by it.
 */
#include "sessions/session_ratios.h"

#include "base/errors.h"
#include "text/date_pattern.h"

namespace horavant {
namespace {

[[noreturn]] void RaiseNoTimeBetween(const TTimeRatioRequest& request, const std::string& what) {
    throw EConvertError("no " + what + " from pivot A (" + DateTimeToText(request.From) + ") to pivot B (" +
                        DateTimeToText(request.To) + "): the ratios have no time to multiply");
}

}  // namespace

TTimeRatios TimeRatiosInSessions(const TTimeRatioRequest& request, const TTradingCalendar& calendar) {
    CheckTimeRatios(request.Ratios);
    CheckRatioPivotOrder(request);
    TTimeRatios result;
    const int64_t sessions = CountSessions(calendar, request.From, request.To, TFirstDay::Zero);
    // Pivots in the right order can still have no session between them, as from a Saturday to the
    // next day in a market closed at weekends.
    if (sessions <= 0) RaiseNoTimeBetween(request, "session of " + calendar.Code());
    result.Length = static_cast<double>(sessions);
    const TSerialDateTime base = RatioBaseValue(request);
    result.Lines = RatioLinesBy(request.Ratios, result.Length, [&](double offset) {
        return ShiftSessions(calendar, base, SessionsFromOffset(offset), TFirstDay::Zero);
    });
    return result;
}

TTimeRatios TimeRatiosInTradingTime(const TTimeRatioRequest& request, const TTradingTime& time, TTradingUnit unit) {
    CheckTimeRatios(request.Ratios);
    CheckRatioPivotOrder(request);
    TTimeRatios result;
    result.Length = TradingTimeBetween(time, request.From, request.To, unit);
    if (!(result.Length > 0)) RaiseNoTimeBetween(request, "trading time of " + time.Calendar().Code());
    const TSerialDateTime base = RatioBaseValue(request);
    // Found once, since the lines share one base.
    const int64_t position = time.OpenPosition(base);
    result.Lines = RatioLinesBy(request.Ratios, result.Length, [&](double offset) {
        return time.ShiftFrom(base, position, TradingMinutesFromOffset(offset, unit));
    });
    return result;
}

}  // namespace horavant
