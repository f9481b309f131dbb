// The Tokyo, Hong Kong and Sydney calendars: whole years of closures as the
// exchanges and governments published them, the rules behind them (the
// equinoxes, substitute and citizens' holidays, the Sunday rules of Hong
// Kong's lists), yearly session counts and the aliases.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/iso_date.h"
#include "sessions/calendar_rules.h"
#include "sessions/calendars.h"
#include "sessions/chinese_calendar.h"
#include "sessions/session_hours.h"

namespace horavant {
namespace {

TSerialDay Day(std::string_view iso) { return *IsoDateDay(iso); }

std::vector<std::string> ClosedIn(const TTradingCalendar& calendar, int year) {
    std::vector<std::string> days;
    for (const THoliday& h : calendar.HolidaysBetween(Day(std::to_string(year) + "-01-01"), Day(std::to_string(year) + "-12-31")))
        days.push_back(IsoDateText(h.Day));
    return days;
}

struct TYearClosures {
    std::string_view code;
    int year;
    std::vector<std::string> closed;
};

TEST(AsiaPacificCalendars, ClosuresOfWholeYears) {
    const TYearClosures cases[] = {
        // The National Foundation Day, the Autumnal Equinox Day and Culture Day on
        // Sundays: the Mondays after.
        {"XTKS", 2024,
         {"2024-01-01", "2024-01-02", "2024-01-03", "2024-01-08", "2024-02-12", "2024-02-23", "2024-03-20", "2024-04-29",
          "2024-05-03", "2024-05-06", "2024-07-15", "2024-08-12", "2024-09-16", "2024-09-23", "2024-10-14", "2024-11-04",
          "2024-12-31"}},
        // Greenery Day on a Sunday: the next day that is not a holiday, Tuesday 6 May.
        {"XTKS", 2025,
         {"2025-01-01", "2025-01-02", "2025-01-03", "2025-01-13", "2025-02-11", "2025-02-24", "2025-03-20", "2025-04-29",
          "2025-05-05", "2025-05-06", "2025-07-21", "2025-08-11", "2025-09-15", "2025-09-23", "2025-10-13", "2025-11-03",
          "2025-11-24", "2025-12-31"}},
        // The accession: ten days off from 27 April to 6 May.
        {"XTKS", 2019,
         {"2019-01-01", "2019-01-02", "2019-01-03", "2019-01-14", "2019-02-11", "2019-03-21", "2019-04-29", "2019-04-30",
          "2019-05-01", "2019-05-02", "2019-05-03", "2019-05-06", "2019-07-15", "2019-08-12", "2019-09-16", "2019-09-23",
          "2019-10-14", "2019-10-22", "2019-11-04", "2019-12-31"}},
        // The Olympic year: Marine Day, Sports Day and Mountain Day moved; the
        // trading system's failure of 1 October.
        {"XTKS", 2020,
         {"2020-01-01", "2020-01-02", "2020-01-03", "2020-01-13", "2020-02-11", "2020-02-24", "2020-03-20", "2020-04-29",
          "2020-05-04", "2020-05-05", "2020-05-06", "2020-07-23", "2020-07-24", "2020-08-10", "2020-09-21", "2020-09-22",
          "2020-10-01", "2020-11-03", "2020-11-23", "2020-12-31"}},
        // Lunar New Year's Day on a Sunday gives the fourth day; National Day
        // on a Sunday the Monday; the typhoons and the black rainstorm.
        {"XHKG", 2023,
         {"2023-01-02", "2023-01-23", "2023-01-24", "2023-01-25", "2023-04-05", "2023-04-07", "2023-04-10", "2023-05-01",
          "2023-05-26", "2023-06-22", "2023-07-17", "2023-09-01", "2023-09-08", "2023-10-02", "2023-10-23", "2023-12-25",
          "2023-12-26"}},
        {"XHKG", 2024,
         {"2024-01-01", "2024-02-12", "2024-02-13", "2024-03-29", "2024-04-01", "2024-04-04", "2024-05-01", "2024-05-15",
          "2024-06-10", "2024-07-01", "2024-09-06", "2024-09-18", "2024-10-01", "2024-10-11", "2024-12-25", "2024-12-26"}},
        // Ching Ming on a Sunday before Easter Monday: the Tuesday.
        {"XHKG", 2021,
         {"2021-01-01", "2021-02-12", "2021-02-15", "2021-04-02", "2021-04-05", "2021-04-06", "2021-05-19", "2021-06-14",
          "2021-07-01", "2021-09-22", "2021-10-01", "2021-10-13", "2021-10-14", "2021-12-27"}},
        {"XASX", 2024,
         {"2024-01-01", "2024-01-26", "2024-03-29", "2024-04-01", "2024-04-25", "2024-06-10", "2024-12-25", "2024-12-26"}},
        // New Year's Day on a Saturday, Christmas on a Sunday; the day of mourning.
        {"XASX", 2022,
         {"2022-01-03", "2022-01-26", "2022-04-15", "2022-04-18", "2022-04-25", "2022-06-13", "2022-09-22", "2022-12-26",
          "2022-12-27"}},
        // Anzac Day on a Sunday is not moved.
        {"XASX", 2021,
         {"2021-01-01", "2021-01-26", "2021-04-02", "2021-04-05", "2021-06-14", "2021-12-27", "2021-12-28"}},
    };
    for (const TYearClosures& c : cases) EXPECT_EQ(ClosedIn(CalendarByCode(c.code), c.year), c.closed) << c.code << " " << c.year;
}

TEST(AsiaPacificCalendars, JapaneseRulesAcrossTheYears) {
    const TTradingCalendar xtks = CalendarByCode("XTKS");
    const std::pair<std::string_view, std::string_view> named[] = {
        {"1998-05-04", "Citizens' Holiday"},  // between Constitution Memorial Day and Children's Day, until 2006
        {"2009-09-22", "Citizens' Holiday"},  // between Respect for the Aged Day and the equinox
        {"2015-09-22", "Citizens' Holiday"},
        {"2026-09-22", "Citizens' Holiday"},
        // The later years of that rule, by the same rules.
        {"2032-09-21", "Citizens' Holiday"},
        {"2037-09-22", "Citizens' Holiday"},
        {"2043-09-22", "Citizens' Holiday"},
        {"2049-09-21", "Citizens' Holiday"},
        {"2054-09-22", "Citizens' Holiday"},
        {"2060-09-21", "Citizens' Holiday"},
        {"2031-09-23", "Autumnal Equinox Day"},  // a week after the Monday holiday: no day between
        {"2031-09-22", ""},
        {"2099-12-31", "Market holiday (December 31)"},
        {"2100-01-04", ""},
        {"2012-09-22", ""},  // a Saturday
        {"1999-01-15", "Coming of Age Day"},
        {"2000-01-10", "Coming of Age Day"},  // the second Monday from 2000
        {"2002-07-22", ""},  // Marine Day on a Saturday moves nowhere
        {"2003-07-21", "Marine Day"},  // the third Monday from 2003
        {"2016-08-11", "Mountain Day"},
        {"2018-12-24", "Emperor's Birthday (observed)"},
        // Greenery Day on a Sunday, with Monday and Tuesday holidays: the
        // Tuesday after them, by the rule of 2007.
        {"2008-05-06", "Greenery Day (observed)"},
        {"2021-08-09", "Mountain Day (observed)"},
        {"1990-11-12", "Enthronement ceremony of Emperor Akihito"},
    };
    for (const auto& [day, name] : named) EXPECT_EQ(xtks.HolidayName(Day(day)).value_or(""), name) << day;
}

// Hong Kong's rules before and after they changed in 2011, and the days the
// weather closed the market (until it began to trade through it).
TEST(AsiaPacificCalendars, HongKongRulesAcrossTheYears) {
    const TTradingCalendar xhkg = CalendarByCode("XHKG");
    const std::pair<std::string_view, std::string_view> named[] = {
        // The second day of the Lunar New Year on a Sunday: the day preceding
        // the New Year's Day, not a fourth day, before 2011.
        {"2000-02-04", "The day preceding Lunar New Year's Day"},
        {"2000-02-08", ""},
        {"2003-01-31", "The day preceding Lunar New Year's Day"},
        {"2003-02-04", ""},
        // From 2011 a Sunday among the three days gives the fourth day.
        {"2013-02-13", "Lunar New Year's Day (observed)"},
        {"2021-02-15", "The third day of Lunar New Year (observed)"},
        // The day after Mid-Autumn on a Sunday: nothing added before 2011, the
        // second day after it from then.
        {"2002-09-23", ""},
        {"2009-10-05", ""},
        {"2022-09-12", "The day following the Chinese Mid-Autumn Festival (observed)"},
        // Ching Ming on Easter Sunday, and on the Saturday after Good Friday.
        {"2026-04-07", "Ching Ming Festival (observed)"},
        {"2042-04-08", "Ching Ming Festival (observed)"},
        // Chung Yeung on National Day and then a Sunday: the Monday.
        {"2033-10-03", "Chung Yeung Festival (observed)"},
        {"1999-12-31", "The day before the millennium New Year (a general holiday)"},
        {"2008-08-22", "Typhoon Nuri (signal No. 8)"},
        {"2016-08-02", "Tropical storm Nida (signal No. 8)"},
        {"2020-10-13", "Tropical storm Nangka (signal No. 8)"},
        {"2020-08-19", ""},  // only the morning was lost
        {"2021-10-13", "Typhoon Kompasu (signal No. 8)"},
        {"2023-10-09", ""},
        {"2024-09-06", "Typhoon Yagi (signal No. 8)"},
    };
    for (const auto& [day, name] : named) EXPECT_EQ(xhkg.HolidayName(Day(day)).value_or(""), name) << day;
    // The eve of the Lunar New Year is a half day only when it is a session.
    const TSessionHours& hours = *xhkg.SessionHours();
    EXPECT_EQ(hours.NoteOn(Day("2000-02-03")), "");
    EXPECT_EQ(hours.NoteOn(Day("2001-01-23")), "early close (Lunar New Year's Eve)");
    // The years the weather may have closed the market unseen are said to be partly known.
    EXPECT_EQ(xhkg.CoverageWarning(Day("2015-01-01"), Day("2015-12-31")),
              "XHKG holidays for 1999 to 2015 are only partly known: whole days closed by typhoon or rainstorm "
              "warnings may be missing.");
    EXPECT_EQ(xhkg.CoverageWarning(Day("2016-01-01"), Day("2026-12-31")), "");
}

TEST(AsiaPacificCalendars, SydneyRulesAcrossTheYears) {
    const TTradingCalendar xasx = CalendarByCode("XASX");
    const std::pair<std::string_view, std::string_view> named[] = {
        {"1999-12-31", "Millennium New Year's Eve"},
        // Anzac Day on Easter Monday: the Tuesday after.
        {"2011-04-25", "Easter Monday"},
        {"2011-04-26", "Anzac Day (observed)"},
        // Anzac Day on a Saturday or Sunday is not moved.
        {"2015-04-27", ""},
        {"2021-04-26", ""},
        {"2023-04-25", "Anzac Day"},
        // The rules through 2100: Anzac Day on Easter Monday again in 2095;
        // New Year's Day on a Saturday and Christmas on a Sunday in 2033.
        {"2095-04-26", "Anzac Day (observed)"},
        {"2033-01-03", "New Year's Day (observed)"},
        {"2033-12-26", "Boxing Day"},
        {"2033-12-27", "Christmas Day (observed)"},
        {"2100-12-24", ""},
        {"2100-12-27", "Christmas Day (observed)"},
        {"2100-12-28", "Boxing Day (observed)"},
        {"2100-06-14", "King's Birthday"},
    };
    for (const auto& [day, name] : named) EXPECT_EQ(xasx.HolidayName(Day(day)).value_or(""), name) << day;
}

// Every general holiday of Hong Kong on a weekday from 1999 to 2030, as the
// government's lists give them: the rules and the computed Chinese calendar
// give each of these days, and no other (but the days the weather closed).
TEST(AsiaPacificCalendars, HongKongListsOfGeneralHolidaysReproduced) {
    std::ifstream file(std::string(HORAVANT_CALENDAR_FIXTURES) + "/hong_kong_general_holidays.txt");
    ASSERT_TRUE(file) << "no list of Hong Kong's general holidays";
    std::map<int, std::vector<std::string>> listed;
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] != '#') listed[std::stoi(line.substr(0, 4))].push_back(line.substr(0, 10));
    ASSERT_EQ(listed.size(), 32u);
    const TTradingCalendar xhkg = CalendarByCode("XHKG");
    for (const auto& [year, days] : listed) {
        std::vector<std::string> computed;
        for (const THoliday& h : xhkg.HolidaysBetween(Day(std::to_string(year) + "-01-01"), Day(std::to_string(year) + "-12-31")))
            if (h.Name.find("signal No. 8") == std::string::npos && h.Name.find("rainstorm") == std::string::npos)
                computed.push_back(IsoDateText(h.Day));
        EXPECT_EQ(computed, days) << year;
    }
}

