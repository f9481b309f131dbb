// The regional items: the United States settings, the rules that turn a set
// of items into the current record, and the mapping of a POSIX locale onto
// the items (with the meanings the Windows locale items have).
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text_helpers.h"
#include "text/regional.h"

namespace horavant {
namespace {

// ---------------------------------------------------------------------------
// Rules of the record.

char OneCharacter(const std::optional<std::string>& item, char fallback) {
    return (item && item->size() == 1) ? (*item)[0] : fallback;
}

std::string Text(const std::optional<std::string>& item, const char* fallback) {
    return item ? *item : std::string(fallback);
}

std::string Name(const std::optional<std::string>& item, const std::string& fallback) {
    return (item && !item->empty()) ? *item : fallback;
}

// The whole text as a decimal integer (an optional sign, then digits, nothing
// else, within the range of int); anything else is not an integer.
std::optional<int> ParseInteger(const std::optional<std::string>& item) {
    if (!item) return std::nullopt;
    const std::string& s = *item;
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return std::nullopt;
    long long value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        value = value * 10 + (s[i] - '0');
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<int>(value);
}

int NumericItem(const std::optional<std::string>& item) { return ParseInteger(item).value_or(0); }

// Era calendars (types 3, 4 and 5) write their years through the e token and
// the era name through ggg; Chinese, Japanese and Korean patterns otherwise
// lose their era letters, since the Gregorian calendar has no era to show.
std::string TranslateDatePattern(const std::string& pattern, int calendarType, int primaryLanguage) {
    std::string out;
    if (calendarType >= 3 && calendarType <= 5) {
        auto yRun = [&](std::size_t i) {
            std::size_t n = 0;
            while (i + n < pattern.size() && AsciiLower(pattern[i + n]) == 'y' && n < 4) ++n;
            return n;
        };
        for (std::size_t i = 0; i < pattern.size();) {
            if (i + 1 < pattern.size() && AsciiLower(pattern[i]) == 'g' && AsciiLower(pattern[i + 1]) == 'g') {
                out += "ggg";
                i += 2;
            } else if (const std::size_t n = yRun(i); n == 4) {
                out += "eeee";
                i += 4;
            } else if (n >= 2) {
                out += "ee";
                i += 2;
            } else if (n == 1) {
                out += 'e';
                i += 1;
            } else {
                out += pattern[i++];
            }
        }
        return out;
    }
    if (primaryLanguage == 4 || primaryLanguage == 17 || primaryLanguage == 18) {
        for (const char c : pattern)
            if (c != 'g' && c != 'G') out += c;
        return out;
    }
    return pattern;
}

TDateFieldOrder FieldOrderOf(const std::string& shortDatePattern) {
    for (const char c : shortDatePattern) {
        switch (AsciiLower(c)) {
            case 'd': return TDateFieldOrder::DayMonthYear;
            case 'e':
            case 'y': return TDateFieldOrder::YearMonthDay;
            case 'm': return TDateFieldOrder::MonthDayYear;
            default: break;
        }
    }
    return TDateFieldOrder::MonthDayYear;
}

const TRegionalFormats& EnglishDefaults() {
    static const TRegionalFormats defaults;
    return defaults;
}

// ---------------------------------------------------------------------------
// Reading strftime formats.

// One piece of a strftime format: a conversion (with its flags and
// modifiers, which only the padding of numbers depends on) or one literal
// character (a whole UTF-8 sequence when the byte starts one).
struct TFormatPiece {
    bool conversion = false;
    char letter = 0;           // the conversion character
    char padding = 0;        // '-' or '_' (no zero padding), '0' (zero padding), or 0 (the default)
    std::string literal;     // for a literal piece
};

std::vector<TFormatPiece> SplitFormat(std::string_view format) {
    std::vector<TFormatPiece> pieces;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            // A valid UTF-8 sequence, or one byte: a legacy multi-byte code
            // set (EUC-JP, GB2312) never takes a following "%" into a character.
            const std::size_t n = std::max<std::size_t>(1, Utf8SequenceLength(format.substr(i)));
            pieces.push_back({false, 0, 0, std::string(format.substr(i, n))});
            i += n;
            continue;
        }
        std::size_t j = i + 1;
        char padding = 0;
        while (j < format.size() && (format[j] == '_' || format[j] == '-' || format[j] == '0' || format[j] == '^' ||
                                     format[j] == '#')) {
            if (format[j] == '_' || format[j] == '-' || format[j] == '0') padding = format[j];
            ++j;
        }
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;  // field width
        while (j < format.size() && (format[j] == 'E' || format[j] == 'O')) ++j;  // era / alternative digits
        if (j >= format.size()) break;  // a lone % at the end
        if (format[j] == '%') {
            pieces.push_back({false, 0, 0, "%"});
        } else if (format[j] == 'n') {
            pieces.push_back({false, 0, 0, "\n"});
        } else if (format[j] == 't') {
            pieces.push_back({false, 0, 0, "\t"});
        } else {
            pieces.push_back({true, format[j], padding, {}});
        }
        i = j + 1;
    }
    return pieces;
}

