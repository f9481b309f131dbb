#include "prices/price_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/extended.h"
#include "base/text_helpers.h"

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
    while (!name.empty() && name.back() == '*') name.remove_suffix(1);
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
           EqualNoCase(text, "na") || EqualNoCase(text, "none") || text == "-" || text == ".";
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

// The time of day in a 12-hour form, "9:30 AM" or "12:05:10 pm", with the
// program's own AM and PM words (or AM and PM); the fraction of the day.
std::optional<TSerialDateTime> TwelveHourTime(std::string_view text, const TDateRules& rules) {
    const std::size_t blank = text.rfind(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::string_view word = text.substr(blank + 1);
    const bool am = EqualNoCase(word, rules.AmWord) || EqualNoCase(word, "am");
    const bool pm = EqualNoCase(word, rules.PmWord) || EqualNoCase(word, "pm");
    if (am == pm) return std::nullopt;
    std::string clock(text.substr(0, blank));
    if (clock.size() >= 4 && clock[1] == ':') clock = '0' + clock;
    if (clock.size() < 5 || clock[2] != ':') return std::nullopt;
    const int hour = Digits(clock, 0, 2);
    if (hour < 1 || hour > 12) return std::nullopt;
    const int hour24 = hour % 12 + (pm ? 12 : 0);
    clock[0] = static_cast<char>('0' + hour24 / 10);
    clock[1] = static_cast<char>('0' + hour24 % 10);
    return ClockTime(clock);
}

// What follows a date: nothing, or [T ]HH:MM[:SS[.mmm]] with an optional Z or
// UTC offset (+HH:MM, +HHMM, +HH), or a 12-hour time. The offset is dropped:
// the exchange's wall-clock time is the time of the bar.
bool ReadTimeSuffix(std::string_view rest, TDateField& field, const TDateRules& rules) {
    if (rest.empty()) return true;
    if (rest[0] != 'T' && rest[0] != ' ') return false;
    rest.remove_prefix(1);
    if (rest.find(' ') != std::string_view::npos && IsAsciiLetter(rest.back())) {
        const auto time = TwelveHourTime(rest, rules);
        if (!time) return false;
        field.time = *time;
        return true;
    }
    std::size_t end = 0;
    while (end < rest.size() && (IsAsciiDigit(rest[end]) || rest[end] == ':' || rest[end] == '.')) ++end;
    const auto time = ClockTime(rest.substr(0, end));
    if (!time) return false;
    std::string_view zone = rest.substr(end);
    if (zone == "Z") {
        field.offset = true;
    } else if (!zone.empty()) {
        if (zone[0] != '+' && zone[0] != '-') return false;
        const int sign = zone[0] == '-' ? -1 : 1;
        zone.remove_prefix(1);
        const bool ok = (zone.size() == 2 && Digits(zone, 0, 2) >= 0) ||
                        (zone.size() == 4 && Digits(zone, 0, 4) >= 0) ||
                        (zone.size() == 5 && zone[2] == ':' && Digits(zone, 0, 2) >= 0 && Digits(zone, 3, 2) >= 0);
        if (!ok || Digits(zone, 0, 2) > 23) return false;
        const int minutes = zone.size() == 2 ? 0 : Digits(zone, zone.size() - 2, 2);
        if (minutes > 59) return false;
        field.offset = true;
        field.offsetMinutes = sign * (Digits(zone, 0, 2) * 60 + minutes);
    }
    field.time = *time;
    return true;
}

std::optional<TSerialDateTime> CalendarDate(int year, int month, int day) {
    return SerialFromCalendarDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day));
}

