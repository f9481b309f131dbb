#include "base/iso_date.h"
#include "sessions/calendars.h"
#include "sessions/holiday_files.h"
#include "sessions/session_cycles.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "sessions/calendar_rules.h"
#include "test_support.h"
#include "text/date_text.h"

namespace horavant {
namespace {

using testing::ExpectError;
using testing::RecordingList;

TSerialDay Day(std::string_view iso) {
    const auto day = IsoDateDay(iso);
    if (!day) ADD_FAILURE() << "bad date in test: " << iso;
    return day.value_or(0);
}

int64_t SessionsInYear(const TTradingCalendar& calendar, int year) {
    return calendar.SessionsBetween(Day(std::to_string(year - 1) + "-12-31"), Day(std::to_string(year) + "-12-31"));
}

// Session counts of whole years as the exchanges reported them.
struct TYearCount {
    std::string_view code;
    int year;
    int64_t sessions;
};

TEST(CalendarYears, KnownSessionCounts) {
    const TYearCount cases[] = {
        {"XNYS", 2001, 248},  // closed 11 to 14 September
        {"XNYS", 2012, 250},  // Hurricane Sandy
        {"XNYS", 2021, 252},     {"XNYS", 2022, 251}, {"XNYS", 2023, 250},
        {"XNYS", 2024, 252},     {"XNYS", 2025, 250},
        {"weekdays", 2024, 262}, {"weekdays", 2025, 261},
        {"XTSE", 2021, 251},     {"XLON", 2022, 250},  // two jubilee days and the state funeral
        {"XETR", 2024, 254},
        // A price database's counts of the exchange's trading days (CRSP):
        // the paperwork crisis of 1968, and two years of extra closures.
        {"XNYS", 1961, 250},     {"XNYS", 1968, 226}, {"XNYS", 1969, 250},
    };
    for (const TYearCount& c : cases) {
        EXPECT_EQ(SessionsInYear(CalendarByCode(c.code), c.year), c.sessions) << c.code << " " << c.year;
    }
}

// The same database counts 250 to 254 trading days in every year from 1953
// to 2024 but 1968 and 2001.
TEST(CalendarYears, NewYorkYearsSinceTheFiveDayWeekHoldTheirRange) {
    const TTradingCalendar nyse = CalendarByCode("XNYS");
    for (int year = 1953; year <= 2024; ++year) {
        if (year == 1968 || year == 2001) continue;
        const int64_t sessions = SessionsInYear(nyse, year);
        EXPECT_TRUE(sessions >= 250 && sessions <= 254) << year << ": " << sessions;
    }
}

// Every closed weekday of a year, in order.
struct TYearHolidays {
    std::string_view code;
    int year;
    std::vector<std::string_view> closed;
};

TEST(CalendarYears, KnownClosuresOfWholeYears) {
    const TYearHolidays cases[] = {
        // Christmas on a Saturday goes to the Friday; New Year's Day 2022 on a
        // Saturday is not moved into 2021.
        {"XNYS", 2021,
         {"2021-01-01", "2021-01-18", "2021-02-15", "2021-04-02", "2021-05-31", "2021-07-05", "2021-09-06", "2021-11-25",
          "2021-12-24"}},
        {"XNYS", 2025,
         {"2025-01-01", "2025-01-09", "2025-01-20", "2025-02-17", "2025-04-18", "2025-05-26", "2025-06-19", "2025-07-04",
          "2025-09-01", "2025-11-27", "2025-12-25"}},
        {"XLON", 2022,
         {"2022-01-03", "2022-04-15", "2022-04-18", "2022-05-02", "2022-06-02", "2022-06-03", "2022-08-29", "2022-09-19",
          "2022-12-26", "2022-12-27"}},
        {"XLON", 2023,
         {"2023-01-02", "2023-04-07", "2023-04-10", "2023-05-01", "2023-05-08", "2023-05-29", "2023-08-28", "2023-12-25",
          "2023-12-26"}},
        // Christmas on a Saturday and Boxing Day on a Sunday: Monday and Tuesday.
        {"XTSE", 2021,
         {"2021-01-01", "2021-02-15", "2021-04-02", "2021-05-24", "2021-07-01", "2021-08-02", "2021-09-06", "2021-10-11",
          "2021-12-27", "2021-12-28"}},
        {"XETR", 2024,
         {"2024-01-01", "2024-03-29", "2024-04-01", "2024-05-01", "2024-12-24", "2024-12-25", "2024-12-26",
          "2024-12-31"}},
        {"XETR", 2027, {"2027-01-01", "2027-03-26", "2027-03-29", "2027-12-24", "2027-12-31"}},
        // As the exchange's calendar for 2017 listed them.
        {"XETR", 2017,
         {"2017-04-14", "2017-04-17", "2017-05-01", "2017-06-05", "2017-10-03", "2017-10-31", "2017-12-25",
          "2017-12-26"}},
        // Before holiday trading: Ascension, Whit Monday, Corpus Christi, Unity Day, Day of Prayer.
        {"XETR", 1993,
         {"1993-01-01", "1993-04-09", "1993-04-12", "1993-05-20", "1993-05-31", "1993-06-10", "1993-11-17",
          "1993-12-24", "1993-12-31"}},
        // The Friday before a Saturday holiday, Washington's Birthday on 22
        // February and Election Day, before the Monday holidays of 1971.
        {"XNYS", 1970,
         {"1970-01-01", "1970-02-23", "1970-03-27", "1970-05-29", "1970-07-03", "1970-09-07", "1970-11-26",
          "1970-12-25"}},
        {"XNYS", 1964,
         {"1964-01-01", "1964-02-21", "1964-03-27", "1964-05-29", "1964-07-03", "1964-09-07", "1964-11-03",
          "1964-11-26", "1964-12-25"}},
        // Lincoln's Birthday, Columbus Day and Armistice Day (a Sunday, so
        // the Monday) still held; Flag Day never was.
        {"XNYS", 1951,
         {"1951-01-01", "1951-02-12", "1951-02-22", "1951-03-23", "1951-05-30", "1951-07-04", "1951-09-03",
          "1951-10-12", "1951-11-06", "1951-11-12", "1951-11-22", "1951-12-25"}},
        // The last year of the three old holidays; Independence Day on a Saturday closes no Friday.
        {"XNYS", 1953,
         {"1953-01-01", "1953-02-12", "1953-02-23", "1953-04-03", "1953-09-07", "1953-10-12", "1953-11-03",
          "1953-11-11", "1953-11-26", "1953-12-25"}},
        // Washington's Birthday on a Saturday closes no Friday before July 1959; the day after Christmas closed.
        {"XNYS", 1958,
         {"1958-01-01", "1958-04-04", "1958-05-30", "1958-07-04", "1958-09-01", "1958-11-04", "1958-11-27",
          "1958-12-25", "1958-12-26"}},
        // Memorial Day on a Saturday: no Friday; Independence Day on a Saturday: the first Friday closed.
        {"XNYS", 1959,
         {"1959-01-01", "1959-02-23", "1959-03-27", "1959-07-03", "1959-09-07", "1959-11-03", "1959-11-26",
          "1959-12-25"}},
        // Rules through 2100: Christmas and Juneteenth on a Saturday, Independence Day on a Sunday.
        {"XNYS", 2100,
         {"2100-01-01", "2100-01-18", "2100-02-15", "2100-03-26", "2100-05-31", "2100-06-18", "2100-07-05",
          "2100-09-06", "2100-11-25", "2100-12-24"}},
        {"XLON", 1977,
         {"1977-01-03", "1977-04-08", "1977-04-11", "1977-05-30", "1977-06-07", "1977-08-29", "1977-12-26",
          "1977-12-27"}},
        // West Germany's Day of German Unity on 17 June.
        {"XETR", 1985,
         {"1985-01-01", "1985-04-05", "1985-04-08", "1985-05-01", "1985-05-16", "1985-05-27", "1985-06-06",
          "1985-06-17", "1985-11-20", "1985-12-24", "1985-12-25", "1985-12-26", "1985-12-31"}},
        {"XETR", 2016, {"2016-01-01", "2016-03-25", "2016-03-28", "2016-05-16", "2016-10-03", "2016-12-26"}},
        {"weekdays", 2024, {}},
    };
    for (const TYearHolidays& c : cases) {
        std::vector<TSerialDay> expected;
        for (std::string_view d : c.closed) expected.push_back(Day(d));
        std::vector<TSerialDay> actual;
        const TTradingCalendar calendar = CalendarByCode(c.code);
        const std::string y = std::to_string(c.year);
        for (const THoliday& h : calendar.HolidaysBetween(Day(y + "-01-01"), Day(y + "-12-31"))) {
            actual.push_back(h.Day);
            EXPECT_FALSE(h.Name.empty());
        }
        EXPECT_EQ(actual, expected) << c.code << " " << c.year;
    }
}

// One date: open or closed, and the name when closed.
struct TDayCase {
    std::string_view code;
    std::string_view date;
    std::string_view name;  // "" for a session
};

TEST(CalendarDays, RecurringRuleEdgesAndOneOffClosures) {
    const TDayCase cases[] = {
        {"XNYS", "1994-04-27", "National day of mourning for President Richard Nixon"},
        {"XNYS", "2001-09-11", "Closed after the September 11 attacks"},
        {"XNYS", "2001-09-14", "Closed after the September 11 attacks"},
        {"XNYS", "2001-09-17", ""},
        {"XNYS", "2004-06-11", "National day of mourning for President Ronald Reagan"},
        {"XNYS", "2007-01-02", "National day of mourning for President Gerald Ford"},
        {"XNYS", "2012-10-30", "Closed for Hurricane Sandy"},
        {"XNYS", "2018-12-05", "National day of mourning for President George H. W. Bush"},
        {"XNYS", "1997-01-20", ""},  // before the exchange closed for Martin Luther King, Jr. Day
        {"XNYS", "1998-01-19", "Martin Luther King, Jr. Day"},
        {"XNYS", "2021-06-18", ""},  // Juneteenth closes from 2022
        {"XNYS", "2022-06-20", "Juneteenth National Independence Day (observed)"},
        {"XNYS", "2027-06-18", "Juneteenth National Independence Day (observed)"},
        {"XNYS", "2020-07-03", "Independence Day (observed)"},
        {"XNYS", "2022-12-26", "Christmas Day (observed)"},
        {"XNYS", "2010-12-31", ""},  // New Year's Day 2011 on a Saturday
        {"XNYS", "2017-01-02", "New Year's Day (observed)"},
        {"XNYS", "2008-03-21", "Good Friday"},  // Easter on 23 March
        {"XNYS", "2011-04-22", "Good Friday"},  // Easter on 24 April
        {"XNYS", "2024-11-28", "Thanksgiving Day"},
        {"XLON", "2010-12-27", "Christmas Day (observed)"},
        {"XLON", "2010-12-28", "Boxing Day (observed)"},
        {"XLON", "2016-12-26", "Boxing Day"},
        {"XLON", "2016-12-27", "Christmas Day (observed)"},
        {"XLON", "2011-01-03", "New Year's Day (observed)"},
        {"XLON", "2011-04-29", "Wedding of Prince William and Catherine Middleton"},
        {"XLON", "1995-05-01", ""},  // moved to VE Day
        {"XLON", "1995-05-08", "Early May bank holiday (50th anniversary of VE Day)"},
        {"XLON", "2020-05-04", ""},
        {"XLON", "2020-05-08", "Early May bank holiday (75th anniversary of VE Day)"},
        {"XLON", "2012-05-28", ""},  // the spring bank holiday moved to 4 June
        {"XLON", "2012-06-05", "Diamond Jubilee of Queen Elizabeth II"},
        {"XLON", "1999-12-31", "Millennium bank holiday"},
        {"XLON", "2024-12-24", ""},
        {"XETR", "2024-05-20", ""},  // Whit Monday: trading
        {"XETR", "2024-10-03", ""},
        {"XETR", "1993-11-17", "Day of Prayer and Repentance"},
        {"XETR", "1995-11-22", ""},
        {"XETR", "2025-12-31", "New Year's Eve"},
        {"XETR", "1995-06-05", "Whit Monday"},
        {"XETR", "2000-06-12", ""},  // holiday trading from 2000
        {"XETR", "2020-06-01", "Whit Monday"},
        {"XETR", "2018-10-03", "Day of German Unity"},
        {"XTSE", "2007-02-19", ""},  // Family Day from 2008
        {"XTSE", "2008-02-18", "Family Day"},
        {"XTSE", "2021-05-24", "Victoria Day"},  // 24 May itself a Monday
        {"XTSE", "2022-05-23", "Victoria Day"},
        {"XTSE", "2017-07-03", "Canada Day (observed)"},
        {"XTSE", "2023-08-07", "Civic Holiday"},
        {"XTSE", "2021-09-30", ""},  // open on Truth and Reconciliation day
        {"XTSE", "2017-04-17", ""},  // open on Easter Monday
        {"XNYS", "1963-11-25", "Funeral of President John F. Kennedy"},
        {"XNYS", "1968-02-12", "Lincoln's Birthday (closed for the paperwork backlog)"},
        {"XNYS", "1968-04-09", "National day of mourning for Martin Luther King, Jr."},
        {"XNYS", "1968-06-12", "Closed for the paperwork backlog"},
        {"XNYS", "1968-07-03", ""},  // a holiday's week: open on its Wednesday
        {"XNYS", "1968-11-06", ""},
        {"XNYS", "1968-12-18", "Closed for the paperwork backlog"},
        {"XNYS", "1969-02-10", "Closed for a snowstorm"},
        {"XNYS", "1969-07-21", "National day of participation for the first lunar landing"},
        {"XNYS", "1972-11-07", "Election Day"},
        {"XNYS", "1973-11-06", ""},  // Election Day only in the presidential years
        {"XNYS", "1984-11-06", ""},
        {"XNYS", "1972-12-28", "Funeral of President Harry S. Truman"},
        {"XNYS", "1973-01-25", "Funeral of President Lyndon B. Johnson"},
        {"XNYS", "1977-07-14", "New York City blackout"},
        {"XNYS", "1985-09-27", "Hurricane Gloria"},
        {"XNYS", "1987-10-19", ""},
        {"XNYS", "1953-10-12", "Columbus Day"},  // the three old holidays through 1953
        {"XNYS", "1954-10-12", ""},
        {"XNYS", "1953-02-12", "Lincoln's Birthday"},
        {"XNYS", "1954-02-12", ""},
        {"XNYS", "1953-11-11", "Armistice Day"},
        {"XNYS", "1954-11-11", ""},
        {"XNYS", "1950-06-14", ""},  // Flag Day was never a holiday of the exchange
        {"XNYS", "1951-06-14", ""},
        {"XNYS", "1954-12-24", "Christmas Eve"},  // Christmas on a Saturday, before the Friday rule
        {"XNYS", "1956-12-24", "Christmas Eve"},
        {"XNYS", "1958-12-26", "Day after Christmas"},
        {"XNYS", "1958-02-21", ""},
        {"XNYS", "1959-05-29", ""},
        {"XNYS", "1959-07-03", "Independence Day (observed)"},
        {"XNYS", "1960-12-23", ""},
        {"XNYS", "1965-12-24", "Christmas Day (observed)"},
        {"XNYS", "2099-11-26", "Thanksgiving Day"},
        {"XLON", "1981-07-29", "Wedding of Prince Charles and Lady Diana Spencer"},
        {"XLON", "1987-10-16", ""},  // the great storm: not confirmed as a closure
        {"XLON", "1977-05-02", ""},  // the early May bank holiday began in 1978
        {"XLON", "2083-12-27", "Christmas Day (observed)"},
        {"XETR", "2000-10-03", "Day of German Unity (tenth anniversary)"},
        {"XETR", "2000-06-12", ""},
        {"XETR", "2007-05-28", "Whit Monday"},
        {"XETR", "2019-06-10", ""},  // traded, as its ex-dividend list shows
        {"XETR", "2019-10-03", "Day of German Unity"},
        {"XETR", "2021-05-24", "Whit Monday"},
        {"XETR", "2014-10-03", ""},  // named elsewhere, not confirmed
        {"XETR", "2015-05-25", ""},
        {"XETR", "2018-05-21", ""},
        {"XETR", "1990-06-18", ""},  // 17 June 1990 a Sunday, and not moved
        {"XETR", "1990-10-03", "Day of German Unity"},
        {"XTSE", "2001-09-11", ""},  // opened and halted within the hour
        {"XTSE", "2001-09-12", "Closed after the September 11 attacks"},
        {"XTSE", "2001-09-13", ""},
        {"XTSE", "1975-10-13", "Thanksgiving Day"},
        {"weekdays", "2024-12-25", ""},
    };
    for (const TDayCase& c : cases) {
        const TTradingCalendar calendar = CalendarByCode(c.code);
        const TSerialDay day = Day(c.date);
        EXPECT_EQ(calendar.IsSession(day), c.name.empty()) << c.code << " " << c.date;
        EXPECT_EQ(calendar.HolidayName(day).value_or(""), c.name) << c.code << " " << c.date;
    }
}

TEST(CalendarDays, EasterSunday) {
    const std::pair<int, std::string_view> cases[] = {
        {1990, "1990-04-15"}, {2000, "2000-04-23"}, {2008, "2008-03-23"}, {2011, "2011-04-24"},
        {2016, "2016-03-27"}, {2019, "2019-04-21"}, {2024, "2024-03-31"}, {2025, "2025-04-20"},
        {2038, "2038-04-25"},  // the latest possible
        {2285, "2285-03-22"},  // the earliest possible
    };
    for (const auto& [year, date] : cases) EXPECT_EQ(EasterSunday(year), Day(date)) << year;
}

TEST(CalendarDays, WeekendsAreClosedOutsideCoverageToo) {
    const TTradingCalendar nyse = CalendarByCode("XNYS");
    EXPECT_FALSE(nyse.IsSession(Day("2101-12-24")));  // Saturday
    EXPECT_TRUE(nyse.IsSession(Day("2101-12-26")));   // a Monday past the known years
    EXPECT_FALSE(nyse.IsSession(Day("2100-12-24")));  // Christmas on a Saturday, by today's rule
    EXPECT_TRUE(nyse.IsSession(Day("1949-12-26")));   // a Monday before them
    EXPECT_TRUE(nyse.Covers(Day("1950-01-01")));
    EXPECT_TRUE(nyse.Covers(Day("2100-12-31")));
    EXPECT_FALSE(nyse.Covers(Day("1949-12-31")));
    EXPECT_FALSE(nyse.Covers(Day("2101-01-01")));
    EXPECT_EQ(nyse.FirstKnownYear(), 1950);
    EXPECT_EQ(nyse.LastKnownYear(), 2100);
    EXPECT_EQ(nyse.PublishedThrough(), 2027);
    EXPECT_FALSE(CalendarByCode("weekdays").FirstKnownYear().has_value());
}

TEST(CalendarDays, UnknownCodeListsTheKnownOnes) {
    ExpectError<EConvertError>([] { CalendarByCode("XNYSE"); },
                               "Unknown calendar \"XNYSE\"; known calendars: XNYS, XLON, XETR, XTSE, XTKS, XHKG, XASX, weekdays");
}

TEST(CalendarNames, CodesAndAliasesInAnyCase) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"XNYS", "XNYS"}, {"xnys", "XNYS"}, {"NYSE", "XNYS"},      {"nyse", "XNYS"}, {"LSE", "XLON"},
        {"FWB", "XETR"},  {"Xetra", "XETR"}, {"XETRA", "XETR"},   {"tsx", "XTSE"},  {"WEEKDAYS", "weekdays"},
    };
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(CalendarCodeOf(name), code) << name;
        EXPECT_EQ(CalendarByCode(name).Code(), code) << name;
    }
    for (std::string_view bad : {"", "NYS", "NYSE ", "X", "XNYS,LSE"}) EXPECT_FALSE(CalendarCodeOf(bad)) << bad;
}