// Replaces the compound conversions by what they stand for.
std::vector<TFormatPiece> ExpandFormat(std::string_view format, std::string_view timeFormatAmPm, int depth = 0) {
    std::vector<TFormatPiece> out;
    for (auto& piece : SplitFormat(format)) {
        std::string_view expansion;
        if (piece.conversion) {
            switch (piece.letter) {
                case 'D': expansion = "%m/%d/%y"; break;
                case 'F': expansion = "%Y-%m-%d"; break;
                case 'T': expansion = "%H:%M:%S"; break;
                case 'R': expansion = "%H:%M"; break;
                case 'r':
                    expansion = (depth == 0 && !timeFormatAmPm.empty()) ? timeFormatAmPm : "%I:%M:%S %p";
                    break;
                default: break;
            }
        }
        if (expansion.empty()) {
            out.push_back(std::move(piece));
        } else {
            auto inner = ExpandFormat(expansion, timeFormatAmPm, depth + 1);
            out.insert(out.end(), inner.begin(), inner.end());
        }
    }
    return out;
}

bool IsDateField(const TFormatPiece& p) {
    if (!p.conversion) return false;
    switch (p.letter) {
        case 'd': case 'e': case 'm': case 'y': case 'Y': case 'b': case 'h': case 'B': return true;
        default: return false;
    }
}

bool IsTimeField(const TFormatPiece& p) {
    if (!p.conversion) return false;
    switch (p.letter) {
        case 'H': case 'I': case 'k': case 'l': case 'M': case 'S': return true;
        default: return false;
    }
}

bool IsHourField(const TFormatPiece& p) {
    return p.conversion && (p.letter == 'H' || p.letter == 'I' || p.letter == 'k' || p.letter == 'l');
}

bool IsMarker(const TFormatPiece& p) { return p.conversion && (p.letter == 'p' || p.letter == 'P'); }

// The first literal character other than a blank or a letter that stands
// between two fields of the given kind; nothing when there is none (a word
// such as the "de" of "%d de %B" is no delimiter).
template <typename IsField>
std::optional<std::string> SeparatorBetween(const std::vector<TFormatPiece>& pieces, IsField isField) {
    bool afterField = false;
    std::optional<std::string> candidate;
    for (const auto& p : pieces) {
        if (isField(p)) {
            if (afterField && candidate) return candidate;
            afterField = true;
            candidate.reset();
        } else if (afterField && !p.conversion && !candidate && p.literal != " " && p.literal != "\t" &&
                   p.literal != "\n" && !(p.literal.size() == 1 && IsAsciiLetter(p.literal[0]))) {
            candidate = p.literal;
        }
    }
    return std::nullopt;
}

// The Windows date picture of a strftime date format. Literal letters and
// quote characters are quoted so that they are written as they stand; a
// "/" or ":" that is not the delimiter the record will hold is quoted too,
// since the pattern writes the delimiters in their place. A two-digit year
// becomes four digits: a text with two would read back in another century
// (1927 as 2027), and 26/12/24 is not plain about which field is the year.
std::string DatePictureOf(const std::vector<TFormatPiece>& pieces, char dateDelimiter) {
    std::string out;
    std::string quotedLetters;
    auto flushLetters = [&] {
        if (!quotedLetters.empty()) out += "'" + quotedLetters + "'";
        quotedLetters.clear();
    };
    for (const auto& p : pieces) {
        if (!p.conversion) {
            const std::string& lit = p.literal;
            if (lit.size() == 1 && IsAsciiLetter(lit[0])) {
                quotedLetters += lit;
                continue;
            }
            flushLetters();
            if (lit == "'") out += "\"'\"";
            else if (lit == "\"") out += "'\"'";
            else if (lit == ":" || (lit == "/" && dateDelimiter != '/')) out += "'" + lit + "'";
            else out += lit;
            continue;
        }
        flushLetters();
        const bool unpadded = p.padding == '-' || p.padding == '_';
        switch (p.letter) {
            case 'd': out += unpadded ? "d" : "dd"; break;
            case 'e': out += p.padding == '0' ? "dd" : "d"; break;
            case 'm': out += unpadded ? "M" : "MM"; break;
            case 'y': case 'Y': out += "yyyy"; break;
            case 'b': case 'h': out += "MMM"; break;
            case 'B': out += "MMMM"; break;
            case 'a': out += "ddd"; break;
            case 'A': out += "dddd"; break;
            default: break;  // no Windows picture element: left out
        }
    }
    flushLetters();
    return out;
}

