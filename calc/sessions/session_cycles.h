#pragma once
// Cycle projections counted in the sessions of a trading calendar.
#include <cstdint>

#include "projection/cycles.h"
#include "sessions/calendars.h"

namespace horavant {

// The cycle projection with each line's date the session its offset reaches:
// the offset in days, exactly as ProjectCycles computes it, becomes
// SessionsFromOffset sessions, and the line's date is ShiftSessions of the
// start by them. The header is the same "Starting Date:" line; the calendar
// and convention are the caller's to state (CountingConventionText).
void ProjectCycleSessions(TSerialDateTime start, int32_t count, double increment, int32_t direction,
                          double baseNumber, const TCycleOptions& options, const TTradingCalendar& calendar,
                          TFirstDay first, TCycleSink& output);

}  // namespace horavant
