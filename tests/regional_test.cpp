#include "text/regional.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "shared_checks.h"
#include "test_support.h"

namespace horavant {
namespace {

const std::array<std::string, 12> kEnglishMonths{"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
const std::array<std::string, 7> kEnglishDays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};

TEST(UnitedStatesFormats, AreTheExamplesSettings) {
    const TRegionalFormats f = UnitedStatesFormats();
    EXPECT_EQ(f.DecimalMark, '.');
    EXPECT_EQ(f.DateDelimiter, '/');
    EXPECT_EQ(f.TimeDelimiter, ':');
    EXPECT_EQ(f.ShortDatePattern, "M/d/yyyy");
    EXPECT_EQ(f.LongDatePattern, "dddd, MMMM d, yyyy");
    EXPECT_EQ(f.LongTimePattern, "h:mm:ss AMPM");
    EXPECT_EQ(f.ShortTimePattern, "h:mm AMPM");
    EXPECT_EQ(f.AmWord, "AM");
    EXPECT_EQ(f.PmWord, "PM");
    EXPECT_EQ(f.DateFieldOrder, TDateFieldOrder::MonthDayYear);
    EXPECT_EQ(f.MonthNames, kEnglishMonths);
    EXPECT_EQ(f.DayNames, kEnglishDays);
    EXPECT_EQ(f.MonthAbbreviations[8], "Sep");
    EXPECT_EQ(f.DayAbbreviations[0], "Sun");
    EXPECT_EQ(f.ShortYearLookback, 50);
    EXPECT_EQ(f.PrimaryLanguage, 9);
    EXPECT_EQ(f.CalendarType, 1);
    EXPECT_FALSE(f.DoubleByteSystem);
    EXPECT_TRUE(f.EraNames.empty());
    EXPECT_TRUE(f.EraYearOffsets.empty());
}

// ---------------------------------------------------------------------------
// The rules of the record, applied to items directly.

TEST(RegionalFormatsFromItems, NothingSuppliedGivesEveryFallback) {
    TLocaleItems none;
    none.PrimaryLanguage = 7;
    // The fallbacks differ from the United States record in the date
    // patterns and the AM/PM words alone.
    TRegionalFormats expected = UnitedStatesFormats();
    expected.ShortDatePattern = "m/d/yy";
    expected.LongDatePattern = "mmmm d, yyyy";
    expected.AmWord = "am";
    expected.PmWord = "pm";
    expected.PrimaryLanguage = 7;
    EXPECT_EQ(RegionalFormatsFromItems(none), expected);
}

TEST(RegionalFormatsFromItems, OneCharacterFieldsFallBackWhenNotExactlyOneCharacter) {
    struct Case {
        std::optional<std::string> item;
        char decimal;
    };
    const Case cases[] = {{",", ','}, {"", '.'}, {",,", '.'}, {"\xD9\xAB", '.'}, {std::nullopt, '.'}};
    for (const auto& c : cases) {
        TLocaleItems items = UnitedStatesLocaleItems();
        items.DecimalSeparator = c.item;
        items.DateSeparator = c.item;
        items.TimeSeparator = c.item;
        const TRegionalFormats f = RegionalFormatsFromItems(items);
        const std::string shown = c.item ? "'" + *c.item + "'" : "missing";
        EXPECT_EQ(f.DecimalMark, c.decimal) << shown;
        EXPECT_EQ(f.DateDelimiter, c.decimal == '.' ? '/' : c.decimal) << shown;
        EXPECT_EQ(f.TimeDelimiter, c.decimal == '.' ? ':' : c.decimal) << shown;
    }
}

TEST(RegionalFormatsFromItems, TextFieldsKeepEmptyTextsNamesDoNot) {
    TLocaleItems items = UnitedStatesLocaleItems();
    items.AmText = "";
    items.PmText = "";
    items.LongDate = "";
    items.MonthNames[0] = "";
    items.MonthAbbreviations[11] = "";
    items.DayNames[0] = "";
    items.DayAbbreviations[6] = std::nullopt;
    items.MonthNames[1] = "Februar";
    const TRegionalFormats f = RegionalFormatsFromItems(items);
    EXPECT_EQ(f.AmWord, "");
    EXPECT_EQ(f.PmWord, "");
    EXPECT_EQ(f.LongDatePattern, "");
    EXPECT_EQ(f.MonthNames[0], "January");
    EXPECT_EQ(f.MonthNames[1], "Februar");
    EXPECT_EQ(f.MonthAbbreviations[11], "Dec");
    EXPECT_EQ(f.DayNames[0], "Sunday");
    EXPECT_EQ(f.DayAbbreviations[6], "Sat");
}

TEST(RegionalFormatsFromItems, TimePatternsFromTheThreeNumericItems) {
    struct Case {
        std::optional<std::string> leadingZero, clock, markerPosition;
        const char* shortTime;
        const char* longTime;
    };
    const Case cases[] = {
        {"0", "0", "0", "h:mm AMPM", "h:mm:ss AMPM"},
        {"1", "1", "0", "hh:mm", "hh:mm:ss"},
        {"1", "1", "1", "hh:mm", "hh:mm:ss"},  // no marker on a 24-hour clock
        {"0", "0", "1", "AMPM h:mm", "AMPM h:mm:ss"},
        {"2", "0", "-1", "AMPM hh:mm", "AMPM hh:mm:ss"},  // any nonzero integer counts
        {"x", "2a", "", "h:mm AMPM", "h:mm:ss AMPM"},     // not integers: each counts as 0
        {" 1", "1.0", "1x", "h:mm AMPM", "h:mm:ss AMPM"},
        {"99999999999", "0", "0", "h:mm AMPM", "h:mm:ss AMPM"},  // beyond an integer's range
        {std::nullopt, std::nullopt, std::nullopt, "h:mm AMPM", "h:mm:ss AMPM"},
        {"+1", "0", "+0", "hh:mm AMPM", "hh:mm:ss AMPM"},
    };
    for (const auto& c : cases) {
        TLocaleItems items = UnitedStatesLocaleItems();
        items.HourLeadingZero = c.leadingZero;
        items.TimeFormat = c.clock;
        items.TimeMarkerPosition = c.markerPosition;
        const TRegionalFormats f = RegionalFormatsFromItems(items);
        const std::string shown = c.leadingZero.value_or("-") + "," + c.clock.value_or("-") + "," +
                                  c.markerPosition.value_or("-");
        EXPECT_EQ(f.ShortTimePattern, c.shortTime) << shown;
        EXPECT_EQ(f.LongTimePattern, c.longTime) << shown;
    }
}

TEST(RegionalFormatsFromItems, PatternTranslation) {
    struct Case {
        const char* calendarType;
        int language;
        const char* pattern;
        const char* translated;
        TDateFieldOrder order;
    };
    const Case cases[] = {
        // Era calendars: gg -> ggg, yyyy -> eeee, yy -> ee, y -> e.
        {"3", 17, "gg yyyy/MM/dd", "ggg eeee/MM/dd", TDateFieldOrder::YearMonthDay},
        {"4", 9, "GGYY.M.d", "gggee.M.d", TDateFieldOrder::YearMonthDay},
        {"5", 18, "Y-m-d", "e-m-d", TDateFieldOrder::YearMonthDay},
        {"3", 9, "d/M/yyy", "d/M/eee", TDateFieldOrder::DayMonthYear},
        {"3", 9, "ggg", "gggg", TDateFieldOrder::MonthDayYear},
        // Gregorian in Chinese, Japanese, Korean: g and G removed.
        {"1", 17, "gg yyyy/M/d", " yyyy/M/d", TDateFieldOrder::YearMonthDay},
        {"1", 4, "Gyyyy-M-d", "yyyy-M-d", TDateFieldOrder::YearMonthDay},
        {"2", 18, "yyyy. M. d. g", "yyyy. M. d. ", TDateFieldOrder::YearMonthDay},
        // Elsewhere unchanged.
        {"1", 9, "gg d.M.yyyy", "gg d.M.yyyy", TDateFieldOrder::DayMonthYear},
        {"abc", 7, "d.M.yyyy g", "d.M.yyyy g", TDateFieldOrder::DayMonthYear},
    };
    for (const auto& c : cases) {
        TLocaleItems items = UnitedStatesLocaleItems();
        items.CalendarType = c.calendarType;
        items.PrimaryLanguage = c.language;
        items.ShortDate = c.pattern;
        items.LongDate = c.pattern;
        const TRegionalFormats f = RegionalFormatsFromItems(items);
        EXPECT_EQ(f.ShortDatePattern, c.translated) << c.calendarType << " " << c.language << " " << c.pattern;
        EXPECT_EQ(f.LongDatePattern, c.translated) << c.calendarType << " " << c.language << " " << c.pattern;
        EXPECT_EQ(f.DateFieldOrder, c.order) << c.pattern;
    }
}

TEST(RegionalFormatsFromItems, CalendarTypeIsReadAsAnIntegerWithGregorianFallback) {
    TLocaleItems items = UnitedStatesLocaleItems();
    items.CalendarType = "3";
    EXPECT_EQ(RegionalFormatsFromItems(items).CalendarType, 3);
    items.CalendarType = "x";
    EXPECT_EQ(RegionalFormatsFromItems(items).CalendarType, 1);
    items.CalendarType = std::nullopt;
    EXPECT_EQ(RegionalFormatsFromItems(items).CalendarType, 1);
}

TEST(RegionalFormatsFromItems, FieldOrderFromTheFirstOfDEMY) {
    struct Case {
        std::optional<std::string> pattern;
        TDateFieldOrder order;
    };
    const Case cases[] = {
        {"dd.MM.yyyy", TDateFieldOrder::DayMonthYear}, {"D/M/Y", TDateFieldOrder::DayMonthYear},
        {"yyyy-MM-dd", TDateFieldOrder::YearMonthDay}, {"M/d/yyyy", TDateFieldOrder::MonthDayYear},
        {"/M/d", TDateFieldOrder::MonthDayYear},       {"", TDateFieldOrder::MonthDayYear},
        {"--", TDateFieldOrder::MonthDayYear},         {std::nullopt, TDateFieldOrder::MonthDayYear},
    };
    for (const auto& c : cases) {
        TLocaleItems items = UnitedStatesLocaleItems();
        items.ShortDate = c.pattern;
        EXPECT_EQ(RegionalFormatsFromItems(items).DateFieldOrder, c.order) << c.pattern.value_or("missing");
    }
}

// ---------------------------------------------------------------------------
// POSIX locales mapped onto the items.

TPosixLocaleItems GermanLike() {
    TPosixLocaleItems p;
    p.LocaleName = "de_DE.UTF-8";
    p.DateFormat = "%d.%m.%Y";
    p.TimeFormat = "%H:%M:%S";
    p.TimeFormatAmPm = "";
    p.AmText = "";
    p.PmText = "";
    p.MonthNames = {"Januar", "Februar", "M\xC3\xA4rz", "April",   "Mai",      "Juni",
                    "Juli",   "August",  "September",   "Oktober", "November", "Dezember"};
    p.MonthAbbreviations = {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun",
                            "Jul", "Aug", "Sep",        "Okt", "Nov", "Dez"};
    p.DayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    p.DayAbbreviations = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    p.RadixChar = ",";
    return p;
}

TPosixLocaleItems JapaneseLike() {
    TPosixLocaleItems p;
    p.LocaleName = "ja_JP.UTF-8";
    p.DateFormat = "%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5";  // %Y年%m月%d日
    p.TimeFormat = "%H\xE6\x99\x82%M\xE5\x88\x86%S\xE7\xA7\x92";  // %H時%M分%S秒
    p.TimeFormatAmPm = "%p%I\xE6\x99\x82%M\xE5\x88\x86%S\xE7\xA7\x92";
    p.AmText = "\xE5\x8D\x88\xE5\x89\x8D";  // 午前
    p.PmText = "\xE5\x8D\x88\xE5\xBE\x8C";  // 午後
    for (int i = 0; i < 12; ++i) {
        p.MonthNames[i] = std::to_string(i + 1) + "\xE6\x9C\x88";
        p.MonthAbbreviations[i] = " " + std::to_string(i + 1) + "\xE6\x9C\x88";
    }
    p.RadixChar = ".";
    return p;
}

TPosixLocaleItems BritishLike() {
    TPosixLocaleItems p;
    p.LocaleName = "en_GB.UTF-8";
    p.DateFormat = "%d/%m/%y";
    p.TimeFormat = "%T";
    p.TimeFormatAmPm = "%l:%M:%S %P %Z";
    p.AmText = "am";
    p.PmText = "pm";
    p.MonthNames = kEnglishMonths;
    p.DayNames = kEnglishDays;
    p.RadixChar = ".";
    return p;
}

TEST(LocaleItemsFromPosix, GermanLikeLocale) {
    const TLocaleItems items = LocaleItemsFromPosix(GermanLike());
    EXPECT_EQ(items.PrimaryLanguage, 7);
    EXPECT_EQ(items.TimeFormat, "1");
    EXPECT_EQ(items.HourLeadingZero, "1");
    // The shared German-like record, with the long date built from the field
    // order, the locale's own abbreviations and the German language code.
    TRegionalFormats expected = testing::GermanLikeFormats();
    expected.LongDatePattern = "dddd, d MMMM yyyy";
    expected.MonthAbbreviations = {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun",
                                   "Jul", "Aug", "Sep",        "Okt", "Nov", "Dez"};
    expected.DayAbbreviations = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    expected.PrimaryLanguage = 7;
    EXPECT_EQ(RegionalFormatsFromItems(items), expected);
}

TEST(LocaleItemsFromPosix, JapaneseLikeLocale) {
    const TLocaleItems items = LocaleItemsFromPosix(JapaneseLike());
    // The words between the date fields give way to "/"; the time's are
    // whole characters of more than one byte, so they cannot serve as
    // delimiters.
    EXPECT_EQ(items.DateSeparator, "/");
    EXPECT_EQ(items.TimeSeparator, "\xE6\x99\x82");
    EXPECT_EQ(items.TimeMarkerPosition, "1");  // %p stands before the hour in T_FMT_AMPM
    const TRegionalFormats f = RegionalFormatsFromItems(items);
    EXPECT_EQ(f.PrimaryLanguage, 17);
    EXPECT_EQ(f.DateDelimiter, '/');
    EXPECT_EQ(f.TimeDelimiter, ':');
    EXPECT_EQ(f.ShortDatePattern, "yyyy/MM/dd");
    EXPECT_EQ(f.LongDatePattern, "yyyy MMMM d, dddd");
    EXPECT_EQ(f.DateFieldOrder, TDateFieldOrder::YearMonthDay);
    EXPECT_EQ(f.LongTimePattern, "hh:mm:ss");
    EXPECT_EQ(f.AmWord, "\xE5\x8D\x88\xE5\x89\x8D");
    EXPECT_EQ(f.MonthNames[0], "1\xE6\x9C\x88");
    EXPECT_EQ(f.DayNames, kEnglishDays);  // empty names fall back to English
}

TEST(LocaleItemsFromPosix, BritishLikeLocale) {
    // The United States record with day-first dates (the locale's two-digit
    // year written with four), a 24-hour clock and the locale's lower-case
    // AM/PM words.
    TRegionalFormats expected = UnitedStatesFormats();
    expected.ShortDatePattern = "dd/MM/yyyy";
    expected.LongDatePattern = "dddd, d MMMM yyyy";
    expected.DateFieldOrder = TDateFieldOrder::DayMonthYear;
    expected.LongTimePattern = "hh:mm:ss";
    expected.ShortTimePattern = "hh:mm";
    expected.AmWord = "am";
    expected.PmWord = "pm";
    EXPECT_EQ(RegionalFormatsFromItems(LocaleItemsFromPosix(BritishLike())), expected);
}

// Under a default LC_TIME the dates and times are the United States ones;
// the decimal mark still comes from LC_NUMERIC (RADIXCHAR).
TEST(LocaleItemsFromPosix, DefaultLocalesGiveTheUnitedStatesSettings) {
    for (const char* name : {"C", "POSIX", "", "C.UTF-8", "C.utf8"}) {
        TPosixLocaleItems p = GermanLike();
        p.LocaleName = name;
        SCOPED_TRACE(name);
        TRegionalFormats expected = UnitedStatesFormats();
        expected.DecimalMark = ',';
        EXPECT_EQ(RegionalFormatsFromItems(LocaleItemsFromPosix(p)), expected);
        p.RadixChar = ".";
        EXPECT_EQ(RegionalFormatsFromItems(LocaleItemsFromPosix(p)), UnitedStatesFormats());
    }
}

TEST(LocaleItemsFromPosix, DatePictures) {
    struct Case {
        const char* dateFormat;
        const char* picture;
        std::optional<std::string> separator;
    };
    const Case cases[] = {
        {"%m/%d/%Y", "MM/dd/yyyy", "/"},
        {"%-d.%-m.%Y", "d.M.yyyy", "."},
        {"%e.%m.%Y", "d.MM.yyyy", "."},
        {"%d.%m.%Y.", "dd.MM.yyyy.", "."},
        {"%D", "MM/dd/yyyy", "/"},  // a two-digit year is written with four
        {"%d/%m/%y", "dd/MM/yyyy", "/"},
        {"%Oy/%Om/%Od", "yyyy/MM/dd", "/"},
        {"%F", "yyyy-MM-dd", "-"},
        {"%Y. %m. %d.", "yyyy. MM. dd.", "."},
        {"%d'%m'%Y", "dd\"'\"MM\"'\"yyyy", "'"},
        {"%Od/%Om/%EY", "dd/MM/yyyy", "/"},
        // Words, names, other conversions or mixed delimiters: the numbers in
        // the same order with "/", since the reader takes back only those.
        {"%a %d %b %Y", "dd/M/yyyy", "/"},
        {"%A, %h %e, %Y", "M/d/yyyy", "/"},
        {"%d de %B de %Y", "dd/M/yyyy", "/"},
        {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", "yyyy/MM/dd", "/"},  // %Y年%m月%d日
        {"%Y\xC7\xAF%m\xB7\xEE%d\xC6\xFC", "yyyy/MM/dd", "/"},                // the same in EUC-JP
        {"%Y\xB3\xE2 %m\xBF\xF9 %d\xC0\xCF", "yyyy/MM/dd", "/"},              // ko_KR in EUC-KR
        {"%y\xE5\xB9\xB4%B%d\xE6\x97\xA5", "yyyy/M/dd", "/"},
        {"%d-%m-%Y (%y/%m)", "dd/MM/yyyy", "/"},
        {"%d.%m.%Y %H:%M", "dd/MM/yyyy", "/"},
        {"%d'%m\"%Y", "dd/MM/yyyy", "/"},
        {"%Od/%Om/%EY 100%%", "dd/MM/yyyy", "/"},
        {"%d/%m-%Y", "dd/MM/yyyy", "/"},
        {"%Y.%d.%m", "yyyy/MM/dd", "/"},  // year, day, month: an order the reader does not know
        {"%m/%Y", "M/d/yyyy", "/"},       // no day
    };
    for (const auto& c : cases) {
        TPosixLocaleItems p = GermanLike();
        p.DateFormat = c.dateFormat;
        const TLocaleItems items = LocaleItemsFromPosix(p);
        EXPECT_EQ(items.ShortDate, c.picture) << c.dateFormat;
        EXPECT_EQ(items.DateSeparator, c.separator) << c.dateFormat;
    }
}

TEST(LocaleItemsFromPosix, EmptyDateFormatLeavesTheDateItemsUnsupplied) {
    TPosixLocaleItems p = GermanLike();
    p.DateFormat = "";
    const TRegionalFormats f = RegionalFormatsFromItems(LocaleItemsFromPosix(p));
    EXPECT_EQ(f.ShortDatePattern, "m/d/yy");
    EXPECT_EQ(f.LongDatePattern, "mmmm d, yyyy");
    EXPECT_EQ(f.DateDelimiter, '/');
}

TEST(LocaleItemsFromPosix, LongDateFollowsTheFieldOrder) {
    const std::pair<const char*, const char*> cases[] = {
        {"%m/%d/%Y", "dddd, MMMM d, yyyy"},
        {"%d.%m.%Y", "dddd, d MMMM yyyy"},
        {"%Y-%m-%d", "yyyy MMMM d, dddd"},
    };
    for (const auto& [dateFormat, longDate] : cases) {
        TPosixLocaleItems p = GermanLike();
        p.DateFormat = dateFormat;
        EXPECT_EQ(LocaleItemsFromPosix(p).LongDate, longDate) << dateFormat;
    }
}

TEST(LocaleItemsFromPosix, TimeItems) {
    struct Case {
        const char* timeFormat;
        const char* timeFormatAmPm;
        const char* longTime;
        char delimiter;
    };
    const Case cases[] = {
        {"%H:%M:%S", "%I:%M:%S %p", "hh:mm:ss", ':'},
        {"%k.%M.%S", "", "h:mm:ss", '.'},
        {"%T", "", "hh:mm:ss", ':'},
        {"%R", "", "hh:mm:ss", ':'},
        {"%r", "%I:%M:%S %p", "hh:mm:ss AMPM", ':'},      // en_US: T_FMT is the 12-hour format
        {"%r", "", "hh:mm:ss AMPM", ':'},                 // %r by its POSIX meaning
        {"%l:%M:%S %p", "", "h:mm:ss AMPM", ':'},
        {"%p %l:%M:%S", "", "AMPM h:mm:ss", ':'},
        {"%p%-I.%M.%S", "", "AMPM h:mm:ss", '.'},
        {"%H:%M:%S", "%p %I:%M:%S", "hh:mm:ss", ':'},     // 24-hour: the marker's place does not show
        {"%_H h %M", "", "h:mm:ss", ':'},                  // a letter is no delimiter
        {"", "%I:%M:%S %p", "h:mm:ss AMPM", ':'},          // nothing in T_FMT: its items count as 0
        {"%p", "%I.%M.%S %p", "hh:mm:ss AMPM", '.'},       // a marker alone: 12-hour, hour from T_FMT_AMPM
    };
    for (const auto& c : cases) {
        TPosixLocaleItems p = GermanLike();
        p.TimeFormat = c.timeFormat;
        p.TimeFormatAmPm = c.timeFormatAmPm;
        p.AmText = "AM";
        p.PmText = "PM";
        const TRegionalFormats f = RegionalFormatsFromItems(LocaleItemsFromPosix(p));
        EXPECT_EQ(f.LongTimePattern, c.longTime) << c.timeFormat << " | " << c.timeFormatAmPm;
        EXPECT_EQ(f.TimeDelimiter, c.delimiter) << c.timeFormat << " | " << c.timeFormatAmPm;
    }
}

// A 12-hour clock without two markers to tell the halves apart (hy_AM and
// sm_WS have empty ones) would write 8 AM and 8 PM alike: 24 hours instead.
TEST(LocaleItemsFromPosix, TwelveHourClockWithoutMarkersKeeps24Hours) {
    struct Case {
        const char* am;
        const char* pm;
        const char* longTime;
    };
    const Case cases[] = {
        {"", "", "hh:mm:ss"},
        {"", "PM", "hh:mm:ss"},
        {"x", "x", "hh:mm:ss"},
        {"AM", "", "hh:mm:ss"},
        {"AM", "PM", "hh:mm:ss AMPM"},
    };
    for (const auto& c : cases) {
        TPosixLocaleItems p = GermanLike();
        p.TimeFormat = "%r";
        p.TimeFormatAmPm = "%I:%M:%S %p";
        p.AmText = c.am;
        p.PmText = c.pm;
        EXPECT_EQ(RegionalFormatsFromItems(LocaleItemsFromPosix(p)).LongTimePattern, c.longTime)
            << "'" << c.am << "' '" << c.pm << "'";
    }
}

TEST(LocaleItemsFromPosix, PrimaryLanguageFromTheLanguageCode) {
    const std::pair<const char*, int> cases[] = {
        {"en_US.UTF-8", 9}, {"de_AT", 7},       {"fr_CA.utf8", 12}, {"es_ES@euro", 10}, {"it_IT", 16},
        {"nl_NL", 19},      {"zh_TW.UTF-8", 4}, {"ja_JP", 17},      {"ko_KR.eucKR", 18}, {"sr_RS@latin", 26},
        {"pt", 22},         {"FR_fr", 12},      {"xx_YY", 9},       {"fil_PH", 100},    {"english", 9},
    };
    for (const auto& [name, language] : cases) {
        TPosixLocaleItems p = GermanLike();
        p.LocaleName = name;
        EXPECT_EQ(LocaleItemsFromPosix(p).PrimaryLanguage, language) << name;
    }
}

// ---------------------------------------------------------------------------
// Reading the process locale.

class ProcessLocale : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("LC_ALL")) savedLcAll_ = v;
        savedFormats_ = CurrentRegionalFormats();
        savedLocale_ = std::setlocale(LC_ALL, nullptr);
        // Start from a process locale other than plain C where one exists, so
        // that a reader which leaves its locale behind, or keeps the old one
        // when the new one cannot be set, shows.
        std::setlocale(LC_ALL, "C.UTF-8");
        startLocale_ = std::setlocale(LC_ALL, nullptr);
    }
    void TearDown() override {
        if (savedLcAll_) setenv("LC_ALL", savedLcAll_->c_str(), 1);
        else unsetenv("LC_ALL");
        std::setlocale(LC_ALL, savedLocale_.c_str());
        SetCurrentRegionalFormats(savedFormats_);
    }
    std::optional<std::string> savedLcAll_;
    TRegionalFormats savedFormats_;
    std::string savedLocale_;
    std::string startLocale_;
};

TEST_F(ProcessLocale, CLocaleGivesTheUnitedStatesRecord) {
    setenv("LC_ALL", "C", 1);
    SetCurrentRegionalFormats(RegionalFormatsFromItems(TLocaleItems{}));
    ReadRegionalFormats();
    EXPECT_EQ(CurrentRegionalFormats(), UnitedStatesFormats());
    EXPECT_EQ(ReadPosixLocaleItems().LocaleName, "C");
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), startLocale_);  // the reading leaves the process locale as it was
}

TEST_F(ProcessLocale, LocaleThatIsNotInstalledBehavesAsC) {
    setenv("LC_ALL", "zz_QQ.NOT-A-CODESET", 1);
    const TPosixLocaleItems posix = ReadPosixLocaleItems();
    EXPECT_EQ(posix.LocaleName, "C");
    ReadRegionalFormats();
    EXPECT_EQ(CurrentRegionalFormats(), UnitedStatesFormats());
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), startLocale_);
}

}  // namespace
}  // namespace horavant