// A UNIX time as a serial value in UTC, or nothing past the year 9999.
std::optional<TDateField> UnixTime(int64_t milliseconds) {
    const int64_t days = milliseconds / kMillisecondsPerDay, rest = milliseconds % kMillisecondsPerDay;
    if (kUnixEpochSerialDay + days > kLastCalendarDay) return std::nullopt;
    TDateField field;
    field.time = *SerialFromClockTime(static_cast<uint16_t>(rest / 3'600'000), static_cast<uint16_t>(rest / 60'000 % 60),
                                      static_cast<uint16_t>(rest / 1000 % 60), static_cast<uint16_t>(rest % 1000));
    field.value = Combine(static_cast<double>(kUnixEpochSerialDay + days), field.time);
    field.unix = true;
    return field;
}

// Spreadsheet serial days, with the time of day as a fraction rounded to the
// millisecond: 45293 is 2 January 2024, 45293.5 noon of that day.
std::optional<TDateField> SpreadsheetDays(std::string_view text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    int64_t days = static_cast<int64_t>(value);
    int64_t ms = std::llround((value - static_cast<double>(days)) * static_cast<double>(kMillisecondsPerDay));
    if (ms == kMillisecondsPerDay) ++days, ms = 0;
    TDateField field;
    field.time = *SerialFromClockTime(static_cast<uint16_t>(ms / 3'600'000), static_cast<uint16_t>(ms / 60'000 % 60),
                                      static_cast<uint16_t>(ms / 1000 % 60), static_cast<uint16_t>(ms % 1000));
    field.value = Combine(static_cast<double>(days), field.time);
    return field;
}

// A date column of digits alone, by their number (see DigitDateRules).
std::optional<TDateField> DigitDate(std::string_view digits, std::string_view fraction, const TDateRules& rules,
                                    TDateForm* form) {
    const std::size_t n = digits.size();
    if (n == 5) {
        *form = TDateForm::SerialDays;
        return SpreadsheetDays(fraction.empty() ? digits : std::string_view(digits.data(), n + fraction.size()));
    }
    if (!fraction.empty()) return std::nullopt;
    if (n == 8 || (n == 6 && !rules.TimeNamed)) {
        const int year = n == 8 ? Digits(digits, 0, 4) : FullYear(Digits(digits, 0, 2), rules.FirstYear);
        const auto date = CalendarDate(year, Digits(digits, n - 4, 2), Digits(digits, n - 2, 2));
        if (!date) return std::nullopt;
        *form = n == 8 ? TDateForm::Compact : TDateForm::ShortCompact;
        TDateField field;
        field.value = *date;
        field.twoDigitYear = n == 6;
        return field;
    }
    const bool seconds = rules.TimeNamed ? n >= 9 && n <= 11 : n == 10;
    const bool milliseconds = rules.TimeNamed ? n == 12 || n == 13 : n == 13;
    const bool microseconds = rules.TimeNamed ? n == 15 || n == 16 : n == 16;
    if (!seconds && !milliseconds && !microseconds) return std::nullopt;
    int64_t count = 0;
    std::from_chars(digits.data(), digits.data() + n, count);
    *form = seconds ? TDateForm::Unix : milliseconds ? TDateForm::UnixMilliseconds : TDateForm::UnixMicroseconds;
    return UnixTime(seconds ? count * 1000 : milliseconds ? count : count / 1000);
}

}  // namespace

int FullYear(int twoDigits, int firstYear) {
    const int year = twoDigits + firstYear / 100 * 100;
    return year < firstYear ? year + 100 : year;
}

std::string DigitDateRules(bool timeNamed) {
    return timeNamed ? "YYYYMMDD, 5-digit spreadsheet serial days, UNIX seconds (9 to 11 digits), milliseconds "
                       "(12 or 13 digits) or microseconds (15 or 16 digits)"
                     : "YYYYMMDD, YYMMDD, 5-digit spreadsheet serial days, UNIX seconds (10 digits), milliseconds "
                       "(13 digits) or microseconds (16 digits)";
}

namespace {

// "Jun 17, 2024" or "June 17, 2024", as Investing.com and Yahoo's pages
// write dates in English.
std::optional<TDateField> MonthNameDate(std::string_view text, TDateForm* form) {
    static constexpr std::string_view kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                                                   "july",    "august",   "september", "october", "november", "december"};
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos || blank < 3) return std::nullopt;
    const std::string_view word = text.substr(0, blank);
    int month = 0;
    for (int m = 0; m < 12 && month == 0; ++m)
        if (EqualNoCase(word, kMonths[m]) || (word.size() == 3 && EqualNoCase(word, kMonths[m].substr(0, 3)))) month = m + 1;
    if (month == 0) return std::nullopt;
    std::string_view rest = text.substr(blank + 1);
    std::size_t n = 0;
    while (n < rest.size() && n < 2 && IsAsciiDigit(rest[n])) ++n;
    if (n == 0 || rest.size() != n + 6 || rest[n] != ',' || rest[n + 1] != ' ') return std::nullopt;
    const int day = Digits(rest, 0, n), year = Digits(rest, n + 2, 4);
    const auto date = year < 0 ? std::nullopt : CalendarDate(year, month, day);
    if (!date) return std::nullopt;
    TDateField field;
    field.value = *date;
    *form = TDateForm::MonthName;
    return field;
}

}  // namespace

