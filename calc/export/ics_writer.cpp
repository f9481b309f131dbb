#include "export/ics_writer.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "base/errors.h"
#include "base/extended.h"
#include "base/serial_date.h"
#include "text/number_text.h"

namespace horavant {
namespace {

constexpr std::size_t kFoldOctets = 75;

// FNV-1a, a small stable hash for the run's UID prefix.
uint64_t StableHash(std::string_view text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// DTSTART of a line's value: a DATE at midnight, else a floating local
// date-time. Nothing for a value outside the calendar range.
bool AppendStart(std::string& out, const TCycleLine& line) {
    const std::optional<TDecodedDateTime> parts = CalendarPartsOf(line);
    if (!parts) return false;
    const TDecodedDateTime& p = *parts;
    char date[16];
    std::snprintf(date, sizeof date, "%04u%02u%02u", unsigned{p.Year}, unsigned{p.Month}, unsigned{p.Day});
    if (p.Hour == 0 && p.Minute == 0 && p.Second == 0) {
        out += IcsContentLine(std::string("DTSTART;VALUE=DATE:") + date);
    } else {
        char time[24];
        std::snprintf(time, sizeof time, "T%02u%02u%02u", unsigned{p.Hour}, unsigned{p.Minute}, unsigned{p.Second});
        out += IcsContentLine(std::string("DTSTART:") + date + time);
    }
    return true;
}

}  // namespace

std::string IcsUidPrefix(std::string_view runKey) {
    char prefix[17];
    std::snprintf(prefix, sizeof prefix, "%016llx", static_cast<unsigned long long>(StableHash(runKey)));
    return prefix;
}

namespace {

// The event of one line; empty for a value outside the calendar range. The
// UID is the run's prefix and the line's place in the projection.
std::string EventOf(const TCycleLine& line, std::size_t index, const std::string& uidPrefix,
                    const std::string& stamp, const std::string& mode) {
    std::string event = "BEGIN:VEVENT\r\n";
    event += IcsContentLine("UID:" + uidPrefix + "-" + std::to_string(index) + "@horavant");
    event += IcsContentLine("DTSTAMP:" + stamp);
    if (!AppendStart(event, line)) return {};
    const std::string summary = line.Cycle == 0 ? "Starting Date (" + mode + ")"
                                                : "Cycle " + std::string(line.Label) + " (" + mode + ")";
    event += IcsContentLine("SUMMARY:" + IcsEscapeText(summary));
    event += IcsContentLine("DESCRIPTION:" + IcsEscapeText(line.Line));
    event += "END:VEVENT\r\n";
    return event;
}

}  // namespace

// RFC 5545 has no comment lines, and the calendar's properties come before
// its components, so the count of the lines left out is a property of its own.
std::string IcsCalendarStart(std::string_view product, std::size_t omitted) {
    std::string out = "BEGIN:VCALENDAR\r\n";
    out += IcsContentLine("VERSION:2.0");
    out += IcsContentLine("PRODID:-//Horavant//Horavant " + std::string(product) + "//EN");
    out += IcsContentLine("CALSCALE:GREGORIAN");
    if (omitted > 0)
        out += IcsContentLine("X-HORAVANT-COMMENT:" + std::to_string(omitted) +
                              IcsEscapeText(omitted == 1 ? " line lies outside years 1 to 9999 and was left out"
                                                         : " lines lie outside years 1 to 9999 and were left out"));
    return out;
}

std::string IcsAllDayEvent(std::string_view uid, std::string_view stamp, TSerialDateTime day,
                           std::string_view summary, std::string_view description) {
    const std::optional<TDecodedDateTime> parts = SplitCalendarDateTime(day);
    if (!parts) return {};
    const TDecodedDateTime& p = *parts;
    char date[16];
    std::snprintf(date, sizeof date, "%04u%02u%02u", unsigned{p.Year}, unsigned{p.Month}, unsigned{p.Day});
    std::string event = "BEGIN:VEVENT\r\n";
    event += IcsContentLine("UID:" + std::string(uid));
    event += IcsContentLine("DTSTAMP:" + std::string(stamp));
    event += IcsContentLine(std::string("DTSTART;VALUE=DATE:") + date);
    event += IcsContentLine("SUMMARY:" + IcsEscapeText(summary));
    event += IcsContentLine("DESCRIPTION:" + IcsEscapeText(description));
    event += "END:VEVENT\r\n";
    return event;
}


std::string IcsRunKey(const TRunInputs& in) {
    const TCycleOptions options = CycleOptionsOf(in);
    const TIncrementChoice& u = in.Increment;
    // Texts first, each ended by a unit separator, which no text of a box
    // holds; then one letter per choice.
    std::string key;
    for (const std::string* text : {&in.BaseText, &in.StartText, &u.OtherText, &in.CountText}) {
        key += *text;
        key += '\x1f';
    }
    for (const bool flag : {u.Minutes, u.Hours, u.Days, u.Weeks, u.Months, u.Other, in.CountForward,
                            in.CountBackward, options.NaturalSquares, options.SquareOfNine, options.SquareRoots,
                            options.Tangent})
        key += flag ? 'y' : 'n';
    return key;
}

std::string IcsEscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\': out += "\\\\"; break;
            case ';': out += "\\;"; break;
            case ',': out += "\\,"; break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                out += "\\n";
                break;
            case '\n': out += "\\n"; break;
            default:
                // Other control characters are not allowed in a text value.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) out += ' ';
                else out += c;
        }
    }
    return out;
}

std::string IcsContentLine(std::string_view line) {
    std::string out;
    std::size_t used = 0;  // octets on the current physical line
    for (std::size_t i = 0; i < line.size();) {
        // Keep a UTF-8 sequence whole: its continuation bytes are 10xxxxxx.
        std::size_t end = i + 1;
        while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) ++end;
        const std::size_t length = end - i;
        if (used + length > kFoldOctets) {
            out += "\r\n ";
            used = 1;
        }
        out.append(line.substr(i, length));
        used += length;
        i = end;
    }
    out += "\r\n";
    return out;
}

TIcsCalendarStream::TIcsCalendarStream(TOutputBuffer& out, const TCycleOptions& options, std::string_view runKey,
                                       std::string stampUtc, std::size_t omitted)
    : out_(out), mode_(ProjectionModeName(options)), uidPrefix_(IcsUidPrefix(runKey)), stamp_(std::move(stampUtc)),
      omitted_(omitted) {}

void TIcsCalendarStream::Clear() {
    index_ = 0;
    if (started_) return;
    started_ = true;
    out_.Append(IcsCalendarStart("cycle projection", omitted_));
    if (!convention_.empty()) out_.Append(IcsContentLine("X-HORAVANT-CALENDAR:" + IcsEscapeText(convention_)));
}

void TIcsCalendarStream::Append(const TCycleLine& line) {
    if (!started_) Clear();
    out_.Append(EventOf(line, index_++, uidPrefix_, stamp_, mode_));
}

void TIcsCalendarStream::Finish() {
    if (!started_) Clear();
    out_.Append(kIcsCalendarEnd);
}

std::string IcsUtcStampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[17];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return stamp;
}

std::string IcsStampOf(const TLocalTime& t) {
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04u%02u%02uT%02u%02u%02uZ", unsigned{t.Year}, unsigned{t.Month},
                  unsigned{t.Day}, unsigned{t.Hour}, unsigned{t.Minute}, unsigned{t.Second});
    return stamp;
}

}  // namespace horavant
