#include "price_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "extended.h"
#include "text_helpers.h"

namespace horavant {

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text.substr(0, 40)) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    if (text.size() > 40) out += "...";
    return out + "\"";
}

std::string NormalName(std::string_view name, bool* bracketed) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    if (name.size() >= 2 && name.front() == '<' && name.back() == '>') {
        name = name.substr(1, name.size() - 2);
        *bracketed = true;
    }
    std::string out(name);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

bool IsMissing(std::string_view text) {
    return text.empty() || EqualNoCase(text, "null") || EqualNoCase(text, "nan") || EqualNoCase(text, "n/a") ||
           EqualNoCase(text, "na") || EqualNoCase(text, "none") || text == "-";
}

namespace {

// The number of n digits at text[pos], or -1.
int Digits(std::string_view text, std::size_t pos, std::size_t n) {
    if (pos + n > text.size()) return -1;
    int value = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (!IsAsciiDigit(text[i])) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

TSerialDateTime Combine(TSerialDateTime date, TSerialDateTime time) {
    if (time == 0) return date;
    return StoreDouble(date >= 0 ? Add(date, time) : Sub(date, time));
}

namespace {

// HH:MM[:SS[.mmm]] at the whole of text; the fraction of the day.
std::optional<TSerialDateTime> ClockTime(std::string_view text) {
    const int hour = Digits(text, 0, 2);
    if (hour < 0 || text.size() < 5 || text[2] != ':') return std::nullopt;
    const int minute = Digits(text, 3, 2);
    int second = 0, millisecond = 0;
    std::size_t pos = 5;
    if (pos < text.size()) {
        if (text[pos] != ':' || (second = Digits(text, pos + 1, 2)) < 0) return std::nullopt;
        pos += 3;
        if (pos < text.size()) {
            if (text[pos] != '.' || pos + 1 == text.size() || text.size() - pos - 1 > 3) return std::nullopt;
            int scale = 100;
            for (std::size_t i = pos + 1; i < text.size(); ++i, scale /= 10) {
                if (!IsAsciiDigit(text[i])) return std::nullopt;
                millisecond += (text[i] - '0') * scale;
            }
        }
    }
    if (minute < 0) return std::nullopt;
    return SerialFromClockTime(static_cast<uint16_t>(hour), static_cast<uint16_t>(minute),
                               static_cast<uint16_t>(second), static_cast<uint16_t>(millisecond));
}

}  // namespace

std::optional<TSerialDateTime> TimeColumn(std::string_view text) {
    if (text.size() == 6 || text.size() == 4) {
        const int hour = Digits(text, 0, 2), minute = Digits(text, 2, 2);
        const int second = text.size() == 6 ? Digits(text, 4, 2) : 0;
        if (hour < 0 || minute < 0 || second < 0) return std::nullopt;
        return SerialFromClockTime(static_cast<uint16_t>(hour), static_cast<uint16_t>(minute),
                                   static_cast<uint16_t>(second), 0);
    }
    return ClockTime(text);
}

namespace {

// What follows a date: nothing, or [T ]HH:MM[:SS[.mmm]] with an optional Z or
// UTC offset (+HH:MM, +HHMM, +HH). The offset is dropped: the exchange's
// wall-clock time is the time of the bar.
bool ReadTimeSuffix(std::string_view rest, TDateField& field) {
    if (rest.empty()) return true;
    if (rest[0] != 'T' && rest[0] != ' ') return false;
    rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && (IsAsciiDigit(rest[end]) || rest[end] == ':' || rest[end] == '.')) ++end;
    const auto time = ClockTime(rest.substr(0, end));
    if (!time) return false;
    std::string_view zone = rest.substr(end);
    if (zone == "Z") {
        field.offset = true;
    } else if (!zone.empty()) {
        if (zone[0] != '+' && zone[0] != '-') return false;
        zone.remove_prefix(1);
        const bool ok = (zone.size() == 2 && Digits(zone, 0, 2) >= 0) ||
                        (zone.size() == 4 && Digits(zone, 0, 4) >= 0) ||
                        (zone.size() == 5 && zone[2] == ':' && Digits(zone, 0, 2) >= 0 && Digits(zone, 3, 2) >= 0);
        if (!ok || Digits(zone, 0, 2) > 23) return false;
        field.offset = true;
    }
    field.time = *time;
    return true;
}

}  // namespace

std::optional<TDateField> ReadDate(std::string_view text, TDateForm* form) {
    TDateField field;
    // The usual form first, in a few instructions.
    if (text.size() >= 10 && text[4] == '-' && text[7] == '-') {
        const int y = Digits(text, 0, 4), m = Digits(text, 5, 2), d = Digits(text, 8, 2);
        if (y < 0 || m < 0 || d < 0) return std::nullopt;
        const auto date = SerialFromCalendarDate(static_cast<uint16_t>(y), static_cast<uint16_t>(m),
                                                 static_cast<uint16_t>(d));
        if (!date || !ReadTimeSuffix(text.substr(10), field)) return std::nullopt;
        field.value = Combine(*date, field.time);
        *form = TDateForm::Iso;
        return field;
    }
    if (!text.empty() && std::all_of(text.begin(), text.end(), IsAsciiDigit)) {
        if (text.size() == 8) {  // YYYYMMDD
            const auto date = SerialFromCalendarDate(static_cast<uint16_t>(Digits(text, 0, 4)),
                                                     static_cast<uint16_t>(Digits(text, 4, 2)),
                                                     static_cast<uint16_t>(Digits(text, 6, 2)));
            if (!date) return std::nullopt;
            field.value = *date;
            *form = TDateForm::Iso;
            return field;
        }
        // UNIX seconds, read as UTC.
        if (text.size() > 11) return std::nullopt;
        int64_t seconds = 0;
        std::from_chars(text.data(), text.data() + text.size(), seconds);
        constexpr int64_t kSecondsPerDay = 86'400;
        const int64_t days = seconds / kSecondsPerDay, rest = seconds % kSecondsPerDay;
        if (kUnixEpochSerialDay + days > kLastCalendarDay) return std::nullopt;
        const auto time = SerialFromClockTime(static_cast<uint16_t>(rest / 3600), static_cast<uint16_t>(rest / 60 % 60),
                                              static_cast<uint16_t>(rest % 60), 0);
        field.time = *time;
        field.value = Combine(static_cast<double>(kUnixEpochSerialDay + days), *time);
        field.unix = true;
        *form = TDateForm::Unix;
        return field;
    }
    // A.B.C with '/', '.' or '-' between: YYYY first, or the year last.
    std::size_t end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != 'T') ++end;
    const std::string_view date = text.substr(0, end);
    std::array<int, 3> parts{};
    std::array<std::size_t, 3> widths{};
    char delimiter = 0;
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t start = pos;
        while (pos < date.size() && IsAsciiDigit(date[pos]) && pos - start < 4) parts[i] = parts[i] * 10 + (date[pos++] - '0');
        widths[i] = pos - start;
        if (widths[i] == 0) return std::nullopt;
        if (i < 2) {
            if (pos >= date.size()) return std::nullopt;
            const char c = date[pos++];
            if ((c != '/' && c != '.' && c != '-') || (delimiter && c != delimiter)) return std::nullopt;
            delimiter = c;
        }
    }
    if (pos != date.size() || !ReadTimeSuffix(text.substr(end), field)) return std::nullopt;
    int year, month, day;
    if (widths[0] == 4 && widths[1] <= 2 && widths[2] <= 2) {
        year = parts[0], month = parts[1], day = parts[2];
        *form = TDateForm::Iso;
    } else if (widths[2] == 4 && widths[0] <= 2 && widths[1] <= 2) {
        year = parts[2];
        if (delimiter == '.') {
            day = parts[0], month = parts[1];
            *form = TDateForm::Dotted;
        } else {
            *form = TDateForm::Slash;
            if (parts[0] <= 12 && parts[1] <= 12) {
                field.ambiguous = true;
                field.first = parts[0], field.second = parts[1], field.year = year;
                return field;
            }
            // One of them above 12: the caller settles which order holds.
            field.first = parts[0], field.second = parts[1], field.year = year;
            return field;
        }
    } else {
        return std::nullopt;
    }
    const auto serial =
        SerialFromCalendarDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day));
    if (!serial) return std::nullopt;
    field.value = Combine(*serial, field.time);
    return field;
}

