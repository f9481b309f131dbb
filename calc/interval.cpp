#include "interval.h"

#include <cmath>
#include <cstring>

#include "date_text.h"
#include "extended.h"
#include "number_text.h"

namespace horavant {
namespace {

// The two fractional divisors, held in extended: the doubles nearest them
// would change the last bit of many quotients.
constexpr Extended kDaysPerMonth = 30.43685L;
constexpr Extended kDaysPerYear = 365.2422L;

// Whole part cut toward zero, kept at extended precision.
Extended WholePart(Extended v) { return std::trunc(v); }
Extended FractionalPart(Extended v) { return v - std::trunc(v); }

// The label and the value's text, built in place and made a string once.
std::string Line(std::string_view label, Extended value) {
    char line[16 + kNumberTextRoom];
    std::memcpy(line, label.data(), label.size());  // every label is shorter than 16
    return std::string(line, label.size() + WriteNumberText(line + label.size(), value));
}

}  // namespace

double TruncateToThousandths(double x) {
    const double whole = StoreDouble(WholePart(x));
    const double fraction = StoreDouble(Sub(x, whole));
    const Extended thousandths = WholePart(Mul(fraction, 1000));
    const double kept = StoreDouble(Div(thousandths, 1000));
    return StoreDouble(Add(whole, kept));
}

std::array<std::string, 12> DescribeInterval(TSerialDateTime start, TSerialDateTime end) {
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

    return {
        Line("Minutes: ", TruncateToThousandths(minutes)),
        Line("Hours:   ", TruncateToThousandths(hours)),
        Line("Days:    ", TruncateToThousandths(days)),
        Line("Weeks:   ", TruncateToThousandths(weeks)),
        Line("Months:  ", TruncateToThousandths(months)),
        Line("Years:   ", TruncateToThousandths(years)),
        "         OR ",
        Line("Years: ", wholeYears),
        Line("Weeks: ", wholeWeeks),
        Line("Days: ", restDays),
        Line("Hours: ", wholeHours),
        Line("Minutes: ", restMinutes),
    };
}

std::string StepEndDate(std::string_view text, int step) {
    const TSerialDateTime value = DateTimeFromText(text);
    return DateTimeToText(StoreDouble(Add(value, step)));
}

}  // namespace horavant
