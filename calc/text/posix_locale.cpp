// The reader of the user's POSIX locale: the items nl_langinfo gives for the
// locale the environment names (LC_ALL, LC_TIME, LC_NUMERIC, LANG). It reads
// through a locale object of its own, so the process locale never changes.
#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <utility>

#include "text/regional.h"

namespace horavant {
namespace {

// The name the environment gives a category: LC_ALL, else its own
// variable, else LANG.
std::string EnvironmentLocaleName(const char* variable) {
    for (const char* name : {"LC_ALL", variable, "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

// The locale the environment names that cannot be built (not installed):
// the first category's that fails, of those read here first.
std::string MissingLocaleName() {
    const std::pair<int, const char*> categories[] = {
        {LC_TIME_MASK, "LC_TIME"},       {LC_NUMERIC_MASK, "LC_NUMERIC"},   {LC_CTYPE_MASK, "LC_CTYPE"},
        {LC_COLLATE_MASK, "LC_COLLATE"}, {LC_MONETARY_MASK, "LC_MONETARY"}, {LC_MESSAGES_MASK, "LC_MESSAGES"}};
    for (const auto& [mask, variable] : categories) {
        if (locale_t one = newlocale(mask, "", static_cast<locale_t>(0))) {
            freelocale(one);
            continue;
        }
        const std::string name = EnvironmentLocaleName(variable);
        if (!name.empty()) return name;
    }
    const std::string name = EnvironmentLocaleName("LC_TIME");
    return name.empty() ? "of the environment" : name;
}

// The environment's locale, or the C locale when the environment names one
// that is not installed (or otherwise cannot be built); then missing names it.
locale_t NewUserLocale(std::string& missing) {
    if (locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0))) return user;
    missing = MissingLocaleName();
    return newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// glibc's newlocale builds a search path from LOCPATH and never frees it, a
// few bytes a call; the tests set LOCPATH to reach their own locales, so the
// leak checker passes over that one allocation (and says nothing of it).
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

TPosixLocaleItems ReadPosixLocaleItems() {
    TPosixLocaleItems posix;
    posix.LocaleName = "C";
    const locale_t locale = NewUserLocale(posix.MissingLocale);
    if (!locale) return posix;
    auto item = [locale](nl_item what) {
        const char* text = nl_langinfo_l(what, locale);
        return std::string(text ? text : "");
    };
    posix.DateFormat = item(D_FMT);
    posix.TimeFormat = item(T_FMT);
    posix.TimeFormatAmPm = item(T_FMT_AMPM);
    posix.AmText = item(AM_STR);
    posix.PmText = item(PM_STR);
    constexpr nl_item months[12] = {MON_1, MON_2, MON_3, MON_4, MON_5, MON_6,
                                    MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    constexpr nl_item abMonths[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4, ABMON_5, ABMON_6,
                                      ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    constexpr nl_item days[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    constexpr nl_item abDays[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
    for (std::size_t i = 0; i < 12; ++i) {
        posix.MonthNames[i] = item(months[i]);
        posix.MonthAbbreviations[i] = item(abMonths[i]);
    }
    for (std::size_t i = 0; i < 7; ++i) {
        posix.DayNames[i] = item(days[i]);
        posix.DayAbbreviations[i] = item(abDays[i]);
    }
    posix.RadixChar = item(RADIXCHAR);
    // The name of the locale the time items came from (a glibc item).
    posix.LocaleName = item(_NL_LOCALE_NAME(LC_TIME));
    if (posix.LocaleName.empty()) posix.LocaleName = "C";
    freelocale(locale);
    return posix;
}

}  // namespace horavant
