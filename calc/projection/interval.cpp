#include "projection/interval.h"

#include <cmath>
#include <cstring>

#include "base/extended.h"
#include "text/date_text.h"
#include "text/number_text.h"

namespace horavant {
namespace {

// The two fractional divisors, held in extended: the doubles nearest them
// would change the last bit of many quotients.
constexpr Extended kDaysPerMonth = 30.43685L;
constexpr Extended kDaysPerYear = 365.2422L;

// Whole part cut toward zero, kept at extended precision.
Extended WholePart(Extended v) { return std::trunc(v); }
Extended FractionalPart(Extended v) { return v - std::trunc(v); }

// The caption of each line, padded to 16 characters so that each is copied
// whole at once, and the unit's name in a record.
struct TLineKind {
    char label[16] = {};
    std::size_t labelLength = 0;
    std::string_view unitName;
};
constexpr TLineKind Kind(std::string_view label, std::string_view unitName) {
    TLineKind kind;
    for (std::size_t i = 0; i < label.size(); ++i) kind.label[i] = label[i];
    kind.labelLength = label.size();
    kind.unitName = unitName;
    return kind;
}
constexpr TLineKind kLineKinds[kIntervalLineCount] = {
    Kind("Minutes: ", "minutes"),      Kind("Hours:   ", "hours"),
    Kind("Days:    ", "days"),         Kind("Weeks:   ", "weeks"),
    Kind("Months:  ", "months"),       Kind("Years:   ", "years"),
    Kind("         OR ", ""),          Kind("Years: ", "breakdown_years"),
    Kind("Weeks: ", "breakdown_weeks"), Kind("Days: ", "breakdown_days"),
    Kind("Hours: ", "breakdown_hours"), Kind("Minutes: ", "breakdown_minutes"),
};
constexpr std::size_t kSeparatorLine = static_cast<std::size_t>(TIntervalUnit::Separator);

// Keeps the line texts in an array, for the callers that want them all at once.
class TArraySink : public TIntervalSink {
public:
    explicit TArraySink(std::array<std::string, kIntervalLineCount>& lines) : lines_(lines) {}
    void Append(const TIntervalLine& line) override { lines_[next_++] = line.Line; }

private:
    std::array<std::string, kIntervalLineCount>& lines_;
    std::size_t next_ = 0;
};

}  // namespace

std::string_view IntervalLabel(TIntervalUnit unit) {
    const TLineKind& kind = kLineKinds[static_cast<std::size_t>(unit)];
    return {kind.label, kind.labelLength};
}

std::string_view IntervalUnitName(TIntervalUnit unit) { return kLineKinds[static_cast<std::size_t>(unit)].unitName; }

double TruncateToThousandths(double x) {
    const double whole = StoreDouble(WholePart(x));
    const double fraction = StoreDouble(Sub(x, whole));
    const Extended thousandths = WholePart(Mul(fraction, 1000));
    const double kept = StoreDouble(Div(thousandths, 1000));
    return StoreDouble(Add(whole, kept));
}

void DescribeInterval(TSerialDateTime start, TSerialDateTime end, TIntervalSink& output) {
    const double days = StoreDouble(Sub(end, start));
    const double minutes = StoreDouble(Mul(days, 1440));
    const double hours = StoreDouble(Div(minutes, 60));
    const double weeks = StoreDouble(Div(days, 7));
    const double months = StoreDouble(Div(days, kDaysPerMonth));
    const double years = StoreDouble(Div(days, kDaysPerYear));

    const int64_t wholeYears = TruncToInt64(years);
    const int64_t wholeWeeks = TruncToInt64(Mul(FractionalPart(years), 52));
    const int64_t restDays =
        TruncToInt64(Sub(Sub(days, Mul(static_cast<Extended>(wholeYears), kDaysPerYear)), 7 * wholeWeeks));
    const Extended dayHours = Div(Mul(FractionalPart(days), 1440), 60);
    const int64_t wholeHours = TruncToInt64(dayHours);
    const int64_t restMinutes = TruncToInt64(Mul(Sub(dayHours, wholeHours), 60));

    // Every figure is made before the first line goes out, so that a failing
    // one leaves no lines.
    const double units[6] = {
        TruncateToThousandths(minutes), TruncateToThousandths(hours),  TruncateToThousandths(days),
        TruncateToThousandths(weeks),   TruncateToThousandths(months), TruncateToThousandths(years),
    };
    const int64_t breakdown[5] = {wholeYears, wholeWeeks, restDays, wholeHours, restMinutes};
    char line[16 + kNumberTextRoom];
    for (std::size_t i = 0; i < kIntervalLineCount; ++i) {
        const TLineKind& kind = kLineKinds[i];
        std::memcpy(line, kind.label, sizeof kind.label);
        char* const number = line + kind.labelLength;
        std::size_t numberLength = 0;
        double value = 0;
        if (i < kSeparatorLine) {
            value = units[i];
            numberLength = WriteNumberText(number, value);
        } else if (i > kSeparatorLine) {
            const int64_t figure = breakdown[i - kSeparatorLine - 1];
            value = static_cast<double>(figure);
            numberLength = WriteWholeNumberText(number, figure);
        }
        output.Append({static_cast<TIntervalUnit>(i), value, std::string_view(number, numberLength),
                       std::string_view(line, kind.labelLength + numberLength)});
    }
}

std::array<std::string, kIntervalLineCount> DescribeInterval(TSerialDateTime start, TSerialDateTime end) {
    std::array<std::string, kIntervalLineCount> lines;
    TArraySink sink(lines);
    DescribeInterval(start, end, sink);
    return lines;
}

TSerialDateTime StepEndValue(TSerialDateTime value, int step) { return StoreDouble(Add(value, step)); }

std::string StepEndDate(std::string_view text, int step) {
    return DateTimeToText(StepEndValue(DateTimeFromText(text), step));
}

}  // namespace horavant
