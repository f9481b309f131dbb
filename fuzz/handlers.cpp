// The buttons' reading orders (Run, Diff, the spin button's step, Add or
// Subtract) with fuzzed texts and choices. Each handler is compared with a
// model of its order built from the conversions themselves: the first input
// that fails is the one reported, with its own error, and the output holds
// exactly what the order says it holds at that point.
//
// Input: lines separated by '\n'. The first line holds the choices, one byte
// each: byte 0 picks the handler (and the spin direction), byte 1 the checked
// increment buttons and the direction pair, byte 2 the projection options,
// Add and Sub, and the regional record. The following lines are the texts.
#include <string>
#include <vector>

#include "form/handlers.h"
#include "fuzz_support.h"
#include "text/date_text.h"
#include "text/number_text.h"

using namespace horavant;
using namespace horavant::fuzz;

namespace {

const std::vector<std::string> kPrevious = {"previous line"};
constexpr std::size_t kCapacity = 600;  // the list refuses lines past this

// A list that keeps its lines, refuses the one past its capacity (so that a
// count of two billion ends quickly) and checks every line it is given.
class CheckingList : public TCycleList, public TIntervalList {
public:
    std::vector<std::string> lines = kPrevious;
    std::string where;

    void Clear() override { lines.clear(); }
    void Append(const TCycleLine& line) override {
        Require(line.DateText.size() <= kMaxDateTimeTextLength, "date text over the cap" + where);
        const std::string expected = line.Cycle == 0
                                         ? std::string(kCycleHeaderLabel) + std::string(line.DateText)
                                         : std::string(line.Label) + std::string(kCycleLabelGap) + std::string(line.DateText);
        Require(line.Line == expected, "line not made of its parts: " + Show(line.Line) + where);
        Keep(line.Line);
    }
    void Append(const TIntervalLine& line) override {
        const std::string expected = std::string(IntervalLabel(line.Unit)) + std::string(line.ValueText);
        Require(line.Line == expected, "interval line not made of its parts: " + Show(line.Line) + where);
        Keep(line.Line);
    }

private:
    void Keep(std::string_view line) {
        if (lines.size() >= kCapacity) throw EOutOfResources();
        lines.emplace_back(line);
    }
};

struct TInput {
    uint8_t choice[3] = {0, 0, 0};
    std::string text[5];
};

TInput Parse(std::string_view data) {
    TInput in;
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (lines.size() < 6) {
        const std::size_t end = data.find('\n', start);
        lines.push_back(data.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    for (std::size_t i = 0; i < 3 && i < lines[0].size(); ++i) in.choice[i] = static_cast<uint8_t>(lines[0][i]);
    for (std::size_t i = 1; i < lines.size(); ++i) in.text[i - 1] = std::string(lines[i]);
    return in;
}

TIncrementChoice Increment(uint8_t bits, const std::string& otherText) {
    TIncrementChoice c;
    c.Minutes = bits & 1;
    c.Hours = bits & 2;
    c.Days = bits & 4;
    c.Weeks = bits & 8;
    c.Months = bits & 16;
    c.Other = bits & 32;
    c.OtherText = otherText;
    return c;
}

// Other is the last button tested in both orders, so its length is read
// whenever it is checked.
bool OtherCounts(const TIncrementChoice& c) { return c.Other; }

TOutcome ReadDouble(const std::string& text) {
    return Capture([&] { (void)StoreDouble(NumberFromText(text)); });
}

void CheckRun(const TInput& in, const std::string& where) {
    TRunInputs inputs;
    inputs.BaseText = in.text[0];
    inputs.StartText = in.text[1];
    inputs.Increment = Increment(in.choice[1], in.text[2]);
    inputs.CountForward = in.choice[1] & 64;
    inputs.CountBackward = in.choice[1] & 128;
    inputs.CountText = in.text[3];
    inputs.NaturalSquares = in.choice[2] & 1;
    inputs.SquareOfNine = in.choice[2] & 2;
    inputs.SquareRoots = in.choice[2] & 4;
    inputs.KeywordText = in.text[4];

    // Base, start and the Other length come before the list is emptied.
    TOutcome early = ReadDouble(inputs.BaseText);
    TSerialDateTime start = 0;
    if (!early.failed) early = Capture([&] { start = DateTimeFromText(inputs.StartText); });
    if (!early.failed && OtherCounts(inputs.Increment)) early = ReadDouble(inputs.Increment.OtherText);

    CheckingList list;
    list.where = where;
    const TOutcome actual = Capture([&] { RunCycleProjection(inputs, list); });
    if (early.failed) {
        Require(actual == early, "Run reported " + actual.Describe() + ", expected " + early.Describe() + where);
        Require(list.lines == kPrevious, "Run changed the list before failing early" + where);
        return;
    }
    int32_t count = 0;
    const TOutcome counted = Capture([&] { count = CountFromText(inputs.CountText); });
    if (counted.failed) {
        Require(actual == counted, "Run reported " + actual.Describe() + ", expected " + counted.Describe() + where);
        Require(list.lines.empty(), "a bad count must leave the list empty" + where);
        return;
    }
    Require(!list.lines.empty() && list.lines[0] == std::string(kCycleHeaderLabel) + DateTimeToText(start),
            "Run's first line is not the header" + where);
    if (count < 1) {
        Require(!actual.failed && list.lines.size() == 1, "a count below 1 gives the header alone" + where);
    } else if (!actual.failed) {
        const auto n = static_cast<std::size_t>(count);
        Require(list.lines.size() >= 1 + n && list.lines.size() <= 1 + 2 * n, "wrong number of lines" + where);
    } else {
        Require(actual.kind != typeid(EConvertError).name(), "a conversion error after every text was read" + where);
    }
}

void ExpectDiff(const std::string& startText, const std::string& endText, const TOutcome& actual,
                const CheckingList& list, const std::string& where) {
    TOutcome expected = Capture([&] { (void)DateTimeFromText(startText); });
    if (!expected.failed) expected = Capture([&] { (void)DateTimeFromText(endText); });
    Require(actual == expected, "Diff reported " + actual.Describe() + ", expected " + expected.Describe() + where);
    if (expected.failed) {
        Require(list.lines.empty(), "a failed Diff must leave the list empty" + where);
    } else {
        Require(list.lines.size() == 12 && list.lines[6] == "         OR ", "Diff did not write its twelve lines" + where);
    }
}

void CheckDiff(const TInput& in, const std::string& where) {
    TDiffInputs inputs;
    inputs.StartText = in.text[0];
    inputs.EndText = in.text[1];
    CheckingList list;
    list.where = where;
    const TOutcome actual = Capture([&] { RunDiff(inputs, list); });
    ExpectDiff(inputs.StartText, inputs.EndText, actual, list, where);
}

void CheckSpin(const TInput& in, int step, const std::string& where) {
    TDiffInputs inputs;
    inputs.StartText = in.text[0];
    inputs.EndText = in.text[1];
    CheckingList list;
    list.where = where;

    TSerialDateTime end = 0;
    const TOutcome read = Capture([&] { end = DateTimeFromText(in.text[1]); });
    const TOutcome actual = Capture([&] { RunSpinStep(inputs, step, list); });
    if (read.failed) {
        Require(actual == read, "the step reported " + actual.Describe() + ", expected " + read.Describe() + where);
        Require(inputs.EndText == in.text[1] && list.lines == kPrevious, "a failed step changed something" + where);
        return;
    }
    std::string stepped;
    const TOutcome write = Capture([&] { stepped = DateTimeToText(StoreDouble(Add(end, step))); });
    Require(!write.failed, "a stepped date inside the calendar cannot be written: " + write.Describe() + where);
    Require(inputs.EndText == stepped, "the end text was not stepped to " + Show(stepped) + where);
    ExpectDiff(inputs.StartText, stepped, actual, list, where);
}

void CheckShift(const TInput& in, const std::string& where) {
    TShiftInputs inputs;
    inputs.Add = in.choice[2] & 8;
    inputs.Sub = in.choice[2] & 16;
    inputs.Increment = Increment(in.choice[1], in.text[2]);
    inputs.AmountText = in.text[0];
    inputs.StartText = in.text[1];

    std::string result;
    const TOutcome actual = Capture([&] { result = RunShift(inputs); });
    if (!inputs.Add && !inputs.Sub) {
        Require(actual == ErrorOf<Exception>("Check Add or Sub"), "neither Add nor Sub: " + actual.Describe() + where);
        return;
    }
    // The Other length, the amount, then the start.
    TOutcome expected;
    if (OtherCounts(inputs.Increment)) expected = ReadDouble(inputs.Increment.OtherText);
    if (!expected.failed) expected = Capture([&] { (void)NumberFromText(inputs.AmountText); });
    if (!expected.failed) expected = Capture([&] { (void)DateTimeFromText(inputs.StartText); });
    if (expected.failed) {
        Require(actual == expected, "Shift reported " + actual.Describe() + ", expected " + expected.Describe() + where);
        return;
    }
    if (actual.failed)
        Require(actual.kind != typeid(EConvertError).name(), "a conversion error after every text was read" + where);
    else
        Require(result.size() <= kMaxDateTimeTextLength, "result over the cap" + where);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TInput in = Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const int record = (in.choice[2] >> 5) & 1;
    SetCurrentRegionalFormats(Record(record));
    std::string where = " (record " + std::to_string(record) + ", choices " +
                        Show(std::string_view(reinterpret_cast<const char*>(in.choice), 3)) + ", texts";
    for (const auto& t : in.text) where += " " + Show(t);
    where += ")";

    switch (in.choice[0] % 5) {
        case 0: CheckRun(in, where); break;
        case 1: CheckDiff(in, where); break;
        case 2: CheckSpin(in, +1, where); break;
        case 3: CheckSpin(in, -1, where); break;
        default: CheckShift(in, where); break;
    }
    return 0;
}