// Every built-in file names its exchange, and no name chooses two calendars.
TEST(CalendarNames, EachNameChoosesOneCalendar) {
    std::map<std::string, std::string_view> owner;
    for (std::string_view code : CalendarCodes()) {
        const TTradingCalendar calendar = CalendarByCode(code);
        EXPECT_FALSE(calendar.Name().empty()) << code;
        std::vector<std::string> names = calendar.Aliases();
        names.emplace_back(code);
        for (std::string name : names) {
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_TRUE(owner.emplace(name, code).second) << name << " names " << owner[name] << " and " << code;
        }
    }
}

// The README's table of calendars is the data files' own description.
TEST(CalendarNames, ReadmeTableMatchesTheDataFiles) {
    std::ifstream file(HORAVANT_README);
    ASSERT_TRUE(file) << HORAVANT_README;
    std::vector<std::string> rows;
    bool inTable = false;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("| Code | Exchange |")) {
            inTable = true;
        } else if (inTable && line.starts_with("| `")) {
            rows.push_back(line);
        } else if (inTable && !line.starts_with("|---")) {
            break;
        }
    }
    std::vector<std::string> expected;
    for (std::string_view code : CalendarCodes()) {
        const TTradingCalendar calendar = CalendarByCode(code);
        std::string aliases;
        for (const std::string& alias : calendar.Aliases()) aliases += (aliases.empty() ? "`" : ", `") + alias + "`";
        expected.push_back("| `" + std::string(code) + "` | " + calendar.Name() + " | " + aliases +
                           (aliases.empty() ? "| " : " | ") + calendar.CoverageText() + " |");
    }
    EXPECT_EQ(rows, expected);
}

