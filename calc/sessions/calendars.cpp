#include "sessions/calendars.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "base/errors.h"
#include "base/iso_date.h"
#include "base/text_helpers.h"
#include "sessions/calendar_registry.h"
#include "sessions/calendar_rules.h"
#include "text/date_text.h"

namespace horavant {
namespace {

// Serial day 2 is Monday 1 January 1900.
constexpr TSerialDay kFirstMonday = 2;
// Beyond this many sessions no date can be written (DateTimeToText fails
// from about 1.07e11 days).
constexpr double kMaxSessions = 1e11;
// The longest span of days between the first and the last holiday answered
// from tables (about 270 years).
constexpr int64_t kMaxTableSpan = 100'000;

int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Orders holidays by day, for the searches.
bool DayAfter(const THoliday& h, TSerialDay d) { return h.Day < d; }
bool DayBefore(TSerialDay d, const THoliday& h) { return d < h.Day; }

// "2018", or "2001 to 2015".
std::string YearsText(int first, int last) {
    return first == last ? std::to_string(first) : std::to_string(first) + " to " + std::to_string(last);
}

TSerialDay YearStart(int year) { return static_cast<TSerialDay>(*SerialFromCalendarDate(year, 1, 1)); }

}  // namespace

TTradingCalendar::TTradingCalendar(std::string code) : code_(std::move(code)) { SetWeek(week_); }

void TTradingCalendar::SetWeek(uint8_t week) {
    if ((week & 0x7F) == 0 || week > 0x7F) throw EConvertError("a trading week needs at least one day");
    week_ = week;
    weekLength_ = 0;
    for (int d = 0; d < 7; ++d) {
        if ((week_ >> d) & 1) openDay_[weekLength_++] = static_cast<int8_t>(d);
        openUpTo_[d] = static_cast<int8_t>(weekLength_);
    }
    std::erase_if(holidays_, [&](const THoliday& h) { return !InWeek(h.Day); });
    std::erase_if(extras_, [&](TSerialDay d) { return InWeek(d); });
    Reindex();
}

[[gnu::always_inline]] inline int64_t TTradingCalendar::OpenDayRank(TSerialDay day) const {
    const int64_t u = day - kFirstMonday;
    const int64_t week = FloorDiv(u, 7);
    const int64_t d = u - week * 7;
    return week * weekLength_ + openUpTo_[static_cast<std::size_t>(d)];
}

TSerialDay TTradingCalendar::OpenDayAtRank(int64_t rank) const {
    if (week_ == 0x1F) {  // Monday to Friday, which most calendars keep: no division by a variable
        const int64_t week = FloorDiv(rank - 1, 5);
        return kFirstMonday + week * 7 + (rank - 1 - week * 5);
    }
    const int64_t week = FloorDiv(rank - 1, weekLength_);
    return kFirstMonday + week * 7 + openDay_[static_cast<std::size_t>(rank - 1 - week * weekLength_)];
}

int64_t TTradingCalendar::ExtrasUpTo(TSerialDay day) const {
    return std::upper_bound(extras_.begin(), extras_.end(), day) - extras_.begin();
}

void TTradingCalendar::SetDescription(std::string name, std::vector<std::string> aliases) {
    name_ = std::move(name);
    aliases_ = std::move(aliases);
}

void TTradingCalendar::SetCoverage(int firstYear, int lastYear) {
    firstYear_ = firstYear;
    lastYear_ = lastYear;
}

void TTradingCalendar::AddPartlyKnownYears(int firstYear, int lastYear, std::string missing) {
    partlyKnown_.push_back({firstYear, lastYear, std::move(missing)});
}

bool TTradingCalendar::Covers(TSerialDay day) const {
    if (!firstYear_) return true;
    return day >= YearStart(*firstYear_) && day < YearStart(*lastYear_ + 1);
}

void TTradingCalendar::AddHolidays(const std::vector<THoliday>& holidays) {
    std::vector<THoliday> added;
    for (const THoliday& h : holidays) {
        if (InWeek(h.Day)) {
            added.push_back(h);
        } else if (const auto extra = std::lower_bound(extras_.begin(), extras_.end(), h.Day);
                   extra != extras_.end() && *extra == h.Day) {
            // A session outside the week (a weekend bar) closed: kept with its name apart.
            extras_.erase(extra);
            closedExtras_.insert(std::upper_bound(closedExtras_.begin(), closedExtras_.end(), h.Day, DayBefore), h);
        }
    }
    // Existing closures come first so that a date already closed keeps its name.
    holidays_.insert(holidays_.end(), added.begin(), added.end());
    std::stable_sort(holidays_.begin(), holidays_.end(),
                     [](const THoliday& a, const THoliday& b) { return a.Day < b.Day; });
    holidays_.erase(std::unique(holidays_.begin(), holidays_.end(),
                                [](const THoliday& a, const THoliday& b) { return a.Day == b.Day; }),
                    holidays_.end());
    Reindex();
}

void TTradingCalendar::Reindex() {
    ranks_.clear();
    sessionsBefore_.clear();
    holidaysUpTo_.clear();
    holidaysBeforeRank_.clear();
    for (std::size_t j = 0; j < holidays_.size(); ++j) {
        ranks_.push_back(OpenDayRank(holidays_[j].Day));
        sessionsBefore_.push_back(ranks_.back() - static_cast<int64_t>(j));
    }
    if (holidays_.empty() || holidays_.size() > UINT16_MAX ||
        holidays_.back().Day - holidays_.front().Day >= kMaxTableSpan) {
        return;
    }
    // Entry i: the holidays up to day front + i; the holidays whose session
    // count sits at or below rank sessionsBefore_.front() + i.
    std::size_t j = 0;
    for (TSerialDay day = holidays_.front().Day; day <= holidays_.back().Day; ++day) {
        while (j < holidays_.size() && holidays_[j].Day <= day) ++j;
        holidaysUpTo_.push_back(static_cast<uint16_t>(j));
    }
    j = 0;
    for (int64_t rank = sessionsBefore_.front(); rank <= sessionsBefore_.back(); ++rank) {
        while (j < sessionsBefore_.size() && sessionsBefore_[j] <= rank) ++j;
        holidaysBeforeRank_.push_back(static_cast<uint16_t>(j));
    }
}

[[gnu::always_inline]] inline int64_t TTradingCalendar::HolidaysUpTo(TSerialDay day) const {
    if (holidays_.empty() || day < holidays_.front().Day) return 0;
    if (day >= holidays_.back().Day) return static_cast<int64_t>(holidays_.size());
    if (!holidaysUpTo_.empty()) return holidaysUpTo_[static_cast<std::size_t>(day - holidays_.front().Day)];
    const int64_t rank = OpenDayRank(day);
    return std::upper_bound(ranks_.begin(), ranks_.end(), rank) - ranks_.begin();
}

int64_t TTradingCalendar::HolidaysBeforeSession(int64_t sessionRank) const {
    if (sessionsBefore_.empty() || sessionRank < sessionsBefore_.front()) return 0;
    if (sessionRank >= sessionsBefore_.back()) return static_cast<int64_t>(sessionsBefore_.size());
    if (!holidaysBeforeRank_.empty()) {
        return holidaysBeforeRank_[static_cast<std::size_t>(sessionRank - sessionsBefore_.front())];
    }
    return std::upper_bound(sessionsBefore_.begin(), sessionsBefore_.end(), sessionRank) - sessionsBefore_.begin();
}

bool TTradingCalendar::IsSession(TSerialDay day) const {
    if (!InWeek(day)) return std::binary_search(extras_.begin(), extras_.end(), day);
    return HolidaysUpTo(day) == HolidaysUpTo(day - 1);
}

std::optional<std::string_view> TTradingCalendar::HolidayName(TSerialDay day) const {
    const std::vector<THoliday>& list = InWeek(day) ? holidays_ : closedExtras_;
    const auto it = std::lower_bound(list.begin(), list.end(), day, DayAfter);
    if (it == list.end() || it->Day != day) return std::nullopt;
    return std::string_view(it->Name);
}

[[gnu::always_inline]] inline int64_t TTradingCalendar::RankOf(TSerialDay day) const {
    const int64_t rank = OpenDayRank(day) - HolidaysUpTo(day);
    return extras_.empty() ? rank : rank + ExtrasUpTo(day);
}

int64_t TTradingCalendar::SessionRank(TSerialDay day) const { return RankOf(day); }

TSerialDay TTradingCalendar::NthSession(TSerialDay day, int64_t n) const {
    if (n == 0) return day;
    if (static_cast<double>(n > 0 ? n : -n) > kMaxSessions) throw EInvalidOp();
    // The wanted session's rank among all sessions; the holidays before it
    // are those whose count of sessions before them is below that rank.
    const int64_t target = n > 0 ? RankOf(day) + n : RankOf(day) - (IsSession(day) ? 1 : 0) + n + 1;
    if (!extras_.empty()) return SessionOfRank(day, target);
    return OpenDayAtRank(target + HolidaysBeforeSession(target));
}

std::optional<TSerialDay> TTradingCalendar::NextSession(TSerialDay day) const {
    const TSerialDay next = NthSession(day, 1);
    return CountEndsInRange(next) ? std::optional(next) : std::nullopt;
}

std::optional<TSerialDay> TTradingCalendar::PreviousSession(TSerialDay day) const {
    const TSerialDay previous = NthSession(day, -1);
    return CountEndsInRange(previous) ? std::optional(previous) : std::nullopt;
}

TSerialDay TTradingCalendar::SessionOfRank(TSerialDay day, int64_t target) const {
    // The first day whose rank reaches target is that session: the ranks
    // never fall, and rise only on sessions. Bracket it by doubling steps
    // from day, then halve the bracket.
    TSerialDay low = day, high = day;  // SessionRank(low) < target <= SessionRank(high)
    for (TSerialDay step = 1; SessionRank(high) < target; step *= 2) {
        low = high;
        high += step;
    }
    for (TSerialDay step = 1; SessionRank(low) >= target; step *= 2) {
        high = low;
        low -= step;
    }
    while (high - low > 1) {
        const TSerialDay middle = low + (high - low) / 2;
        (SessionRank(middle) < target ? low : high) = middle;
    }
    return high;
}

int64_t TTradingCalendar::SessionsBetween(TSerialDay from, TSerialDay to) const {
    return RankOf(to) - RankOf(from);
}

std::vector<THoliday> TTradingCalendar::HolidaysBetween(TSerialDay from, TSerialDay to) const {
    std::vector<THoliday> found;
    for (const std::vector<THoliday>* list : {&holidays_, &closedExtras_}) {
        const auto begin = std::lower_bound(list->begin(), list->end(), from, DayAfter);
        const auto end = std::lower_bound(list->begin(), list->end(), to + 1, DayAfter);
        if (begin < end) found.insert(found.end(), begin, end);
    }
    if (!closedExtras_.empty())
        std::sort(found.begin(), found.end(), [](const THoliday& a, const THoliday& b) { return a.Day < b.Day; });
    return found;
}

std::vector<TSerialDay> TTradingCalendar::SessionsIn(TSerialDay from, TSerialDay to) const {
    std::vector<TSerialDay> sessions;
    for (TSerialDay day = from; day <= to; ++day) {
        if (IsSession(day)) sessions.push_back(day);
    }
    return sessions;
}

std::string TTradingCalendar::CoverageWarning(TSerialDay from, TSerialDay to) const {
    const TSerialDay low = std::min(from, to), high = std::max(from, to);
    if (!bars_) return KnownYearsWarning(low, high, code_);
    // The bars know their own span; outside it the other calendar speaks.
    std::string warning;
    const auto add = [&](const std::string& sentence) {
        if (sentence.empty()) return;
        if (!warning.empty()) warning += ' ';
        warning += sentence;
    };
    if (low < bars_->First) add(KnownYearsWarning(low, std::min(high, bars_->First - 1), bars_->Outside));
    if (high > bars_->Last) add(KnownYearsWarning(std::max(low, bars_->Last + 1), high, bars_->Outside));
    if (!firstYear_ && (low < bars_->First || high > bars_->Last)) {
        add("The bars run from " + DateTimeToText(static_cast<double>(bars_->First)) + " to " +
            DateTimeToText(static_cast<double>(bars_->Last)) + "; " +
            (low < bars_->First ? high > bars_->Last ? "before and after them" : "before them" : "after them") +
            " only weekends are closed.");
    }
    return warning;
}

std::string TTradingCalendar::KnownYearsWarning(TSerialDay low, TSerialDay high, const std::string& name) const {
    if (!firstYear_) return {};
    const TSerialDay first = YearStart(*firstYear_), last = YearStart(*lastYear_ + 1) - 1;
    std::string outside;
    if (low < first) outside = "before " + DateTimeToText(static_cast<double>(first));
    if (high > last) {
        if (!outside.empty()) outside += " and ";
        outside += "after " + DateTimeToText(static_cast<double>(last));
    }
    std::string warning;
    if (!outside.empty()) {
        warning = name + " holidays are known for " + std::to_string(*firstYear_) + " to " +
                  std::to_string(*lastYear_) + "; " + outside + " only weekends are closed.";
    }
    if (publishedYear_ && high >= YearStart(*publishedYear_ + 1) && low < YearStart(*lastYear_ + 1)) {
        if (!warning.empty()) warning += ' ';
        warning += name + " holidays after " + std::to_string(*publishedYear_) +
                   " follow today's rules; closures not yet announced are unknown.";
    }
    for (const TPartlyKnown& p : partlyKnown_) {
        if (high < YearStart(p.firstYear) || low >= YearStart(p.lastYear + 1)) continue;
        if (!warning.empty()) warning += ' ';
        warning += name + " holidays for " + YearsText(p.firstYear, p.lastYear) + " are only partly known: " +
                   p.missing + ".";
    }
    return warning;
}

const std::vector<std::string_view>& CalendarCodes() {
    static const std::vector<std::string_view> codes = [] {
        std::vector<std::string_view> all;
        for (const TBuiltInCalendarFile& file : BuiltInCalendarFiles()) all.push_back(file.Code);
        return all;
    }();
    return codes;
}

namespace {

bool SameNameInAnyCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

// A built-in calendar, read from its file on first use: a count in one
// market does not wait for the others (Hong Kong's lunar holidays take an
// ephemeris).
struct TBuiltInCalendar {
    std::string_view code;
    std::vector<std::string> aliases;
    std::once_flag read;
    std::optional<TTradingCalendar> calendar;
};

std::vector<TBuiltInCalendar>& BuiltInCalendars() {
    static std::vector<TBuiltInCalendar> calendars = [] {
        std::vector<TBuiltInCalendar> all(CalendarCodes().size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            all[i].code = CalendarCodes()[i];
            all[i].aliases = CalendarFileAliases(BuiltInCalendarText(all[i].code));
        }
        return all;
    }();
    return calendars;
}

}  // namespace

std::string KnownCalendarsText() {
    std::string known;
    for (std::string_view c : CalendarCodes()) known += (known.empty() ? "" : ", ") + std::string(c);
    return known;
}

std::optional<std::string_view> CalendarCodeOf(std::string_view name) {
    for (const TBuiltInCalendar& builtIn : BuiltInCalendars()) {
        if (SameNameInAnyCase(builtIn.code, name)) return builtIn.code;
        for (const std::string& alias : builtIn.aliases) {
            if (SameNameInAnyCase(alias, name)) return builtIn.code;
        }
    }
    return std::nullopt;
}

std::string TCalendarName::Text() const {
    if (!Bars) return std::string(Code);
    return Code == "weekdays" ? "bars" : "bars+" + std::string(Code);
}

std::optional<TCalendarName> ParseCalendarName(std::string_view name) {
    constexpr std::string_view kBars = "bars";
    if (SameNameInAnyCase(name, kBars)) return TCalendarName{true, "weekdays"};
    if (name.size() > kBars.size() + 1 && SameNameInAnyCase(name.substr(0, kBars.size()), kBars) &&
        name[kBars.size()] == '+') {
        const auto code = CalendarCodeOf(name.substr(kBars.size() + 1));
        if (!code) return std::nullopt;
        return TCalendarName{true, *code};
    }
    const auto code = CalendarCodeOf(name);
    if (!code) return std::nullopt;
    return TCalendarName{false, *code};
}

TTradingCalendar CalendarByCode(std::string_view name) {
    const std::optional<std::string_view> code = CalendarCodeOf(name);
    if (!code) {
        throw EConvertError("Unknown calendar \"" + std::string(name) + "\"; known calendars: " + KnownCalendarsText());
    }
    for (TBuiltInCalendar& builtIn : BuiltInCalendars()) {
        if (builtIn.code != *code) continue;
        std::call_once(builtIn.read, [&] {
            builtIn.calendar = ReadCalendarRules(BuiltInCalendarText(builtIn.code), std::string(builtIn.code) + ".txt");
        });
        return *builtIn.calendar;
    }
    return TTradingCalendar();
}

std::string TTradingCalendar::CoverageText(bool brief) const {
    if (!firstYear_) return "every year";
    std::string text = std::to_string(*firstYear_) + " to " + std::to_string(*lastYear_);
    if (publishedYear_ && *publishedYear_ < *lastYear_)
        text += " (after " + std::to_string(*publishedYear_) + " by today's rules)";
    if (!brief) {
        for (const TPartlyKnown& p : partlyKnown_) text += "; for " + YearsText(p.firstYear, p.lastYear) + " " + p.missing;
        return text;
    }
    std::vector<std::pair<int, int>> spans;
    for (const TPartlyKnown& p : partlyKnown_) {
        if (!spans.empty() && spans.back().second + 1 == p.firstYear) {
            spans.back().second = p.lastYear;
        } else {
            spans.emplace_back(p.firstYear, p.lastYear);
        }
    }
    for (std::size_t i = 0; i < spans.size(); ++i)
        text += (i == 0 ? "; in part " : ", ") + YearsText(spans[i].first, spans[i].second);
    return text;
}

TSerialDay DayOf(TSerialDateTime value) {
    // Far beyond any date that can be written, and beyond the day count's range.
    if (!(std::fabs(value) < 1e15)) throw EInvalidOp();
    return static_cast<TSerialDay>(std::trunc(value));
}

TSerialDateTime SessionDateTime(TSerialDay day, TSerialDateTime timeOf) {
    const double t = std::fabs(timeOf - std::trunc(timeOf));
    const double d = static_cast<double>(day);
    return day >= 0 ? d + t : d - t;
}

namespace {
void RequireSession(const TTradingCalendar& calendar, TSerialDay day) {
    if (!calendar.IsSession(day)) {
        throw EConvertError(DateTimeToText(static_cast<double>(day)) + " is not a session of " + calendar.Code());
    }
}
}  // namespace

TSerialDateTime ShiftSessions(const TTradingCalendar& calendar, TSerialDateTime start, int64_t n, TFirstDay first) {
    const TSerialDay day = DayOf(start);
    const int64_t asked = n;
    if (first == TFirstDay::One) {
        RequireSession(calendar, day);
        if (n > 0) --n;
        if (n < 0) ++n;
    }
    const TSerialDay end = calendar.NthSession(day, n);
    if (!CountEndsInRange(end))
        RaiseCountOutOfRange(end, "A count of " + std::to_string(asked) + " " + calendar.Code() + " sessions from " + IsoDateText(day));
    return SessionDateTime(end, start);
}

void RaiseCountOutOfRange(TSerialDay day, const std::string& count) {
    throw EConvertError(count + (day > kLastCalendarDay ? " ends after 9999-12-31" : " ends before 0001-01-01") +
                        ": counts in sessions and trading time stay within the years 1 to 9999");
}

int64_t SessionsFromOffset(double offsetDays) {
    if (std::isnan(offsetDays) || std::fabs(offsetDays) > kMaxSessions) throw EInvalidOp();
    return static_cast<int64_t>(std::round(offsetDays));
}

int64_t CountSessions(const TTradingCalendar& calendar, TSerialDateTime start, TSerialDateTime end, TFirstDay first) {
    const TSerialDay from = DayOf(start), to = DayOf(end);
    const int64_t between = calendar.SessionsBetween(from, to);
    if (first == TFirstDay::Zero) return between;
    // [start, end]: the start's own session is day 1, so it must be one (the
    // end's session counts too, backward).
    RequireSession(calendar, from);
    return to >= from ? between + 1 : between - (calendar.IsSession(to) ? 1 : 0);
}

std::string CountingConventionText(const TTradingCalendar& calendar, TFirstDay first) {
    const std::string day = first == TFirstDay::Zero ? "0" : "1";
    const auto& bars = calendar.BarsSpan();
    if (!bars) return calendar.Code() + " sessions, day " + day;
    return "sessions of the bars from " + IsoDateText(bars->First) + " to " + IsoDateText(bars->Last) + " and of " +
           bars->Outside + " outside them, day " + day;
}

TTradingCalendar TTradingCalendar::WithBars(const std::vector<TSerialDateTime>& barTimes) const {
    std::vector<TSerialDay> days;
    for (const TSerialDateTime time : barTimes) days.push_back(DayOf(time));
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    if (days.empty()) throw EConvertError("there is no bar, so the bars give no sessions");
    TTradingCalendar calendar = *this;
    calendar.bars_ = TBarsSpan{days.front(), days.back(), code_};
    calendar.code_ = code_ == "weekdays" ? "bars" : "bars+" + code_;
    // Inside the span the bars alone say which days are sessions: a day of
    // the week without a bar is closed, a day outside it with one is open.
    const auto inside = [&](TSerialDay day) { return day >= days.front() && day <= days.back(); };
    std::erase_if(calendar.holidays_, [&](const THoliday& h) { return inside(h.Day); });
    std::erase_if(calendar.extras_, inside);
    std::erase_if(calendar.closedExtras_, [&](const THoliday& h) { return inside(h.Day); });
    std::vector<THoliday> noBar;
    auto next = days.begin();
    for (TSerialDay day = days.front(); day <= days.back(); ++day) {
        const bool bar = next != days.end() && *next == day;
        if (bar) ++next;
        if (!bar && InWeek(day)) noBar.push_back({day, "No bar"});
        if (bar && !InWeek(day)) calendar.extras_.push_back(day);
    }
    std::sort(calendar.extras_.begin(), calendar.extras_.end());
    calendar.AddHolidays(noBar);
    return calendar;
}

}  // namespace horavant
