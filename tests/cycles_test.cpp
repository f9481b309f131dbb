#include "projection/cycles.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "form/handlers.h"
#include "projection/increments.h"
#include "test_support.h"
#include "text/date_pattern.h"

namespace horavant {
namespace {

using testing::ExpectError;
using testing::RecordingList;

constexpr double kStart = 36609;  // 3/24/2000

class ProjectCyclesTest : public testing::UnitedStatesTest {
protected:
    std::vector<std::string> Project(int32_t count, TCycleOptions options, double increment = 1, int32_t direction = 1,
                                     double base = 100, double start = kStart) {
        RecordingList list;
        ProjectCycles(start, count, increment, direction, base, options, list);
        return list.lines;
    }
};

TEST_F(ProjectCyclesTest, DefaultInputsGiveOneLinePerDay) {
    const auto lines = Project(25, {});
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], "Starting Date:  3/24/2000");
    EXPECT_EQ(lines[1], "1      3/25/2000");
    EXPECT_EQ(lines[8], "8      4/1/2000");
    EXPECT_EQ(lines[10], "10      4/3/2000");
    EXPECT_EQ(lines[25], "25      4/18/2000");
}

TEST_F(ProjectCyclesTest, NaturalSquaresLabelTheSquare) {
    const auto lines = Project(25, {.NaturalSquares = true});
    ASSERT_EQ(lines.size(), 26u);
    const std::vector<std::string> expected = {
        "Starting Date:  3/24/2000", "1      3/25/2000", "4      3/28/2000", "9      4/2/2000",
        "16      4/9/2000", "25      4/18/2000", "36      4/29/2000", "49      5/12/2000", "64      5/27/2000",
        "81      6/13/2000", "100      7/2/2000", "121      7/23/2000", "144      8/15/2000", "169      9/9/2000",
        "196      10/6/2000", "225      11/4/2000", "256      12/5/2000", "289      1/7/2001", "324      2/11/2001",
        "361      3/20/2001", "400      4/28/2001", "441      6/8/2001", "484      7/21/2001", "529      9/4/2001",
        "576      10/21/2001", "625      12/9/2001"};
    EXPECT_EQ(lines, expected);
}

struct OptionCase {
    const char* name;
    TCycleOptions options;
    std::vector<std::pair<std::size_t, std::string>> lines;  // index, text
};

TEST_F(ProjectCyclesTest, EachOptionAlone) {
    const OptionCase cases[] = {
        {"square of nine",
         {.SquareOfNine = true},
         {{1, "1      7/23/2000"}, {2, "2      8/15/2000"}, {3, "3      9/9/2000"}, {25, "25      8/1/2003"}}},
        {"square roots",
         {.SquareRoots = true},
         {{1, "1      7/2/2000"},
          {2, "2      8/12/2000 10:06:45 AM"},
          {3, "3      9/13/2000 4:55:18 AM"},
          {25, "25      8/6/2001"}}},
        {"tangent",
         {.Tangent = true},
         {{1, "1      3/25/2000 5:53:31 PM"},
          {2, "2      3/27/2000 11:48:35 AM"},
          {3, "3      3/29/2000 5:46:43 AM"},
          {25, "25      5/9/2000 3:08:18 PM"}}},
    };
    for (const auto& c : cases) {
        const auto lines = Project(25, c.options);
        ASSERT_EQ(lines.size(), 26u) << c.name;
        EXPECT_EQ(lines[0], "Starting Date:  3/24/2000") << c.name;
        for (const auto& [index, text] : c.lines) EXPECT_EQ(lines[index], text) << c.name;
    }
}

TEST_F(ProjectCyclesTest, TangentGrowsTowardNinetyDegreesAndFailsThere) {
    RecordingList list;
    EXPECT_THROW(ProjectCycles(kStart, 180, 1, 1, 100, {.Tangent = true}, list), EInvalidOp);
    ASSERT_EQ(list.lines.size(), 90u);  // the header and cycles 1 to 89
    EXPECT_EQ(list.lines[45], "45      7/2/2000");
    EXPECT_EQ(list.lines[89], "89      11/29/2015 11:54:28 PM");
}

