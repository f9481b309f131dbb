#include "sessions/chinese_calendar.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "astro/ephemeris.h"
#include "base/errors.h"

namespace horavant {
namespace {

constexpr double kSynodicMonth = 29.530588853;
constexpr int kChinaUtcOffset = 8;

[[noreturn]] void EphemerisFails(const char* what) {
    throw EConvertError(std::string("the ephemeris failed: ") + what);
}

// The serial day at a clock utcOffsetHours from UT of a moment (Julian day, UT).
TSerialDay LocalDay(double jd, int utcOffsetHours) {
    return static_cast<TSerialDay>(std::floor(SerialOfJulianDay(jd) + utcOffsetHours / 24.0));
}

// The moment (Julian day, UT) a serial day begins at a clock utcOffsetHours from UT.
double StartOfDay(TSerialDay day, int utcOffsetHours) {
    return JulianDayOf(static_cast<TSerialDateTime>(day)) - utcOffsetHours / 24.0;
}

TSerialDay DateDay(int year, int month, int day) {
    return static_cast<TSerialDay>(
        *SerialFromCalendarDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day)));
}

// The ephemeris keeps state of its own: one computation at a time.
std::mutex& EphemerisLock() {
    static std::mutex lock;
    return lock;
}

// The Moon's longitude less the Sun's, in [-180, 180).
double Elongation(double jd, double* rate) {
    const TBodyPosition moon = BodyPosition(TBody::Moon, jd, false);
    const TBodyPosition sun = BodyPosition(TBody::Sun, jd, false);
    if (rate) *rate = moon.Speed - sun.Speed;
    return std::remainder(moon.Longitude - sun.Longitude, 360.0);
}

// The new moon nearest a moment that lies within a week of one, by Newton's
// steps on the elongation (its rate from the ephemeris). A step of less
// than a minute leaves an error of well under a second, so it is the last.
double NewMoonNear(double jd) {
    for (int step = 0; step < 20; ++step) {
        double rate = 0;
        const double correction = Elongation(jd, &rate) / rate;
        jd -= correction;
        if (std::fabs(correction) < 1e-3) return jd;
    }
    EphemerisFails("no new moon found");
}

// The months of the year from the winter solstice before year to the one in
// it: the first begins on the day of the new moon on or before the first
// solstice (the eleventh month), the last ends on the day of the new moon on
// or before the second.
struct TMonth {
    int number;
    bool leap;
    TSerialDay first;
};
struct TSolarYear {
    std::vector<TMonth> months;
    TSerialDay end = 0;      // the first day of the next year's eleventh month
    double endNewMoon = 0;   // its new moon
};

TSerialDay MonthOfDay(TSerialDay day, double* newMoon) {
    // The last new moon on or before the day (at UTC+8): first the one the
    // elongation at its noon points to, then a month back or on.
    const double noon = StartOfDay(day, kChinaUtcOffset) + 0.5;
    double jd = NewMoonNear(noon - Elongation(noon, nullptr) / 360.0 * kSynodicMonth);
    while (LocalDay(jd, kChinaUtcOffset) > day) jd = NewMoonNear(jd - kSynodicMonth);
    while (LocalDay(NewMoonNear(jd + kSynodicMonth), kChinaUtcOffset) <= day) jd = NewMoonNear(jd + kSynodicMonth);
    *newMoon = jd;
    return LocalDay(jd, kChinaUtcOffset);
}

// previous: the year before, when it is known (its end is this year's start).
TSolarYear ComputeSolarYear(int year, const TSolarYear* previous) {
    const double solsticeBefore = SunReachesLongitude(270, StartOfDay(DateDay(year - 1, 12, 1), 0));
    const double solstice = SunReachesLongitude(270, StartOfDay(DateDay(year, 12, 1), 0));
    double newMoon = 0;
    const TSerialDay first = previous ? (newMoon = previous->endNewMoon, previous->end)
                                      : MonthOfDay(LocalDay(solsticeBefore, kChinaUtcOffset), &newMoon);
    const TSerialDay solsticeDay = LocalDay(solstice, kChinaUtcOffset);
    TSolarYear result;
    std::vector<TSerialDay> starts{first};
    // The new moons up to the last on or before the second solstice.
    for (;;) {
        const double next = NewMoonNear(newMoon + kSynodicMonth);
        if (LocalDay(next, kChinaUtcOffset) > solsticeDay) break;
        newMoon = next;
        starts.push_back(LocalDay(newMoon, kChinaUtcOffset));
    }
    result.end = starts.back();
    result.endNewMoon = newMoon;
    if (starts.size() != 13 && starts.size() != 14) EphemerisFails("the months between two solstices do not add up");
    const bool leapYear = starts.size() == 14;
    // The days of the principal terms from the first solstice on, needed
    // only to find the leap month.
    std::vector<TSerialDay> terms;
    double jd = solsticeBefore;
    for (int k = 0; leapYear && k < 13; ++k) {
        jd = SunReachesLongitude(std::fmod(270.0 + 30 * k, 360), jd - 1);
        terms.push_back(LocalDay(jd, kChinaUtcOffset));
        jd += 1;
    }
    bool leapTaken = false;
    int number = 11;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        bool hasTerm = !leapYear;
        for (const TSerialDay term : terms) hasTerm |= term >= starts[i] && term < starts[i + 1];
        const bool leap = leapYear && !leapTaken && !hasTerm && i > 0;
        leapTaken |= leap;
        if (i > 0 && !leap) number = number % 12 + 1;
        result.months.push_back({number, leap, starts[i]});
    }
    return result;
}

// Computed once a year.
const TSolarYear& SolarYear(int year) {
    static std::map<int, TSolarYear> years;
    const std::lock_guard<std::mutex> guard(EphemerisLock());
    auto it = years.find(year);
    if (it == years.end()) {
        const auto previous = years.find(year - 1);
        it = years.emplace(year, ComputeSolarYear(year, previous == years.end() ? nullptr : &previous->second)).first;
    }
    return it->second;
}

}  // namespace

std::optional<TSerialDay> LunarDay(int year, int month, int day) {
    // Months 1 to 10 lie in the solar year ending in `year`, after its first
    // month 1; months 11 and 12 in the next one, before its month 1.
    const TSolarYear& solar = SolarYear(month <= 10 ? year : year + 1);
    bool pastNewYear = false;
    for (std::size_t i = 0; i < solar.months.size(); ++i) {
        const TMonth& m = solar.months[i];
        pastNewYear |= m.number == 1;
        if (m.number != month || m.leap || pastNewYear != (month <= 10)) continue;
        const TSerialDay end = i + 1 < solar.months.size() ? solar.months[i + 1].first : solar.end;
        const TSerialDay result = m.first + day - 1;
        if (day < 1 || result >= end) return std::nullopt;
        return result;
    }
    return std::nullopt;
}

TSerialDay SolarTermDayAt(int year, int degrees, int utcOffsetHours) {
    const double start = StartOfDay(DateDay(year, 1, 1), utcOffsetHours);
    const std::lock_guard<std::mutex> guard(EphemerisLock());
    return LocalDay(SunReachesLongitude(degrees, start), utcOffsetHours);
}

TSerialDay SolarTermDay(int year, int degrees) { return SolarTermDayAt(year, degrees, kChinaUtcOffset); }

}  // namespace horavant
