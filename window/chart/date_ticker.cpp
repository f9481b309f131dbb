#include "date_ticker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "date_text.h"

namespace horavant::chart {
namespace {

enum class TStepUnit { Day, Week, Month, Year };

struct TStep {
    TStepUnit unit;
    int size;
    double days;  // about how long the step is
};

constexpr TStep kSteps[] = {
    {TStepUnit::Day, 1, 1},         {TStepUnit::Day, 2, 2},         {TStepUnit::Week, 1, 7},
    {TStepUnit::Week, 2, 14},       {TStepUnit::Month, 1, 30.44},   {TStepUnit::Month, 2, 60.9},
    {TStepUnit::Month, 3, 91.3},    {TStepUnit::Month, 6, 182.6},   {TStepUnit::Year, 1, 365.25},
    {TStepUnit::Year, 2, 730.5},    {TStepUnit::Year, 5, 1826},     {TStepUnit::Year, 10, 3652},
    {TStepUnit::Year, 25, 9131},    {TStepUnit::Year, 50, 18262},   {TStepUnit::Year, 100, 36525},
    {TStepUnit::Year, 500, 182621}, {TStepUnit::Year, 1000, 365242}};

// The serial days of 1 January of year 1 and 31 December 9999.
constexpr double kFirstDay = kFirstCalendarDay;
constexpr double kLastDay = kLastCalendarDay;

const char* PatternOf(TStepUnit unit) {
    switch (unit) {
        case TStepUnit::Day:
        case TStepUnit::Week:
            return "mmm d";
        case TStepUnit::Month:
            return "mmm yyyy";
        case TStepUnit::Year:
            return "yyyy";
    }
    return "yyyy";
}

// The first tick date of a step on or before day.
double FirstTickDate(const TStep& step, double day) {
    const TDecodedDateTime parts = SplitSerialDateTime(day);
    switch (step.unit) {
        case TStepUnit::Day:
            return std::floor(day / step.size) * step.size;
        case TStepUnit::Week:
            return day - WeekdayOf(static_cast<TSerialDay>(day));
        case TStepUnit::Month: {
            const int month = (parts.Month - 1) / step.size * step.size + 1;
            return *SerialFromCalendarDate(parts.Year, static_cast<uint16_t>(month), 1);
        }
        case TStepUnit::Year: {
            const int year = std::max(kFirstCalendarYear, parts.Year / step.size * step.size);
            return *SerialFromCalendarDate(static_cast<uint16_t>(year), 1, 1);
        }
    }
    return day;
}

// The tick date after date, or nothing past the last year.
std::optional<double> NextTickDate(const TStep& step, double date) {
    switch (step.unit) {
        case TStepUnit::Day:
            return date + step.size;
        case TStepUnit::Week:
            return date + 7.0 * step.size;
        case TStepUnit::Month: {
            const TDecodedDateTime parts = SplitSerialDateTime(date);
            int month = parts.Month + step.size;
            int year = parts.Year + (month - 1) / 12;
            month = (month - 1) % 12 + 1;
            if (year > kLastCalendarYear) return std::nullopt;
            return SerialFromCalendarDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month), 1);
        }
        case TStepUnit::Year: {
            const int year = SplitSerialDateTime(date).Year + step.size;
            if (year > kLastCalendarYear) return std::nullopt;
            return SerialFromCalendarDate(static_cast<uint16_t>(year), 1, 1);
        }
    }
    return std::nullopt;
}

}  // namespace

void TDateTicker::generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                           QVector<double>* subTicks, QVector<QString>* tickLabels) {
    ticks.clear();
    if (subTicks) subTicks->clear();
    if (tickLabels) tickLabels->clear();
    const double first = std::clamp(std::floor(spacing_->DateAt(range.lower)), kFirstDay, kLastDay);
    const double last = std::clamp(std::ceil(spacing_->DateAt(range.upper)), kFirstDay, kLastDay);
    if (!(last > first)) return;
    const int wanted = std::max(2, tickCount());
    const TStep* step = &kSteps[std::size(kSteps) - 1];
    for (const TStep& candidate : kSteps) {
        if ((last - first) / candidate.days <= wanted) {
            step = &candidate;
            break;
        }
    }
    const bool skipClosedDays = spacing_->CountsSessions() && step->unit == TStepUnit::Day;
    double previousX = -INFINITY;
    for (std::optional<double> date = FirstTickDate(*step, first); date && *date <= last;
         date = NextTickDate(*step, *date)) {
        const double x = spacing_->X(*date);
        // On sessions spacing a closed day has no place of its own, and
        // several dates may share a session's place.
        if (skipClosedDays && x != std::floor(x)) continue;
        if (x < range.lower || x > range.upper || x <= previousX) continue;
        previousX = x;
        ticks.push_back(x);
        if (tickLabels)
            tickLabels->push_back(QString::fromStdString(FormatDateTimePattern(PatternOf(step->unit), *date)));
    }
}

}  // namespace horavant::chart
