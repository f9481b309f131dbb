#include "sessions/calendar_rules.h"
#include "sessions/calendar_registry.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "base/errors.h"
#include "base/iso_date.h"
#include "base/serial_date.h"
#include "base/text_helpers.h"
#include "sessions/chinese_calendar.h"
#include "sessions/session_hours.h"

namespace horavant {
namespace {

constexpr std::array<std::string_view, 12> kMonths{"January", "February", "March",     "April",   "May",      "June",
                                                   "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdays{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                    "Friday", "Saturday", "Sunday"};
constexpr std::array<std::string_view, 5> kOrdinals{"first", "second", "third", "fourth", "fifth"};

std::optional<int> IntegerOf(std::string_view s) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || ptr != s.data() + s.size() || s.empty()) return std::nullopt;
    return value;
}

template <std::size_t N>
std::optional<int> IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    return std::nullopt;
}

enum class TWeekendRule {
    None,
    SundayToMonday,
    SaturdayToFridaySundayToMonday,
    NextFreeWeekday,
    SundayToNextFreeWeekday,
    OffAnotherHoliday,  // not moved off a weekend; off another holiday to the next free weekday
    // Off a Sunday or another holiday (on any day, Saturday too) to the next
    // day that is neither; a Saturday is not moved.
    SundayOrHolidayToNextFreeDay,
};

namespace chr = std::chrono;

TSerialDay SerialOf(chr::sys_days day) { return day.time_since_epoch().count() + kUnixEpochSerialDay; }

// The day of March (month 3) or September (9) of the equinox in Japan Standard
// Time, by the rule the National Astronomical Observatory of Japan publishes
// the days from: its constants for 1980 to 2099, and for 2100 to 2150 (a day
// later, 2100 being no leap year).
int EquinoxDay(int year, int month) {
    const long double base = month == 3 ? (year < 2100 ? 20.8431L : 21.8510L) : (year < 2100 ? 23.2488L : 24.2488L);
    const int since = year - 1980;
    return static_cast<int>(base + 0.242194L * since - since / 4);
}

// A recurring holiday's date in a year.
struct TDateRule {
    enum class TKind { Fixed, NthWeekday, WeekdayBefore, Easter, Equinox, Lunar, SolarTerm } kind = TKind::Fixed;
    int month = 1, day = 1;  // Fixed, WeekdayBefore and Lunar (lunar month and day); Equinox: month 3 or 9
    int weekday = 0;         // NthWeekday and WeekdayBefore: 0 for Monday to 6 for Sunday
    int ordinal = 1;         // NthWeekday: 1 to 5, or -1 for the last
    int offset = 0;          // Easter and Lunar: days from the day; SolarTerm: the Sun's longitude

    TSerialDay In(int year) const {
        const chr::year y{year};
        const chr::month m{static_cast<unsigned>(month)};
        const chr::weekday w{static_cast<unsigned>(weekday + 1)};  // 7 is Sunday too
        switch (kind) {
        case TKind::Fixed: return SerialOf(y / m / chr::day{static_cast<unsigned>(day)});
        case TKind::Easter: return EasterSunday(year) + offset;
        case TKind::Equinox: return SerialOf(y / m / chr::day{static_cast<unsigned>(EquinoxDay(year, month))});
        case TKind::Lunar: {
            // Days 1 to 29 are in every month; the check guards the computation.
            const std::optional<TSerialDay> lunar = LunarDay(year, month, day);
            if (!lunar)
                throw EConvertError("no lunar day " + std::to_string(month) + "/" + std::to_string(day) + " in " +
                                    std::to_string(year));
            return *lunar + offset;
        }
        case TKind::SolarTerm: return SolarTermDay(year, offset);
        case TKind::WeekdayBefore: {
            const chr::sys_days before = chr::sys_days(y / m / chr::day{static_cast<unsigned>(day)}) - chr::days{1};
            return SerialOf(before - (chr::weekday{before} - w));
        }
        case TKind::NthWeekday:
            if (ordinal < 0) return SerialOf(y / m / w[chr::last]);
            return SerialOf(y / m / w[static_cast<unsigned>(ordinal)]);
        }
        return 0;
    }
};

