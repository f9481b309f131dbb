#include "projection/shift.h"

#include "test_support.h"
#include "text/date_text.h"

namespace horavant {
namespace {

using testing::ExpectError;

class ShiftDateTimeTest : public testing::UnitedStatesTest {};

TEST_F(ShiftDateTimeTest, Results) {
    struct Case {
        const char *start, *amount;
        TIncrementUnit unit;
        const char* other;
        bool add, sub;
        const char* expected;
    };
    using U = TIncrementUnit;
    const Case cases[] = {
        {"1/1/2000", "360", U::Days, "", true, false, "12/26/2000"},
        {"3/24/2000", "360", U::Days, "", false, true, "3/30/1999"},
        {"3/24/2000", "-360", U::Days, "", true, false, "3/30/1999"},
        {"3/24/2000", "360", U::Days, "", true, true, "3/30/1999"},  // both checked: backward
        {"1/1/2000", "1", U::Months, "", true, false, "1/31/2000 10:29:03 AM"},
        {"1/1/2000", "12", U::Months, "", true, false, "12/31/2000 5:48:46 AM"},
        {"1/1/2000", "1", U::Other, "365.2422", true, false, "12/31/2000 5:48:46 AM"},
        {"1/1/2000", "24", U::Hours, "", true, false, "1/2/2000"},
        {"1/1/2000", "1440", U::Minutes, "", true, false, "1/2/2000"},
        {"1/1/2000", "90", U::Minutes, "", true, false, "1/1/2000 1:30:00 AM"},
        {"1/1/2000", "0.1", U::Days, "", true, false, "1/1/2000 2:24:00 AM"},
        {"3/24/2000 10", "0", U::Days, "", true, false, "3/24/2000 10:00:00 AM"},
        {"1/1/2000", "2", U::Weeks, "abc", true, false, "1/15/2000"},  // Other's text unread
        {"1/1/2000", "5", U::Other, "0", true, false, "1/1/2000"},
        {"1/1/2000", "1", U::Other, "-1", false, true, "1/2/2000"},
        // Before the epoch the time of day is subtracted from the day.
        {"12/29/1899 6:00", "6", U::Hours, "", true, false, "12/29/1899"},
        {"12/29/1899 6:00", "12", U::Hours, "", true, false, "12/30/1899 6:00:00 PM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTimeToText(ShiftDateTime(c.start, c.amount, c.unit, c.other, c.add, c.sub)), c.expected)
            << c.start << " " << c.amount;
}

TEST_F(ShiftDateTimeTest, FailuresInReadingOrder) {
    using U = TIncrementUnit;
    ExpectError<Exception>([] { ShiftDateTime("bad", "bad", U::Other, "bad", false, false); }, "Check Add or Sub");
    ExpectError<EConvertError>([] { ShiftDateTime("bad", "bad", U::Other, "x", true, false); },
                               "'x' is not a valid floating point value");
    ExpectError<EConvertError>([] { ShiftDateTime("bad", "y", U::Days, "x", true, false); },
                               "'y' is not a valid floating point value");
    ExpectError<EConvertError>([] { ShiftDateTime("3-24-2000", "1", U::Days, "", true, false); },
                               "'3-24-2000' is not a valid date and time");
    // The shift itself leaves the extended range, or the sum the double range.
    EXPECT_THROW(ShiftDateTime("1/1/2000", "1E4930", U::Weeks, "", true, false), EOverflow);
    EXPECT_THROW(ShiftDateTime("1/1/2000", "1E400", U::Days, "", true, false), EOverflow);
    // Far outside the calendar the text cannot be written.
    EXPECT_THROW(DateTimeToText(ShiftDateTime("1/1/2000", "1E300", U::Days, "", true, false)), EInvalidOp);
}

}  // namespace
}  // namespace horavant
