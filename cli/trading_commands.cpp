#include "trading_commands.h"

#include <cmath>

#include "base/clock.h"
#include "base/errors.h"
#include "base/extended.h"
#include "sessions/trading_time.h"
#include "text/date_text.h"
#include "text/number_text.h"

namespace horavant::cli {
namespace {

TSerialDateTime StartOf(const TCommandLine& line) {
    return DateTimeFromBox(line.Start ? *line.Start : DateTimeToText(CurrentDateTime()), line.StartValue);
}

// A whole number of trading minutes from the amount text in the unit.
int64_t TradingMinutesAmount(const std::string& text, TTradingUnit unit) {
    const Extended amount = NumberFromText(text);
    const Extended minutes = unit == TTradingUnit::Hours ? amount * 60 : amount;
    if (minutes != std::trunc(minutes))
        throw EConvertError("'" + text + "' is not a whole number of trading minutes");
    return TradingMinutesFromOffset(static_cast<double>(minutes), TTradingUnit::Minutes);
}

}  // namespace

void AppendTradingTimeBetween(const TTradingTime& time, TTradingUnit unit, TSerialDateTime start,
                              TSerialDateTime end, TIntervalWriter& writer) {
    const double value = TradingTimeBetween(time, start, end, unit);
    const std::string text = NumberToText(value);
    if (unit == TTradingUnit::Hours) writer.AppendFigure("trading-hours", value, text, "Trading hours: " + text);
    else writer.AppendFigure("trading-minutes", value, text, "Trading minutes: " + text);
}

void RunShiftTradingTime(const TCommandLine& line, const TTradingCalendar& calendar, TOutputBuffer& out,
                         std::string& warning) {
    const TTradingTime time(calendar);
    const TTradingUnit unit = *LineTradingUnit(line);
    const TSerialDateTime start = StartOf(line);
    const int64_t minutes = TradingMinutesAmount(line.Amount.value_or(TShiftInputs().AmountText), unit);
    const TSerialDateTime value = time.Shift(start, line.Sub ? -minutes : minutes);
    const std::string convention = TradingConventionText(time, unit);
    if (line.Output == TOutputFormat::Text) {
        out.Append(DateTimeToText(value));
        out.Append("\nCalendar: ");
        out.Append(convention);
        out.Append('\n');
    } else {
        WriteShiftRecord(out, line.Output, DateTimeToText(value), value, convention);
    }
    warning = calendar.CoverageWarning(DayOf(start), DayOf(value));
}

}  // namespace horavant::cli