// The counting answers checked against walking the days one by one, on
// calendars with holidays, across the edges of their coverage, with user
// holidays added, and far from the epoch.
class CalendarCountsTest : public ::testing::TestWithParam<std::string_view> {};

// NthSession and SessionsBetween from random days of [low, high], against
// walking the days one by one and asking `open` of each.
void ExpectWalksAgree(const TTradingCalendar& calendar, const std::function<bool(TSerialDay)>& open, TSerialDay low,
                      TSerialDay high) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 1500; ++i) {
        const TSerialDay from = low + static_cast<TSerialDay>(random() % static_cast<uint64_t>(high - low));
        const int64_t n = static_cast<int64_t>(random() % 801) - 400;
        // Walk n sessions from `from`.
        TSerialDay walked = from;
        for (int64_t left = n > 0 ? n : -n; left > 0;) {
            walked += n > 0 ? 1 : -1;
            if (open(walked)) --left;
        }
        ASSERT_EQ(calendar.NthSession(from, n), walked) << calendar.Code() << " from " << from << " n " << n;
        int64_t counted = 0;
        for (TSerialDay d = std::min(from, walked) + 1; d <= std::max(from, walked); ++d) counted += open(d);
        ASSERT_EQ(calendar.SessionsBetween(from, walked), walked >= from ? counted : -counted);
    }
}

