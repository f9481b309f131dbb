#include "base/serial_date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

#include "base/errors.h"
#include "test_support.h"

namespace horavant {

std::ostream& operator<<(std::ostream& os, const TDecodedDateTime& p) {
    return os << p.Year << "-" << p.Month << "-" << p.Day << " dow " << p.DayOfWeek << " " << p.Hour << ":"
              << p.Minute << ":" << p.Second << "." << p.Millisecond;
}

namespace {

struct CalendarCase {
    uint16_t year, month, day;
    double serial;
};

TEST(SerialFromCalendarDate, KnownDays) {
    const CalendarCase cases[] = {
        {1, 1, 1, -693593}, {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1899, 12, 29, -1},
        {2000, 3, 24, 36609}, {9999, 12, 31, 2958465}, {2000, 2, 29, 36585}, {1900, 3, 1, 61},
    };
    for (const auto& c : cases) {
        const auto serial = SerialFromCalendarDate(c.year, c.month, c.day);
        ASSERT_TRUE(serial) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(*serial, c.serial) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(SerialFromCalendarDate, InvalidDates) {
    const CalendarCase cases[] = {
        {0, 1, 1, 0}, {10000, 1, 1, 0}, {2000, 0, 1, 0}, {2000, 13, 1, 0},
        {2000, 4, 31, 0}, {1900, 2, 29, 0}, {2001, 2, 29, 0}, {2000, 1, 0, 0},
    };
    for (const auto& c : cases) EXPECT_FALSE(SerialFromCalendarDate(c.year, c.month, c.day)) << c.year << "-" << c.month << "-" << c.day;
}

TEST(SerialFromClockTime, FractionsAndLimits) {
    EXPECT_EQ(*SerialFromClockTime(10, 0, 0, 0), 0.4166666666666667);
    EXPECT_EQ(*SerialFromClockTime(6, 0, 0, 0), 0.25);
    EXPECT_EQ(*SerialFromClockTime(12, 0, 0, 0), 0.5);
    EXPECT_FALSE(SerialFromClockTime(24, 0, 0, 0));
    EXPECT_FALSE(SerialFromClockTime(0, 60, 0, 0));
    EXPECT_FALSE(SerialFromClockTime(0, 0, 60, 0));
    EXPECT_FALSE(SerialFromClockTime(0, 0, 0, 1000));
}

struct SplitCase {
    double serial;
    TDecodedDateTime parts;
};


TEST(SplitSerialDateTime, Parts) {
    const SplitCase cases[] = {
        {0, {1899, 12, 30, 7, 0, 0, 0, 0}},
        {36609.5, {2000, 3, 24, 6, 12, 0, 0, 0}},
        {-1.25, {1899, 12, 29, 6, 6, 0, 0, 0}},
        {-0.25, {1899, 12, 30, 7, 6, 0, 0, 0}},
        {-0.5625, {1899, 12, 30, 7, 13, 30, 0, 0}},
        {36609.999999999, {2000, 3, 25, 7, 0, 0, 0, 0}},
        {-693593, {1, 1, 1, 2, 0, 0, 0, 0}},
        {-693594.25, {0, 0, 0, 0, 6, 0, 0, 0}},
        {2958465, {9999, 12, 31, 6, 0, 0, 0, 0}},
        {2958466, {10000, 1, 1, 7, 0, 0, 0, 0}},
        {36609.43767366898, {2000, 3, 24, 6, 10, 30, 15, 5}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitSerialDateTime(c.serial), c.parts) << c.serial;
}

// The date that follows y-m-d in the Gregorian calendar, worked out here on
// its own so that a calendar slip shared by both directions still shows.
TDecodedDateTime NextCalendarDay(const TDecodedDateTime& p) {
    const bool leap = p.Year % 4 == 0 && (p.Year % 100 != 0 || p.Year % 400 == 0);
    const int lengths[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    TDecodedDateTime next = p;
    next.DayOfWeek = p.DayOfWeek % 7 + 1;
    if (p.Day < lengths[p.Month - 1]) {
        ++next.Day;
    } else if (p.Month < 12) {
        ++next.Month;
        next.Day = 1;
    } else {
        ++next.Year;
        next.Month = 1;
        next.Day = 1;
    }
    return next;
}

// Each day reads back as its serial, and is the day before plus one, with
// the weekday after the day before's.
TEST(SplitSerialDateTime, EveryDayOfTheRangeRoundTrips) {
    // The walk starts on a Sunday, 31 December of year 0, so that 1 January of
    // year 1 must come out a Monday.
    TDecodedDateTime before{0, 12, 31, 1};
    for (double serial = -693593; serial <= 2958465; ++serial) {
        const auto p = SplitSerialDateTime(serial);
        const auto back = SerialFromCalendarDate(p.Year, p.Month, p.Day);
        ASSERT_TRUE(back) << serial;
        ASSERT_EQ(*back, serial);
        ASSERT_EQ(p, NextCalendarDay(before)) << serial;
        before = p;
    }
    EXPECT_EQ(before, (TDecodedDateTime{9999, 12, 31, 6}));
}

TEST(WeekdayOf, KnownDays) {
    struct TCase {
        TSerialDay day;
        int weekday;  // 0 is Monday
    };
    const TCase cases[] = {
        {kFirstCalendarDay, 0},  // 1 January of year 1, a Monday
        {-1, 4},                 // 29 December 1899, a Friday
        {0, 5},                  // 30 December 1899, a Saturday
        {2, 0},                  // 1 January 1900, a Monday
        {kUnixEpochSerialDay, 3},  // 1 January 1970, a Thursday
        {36609, 4},              // 24 March 2000, a Friday
        {kLastCalendarDay, 4},   // 31 December 9999, a Friday
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(WeekdayOf(c.day), c.weekday) << c.day;
        EXPECT_EQ(IsWeekday(c.day), c.weekday < 5) << c.day;
    }
}

TEST(ChronologicalOrder, TimesBeforeTheEpochByTheirMagnitude) {
    struct TCase {
        TSerialDateTime a, b;
        std::weak_ordering order;
    };
    const TCase cases[] = {
        {-1.25, -1.75, std::weak_ordering::less},     // 29 December 1899 06:00 before 18:00
        {-1.75, -1.25, std::weak_ordering::greater},
        {-2.9, -1.1, std::weak_ordering::less},       // an earlier day first, whatever its time
        {-1.5, -0.5, std::weak_ordering::less},       // 29 December 12:00 before 30 December 12:00
        {-0.5, 0.5, std::weak_ordering::equivalent},  // both 30 December 1899 12:00
        {36609.25, 36609.75, std::weak_ordering::less},
        {36610.0, 36609.99, std::weak_ordering::greater},
        {-1.0, -1.0, std::weak_ordering::equivalent},
    };
    for (const TCase& c : cases) EXPECT_TRUE(ChronologicalOrder(c.a, c.b) == c.order) << c.a << " " << c.b;
}

TEST(SplitSerialDateTime, MagnitudeFaults) {
    EXPECT_THROW(SplitSerialDateTime(1.1e11), EInvalidOp);
    EXPECT_THROW(SplitSerialDateTime(-1.1e11), EInvalidOp);
    EXPECT_THROW(SplitSerialDateTime(4294967296.0), EIntOverflow);
    EXPECT_NO_THROW(SplitSerialDateTime(4294967295.0));
}


// The day a value shows: the split's date, to the millisecond, as a serial
// day; nothing outside the years 1 to 9999.
TEST(CalendarDayOf, TheDateTheValueShows) {
    const struct {
        double value;
        std::optional<double> day;
    } cases[] = {
        {36609.75, 36609},
        {-1.25, -1},                 // 29 December 1899 06:00
        {-0.5, 0},                   // 30 December 1899 12:00
        {36609.9999999999, 36610},   // rounds up to midnight of the next day
        {-1.9999999999, -2},         // the magnitude rounds up a day too
        {-693593.0, -693593},        // 1 January 1
        {-693593.9999999999, std::nullopt},
        {2958465.9999, 2958465},     // 31 December 9999 23:59:51
        {2958465.9999999999, std::nullopt},
        {1e300, std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(CalendarDayOf(c.value), c.day) << c.value;
}

TEST(CalendarDayOf, AgreesWithTheSplit) {
    auto random = testing::RandomCases();
    std::uniform_real_distribution<double> anywhere(-693600.0, 2958470.0);
    for (int i = 0; i < 200000; ++i) {
        const double v = i % 2 ? anywhere(random) : std::round(anywhere(random)) - 0.5e-9 * (i % 7);
        const auto parts = SplitCalendarDateTime(v);
        const auto day = CalendarDayOf(v);
        ASSERT_EQ(day.has_value(), parts.has_value()) << v;
        if (parts) {
            ASSERT_EQ(*day, *SerialFromCalendarDate(parts->Year, parts->Month, parts->Day)) << v;
        }
    }
}

}  // namespace
}  // namespace horavant
