#include "text/date_text.h"

#include <cstdint>
#include <optional>

#include "base/clock.h"
#include "base/errors.h"
#include "base/extended.h"
#include "base/text_helpers.h"
#include "text/regional.h"

namespace horavant {
namespace {

struct TNumberField {
    unsigned value;
    unsigned digits;  // leading zeros included
};

// Walks the text with a position. Only the space (code 32) is a blank.
class TScanner {
public:
    explicit TScanner(std::string_view text) : text_(text) {}

    std::size_t Position() const { return pos_; }
    void SetPosition(std::size_t pos) { pos_ = pos; }
    bool AtEnd() const { return pos_ >= text_.size(); }
    std::string_view Text() const { return text_; }

    void SkipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }

    // Digits are taken while the value so far is below 1000, so a field ends
    // after the digit that brings it to 1000 or more.
    std::optional<TNumberField> Number() {
        SkipBlanks();
        unsigned value = 0;
        unsigned digits = 0;
        while (pos_ < text_.size() && IsAsciiDigit(text_[pos_]) && value < 1000) {
            value = value * 10 + static_cast<unsigned>(text_[pos_] - '0');
            ++digits;
            ++pos_;
        }
        if (digits == 0) return std::nullopt;
        return TNumberField{value, digits};
    }

    bool Char(char c) {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // An empty word never matches.
    bool Word(std::string_view word) {
        SkipBlanks();
        if (word.empty() || text_.size() - pos_ < word.size()) return false;
        if (!EqualNoCase(text_.substr(pos_, word.size()), word)) return false;
        pos_ += word.size();
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The year offset of the era a date text names, or 0.
int EraOffset(TScanner& s, const TRegionalFormats& f) {
    const std::string& pattern = f.ShortDatePattern;
    auto offsetOf = [&](std::size_t index) { return index < f.EraYearOffsets.size() ? f.EraYearOffsets[index] : 0; };
    if (!pattern.empty() && pattern[0] == 'g') {
        // The text up to the first digit names the era; reading goes on at that digit.
        const std::string_view text = s.Text();
        std::size_t begin = s.Position();
        std::size_t firstDigit = begin;
        while (firstDigit < text.size() && !IsAsciiDigit(text[firstDigit])) ++firstDigit;
        std::size_t end = firstDigit;
        while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
        while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
        const std::string_view name = text.substr(begin, end - begin);
        s.SetPosition(firstDigit);
        // A text without an era name names no era (every name would contain
        // the empty text).
        if (name.empty()) return 0;
        for (std::size_t i = 0; i < f.EraNames.size(); ++i)
            if (f.EraNames[i].find(name) != std::string::npos) return offsetOf(i);
        return 0;
    }
    if (pattern.find('e') != std::string::npos) return offsetOf(0);
    return 0;
}

// Passes over the rest of a day name written after the date (double-byte
// systems whose short date shows the day of week).
void SkipDayName(TScanner& s, const TRegionalFormats& f) {
    const std::string_view text = s.Text();
    std::size_t pos = s.Position();
    if (!f.ShortTimePattern.empty() && IsAsciiDigit(f.ShortTimePattern[0])) {
        while (pos < text.size() && !IsAsciiDigit(text[pos])) ++pos;
        s.SetPosition(pos);
        return;
    }
    while (!s.AtEnd()) {
        const std::size_t here = s.Position();
        if (s.Word(f.AmWord) || s.Word(f.PmWord)) {
            s.SetPosition(here);
            return;
        }
        s.SetPosition(here);
        pos = here;
        while (pos < text.size() && text[pos] != ' ') ++pos;
        s.SetPosition(pos);
        s.SkipBlanks();
        if (s.Position() == here) return;  // cannot move: nothing left to pass
    }
}

std::optional<TSerialDateTime> ReadDatePart(TScanner& s, const TRegionalFormats& f) {
    const int eraOffset = EraOffset(s, f);
    const auto first = s.Number();
    if (!first || !s.Char(f.DateDelimiter)) return std::nullopt;
    const auto second = s.Number();
    if (!second) return std::nullopt;

    int64_t year, month, day;
    if (s.Char(f.DateDelimiter)) {
        const auto third = s.Number();
        if (!third) return std::nullopt;
        TNumberField yearField;
        switch (f.DateFieldOrder) {
            case TDateFieldOrder::MonthDayYear:
                month = first->value, day = second->value, yearField = *third;
                break;
            case TDateFieldOrder::DayMonthYear:
                day = first->value, month = second->value, yearField = *third;
                break;
            case TDateFieldOrder::YearMonthDay:
            default:
                yearField = *first, month = second->value, day = third->value;
                break;
        }
        year = yearField.value;
        if (eraOffset > 0) {
            int64_t offset = eraOffset;
            if (f.PrimaryLanguage == 18) {  // Korean
                if (year <= 99) year += 100 * ((CurrentYear() + offset) / 100);
                offset = -offset;
            } else {
                offset -= 1;
            }
            year += offset;
        } else if (yearField.digits <= 2) {
            const int64_t base = CurrentYear() - f.ShortYearLookback;
            year += 100 * (base / 100);
            if (year < base) year += 100;
        }
    } else {
        year = CurrentYear();
        if (f.DateFieldOrder == TDateFieldOrder::DayMonthYear) {
            day = first->value, month = second->value;
        } else {
            month = first->value, day = second->value;
        }
    }

    s.Char(f.DateDelimiter);
    s.SkipBlanks();
    if (f.DoubleByteSystem && f.ShortDatePattern.find("ddd") != std::string::npos) SkipDayName(s, f);

    if (year < kFirstCalendarYear || year > kLastCalendarYear) return std::nullopt;
    return SerialFromCalendarDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                                  static_cast<uint16_t>(day));
}

// 0 before noon, 12 after, or nothing when no marker comes next.
std::optional<int> ReadMarker(TScanner& s, const TRegionalFormats& f) {
    if (s.Word(f.AmWord) || s.Word("AM")) return 0;
    if (s.Word(f.PmWord) || s.Word("PM")) return 12;
    return std::nullopt;
}

std::optional<TSerialDateTime> ReadTimePart(TScanner& s, const TRegionalFormats& f) {
    std::optional<int> base = ReadMarker(s, f);
    if (base) s.SkipBlanks();
    const auto hourField = s.Number();
    if (!hourField) return std::nullopt;
    unsigned hour = hourField->value;
    unsigned minute = 0, second = 0, millisecond = 0;
    if (s.Char(f.TimeDelimiter)) {
        const auto field = s.Number();
        if (!field) return std::nullopt;
        minute = field->value;
        if (s.Char(f.TimeDelimiter)) {
            const auto secondField = s.Number();
            if (!secondField) return std::nullopt;
            second = secondField->value;
        }
    }
    if (s.Char(f.DecimalMark)) {
        // The digits after the mark count whole milliseconds.
        const auto field = s.Number();
        if (!field) return std::nullopt;
        millisecond = field->value;
    }
    if (!base) base = ReadMarker(s, f);
    if (base) {
        if (hour < 1 || hour > 12) return std::nullopt;
        if (hour == 12) hour = 0;
        hour += static_cast<unsigned>(*base);
    }
    s.SkipBlanks();
    return SerialFromClockTime(static_cast<uint16_t>(hour), static_cast<uint16_t>(minute),
                               static_cast<uint16_t>(second), static_cast<uint16_t>(millisecond));
}

}  // namespace


TSerialDateTime DateTimeFromText(std::string_view text) {
    const TRegionalFormats& f = CurrentRegionalFormats();
    TScanner s(text);
    if (const auto date = ReadDatePart(s, f)) {
        if (s.AtEnd()) return *date;
        if (const auto time = ReadTimePart(s, f)) {
            const Extended d = *date, t = *time;
            return StoreDouble(*date >= 0 ? Add(d, t) : Sub(d, t));
        }
    }
    s.SetPosition(0);
    if (const auto time = ReadTimePart(s, f)) {
        if (s.AtEnd()) return *time;
    }
    std::string message;
    message.reserve(text.size() + 36);
    message.append("'").append(text).append("' is not a valid date and time");
    throw EConvertError(std::move(message));
}

}  // namespace horavant