void ExpectCountsAgreeWithWalkingDays(const TTradingCalendar& calendar) {
    // Across the whole coverage and a little beyond both of its ends.
    ExpectWalksAgree(calendar, [&](TSerialDay d) { return calendar.IsSession(d); },
                     Day(std::to_string(calendar.FirstKnownYear().value_or(1950) - 2) + "-06-01"),
                     Day(std::to_string(calendar.LastKnownYear().value_or(2100) + 2) + "-06-01"));
    // Far before and after the epoch: weekdays only, five in every seven days.
    EXPECT_EQ(calendar.SessionsBetween(Day("1066-10-14"), Day("1066-10-14") + 7000), 5000);
    const TSerialDay monday = 2 + 7 * 400'000;  // serial day 2 is a Monday
    EXPECT_EQ(calendar.NthSession(monday, -5), monday - 7);
    EXPECT_EQ(calendar.NthSession(monday, 5), monday + 7);
}

TEST_P(CalendarCountsTest, NthSessionAndCountsAgreeWithWalkingDays) {
    TTradingCalendar calendar = CalendarByCode(GetParam());
    calendar.AddHolidays({{Day("2031-03-04"), "A"}, {Day("1989-06-06"), "B"}, {Day("2031-03-05"), "C"}});
    ExpectCountsAgreeWithWalkingDays(calendar);
    // Holidays centuries apart are searched for, not looked up in a table.
    calendar.AddHolidays({{Day("1700-01-05"), "Far before"}, {Day("2300-01-05"), "Far after"}});
    ExpectCountsAgreeWithWalkingDays(calendar);
    EXPECT_EQ(calendar.NthSession(Day("1700-01-04"), 1), Day("1700-01-06"));
}

INSTANTIATE_TEST_SUITE_P(AllCalendars, CalendarCountsTest, ::testing::ValuesIn(CalendarCodes()));

// Random bar times over four years: a few weekdays without a bar, a few
// weekend bars, several bars on some days.
std::vector<TSerialDateTime> RandomBarTimes() {
    std::mt19937_64 random(11);
    std::vector<TSerialDateTime> times;
    for (TSerialDay day = Day("2019-03-04"); day <= Day("2023-06-30"); ++day) {
        if (random() % 10 == 0) continue;
        times.push_back(static_cast<double>(day) + 0.25);
        if (random() % 7 == 0) times.push_back(static_cast<double>(day) + 0.5);
    }
    return times;
}

TEST(BarsCalendar, CountsAgreeWithWalkingDaysAcrossTheSeams) {
    const std::vector<TSerialDateTime> times = RandomBarTimes();
    std::set<TSerialDay> barDays;
    for (const TSerialDateTime t : times) barDays.insert(DayOf(t));
    for (std::string_view outside : {"XNYS", "weekdays"}) {
        const TTradingCalendar other = CalendarByCode(outside);
        const TTradingCalendar bars = other.WithBars(times);
        // A day with a bar inside the span, whatever its weekday; the other
        // calendar's sessions outside it.
        const auto open = [&](TSerialDay d) {
            const bool inside = d >= *barDays.begin() && d <= *barDays.rbegin();
            return inside ? barDays.contains(d) : other.IsSession(d);
        };
        ExpectWalksAgree(bars, open, Day("2018-01-01"), Day("2024-12-31"));
    }
}

TEST(BarsCalendar, EveryBarDayIsASessionAndOnlyThose) {
    const TTradingCalendar bars = CalendarByCode("XNYS").WithBars(
        {Day("2024-12-23") + 0.4, Day("2024-12-25") + 0.4, Day("2024-12-28") + 0.4, Day("2024-12-31") + 0.4,
         Day("2024-12-31") + 0.6});
    EXPECT_EQ(bars.Code(), "bars+XNYS");
    // The Saturday bar is a session; the Sunday without one is not.
    EXPECT_EQ(bars.SessionsIn(Day("2024-12-19"), Day("2025-01-03")),
              (std::vector<TSerialDay>{Day("2024-12-19"), Day("2024-12-20"), Day("2024-12-23"), Day("2024-12-25"),
                                       Day("2024-12-28"), Day("2024-12-31"), Day("2025-01-02"), Day("2025-01-03")}));
    EXPECT_EQ(bars.HolidayName(Day("2024-12-24")), "No bar");
    EXPECT_EQ(bars.HolidayName(Day("2025-01-01")), "New Year's Day");  // XNYS after the bars
    EXPECT_EQ(CountingConventionText(bars, TFirstDay::One),
              "sessions of the bars from 2024-12-23 to 2024-12-31 and of XNYS outside them, day 1");
    ExpectError<EConvertError>([] { CalendarByCode("weekdays").WithBars({}); },
                               "there is no bar, so the bars give no sessions");
}

// A market that trades every day, or opens on Sunday evening: its bars are
// its sessions, and counting across a weekend counts them.
TEST(BarsCalendar, BarsOnAnyDayOfTheWeekAreSessions) {
    std::vector<TSerialDateTime> everyDay, sundayToFriday;
    for (TSerialDay day = Day("2024-01-01"); day <= Day("2024-12-31"); ++day) {
        everyDay.push_back(day + 0.5);
        if (WeekdayOf(day) != 5) sundayToFriday.push_back(day + 0.75);
    }
    const TTradingCalendar crypto = CalendarByCode("weekdays").WithBars(everyDay);
    EXPECT_EQ(crypto.SessionsBetween(Day("2023-12-31"), Day("2024-12-31")), 366);
    EXPECT_EQ(crypto.NthSession(Day("2024-03-01"), 2), Day("2024-03-03"));  // Friday to Sunday
    EXPECT_EQ(crypto.NthSession(Day("2024-03-04"), -1), Day("2024-03-03"));
    EXPECT_EQ(crypto.NthSession(Day("2024-12-31"), 1), Day("2025-01-01"));  // weekdays after the bars
    EXPECT_EQ(crypto.NthSession(Day("2024-12-27"), 3), Day("2024-12-30"));
    EXPECT_EQ(crypto.NthSession(Day("2024-12-27"), 5), Day("2025-01-01"));
    EXPECT_EQ(crypto.NthSession(Day("2024-01-02"), -3), Day("2023-12-28"));
    const TTradingCalendar futures = CalendarByCode("XNYS").WithBars(sundayToFriday);
    EXPECT_TRUE(futures.IsSession(Day("2024-03-03")));   // a Sunday
    EXPECT_FALSE(futures.IsSession(Day("2024-03-02")));  // a Saturday
    EXPECT_TRUE(futures.IsSession(Day("2024-12-25")));   // a bar on Christmas Day
    EXPECT_EQ(futures.SessionsBetween(Day("2024-03-01"), Day("2024-03-08")), 6);
    EXPECT_FALSE(futures.IsSession(Day("2025-01-05")));  // XNYS after the bars
    EXPECT_EQ(futures.NthSession(Day("2024-12-31"), 1), Day("2025-01-02"));
    // The user's closure of a Sunday with a bar closes it, with its name.
    TTradingCalendar closed = futures;
    closed.AddHolidays({{Day("2024-03-03"), "Desk closed"}, {Day("2024-03-02"), "No bar anyway"}});
    EXPECT_FALSE(closed.IsSession(Day("2024-03-03")));
    EXPECT_EQ(closed.HolidayName(Day("2024-03-03")), "Desk closed");
    EXPECT_EQ(closed.HolidayName(Day("2024-03-02")), std::nullopt);
    EXPECT_EQ(closed.SessionsBetween(Day("2024-03-01"), Day("2024-03-08")), 5);
    EXPECT_EQ(closed.NthSession(Day("2024-03-01"), 1), Day("2024-03-04"));
    const std::vector<THoliday> listed = closed.HolidaysBetween(Day("2024-03-01"), Day("2024-03-31"));
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front(), (THoliday{Day("2024-03-03"), "Desk closed"}));
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(),
                               [](const THoliday& a, const THoliday& b) { return a.Day < b.Day; }));
}

