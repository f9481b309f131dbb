// Round trips over the whole range, drawn from the tests' one fixed seed so
// that a failure repeats: a date-time written and read again comes back to
// the second, and a number written with 15 significant digits and read again
// comes back to within half a unit of its 15th digit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/errors.h"
#include "base/serial_date.h"
#include "shared_checks.h"
#include "test_support.h"
#include "text/date_text.h"
#include "text/number_text.h"
#include "text/regional.h"

namespace horavant {
namespace {

struct RecordCase {
    const char* name;
    TRegionalFormats (*make)();
};

const RecordCase kRecords[] = {{"United States", UnitedStatesFormats}, {"24-hour", testing::GermanLikeFormats}};

// The United States fixture, with the record of the case in place of its own.
class RoundTrip : public testing::UnitedStatesTest, public ::testing::WithParamInterface<RecordCase> {
protected:
    void SetUp() override {
        UnitedStatesTest::SetUp();
        SetCurrentRegionalFormats(GetParam().make());
    }
};

// A value at a whole second: a day of the calendar and a time of day,
// combined the way a text is read (the time subtracted before the epoch).
TSerialDateTime WholeSecondValue(std::mt19937_64& random) {
    std::uniform_int_distribution<int64_t> day(-693593, 2958465);
    std::uniform_int_distribution<int64_t> second(0, 86399);
    const int64_t d = day(random);
    const long double t = static_cast<long double>(second(random)) / 86400;
    return static_cast<double>(d >= 0 ? d + t : d - t);
}

TEST_P(RoundTrip, DateTimeTextGivesBackTheValueToTheSecond) {
    std::mt19937_64 random = testing::RandomCases();
    // The extremes of the range and the epoch, then random values.
    std::vector<TSerialDateTime> values = {-693593, -693593.99998842593, 0, -1.25, 0.25, 2958465, 2958465.99998842593};
    for (int i = 0; i < 200000; ++i) values.push_back(WholeSecondValue(random));
    int failures = 0;
    for (const TSerialDateTime v : values) {
        const std::string text = DateTimeToText(v);
        TDecodedDateTime want = SplitSerialDateTime(v);
        TDecodedDateTime got{};
        try {
            got = SplitSerialDateTime(DateTimeFromText(text));
        } catch (const Exception& e) {
            ADD_FAILURE() << std::hexfloat << v << " written " << text << " fails to read: " << e.Message();
            if (++failures == 10) break;
            continue;
        }
        want.Millisecond = got.Millisecond = 0;
        if (!(got == want)) {
            ADD_FAILURE() << std::hexfloat << v << " written " << text << " reads back as " << got.Year << "-"
                          << got.Month << "-" << got.Day << " " << got.Hour << ":" << got.Minute << ":" << got.Second;
            if (++failures == 10) break;
        }
    }
}

TEST_P(RoundTrip, NumberTextGivesBackTheValueToThe15thDigit) {
    std::mt19937_64 random = testing::RandomCases();
    // Every finite double is equally likely to be drawn by its bits, so
    // every binary exponent, subnormals included, is covered.
    std::vector<double> values = {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(), 1e15, 999999999999999.5, 0.0001,
                                  9.9999999999999995e-5, 1.0 / 3};
    while (values.size() < 200000) {
        const double v = std::bit_cast<double>(random());
        if (std::isfinite(v) && v != 0) values.push_back(v);
    }
    int failures = 0;
    for (const double v : values) {
        const std::string text = NumberToText(v);
        long double back = 0;
        try {
            back = NumberFromText(text);
        } catch (const Exception& e) {
            ADD_FAILURE() << std::hexfloat << v << " written " << text << " fails to read: " << e.Message();
            if (++failures == 10) break;
            continue;
        }
        const long double bound = testing::NumberRoundTripBound(v);
        if (!(std::fabs(back - v) <= bound)) {
            ADD_FAILURE() << std::hexfloat << v << " written " << text << " reads back as " << back;
            if (++failures == 10) break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Records, RoundTrip, ::testing::ValuesIn(kRecords),
                         [](const auto& info) { return info.param.name[0] == 'U' ? "UnitedStates" : "TwentyFourHour"; });

}  // namespace
}  // namespace horavant
