/*
 * Checks that dates and times are read from text and written back as text under a regional record
 * that a test can replace. A serial is a count of days whose zero is 12/30/1899, and expected
 * values are compared exactly, without a tolerance. Reading goes through ExpectReads and
 * ExpectReadFails. Writing is checked against literal texts and by comparing DateTimeToText with
 * the "C" pattern of FormatDateTimePattern, which must agree. The current record and the clock are
 * shared state, so a test installs its record with Use before it converts anything.
 */
#include "text/date_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/errors.h"
#include "base/extended.h"
#include "shared_checks.h"
#include "test_support.h"
#include "text/regional.h"

namespace horavant {
namespace {

using testing::GermanLikeFormats;

// Builds an expected serial from calendar and clock parts. The parts must form a real date and
// time, because both results are dereferenced without a test.
TSerialDateTime At(uint16_t y, uint16_t mo, uint16_t d, uint16_t h = 0, uint16_t mi = 0, uint16_t s = 0,
                   uint16_t ms = 0) {
    const double date = *SerialFromCalendarDate(y, mo, d);
    const double time = *SerialFromClockTime(h, mi, s, ms);
    // The time counts away from the epoch, so it is subtracted on days before it: 12/29/1899 6:00
    // is -1 - 0.25 = -1.25, not -0.75. The sum is formed in Extended before StoreDouble turns it
    // into the double that the exact comparisons need.
    return StoreDouble(date >= 0 ? static_cast<Extended>(date) + time : static_cast<Extended>(date) - time);
}

// United States settings and a clock fixed in 2026, whose record a test may replace.
class DateTextTest : public testing::UnitedStatesTest {
protected:
    // Takes the record by value, so a test can go on changing its own copy. Such changes have no
    // effect until Use is called again.
    static void Use(TRegionalFormats f) { SetCurrentRegionalFormats(std::move(f)); }
};

struct ReadCase {
    const char* text;
    double serial;
};

// Catches the exception of a text that cannot be read and reports it as a failure of that text, so
// the remaining cases still run.
void ExpectReads(const std::vector<ReadCase>& cases) {
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(DateTimeFromText(c.text), c.serial) << "text [" << c.text << "]";
        } catch (const Exception& e) {
            ADD_FAILURE() << "text [" << c.text << "] raised " << e.Message();
        }
    }
}

// A rejected text must raise EConvertError with the whole text quoted in the message.
void ExpectReadFails(const std::vector<std::string>& texts) {
    for (const auto& text : texts) {
        // Taken afresh for each text, to show that a failed read leaves the current record's
        // generation as it was.
        const unsigned long long generation = RegionalFormatsGeneration();
        testing::ExpectError<EConvertError>([&] { DateTimeFromText(text); },
                                            "'" + text + "' is not a valid date and time");
        EXPECT_EQ(RegionalFormatsGeneration(), generation);
    }
}

TEST_F(DateTextTest, ReadsUnitedStatesTexts) {
    // The year takes at most four digits, so "3/24/20001" is the year 2000 followed by hour 1, and
    // 1/24 of a day gives .0416. One or two digits go through the century window, while three or
    // four stand as written: "099" is the year 99. Digits after the seconds count milliseconds and
    // are no decimal fraction: ".5" is 5 ms and ".500" is 500 ms. Once a date and time have been
    // read, trailing text is tolerated.
    ExpectReads({
        {"3/24/2000", 36609},
        {"3/24/2000 10", 36609.416666666664},
        {"3/24/2000 14", 36609.583333333336},
        {"3/24/2000 2:30 PM", 36609.604166666664},
        {"3/24/2000 2:30pm", 36609.604166666664},
        {"3/24/2000 2:30 Pm", 36609.604166666664},
        {"3/24/2000 PM 2:30", 36609.604166666664},
        {"3/24/2000 12 AM", 36609},
        {"3/24/2000 12 PM", 36609.5},
        {"3/24/2000 12:00 am", 36609},
        {"  3 / 24 / 2000  ", 36609},
        {"3/24/2000/", 36609},
        {"3/24/00", 36609},
        {"3/24/75", 64002},
        {"3/24/76", 27843},
        {"3/24/5", At(2005, 3, 24)},
        {"3/24", At(2026, 3, 24)},
        {"10:30", 0.4375},
        {"10", 0.4166666666666667},
        {"  10 : 30  ", 0.4375},
        {"PM 2", At(1899, 12, 30, 14)},
        {"2 PM", At(1899, 12, 30, 14)},
        {"12/29/1899 6:00", -1.25},
        {"12/30/1899 6:00", 0.25},
        {"3/24/2000 10:30:15.5", 36609.43767366898},
        {"3/24/2000 10:30:15.500", At(2000, 3, 24, 10, 30, 15, 500)},
        {"3/24/2000 10.7", At(2000, 3, 24, 10, 0, 0, 7)},
        {"3/24/2000 10:30 xyz", 36609.4375},
        {"3/24/2000 10:30 PM 5", At(2000, 3, 24, 22, 30)},
        {"3/24/20001", 36609.041666666664},
        {"1/1/10000", At(1000, 1, 1)},
        {"3/24/0099", At(99, 3, 24)},
        {"3/24/099", At(99, 3, 24)},
        {"3/24/200", At(200, 3, 24)},
        {"1/1/1", At(2001, 1, 1)},
        {"1/1/0001", At(1, 1, 1)},
        {"12/31/9999 23:59:59.999", At(9999, 12, 31, 23, 59, 59, 999)},
        {"2/29/2000", 36585},
        {"0003/0024/2000", 36609},
    });
}