// Which lines a cycle gets, for every combination of the options that decide it.
TEST_F(ProjectCyclesTest, LinesOfEveryOptionCombination) {
    struct Case {
        TCycleOptions options;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{}, {"1      3/25/2000", "2      3/26/2000"}},
        {{.SquareRoots = true}, {"1      7/2/2000", "2      8/12/2000 10:06:45 AM"}},
        {{.SquareOfNine = true}, {"1      7/23/2000", "2      8/15/2000"}},
        {{.SquareOfNine = true, .SquareRoots = true},
         {"1      7/2/2000", "1      7/2/2000", "2      8/12/2000 10:06:45 AM", "2      8/12/2000 10:06:45 AM"}},
        {{.NaturalSquares = true}, {"1      3/25/2000", "4      3/28/2000"}},
        {{.NaturalSquares = true, .SquareRoots = true}, {"1      7/2/2000", "4      8/12/2000 10:06:45 AM"}},
        {{.NaturalSquares = true, .SquareOfNine = true},
         {"1      7/23/2000", "1      7/23/2000", "4      8/15/2000", "2      8/15/2000"}},
        {{.NaturalSquares = true, .SquareOfNine = true, .SquareRoots = true},
         {"1      7/2/2000", "1      7/2/2000", "4      8/12/2000 10:06:45 AM", "2      8/12/2000 10:06:45 AM"}},
        // The tangent changes offsets only; square of nine wins over it.
        {{.NaturalSquares = true, .Tangent = true}, {"1      3/25/2000 5:53:31 PM", "4      3/27/2000 11:48:35 AM"}},
        {{.SquareOfNine = true, .Tangent = true}, {"1      7/23/2000", "2      8/15/2000"}},
    };
    for (const auto& c : cases) {
        auto lines = Project(2, c.options);
        ASSERT_FALSE(lines.empty());
        lines.erase(lines.begin());
        EXPECT_EQ(lines, c.lines) << "NS " << c.options.NaturalSquares << " SoN " << c.options.SquareOfNine
                                  << " SR " << c.options.SquareRoots << " Tan " << c.options.Tangent;
    }
}

TEST_F(ProjectCyclesTest, CountBelowOneGivesTheHeaderAlone) {
    for (int32_t count : {0, -1, INT32_MIN}) EXPECT_EQ(Project(count, {}), std::vector<std::string>{"Starting Date:  3/24/2000"});
}

TEST_F(ProjectCyclesTest, Edges) {
    // Minutes backward: one minute per cycle before midnight.
    auto lines = Project(3, {}, kMinutesIncrement, -1);
    EXPECT_EQ(lines[1], "1      3/23/2000 11:59:00 PM");
    EXPECT_EQ(lines[3], "3      3/23/2000 11:57:00 PM");
    // 24 Hours increments miss a day by far less than half a millisecond.
    lines = Project(24, {}, kHoursIncrement, 1);
    EXPECT_EQ(lines[24], "24      3/25/2000");
    // Square of nine backward: cycle 10 is the start, 9 and 11 a day after.
    lines = Project(11, {.SquareOfNine = true}, 1, -1, 100);
    EXPECT_EQ(lines[9], "9      3/25/2000");
    EXPECT_EQ(lines[10], "10      3/24/2000");
    EXPECT_EQ(lines[11], "11      3/25/2000");
    // A base of 0 keeps tangent and square-root cycles on the start.
    for (TCycleOptions o : {TCycleOptions{.Tangent = true}, TCycleOptions{.SquareRoots = true}}) {
        lines = Project(3, o, 1, 1, 0);
        for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], std::to_string(i) + "      3/24/2000");
    }
    // A start with a time keeps it on whole-day steps.
    lines = Project(1, {}, 1, 1, 100, kStart + 10.0 / 24);
    EXPECT_EQ(lines[0], "Starting Date:  3/24/2000 10:00:00 AM");
    EXPECT_EQ(lines[1], "1      3/25/2000 10:00:00 AM");
}

