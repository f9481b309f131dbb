#pragma once
// The shortest decimal text that reads back as the same double, with '.'.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

namespace horavant {

namespace detail {
// The shortest text of a double of magnitude from 1 to 10^8 that is not a
// whole number, written at p (room for 32 characters); 0, writing nothing,
// for any other double.
std::size_t WriteFractionalShortest(char* p, double value);
}  // namespace detail

// Writes the shortest text of a double at p (room for 32 characters) and
// returns its length: the text std::to_chars writes, made quicker for the
// values a serial date-time has. A whole number below 2^53 in magnitude that
// does not end in 0 is written as its digits: the doubles next to it are at
// most 1 away, so no shorter digit string reads back as it, and the fixed
// form of all its digits is shorter than any form with an exponent. A value
// of magnitude 1 to 10^8 with a fraction is written by the exact digit search
// of WriteFractionalShortest; to_chars writes everything else. Inline: every
// exported record has one.
inline std::size_t WriteSerial(char* p, double value) {
    constexpr double kExactLimit = 9007199254740992.0;  // 2^53
    if (value > -kExactLimit && value < kExactLimit) {
        const int64_t whole = static_cast<int64_t>(value);
        if (static_cast<double>(whole) == value) {
            if (whole % 10 != 0) return static_cast<std::size_t>(std::to_chars(p, p + 32, whole).ptr - p);
        } else if (const std::size_t n = detail::WriteFractionalShortest(p, value); n > 0) {
            return n;
        }
    }
    return static_cast<std::size_t>(std::to_chars(p, p + 32, value).ptr - p);
}

inline std::string SerialText(double value) {
    char text[32];
    return std::string(text, WriteSerial(text, value));
}

}  // namespace horavant