struct TRecurring {
    std::string name;
    TDateRule date;
    std::vector<TDateRule> whenSunday;  // if any: the holiday is kept only in years one of them is a Sunday
    TWeekendRule weekend = TWeekendRule::None;
    int firstYear = INT32_MIN, lastYear = INT32_MAX;
    std::set<int> exceptYears;

    bool In(int year) const {
        if (year < firstYear || year > lastYear || exceptYears.contains(year)) return false;
        const auto onSunday = [&](const TDateRule& d) { return WeekdayOf(d.In(year)) == 6; };
        return whenSunday.empty() || std::any_of(whenSunday.begin(), whenSunday.end(), onSunday);
    }
};

class TRulesReader {
public:
    TRulesReader(std::string_view text, const std::string& name) : text_(text), name_(name) {}

    TTradingCalendar Read() {
        std::size_t lineNumber = 0;
        for (std::string_view rest = text_; !rest.empty();) {
            const std::size_t end = rest.find('\n');
            line_ = ++lineNumber;
            ReadLine(TrimBlanks(rest.substr(0, end)));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
        line_ = 0;
        if (!calendar_) Fail("no \"calendar:\" line");
        if (!rules_.empty() && !firstYear_) Fail("holidays without a \"years:\" line");
        std::vector<THoliday> holidays = closures_;
        if (firstYear_) {
            for (int year = *firstYear_; year <= *lastYear_; ++year) PlaceYear(year, holidays);
            calendar_->SetCoverage(*firstYear_, *lastYear_);
        }
        if (publishedYear_) {
            if (!firstYear_ || *publishedYear_ < *firstYear_ || *publishedYear_ > *lastYear_)
                Fail("the published year must lie in the \"years:\" range");
            calendar_->SetPublishedThrough(*publishedYear_);
        }
        calendar_->AddHolidays(holidays);
        calendar_->SetDescription(std::move(exchange_), std::move(aliases_));
        if (!hours_.Empty()) {
            try {
                calendar_->SetSessionHours(std::make_shared<const TSessionHours>(hours_.Build(*calendar_)));
            } catch (const EConvertError& e) {
                Fail(e.Message());
            }
        }
        return std::move(*calendar_);
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw EConvertError(name_ + (line_ ? " line " + std::to_string(line_) : std::string()) + ": " + what);
    }

    void ReadLine(std::string_view line) {
        if (line.empty() || line.front() == '#') return;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) Fail("expected \"key: value\"");
        const std::string_view key = line.substr(0, colon), value = TrimBlanks(line.substr(colon + 1));
        if (key == "calendar") {
            if (calendar_) Fail("a second \"calendar:\" line");
            calendar_.emplace(std::string(value));
            return;
        }
        if (!calendar_) Fail("the file must start with \"calendar:\"");
        if (key == "order") {
            if (!IntegerOf(value)) Fail("order must be a whole number");
        } else if (key == "name") {
            if (value.empty()) Fail("a name is needed after \"name:\"");
            exchange_ = value;
        } else if (key == "aliases") {
            for (std::string_view alias : SplitAndTrim(value, ',')) {
                if (alias.empty() || alias.find(' ') != std::string_view::npos)
                    Fail("aliases are names without spaces, separated by commas");
                aliases_.emplace_back(alias);
            }
        } else if (key == "week") {
            if (weekRead_) Fail("a second \"week:\" line");
            if (!rules_.empty() || !closures_.empty()) Fail("the week must come before the holidays");
            weekRead_ = true;
            calendar_->SetWeek(ReadWeek(value));
        } else if (key == "years") {
            const auto [first, last] = ReadYears(value);
            if (first == INT32_MIN || last == INT32_MAX || first > last) Fail("years must be FIRST-LAST");
            firstYear_ = first;
            lastYear_ = last;
        } else if (key == "holiday") {
            ReadHoliday(value);
        } else if (key == "closed") {
            ReadClosure(value);
        } else if (key == "between holidays") {
            const std::vector<std::string_view> fields = SplitAndTrim(value, '|');
            if (fields.size() != 2 || fields[0].empty()) Fail("a day between holidays is NAME | YEARS");
            between_.emplace();
            between_->name = std::string(fields[0]);
            std::tie(between_->firstYear, between_->lastYear) = ReadYears(fields[1]);
        } else if (key == "published") {
            const auto year = IntegerOf(value);
            if (!year) Fail("published must be a year");
            publishedYear_ = year;
        } else if (key == "partly known") {
            const std::vector<std::string_view> fields = SplitAndTrim(value, '|');
            const auto single = fields.size() == 2 ? IntegerOf(fields[0]) : std::nullopt;
            const auto [first, last] = single ? std::pair{*single, *single}
                                       : fields.size() == 2 ? ReadYears(fields[0])
                                                            : std::pair{1, 0};
            if (first > last || first == INT32_MIN || last == INT32_MAX || fields[1].empty())
                Fail("partly known years are YEAR or FIRST-LAST | WHAT MAY BE MISSING");
            calendar_->AddPartlyKnownYears(first, last, std::string(fields[1]));
        } else if (TSessionHoursReader::IsHoursKey(key)) {
            try {
                hours_.ReadLine(key, value);
            } catch (const EConvertError& e) {
                Fail(e.Message());
            }
        } else {
            Fail("unknown key \"" + std::string(key) + "\"");
        }
    }

