#include "sessions/session_hours.h"

#include <algorithm>
#include <charconv>
#include <date/tz.h>

#include "base/errors.h"
#include "base/iso_date.h"
#include "base/text_helpers.h"
#include "sessions/calendar_rules.h"
#include "sessions/calendars.h"

namespace horavant {
namespace {

constexpr std::array<std::string_view, 12> kMonthNames{"January", "February", "March",     "April",
                                                       "May",     "June",     "July",      "August",
                                                       "September", "October", "November", "December"};

[[noreturn]] void Refuse(const std::string& what) { throw EConvertError(what); }

// "HH:MM", 00:00 to 24:00, as milliseconds after midnight.
int32_t ClockTimeOf(std::string_view text) {
    if (text.size() == 5 && text[2] == ':' && IsAsciiDigit(text[0]) && IsAsciiDigit(text[1]) &&
        IsAsciiDigit(text[3]) && IsAsciiDigit(text[4])) {
        const int hour = (text[0] - '0') * 10 + (text[1] - '0'), minute = (text[3] - '0') * 10 + (text[4] - '0');
        if (minute < 60 && (hour < 24 || (hour == 24 && minute == 0)))
            return (hour * 60 + minute) * kMillisecondsPerMinute;
    }
    Refuse("bad time \"" + std::string(text) + "\" (HH:MM)");
}

// "09:30-12:00, 13:00-16:00": spans in order, none empty, none overlapping.
TDaySpans SpansOf(std::string_view text) {
    TDaySpans spans;
    for (std::string_view part : SplitAndTrim(text, ',')) {
        const std::size_t dash = part.find('-');
        if (dash == std::string_view::npos) Refuse("bad span \"" + std::string(part) + "\" (HH:MM-HH:MM)");
        const TOpenSpan span{ClockTimeOf(TrimBlanks(part.substr(0, dash))), ClockTimeOf(TrimBlanks(part.substr(dash + 1)))};
        if (span.Open >= span.Close) Refuse("span \"" + std::string(part) + "\" does not end after it begins");
        if (spans.Count > 0 && span.Open <= spans.Spans[spans.Count - 1].Close)
            Refuse("spans \"" + std::string(text) + "\" are not in order with a gap between them");
        if (spans.Count == static_cast<int32_t>(spans.Spans.size())) Refuse("more than three spans in a day");
        spans.Spans[spans.Count++] = span;
    }
    return spans;
}

TSerialDay IsoDayOrRefuse(std::string_view text) {
    const auto day = IsoDateDay(text);
    if (!day) Refuse("bad date \"" + std::string(text) + "\" (YYYY-MM-DD)");
    return *day;
}

TSerialDay YearStartDay(int year) { return static_cast<TSerialDay>(*SerialFromCalendarDate(year, 1, 1)); }

// The spans cut at close (milliseconds), or only the first one (close -1).
TDaySpans EarlyCloseSpans(const TDaySpans& regular, int32_t close) {
    TDaySpans cut;
    for (const TOpenSpan& span : regular.View()) {
        if (close < 0 ? cut.Count == 1 : span.Open >= close) break;
        cut.Spans[cut.Count++] = {span.Open, close < 0 ? span.Close : std::min(span.Close, close)};
    }
    return cut;
}

// The days a rule names in year, before the check that each is a session.
std::vector<TSerialDay> RuleDays(const TTradingCalendar& calendar, std::string_view rule, int year) {
    const auto fixedDay = [&](std::string_view text) -> std::optional<TSerialDay> {
        const std::vector<std::string_view> words = SplitAndTrim(text, ' ');
        if (words.size() != 2) return std::nullopt;
        const auto month = std::find(kMonthNames.begin(), kMonthNames.end(), words[0]);
        const auto day = WholeNumberOf(words[1]);
        if (month == kMonthNames.end() || !day) return std::nullopt;
        const auto serial = SerialFromCalendarDate(static_cast<uint16_t>(year),
                                                   static_cast<uint16_t>(month - kMonthNames.begin() + 1),
                                                   static_cast<uint16_t>(*day));
        if (!serial) return std::nullopt;
        return static_cast<TSerialDay>(*serial);
    };
    const auto lastSessionBefore = [&](TSerialDay day) {
        do --day;
        while (!calendar.IsSession(day));
        return day;
    };
    if (const auto day = fixedDay(rule)) return {*day};
    if (const auto day = DateRuleDay(rule, year)) return {*day};
    constexpr std::string_view kBefore = "last session before ", kOf = "last session of December";
    if (rule.starts_with(kBefore)) {
        if (const auto day = fixedDay(rule.substr(kBefore.size()))) return {lastSessionBefore(*day)};
    }
    if (rule == kOf) return {lastSessionBefore(YearStartDay(year + 1))};
    for (const auto& [prefix, step] : {std::pair{std::string_view("day after "), 1}, {"day before ", -1}}) {
        if (!rule.starts_with(prefix)) continue;
        const std::string_view name = rule.substr(prefix.size());
        std::vector<TSerialDay> days;
        for (const THoliday& h : calendar.HolidaysBetween(YearStartDay(year), YearStartDay(year + 1) - 1))
            if (h.Name == name) days.push_back(h.Day + step);
        return days;
    }
    Refuse("bad day rule \"" + std::string(rule) + "\"");
}

}  // namespace

int64_t TDaySpans::OpenLength() const {
    int64_t length = 0;
    for (const TOpenSpan& span : View()) length += span.Close - span.Open;
    return length;
}

const TDaySpans& TSessionHours::SpansOn(TSerialDay day) const {
    if (!special_.empty() && day >= special_.begin()->first && day <= special_.rbegin()->first) {
        const auto it = special_.find(day);
        if (it != special_.end()) return it->second.Spans;
    }
    const auto next = std::upper_bound(periods_.begin() + 1, periods_.end(), day,
                                       [](TSerialDay d, const auto& period) { return d < period.first; });
    return std::prev(next)->second;
}

std::string_view TSessionHours::NoteOn(TSerialDay day) const {
    const auto it = special_.find(day);
    return it == special_.end() ? std::string_view() : std::string_view(it->second.Note);
}

bool TSessionHoursReader::IsHoursKey(std::string_view key) {
    return key == "time zone" || key == "hours" || key == "early close" || key == "hours on";
}

void TSessionHoursReader::ReadLine(std::string_view key, std::string_view value) {
    const std::vector<std::string_view> fields = SplitAndTrim(value, '|');
    if (key == "time zone") {
        if (!timeZone_.empty()) Refuse("a second \"time zone:\" line");
        if (value.empty() || fields.size() != 1) Refuse("a time zone is one name such as America/New_York");
        timeZone_ = std::string(value);
    } else if (key == "hours") {
        if (fields.size() == 1) {
            if (!periods_.empty()) Refuse("later hours need the day they begin: \"hours: YYYY-MM-DD | SPANS\"");
            periods_.emplace_back(INT64_MIN, SpansOf(fields[0]));
        } else {
            if (fields.size() != 2) Refuse("hours are SPANS, or YYYY-MM-DD | SPANS");
            if (periods_.empty()) Refuse("the first hours line gives the hours from the start, without a date");
            const TSerialDay from = IsoDayOrRefuse(fields[0]);
            if (from <= periods_.back().first) Refuse("hours lines must be in the order of their days");
            periods_.emplace_back(from, SpansOf(fields[1]));
        }
    } else if (key == "early close") {
        if (fields.size() != 3 && (fields.size() != 4 || fields[3].empty()))
            Refuse("an early close is HH:MM or morning | DAY RULE | YEARS [| NAME]");
        TEarlyClose early;
        if (fields.size() == 4) early.name = std::string(fields[3]);
        early.close = fields[0] == "morning" ? -1 : ClockTimeOf(fields[0]);
        early.rule = std::string(fields[1]);
        early.firstYear = INT32_MIN;
        early.lastYear = INT32_MAX;
        if (!fields[2].empty()) {
            const std::size_t dash = fields[2].find('-');
            const std::string_view from = dash == std::string_view::npos ? fields[2] : TrimBlanks(fields[2].substr(0, dash));
            const std::string_view to = dash == std::string_view::npos ? fields[2] : TrimBlanks(fields[2].substr(dash + 1));
            const auto a = from.empty() ? std::optional<int>(INT32_MIN) : WholeNumberOf(from);
            const auto b = to.empty() ? std::optional<int>(INT32_MAX) : WholeNumberOf(to);
            if (!a || !b || *a > *b) Refuse("bad years \"" + std::string(fields[2]) + "\"");
            early.firstYear = *a;
            early.lastYear = *b;
        }
        earlyCloses_.push_back(std::move(early));
    } else if (key == "hours on") {
        if (fields.size() != 3 || fields[2].empty()) Refuse("a day's hours are YYYY-MM-DD | SPANS or morning | REASON");
        TOneDay one{IsoDayOrRefuse(fields[0]), {}, std::string(fields[2])};
        if (fields[1] != "morning") one.spans = SpansOf(fields[1]);
        else one.spans.Count = -1;  // the day's regular first span, found once the periods are known
        oneDays_.push_back(std::move(one));
    }
}

bool TSessionHoursReader::Empty() const {
    return timeZone_.empty() && periods_.empty() && earlyCloses_.empty() && oneDays_.empty();
}

TSessionHours TSessionHoursReader::Build(const TTradingCalendar& calendar) const {
    if (timeZone_.empty()) Refuse("session hours without a \"time zone:\" line");
    if (periods_.empty()) Refuse("a time zone without \"hours:\"");
    if (!calendar.FirstKnownYear() && (!earlyCloses_.empty() || !oneDays_.empty()))
        Refuse("early closes need the calendar's \"years:\"");
    TSessionHours hours;
    hours.timeZone_ = timeZone_;
    hours.periods_ = periods_;
    // Days given one by one come first; an early close does not replace them.
    for (const TOneDay& one : oneDays_) {
        if (!calendar.Covers(one.day) || !calendar.IsSession(one.day))
            Refuse("hours on " + IsoDateText(one.day) + ": not a session of a year the calendar knows");
        const TDaySpans spans = one.spans.Count < 0 ? EarlyCloseSpans(hours.SpansOn(one.day), -1) : one.spans;
        if (!hours.special_.emplace(one.day, TSpecialHours{spans, one.reason}).second)
            Refuse("hours on " + IsoDateText(one.day) + " given twice");
    }
    for (const TEarlyClose& early : earlyCloses_) {
        const int first = std::max(early.firstYear, *calendar.FirstKnownYear());
        const int last = std::min(early.lastYear, *calendar.LastKnownYear());
        bool named = first > last;
        for (int year = first; year <= last; ++year) {
            for (const TSerialDay day : RuleDays(calendar, early.rule, year)) {
                named = true;
                if (!calendar.IsSession(day) || hours.special_.contains(day)) continue;
                const TDaySpans spans = EarlyCloseSpans(hours.SpansOn(day), early.close);
                if (spans.Count == 0) Refuse("the early close \"" + early.rule + "\" leaves nothing of " + IsoDateText(day));
                hours.special_.emplace(day, TSpecialHours{spans, "early close (" + (early.name.empty() ? early.rule : early.name) + ")"});
            }
        }
        if (!named) Refuse("the early close \"" + early.rule + "\" names no day of the known years");
    }
    return hours;
}

std::string SpansText(const TDaySpans& spans) {
    std::string text;
    const auto clock = [&](int32_t ms) {
        const int minutes = ms / kMillisecondsPerMinute;
        char digits[2];
        WriteTwoDigits(digits, static_cast<unsigned>(minutes / 60));
        text.append(digits, 2);
        text += ':';
        WriteTwoDigits(digits, static_cast<unsigned>(minutes % 60));
        text.append(digits, 2);
    };
    for (const TOpenSpan& span : spans.View()) {
        if (!text.empty()) text += ' ';
        clock(span.Open);
        text += '-';
        clock(span.Close);
    }
    return text;
}

int32_t UtcOffsetMinutes(const std::string& zone, TSerialDay day, int32_t millisecondOfDay) {
    const date::time_zone* found = nullptr;
    try {
        found = date::locate_zone(zone);
    } catch (const std::runtime_error&) {
        throw EConvertError("Unknown time zone \"" + zone + "\"");
    }
    using namespace std::chrono;
    const date::local_time<milliseconds> local =
        date::local_days(date::year(1899) / 12 / 30) + days(day) + milliseconds(millisecondOfDay);
    // A local time in a gap or overlap of the zone takes the earlier offset.
    const date::sys_time<milliseconds> utc = found->to_sys(local, date::choose::earliest);
    return static_cast<int32_t>(duration_cast<minutes>(local.time_since_epoch() - utc.time_since_epoch()).count());
}

}  // namespace horavant