TEST_F(DateTextTest, RejectsTexts) {
    // Several of these sit next to accepted texts. A delimiter after the month and day demands a
    // year, though one after the year may stand alone. With an AM or PM marker the hour must be 1
    // to 12, so both "0 AM" and "13 PM" fail. Only spaces separate, not tabs. "10:30 xyz" fails
    // because trailing text is tolerated after a date and time, but not after a time alone.
    ExpectReadFails({
        "24/3/2000", "2/29/1900", "3/24/2000 13 PM", "3/24/2000 0 AM", "3/24/2000 25", "3/24/2000 10:60",
        "3/24/2000 10.", "3-24-2000", "3/24/ ", "3/24/", "", " ", "4/31/2000", "13/1/2000", "3/24/000",
        "3/24/2000 24:00", "3/24/2000 10:30:60", "3/24/2000 10:30:15.1000", "3/24/2000\t10", "\t10",
        "10:30 xyz", "10 PM PM", "AM", "xyz", "3/24/2000 xyz", "10:", "3/24/2000 10:30:", "AM 10 PM",
        "3/24/2000 AM 0:30", "3/24/2000 AM 13:30",
    });
}

// Reading passes over outer blanks, but the message must quote the text with them.
TEST_F(DateTextTest, FailureMessageKeepsTheWholeText) {
    testing::ExpectError<EConvertError>([] { DateTimeFromText("  3-24-2000  "); },
                                        "'  3-24-2000  ' is not a valid date and time");
}

// The window opens fifty years before the clock's year. The fixture's 2026 therefore gives 1976 to
// 2075, which is why 75 reads as 2075 and 76 as 1976 in the United States cases. A text without a
// year takes the clock's year itself.
TEST_F(DateTextTest, CurrentYearDecidesTheTwoDigitWindowAndMissingYears) {
    SetClockSource([] { return TLocalTime{2060, 1, 1, 0, 0, 0, 0}; });
    // The window is 2010 to 2109.
    ExpectReads({{"3/24/09", At(2109, 3, 24)}, {"3/24/10", At(2010, 3, 24)}, {"3/24", At(2060, 3, 24)}});
}

TEST_F(DateTextTest, NonEnglishRecordReadsItsOwnDelimitersAndTheFixedMarkers) {
    Use(GermanLikeFormats());
    // The record's own decimal character stands before the milliseconds, so "15,5" is 15 seconds
    // and 5 ms. The fixed AM and PM markers are recognized here as well, in either case.
    ExpectReads({
        {"24.3.2000", 36609},
        {"24.03.2000 10:30:15,5", 36609.43767366898},
        {"24.3", At(2026, 3, 24)},
        {"24.3.00", 36609},
        {"10 PM", 0.9166666666666666},
        {"10 pm", 0.9166666666666666},
        {"AM 10", 0.4166666666666667},
        {"24.3.2000 22", At(2000, 3, 24, 22)},
        {"24.3.2000 10 PM", At(2000, 3, 24, 22)},
    });
    // A slash is no delimiter under this record, and a comma is one only before milliseconds,
    // where digits must follow it.
    ExpectReadFails({"3/24/2000", "24.3.", "13.13.2000", "24,3,2000", "24.3.2000 10,"});
}

