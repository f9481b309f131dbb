#include "date_ticker.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "text/date_pattern.h"
#include "text/date_text.h"
#include "text/regional.h"

namespace horavant::chart {
namespace {

enum class TStepUnit { Second, Minute, Hour, Day, Week, Month, Year };

struct TStep {
    TStepUnit unit;
    int size;
    double days;  // about how long the step is
};

constexpr double kSecond = 1.0 / 86400;

constexpr TStep kSteps[] = {
    {TStepUnit::Second, 10, 10 * kSecond}, {TStepUnit::Second, 15, 15 * kSecond}, {TStepUnit::Second, 30, 30 * kSecond},
    {TStepUnit::Minute, 1, 60 * kSecond},  {TStepUnit::Minute, 2, 120 * kSecond}, {TStepUnit::Minute, 5, 300 * kSecond},
    {TStepUnit::Minute, 10, 600 * kSecond}, {TStepUnit::Minute, 15, 900 * kSecond},
    {TStepUnit::Minute, 30, 1800 * kSecond}, {TStepUnit::Hour, 1, 1.0 / 24},     {TStepUnit::Hour, 2, 2.0 / 24},
    {TStepUnit::Hour, 3, 3.0 / 24},        {TStepUnit::Hour, 6, 6.0 / 24},       {TStepUnit::Hour, 12, 0.5},
    {TStepUnit::Day, 1, 1},                {TStepUnit::Day, 2, 2},               {TStepUnit::Week, 1, 7},
    {TStepUnit::Week, 2, 14},              {TStepUnit::Month, 1, 30.44},         {TStepUnit::Month, 2, 60.9},
    {TStepUnit::Month, 3, 91.3},           {TStepUnit::Month, 6, 182.6},         {TStepUnit::Year, 1, 365.25},
    {TStepUnit::Year, 2, 730.5},           {TStepUnit::Year, 5, 1826},           {TStepUnit::Year, 10, 3652},
    {TStepUnit::Year, 25, 9131},           {TStepUnit::Year, 50, 18262},         {TStepUnit::Year, 100, 36525},
    {TStepUnit::Year, 250, 91310},         {TStepUnit::Year, 500, 182621},       {TStepUnit::Year, 1000, 365242}};

constexpr double kFirstDay = kFirstCalendarDay;
constexpr double kLastDay = kLastCalendarDay;

bool WithinDay(TStepUnit unit) { return unit == TStepUnit::Second || unit == TStepUnit::Minute || unit == TStepUnit::Hour; }

int StepSeconds(const TStep& step) {
    switch (step.unit) {
        case TStepUnit::Second:
            return step.size;
        case TStepUnit::Minute:
            return step.size * 60;
        default:
            return step.size * 3600;
    }
}

std::string PatternOf(TStepUnit unit) {
    switch (unit) {
        case TStepUnit::Second:
            return "tt";  // the long time pattern: with seconds
        case TStepUnit::Minute:
        case TStepUnit::Hour:
            return "t";
        case TStepUnit::Day:
        case TStepUnit::Week:
            return "ddddd";
        case TStepUnit::Month:
            // The month before the year, unless the short date puts the year first.
            return CurrentRegionalFormats().DateFieldOrder == TDateFieldOrder::YearMonthDay ? "yyyy mmm" : "mmm yyyy";
        case TStepUnit::Year:
            return "yyyy";
    }
    return "yyyy";
}

QString Text(const std::string& pattern, TSerialDateTime value) {
    return QString::fromStdString(FormatDateTimePattern(pattern, value));
}

// The first calendar tick date of a step on or before day.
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
        default:
            return day;
    }
}

// The calendar tick date after date, or nothing past the last year.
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
        default:
            return std::nullopt;
    }
}

struct TTicks {
    QVector<double> x;
    QVector<QString> labels;
};

// Ticks within the day: whole multiples of the step from midnight, the
// first of each day carrying the date on a second line.
TTicks TicksWithinDay(const TStep& step, const TChartSpacing& spacing, const QCPRange& range) {
    TTicks ticks;
    const double seconds = StepSeconds(step);
    const double lower = std::max(spacing.DateAt(range.lower), kFirstDay);
    const double upper = std::min(spacing.DateAt(range.upper), kLastDay + 1);
    const std::string pattern = PatternOf(step.unit);
    std::optional<TSerialDay> day;
    for (double k = std::ceil(lower * 86400 / seconds); k * seconds <= upper * 86400; ++k) {
        const TSerialDateTime value = k * seconds / 86400;
        const double x = spacing.X(value);
        if (x < range.lower || x > range.upper) continue;
        QString label = Text(pattern, value);
        if (day != DayOf(value)) {
            day = DayOf(value);
            label += QLatin1Char('\n') + Text("ddddd", value);
        }
        ticks.x.push_back(x);
        ticks.labels.push_back(label);
    }
    return ticks;
}

// Ticks within the sessions of intraday sessions spacing: the times of the
// step within each session's hours, the first of a session with its date.
TTicks SessionTicksWithinDay(const TStep& step, const TSessionSpacing& spacing, const TSessionHours& hours,
                             const QCPRange& range) {
    TTicks ticks;
    const double seconds = StepSeconds(step);
    const std::string pattern = PatternOf(step.unit);
    for (double n = std::floor(range.lower + 0.5); n <= std::floor(range.upper + 0.5); ++n) {
        const TSerialDateTime day = std::trunc(spacing.DateAt(n));
        bool first = true;
        for (double k = std::ceil(hours.Open * 86400 / seconds); k * seconds < hours.Close * 86400; ++k) {
            const double time = k * seconds / 86400;
            const TSerialDateTime value = day >= 0 ? day + time : day - time;
            const double x = spacing.X(value);
            if (x < range.lower || x > range.upper) continue;
            QString label = Text(pattern, value);
            if (first) label += QLatin1Char('\n') + Text("ddddd", value);
            first = false;
            ticks.x.push_back(x);
            ticks.labels.push_back(label);
        }
    }
    return ticks;
}