bool IsBlank(const TFormatPiece& p) { return !p.conversion && (p.literal == " " || p.literal == "\t"); }

// A date format the reader takes back as it is written: the day, the month
// and the year as numbers, once each, in an order the reader knows, with
// nothing between or around them but the one-byte delimiter and blanks.
bool IsNumericDate(const std::vector<TFormatPiece>& pieces, const std::optional<std::string>& delimiter) {
    if (!delimiter || delimiter->size() != 1) return false;
    std::string fields;
    for (const auto& p : pieces) {
        if (p.conversion) {
            switch (p.letter) {
                case 'd': case 'e': fields += 'd'; break;
                case 'm': fields += 'm'; break;
                case 'y': case 'Y': fields += 'y'; break;
                default: return false;
            }
        } else if (p.literal != *delimiter && !IsBlank(p)) {
            return false;
        }
    }
    return fields == "mdy" || fields == "dmy" || fields == "ymd";
}

// Any other date format as numbers in its own field order with "/" between
// them (names of months become their numbers, names of days and words go):
// every text written under it reads back. An order the reader does not know
// (year, day, month) becomes year, month, day; a format that lacks a field
// gets the United States picture. The year has four digits, as above.
std::string NumericDatePictureOf(const std::vector<TFormatPiece>& pieces) {
    std::string day, month, year, order;
    for (const auto& p : pieces) {
        if (!p.conversion) continue;
        const bool unpadded = p.padding == '-' || p.padding == '_';
        switch (p.letter) {
            case 'd': if (day.empty()) { day = unpadded ? "d" : "dd"; order += 'd'; } break;
            case 'e': if (day.empty()) { day = p.padding == '0' ? "dd" : "d"; order += 'd'; } break;
            case 'm': if (month.empty()) { month = unpadded ? "M" : "MM"; order += 'm'; } break;
            case 'b': case 'h': case 'B': if (month.empty()) { month = "M"; order += 'm'; } break;
            case 'y': case 'Y': if (year.empty()) { year = "yyyy"; order += 'y'; } break;
            default: break;
        }
    }
    if (order == "mdy") return month + "/" + day + "/" + year;
    if (order == "dmy") return day + "/" + month + "/" + year;
    if (order.size() == 3 && order[0] == 'y') return year + "/" + month + "/" + day;
    if (order.size() == 3 && order[0] == 'm') return month + "/" + day + "/" + year;
    if (order.size() == 3) return day + "/" + month + "/" + year;
    return "M/d/yyyy";
}

std::string LongDateFor(TDateFieldOrder order) {
    switch (order) {
        case TDateFieldOrder::DayMonthYear: return "dddd, d MMMM yyyy";
        case TDateFieldOrder::YearMonthDay: return "yyyy MMMM d, dddd";
        case TDateFieldOrder::MonthDayYear: break;
    }
    return "dddd, MMMM d, yyyy";
}

struct TLanguageCode {
    const char* code;
    int language;
};

// Windows primary language identifiers by ISO 639-1 code.
constexpr TLanguageCode kLanguages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06}, {"de", 0x07},
    {"el", 0x08}, {"en", 0x09}, {"es", 0x0a}, {"fi", 0x0b}, {"fr", 0x0c}, {"he", 0x0d}, {"iw", 0x0d},
    {"hu", 0x0e}, {"is", 0x0f}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13}, {"nb", 0x14},
    {"nn", 0x14}, {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"rm", 0x17}, {"ro", 0x18}, {"ru", 0x19},
    {"hr", 0x1a}, {"sr", 0x1a}, {"bs", 0x1a}, {"sk", 0x1b}, {"sq", 0x1c}, {"sv", 0x1d}, {"th", 0x1e},
    {"tr", 0x1f}, {"ur", 0x20}, {"id", 0x21}, {"uk", 0x22}, {"be", 0x23}, {"sl", 0x24}, {"et", 0x25},
    {"lv", 0x26}, {"lt", 0x27}, {"tg", 0x28}, {"fa", 0x29}, {"vi", 0x2a}, {"hy", 0x2b}, {"az", 0x2c},
    {"eu", 0x2d}, {"mk", 0x2f}, {"af", 0x36}, {"ka", 0x37}, {"fo", 0x38}, {"hi", 0x39}, {"mt", 0x3a},
    {"ga", 0x3c}, {"ms", 0x3e}, {"kk", 0x3f}, {"ky", 0x40}, {"sw", 0x41}, {"uz", 0x43}, {"tt", 0x44},
    {"bn", 0x45}, {"pa", 0x46}, {"gu", 0x47}, {"ta", 0x49}, {"te", 0x4a}, {"kn", 0x4b}, {"ml", 0x4c},
    {"mr", 0x4e}, {"mn", 0x50}, {"cy", 0x52}, {"km", 0x53}, {"lo", 0x54}, {"gl", 0x56}, {"si", 0x5b},
    {"am", 0x5e}, {"ne", 0x61}, {"fy", 0x62}, {"ps", 0x63}, {"fil", 0x64}, {"tl", 0x64},
};