TEST_F(DateTextTest, LocalAmPmWordsComeBeforeTheFixedOnes) {
    TRegionalFormats f = UnitedStatesFormats();
    f.AmWord = "vorm";
    f.PmWord = "nachm";
    Use(f);
    // The record's words match without regard to case, and setting them does not take the fixed PM
    // away.
    ExpectReads({{"3/24/2000 2 nachm", At(2000, 3, 24, 14)},
                 {"3/24/2000 2 VORM", At(2000, 3, 24, 2)},
                 {"3/24/2000 2 PM", At(2000, 3, 24, 14)}});
}

// The field order decides what each number means. Two numbers are still month and day, with the
// year from the clock, but "3/24/2000" now asks for month 24 and fails.
TEST_F(DateTextTest, YearFirstOrder) {
    TRegionalFormats f = UnitedStatesFormats();
    f.ShortDatePattern = "yyyy/MM/dd";
    f.DateFieldOrder = TDateFieldOrder::YearMonthDay;
    Use(f);
    ExpectReads({{"2000/3/24", 36609}, {"00/3/24", 36609}, {"3/24", At(2026, 3, 24)}});
    ExpectReadFails({"3/24/2000"});
}

// EraNames and EraYearOffsets are parallel lists, matched by index. Year 1 of an era is the offset
// itself, so the calendar year is offset + year - 1: Reiwa 8 is 2019 + 8 - 1 = 2026, and Heisei 12
// is 1989 + 12 - 1 = 2000.
TEST_F(DateTextTest, EraNamesGiveTheYearOffset) {
    TRegionalFormats f = UnitedStatesFormats();
    f.ShortDatePattern = "gg yy/MM/dd";
    f.DateFieldOrder = TDateFieldOrder::YearMonthDay;
    f.EraNames = {"Heisei", "Reiwa"};
    f.EraYearOffsets = {1989, 2019};
    Use(f);
    ExpectReads({
        {"Reiwa 8/3/24", At(2026, 3, 24)},
        {"  Heisei  12/3/24", 36609},
        {"isei 12/3/24", 36609},       // the first era whose name contains the text
        {"Showa 2000/3/24", 36609},    // no era: the year as written
        {"2000/3/24", 36609},          // a text without an era name names no era
    });
    // With e in the pattern and no g, the text carries no era name and the first era's offset
    // applies: 12 becomes 1989 + 12 - 1 = 2000, not 2012 from the century window.
    f.ShortDatePattern = "ee/MM/dd";
    Use(f);
    ExpectReads({{"12/3/24", 36609}});
}

TEST_F(DateTextTest, DoubleByteSystemPassesOverTheDayName) {
    TRegionalFormats f = UnitedStatesFormats();
    f.DoubleByteSystem = true;
    f.ShortDatePattern = "M/d/yyyy ddd";
    Use(f);
    // The day name stands between the date and the time, so it has to be skipped before the marker
    // and the hour can be read.
    ExpectReads({{"3/24/2000 Fri PM 2:30", 36609.604166666664}, {"3/24/2000 Fri", 36609}});
}

struct WriteCase {
    double serial;
    const char* text;
};