    // "Monday to Friday", "Sunday to Thursday" (a run of days, over the end of
    // the week too), or days named one by one: "Monday, Wednesday, Friday".
    uint8_t ReadWeek(std::string_view text) {
        const auto bit = [](int d) { return static_cast<uint8_t>(1u << d); };
        const std::size_t to = text.find(" to ");
        uint8_t week = 0;
        if (to != std::string_view::npos) {
            const auto first = IndexOf(kWeekdays, TrimBlanks(text.substr(0, to)));
            const auto last = IndexOf(kWeekdays, TrimBlanks(text.substr(to + 4)));
            if (!first || !last) Fail("a week is DAY to DAY, or days separated by commas");
            for (int d = *first;; d = (d + 1) % 7) {
                week |= bit(d);
                if (d == *last) break;
            }
            return week;
        }
        for (std::string_view name : SplitAndTrim(text, ',')) {
            const auto d = IndexOf(kWeekdays, name);
            if (!d || (week & bit(*d))) Fail("a week is DAY to DAY, or days separated by commas, each once");
            week |= bit(*d);
        }
        return week;
    }

    std::pair<int, int> ReadYears(std::string_view text) {
        if (text.empty()) return {INT32_MIN, INT32_MAX};
        const std::size_t dash = text.find('-');
        if (dash == std::string_view::npos) Fail("bad years \"" + std::string(text) + "\"");
        const std::string_view from = TrimBlanks(text.substr(0, dash)), to = TrimBlanks(text.substr(dash + 1));
        const auto a = from.empty() ? std::optional<int>(INT32_MIN) : IntegerOf(from);
        const auto b = to.empty() ? std::optional<int>(INT32_MAX) : IntegerOf(to);
        if (!a || !b) Fail("bad years \"" + std::string(text) + "\"");
        return {*a, *b};
    }

public:
    static std::optional<TDateRule> ReadDateRule(std::string_view text) {
        TDateRule rule;
        const std::vector<std::string_view> words = SplitAndTrim(text, ' ');
        if (words[0] == "Easter") {
            rule.kind = TDateRule::TKind::Easter;
            if (words.size() == 1) return rule;
            if (words.size() != 2 || words[1].size() < 2 || (words[1][0] != '+' && words[1][0] != '-')) return {};
            const auto n = IntegerOf(words[1].substr(1));
            if (!n) return {};
            rule.offset = words[1][0] == '-' ? -*n : *n;
            return rule;
        }
        if (words[0] == "lunar" && (words.size() == 2 || words.size() == 3)) {  // "lunar 8/15", "lunar 1/1 -1"
            const std::size_t slash = words[1].find('/');
            const auto month = slash == std::string_view::npos ? std::nullopt : IntegerOf(words[1].substr(0, slash));
            const auto day = slash == std::string_view::npos ? std::nullopt : IntegerOf(words[1].substr(slash + 1));
            if (!month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 29) return {};
            rule.kind = TDateRule::TKind::Lunar;
            rule.month = *month;
            rule.day = *day;
            if (words.size() == 3) {
                const auto n = words[2].size() > 1 ? IntegerOf(words[2].substr(1)) : std::nullopt;
                if (!n || (words[2][0] != '+' && words[2][0] != '-')) return {};
                rule.offset = words[2][0] == '-' ? -*n : *n;
            }
            return rule;
        }
        // "solar term 15 degrees"
        if (words.size() == 4 && words[0] == "solar" && words[1] == "term" && words[3] == "degrees") {
            const auto degrees = IntegerOf(words[2]);
            if (!degrees || *degrees < 0 || *degrees >= 360 || *degrees % 15 != 0) return {};
            rule.kind = TDateRule::TKind::SolarTerm;
            rule.offset = *degrees;
            return rule;
        }
        if (text == "vernal equinox" || text == "autumnal equinox") {
            rule.kind = TDateRule::TKind::Equinox;
            rule.month = text == "vernal equinox" ? 3 : 9;
            return rule;
        }
        if (words.size() == 2) {  // "January 1"
            const auto month = IndexOf(kMonths, words[0]);
            const auto day = IntegerOf(words[1]);
            if (!month || !day || *day < 1 || *day > static_cast<int>(DaysInMonth(2000, *month + 1))) return {};
            rule.month = *month + 1;
            rule.day = *day;
            return rule;
        }
        if (words.size() == 4 && words[1] == "before") {  // "Monday before May 25"
            const auto weekday = IndexOf(kWeekdays, words[0]);
            auto fixed = ReadDateRule(std::string(words[2]) + " " + std::string(words[3]));
            if (!weekday || !fixed) return {};
            fixed->kind = TDateRule::TKind::WeekdayBefore;
            fixed->weekday = *weekday;
            return fixed;
        }
        if (words.size() == 4 && words[2] == "of") {  // "third Monday of January"
            const auto ordinal = words[0] == "last" ? std::optional<int>(-2) : IndexOf(kOrdinals, words[0]);
            const auto weekday = IndexOf(kWeekdays, words[1]);
            const auto month = IndexOf(kMonths, words[3]);
            if (!ordinal || !weekday || !month) return {};
            rule.kind = TDateRule::TKind::NthWeekday;
            rule.ordinal = *ordinal + 1;
            rule.weekday = *weekday;
            rule.month = *month + 1;
            return rule;
        }
        return {};
    }

private:
    void ReadHoliday(std::string_view value) {
        const std::vector<std::string_view> fields = SplitAndTrim(value, '|');
        if (fields.size() != 4) Fail("a holiday is NAME | DATE RULE | WEEKEND RULE | YEARS");
        TRecurring rule;
        rule.name = std::string(fields[0]);
        if (rule.name.empty()) Fail("a holiday needs a name");
        // "DATE when DATE, DATE or DATE is a Sunday"
        std::string_view dateText = fields[1];
        const std::size_t when = dateText.find(" when ");
        if (when != std::string_view::npos) {
            constexpr std::string_view kSunday = " is a Sunday";
            std::string_view conditions = dateText.substr(when + 6);
            if (!conditions.ends_with(kSunday)) Fail("a condition is \"when DATE, DATE or DATE is a Sunday\"");
            conditions.remove_suffix(kSunday.size());
            for (std::string_view part : SplitAndTrim(conditions, ',')) {
                for (std::size_t at; (at = part.find(" or ")) != std::string_view::npos || !part.empty();) {
                    const std::string_view one = TrimBlanks(at == std::string_view::npos ? part : part.substr(0, at));
                    const auto condition = ReadDateRule(one);
                    if (!condition) Fail("bad date rule \"" + std::string(one) + "\"");
                    rule.whenSunday.push_back(*condition);
                    part = at == std::string_view::npos ? std::string_view() : part.substr(at + 4);
                }
            }
            dateText = TrimBlanks(dateText.substr(0, when));
        }
        const auto date = ReadDateRule(dateText);
        if (!date) Fail("bad date rule \"" + std::string(dateText) + "\"");
        rule.date = *date;
        static const std::map<std::string_view, TWeekendRule> weekendRules{
            {"none", TWeekendRule::None},
            {"Sunday to Monday", TWeekendRule::SundayToMonday},
            {"Saturday to Friday, Sunday to Monday", TWeekendRule::SaturdayToFridaySundayToMonday},
            {"next free weekday", TWeekendRule::NextFreeWeekday},
            {"Sunday to next free weekday", TWeekendRule::SundayToNextFreeWeekday},
            {"on another holiday to next free weekday", TWeekendRule::OffAnotherHoliday},
            {"Sunday or another holiday to next free day", TWeekendRule::SundayOrHolidayToNextFreeDay}};
        const auto weekend = weekendRules.find(fields[2]);
        if (weekend == weekendRules.end()) Fail("bad weekend rule \"" + std::string(fields[2]) + "\"");
        rule.weekend = weekend->second;
        std::string_view years = fields[3];
        const std::size_t except = years.find("except");
        if (except != std::string_view::npos) {
            for (std::string_view y : SplitAndTrim(years.substr(except + 6), ',')) {
                const auto year = IntegerOf(y);
                if (!year) Fail("bad year \"" + std::string(y) + "\"");
                rule.exceptYears.insert(*year);
            }
            years = TrimBlanks(years.substr(0, except));
        }
        std::tie(rule.firstYear, rule.lastYear) = ReadYears(years);
        rules_.push_back(std::move(rule));
    }