// The language code is the locale name up to its territory, code set or
// modifier: de_DE.UTF-8 is German.
int PrimaryLanguageOf(const std::string& localeName) {
    std::string code;
    for (const char c : localeName) {
        if (c == '_' || c == '.' || c == '@' || c == '-') break;
        code += AsciiLower(c);
    }
    for (const auto& entry : kLanguages)
        if (code == entry.code) return entry.language;
    return 9;
}

// The month and day names of the items, from a record or a POSIX locale.
template <class TNames>
void SetNameItems(TLocaleItems& items, const TNames& from) {
    for (std::size_t i = 0; i < 12; ++i) {
        items.MonthAbbreviations[i] = from.MonthAbbreviations[i];
        items.MonthNames[i] = from.MonthNames[i];
    }
    for (std::size_t i = 0; i < 7; ++i) {
        items.DayAbbreviations[i] = from.DayAbbreviations[i];
        items.DayNames[i] = from.DayNames[i];
    }
}

bool IsDefaultLocale(const std::string& name) {
    return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

}  // namespace

TLocaleItems UnitedStatesLocaleItems() {
    TLocaleItems items;
    const TRegionalFormats& english = EnglishDefaults();
    items.DecimalSeparator = ".";
    items.DateSeparator = "/";
    items.TimeSeparator = ":";
    items.ShortDate = "M/d/yyyy";
    items.LongDate = "dddd, MMMM d, yyyy";
    items.AmText = "AM";
    items.PmText = "PM";
    items.HourLeadingZero = "0";
    items.TimeFormat = "0";
    items.TimeMarkerPosition = "0";
    SetNameItems(items, english);
    items.CalendarType = "1";
    items.PrimaryLanguage = 9;
    return items;
}

TRegionalFormats RegionalFormatsFromItems(const TLocaleItems& items) {
    const TRegionalFormats& d = EnglishDefaults();
    TRegionalFormats f;
    f.PrimaryLanguage = items.PrimaryLanguage;
    f.CalendarType = ParseInteger(items.CalendarType).value_or(1);
    f.DoubleByteSystem = false;  // no double-byte code page here, so no era calendar either

    for (std::size_t i = 0; i < 12; ++i) {
        f.MonthAbbreviations[i] = Name(items.MonthAbbreviations[i], d.MonthAbbreviations[i]);
        f.MonthNames[i] = Name(items.MonthNames[i], d.MonthNames[i]);
    }
    for (std::size_t i = 0; i < 7; ++i) {
        f.DayAbbreviations[i] = Name(items.DayAbbreviations[i], d.DayAbbreviations[i]);
        f.DayNames[i] = Name(items.DayNames[i], d.DayNames[i]);
    }

    f.DecimalMark = OneCharacter(items.DecimalSeparator, '.');
    f.DateDelimiter = OneCharacter(items.DateSeparator, '/');
    f.TimeDelimiter = OneCharacter(items.TimeSeparator, ':');
    f.ShortDatePattern = TranslateDatePattern(Text(items.ShortDate, "m/d/yy"), f.CalendarType, f.PrimaryLanguage);
    f.LongDatePattern = TranslateDatePattern(Text(items.LongDate, "mmmm d, yyyy"), f.CalendarType, f.PrimaryLanguage);
    f.AmWord = Text(items.AmText, "am");
    f.PmWord = Text(items.PmText, "pm");

    const std::string hour = NumericItem(items.HourLeadingZero) != 0 ? "hh" : "h";
    std::string before, after;
    if (NumericItem(items.TimeFormat) == 0) {
        if (NumericItem(items.TimeMarkerPosition) == 0) after = " AMPM";
        else before = "AMPM ";
    }
    f.ShortTimePattern = before + hour + ":mm" + after;
    f.LongTimePattern = before + hour + ":mm:ss" + after;

    f.DateFieldOrder = FieldOrderOf(f.ShortDatePattern);
    f.ShortYearLookback = 50;
    f.EraNames.clear();
    f.EraYearOffsets.clear();
    return f;
}

