#include "base/iso_date.h"

#include "base/extended.h"

namespace horavant {
namespace {

// Reads exactly `width` digits at text[pos].
bool ReadDigits(std::string_view text, std::size_t& pos, int width, unsigned& value) {
    if (text.size() < pos + width) return false;
    value = 0;
    for (int i = 0; i < width; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    pos += width;
    return true;
}

bool ReadChar(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

std::optional<TLocalTime> ReadIsoDateTime(std::string_view text) {
    unsigned year, month, day, hour = 0, minute = 0, second = 0, millisecond = 0;
    std::size_t pos = 0;
    if (!ReadDigits(text, pos, 4, year) || !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, month) ||
        !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, day))
        return std::nullopt;
    if (ReadChar(text, pos, 'T')) {
        if (!ReadDigits(text, pos, 2, hour) || !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, minute))
            return std::nullopt;
        if (ReadChar(text, pos, ':')) {
            if (!ReadDigits(text, pos, 2, second)) return std::nullopt;
            if (ReadChar(text, pos, '.') && !ReadDigits(text, pos, 3, millisecond)) return std::nullopt;
        }
    }
    if (pos != text.size()) return std::nullopt;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;
    const auto u16 = [](unsigned v) { return static_cast<uint16_t>(v); };
    return TLocalTime{u16(year), u16(month), u16(day), u16(hour), u16(minute), u16(second), u16(millisecond)};
}

TSerialDateTime SerialFromLocalTime(const TLocalTime& t) {
    const TSerialDateTime date = *SerialFromCalendarDate(t.Year, t.Month, t.Day);
    const TSerialDateTime time = *SerialFromClockTime(t.Hour, t.Minute, t.Second, t.Millisecond);
    // Before the epoch the time of day is the magnitude of the fraction.
    return StoreDouble(date >= 0 ? Add(date, time) : Sub(date, time));
}

std::string IsoDateTimeText(TSerialDateTime value, TIsoPrecision precision) {
    const std::optional<TDecodedDateTime> parts = SplitCalendarDateTime(value);
    if (!parts) return {};
    char text[kIsoDateTimeRoom];
    return std::string(text, WriteIsoDateTime(text, *parts, precision));
}

std::string IsoDateText(TSerialDay day) { return IsoDateTimeText(day, TIsoPrecision::Date); }

std::optional<TSerialDay> IsoDateDay(std::string_view text) {
    // The date alone: a text with a time of day is longer.
    if (text.size() != 10) return std::nullopt;
    const auto date = ReadIsoDateTime(text);
    if (!date) return std::nullopt;
    return static_cast<TSerialDay>(*SerialFromCalendarDate(date->Year, date->Month, date->Day));
}

}  // namespace horavant
