#pragma once
// The fields of a price file: dates in their many forms, times of day,
// prices and volumes with either decimal mark, the missing-value words, and
// the column names as the reader compares them.
#include <optional>
#include <string>
#include <string_view>

#include "base/serial_date.h"

namespace horavant {

// A field's text, as the user reads it in a message: quoted, control
// characters shown as '?', cut after 40 characters.
std::string Quoted(std::string_view text);

// The column name lower-cased, trimmed, without Stooq's angle brackets
// (*bracketed is set when it had them) and without the asterisks of
// footnotes ("Close*", "Adj Close**" in a copy of Yahoo's page).
std::string NormalName(std::string_view name, bool* bracketed);

// "null", "NaN", "n/a", "NA", "None", "-", "." (FRED's missing day) or nothing.
bool IsMissing(std::string_view text);

// A date and a time of day as one value; before 30 December 1899 the time
// of day is the magnitude of the fraction.
TSerialDateTime Combine(TSerialDateTime date, TSerialDateTime time);

// A time column of its own: HH:MM[:SS[.mmm]], HHMMSS or HHMM.
std::optional<TSerialDateTime> TimeColumn(std::string_view text);

// A date field as read before the day/month order is known.
struct TDateField {
    TSerialDateTime value = 0;  // when not ambiguous
    TSerialDateTime time = 0;
    bool ambiguous = false;     // A/B/YYYY with A and B both 12 or less
    int first = 0, second = 0, year = 0;
    bool offset = false;        // carried a UTC offset (or Z)
    int offsetMinutes = 0;      // east of UTC
    bool unix = false;
    bool twoDigitYear = false;
};

enum class TDateForm {
    Other,
    Iso,               // YYYY-MM-DD, YYYY.MM.DD, YYYY/MM/DD
    Slash,             // A/B/YYYY or A-B-YYYY, the day/month order to settle
    Dotted,            // DD.MM.YYYY
    Compact,           // YYYYMMDD
    ShortCompact,      // YYMMDD
    SerialDays,        // spreadsheet serial days
    Unix,              // UNIX seconds
    UnixMilliseconds,  // UNIX milliseconds
    UnixMicroseconds,  // UNIX microseconds
    MonthName,         // "Jun 17, 2024", "June 17, 2024"
};

// Two-digit years: the hundred years from the first, FirstYear, on; the
// reader takes the clock's year less the regional look-back, as the dates
// the user types.
inline constexpr int kTwoDigitYearPivot = 1969;
int FullYear(int twoDigits, int firstYear = kTwoDigitYearPivot);

// How a date column is read.
struct TDateRules {
    bool TimeNamed = false;  // the column is named as a time or timestamp
    std::string_view AmWord = "am", PmWord = "pm";
    int FirstYear = kTwoDigitYearPivot;  // of two-digit years
};

// A date as one of:
// - YYYY-MM-DD, YYYY.MM.DD, YYYY/MM/DD, A/B/YYYY, A-B-YYYY, DD.MM.YYYY (the
//   year also of two digits), with an optional time of day: [T ]HH:MM[:SS[.mmm]]
//   and a Z or a UTC offset, which is dropped (the exchange's wall-clock time
//   is the time of the bar), or a 12-hour time, "9:30 AM";
// - yyyyMMdd HHmmss;
// - an English month's name or its first three letters, the day, a comma
//   and the year: "Jun 17, 2024";
// - digits alone, by their number: 8 are YYYYMMDD; 6 are YYMMDD (not in a
//   column named as a time, where they would be a time of day); 5, with an
//   optional fraction for the time of day, are spreadsheet serial days from 30
//   December 1899 (1927 to 2173); UNIX seconds are 10 digits (9 September 2001
//   to 2286), or 9 to 11 in a column named as a time; UNIX milliseconds 13
//   digits, or 12 to 13 in such a column; UNIX microseconds 16 digits, or 15
//   to 16 in such a column (read to the millisecond). UNIX times are read
//   as UTC.
// For A/B/YYYY the caller settles the day/month order from first and second.
// Nothing when the text is none of these or no calendar date.
std::optional<TDateField> ReadDate(std::string_view text, TDateForm* form, const TDateRules& rules = {});

// The digit forms a date column takes, for a message.
std::string DigitDateRules(bool timeNamed);

enum class TNumber { Value, Missing, Bad };

// Prices and volumes of one file. The decimal mark is "." under a comma
// separator; otherwise the first mark seen, and the other one is then no
// number's. Thousands may be grouped ("4,742.83", "16.751,64", "1,234,567"):
// in a number with both marks, or one mark more than once, the last mark
// is the decimal mark or the grouping is the only mark. A volume may end in
// K, M or B (thousands, millions, billions); a price may begin with "$".
class TNumberReader {
public:
    explicit TNumberReader(char separator) : separator_(separator) {}
    TNumber Read(std::string_view text, double& value, bool volume = false);
    // The decimal mark the numbers showed, or 0.
    char DecimalMark() const { return fixed_; }

private:
    char separator_;
    char fixed_ = 0;
    std::string scratch_;
};

}  // namespace horavant