// The time is written only when its hour, minute or second is not zero, so one millisecond past
// midnight shows the date alone. Rounding to the millisecond comes first: 36609.999999999 is less
// than a tenth of a millisecond short of midnight and becomes the next day. Milliseconds that
// remain are cut off, not rounded into the seconds. On negative values the size of the fraction is
// the time, so -0.25 and 0.25 give the same text.
TEST_F(DateTextTest, WritesUnitedStatesValues) {
    const WriteCase cases[] = {
        {36609, "3/24/2000"},
        {36609.5, "3/24/2000 12:00:00 PM"},
        {36609.75, "3/24/2000 6:00:00 PM"},
        {36609 + 1.0 / 86400000, "3/24/2000"},
        {36609.999999999, "3/25/2000"},
        {0, "12/30/1899"},
        {0.25, "12/30/1899 6:00:00 AM"},
        {-0.25, "12/30/1899 6:00:00 AM"},
        {-0.5625, "12/30/1899 1:30:00 PM"},
        {-0.75, "12/30/1899 6:00:00 PM"},
        {-1.25, "12/29/1899 6:00:00 AM"},
        {-693593, "1/1/0001"},
        {-693594.25, "0/0/0000 6:00:00 AM"},
        {2958465, "12/31/9999"},
        {2958466, "1/1/10000"},
        {At(2000, 3, 24, 0, 0, 1), "3/24/2000 12:00:01 AM"},
        {At(2000, 3, 24, 23, 59, 59), "3/24/2000 11:59:59 PM"},
        {At(2000, 3, 24, 12, 0, 0, 999), "3/24/2000 12:00:00 PM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeToText(c.serial), c.text) << c.serial;
        EXPECT_EQ(FormatDateTimePattern("C", c.serial), c.text) << c.serial;
    }
}

// Writing and reading are not inverse beyond year 9999: "1/1/10000" is read as the year 1000
// followed by hour 0.
TEST_F(DateTextTest, FiveDigitYearReadsBackAsYearThousand) {
    EXPECT_EQ(DateTimeFromText(DateTimeToText(2958466)), At(1000, 1, 1));
}

// A pattern with a two-digit year loses the century: 1950 is written as 50, which the window of
// 1976 to 2075 turns into 2050.
TEST_F(DateTextTest, TwoDigitShortDateRoundTripsIntoTheWindow) {
    TRegionalFormats f = UnitedStatesFormats();
    f.ShortDatePattern = "M/d/yy";
    Use(f);
    EXPECT_EQ(DateTimeToText(At(1950, 3, 24)), "3/24/50");
    EXPECT_EQ(DateTimeFromText("3/24/50"), At(2050, 3, 24));
}

TEST_F(DateTextTest, OutOfRangeMagnitudesRaiseWithoutWriting) {
    // 1.1e11 days are about 9.5e18 milliseconds, more than a signed 64-bit count can hold. The
    // failure must come even for a pattern that shows no field of the value.
    for (double v : {1.1e11, -1.1e11, 1e300}) {
        EXPECT_THROW(DateTimeToText(v), EInvalidOp) << v;
        EXPECT_THROW(FormatDateTimePattern("'x'", v), EInvalidOp) << v;
    }
    // These values can still be split, but their day count exceeds 32 bits, so a different
    // exception is raised.
    EXPECT_THROW(DateTimeToText(5e9), EIntOverflow);
    EXPECT_THROW(DateTimeToText(-5e9), EIntOverflow);
    std::string buffer = "kept";
    // The failure must come before anything is appended, so that the caller's buffer stays as it
    // was.
    EXPECT_THROW(AppendDateTimeText(buffer, 1.1e11), EInvalidOp);
    EXPECT_EQ(buffer, "kept");
}

struct PatternCase {
    const char* pattern;
    const char* text;
};

void ExpectPatterns(double value, const std::vector<PatternCase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(FormatDateTimePattern(c.pattern, value), c.text) << "pattern [" << c.pattern << "]";
}

// Tuesday 3 February 2009, 14:05:06.007: every field differs from the others.
const double kAfternoon = At(2009, 2, 3, 14, 5, 6, 7);
// Differs from the afternoon value in the hour alone, so that the first half of a marker is
// chosen. Both constants are set up outside any fixture, so At must not depend on the current
// record or clock.
const double kMorning = At(2009, 2, 3, 9, 5, 6, 7);

TEST_F(DateTextTest, PatternTokens) {
    // A run of one letter is one token, and a run beyond the longest form writes that longest
    // form. A change of case ends the run: "Mm" is two months, "22". AAAA takes exactly four
    // letters, so the fifth a is written as a plain character. The slashed markers keep the case
    // of the pattern, while ampm writes the record's words whatever its case. Inside quotes
    // nothing is a token, and an unclosed quote runs to the end of the pattern.
    ExpectPatterns(kAfternoon, {
        {"y", "09"}, {"yy", "09"}, {"yyy", "2009"}, {"yyyy", "2009"}, {"YYYYY", "2009"},
        {"m", "2"}, {"mm", "02"}, {"mmm", "Feb"}, {"MMMM", "February"}, {"mmmmm", "February"},
        {"d", "3"}, {"dd", "03"}, {"ddd", "Tue"}, {"DDDD", "Tuesday"},
        {"ddddd", "2/3/2009"}, {"dddddd", "Tuesday, February 3, 2009"}, {"ddddddddd", "Tuesday, February 3, 2009"},
        {"h", "14"}, {"hh", "14"}, {"HHH", "14"},
        {"n", "5"}, {"nn", "05"}, {"NNN", "05"},
        {"s", "6"}, {"ss", "06"}, {"sss", "06"},
        {"z", "7"}, {"zz", "07"}, {"zzz", "007"}, {"ZZZZ", "007"},
        {"t", "2:05 PM"}, {"tt", "2:05:06 PM"}, {"TTT", "2:05:06 PM"},
        {"c", "2/3/2009 2:05:06 PM"}, {"cc", "2/3/2009 2:05:06 PM"},
        {"AM/PM", "PM"}, {"am/pm", "pm"}, {"Am/pM", "pM"},
        {"A/P", "P"}, {"a/p", "p"},
        {"AMPM", "PM"}, {"ampm", "PM"},
        {"AAAA", "Tuesday"}, {"aaaa", "Tuesday"}, {"aAaA", "Tuesday"}, {"AAA", "Tue"}, {"aaaaa", "Tuesdaya"},
        {"a", "a"}, {"Ax", "Ax"},
        {"g", ""}, {"gg", ""}, {"e", "2009"}, {"eeee", "2009"},
        {"/", "/"}, {":", ":"}, {"-.,", "-.,"},
        {"'hh:mm'", "hh:mm"}, {"\"dd/mm\"", "dd/mm"}, {"'it\"s'", "it\"s"}, {"\"it's\"", "it's"},
        {"'unclosed d", "unclosed d"}, {"''", ""}, {"x 'y", "x y"},
        {"Mm", "22"}, {"Yy", "0909"}, {"dD", "33"}, {"q", "q"}, {"xyz", "x097"},
        {"yyyy-mm-dd hh:nn:ss.zzz", "2009-02-03 14:05:06.007"},
    });
    ExpectPatterns(kMorning, {
        {"AM/PM", "AM"}, {"am/pm", "am"}, {"Am/pM", "Am"}, {"A/P", "A"}, {"a/p", "a"}, {"ampm", "AM"}, {"c", "2/3/2009 9:05:06 AM"},
    });
}

TEST_F(DateTextTest, TwelveHourClock) {
    // The marker switches the rest of the pattern; the look-ahead of an hour
    // stops at the next h.
    const struct {
        uint16_t hour;
        const char* hourMarkerHour;
        const char* markerHour;
    } cases[] = {{0, "0 12 AM 12", "AM 12"}, {1, "1 1 AM 1", "AM 1"},     {11, "11 11 AM 11", "AM 11"},
                 {12, "12 12 PM 12", "PM 12"}, {13, "13 1 PM 1", "PM 1"}, {23, "23 11 PM 11", "PM 11"}};
    for (const auto& c : cases) {
        const double v = At(2009, 2, 3, c.hour);
        // For hour 13 the first h meets another h before the marker and writes 13, the second
        // finds the marker and writes 1, and the last follows the marker and writes 1 too.
        EXPECT_EQ(FormatDateTimePattern("h h AMPM h", v), c.hourMarkerHour) << c.hour;
        EXPECT_EQ(FormatDateTimePattern("AMPM h", v), c.markerHour) << c.hour;
    }
}

// The hour is written before the marker is reached, so its token has to search the rest of the
// pattern to choose between 14 and 2.
TEST_F(DateTextTest, HourLooksAheadForAMarker) {
    ExpectPatterns(kAfternoon, {
        {"h AM/PM", "2 PM"},
        {"hh A/P", "02 P"},
        {"h:mm:ss ampm", "2:05:06 PM"},
        {"h 'a/p' A/P", "2 a/p P"},        // quoted a is passed over
        {"h x aaa", "14 x Tue"},           // the first a does not begin a marker
        {"h a AMPM", "14 a PM"},
        {"h h AMPM", "14 2 PM"},           // the look-ahead stops at the next h
        {"h 'h' AMPM", "2 h PM"},          // a quoted h does not stop it
        {"h 'AMPM", "14 AMPM"},            // a marker inside an unclosed quote
        {"AMPM h h", "PM 2 2"},
        {"h t", "14 2:05 PM"},              // a marker inside a nested pattern does not count
    });
}

TEST_F(DateTextTest, MinuteAfterHour) {
    // An m token means minutes only when the token before it was an hour. Quoted text, spaces and
    // delimiters do not count as tokens here, but an unknown letter such as x does and turns mm
    // back into the month. In "h:mm:mm" the second mm follows a minute token, so it writes the
    // month, 02.
    ExpectPatterns(kAfternoon, {
        {"mm", "02"},
        {"h:mm", "14:05"},
        {"h:m", "14:5"},
        {"hmmm", "1405"},
        {"h'x'mm", "14x05"},
        {"h :/- mm", "14 :/- 05"},
        {"d mm", "3 02"},
        {"h d mm", "14 3 02"},
        {"h x mm", "14 x 02"},
        {"h nn mm", "14 05 02"},
        {"h a mm", "14 a 02"},
        {"h:mm:mm", "14:05:02"},
        {"t mm", "2:05 PM 02"},
    });
    // A nested pattern starts with no previous token.
    TRegionalFormats f = UnitedStatesFormats();
    // In "h t" the nested mm does not see the outer h and writes the month. In "tt mm" the nested
    // h is likewise invisible to the outer mm.
    f.ShortTimePattern = "mm";
    f.LongTimePattern = "h";
    Use(f);
    ExpectPatterns(kAfternoon, {{"h t", "14 02"}, {"tt mm", "14 02"}});
}

// These patterns name themselves or each other, so without a depth limit the expansion would never
// end. A token that is too deep writes nothing, while the literals around it remain: "t" expands
// to "h t", which gives "14 " and stops.
TEST_F(DateTextTest, NestingStopsOneLevelBelowTheCaller) {
    TRegionalFormats f = UnitedStatesFormats();
    f.ShortDatePattern = "d 'x' ddddd";
    f.LongDatePattern = "dddddd!";
    f.ShortTimePattern = "h t";
    f.LongTimePattern = "h:mm c";
    Use(f);
    ExpectPatterns(kAfternoon, {
        {"ddddd", "3 x "},
        {"dddddd", "!"},
        {"t", "14 "},
        // The space of c is written by the c token; its nested patterns are too deep.
        {"tt", "14:05  "},
        {"c", "3 x  14:05  "},
    });
    EXPECT_EQ(DateTimeToText(kAfternoon), "3 x  14:05  ");
}

TEST_F(DateTextTest, OutputStopsAt256Characters) {
    const std::string longText(300, '-');
    EXPECT_EQ(FormatDateTimePattern(longText, kAfternoon), std::string(256, '-'));
    EXPECT_EQ(FormatDateTimePattern("'" + longText + "'", kAfternoon), std::string(256, '-'));
    // The cut falls inside a token: 250 dashes leave room for six letters of February.
    EXPECT_EQ(FormatDateTimePattern(std::string(250, '-') + "mmmm yyyy", kAfternoon),
              std::string(250, '-') + "Februa");
    EXPECT_EQ(FormatDateTimePattern(std::string(255, '-') + "yyyy", kAfternoon), std::string(255, '-') + "2");

    TRegionalFormats f = UnitedStatesFormats();
    f.ShortDatePattern = std::string(200, '.') + "M/d/yyyy";
    f.LongTimePattern = std::string(100, '+');
    Use(f);
    // The limit covers date, space and time together: 200 dots, 8 characters of date and 1 space
    // make 209, which leaves 47 of the 100 plus signs.
    const std::string expected = std::string(200, '.') + "2/3/2009 " + std::string(47, '+');
    ASSERT_EQ(expected.size(), 256u);
    EXPECT_EQ(DateTimeToText(kAfternoon), expected);
    EXPECT_EQ(FormatDateTimePattern("C", kAfternoon), expected);
    EXPECT_EQ(FormatDateTimePattern("cc", kAfternoon), expected);
    // Only the text of this call counts toward the limit, not what the buffer already held.
    std::string buffer(300, '#');
    AppendDateTimeText(buffer, kAfternoon);
    EXPECT_EQ(buffer, std::string(300, '#') + expected);
}

// Before year 1 the date numbers are zeros and the month and day names are empty, but the time is
// still written. From year 10000 on, yyyy grows to five digits and yy keeps the last two.
TEST_F(DateTextTest, ValuesOutsideTheCalendar) {
    const double beforeYearOne = -693594.25;
    ExpectPatterns(beforeYearOne, {
        {"yyyy|yy|mm|dd", "0000|00|00|00"},
        {"[mmm][mmmm][ddd][dddd][aaa][aaaa]", "[][][][][][]"},
        {"hh:nn AM/PM", "06:00 AM"},
    });
    const double year10000 = 2958466.75;
    ExpectPatterns(year10000, {{"yyyy|yy|y|mmmm|dddd", "10000|00|00|January|Saturday"}});
    // 65535 is the largest year that 16 bits can hold.
    EXPECT_EQ(DateTimeToText(23242572), "12/31/65535");
}

TEST_F(DateTextTest, NonEnglishRecordWrites) {
    Use(GermanLikeFormats());
    const WriteCase cases[] = {
        {36609, "24.03.2000"},
        {36609.5, "24.03.2000 12:00:00"},
        {36609.25, "24.03.2000 06:00:00"},
        {36609.75, "24.03.2000 18:00:00"},
        {0, "30.12.1899"},
        {-693594.25, "00.00.0000 06:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateTimeToText(c.serial), c.text) << c.serial;
    // The slash writes the record's date delimiter, here a dot. AM/PM writes its own letters even
    // though the record's words are empty.
    ExpectPatterns(36609.75, {
        {"dddddd", "Freitag, 24. März 2000"},
        {"h AMPM|", "6 |"},     // empty words, still the 12-hour clock
        {"h AM/PM", "6 PM"},
        {"d/m/yy", "24.3.00"},
        {"t", "18:00"},
    });
}

// The cached writer of DateTimeToText against the general formatter, on
// values across the whole range and under both records, switching records in
// between so a stale cache shows.
TEST_F(DateTextTest, CachedWriterMatchesTheGeneralFormatter) {
    std::vector<double> values = {0,          -0.0,        0.5,         -0.5,          36609,
                                  36609.5,    -693593,     -693594.25,  2958465.999,   2958466.5,
                                  -1e-10,     1e-10,       36609.999999999, -36609.999999999, 23242572.5,
                                  23242573.5, 3.99e9 + 0.5, -3.99e9 - 0.75, 4.0e9,      -4.0e9,
                                  4294967295.5, -4294967295.5};
    // Values next to whole seconds and to half milliseconds, where the rounding decides.
    for (double day : {36609.0, -36609.0, 0.0, 2958465.0, -693593.0}) {
        // Each value lies at or close to half a millisecond from a whole one. With k = 86399999 an
        // offset of 0.5001 rounds into the next day, and with k = 0 an offset of -0.5001 side is
        // left out, so the fraction stays within half a millisecond of midnight.
        for (int k : {0, 1, 999, 1000, 59999, 86399999}) {
            for (double offset : {-0.5, 0.5, -0.4999, 0.5001}) {
                const double fraction = (k + offset) / 86400000.0;
                values.push_back(day < 0 ? day - fraction : day + fraction);
            }
        }
    }
    std::mt19937_64 random = testing::RandomCases();
    for (int i = 0; i < 3000; ++i) {
        // Days run from -700000 to 2999999, which reaches past both ends of years 1 to 9999. Every
        // fifth value is a whole day, so the form without a time is covered too.
        const double day = static_cast<double>(static_cast<int64_t>(random() % 3'700'000) - 700'000);
        const double fraction = static_cast<double>(random() % 86'400'000) / 86'400'000.0;
        values.push_back(i % 5 == 0 ? day : day + (day < 0 ? -fraction : fraction));
    }
    // A run in steps of 37 seconds, so that each time of day comes back on
    // later days, where the kept time texts are used.
    for (int k = 0; k < 5000; ++k) values.push_back(36609.0 + k * 37 / 86400.0);
    // The time texts are kept only for a time of the clock alone: besides the
    // two records, one whose time shows milliseconds and one whose time is
    // followed by the day's name.
    TRegionalFormats milliseconds = UnitedStatesFormats(), dayAfterTime = GermanLikeFormats();
    milliseconds.LongTimePattern = "h:nn:ss.zzz AMPM";
    dayAfterTime.LongTimePattern = "hh:nn 'Uhr' dddd";
    const TRegionalFormats records[] = {UnitedStatesFormats(), GermanLikeFormats(), milliseconds, dayAfterTime};
    // Eight rounds over four records install each one twice, so its second turn comes after the
    // others have been in use.
    for (int round = 0; round < 8; ++round) {
        Use(records[round % 4]);
        for (double v : values) {
            const std::string text = DateTimeToText(v);
            ASSERT_EQ(text, FormatDateTimePattern("C", v)) << v;
            const TDecodedDateTime p = SplitSerialDateTime(v);
            // Milliseconds are left out on purpose: a value with only milliseconds shows no time,
            // even under the record whose time pattern would print them.
            const bool timeShown = p.Hour != 0 || p.Minute != 0 || p.Second != 0;
            ASSERT_EQ(text, FormatDateTimePattern("ddddd", v) + (timeShown ? " " + FormatDateTimePattern("tt", v) : ""))
                << v << " under record " << round % 4;
        }
    }
}

// A program that could reach the cut is written with the checked steps, one
// that cannot with the unchecked ones; below the cut both write the same.
TEST_F(DateTextTest, CheckedAndUncheckedStepsWriteTheSame) {
    // 230 characters leave 26 below the cut. The longest short date and time here need 22, such as
    // "12/31/2000 11:59:59 PM", so the real text is never cut.
    const std::string filler(230, 'x');
    std::vector<double> values = {0, -0.0, 0.5, -0.5, 36609.4377, 36609.75, -693593.5, -693594.25,
                                  2958465.999994, 2958465.99999999, 1.5 / 86400000, -1.5 / 86400000};
    std::mt19937_64 random = testing::RandomCases();
    for (int i = 0; i < 2000; ++i) {
        const double day = static_cast<double>(static_cast<int64_t>(random() % 3'600'000) - 700'000);
        const double fraction = static_cast<double>(random() % 86'400'000) / 86'400'000.0;
        values.push_back(day + (day < 0 ? -fraction : fraction));
    }
    for (TRegionalFormats f : {UnitedStatesFormats(), GermanLikeFormats()}) {
        f.LongDatePattern = "d/d/d/d/d mmmm";
        Use(f);
        std::vector<std::string> plain;
        // The bar separates the two texts, so that each can later be compared behind its own
        // filler.
        for (double v : values) plain.push_back(DateTimeToText(v) + "|" + FormatDateTimePattern("dddddd", v));
        // The filler makes the longest output the steps could write reach the
        // cut, so the checked steps write; the texts themselves stay below it.
        f.ShortDatePattern = "'" + filler + "'" + f.ShortDatePattern;
        // The long date needs up to 24 characters, so its filler is five shorter.
        f.LongDatePattern = "'" + filler.substr(5) + "'" + f.LongDatePattern;
        Use(f);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const double v = values[i];
            const std::string text = DateTimeToText(v) + "|" + FormatDateTimePattern("dddddd", v);
            ASSERT_LT(text.size(), 2 * kMaxDateTimeTextLength);
            // The expected text is the plain one with a filler before each half. The +1 keeps the
            // bar with the first half.
            ASSERT_EQ(text, filler + plain[i].substr(0, plain[i].find('|') + 1) + filler.substr(5) +
                                plain[i].substr(plain[i].find('|') + 1))
                << v;
        }
    }
}

TEST_F(DateTextTest, ReplacedRecordIsNoticed) {
    // Writing once under the first record matters, since anything kept from it would show in the
    // texts that follow.
    EXPECT_EQ(DateTimeToText(36609.5), "3/24/2000 12:00:00 PM");
    TRegionalFormats f = UnitedStatesFormats();
    f.LongTimePattern = "hh:mm";
    Use(f);
    EXPECT_EQ(DateTimeToText(36609.5), "3/24/2000 12:00");
    // Only the delimiter changes here and the patterns stay equal, so comparing patterns alone
    // would not notice the new record.
    f.DateDelimiter = '-';
    Use(f);
    EXPECT_EQ(DateTimeToText(36609.5), "3-24-2000 12:00");
}

TEST_F(DateTextTest, AppendKeepsWhatTheBufferHeld) {
    std::string buffer = "Starting Date:  ";
    AppendDateTimeText(buffer, 36609.5);
    AppendDateTimeText(buffer, 36609);
    EXPECT_EQ(buffer, "Starting Date:  3/24/2000 12:00:00 PM3/24/2000");
}

TEST_F(DateTextTest, WrittenValuesReadBack) {
    // The values are whole seconds because the written time shows nothing finer, and the
    // four-digit year keeps 1950 and year 1 out of the century window.
    for (double v : {36609.0, 36609.5, At(1950, 7, 4, 23, 59, 59), At(1, 1, 1, 1, 2, 3), At(9999, 12, 31, 12, 0, 1)}) {
        EXPECT_EQ(DateTimeFromText(DateTimeToText(v)), v) << v;
    }
    Use(GermanLikeFormats());
    for (double v : {36609.0, 36609.5, At(1950, 7, 4, 23, 59, 59), At(9999, 12, 31, 12, 0, 1)}) {
        EXPECT_EQ(DateTimeFromText(DateTimeToText(v)), v) << v;
    }
}

}  // namespace
}  // namespace horavant
