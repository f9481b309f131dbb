#pragma once
// Each button's order of reading, over the texts and checked states of the
// controls it reads. The window and the command-line tool both call these, so
// the first bad input reported, and what was already changed, are the same.
#include <optional>
#include <string>
#include <string_view>

#include "projection/cycles.h"
#include "projection/increments.h"
#include "projection/interval.h"
#include "sessions/calendars.h"
#include "sessions/count_unit.h"
#include "sessions/trading_time.h"

namespace horavant {

// The initial length of the unit "other", in days: the tropical year.
inline constexpr double kOtherInitialDays = 365.2422;
// It as the Other box first shows it: in the regional decimal format, so
// that it reads back under every regional setting ("365,2422" in Germany).
std::string OtherInitialText();

// The "Time Increment" group: RadioButton3 to RadioButton8, and Edit3.
struct TIncrementChoice {
    bool Minutes = false;
    bool Hours = false;
    bool Days = true;
    bool Weeks = false;
    bool Months = false;
    bool Other = false;
    std::string OtherText = OtherInitialText();  // Edit3
};

// The unit the group chooses: the last checked button in the order the
// handlers test them (Days when none is checked).
TIncrementUnit ChosenIncrementUnit(const TIncrementChoice& choice);

// What Run (Button1) reads.
struct TRunInputs {
    std::string BaseText = "100";   // Edit9
    std::string StartText;          // Edit1
    // A start given as a value (an ISO 8601 option, a built-in default) is
    // taken at the step that would read StartText, in its place.
    std::optional<TSerialDateTime> Start;
    TIncrementChoice Increment;
    bool CountForward = true;       // RadioButton1
    bool CountBackward = false;     // RadioButton2
    std::string CountText = "25";   // Edit2
    bool NaturalSquares = false;    // CheckBox1
    bool SquareOfNine = false;      // CheckBox4
    bool SquareRoots = false;       // CheckBox5
    std::string KeywordText;        // Edit7: kTangentKeyword in any case asks for the tangent
    // What the offsets count: for an increment, the one the group chooses;
    // sessions of Calendar from FirstDay (the increment is then one
    // session); or a trading unit of TradingTime's open time (one unit of
    // it). The caller keeps the calendar or trading time alive.
    TCountUnit Unit = TCountUnit::Days;
    const TTradingCalendar* Calendar = nullptr;
    TFirstDay FirstDay = TFirstDay::Zero;
    const TTradingTime* TradingTime = nullptr;
};

// The keyword of Edit7 that asks Run for the tangent.
inline constexpr std::string_view kTangentKeyword = "TAN";

// The cycle options a Run takes from its inputs.
TCycleOptions CycleOptionsOf(const TRunInputs& inputs);

// Run: base, start, increment and direction, then empties the list, then
// the count, then the projection into the list.
void RunCycleProjection(const TRunInputs& inputs, TCycleList& listBox1);

// What Diff (Button3) reads.
struct TDiffInputs {
    std::string StartText = "3/24/2000";  // Edit6
    std::string EndText;                  // Edit7
    // Values in place of the texts, taken at the steps that read them.
    std::optional<TSerialDateTime> Start, End;
};

// The Diff's initial start, 24 March 2000, as a value: the same date under
// every regional setting.
inline constexpr TSerialDateTime kDiffInitialStart = 36609;

// Diff: empties the list, reads start then end, appends the twelve lines.
void RunDiff(const TDiffInputs& inputs, TIntervalList& listBox2);

// One step of the spin button: the end text is stepped a day (step +1 or -1)
// and written back into inputs.EndText, then the Diff runs on the new text.
// A bad end text fails before anything is written. An end given as a value
// is stepped as a value, and its new text written into EndText all the same.
void RunSpinStep(TDiffInputs& inputs, int step, TIntervalList& listBox2);

// What Add or Subtract Time (Button4) reads.
struct TShiftInputs {
    bool Add = true;                 // CheckBox2
    bool Sub = false;                // CheckBox3
    TIncrementChoice Increment;
    std::string AmountText = "360";  // Edit5
    std::string StartText;           // Edit4
    std::optional<TSerialDateTime> Start;  // a value in place of StartText
};

// Add or Subtract: the text for Edit8. With neither Add nor Sub checked it
// fails with "Check Add or Sub" before any text is read.
std::string RunShift(const TShiftInputs& inputs);

// Add or Subtract as a value: the date-time whose text RunShift returns, read
// and checked in the same order.
TSerialDateTime RunShiftValue(const TShiftInputs& inputs);

}  // namespace horavant