// The square label is formed in 64 bits: 46341 squared exceeds 32 bits.
TEST_F(ProjectCyclesTest, NaturalSquareLabelsBeyondThirtyTwoBits) {
    struct LastLine : TCycleSink {
        void Append(const TCycleLine& l) override { line = l.Line; label = l.Label; cycle = l.Cycle; }
        std::string line, label;
        int32_t cycle = 0;
    } sink;
    ProjectCycles(kStart, 46341, kMinutesIncrement, 1, 100, {.NaturalSquares = true}, sink);
    EXPECT_EQ(sink.cycle, 46341);
    EXPECT_EQ(sink.label, "2147488281");
    EXPECT_EQ(sink.line.rfind("2147488281      ", 0), 0u);
    EXPECT_NE(sink.line.find("/6083"), std::string::npos) << sink.line;
}

// Every label is its cycle's number, across each carry into a new digit,
// and each line's date text is the date text of its value, across the days
// that a run in minutes crosses.
TEST_F(ProjectCyclesTest, LabelsAndDateTextsOfALongRun) {
    struct Check : TCycleSink {
        void Append(const TCycleLine& l) override {
            if (l.Cycle == 0) return;
            EXPECT_EQ(l.Label, std::to_string(l.Cycle));
            EXPECT_EQ(l.DateText, FormatDateTimePattern("C", l.Value)) << l.Cycle;  // written without the cache of dates
            ++lines;
        }
        int lines = 0;
    } sink;
    ProjectCycles(kStart, 10001, kMinutesIncrement * 7, 1, 100, {}, sink);
    EXPECT_EQ(sink.lines, 10001);
}

// The kept date text follows the day of each value, however the days come:
// a day, another day, and the first day again.
TEST_F(ProjectCyclesTest, DateTextsOfDaysThatComeBack) {
    const TSerialDateTime values[] = {36609.25, 36609.5, 36609.75, 36610.25, 36609.875, 36609.9, 36610.5, 36610.75};
    for (const TSerialDateTime value : values) {
        char text[kDateTimeTextRoom];
        EXPECT_EQ(std::string(text, WriteDateTimeText(text, value)), FormatDateTimePattern("C", value)) << value;
    }
}

TEST_F(ProjectCyclesTest, LinesCarryTheirParts) {
    struct Keep : TCycleSink {
        std::vector<std::tuple<int32_t, std::string, double, std::string, std::string>> rows;
        void Append(const TCycleLine& l) override {
            rows.emplace_back(l.Cycle, std::string(l.Label), l.Value, std::string(l.DateText), std::string(l.Line));
        }
    } sink;
    ProjectCycles(kStart, 2, 1, 1, 100, {.NaturalSquares = true, .SquareOfNine = true}, sink);
    ASSERT_EQ(sink.rows.size(), 5u);
    EXPECT_EQ(sink.rows[0], std::make_tuple(0, std::string(), kStart, std::string("3/24/2000"),
                                            std::string("Starting Date:  3/24/2000")));
    EXPECT_EQ(sink.rows[3], std::make_tuple(2, std::string("4"), kStart + 144, std::string("8/15/2000"),
                                            std::string("4      8/15/2000")));
    EXPECT_EQ(sink.rows[4], std::make_tuple(2, std::string("2"), kStart + 144, std::string("8/15/2000"),
                                            std::string("2      8/15/2000")));
}

