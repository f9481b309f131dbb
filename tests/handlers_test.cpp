#include "form/handlers.h"

#include "test_support.h"

namespace horavant {
namespace {

using testing::ExpectError;
using testing::RecordingList;

const std::vector<std::string> kPrevious = {"previous line"};

class RunCycleProjectionTest : public testing::UnitedStatesTest {
protected:
    TRunInputs inputs = [] {
        TRunInputs i;
        i.StartText = "3/24/2000";
        i.KeywordText = "3/24/2000 10:00:00 AM";
        return i;
    }();
    RecordingList list{kPrevious};
};

TEST_F(RunCycleProjectionTest, DefaultRun) {
    RunCycleProjection(inputs, list);
    ASSERT_EQ(list.lines.size(), 26u);
    EXPECT_EQ(list.lines[0], "Starting Date:  3/24/2000");
    EXPECT_EQ(list.lines[25], "25      4/18/2000");
}

// With several bad inputs the first one read is reported, and the list is
// emptied only once start, increment and direction have been read.
TEST_F(RunCycleProjectionTest, ReadingOrder) {
    struct Case {
        const char* name;
        void (*spoil)(TRunInputs&);
        const char* message;
        bool listEmptied;
    };
    const Case cases[] = {
        {"base first",
         [](TRunInputs& i) { i.BaseText = ""; i.StartText = "x"; i.Increment = {.Days = false, .Other = true, .OtherText = "y"}; i.CountText = "z"; },
         "'' is not a valid floating point value", false},
        {"start before increment",
         [](TRunInputs& i) { i.StartText = "x"; i.Increment = {.Days = false, .Other = true, .OtherText = "y"}; i.CountText = "z"; },
         "'x' is not a valid date and time", false},
        {"other length before count",
         [](TRunInputs& i) { i.Increment = {.Days = false, .Other = true, .OtherText = "y"}; i.CountText = "z"; },
         "'y' is not a valid floating point value", false},
        {"count after emptying", [](TRunInputs& i) { i.CountText = "25 "; }, "'25 ' is not a valid integer value", true},
    };
    for (const auto& c : cases) {
        TRunInputs spoilt = inputs;
        c.spoil(spoilt);
        RecordingList l{kPrevious};
        ExpectError<EConvertError>([&] { RunCycleProjection(spoilt, l); }, c.message);
        EXPECT_EQ(l.lines, c.listEmptied ? std::vector<std::string>{} : kPrevious) << c.name;
    }
}

TEST_F(RunCycleProjectionTest, FailuresAndTheListAfterwards) {
    inputs.BaseText = "1E600";  // a number, but beyond a double
    EXPECT_THROW(RunCycleProjection(inputs, list), EOverflow);
    EXPECT_EQ(list.lines, kPrevious);

    inputs.BaseText = "-1";
    inputs.SquareOfNine = true;
    EXPECT_THROW(RunCycleProjection(inputs, list), EInvalidOp);
    EXPECT_EQ(list.lines, std::vector<std::string>{"Starting Date:  3/24/2000"});
}

TEST_F(RunCycleProjectionTest, OtherTextReadOnlyWhenChecked) {
    inputs.Increment.OtherText = "abc";
    RunCycleProjection(inputs, list);
    EXPECT_EQ(list.lines.size(), 26u);
}

TEST_F(RunCycleProjectionTest, TangentKeyword) {
    inputs.CountText = "1";
    for (const char* keyword : {"TAN", "tan", "Tan"}) {
        inputs.KeywordText = keyword;
        RunCycleProjection(inputs, list);
        EXPECT_EQ(list.lines.back(), "1      3/25/2000 5:53:31 PM") << keyword;
    }
    for (const char* notKeyword : {" TAN", "TAN ", "3/24/2000", "ta"}) {
        inputs.KeywordText = notKeyword;
        RunCycleProjection(inputs, list);
        EXPECT_EQ(list.lines.back(), "1      3/25/2000") << notKeyword;
    }
}

TEST_F(RunCycleProjectionTest, DirectionAndUnit) {
    inputs.CountText = "1";
    inputs.CountForward = false;
    inputs.CountBackward = true;
    inputs.Increment = {.Days = false, .Weeks = true};
    RunCycleProjection(inputs, list);
    EXPECT_EQ(list.lines.back(), "1      3/17/2000");
}

class DiffHandlersTest : public testing::UnitedStatesTest {
protected:
    TDiffInputs inputs{"3/24/2000", "5/1/2001 18:45", {}, {}};
    RecordingList list{kPrevious};
};

TEST_F(DiffHandlersTest, DiffEmptiesThenReadsStartThenEnd) {
    RunDiff(inputs, list);
    ASSERT_EQ(list.lines.size(), 12u);
    EXPECT_EQ(list.lines[0], "Minutes: 581445");

    list.lines = kPrevious;
    inputs = {"bad start", "bad end", {}, {}};
    ExpectError<EConvertError>([&] { RunDiff(inputs, list); }, "'bad start' is not a valid date and time");
    EXPECT_TRUE(list.lines.empty());
    inputs.StartText = "3/24/2000";
    ExpectError<EConvertError>([&] { RunDiff(inputs, list); }, "'bad end' is not a valid date and time");
}

TEST_F(DiffHandlersTest, SpinStep) {
    RunSpinStep(inputs, 1, list);
    EXPECT_EQ(inputs.EndText, "5/2/2001 6:45:00 PM");
    ASSERT_EQ(list.lines.size(), 12u);
    EXPECT_EQ(list.lines[2], "Days:    404.781");
    RunSpinStep(inputs, -1, list);
    RunSpinStep(inputs, -1, list);
    EXPECT_EQ(inputs.EndText, "4/30/2001 6:45:00 PM");
}

TEST_F(DiffHandlersTest, SpinStepFailures) {
    // A bad end text: nothing is written, the list keeps its lines.
    inputs.EndText = "x";
    ExpectError<EConvertError>([&] { RunSpinStep(inputs, 1, list); }, "'x' is not a valid date and time");
    EXPECT_EQ(inputs.EndText, "x");
    EXPECT_EQ(list.lines, kPrevious);
    // The step succeeds but the start is bad: the stepped text stays, the list is empty.
    inputs = {"y", "3/24/2000", {}, {}};
    ExpectError<EConvertError>([&] { RunSpinStep(inputs, 1, list); }, "'y' is not a valid date and time");
    EXPECT_EQ(inputs.EndText, "3/25/2000");
    EXPECT_TRUE(list.lines.empty());
}

class RunShiftTest : public testing::UnitedStatesTest {
protected:
    TShiftInputs inputs = [] {
        TShiftInputs i;
        i.StartText = "1/1/2000";
        return i;
    }();
};

TEST_F(RunShiftTest, ReadsSignUnitAmountStart) {
    EXPECT_EQ(RunShift(inputs), "12/26/2000");
    inputs.Increment = {.Days = false, .Other = true, .OtherText = "bad other"};
    inputs.AmountText = "bad amount";
    inputs.StartText = "bad start";
    ExpectError<EConvertError>([&] { RunShift(inputs); }, "'bad other' is not a valid floating point value");
    inputs.Increment = {};
    ExpectError<EConvertError>([&] { RunShift(inputs); }, "'bad amount' is not a valid floating point value");
    inputs.AmountText = "1";
    ExpectError<EConvertError>([&] { RunShift(inputs); }, "'bad start' is not a valid date and time");
    inputs.Add = false;
    ExpectError<Exception>([&] { RunShift(inputs); }, "Check Add or Sub");
}

TEST_F(RunShiftTest, UnitsAndSigns) {
    inputs.AmountText = "90";
    inputs.Increment = {.Minutes = true, .Days = false};
    EXPECT_EQ(RunShift(inputs), "1/1/2000 1:30:00 AM");
    inputs.Add = false;
    inputs.Sub = true;
    EXPECT_EQ(RunShift(inputs), "12/31/1999 10:30:00 PM");
}

}  // namespace
}  // namespace horavant
