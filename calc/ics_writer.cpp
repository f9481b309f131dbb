#include "ics_writer.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "errors.h"
#include "serial_date.h"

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

std::string TwoDigits(unsigned v) { return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)}; }

// DTSTART of a value: a DATE at midnight, else a floating local date-time.
// Nothing for a value outside the calendar range.
bool AppendStart(std::string& out, TSerialDateTime value) {
    TDecodedDateTime p;
    try {
        p = SplitSerialDateTime(value);
    } catch (const Exception&) {
        return false;
    }
    if (p.year < 1 || p.year > 9999) return false;
    char date[16];
    std::snprintf(date, sizeof date, "%04u%02u%02u", unsigned{p.year}, unsigned{p.month}, unsigned{p.day});
    if (p.hour == 0 && p.minute == 0 && p.second == 0) {
        out += IcsContentLine(std::string("DTSTART;VALUE=DATE:") + date);
    } else {
        out += IcsContentLine(std::string("DTSTART:") + date + "T" + TwoDigits(p.hour) + TwoDigits(p.minute) +
                              TwoDigits(p.second));
    }
    return true;
}

}  // namespace

std::string ProjectionModeName(const TCycleOptions& o) {
    if (o.SquareRoots) return "square roots";
    if (o.SquareOfNine) return "square of nine";
    if (o.Tangent) return "tangent";
    if (o.NaturalSquares) return "natural squares";
    return "equal steps";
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

TIcsCalendarWriter::TIcsCalendarWriter(const TCycleOptions& options, std::string_view runKey, std::string stampUtc)
    : mode_(ProjectionModeName(options)), stamp_(std::move(stampUtc)) {
    char prefix[17];
    std::snprintf(prefix, sizeof prefix, "%016llx", static_cast<unsigned long long>(StableHash(runKey)));
    uidPrefix_ = prefix;
}

void TIcsCalendarWriter::Append(const TCycleLine& line) {
    const std::size_t index = index_++;
    std::string event = "BEGIN:VEVENT\r\n";
    event += IcsContentLine("UID:" + uidPrefix_ + "-" + std::to_string(index) + "@horavant");
    event += IcsContentLine("DTSTAMP:" + stamp_);
    if (!AppendStart(event, line.value)) {
        ++omitted_;
        return;
    }
    const std::string summary = line.cycle == 0 ? "Starting Date (" + mode_ + ")"
                                                : "Cycle " + std::string(line.label) + " (" + mode_ + ")";
    event += IcsContentLine("SUMMARY:" + IcsEscapeText(summary));
    event += IcsContentLine("DESCRIPTION:" + IcsEscapeText(line.line));
    event += "END:VEVENT\r\n";
    events_ += event;
}

std::string TIcsCalendarWriter::Finish() const {
    std::string out = "BEGIN:VCALENDAR\r\n";
    out += IcsContentLine("VERSION:2.0");
    out += IcsContentLine("PRODID:-//Horavant//Horavant cycle projection//EN");
    out += IcsContentLine("CALSCALE:GREGORIAN");
    if (omitted_ > 0)
        out += IcsContentLine("X-HORAVANT-COMMENT:" + std::to_string(omitted_) +
                              IcsEscapeText(omitted_ == 1 ? " line lies outside years 1 to 9999 and was left out"
                                                          : " lines lie outside years 1 to 9999 and were left out"));
    out += events_;
    out += "END:VCALENDAR\r\n";
    return out;
}

std::string IcsUtcStampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[17];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return stamp;
}

}  // namespace horavant
