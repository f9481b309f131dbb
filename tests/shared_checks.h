#pragma once
// What the tests and the fuzz targets share: a second regional record, and
// how close a number must come back from its text.
#include <cmath>

#include "text/regional.h"

namespace horavant::testing {

// A 24-hour record with day-first dates, a comma as decimal mark, no AM/PM
// texts and German month and day names.
inline TRegionalFormats GermanLikeFormats() {
    TRegionalFormats f = UnitedStatesFormats();
    f.DecimalMark = ',';
    f.DateDelimiter = '.';
    f.ShortDatePattern = "dd.MM.yyyy";
    f.LongDatePattern = "dddd, d. MMMM yyyy";
    f.DateFieldOrder = TDateFieldOrder::DayMonthYear;
    f.LongTimePattern = "hh:mm:ss";
    f.ShortTimePattern = "hh:mm";
    f.AmWord = "";
    f.PmWord = "";
    f.DayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    f.MonthNames = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                    "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    return f;
}

// Half a unit of the 15th significant digit of v, and one unit of the 18th:
// the 18 digits that are rounded to 15 come from a scaled extended value, so
// they can be a unit off, and a value within a unit of the half-way point
// may round either way.
inline long double NumberRoundTripBound(long double v) {
    const long double a = std::fabs(v);
    int e = static_cast<int>(std::floor(std::log10(a)));
    if (std::pow(10.0L, e) > a) --e;
    if (std::pow(10.0L, e + 1) <= a) ++e;
    return 0.5L * std::pow(10.0L, e - 14) + std::pow(10.0L, e - 17);
}

}  // namespace horavant::testing