    void ReadClosure(std::string_view value) {
        const std::vector<std::string_view> fields = SplitAndTrim(value, '|');
        if (fields.size() != 2 || fields[1].empty()) Fail("a closure is DATE [to DATE] | REASON");
        const std::vector<std::string_view> dates = SplitAndTrim(fields[0], ' ');
        const auto from = IsoDateDay(dates[0]);
        const auto to = dates.size() == 3 && dates[1] == "to" ? IsoDateDay(dates[2])
                        : dates.size() == 1                   ? from
                                                              : std::nullopt;
        if (!from || !to || *to < *from) Fail("bad closure dates \"" + std::string(fields[0]) + "\"");
        // Days outside the week are left out when the calendar takes them.
        for (TSerialDay day = *from; day <= *to; ++day) closures_.push_back({day, std::string(fields[1])});
    }

    // The recurring holidays of a year: those on days of the week first, then
    // those on the days outside it moved by their rule.
    void PlaceYear(int year, std::vector<THoliday>& holidays) const {
        const auto IsWeekday = [&](TSerialDay day) { return calendar_->InWeek(day); };
        std::set<TSerialDay> taken;
        std::vector<const TRecurring*> onWeekends;
        std::vector<std::pair<TSerialDay, const TRecurring*>> weekendDays;
        std::vector<std::pair<TSerialDay, const TRecurring*>> yielding;  // weekday holidays that give way to others
        // The days that hold a holiday, whichever day of the week, for the
        // holidays that move off another one to the next free day.
        std::set<TSerialDay> held;
        std::vector<std::pair<TSerialDay, const TRecurring*>> toFreeDay;
        for (const TRecurring& rule : rules_) {
            if (rule.In(year) && rule.weekend != TWeekendRule::SundayOrHolidayToNextFreeDay)
                held.insert(rule.date.In(year));
        }
        for (const TRecurring& rule : rules_) {
            if (!rule.In(year)) continue;
            const TSerialDay day = rule.date.In(year);
            if (rule.weekend == TWeekendRule::SundayOrHolidayToNextFreeDay) {
                if (WeekdayOf(day) == 6 || !held.insert(day).second) {
                    toFreeDay.emplace_back(day, &rule);
                } else if (IsWeekday(day)) {
                    taken.insert(day);
                    holidays.push_back({day, rule.name});
                }
            } else if (IsWeekday(day) && rule.weekend == TWeekendRule::OffAnotherHoliday) {
                yielding.emplace_back(day, &rule);
            } else if (IsWeekday(day)) {
                taken.insert(day);
                holidays.push_back({day, rule.name});
            } else {
                weekendDays.emplace_back(day, &rule);
            }
        }
        for (const auto& [day, rule] : toFreeDay) {
            TSerialDay observed = day + 1;
            while (WeekdayOf(observed) == 6 || held.contains(observed)) ++observed;
            held.insert(observed);
            if (!IsWeekday(observed)) continue;
            taken.insert(observed);
            holidays.push_back({observed, rule->name + " (observed)"});
        }
        for (const auto& [day, rule] : yielding) {
            TSerialDay observed = day;
            while (!IsWeekday(observed) || taken.contains(observed)) ++observed;
            taken.insert(observed);
            holidays.push_back({observed, observed == day ? rule->name : rule->name + " (observed)"});
        }
        // A day that is neither a holiday nor a Sunday, between two holidays
        // (wherever they fall), is a holiday itself.
        if (between_ && between_->In(year)) {
            std::set<TSerialDay> dates;
            for (const TRecurring& rule : rules_)
                if (rule.In(year)) dates.insert(rule.date.In(year));
            for (const TSerialDay day : dates) {
                const TSerialDay next = day + 1;
                if (dates.contains(next + 1) && !dates.contains(next) && WeekdayOf(next) != 6) {
                    if (IsWeekday(next)) holidays.push_back({next, between_->name});
                    taken.insert(next);
                }
            }
        }
        std::sort(weekendDays.begin(), weekendDays.end());
        for (const auto& [day, rule] : weekendDays) {
            const bool saturday = WeekdayOf(day) == 5;
            TSerialDay observed = 0;
            switch (rule->weekend) {
            case TWeekendRule::None:
            case TWeekendRule::OffAnotherHoliday:
            case TWeekendRule::SundayOrHolidayToNextFreeDay: continue;
            case TWeekendRule::SundayToMonday:
                if (saturday) continue;
                observed = day + 1;
                break;
            case TWeekendRule::SaturdayToFridaySundayToMonday: observed = saturday ? day - 1 : day + 1; break;
            case TWeekendRule::SundayToNextFreeWeekday:
                if (saturday) continue;
                [[fallthrough]];
            case TWeekendRule::NextFreeWeekday:
                observed = day + 1;
                while (!IsWeekday(observed) || taken.contains(observed)) ++observed;
                break;
            }
            taken.insert(observed);
            holidays.push_back({observed, rule->name + " (observed)"});
        }
    }