// A data file's week: Sunday to Thursday, with the weekend rule moving a
// holiday to the next day of that week.
TEST(CalendarRules, ATradingWeekOfTheDataFile) {
    const TTradingCalendar week = ReadCalendarRules(
        "calendar: SUTH\nweek: Sunday to Thursday\nyears: 2024-2025\n"
        "holiday: Founding | March 1 | next free weekday |\n"
        "holiday: Harvest | March 3 | none |\n"
        "closed: 2024-06-06 to 2024-06-08 | Storm\n",
        "SUTH.txt");
    EXPECT_EQ(week.Week(), 0x4F);
    const std::pair<std::string_view, std::string_view> named[] = {
        {"2024-03-01", ""},  // a Friday: off the week, so moved
        {"2024-03-03", "Harvest"},
        {"2024-03-04", "Founding (observed)"},  // the Sunday is taken: the next day of the week
        {"2025-03-02", "Founding (observed)"},  // a Saturday in 2025: to the Sunday
        {"2024-06-06", "Storm"},
        {"2024-06-07", ""},  // Friday and Saturday are no closures
        {"2024-06-09", ""},
    };
    for (const auto& [day, name] : named) EXPECT_EQ(week.HolidayName(Day(day)).value_or(""), name) << day;
    EXPECT_TRUE(week.IsSession(Day("2024-06-09")));   // a Sunday
    EXPECT_FALSE(week.IsSession(Day("2024-06-07")));  // a Friday
    // 2024: 366 days, 262 of them Sunday to Thursday, three closed.
    EXPECT_EQ(week.SessionsBetween(Day("2023-12-31"), Day("2024-12-31")), 262 - 3);
    EXPECT_EQ(week.NthSession(Day("2024-06-05"), 1), Day("2024-06-09"));
    EXPECT_EQ(week.NthSession(Day("2024-06-09"), -1), Day("2024-06-05"));
    const auto open = [&](TSerialDay d) { return week.IsSession(d); };
    ExpectWalksAgree(week, open, Day("2023-06-01"), Day("2026-06-01"));
    EXPECT_EQ(ReadCalendarRules("calendar: M\nweek: Monday, Wednesday, Friday\n", "M.txt").Week(), 0x15);
    EXPECT_EQ(ReadCalendarRules("calendar: F\nweek: Friday to Tuesday\n", "F.txt").Week(), 0x73);
}

class BarsWarningTest : public testing::UnitedStatesTest {};

TEST_F(BarsWarningTest, CoverageWarningSpeaksOnlyOutsideTheBars) {
    const std::vector<TSerialDateTime> times{static_cast<double>(Day("1985-01-02")), static_cast<double>(Day("2026-06-12"))};
    const TTradingCalendar nyse = CalendarByCode("XNYS").WithBars(times);
    EXPECT_EQ(nyse.CoverageWarning(Day("1985-01-02"), Day("2026-06-12")), "");
    EXPECT_EQ(nyse.CoverageWarning(Day("1984-06-01"), Day("2028-01-05")),
              "XNYS holidays after 2027 follow today's rules; closures not yet announced are unknown.");
    const TTradingCalendar weekdays = CalendarByCode("weekdays").WithBars(times);
    EXPECT_EQ(weekdays.Code(), "bars");
    EXPECT_EQ(weekdays.CoverageWarning(Day("2026-01-05"), Day("2026-07-01")),
              "The bars run from 1/2/1985 to 6/12/2026; after them only weekends are closed.");
    EXPECT_EQ(weekdays.CoverageWarning(Day("1984-12-31"), Day("2026-07-01")),
              "The bars run from 1/2/1985 to 6/12/2026; before and after them only weekends are closed.");
}

TEST(CalendarNames, BarsNamesAndCodes) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"bars", "bars"}, {"BARS", "bars"}, {"bars+nyse", "bars+XNYS"}, {"Bars+XLON", "bars+XLON"},
        {"bars+weekdays", "bars"}, {"XNYS", "XNYS"}, {"tsx", "XTSE"},
    };
    for (const auto& [name, text] : cases) {
        ASSERT_TRUE(ParseCalendarName(name)) << name;
        EXPECT_EQ(ParseCalendarName(name)->Text(), text) << name;
    }
    for (std::string_view bad : {"bars+", "bars+bars", "bars+XXXX", "barsXNYS", "bars +XNYS"})
        EXPECT_FALSE(ParseCalendarName(bad)) << bad;
    EXPECT_FALSE(CalendarCodeOf("bars"));  // no data file may take the name
}

TEST(CalendarCounts, NthSessionFarAwayFailsAsAnInvalidOperation) {
    const TTradingCalendar calendar = CalendarByCode("weekdays");
    EXPECT_THROW(calendar.NthSession(0, int64_t{1} << 50), EInvalidOp);
    EXPECT_THROW(SessionsFromOffset(NAN), EInvalidOp);
    EXPECT_THROW(SessionsFromOffset(1e300), EInvalidOp);
    EXPECT_THROW(ShiftSessions(calendar, 1e300, 1, TFirstDay::Zero), EInvalidOp);
    EXPECT_THROW(CountSessions(calendar, 0, NAN, TFirstDay::Zero), EInvalidOp);
    EXPECT_THROW(CountSessions(calendar, -INFINITY, 0, TFirstDay::One), EInvalidOp);
}

// The session after or before a day, where the ends of the years leave none.
TEST(CalendarCounts, NextAndPreviousSessionStopAtTheEndsOfTheYears) {
    const TTradingCalendar calendar = CalendarByCode("weekdays");
    struct Case {
        const char* day;
        std::optional<const char*> next, previous;
    };
    const Case cases[] = {
        {"2026-01-02", "2026-01-05", "2026-01-01"},  // a Friday
        {"2026-01-03", "2026-01-05", "2026-01-02"},  // a Saturday
        {"9999-12-30", "9999-12-31", "9999-12-29"},
        {"9999-12-31", std::nullopt, "9999-12-30"},  // the next Monday is in the year 10000
        {"0001-01-01", "0001-01-02", std::nullopt},  // a Monday, the first day of all
        {"0001-01-02", "0001-01-03", "0001-01-01"},
    };
    for (const Case& c : cases) {
        const auto text = [](std::optional<TSerialDay> d) { return d ? IsoDateText(*d) : std::string("none"); };
        EXPECT_EQ(text(calendar.NextSession(Day(c.day))), c.next.value_or("none")) << c.day;
        EXPECT_EQ(text(calendar.PreviousSession(Day(c.day))), c.previous.value_or("none")) << c.day;
    }
}

TEST(CalendarCounts, OffsetsRoundHalfAwayFromZero) {
    const std::pair<double, int64_t> cases[] = {{0.0, 0},  {0.49999999999999994, 0}, {0.5, 1},  {1.5, 2},
                                                {2.5, 3},  {-0.5, -1},               {-2.5, -3}, {-2.4999, -2},
                                                {89.6, 90}};
    for (const auto& [offset, sessions] : cases) EXPECT_EQ(SessionsFromOffset(offset), sessions) << offset;
}

class SessionConventionTest : public testing::UnitedStatesTest {};

struct TShiftCase {
    std::string_view start;  // date-time text
    int64_t n;
    TFirstDay first;
    std::string_view expected;
};

