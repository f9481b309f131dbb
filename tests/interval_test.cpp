#include "projection/interval.h"

#include <cmath>

#include "test_support.h"
#include "text/date_text.h"

namespace horavant {
namespace {

using testing::ExpectError;

TEST(TruncateToThousandths, CutsTowardZero) {
    struct Case {
        double x, expected;
    };
    const Case cases[] = {
        {403.78125, 403.781}, {0.29, 0.289}, {-0.29, -0.289}, {1.0005, 1.0}, {-403.78125, -403.781},
        {12345678.9999, 12345678.999}, {0, 0}, {5, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(TruncateToThousandths(c.x), c.expected) << c.x;
    // Between -0.001 and 0 the result is a negative zero.
    const double z = TruncateToThousandths(-0.0005);
    EXPECT_EQ(z, 0);
    EXPECT_TRUE(std::signbit(z));
}

class DescribeIntervalTest : public testing::UnitedStatesTest {
protected:
    // The numbers of the twelve lines, after their labels.
    std::vector<std::string> Numbers(const char* start, const char* end) {
        const auto lines = DescribeInterval(DateTimeFromText(start), DateTimeFromText(end));
        std::vector<std::string> numbers;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i == 6) continue;
            numbers.push_back(lines[i].substr(lines[i].find(':') + 1));
            numbers.back().erase(0, numbers.back().find_first_not_of(' '));
        }
        return numbers;
    }
};

TEST_F(DescribeIntervalTest, WorkedExampleLines) {
    const auto lines = DescribeInterval(DateTimeFromText("3/24/2000"), DateTimeFromText("5/1/2001 18:45"));
    const std::array<std::string, 12> expected = {
        "Minutes: 581445", "Hours:   9690.75", "Days:    403.781", "Weeks:   57.683", "Months:  13.266",
        "Years:   1.105",  "         OR ",     "Years: 1",         "Weeks: 5",        "Days: 3",
        "Hours: 18",       "Minutes: 45"};
    EXPECT_EQ(lines, expected);
}

TEST_F(DescribeIntervalTest, Figures) {
    using V = std::vector<std::string>;
    struct Case {
        const char *start, *end;
        V numbers;
    };
    const Case cases[] = {
        {"5/1/2001 18:45", "3/24/2000",
         {"-581445", "-9690.75", "-403.781", "-57.683", "-13.266", "-1.105", "-1", "-5", "-3", "-18", "-45"}},
        {"3/24/2000 10:00", "3/24/2000 10:00", {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"3/24/2000 00:01", "3/24/2000", {"-1", "-0.016", "0", "0", "0", "0", "0", "0", "0", "0", "-1"}},
        {"3/24/2000 12:00", "3/24/2000", {"-720", "-12", "-0.5", "-0.071", "-0.016", "-0.001", "0", "0", "0", "-12", "0"}},
        {"3/24/2000", "4/24/2000 10:00",
         {"45239.999", "753.999", "31.416", "4.488", "1.032", "0.086", "0", "4", "3", "9", "59"}},
        {"3/24/2000 10:00", "3/24/2000 20:30", {"630", "10.5", "0.437", "0.062", "0.014", "0.001", "0", "0", "0", "10", "30"}},
        {"3/24/2000", "3/24/2001", {"525600", "8760", "365", "52.142", "11.992", "0.999", "0", "51", "8", "0", "0"}},
        {"3/24/2000", "3/25/2001", {"527040", "8784", "366", "52.285", "12.024", "1.002", "1", "0", "0", "0", "0"}},
        {"12/29/1899 06:00", "12/30/1899 06:00", {"2160", "36", "1.5", "0.214", "0.049", "0.004", "0", "0", "1", "12", "0"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Numbers(c.start, c.end), c.numbers) << c.start << " to " << c.end;
    // Whole kept decimals print without a separator.
    EXPECT_EQ(DescribeInterval(DateTimeFromText("3/24/2000"), DateTimeFromText("3/24/2001 12:00"))[5], "Years:   1");
}

TEST_F(DescribeIntervalTest, StepEndDate) {
    EXPECT_EQ(StepEndDate("5/1/2001 18:45", 1), "5/2/2001 6:45:00 PM");
    EXPECT_EQ(StepEndDate("5/1/2001 18:45", -1), "4/30/2001 6:45:00 PM");
    // Across the epoch the time of day mirrors.
    EXPECT_EQ(StepEndDate("12/30/1899 10:30", -1), "12/30/1899 1:30:00 PM");
    ExpectError<EConvertError>([] { StepEndDate("abc", 1); }, "'abc' is not a valid date and time");
}

TEST_F(DescribeIntervalTest, TwoDigitYearPatternStepsThroughTheCenturyWindow) {
    TRegionalFormats formats = UnitedStatesFormats();
    formats.ShortDatePattern = "M/d/yy";
    SetCurrentRegionalFormats(formats);
    EXPECT_EQ(StepEndDate("3/24/1950", -1), "3/23/50");
    EXPECT_EQ(DateTimeFromText("3/23/50"), *SerialFromCalendarDate(2050, 3, 23));
}

}  // namespace
}  // namespace horavant