std::optional<TDateField> ReadDate(std::string_view text, TDateForm* form, const TDateRules& rules) {
    TDateField field;
    // The usual form first, in a few instructions.
    if (text.size() >= 10 && text[4] == '-' && text[7] == '-') {
        const int y = Digits(text, 0, 4), m = Digits(text, 5, 2), d = Digits(text, 8, 2);
        if (y < 0 || m < 0 || d < 0) return std::nullopt;
        const auto date = CalendarDate(y, m, d);
        if (!date || !ReadTimeSuffix(text.substr(10), field, rules)) return std::nullopt;
        field.value = Combine(*date, field.time);
        *form = TDateForm::Iso;
        return field;
    }
    std::size_t digits = 0;
    while (digits < text.size() && IsAsciiDigit(text[digits])) ++digits;
    if (digits == text.size() && digits > 0) return DigitDate(text, {}, rules, form);
    if (digits == 5 && text[5] == '.' && text.size() > 6 &&
        std::all_of(text.begin() + 6, text.end(), IsAsciiDigit))
        return DigitDate(text.substr(0, 5), text.substr(5), rules, form);
    // yyyyMMdd HHmmss, as NinjaTrader writes it.
    if (digits == 8 && text.size() == 15 && text[8] == ' ') {
        const auto date = CalendarDate(Digits(text, 0, 4), Digits(text, 4, 2), Digits(text, 6, 2));
        const auto time = TimeColumn(text.substr(9));
        if (!date || !time) return std::nullopt;
        field.time = *time;
        field.value = Combine(*date, *time);
        *form = TDateForm::Compact;
        return field;
    }
    if (digits == 0 && !text.empty() && IsAsciiLetter(text[0])) return MonthNameDate(text, form);
    // A.B.C with '/', '.' or '-' between: YYYY first, or the year last (of
    // four digits, or two).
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
    if (pos != date.size() || !ReadTimeSuffix(text.substr(end), field, rules)) return std::nullopt;
    int year, month, day;
    if (widths[0] == 4 && widths[1] <= 2 && widths[2] <= 2) {
        year = parts[0], month = parts[1], day = parts[2];
        *form = TDateForm::Iso;
    } else if ((widths[2] == 4 || widths[2] == 2) && widths[0] <= 2 && widths[1] <= 2) {
        field.twoDigitYear = widths[2] == 2;
        year = field.twoDigitYear ? FullYear(parts[2], rules.FirstYear) : parts[2];
        if (delimiter == '.') {
            day = parts[0], month = parts[1];
            *form = TDateForm::Dotted;
        } else {
            // The caller settles the day/month order.
            *form = TDateForm::Slash;
            field.ambiguous = parts[0] <= 12 && parts[1] <= 12;
            field.first = parts[0], field.second = parts[1], field.year = year;
            return field;
        }
    } else {
        return std::nullopt;
    }
    const auto serial = CalendarDate(year, month, day);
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

namespace {

// Removes the grouping marks of text into out: digits in groups of three
// after the first one to three ("1,234,567.5", "1.234,5"); the decimal mark
// kept as '.'. False when a grouping mark stands elsewhere.
bool Ungrouped(std::string_view text, char decimal, char grouping, std::string& out) {
    out.clear();
    std::size_t run = 0;   // digits since the last grouping mark or the start
    bool grouped = false, inFraction = false;
    for (char c : text) {
        if (c == grouping) {
            if (inFraction || run == 0 || run > 3 || (grouped && run != 3)) return false;
            grouped = true;
            run = 0;
            continue;
        }
        if (c == decimal) {
            if (inFraction || (grouped && run != 3)) return false;
            inFraction = true;
            out += '.';
            continue;
        }
        if (IsAsciiDigit(c)) ++run;
        out += c;
    }
    return !grouped || inFraction || run == 3;
}

}  // namespace

TNumber TNumberReader::Read(std::string_view text, double& value, bool volume) {
    if (!volume && !text.empty() && text.front() == '$') text.remove_prefix(1);
    const char* begin = text.data();
    const char* end = begin + text.size();
    char mark = 0;
    if (PlainDecimal(begin, end, value, &mark) &&
        (mark == 0 || mark == fixed_ || (fixed_ == 0 && !(mark == ',' && separator_ == ',')))) {
        if (mark) fixed_ = mark;
        return TNumber::Value;
    }
    if (IsMissing(text)) return TNumber::Missing;
    // The mark that comes last, when both are there, is the decimal mark and
    // the other the grouping; a mark that is there more than once, or that is
    // not the file's decimal mark, is the grouping.
    const std::size_t comma = text.rfind(','), point = text.rfind('.');
    const auto twice = [&](char c) { return std::count(text.begin(), text.end(), c) > 1; };
    if (comma != std::string_view::npos && point != std::string_view::npos) mark = comma > point ? ',' : '.';
    else if (comma != std::string_view::npos) mark = twice(',') || separator_ == ',' || fixed_ == '.' ? 0 : ',';
    else if (point != std::string_view::npos) mark = twice('.') || fixed_ == ',' ? 0 : '.';
    else mark = 0;
    // The decimal mark: "." always under a comma separator; otherwise the
    // first mark seen, and the other one is then no number's.
    if (mark == ',' && (separator_ == ',' || fixed_ == '.')) return TNumber::Bad;
    if (mark == '.' && fixed_ == ',') return TNumber::Bad;
    if (mark) fixed_ = mark;
    // Volumes as Investing.com writes them: 850K, 71.98M, 2.51B.
    const char* exponent = "";
    if (volume && !text.empty()) {
        switch (AsciiUpper(text.back())) {
            case 'K': exponent = "e3"; break;
            case 'M': exponent = "e6"; break;
            case 'B': exponent = "e9"; break;
            default: break;
        }
        if (*exponent) text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char decimal = mark ? mark : fixed_ ? fixed_ : separator_ == ',' ? '.' : 0;
    const char grouping = decimal == ',' ? '.' : decimal == '.' ? ',' : text.find(',') != std::string_view::npos ? ',' : '.';
    std::string& digits = scratch_;
    if (text.size() > 64 || !Ungrouped(text, decimal, grouping, digits)) return TNumber::Bad;
    digits += exponent;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || !std::isfinite(value))
        return TNumber::Bad;
    return TNumber::Value;
}

}  // namespace horavant
