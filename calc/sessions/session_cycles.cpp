#include "sessions/session_cycles.h"

#include "projection/cycle_lines.h"

namespace horavant {

void ProjectCycleSessions(TSerialDateTime start, int32_t count, double increment, int32_t direction,
                          double baseNumber, const TCycleOptions& options, const TTradingCalendar& calendar,
                          TFirstDay first, TCycleSink& output) {
    // Day 1 needs a session to start from: refused before any line.
    ShiftSessions(calendar, start, 0, first);
    const auto dateOf = [&](double offset) {
        return ShiftSessions(calendar, start, SessionsFromOffset(offset), first);
    };
    ProjectCyclesBy(start, count, increment, direction, baseNumber, options, dateOf, output);
}

}  // namespace horavant