// The Chinese calendar's days against those published: the Lunar New Years
// of 1999 to 2050 (the Hong Kong Observatory's tables), and the months after
// the leap month of 2033, the year the rule for leap months decides.
TEST(AsiaPacificCalendars, ChineseCalendarDays) {
    const std::string_view newYears[] = {
        "1999-02-16", "2000-02-05", "2001-01-24", "2002-02-12", "2003-02-01", "2004-01-22", "2005-02-09", "2006-01-29",
        "2007-02-18", "2008-02-07", "2009-01-26", "2010-02-14", "2011-02-03", "2012-01-23", "2013-02-10", "2014-01-31",
        "2015-02-19", "2016-02-08", "2017-01-28", "2018-02-16", "2019-02-05", "2020-01-25", "2021-02-12", "2022-02-01",
        "2023-01-22", "2024-02-10", "2025-01-29", "2026-02-17", "2027-02-06", "2028-01-26", "2029-02-13", "2030-02-03",
        "2031-01-23", "2032-02-11", "2033-01-31", "2034-02-19", "2035-02-08", "2036-01-28", "2037-02-15", "2038-02-04",
        "2039-01-24", "2040-02-12", "2041-02-01", "2042-01-22", "2043-02-10", "2044-01-30", "2045-02-17", "2046-02-06",
        "2047-01-26", "2048-02-14", "2049-02-02", "2050-01-23"};
    for (const std::string_view day : newYears) {
        const int year = std::stoi(std::string(day.substr(0, 4)));
        EXPECT_EQ(LunarDay(year, 1, 1), Day(day)) << day;
    }
    EXPECT_EQ(LunarDay(2033, 8, 15), Day("2033-09-08"));
    EXPECT_EQ(LunarDay(2033, 11, 1), Day("2033-11-22"));
    EXPECT_EQ(LunarDay(2033, 12, 1), Day("2034-01-20"));  // after the leap eleventh month
    // The first month of 2024 has 29 days: its new moon of 10 March fell at 17:00 Hong Kong time.
    EXPECT_EQ(LunarDay(2024, 1, 30), std::nullopt);
    EXPECT_EQ(LunarDay(2024, 2, 1), Day("2024-03-10"));
}