namespace {

// A plain decimal of at most 15 digits, such as -123.45 or 123,45: the digits
// as a whole number divided by a power of ten. Both are exact doubles, so the
// one division rounds as reading the whole text would. *mark is the decimal
// mark seen, or 0.
bool PlainDecimal(const char* p, const char* end, double& value, char* mark) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    uint64_t digits = 0;
    int count = 0, decimals = -1;
    *mark = 0;
    for (; p < end; ++p) {
        const char c = *p;
        if (IsAsciiDigit(c)) {
            if (++count > 15) return false;
            digits = digits * 10 + static_cast<uint64_t>(c - '0');
            if (decimals >= 0) ++decimals;
        } else if ((c == '.' || c == ',') && decimals < 0) {
            decimals = 0;
            *mark = c;
        } else {
            return false;
        }
    }
    if (count == 0) return false;
    value = static_cast<double>(digits);
    if (decimals > 0) value /= kPowers[decimals];
    if (negative) value = -value;
    return true;
}

}  // namespace

TNumber TNumberReader::Read(std::string_view text, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    char mark = 0;
    const bool plain = PlainDecimal(begin, end, value, &mark);
    if (!plain) {
        if (IsMissing(text)) return TNumber::Missing;
        const char* comma = static_cast<const char*>(std::memchr(begin, ',', text.size()));
        const char* point = static_cast<const char*>(std::memchr(begin, '.', text.size()));
        if (comma && point) return TNumber::Bad;
        mark = comma ? ',' : point ? '.' : 0;
    }
    // The decimal mark: "." always under a comma separator; otherwise the
    // first mark seen, and the other one is then no number's.
    if (mark == ',' && (separator_ == ',' || fixed_ == '.')) return TNumber::Bad;
    if (mark == '.' && fixed_ == ',') return TNumber::Bad;
    if (mark) fixed_ = mark;
    if (plain) return TNumber::Value;
    char buffer[64];
    if (text.size() >= sizeof buffer) return TNumber::Bad;
    if (mark == ',') {
        std::memcpy(buffer, begin, text.size());
        *std::find(buffer, buffer + text.size(), ',') = '.';
        begin = buffer;
        end = buffer + text.size();
    }
    if (begin < end && *begin == '+') ++begin;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return TNumber::Bad;
    return TNumber::Value;
}

}  // namespace horavant
