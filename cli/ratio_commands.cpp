#include "ratio_commands.h"

#include <algorithm>
#include <optional>

#include "export/ratio_records.h"
#include "projection/time_ratios.h"
#include "sessions/session_ratios.h"
#include "sessions/trading_time.h"
#include "text/date_text.h"

namespace horavant::cli {

void RunRatiosCommand(const TCommandLine& line, TOutputBuffer& out, std::string& warning,
                      const TTradingCalendar* calendar) {
    // The pivots in the order of the command line's help: A, B, then C.
    TTimeRatioRequest request;
    request.From = DateTimeFromBox(*line.PivotA, line.PivotAValue);
    request.To = DateTimeFromBox(*line.PivotB, line.PivotBValue);
    if (line.PivotC) {
        request.Base = TRatioBase::Projection;
        request.ProjectFrom = DateTimeFromBox(*line.PivotC, line.PivotCValue);
    } else if (line.Retrace) {
        request.Base = TRatioBase::Retracement;
    }
    if (line.Ratios) request.Ratios = *line.Ratios;

    TTimeRatios ratios;
    std::string convention;
    std::string_view unit = "days";
    if (line.Unit == TCountUnit::Sessions) {
        ratios = TimeRatiosInSessions(request, *calendar);
        convention = CountingConventionText(*calendar, TFirstDay::Zero);
        unit = "sessions";
    } else if (const std::optional<TTradingUnit> trading = LineTradingUnit(line)) {
        const TTradingTime time(*calendar);
        ratios = TimeRatiosInTradingTime(request, time, *trading);
        convention = TradingConventionText(time, *trading);
        unit = *trading == TTradingUnit::Hours ? "trading hours" : "trading minutes";
    } else {
        ratios = TimeRatiosInDays(request);
    }
    WriteTimeRatios(out, line.Output, request, ratios, unit, convention);
    if (calendar) {
        // The days the count reached: the pivots' and the lines'.
        const TSerialDay base = DayOf(RatioBaseValue(request));
        TSerialDay low = std::min(DayOf(request.From), base), high = std::max(DayOf(request.To), base);
        for (const TRatioLine& l : ratios.Lines) {
            low = std::min(low, DayOf(l.Value));
            high = std::max(high, DayOf(l.Value));
        }
        warning = calendar->CoverageWarning(low, high);
    }
}

}  // namespace horavant::cli