// Ticks on sessions spacing by days or weeks: every n-th session, at its
// place, or where it begins when its hours take room.
TTicks SessionTicks(const TStep& step, const TChartSpacing& spacing, const QCPRange& range, bool atStart) {
    TTicks ticks;
    const int every = step.unit == TStepUnit::Week ? 5 * step.size : step.size;
    const std::string pattern = PatternOf(step.unit);
    const double shift = atStart ? -0.5 : 0;
    for (double x = std::ceil((range.lower - shift) / every) * every + shift; x <= range.upper; x += every) {
        const TSerialDateTime date = spacing.DateAt(x);
        if (!ticks.x.isEmpty() && spacing.X(date) <= ticks.x.back()) continue;  // past the writable years
        ticks.x.push_back(x);
        ticks.labels.push_back(Text(pattern, date));
    }
    return ticks;
}

TTicks CalendarTicks(const TStep& step, const TChartSpacing& spacing, const QCPRange& range) {
    TTicks ticks;
    const double first = std::clamp(std::floor(spacing.DateAt(range.lower)), kFirstDay, kLastDay);
    const double last = std::clamp(std::ceil(spacing.DateAt(range.upper)), kFirstDay, kLastDay);
    const std::string pattern = PatternOf(step.unit);
    double previousX = -INFINITY;
    for (std::optional<double> date = FirstTickDate(step, first); date && *date <= last;
         date = NextTickDate(step, *date)) {
        const double x = spacing.X(*date);
        // On sessions spacing several dates may share a session's place.
        if (x < range.lower || x > range.upper || x <= previousX) continue;
        previousX = x;
        ticks.x.push_back(x);
        ticks.labels.push_back(Text(pattern, *date));
    }
    return ticks;
}

double LabelWidth(const QFontMetrics& metrics, const QString& label) {
    int width = 0;
    for (const QString& line : label.split(QLatin1Char('\n'))) width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

}  // namespace

void TDateTicker::generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                           QVector<double>* subTicks, QVector<QString>* tickLabels) {
    ticks.clear();
    if (subTicks) subTicks->clear();
    if (tickLabels) tickLabels->clear();
    const double from = std::max(spacing_->DateAt(range.lower), kFirstDay);
    const double to = std::min(spacing_->DateAt(range.upper), kLastDay + 1);
    // On sessions spacing steps of days and weeks count sessions, and unless
    // the sessions have hours (intraday prices), a session is the shortest.
    const bool sessions = spacing_->CountsSessions();
    const auto* sessionSpacing = dynamic_cast<const TSessionSpacing*>(spacing_.get());
    const std::optional<TSessionHours> sessionHours = sessionSpacing ? sessionSpacing->Hours() : std::nullopt;
    const bool hasHours = sessionHours.has_value();
    const TSessionHours hours = sessionHours.value_or(TSessionHours{});
    if (!(to > from) || !(range.size() > 0)) return;
    const int wanted = std::max(2, tickCount());
    const QFontMetrics metrics(axis_ ? axis_->tickLabelFont() : QFont());
    // Pixels a unit: the axis is laid out after its ticks are made, so its
    // width is the last layout's (or, before the first, about the plot's).
    double pixelsPerUnit = 0;
    if (axis_) {
        const int plotWidth = axis_->parentPlot()->viewport().width();
        const int width = axis_->axisRect()->width() * 2 > plotWidth ? axis_->axisRect()->width() : plotWidth - 90;
        pixelsPerUnit = std::max(width, 50) / range.size();
    }
    TTicks chosen;
    for (const TStep& step : kSteps) {
        // Steps within a day on sessions spacing need hours, and are shorter
        // than half of them (a step of 12 hours would mark only noon).
        if (sessions && WithinDay(step.unit) && (!hasHours || step.days > (hours.Close - hours.Open) / 2)) continue;
        const bool bySessions = sessions && step.unit <= TStepUnit::Week;
        const double count = !bySessions              ? (to - from) / step.days
                             : WithinDay(step.unit) ? range.size() * (hours.Close - hours.Open) / step.days
                                                      : range.size() / (step.days * 5 / 7);
        if (count > wanted && &step != &kSteps[std::size(kSteps) - 1]) continue;
        if (WithinDay(step.unit))
            chosen = hasHours && sessionSpacing ? SessionTicksWithinDay(step, *sessionSpacing, hours, range)
                                             : TicksWithinDay(step, *spacing_, range);
        else
            chosen = bySessions ? SessionTicks(step, *spacing_, range, hasHours)
                                : CalendarTicks(step, *spacing_, range);
        if (!axis_) break;
        // The labels keep a gap between each other, or a longer step is taken.
        bool fits = true;
        for (qsizetype i = 1; i < chosen.x.size() && fits; ++i) {
            const double room = (chosen.x[i] - chosen.x[i - 1]) * pixelsPerUnit;
            fits = room >= (LabelWidth(metrics, chosen.labels[i]) + LabelWidth(metrics, chosen.labels[i - 1])) / 2 + 8;
        }
        if (fits) break;
    }
    ticks = chosen.x;
    if (tickLabels) *tickLabels = chosen.labels;
}

}  // namespace horavant::chart