TEST_F(SessionConventionTest, ShiftKeepsTheTimeOfDay) {
    const TTradingCalendar nyse = CalendarByCode("XNYS");
    const TShiftCase cases[] = {
        {"12/20/2024 10:30:00 AM", 1, TFirstDay::Zero, "12/23/2024 10:30:00 AM"},
        {"12/20/2024 10:30:00 AM", 3, TFirstDay::Zero, "12/26/2024 10:30:00 AM"},  // over Christmas
        {"12/20/2024 10:30:00 AM", 3, TFirstDay::One, "12/24/2024 10:30:00 AM"},
        {"12/20/2024", 1, TFirstDay::One, "12/20/2024"},
        {"12/20/2024", 0, TFirstDay::Zero, "12/20/2024"},
        {"12/20/2024", -1, TFirstDay::Zero, "12/19/2024"},
        {"12/20/2024", -2, TFirstDay::One, "12/19/2024"},
        {"12/25/2024 6:00:00 PM", 1, TFirstDay::Zero, "12/26/2024 6:00:00 PM"},  // from a holiday
        {"12/25/2024", -1, TFirstDay::Zero, "12/24/2024"},
        {"12/28/2024", -1, TFirstDay::Zero, "12/27/2024"},  // from a Saturday
        {"1/1/1900 6:00:00 AM", -1, TFirstDay::Zero, "12/29/1899 6:00:00 AM"},  // to before the epoch
    };
    for (const TShiftCase& c : cases) {
        const double result = ShiftSessions(nyse, DateTimeFromText(c.start), c.n, c.first);
        EXPECT_EQ(DateTimeToText(result), c.expected) << c.start << " " << c.n;
    }
    // -1.25 is 29 December 1899 06:00, a Friday; the next session Monday 1 January 1900.
    EXPECT_EQ(ShiftSessions(nyse, -1.25, 1, TFirstDay::Zero), 2.25);
    EXPECT_EQ(ShiftSessions(nyse, 2.25, -1, TFirstDay::Zero), -1.25);
}

TEST_F(SessionConventionTest, DayOneNeedsASession) {
    const TTradingCalendar nyse = CalendarByCode("XNYS");
    ExpectError<EConvertError>([&] { ShiftSessions(nyse, Day("2024-12-25") + 0.5, 5, TFirstDay::One); },
                               "12/25/2024 is not a session of XNYS");
    ExpectError<EConvertError>([&] { ShiftSessions(nyse, Day("2024-12-21"), 5, TFirstDay::One); },
                               "12/21/2024 is not a session of XNYS");
    ExpectError<EConvertError>([&] { CountSessions(nyse, Day("2024-12-21"), Day("2024-12-27"), TFirstDay::One); },
                               "12/21/2024 is not a session of XNYS");
    ExpectError<EConvertError>([&] { CountSessions(nyse, Day("2024-12-25"), Day("2024-12-20"), TFirstDay::One); },
                               "12/25/2024 is not a session of XNYS");
}

struct TCountCase {
    std::string_view start, end;
    TFirstDay first;
    int64_t expected;
};

TEST_F(SessionConventionTest, CountBetweenTwoDates) {
    const TTradingCalendar nyse = CalendarByCode("XNYS");
    const TCountCase cases[] = {
        {"2024-12-20", "2024-12-27", TFirstDay::Zero, 4},   // 23, 24, 26, 27
        {"2024-12-20", "2024-12-27", TFirstDay::One, 5},    // and the 20th
        {"2024-12-27", "2024-12-20", TFirstDay::Zero, -4},  // end first
        {"2024-12-27", "2024-12-20", TFirstDay::One, -5},
        {"2024-12-21", "2024-12-27", TFirstDay::Zero, 4},   // from a Saturday
        {"2024-12-27", "2024-12-21", TFirstDay::One, -4},   // back to a Saturday: 23 to 27 December
        {"2024-12-20", "2024-12-20", TFirstDay::Zero, 0},
        {"2024-12-20", "2024-12-20", TFirstDay::One, 1},
        {"2023-12-31", "2024-12-31", TFirstDay::Zero, 252},
        {"2024-01-02", "2024-12-31", TFirstDay::One, 252},  // 1 January is closed
    };
    for (const TCountCase& c : cases) {
        EXPECT_EQ(CountSessions(nyse, Day(c.start) + 0.75, Day(c.end) + 0.25, c.first), c.expected)
            << c.start << " " << c.end;
    }
    EXPECT_EQ(CountingConventionText(nyse, TFirstDay::Zero), "XNYS sessions, day 0");
    EXPECT_EQ(CountingConventionText(CalendarByCode("weekdays"), TFirstDay::One), "weekdays sessions, day 1");
}

TEST_F(SessionConventionTest, CoverageWarningNamesTheSideLeft) {
    const TTradingCalendar nyse = CalendarByCode("XNYS");
    const std::string after = "XNYS holidays after 2027 follow today's rules; closures not yet announced are unknown.";
    EXPECT_EQ(nyse.CoverageWarning(Day("2027-06-01"), Day("2028-01-03")), after);
    EXPECT_EQ(nyse.CoverageWarning(Day("2100-06-01"), Day("2101-01-03")),
              "XNYS holidays are known for 1950 to 2100; after 12/31/2100 only weekends are closed. " + after);
    EXPECT_EQ(nyse.CoverageWarning(Day("1950-01-03"), Day("1949-12-29")),
              "XNYS holidays are known for 1950 to 2100; before 1/1/1950 only weekends are closed.");
    EXPECT_EQ(nyse.CoverageWarning(Day("1900-01-01"), Day("2200-01-01")),
              "XNYS holidays are known for 1950 to 2100; before 1/1/1950 and after 12/31/2100 only weekends are "
              "closed. " + after);
    EXPECT_EQ(nyse.CoverageWarning(Day("1950-01-01"), Day("2026-06-15")), "");
    EXPECT_EQ(nyse.CoverageWarning(Day("1990-01-01"), Day("2027-12-31")), "");
    EXPECT_EQ(CalendarByCode("weekdays").CoverageWarning(Day("1800-01-01"), Day("2100-01-01")), "");

    const TTradingCalendar xetra = CalendarByCode("XETR");
    const std::string partly =
        "XETR holidays for 2001 to 2015 are only partly known: closures on Whit Monday or the Day of German Unity "
        "may be missing.";
    EXPECT_EQ(xetra.CoverageWarning(Day("2015-12-31"), Day("2015-06-01")), partly);
    EXPECT_EQ(xetra.CoverageWarning(Day("2000-12-31"), Day("2016-01-01")), partly);
    EXPECT_EQ(xetra.CoverageWarning(Day("2018-05-01"), Day("2018-05-31")),
              "XETR holidays for 2018 are only partly known: a closure on Whit Monday (21 May) is not confirmed.");
    EXPECT_EQ(xetra.CoverageWarning(Day("2016-01-01"), Day("2017-12-31")), "");
    EXPECT_EQ(xetra.CoverageWarning(Day("2019-01-01"), Day("2029-12-31")), "");
    EXPECT_EQ(xetra.CoverageWarning(Day("1990-01-01"), Day("2000-12-31")), "");
}

class SessionProjectionTest : public testing::UnitedStatesTest {
protected:
    std::vector<std::string> Project(double start, int32_t count, double increment, int32_t direction,
                                     TFirstDay first, TCycleOptions options = {}) {
        RecordingList list;
        ProjectCycleSessions(start, count, increment, direction, 100, options, CalendarByCode("XNYS"), first, list);
        return list.lines;
    }
};

TEST_F(SessionProjectionTest, LinesAreSessionsReachedByTheRoundedOffsets) {
    const double friday = Day("2024-12-20") + 0.5;
    EXPECT_EQ(Project(friday, 4, 1, 1, TFirstDay::Zero),
              (std::vector<std::string>{"Starting Date:  12/20/2024 12:00:00 PM", "1      12/23/2024 12:00:00 PM",
                                        "2      12/24/2024 12:00:00 PM", "3      12/26/2024 12:00:00 PM",
                                        "4      12/27/2024 12:00:00 PM"}));
    EXPECT_EQ(Project(friday, 2, 1, 1, TFirstDay::One),
              (std::vector<std::string>{"Starting Date:  12/20/2024 12:00:00 PM", "1      12/20/2024 12:00:00 PM",
                                        "2      12/23/2024 12:00:00 PM"}));
    // Offsets 1.5, 3 and 4.5 days: 2, 3 and 5 sessions back.
    EXPECT_EQ(Project(Day("2024-12-27"), 3, 1.5, -1, TFirstDay::Zero),
              (std::vector<std::string>{"Starting Date:  12/27/2024", "1      12/24/2024", "2      12/23/2024",
                                        "3      12/19/2024"}));
    // Squares: 1, 4, 9 sessions.
    EXPECT_EQ(Project(Day("2024-12-20"), 3, 1, 1, TFirstDay::Zero, {.NaturalSquares = true}),
              (std::vector<std::string>{"Starting Date:  12/20/2024", "1      12/23/2024", "4      12/27/2024",
                                        "9      1/6/2025"}));
}

