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

// The labels of the twelve lines, each shorter than 16 characters and padded
// to 16, so that each is copied whole at once; the separator line is its
// label alone.
struct TLabel {
    char text[16] = {};
    std::size_t length = 0;
};
constexpr TLabel Label(std::string_view text) {
    TLabel label;
    for (std::size_t i = 0; i < text.size(); ++i) label.text[i] = text[i];
    label.length = text.size();
    return label;
}
constexpr TLabel kLabels[12] = {
    Label("Minutes: "),    Label("Hours:   "), Label("Days:    "), Label("Weeks:   "),
    Label("Months:  "),    Label("Years:   "), Label("         OR "), Label("Years: "),
    Label("Weeks: "),      Label("Days: "),    Label("Hours: "),   Label("Minutes: "),
};
constexpr std::size_t kSeparatorLine = 6;

// Keeps the lines in an array, for the callers that want them all at once.
class TArraySink : public TLineSink {
public:
    explicit TArraySink(std::array<std::string, 12>& lines) : lines_(lines) {}
    void Append(std::string_view line) override { lines_[next_++] = line; }

private:
    std::array<std::string, 12>& lines_;
    std::size_t next_ = 0;
};

}  // namespace

double TruncateToThousandths(double x) {
    const double whole = StoreDouble(WholePart(x));
    const double fraction = StoreDouble(Sub(x, whole));
    const Extended thousandths = WholePart(Mul(fraction, 1000));
    const double kept = StoreDouble(Div(thousandths, 1000));
    return StoreDouble(Add(whole, kept));
}

void DescribeInterval(TSerialDateTime start, TSerialDateTime end, TLineSink& output) {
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
    for (std::size_t i = 0; i < 12; ++i) {
        std::memcpy(line, kLabels[i].text, sizeof kLabels[i].text);
        std::size_t length = kLabels[i].length;
        char* const number = line + length;
        if (i < kSeparatorLine) length += WriteNumberText(number, units[i]);
        if (i > kSeparatorLine) length += WriteWholeNumberText(number, breakdown[i - kSeparatorLine - 1]);
        output.Append(std::string_view(line, length));
    }
}

std::array<std::string, 12> DescribeInterval(TSerialDateTime start, TSerialDateTime end) {
    std::array<std::string, 12> lines;
    TArraySink sink(lines);
    DescribeInterval(start, end, sink);
    return lines;
}

std::string StepEndDate(std::string_view text, int step) {
    const TSerialDateTime value = DateTimeFromText(text);
    return DateTimeToText(StoreDouble(Add(value, step)));
}

}  // namespace horavant
