#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "base/errors.h"
#include "shared_checks.h"
#include "test_support.h"
#include "text/regional.h"

namespace horavant {
namespace {

// The United States record, whose decimal mark a test may change.
class RegionalRecord : public testing::UnitedStatesTest {
protected:
    static void UseDecimalMark(char mark) {
        TRegionalFormats formats = UnitedStatesFormats();
        formats.DecimalMark = mark;
        SetCurrentRegionalFormats(formats);
    }
};

using NumberFromTextTest = RegionalRecord;
using NumberToTextTest = RegionalRecord;
using CommaDecimalMarkTest = RegionalRecord;
using CountFromTextTest = RegionalRecord;

// Reading the text fails with the reader's own message.
void ExpectNumberRefused(const std::string& text) {
    testing::ExpectError<EConvertError>([&] { NumberFromText(text); },
                                        "'" + text + "' is not a valid floating point value");
}

void ExpectCountRefused(const std::string& text) {
    testing::ExpectError<EConvertError>([&] { CountFromText(text); }, "'" + text + "' is not a valid integer value");
}

struct ReadCase {
    const char* text;
    Extended value;
};

TEST_F(NumberFromTextTest, ReadsValues) {
    const ReadCase cases[] = {
        {"365.2422", 365.2422L},
        {" 1e3 ", 1000},
        {"+2.5e-3", 0.0025L},
        {".5", 0.5},
        {"1.", 1},
        {".", 0},
        {"+.", 0},
        {"1E", 1},
        {"1e+", 1},
        {"2E-", 2},
        {"0012", 12},
        {"1E600", 1e24L * 1e64L * 1e512L},  // 10^(600 mod 32), 10^(32 * 2), 10^512, in that order
        {"1E4932", 1e4932L},
        {"1E0000000000007", 1e7L},   // leading zeros keep the exponent below 500
        {"1E0500", 1e500L},
        {"123456789012345678", 123456789012345678.0L},  // exact in extended
        {"0.1", 0.1L},
        {"1e-1", 0.1L},
        {"1e-400", 1.0L / 1e16L / 1e384L},
        {"12345e-4940", 12345e-4940L},  // denormal result
        {"1e-4999", 0},                 // underflows to zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const Extended v = NumberFromText(c.text);
            EXPECT_EQ(v, c.value);
            EXPECT_FALSE(std::signbit(v));
        } catch (const EConvertError& e) {
            ADD_FAILURE() << e.Message();
        }
    }
}

TEST_F(NumberFromTextTest, NegativeTextsKeepTheSignOfZero) {
    EXPECT_EQ(NumberFromText("   -7.25   "), -7.25L);
    for (const char* text : {"-0", "-.", "-0.000", "-0e5", "-1e-4999"}) {
        SCOPED_TRACE(text);
        const Extended v = NumberFromText(text);
        EXPECT_EQ(v, 0);
        EXPECT_TRUE(std::signbit(v));
    }
}

TEST_F(NumberFromTextTest, DenormalResultIsKept) {
    const Extended v = NumberFromText("1e-4940");
    EXPECT_GT(v, 0);
    EXPECT_LT(v, LDBL_MIN);
}

TEST_F(NumberFromTextTest, LongMantissaAndFraction) {
    // Four thousand zeros after the mark, then a 1: scaled by 10^-4001.
    const std::string tiny = "0." + std::string(4000, '0') + "1";
    EXPECT_EQ(NumberFromText(tiny), 1e-4001L);
    // Digits past the extended range overflow while they are accumulated.
    const std::string huge(5000, '9');
    ExpectNumberRefused(huge);
}

TEST_F(NumberFromTextTest, RejectsTexts) {
    const char* const texts[] = {
        "1,5", "12 34", "0x10", "", " ", "+", "-", "E5", "e", "+E1", "--1", "+-1", "- 5", "\t1", "1\t",
        "1.5.", "1e5e", "1e5.", "1e 5", "1e+-5", "1 e5", "INF", "NAN", "1d",
        "1E5000",   // the exponent stops at 500; the last 0 is left over
        "1e-5000",  // the same, for a negative exponent
        "1E4990",   // overflow
        "-1E4999",  // overflow
        "1E5010",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ExpectNumberRefused(text);
    }
}

struct WriteCase {
    Extended value;
    const char* text;
};

TEST_F(NumberToTextTest, WritesValues) {
    const WriteCase cases[] = {
        {625, "625"},
        {-625, "-625"},
        {-1, "-1"},
        {0.5, "0.5"},
        {2.5, "2.5"},
        {36.5, "36.5"},
        {-2.25, "-2.25"},
        {1.0L / 3, "0.333333333333333"},
        {2.0L / 3, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {123456789012345.0L, "123456789012345"},
        {1e15L, "1E15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {0.000015, "1.5E-5"},
        {-0.000015, "-1.5E-5"},
        {0.0L, "0"},
        {-0.0L, "0"},
        {123456789.12345679, "123456789.123457"},
        {1, "1"},
        {10, "10"},
        {100, "100"},
        {1000000, "1000000"},
        {9690.75, "9690.75"},
        {403.781, "403.781"},
        {0.001, "0.001"},
        {0.00025, "0.00025"},
        {1e14L, "100000000000000"},
        {999999999999999.0L, "999999999999999"},
        {1234567890123456.0L, "1.23456789012346E15"},
        {-1e20L, "-1E20"},
        {1e600L, "1E600"},
        {1e-4000L, "1E-4000"},
        {1.18e4932L, "1.18E4932"},
        {LDBL_MAX, "1.18973149535723E4932"},
        {LDBL_MIN, "3.36210314311209E-4932"},
        {5e-324, "4.94065645841247E-324"},  // a denormal double is normal in extended
        {1.7976931348623157e308, "1.79769313486232E308"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberToText(c.value), c.text);
    }
}

TEST_F(NumberToTextTest, SpecialValues) {
    const Extended inf = std::numeric_limits<Extended>::infinity();
    EXPECT_EQ(NumberToText(inf), "INF");
    EXPECT_EQ(NumberToText(-inf), "-INF");
    EXPECT_EQ(NumberToText(std::numeric_limits<Extended>::quiet_NaN()), "NAN");
    EXPECT_EQ(NumberToText(-std::numeric_limits<Extended>::quiet_NaN()), "NAN");
    // Denormals are written as zero, without a sign.
    EXPECT_EQ(NumberToText(std::numeric_limits<Extended>::denorm_min()), "0");
    EXPECT_EQ(NumberToText(-LDBL_MIN / 2), "0");
}

TEST_F(NumberToTextTest, RoundingToFifteenDigitsCarries) {
    const WriteCase cases[] = {
        {999999999999999.5L, "1E15"},
        {999999999999999.4L, "999999999999999"},
        {0.99999999999999999L, "1"},
        {0.999999999999999L, "0.999999999999999"},
        {9.9999999999999999e-5L, "0.0001"},  // rounds up out of exponent form
        {99999.99999999999L, "100000"},
        {1.00000000000000499L, "1"},          // 16th digit 4: dropped
        {1.000000000000005L, "1.00000000000001"},
        {0.1239999999999996L, "0.124"},       // carry through nines, then trailing zeros dropped
        {-9.999999999999995e-10L, "-1E-9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberToText(c.value), c.text);
    }
}

TEST_F(NumberToTextTest, SmallMagnitudesStartWithANonzeroDigit) {
    // The exponent estimate runs one too high for some small magnitudes.
    EXPECT_EQ(NumberToText(9.98e-206), "9.98E-206");
    EXPECT_EQ(NumberToText(-9.98e-206), "-9.98E-206");
    // Every binade, at its bottom and near its top.
    for (int b = -16382; b <= 16383; ++b) {
        for (const Extended m : {1.0L, 1.9999999999999999L}) {
            const std::string text = NumberToText(std::ldexp(m, b));
            if (text.find('E') == std::string::npos) continue;
            ASSERT_TRUE(text[0] >= '1' && text[0] <= '9') << m << " * 2^" << b << ": " << text;
        }
    }
}

TEST_F(NumberToTextTest, ReadsBackWithinHalfAUnitOfTheFifteenthDigit) {
    const double values[] = {
        3.141592653589793, 1.0 / 7, 2.0 / 3, 6.02214076e23, 1.602176634e-19, 12345.678901234567,
        9.98e-206, 1.5e-300, 2.2250738585072014e-308, 4.9406564584124654e-324, 1.7976931348623157e308,
        8.5e99, 36609.5, 0.000123456789012345678, -271828.18284590452, 1e21, 7.77e-77,
    };
    for (const double v : values) {
        const std::string text = NumberToText(v);
        SCOPED_TRACE(text);
        const Extended back = NumberFromText(text);
        EXPECT_LE(std::fabs(back - v), testing::NumberRoundTripBound(v));
    }
}

TEST_F(CommaDecimalMarkTest, ReadsAndWritesWithTheMark) {
    UseDecimalMark(',');
    EXPECT_EQ(NumberFromText("1,5"), 1.5L);
    EXPECT_EQ(NumberFromText(",5"), 0.5L);
    EXPECT_EQ(NumberFromText(" -2,5e1 "), -25.0L);
    EXPECT_EQ(NumberFromText(","), 0);
    ExpectNumberRefused("1.5");
    ExpectNumberRefused(".");

    const WriteCase cases[] = {
        {2.5, "2,5"},
        {1.0L / 3, "0,333333333333333"},
        {0.0001, "0,0001"},
        {0.000015, "1,5E-5"},
        {1234567890123456.0L, "1,23456789012346E15"},
        {625, "625"},
        {1e15L, "1E15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberToText(c.value), c.text);
    }
}

// Doubles nearest a decimal with up to three places (the interval figures)
// print as that decimal, under either decimal mark.
TEST_F(NumberToTextTest, ThousandthsPrintAsTheirDecimal) {
    std::mt19937_64 random = testing::RandomCases();
    for (const char mark : {'.', ','}) {
        UseDecimalMark(mark);
        for (int i = 0; i < 20000; ++i) {
            const int64_t limit = i % 2 ? 1'000'000'000'000'000 : 10'000'000;
            const int64_t thousandths = static_cast<int64_t>(random() % (2 * limit)) - limit;
            const double value = static_cast<double>(static_cast<Extended>(thousandths) / 1000);
            const uint64_t magnitude = static_cast<uint64_t>(thousandths < 0 ? -thousandths : thousandths);
            std::string expected = (thousandths < 0 ? "-" : "") + std::to_string(magnitude / 1000);
            std::string fraction = std::to_string(1000 + magnitude % 1000).substr(1);
            while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
            if (!fraction.empty()) expected += mark + fraction;
            if (magnitude == 0) expected = "0";
            ASSERT_EQ(NumberToText(value), expected) << thousandths;
        }
    }
}

TEST(AppendNumberText, AppendsToWhatIsThere) {
    std::string line = "Cycle ";
    AppendNumberText(line, 12);
    line += ": ";
    AppendNumberText(line, -0.5L);
    EXPECT_EQ(line, "Cycle 12: -0.5");
}

struct CountCase {
    const char* text;
    int32_t value;
};

TEST_F(CountFromTextTest, ReadsCounts) {
    const CountCase cases[] = {
        {"25", 25},
        {" 25", 25},
        {"   25", 25},
        {"+7", 7},
        {"-7", -7},
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"00000000002147483647", 2147483647},
        {"$19", 25},
        {"0x19", 25},
        {"x19", 25},
        {"X19", 25},
        {"0X1f", 31},
        {"$aBcD", 0xABCD},
        {"$FFFFFFFF", -1},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", INT32_MIN},
        {"$000000001", 1},  // leading zeros are not significant
        {" $10", 16},
        {"0x0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            EXPECT_EQ(CountFromText(c.text), c.value);
        } catch (const EConvertError& e) {
            ADD_FAILURE() << e.Message();
        }
    }
}

TEST_F(CountFromTextTest, RejectsTexts) {
    const char* const texts[] = {
        "25 ", "2147483648", "-2147483649", "99999999999999999999", "-$10", "+$10", "-0x10", "+x1",
        "1e3", "$", "x", "0x", "", " ", "+", "-", "1 2", "1.0", "1,0", "$100000000", "$FFFFFFFFF",
        "$G", "0x-1", "$ 1", "\t1", "- 1", "00x1", "1x", "٣",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ExpectCountRefused(text);
    }
}

TEST_F(CountFromTextTest, IgnoresTheDecimalMark) {
    UseDecimalMark(',');
    EXPECT_EQ(CountFromText("1234"), 1234);
    ExpectCountRefused("1,0");
}

TEST(AsciiUpperCase, ChangesOnlyAsciiSmallLetters) {
    EXPECT_EQ(AsciiUpperCase("tan"), "TAN");
    EXPECT_EQ(AsciiUpperCase("Tan"), "TAN");
    EXPECT_EQ(AsciiUpperCase("az@[`{AZ09 "), "AZ@[`{AZ09 ");
    EXPECT_EQ(AsciiUpperCase("\xE9t\xE9"), "\xE9T\xE9");  // accented letters of the code page stay
    EXPECT_EQ(AsciiUpperCase(""), "");
    const std::string withNull("a\0b", 3);
    EXPECT_EQ(AsciiUpperCase(withNull), std::string("A\0B", 3));
}

}  // namespace
}  // namespace horavant

namespace horavant {
namespace {

// The whole-number writer gives the general writer's text for every int64.
void ExpectWholeTextsAgree(std::initializer_list<int64_t> values) {
    for (const int64_t v : values) {
        char whole[kNumberTextRoom], general[kNumberTextRoom];
        const std::size_t n = WriteWholeNumberText(whole, v);
        const std::size_t m = WriteNumberText(general, static_cast<Extended>(v));
        EXPECT_EQ(std::string_view(whole, n), std::string_view(general, m)) << v;
    }
}

using WriteWholeNumberTextTest = testing::UnitedStatesTest;

TEST_F(WriteWholeNumberTextTest, AgreesWithTheGeneralWriter) {
    TRegionalFormats twentyFourHour = UnitedStatesFormats();
    twentyFourHour.DecimalMark = ',';
    twentyFourHour.AmWord = "";
    twentyFourHour.PmWord = "";
    twentyFourHour.LongTimePattern = "hh:mm:ss";
    for (const TRegionalFormats& record : {UnitedStatesFormats(), twentyFourHour}) {
        SetCurrentRegionalFormats(record);
        ExpectWholeTextsAgree({0, 1, -1, 9, 10, -10, 99, 100, 999'999, 1'000'000, 999'999'999'999'999,
                               -999'999'999'999'999, 1'000'000'000'000'000, -1'000'000'000'000'000,
                               1'000'000'000'000'001, 123'456'789'012'345'678, INT64_MAX, INT64_MIN,
                               INT64_MIN + 1});
        std::mt19937_64 random = testing::RandomCases();
        for (int i = 0; i < 20000; ++i) {
            const uint64_t bits = random();
            const int64_t v = static_cast<int64_t>(bits) >> (random() % 63);  // every magnitude
            ExpectWholeTextsAgree({v, static_cast<int64_t>(0 - static_cast<uint64_t>(v)), v / 1000});
        }
    }
}

}  // namespace
}  // namespace horavant