TEST_F(SessionProjectionTest, DayOneFromAHolidayFailsBeforeAnyLine) {
    RecordingList list;
    ExpectError<EConvertError>(
        [&] {
            ProjectCycleSessions(Day("2024-12-25"), 3, 1, 1, 100, {}, CalendarByCode("XNYS"), TFirstDay::One, list);
        },
        "12/25/2024 is not a session of XNYS");
    EXPECT_TRUE(list.lines.empty());
}

TEST(UserHolidays, AddedClosuresCountAndKeepExistingNames) {
    TTradingCalendar calendar = CalendarByCode("XNYS");
    const int64_t before = SessionsInYear(calendar, 2024);
    calendar.AddHolidays({{Day("2024-12-25"), "Mine"},       // already closed
                          {Day("2024-12-28"), "A Saturday"},  // already closed
                          {Day("2024-07-05"), "Bridge day"},
                          {Day("2035-01-03"), "Past the known years"}});
    EXPECT_EQ(SessionsInYear(calendar, 2024), before - 1);
    EXPECT_EQ(calendar.HolidayName(Day("2024-12-25")), "Christmas Day");
    EXPECT_EQ(calendar.HolidayName(Day("2024-07-05")), "Bridge day");
    EXPECT_FALSE(calendar.IsSession(Day("2035-01-03")));
    EXPECT_FALSE(calendar.HolidayName(Day("2024-12-28")).has_value());
    EXPECT_EQ(calendar.LastKnownYear(), 2100);
}

struct TFileCase {
    std::string name;
    std::string text;
    std::vector<THoliday> holidays;
    std::string error;  // "" when the text is good
};

std::ostream& operator<<(std::ostream& os, const TFileCase& c) { return os << c.name; }

class HolidayFileTest : public ::testing::TestWithParam<TFileCase> {};

