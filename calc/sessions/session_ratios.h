#pragma once
// Time ratios counted in the sessions of a trading calendar, or in its
// trading time (time_ratios.h has the rule).
#include "projection/time_ratios.h"
#include "sessions/calendars.h"
#include "sessions/trading_time.h"

namespace horavant {

// D is the sessions from A to B as the interval counts them, day 0: those
// after A's day up to B's. Each line is the base moved by r.D sessions,
// rounded half away from zero, day 0, at the base's time of day. Raises
// EConvertError when A does not come before B, or when no session lies
// between them.
TTimeRatios TimeRatiosInSessions(const TTimeRatioRequest& request, const TTradingCalendar& calendar);

// D is the open time from A to B in unit (a fraction when seconds are open);
// each line is the base moved by r.D in unit, rounded half away from zero to
// whole minutes of open time. Raises EConvertError when A does not come
// before B, or when the market is not open between them.
TTimeRatios TimeRatiosInTradingTime(const TTimeRatioRequest& request, const TTradingTime& time, TTradingUnit unit);

}  // namespace horavant