    std::string_view text_;
    const std::string& name_;
    std::size_t line_ = 0;
    std::optional<TTradingCalendar> calendar_;
    bool weekRead_ = false;
    std::string exchange_;
    std::vector<std::string> aliases_;
    std::optional<int> firstYear_, lastYear_, publishedYear_;
    std::vector<TRecurring> rules_;
    std::optional<TRecurring> between_;  // the holiday of a day between two holidays: its name and years
    std::vector<THoliday> closures_;
    TSessionHoursReader hours_;
};

}  // namespace

std::optional<int> WholeNumberOf(std::string_view text) { return IntegerOf(text); }

TSerialDay EasterSunday(int year) {
    // The Gregorian computus (anonymous algorithm).
    const int a = year % 19, b = year / 100, c = year % 100;
    const int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int monthDay = h + l - 7 * m + 114;
    return SerialOf(chr::year{year} / (monthDay / 31) / (monthDay % 31 + 1));
}


std::optional<TSerialDay> DateRuleDay(std::string_view rule, int year) {
    const auto date = TRulesReader::ReadDateRule(rule);
    if (!date) return std::nullopt;
    return date->In(year);
}

std::vector<std::string> CalendarFileAliases(std::string_view text) {
    constexpr std::string_view kKey = "aliases:";
    std::vector<std::string> aliases;
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = TrimBlanks(rest.substr(0, end));
        if (line.starts_with(kKey))
            for (std::string_view alias : SplitAndTrim(line.substr(kKey.size()), ',')) aliases.emplace_back(alias);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return aliases;
}

TTradingCalendar ReadCalendarRules(std::string_view text, const std::string& name) {
    return TRulesReader(text, name).Read();
}


}  // namespace horavant

namespace horavant {

std::string_view BuiltInCalendarText(std::string_view code) {
    for (const TBuiltInCalendarFile& file : BuiltInCalendarFiles())
        if (file.Code == code) return file.Text;
    return {};
}

}  // namespace horavant