// The years the lists do not reach: each lunar holiday and Ching Ming on the
// day the computation gives it, or, when that is a Sunday, the Monday closed.
TEST(AsiaPacificCalendars, HongKongLunarHolidaysFollowTheComputationTo2100) {
    const TTradingCalendar xhkg = CalendarByCode("XHKG");
    for (int year = 2031; year <= 2100; ++year) {
        std::vector<TSerialDay> days{SolarTermDay(year, 15)};
        for (const auto& [month, day] : {std::pair{1, 1}, {1, 2}, {1, 3}, {4, 8}, {5, 5}, {8, 16}, {9, 9}})
            days.push_back(*LunarDay(year, month, day));
        for (const TSerialDay day : days) {
            const TSerialDay closed = WeekdayOf(day) == 6 ? day + 1 : day;
            if (WeekdayOf(closed) < 5) { EXPECT_FALSE(xhkg.IsSession(closed)) << year << " " << IsoDateText(day); }
        }
        // Lunar New Year's eve is a half day when it is a session.
        const TSerialDay eve = *LunarDay(year, 1, 1) - 1;
        if (xhkg.IsSession(eve)) { EXPECT_EQ(xhkg.SessionHours()->NoteOn(eve), "early close (Lunar New Year's Eve)") << year; }
    }
}

