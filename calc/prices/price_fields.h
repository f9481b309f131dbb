#pragma once
// The fields of a price file: dates in their many forms, times of day,
// prices and volumes with either decimal mark, the missing-value words, and
// the column names as the reader compares them.
#include <optional>
#include <string>
#include <string_view>

#include "serial_date.h"

namespace horavant {

// A field's text, as the user reads it in a message: quoted, control
// characters shown as '?', cut after 40 characters.
std::string Quoted(std::string_view text);

// The column name lower-cased, trimmed, without Stooq's angle brackets
// (*bracketed is set when it had them).
std::string NormalName(std::string_view name, bool* bracketed);

// "null", "NaN", "n/a", "NA", "None", "-" or nothing.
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
    bool offset = false;        // carried a UTC offset
    bool unix = false;
};

enum class TDateForm { Other, Iso, Slash, Dotted, Unix };

// YYYY-MM-DD, YYYY.MM.DD, YYYY/MM/DD, YYYYMMDD, A/B/YYYY, A-B-YYYY, DD.MM.YYYY
// or UNIX seconds (read as UTC), each but the last with an optional time of
// day: [T ]HH:MM[:SS[.mmm]] and a Z or a UTC offset, which is dropped (the
// exchange's wall-clock time is the time of the bar). For A/B/YYYY the
// caller settles the day/month order from first and second. Nothing when the
// text is none of these or no calendar date.
std::optional<TDateField> ReadDate(std::string_view text, TDateForm* form);

enum class TNumber { Value, Missing, Bad };

// Prices and volumes of one file. The decimal mark is "." under a comma
// separator; otherwise the first mark seen, and the other one is then no
// number's.
class TNumberReader {
public:
    explicit TNumberReader(char separator) : separator_(separator) {}
    TNumber Read(std::string_view text, double& value);
    // The decimal mark the numbers showed, or 0.
    char DecimalMark() const { return fixed_; }

private:
    char separator_;
    char fixed_ = 0;
};

}  // namespace horavant