TEST_P(HolidayFileTest, ReadsOrNamesTheBadLine) {
    const TFileCase& c = GetParam();
    if (c.error.empty()) {
        EXPECT_EQ(ParseHolidayText(c.text, "my.txt"), c.holidays);
    } else {
        ExpectError<EConvertError>([&] { ParseHolidayText(c.text, "my.txt"); }, c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HolidayFileTest,
    ::testing::Values(
        TFileCase{"DatesNamesAndComments",
                  "# office closures\n2024-07-05 Bridge day\n\n  2024-12-31\t New Year's Eve  # half day\n2025-01-02\r\n",
                  {{Day("2024-07-05"), "Bridge day"},
                   {Day("2024-12-31"), "New Year's Eve"},
                   {Day("2025-01-02"), "User holiday"}},
                  ""},
        TFileCase{"HashInsideAName", "2024-07-05 Day#2\n", {{Day("2024-07-05"), "Day#2"}}, ""},
        TFileCase{"Empty", "", {}, ""},
        TFileCase{"BadDate", "2024-07-05\n2024-02-30 Nope\n", {}, "my.txt line 2: \"2024-02-30\" is not a date YYYY-MM-DD"},
        TFileCase{"UsDate", "7/5/2024\n", {}, "my.txt line 1: \"7/5/2024\" is not a date YYYY-MM-DD"},
        TFileCase{"IcsAllDayEvents",
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20240705\r\n"
                  "SUMMARY:Bridge\r\n  day\\, long\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20241230\r\n"
                  "DTEND;VALUE=DATE:20250101\r\nBEGIN:VALARM\r\nDTSTART:20241229T090000\r\nEND:VALARM\r\n"
                  "SUMMARY:Year end\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nDTSTART:20240801T090000Z\r\n"
                  "SUMMARY:A meeting\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                  {{Day("2024-07-05"), "Bridge day, long"},
                   {Day("2024-12-30"), "Year end"},
                   {Day("2024-12-31"), "Year end"}},
                  ""},
        TFileCase{"IcsBadDate",
                  "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:2024075\nEND:VEVENT\nEND:VCALENDAR\n", {},
                  "my.txt line 3: \"2024075\" is not a date YYYYMMDD"},
        TFileCase{"IcsRecurring",
                  "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20240705\nRRULE:FREQ=YEARLY\nEND:VEVENT\n"
                  "END:VCALENDAR\n",
                  {}, "my.txt line 4: RRULE is not supported: give each closure as its own event"},
        TFileCase{"IcsEndBeforeStart",
                  "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20240705\nDTEND;VALUE=DATE:20240705\n"
                  "END:VEVENT\nEND:VCALENDAR\n",
                  {}, "my.txt line 2: the event ends before it starts"},
        TFileCase{"IcsUnfinished", "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20240705\nEND:VEVENT\n", {},
                  "my.txt line 4: missing END:VCALENDAR"},
        TFileCase{"IcsNoColon", "BEGIN:VCALENDAR\nnonsense\nEND:VCALENDAR\n", {},
                  "my.txt line 2: not an iCalendar content line"},
        // Bounds: a line, an unfolded content line, an event's days.
        TFileCase{"LineTooLong", "2024-07-05 " + std::string(990, 'x') + "\n", {},
                  "my.txt line 1: the line is longer than 1000 bytes"},
        TFileCase{"LongestLine", "2024-07-05 " + std::string(989, 'x') + "\n",
                  {{Day("2024-07-05"), std::string(989, 'x')}}, ""},
        TFileCase{"IcsFoldedLineTooLong",
                  "BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:x\n" + [] {
                      std::string folds;
                      for (int i = 0; i < 11; ++i) folds += " " + std::string(999, 'y') + "\n";
                      return folds;
                  }() + "END:VEVENT\nEND:VCALENDAR\n",
                  {}, "my.txt line 3: the content line is longer than 10000 bytes"},
        TFileCase{"IcsYearLongEvent",
                  "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20240705\nDTEND;VALUE=DATE:20250705\n"
                  "SUMMARY:Typo\nEND:VEVENT\nEND:VCALENDAR\n",
                  {}, "my.txt line 2: the event lasts 365 days; a closure of more than 31 days is refused"},
        TFileCase{"IcsMonthLongEvent",
                  "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20240801\nDTEND;VALUE=DATE:20240901\n"
                  "SUMMARY:Summer\nEND:VEVENT\nEND:VCALENDAR\n",
                  [] {
                      std::vector<THoliday> days;
                      for (TSerialDay d = Day("2024-08-01"); d <= Day("2024-08-31"); ++d) days.push_back({d, "Summer"});
                      return days;
                  }(),
                  ""},
        // A date-time start is no all-day closure whether or not its type is
        // stated; a stated date is one.
        TFileCase{"IcsDateTimeStatedOrNot",
                  "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE-TIME:20240105T100000\nSUMMARY:Meeting\nEND:VEVENT\n"
                  "BEGIN:VEVENT\nDTSTART;TZID=Europe/London;VALUE=DATE-TIME:20240108T100000\nEND:VEVENT\n"
                  "BEGIN:VEVENT\nDTSTART:20240109T100000\nEND:VEVENT\n"
                  "BEGIN:VEVENT\nDTSTART;X-NOTE=VALUE=DATE;VALUE=DATE:20240110\nSUMMARY:Closed\nEND:VEVENT\nEND:VCALENDAR\n",
                  {{Day("2024-01-10"), "Closed"}},
                  ""},
        // Overlapping events close each day once, under the first event's name.
        TFileCase{"IcsOverlappingEvents",
                  "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20240102\nDTEND;VALUE=DATE:20240104\nSUMMARY:A\n"
                  "END:VEVENT\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20240101\nDTEND;VALUE=DATE:20240105\nSUMMARY:B\n"
                  "END:VEVENT\nEND:VCALENDAR\n",
                  {{Day("2024-01-02"), "A"}, {Day("2024-01-03"), "A"}, {Day("2024-01-01"), "B"}, {Day("2024-01-04"), "B"}},
                  ""},
        // Every component begun is ended, in order, inside the one calendar.
        TFileCase{"IcsComponentLeftOpen",
                  "BEGIN:VCALENDAR\nBEGIN:VTODO\nSUMMARY:Call\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20240705\nEND:VEVENT\n"
                  "END:VCALENDAR\n",
                  {}, "my.txt line 7: END:VCALENDAR while the VTODO of line 2 is open"},
        TFileCase{"IcsAlarmLeftOpen",
                  "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20240705\nBEGIN:VALARM\nEND:VEVENT\nEND:VCALENDAR\n",
                  {}, "my.txt line 5: END:VEVENT while the VALARM of line 4 is open"},
        TFileCase{"IcsSecondCalendarInside",
                  "BEGIN:VCALENDAR\nBEGIN:VCALENDAR\nEND:VCALENDAR\nEND:VCALENDAR\n",
                  {}, "my.txt line 2: a VCALENDAR inside a VCALENDAR"},
        TFileCase{"IcsEndWithoutBegin",
                  "BEGIN:VCALENDAR\nEND:VTODO\nEND:VCALENDAR\n",
                  {}, "my.txt line 2: END:VTODO while the VCALENDAR of line 1 is open"},
        TFileCase{"IcsOtherComponentsEnded",
                  "BEGIN:VCALENDAR\nBEGIN:VTIMEZONE\nTZID:Europe/London\nBEGIN:STANDARD\nDTSTART:19701025T020000\n"
                  "END:STANDARD\nEND:VTIMEZONE\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20240705\nEND:VEVENT\nEND:VCALENDAR\n",
                  {{Day("2024-07-05"), "User holiday"}},
                  ""},
        // A quoted bad text is cut and its bytes that do not print escaped;
        // UTF-8 letters stay as they are.
        TFileCase{"BadDateWithControlBytes", std::string("2024-07-0\x01\x7F\xFF f\xC3\xAAte\n"), {},
                  "my.txt line 1: \"2024-07-0\\x01\\x7F\\xFF\" is not a date YYYY-MM-DD"},
        TFileCase{"BadDateCut", std::string(60, '9') + "\n", {},
                  "my.txt line 1: \"" + std::string(40, '9') + "...\" is not a date YYYY-MM-DD"},
        TFileCase{"IcsBadDateQuoted",
                  "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:2024\x1b[2J\nEND:VEVENT\nEND:VCALENDAR\n", {},
                  "my.txt line 3: \"2024\\x1B[2J\" is not a date YYYYMMDD"}),
    [](const auto& info) { return info.param.name; });

TEST(UserHolidays, FilesBeyondTheSizeBoundAreRefused) {
    const std::string tooLarge = ::testing::TempDir() + "horavant_holidays_too_large.txt";
    std::filesystem::resize_file((std::ofstream(tooLarge), tooLarge), kMaxHolidayFileBytes + 1);
    ExpectError<EConvertError>([&] { ReadHolidayFile(tooLarge); },
                               "Cannot read the holiday file " + tooLarge + ": larger than 16777216 bytes");
    std::filesystem::remove(tooLarge);
    // A device without end stops at the bound.
    ExpectError<EConvertError>([] { ReadHolidayFile("/dev/zero"); },
                               "Cannot read the holiday file /dev/zero: larger than 16777216 bytes");
}

TEST(UserHolidays, FileThatCannotBeReadIsNamed) {
    ExpectError<EConvertError>([] { ReadHolidayFile("/nonexistent/holidays.txt"); },
                               "Cannot read the holiday file /nonexistent/holidays.txt: No such file or directory");
    ExpectError<EConvertError>([] { ReadHolidayFile("/tmp"); }, "Cannot read the holiday file /tmp: Is a directory");
}

TEST(CalendarRules, BadRuleLinesAreNamed) {
    const std::pair<std::string_view, std::string> cases[] = {
        {"years: 1990-2030\n", "t.txt line 1: the file must start with \"calendar:\""},
        {"calendar: X\nyears: 1990-2030\nholiday: A | fifth Monday of Smarch | none |\n",
         "t.txt line 3: bad date rule \"fifth Monday of Smarch\""},
        {"calendar: X\nyears: 1990-2030\nholiday: A | May 1 | sometimes |\n",
         "t.txt line 3: bad weekend rule \"sometimes\""},
        {"calendar: X\nyears: 1990-2030\nholiday: A | May 1 | none\n",
         "t.txt line 3: a holiday is NAME | DATE RULE | WEEKEND RULE | YEARS"},
        {"calendar: X\nclosed: 2001-09-14 to 2001-09-11 | Backwards\n",
         "t.txt line 2: bad closure dates \"2001-09-14 to 2001-09-11\""},
        {"calendar: X\nholiday: A | May 1 | none |\n", "t.txt: holidays without a \"years:\" line"},
        {"calendar: X\npartly known: 2000-1999 | x\n",
         "t.txt line 2: partly known years are YEAR or FIRST-LAST | WHAT MAY BE MISSING"},
        {"calendar: X\nyears: 1990-2030\npublished: 2031\n", "t.txt: the published year must lie in the \"years:\" range"},
        {"calendar: X\naliases: A B\n", "t.txt line 2: aliases are names without spaces, separated by commas"},
        {"calendar: X\nyears: 1990-2030\nholiday: A | lunar 13/1 | none |\n", "t.txt line 3: bad date rule \"lunar 13/1\""},
        {"calendar: X\nyears: 1990-2030\nholiday: A | lunar 1/30 | none |\n", "t.txt line 3: bad date rule \"lunar 1/30\""},
        {"calendar: X\nyears: 1990-2030\nholiday: A | solar term 17 degrees | none |\n",
         "t.txt line 3: bad date rule \"solar term 17 degrees\""},
        {"calendar: X\nyears: 1990-2030\nholiday: A | May 2 when May 1 is a Monday | none |\n",
         "t.txt line 3: a condition is \"when DATE, DATE or DATE is a Sunday\""},
        {"calendar: X\nyears: 1990-2030\nholiday: A | May 2 when May 1 or Mai 3 is a Sunday | none |\n",
         "t.txt line 3: bad date rule \"Mai 3\""},
        {"calendar: X\nweek: Sunday to Funday\n", "t.txt line 2: a week is DAY to DAY, or days separated by commas"},
        {"calendar: X\nweek: Monday, Monday\n",
         "t.txt line 2: a week is DAY to DAY, or days separated by commas, each once"},
        {"calendar: X\nweek: Monday to Friday\nweek: Monday to Friday\n", "t.txt line 3: a second \"week:\" line"},
        {"calendar: X\nyears: 1990-2030\nholiday: A | May 1 | none |\nweek: Sunday to Thursday\n",
         "t.txt line 4: the week must come before the holidays"},
    };
    for (const auto& [text, error] : cases) {
        ExpectError<EConvertError>([&] { ReadCalendarRules(text, "t.txt"); }, error);
    }
}

TEST(CalendarRules, IsoDates) {
    EXPECT_EQ(IsoDateDay("2000-03-24"), 36609);
    for (std::string_view bad : {"2000-3-24", "2000-03-24 ", "+200-03-24", "2000-02-30", "0000-01-01", "2000/03/24"}) {
        EXPECT_FALSE(IsoDateDay(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace horavant
