// A user's holiday file: ISO dates with names, or the all-day events of an
// iCalendar file.
#include <filesystem>

#include "calendar_rules.h"
#include "calendars.h"
#include "holiday_files.h"
#include "errors.h"
#include "file_input.h"
#include "iso_date.h"
#include "quoted_text.h"
#include "text_helpers.h"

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

// The lines with their numbers; a line longer than kMaxHolidayLineBytes is
// refused.
std::vector<std::pair<std::size_t, std::string_view>> NumberedLines(std::string_view text, const std::string& name) {
    std::vector<std::pair<std::size_t, std::string_view>> lines;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number;
        if (line.size() > kMaxHolidayLineBytes)
            FailAt(name, number, "the line is longer than " + std::to_string(kMaxHolidayLineBytes) + " bytes");
        lines.emplace_back(number, line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// One date per line, then an optional name; "#" starts a comment at the
// start of a line or after a space.
std::vector<THoliday> ParseDateList(std::string_view text, const std::string& name) {
    std::vector<THoliday> holidays;
    for (const auto& [number, raw] : NumberedLines(text, name)) {
        std::string_view line = raw;
        for (std::size_t hash = line.find('#'); hash != std::string_view::npos; hash = line.find('#', hash + 1)) {
            if (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t') {
                line = line.substr(0, hash);
                break;
            }
        }
        line = TrimBlanks(line);
        if (line.empty()) continue;
        const std::size_t gap = line.find_first_of(" \t");
        const std::string_view dateText = line.substr(0, gap);
        const auto day = IsoDateDay(dateText);
        if (!day) FailAt(name, number, QuotedExcerpt(dateText) + " is not a date YYYY-MM-DD");
        const std::string_view holidayName =
            gap == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(gap));
        holidays.push_back({*day, std::string(holidayName.empty() ? kDefaultName : holidayName)});
    }
    return holidays;
}

// iCalendar: content lines unfolded (a line starting with a space or tab
// continues the one before), each remembered with the number of its first
// physical line.
struct TContentLine {
    std::size_t number;
    std::string name;    // upper case, without parameters
    std::string params;  // upper case, ";..." or ""
    std::string value;
};

std::vector<TContentLine> ContentLines(std::string_view text, const std::string& fileName) {
    std::vector<std::pair<std::size_t, std::string>> unfolded;
    for (const auto& [number, line] : NumberedLines(text, fileName)) {
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !unfolded.empty()) {
            unfolded.back().second.append(line.substr(1));
            if (unfolded.back().second.size() > kMaxUnfoldedLineBytes)
                FailAt(fileName, unfolded.back().first,
                       "the content line is longer than " + std::to_string(kMaxUnfoldedLineBytes) + " bytes");
        } else if (!TrimBlanks(line).empty()) {
            unfolded.emplace_back(number, std::string(line));
        }
    }
    std::vector<TContentLine> lines;
    for (const auto& [number, line] : unfolded) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) FailAt(fileName, number, "not an iCalendar content line");
        const std::string head = UpperCase(line.substr(0, colon));
        const std::size_t semicolon = head.find(';');
        lines.push_back({number, head.substr(0, semicolon),
                         semicolon == std::string::npos ? std::string() : head.substr(semicolon), line.substr(colon + 1)});
    }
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

bool IsDateTimeValue(const TContentLine& line) {
    return line.value.find('T') != std::string::npos && line.params.find("VALUE=DATE") == std::string::npos;
}

std::vector<THoliday> ParseIcs(std::string_view text, const std::string& name) {
    std::vector<THoliday> holidays;
    bool inCalendar = false, ended = false, inEvent = false;
    std::size_t eventLine = 0;
    std::optional<TSerialDay> start, end;
    bool timed = false;
    std::string summary;
    int depth = 0;  // components nested inside an event (alarms)
    for (const TContentLine& line : ContentLines(text, name)) {
        if (ended) FailAt(name, line.number, "text after END:VCALENDAR");
        const std::string upperValue = UpperCase(line.value);
        if (!inCalendar) {
            if (line.name != "BEGIN" || upperValue != "VCALENDAR") FailAt(name, line.number, "expected BEGIN:VCALENDAR");
            inCalendar = true;
            continue;
        }
        if (line.name == "BEGIN") {
            if (inEvent) {
                ++depth;
            } else if (upperValue == "VEVENT") {
                inEvent = true;
                eventLine = line.number;
                start.reset();
                end.reset();
                timed = false;
                summary.clear();
            }
            continue;
        }
        if (line.name == "END") {
            if (inEvent && depth > 0) {
                --depth;
            } else if (inEvent) {
                if (upperValue != "VEVENT") FailAt(name, line.number, "expected END:VEVENT");
                inEvent = false;
                if (timed) continue;  // not an all-day event: no closure
                if (!start) FailAt(name, eventLine, "an event without DTSTART");
                const TSerialDay last = end ? *end - 1 : *start;
                if (last < *start) FailAt(name, eventLine, "the event ends before it starts");
                if (last - *start + 1 > kMaxHolidayEventDays)
                    FailAt(name, eventLine,
                           "the event lasts " + std::to_string(last - *start + 1) + " days; a closure of more than " +
                               std::to_string(kMaxHolidayEventDays) + " days is refused");
                for (TSerialDay day = *start; day <= last; ++day) {
                    holidays.push_back({day, summary.empty() ? std::string(kDefaultName) : summary});
                }
            } else if (upperValue == "VCALENDAR") {
                ended = true;
            }
            continue;
        }
        if (!inEvent || depth > 0) continue;
        if (line.name == "DTSTART" || line.name == "DTEND") {
            if (IsDateTimeValue(line)) {
                timed = true;
                continue;
            }
            const auto day = IcsDate(line.value);
            if (!day) FailAt(name, line.number, QuotedExcerpt(line.value) + " is not a date YYYYMMDD");
            (line.name == "DTSTART" ? start : end) = day;
        } else if (line.name == "SUMMARY") {
            summary = UnescapeText(line.value);
        } else if (line.name == "RRULE" || line.name == "RDATE" || line.name == "DURATION") {
            FailAt(name, line.number, line.name + " is not supported: give each closure as its own event");
        }
    }
    if (!ended) FailAt(name, NumberedLines(text, name).size(), "missing END:VCALENDAR");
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
