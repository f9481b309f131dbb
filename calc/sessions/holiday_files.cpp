// A user's holiday file: ISO dates with names, or the all-day events of an
// iCalendar file.
#include <filesystem>

#include "base/errors.h"
#include "base/file_input.h"
#include "base/iso_date.h"
#include "base/quoted_text.h"
#include "base/text_helpers.h"
#include "sessions/calendar_rules.h"
#include "sessions/calendars.h"
#include "sessions/holiday_files.h"

namespace horavant {
namespace {

constexpr std::string_view kDefaultName = "User holiday";

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = AsciiUpper(c);
    return upper;
}

[[noreturn]] void FailAt(const std::string& name, std::size_t line, const std::string& what) {
    throw EConvertError(name + " line " + std::to_string(line) + ": " + what);
}

// Calls f(number, line) for each line, without its line end, and returns
// how many there were; a line longer than kMaxHolidayLineBytes is refused.
template <typename F>
std::size_t ForEachLine(std::string_view text, const std::string& name, F&& f) {
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number;
        if (line.size() > kMaxHolidayLineBytes)
            FailAt(name, number, "the line is longer than " + std::to_string(kMaxHolidayLineBytes) + " bytes");
        f(number, line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return number;
}

// One date per line, then an optional name; "#" starts a comment at the
// start of a line or after a space.
std::vector<THoliday> ParseDateList(std::string_view text, const std::string& name) {
    std::vector<THoliday> holidays;
    ForEachLine(text, name, [&](std::size_t number, std::string_view line) {
        for (std::size_t hash = line.find('#'); hash != std::string_view::npos; hash = line.find('#', hash + 1)) {
            if (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t') {
                line = line.substr(0, hash);
                break;
            }
        }
        line = TrimBlanks(line);
        if (line.empty()) return;
        const std::size_t gap = line.find_first_of(" \t");
        const std::string_view dateText = line.substr(0, gap);
        const auto day = IsoDateDay(dateText);
        if (!day) FailAt(name, number, QuotedExcerpt(dateText) + " is not a date YYYY-MM-DD");
        const std::string_view holidayName =
            gap == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(gap));
        holidays.push_back({*day, std::string(holidayName.empty() ? kDefaultName : holidayName)});
    });
    return holidays;
}

// iCalendar: content lines unfolded (a line starting with a space or tab
// continues the one before), each with the number of its first physical
// line. They are handed on one at a time, so that reading takes memory for
// one content line beside what it keeps.
struct TContentLine {
    std::size_t number = 0;
    std::string name;    // upper case, without parameters
    std::string params;  // upper case, ";..." or ""
    std::string value;

    // Whether a parameter is exactly this ("VALUE=DATE" is not "VALUE=DATE-TIME").
    bool HasParam(std::string_view param) const {
        for (std::size_t at = 0; at < params.size();) {
            const std::size_t next = std::min(params.find(';', at + 1), params.size());
            if (std::string_view(params).substr(at + 1, next - at - 1) == param) return true;
            at = next;
        }
        return false;
    }
};

// Calls f(line) for each content line; returns the count of physical lines.
template <typename F>
std::size_t ForEachContentLine(std::string_view text, const std::string& fileName, F&& f) {
    std::size_t pendingNumber = 0;
    std::string pending;
    TContentLine content;
    const auto handOn = [&] {
        const std::size_t colon = pending.find(':');
        if (colon == std::string::npos) FailAt(fileName, pendingNumber, "not an iCalendar content line");
        const std::string head = UpperCase(std::string_view(pending).substr(0, colon));
        const std::size_t semicolon = head.find(';');
        content.number = pendingNumber;
        content.name = head.substr(0, semicolon);
        content.params = semicolon == std::string::npos ? std::string() : head.substr(semicolon);
        content.value = pending.substr(colon + 1);
        f(content);
    };
    const std::size_t lines = ForEachLine(text, fileName, [&](std::size_t number, std::string_view line) {
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && pendingNumber != 0) {
            pending.append(line.substr(1));
            if (pending.size() > kMaxUnfoldedLineBytes)
                FailAt(fileName, pendingNumber,
                       "the content line is longer than " + std::to_string(kMaxUnfoldedLineBytes) + " bytes");
        } else if (!TrimBlanks(line).empty()) {
            if (pendingNumber != 0) handOn();
            pendingNumber = number;
            pending.assign(line);
        }
    });
    if (pendingNumber != 0) handOn();
    return lines;
}

std::string UnescapeText(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            ++i;
            text += (value[i] == 'n' || value[i] == 'N') ? ' ' : value[i];
        } else {
            text += value[i];
        }
    }
    return text;
}

// YYYYMMDD; nothing for any other text (a date-time is no all-day date).
std::optional<TSerialDay> IcsDate(std::string_view value) {
    if (value.size() != 8) return std::nullopt;
    const std::string iso = std::string(value.substr(0, 4)) + "-" + std::string(value.substr(4, 2)) + "-" +
                            std::string(value.substr(6, 2));
    return IsoDateDay(iso);
}