// What the list holds after each failure of a projection.
TEST_F(ProjectCyclesTest, FailuresLeaveTheLinesMadeBefore) {
    {
        RecordingList list;
        EXPECT_THROW(ProjectCycles(kStart, 5, 1, 1, -1, {.SquareOfNine = true}, list), EInvalidOp);
        EXPECT_EQ(list.lines, std::vector<std::string>{"Starting Date:  3/24/2000"});
    }
    {
        // An offset beyond the double range fails on its rounding to a double.
        RecordingList list;
        EXPECT_THROW(ProjectCycles(kStart, 5, 1e308, 1, 100, {.SquareRoots = true}, list), EOverflow);
        EXPECT_EQ(list.lines.size(), 1u);
    }
    {
        // A date of 2^32 days or more cannot be written.
        RecordingList list;
        EXPECT_THROW(ProjectCycles(0, 5, 2147483648.0, 1, 100, {}, list), EIntOverflow);
        EXPECT_EQ(list.lines.size(), 2u);
    }
    {
        // Failures past the first cycles, in the middle of the dates worked
        // out ahead of their lines: the tangent of 90 degrees, and the 40th
        // date of a run reaching 2^32 days.
        RecordingList tangent;
        EXPECT_THROW(ProjectCycles(kStart, 180, 1, 1, 100, {.Tangent = true}, tangent), EInvalidOp);
        EXPECT_EQ(tangent.lines.size(), 90u);
        RecordingList far;
        EXPECT_THROW(ProjectCycles(0, 100, 4294967296.0 / 39.5, 1, 100, {}, far), EIntOverflow);
        EXPECT_EQ(far.lines.size(), 40u);
        EXPECT_EQ(far.lines.back().substr(0, 8), "39      ");
    }
    {
        // A refused line ends the run; a cycle may keep its first line alone.
        RecordingList list({}, 4);
        ExpectError<EOutOfResources>([&] { ProjectCycles(kStart, 5, 1, 1, 100, {.NaturalSquares = true, .SquareOfNine = true}, list); },
                                     "Unable to insert a line");
        EXPECT_EQ(list.lines, (std::vector<std::string>{"Starting Date:  3/24/2000", "1      7/23/2000",
                                                         "1      7/23/2000", "4      8/15/2000"}));
    }
}

// A line's calendar parts, whether the projection gave them or not: years 1
// to 9999, to the millisecond.
TEST(CalendarPartsOf, YearsOneTo9999ToTheMillisecond) {
    const std::pair<double, bool> cases[] = {
        {36609.0, true},
        {-693593.0, true},                             // 1/1/0001
        {-693593.5, true},                             // its noon (the time counts away from the epoch)
        {-693594.0, false},
        {2958465.9999, true},                          // 12/31/9999 23:59:51.360
        {std::nextafter(2958466.0, 0.0), false},       // rounds to the millisecond into year 10000
        {2958466.0, false},
        {1e300, false},
        {-1e300, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {std::numeric_limits<double>::infinity(), false},
    };
    for (const auto& [value, has] : cases) {
        TCycleLine line{1, "1", value, "", ""};
        EXPECT_EQ(CalendarPartsOf(line).has_value(), has) << value;
        if (!std::isfinite(value) || std::fabs(value) > 1e12) continue;  // beyond what can be split
        const TDecodedDateTime parts = SplitSerialDateTime(value);
        line.Parts = &parts;
        EXPECT_EQ(CalendarPartsOf(line), has ? std::optional(parts) : std::nullopt) << value;
    }
}

TEST(IncrementDays, FixedLengthsAreTheNearestDoublesOfTheirDecimals) {
    EXPECT_EQ(std::bit_cast<uint64_t>(IncrementDays(TIncrementUnit::Minutes, "")), 0x3F46C16C16C23440u);
    EXPECT_EQ(std::bit_cast<uint64_t>(IncrementDays(TIncrementUnit::Hours, "")), 0x3FA55555555610FCu);
    EXPECT_EQ(std::bit_cast<uint64_t>(IncrementDays(TIncrementUnit::Months, "")), 0x403E6FD566CF41F2u);
    EXPECT_EQ(IncrementDays(TIncrementUnit::Days, "abc"), 1);
    EXPECT_EQ(IncrementDays(TIncrementUnit::Weeks, "abc"), 7);
}

class IncrementOtherTest : public testing::UnitedStatesTest {};

TEST_F(IncrementOtherTest, OtherReadsItsText) {
    EXPECT_EQ(IncrementDays(TIncrementUnit::Other, "365.2422"), 365.2422);
    EXPECT_EQ(IncrementDays(TIncrementUnit::Other, "-2.5"), -2.5);
    EXPECT_EQ(IncrementDays(TIncrementUnit::Other, "0"), 0);
    ExpectError<EConvertError>([] { IncrementDays(TIncrementUnit::Other, ""); }, "'' is not a valid floating point value");
    EXPECT_THROW(IncrementDays(TIncrementUnit::Other, "1E600"), EOverflow);
}

}  // namespace
}  // namespace horavant
