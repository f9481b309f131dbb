#include "form/handlers.h"

#include <optional>

#include "base/extended.h"
#include "projection/interval.h"
#include "projection/shift.h"
#include "sessions/session_cycles.h"
#include "text/date_text.h"
#include "text/number_text.h"

namespace horavant {

std::string OtherInitialText() { return NumberToText(kOtherInitialDays); }

namespace {

// The radio buttons are tested one after another and the last checked one
// sets the unit. The group has exactly one checked button once the window is
// active; before that nothing is checked and Days, the activation's choice,
// stands.
struct TUnitTest {
    bool TIncrementChoice::*checked;
    TIncrementUnit unit;
};

void TestUnits(const TIncrementChoice& choice, std::initializer_list<TUnitTest> order,
               std::optional<TIncrementUnit>& unit) {
    for (const auto& test : order)
        if (choice.*test.checked) unit = test.unit;
}

constexpr TUnitTest kHours{&TIncrementChoice::Hours, TIncrementUnit::Hours};
constexpr TUnitTest kMinutes{&TIncrementChoice::Minutes, TIncrementUnit::Minutes};
constexpr TUnitTest kDays{&TIncrementChoice::Days, TIncrementUnit::Days};
constexpr TUnitTest kWeeks{&TIncrementChoice::Weeks, TIncrementUnit::Weeks};
constexpr TUnitTest kMonths{&TIncrementChoice::Months, TIncrementUnit::Months};
constexpr TUnitTest kOther{&TIncrementChoice::Other, TIncrementUnit::Other};

}  // namespace

TIncrementUnit ChosenIncrementUnit(const TIncrementChoice& choice) {
    std::optional<TIncrementUnit> unit;
    TestUnits(choice, {kHours, kMinutes, kDays, kWeeks, kMonths, kOther}, unit);
    return unit.value_or(TIncrementUnit::Days);
}

TCycleOptions CycleOptionsOf(const TRunInputs& inputs) {
    TCycleOptions options;
    options.NaturalSquares = inputs.NaturalSquares;
    options.SquareOfNine = inputs.SquareOfNine;
    options.SquareRoots = inputs.SquareRoots;
    options.Tangent = AsciiUpperCase(inputs.KeywordText) == kTangentKeyword;
    return options;
}

void RunCycleProjection(const TRunInputs& inputs, TCycleList& listBox1) {
    const double baseNumber = StoreDouble(NumberFromText(inputs.BaseText));
    const TSerialDateTime start = DateTimeFromBox(inputs.StartText, inputs.Start);

    // Hours, Minutes, the direction pair, then Days, Weeks, Months, Other.
    std::optional<TIncrementUnit> unit;
    TestUnits(inputs.Increment, {kHours, kMinutes}, unit);
    // Count Forward is tested before Count Backward, so Backward wins; the
    // window always has one of the two checked.
    const int32_t direction = inputs.CountBackward ? -1 : 1;
    TestUnits(inputs.Increment, {kDays, kWeeks, kMonths, kOther}, unit);
    const double increment = IncrementDays(unit.value_or(TIncrementUnit::Days), inputs.Increment.OtherText);

    listBox1.Clear();
    const int32_t count = CountFromText(inputs.CountText);
    if (inputs.Unit == TCountUnit::Sessions) {
        ProjectCycleSessions(start, count, 1, direction, baseNumber, CycleOptionsOf(inputs), *inputs.Calendar,
                             inputs.FirstDay, listBox1);
    } else if (const std::optional<TTradingUnit> trading = TradingUnitOf(inputs.Unit)) {
        ProjectCycleTradingTime(start, count, direction, baseNumber, CycleOptionsOf(inputs), *inputs.TradingTime,
                                *trading, listBox1);
    } else {
        ProjectCycles(start, count, increment, direction, baseNumber, CycleOptionsOf(inputs), listBox1);
    }
}

void RunDiff(const TDiffInputs& inputs, TIntervalList& listBox2) {
    listBox2.Clear();
    const TSerialDateTime start = DateTimeFromBox(inputs.StartText, inputs.Start);
    const TSerialDateTime end = DateTimeFromBox(inputs.EndText, inputs.End);
    DescribeInterval(start, end, listBox2);
}

void RunSpinStep(TDiffInputs& inputs, int step, TIntervalList& listBox2) {
    if (inputs.End) {
        inputs.End = StepEndValue(*inputs.End, step);
        inputs.EndText = DateTimeToText(*inputs.End);
    } else {
        inputs.EndText = StepEndDate(inputs.EndText, step);
    }
    RunDiff(inputs, listBox2);
}

TSerialDateTime RunShiftValue(const TShiftInputs& inputs) {
    // ShiftDateTime refuses a shift with neither Add nor Sub before it
    // reads a text; the radio tests before that read nothing.
    return ShiftDateTime(inputs.StartText, inputs.AmountText, ChosenIncrementUnit(inputs.Increment),
                           inputs.Increment.OtherText, inputs.Add, inputs.Sub, inputs.Start);
}

std::string RunShift(const TShiftInputs& inputs) { return DateTimeToText(RunShiftValue(inputs)); }

}  // namespace horavant
