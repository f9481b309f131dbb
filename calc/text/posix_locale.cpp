// The reader of the user's POSIX locale: the items nl_langinfo gives for the
// locale the environment names (LC_ALL, LC_TIME, LC_NUMERIC, LANG). It reads
// through a locale object of its own, so the process locale never changes.
#include <clocale>
#include <langinfo.h>
#include <locale.h>
#include <string>

#include "regional.h"

namespace horavant {
namespace {

// The environment's locale, or the C locale when the environment names one
// that is not installed (or otherwise cannot be built).
locale_t NewUserLocale() {
    if (locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0))) return user;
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
    const locale_t locale = NewUserLocale();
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