// The equinox days of the observatory's rule are the days of the equinoxes
// in Japan Standard Time, as the ephemeris gives them, in every year Tokyo's
// calendar knows (a Saturday or Sunday equinox closes nothing).
TEST(AsiaPacificCalendars, EquinoxRuleAgreesWithTheEphemeris) {
    const TTradingCalendar xtks = CalendarByCode("XTKS");
    for (int year = 1990; year <= 2100; ++year) {
        for (const int degrees : {0, 180}) {
            const TSerialDay equinox = SolarTermDayAt(year, degrees, 9);
            const std::string_view name = degrees == 0 ? "Vernal Equinox Day" : "Autumnal Equinox Day";
            if (IsWeekday(equinox)) { EXPECT_EQ(xtks.HolidayName(equinox).value_or(""), name) << year; }
            // Its neighbours are no equinox day (the Monday after a Sunday one is its substitute).
            for (const TSerialDay other : {equinox - 1, equinox + 1})
                EXPECT_NE(xtks.HolidayName(other).value_or(""), name) << year;
        }
    }
    // The later constants: 2100 is no leap year, so its equinoxes fall a day
    // later than the first constants would put them (Friday 19 March, which
    // stays a session; the equinox is Saturday 20 March).
    EXPECT_EQ(SolarTermDayAt(2100, 0, 9), Day("2100-03-20"));
    EXPECT_TRUE(xtks.IsSession(Day("2100-03-19")));
    EXPECT_EQ(xtks.HolidayName(Day("2100-09-23")).value_or(""), "Autumnal Equinox Day");
}