// A start or end at a time of day: stated so, or a value with a time unless
// it is stated to be a date.
bool IsDateTimeValue(const TContentLine& line) {
    if (line.HasParam("VALUE=DATE-TIME")) return true;
    return line.value.find('T') != std::string::npos && !line.HasParam("VALUE=DATE");
}

// The days already closed, so that overlapping events close each day once
// (under the first event's name, as the calendar keeps it): the holidays
// kept are at most the days of the years 1 to 9999, however the events
// overlap.
class TClosedDays {
public:
    bool Take(TSerialDay day) {
        if (seen_.empty()) seen_.resize(static_cast<std::size_t>(kLastCalendarDay - kFirstCalendarDay + 1));
        const auto at = static_cast<std::size_t>(day - kFirstCalendarDay);
        if (seen_[at]) return false;
        seen_[at] = true;
        return true;
    }

private:
    std::vector<bool> seen_;
};

std::vector<THoliday> ParseIcs(std::string_view text, const std::string& name) {
    std::vector<THoliday> holidays;
    TClosedDays closed;
    // The components begun and not yet ended, each with its BEGIN's line:
    // the calendar at the bottom; an event directly inside it is read.
    std::vector<std::pair<std::string, std::size_t>> open;
    bool ended = false;
    std::optional<TSerialDay> start, end;
    bool timed = false;
    std::string summary;
    const auto inEvent = [&] { return open.size() == 2 && open.back().first == "VEVENT"; };
    const auto closeEvent = [&](std::size_t eventLine) {
        if (timed) return;  // not an all-day event: no closure
        if (!start) FailAt(name, eventLine, "an event without DTSTART");
        const TSerialDay last = end ? *end - 1 : *start;
        if (last < *start) FailAt(name, eventLine, "the event ends before it starts");
        if (last - *start + 1 > kMaxHolidayEventDays)
            FailAt(name, eventLine,
                   "the event lasts " + std::to_string(last - *start + 1) + " days; a closure of more than " +
                       std::to_string(kMaxHolidayEventDays) + " days is refused");
        for (TSerialDay day = *start; day <= last; ++day)
            if (closed.Take(day)) holidays.push_back({day, summary.empty() ? std::string(kDefaultName) : summary});
    };
    const std::size_t lines = ForEachContentLine(text, name, [&](const TContentLine& line) {
        if (ended) FailAt(name, line.number, "text after END:VCALENDAR");
        const std::string upperValue = UpperCase(line.value);
        if (open.empty()) {
            if (line.name != "BEGIN" || upperValue != "VCALENDAR") FailAt(name, line.number, "expected BEGIN:VCALENDAR");
            open.emplace_back(upperValue, line.number);
            return;
        }
        if (line.name == "BEGIN") {
            if (upperValue == "VCALENDAR") FailAt(name, line.number, "a VCALENDAR inside a VCALENDAR");
            open.emplace_back(upperValue, line.number);
            if (inEvent()) {
                start.reset();
                end.reset();
                timed = false;
                summary.clear();
            }
            return;
        }
        if (line.name == "END") {
            if (upperValue != open.back().first)
                FailAt(name, line.number,
                       "END:" + upperValue + " while the " + open.back().first + " of line " +
                           std::to_string(open.back().second) + " is open");
            if (inEvent()) closeEvent(open.back().second);
            open.pop_back();
            ended = open.empty();
            return;
        }
        if (!inEvent()) return;
        if (line.name == "DTSTART" || line.name == "DTEND") {
            if (IsDateTimeValue(line)) {
                timed = true;
                return;
            }
            const auto day = IcsDate(line.value);
            if (!day) FailAt(name, line.number, QuotedExcerpt(line.value) + " is not a date YYYYMMDD");
            (line.name == "DTSTART" ? start : end) = day;
        } else if (line.name == "SUMMARY") {
            summary = UnescapeText(line.value);
        } else if (line.name == "RRULE" || line.name == "RDATE" || line.name == "DURATION") {
            FailAt(name, line.number, line.name + " is not supported: give each closure as its own event");
        }
    });
    if (!ended) FailAt(name, lines, "missing END:VCALENDAR");
    return holidays;
}

}  // namespace

std::vector<THoliday> ParseHolidayText(std::string_view text, const std::string& name) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::string_view first = text.substr(0, text.find('\n'));
    first = TrimBlanks(first);
    return UpperCase(first) == "BEGIN:VCALENDAR" ? ParseIcs(text, name) : ParseDateList(text, name);
}

std::vector<THoliday> ReadHolidayFile(const std::string& path) {
    return ParseHolidayText(ReadWholeFile(path, "the holiday file", kMaxHolidayFileBytes), path);
}

}  // namespace horavant