TLocaleItems LocaleItemsFromPosix(const TPosixLocaleItems& posix) {
    if (IsDefaultLocale(posix.LocaleName)) {
        // The United States dates and times, with the decimal mark of
        // LC_NUMERIC, which may name a locale of its own.
        TLocaleItems items = UnitedStatesLocaleItems();
        if (!posix.RadixChar.empty()) items.DecimalSeparator = posix.RadixChar;
        return items;
    }

    TLocaleItems items;
    items.PrimaryLanguage = PrimaryLanguageOf(posix.LocaleName);
    items.CalendarType = "1";
    items.DecimalSeparator = posix.RadixChar;

    // Date: the picture and the delimiter from D_FMT. An empty D_FMT, or one
    // without date fields between which a delimiter stands, leaves the item
    // unsupplied.
    const auto datePieces = ExpandFormat(posix.DateFormat, posix.TimeFormatAmPm);
    items.DateSeparator = SeparatorBetween(datePieces, IsDateField);
    const char dateDelimiter = OneCharacter(items.DateSeparator, '/');
    if (!posix.DateFormat.empty()) {
        if (IsNumericDate(datePieces, items.DateSeparator)) {
            items.ShortDate = DatePictureOf(datePieces, dateDelimiter);
        } else {
            // Words, names or mixed delimiters: the numeric form, which the
            // reader takes back (what these users' desktop settings show).
            items.DateSeparator = "/";
            items.ShortDate = NumericDatePictureOf(datePieces);
        }
        // POSIX has no long date; one is built from the field order and the
        // full month name.
        items.LongDate = LongDateFor(FieldOrderOf(*items.ShortDate));
    }

    // Time: T_FMT decides the clock; the 12-hour format (T_FMT itself when it
    // is one with an hour in it, T_FMT_AMPM otherwise) decides where the
    // marker stands.
    const auto timePieces = ExpandFormat(posix.TimeFormat, posix.TimeFormatAmPm);
    const auto amPmPieces = ExpandFormat(posix.TimeFormatAmPm, posix.TimeFormatAmPm);
    items.TimeSeparator = SeparatorBetween(timePieces, IsTimeField);
    if (!items.TimeSeparator) items.TimeSeparator = SeparatorBetween(amPmPieces, IsTimeField);

    const TFormatPiece* hour = nullptr;
    bool marker = false;
    for (const auto& p : timePieces) {
        if (!hour && IsHourField(p)) hour = &p;
        if (IsMarker(p)) marker = true;
    }
    bool twelveHour = false;
    const bool hourInTimeFormat = hour != nullptr;
    if (hour) {
        twelveHour = hour->letter == 'I' || hour->letter == 'l';
        items.TimeFormat = twelveHour ? "0" : "1";
    } else if (marker) {
        twelveHour = true;
        items.TimeFormat = "0";
        for (const auto& p : amPmPieces)
            if (!hour && IsHourField(p)) hour = &p;
    }
    if (hour) {
        bool zero = hour->letter == 'H' || hour->letter == 'I';
        if (hour->padding == '-' || hour->padding == '_') zero = false;
        if (hour->padding == '0') zero = true;
        items.HourLeadingZero = zero ? "1" : "0";
    }
    const auto& twelveHourPieces = (twelveHour && hourInTimeFormat) ? timePieces : amPmPieces;
    bool markerBefore = false;
    bool hourSeen = false;
    for (const auto& p : twelveHourPieces) {
        if (IsHourField(p)) hourSeen = true;
        if (IsMarker(p)) {
            markerBefore = !hourSeen;
            break;
        }
    }
    items.TimeMarkerPosition = markerBefore ? "1" : "0";
    // A 12-hour clock whose two markers cannot be told apart writes texts
    // that read back as two different times: such a locale keeps 24 hours.
    if (twelveHour && (posix.AmText.empty() || posix.PmText.empty() || posix.AmText == posix.PmText))
        items.TimeFormat = "1";

    items.AmText = posix.AmText;
    items.PmText = posix.PmText;
    SetNameItems(items, posix);
    return items;
}

}  // namespace horavant