// The equinox days by the published rule, against the days the National
// Astronomical Observatory of Japan announced.
TEST(AsiaPacificCalendars, EquinoxDays) {
    const TTradingCalendar xtks = CalendarByCode("XTKS");
    for (const std::string_view day : {"2012-03-20", "2013-03-20", "2023-03-21", "2025-03-20", "2000-09-23", "2010-09-23",
                                       "2012-09-22", "2016-09-22", "2019-09-23", "2020-09-22", "2025-09-23"}) {
        const TSerialDay d = Day(day);
        // A Saturday or Sunday is no closure; its neighbours are no equinox.
        if (IsWeekday(d)) { EXPECT_NE(xtks.HolidayName(d).value_or("").find("Equinox Day"), std::string::npos) << day; }
        for (const TSerialDay other : {d - 1, d + 1})
            EXPECT_EQ(xtks.HolidayName(other).value_or("").find("Equinox Day"), std::string::npos) << day;
    }
}

// Sessions of whole years, from the holiday lists the exchanges published.
TEST(AsiaPacificCalendars, SessionsOfWholeYears) {
    const struct {
        std::string_view code;
        int year;
        int64_t sessions;
    } cases[] = {{"XTKS", 2019, 241}, {"XTKS", 2024, 245}, {"XTKS", 2025, 243}, {"XHKG", 2024, 246},
                 {"XASX", 2024, 254}, {"XASX", 2022, 251}};
    for (const auto& c : cases) {
        const TTradingCalendar calendar = CalendarByCode(c.code);
        EXPECT_EQ(calendar.SessionsBetween(Day(std::to_string(c.year - 1) + "-12-31"), Day(std::to_string(c.year) + "-12-31")),
                  c.sessions)
            << c.code << " " << c.year;
    }
}

TEST(AsiaPacificCalendars, AliasesInAnyCase) {
    for (const auto& [alias, code] : {std::pair{"TSE", "XTKS"}, {"jpx", "XTKS"}, {"HKEX", "XHKG"}, {"hkex", "XHKG"},
                                      {"ASX", "XASX"}, {"xasx", "XASX"}})
        EXPECT_EQ(CalendarByCode(alias).Code(), code) << alias;
}

// Outside the years it knows, a calendar closes only weekends and says so.
TEST(AsiaPacificCalendars, CoverageIsStated) {
    EXPECT_EQ(CalendarByCode("XHKG").CoverageWarning(Day("1998-12-01"), Day("1998-12-31")),
              "XHKG holidays are known for 1999 to 2100; before 1/1/1999 only weekends are closed.");
    for (const std::string_view code : {"XTKS", "XHKG", "XASX"}) {
        const std::string name(code);
        EXPECT_EQ(CalendarByCode(code).CoverageWarning(Day("2100-12-30"), Day("2101-01-02")),
                  name + " holidays are known for " + (code == "XTKS" ? "1990" : code == "XHKG" ? "1999" : "1994") +
                      " to 2100; after 12/31/2100 only weekends are closed. " + name +
                      " holidays after 2026 follow today's rules; closures not yet announced are unknown.");
    }
    EXPECT_EQ(CalendarByCode("XTKS").CoverageWarning(Day("2024-01-01"), Day("2024-12-31")), "");
}

}  // namespace
}  // namespace horavant
