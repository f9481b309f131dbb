#pragma once
// The shortest decimal text that reads back as the same double, with '.'.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "text_helpers.h"

namespace horavant {

namespace detail {

inline constexpr uint64_t kPowersOfTen[18] = {1ULL,
                                              10ULL,
                                              100ULL,
                                              1000ULL,
                                              10000ULL,
                                              100000ULL,
                                              1000000ULL,
                                              10000000ULL,
                                              100000000ULL,
                                              1000000000ULL,
                                              10000000000ULL,
                                              100000000000ULL,
                                              1000000000000ULL,
                                              10000000000000ULL,
                                              100000000000000ULL,
                                              1000000000000000ULL,
                                              10000000000000000ULL,
                                              100000000000000000ULL};

// For s from 0 to 52, the fewest decimal digits f with 10^f >= 2^s.
inline constexpr auto kDigitsCoveringBits = [] {
    struct TTable {
        unsigned digits[53] = {};
        constexpr unsigned operator[](int s) const { return digits[s]; }
    } table;
    for (int s = 0; s <= 52; ++s) {
        unsigned f = 0;
        unsigned __int128 power = 1;
        while (power < (static_cast<unsigned __int128>(1) << s)) {
            power *= 10;
            ++f;
        }
        table.digits[s] = f;
    }
    return table;
}();

// v below 10^8 as its 8 digits, leading zeros included.
inline void WriteEightDigits(char* p, uint32_t v) {
    const uint32_t high = v / 10000, low = v % 10000;
    WriteTwoDigits(p, high / 100);
    WriteTwoDigits(p + 2, high % 100);
    WriteTwoDigits(p + 4, low / 100);
    WriteTwoDigits(p + 6, low % 100);
}

// v below 10^16 as its 16 digits, leading zeros included.
inline void WriteSixteenDigits(char* p, uint64_t v) {
    WriteEightDigits(p, static_cast<uint32_t>(v / 100000000));
    WriteEightDigits(p + 8, static_cast<uint32_t>(v % 100000000));
}

// The shortest text of a double of magnitude from 1 to 2^53 that is not a
// whole number; 0, writing nothing, for any other double. Such a value is
// m * 2^-s with m of 53 bits and s from 1 to 52, and the decimals that read
// back as it are those less than 2^-(s+1) from it (a bound itself has s + 1
// digits after the point, and the value only s, so no search reaches it).
// With f digits after the point the decimal nearest to it is r / 10^f, r the
// integer nearest to m * 10^f / 2^s, and it reads back when
// 2 * |r * 2^s - m * 10^f| < 10^f; all of it is exact in 128-bit integers. A decimal that reads back at f digits does so at f + 1
// too, so the fewest digits are found counting down until one fails. Their
// fixed form is the shortest text: with an exponent the same digits take four
// more characters.
inline std::size_t WriteFractionalShortest(char* p, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int s = 1075 - static_cast<int>((bits >> 52) & 0x7FF);
    if (s < 1 || s > 52) return 0;
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const uint64_t fractionMask = (uint64_t{1} << s) - 1;
    if ((m & fractionMask) == 0) return 0;  // a whole number
    const uint64_t half = uint64_t{1} << (s - 1);

    // The nearest integer to m * 10^f / 2^s (ties to even), and whether it reads back.
    const auto nearest = [&](unsigned f, uint64_t& r) {
        const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * kPowersOfTen[f];
        const uint64_t high = static_cast<uint64_t>(scaled >> 64), low = static_cast<uint64_t>(scaled);
        const uint64_t q = (high << (64 - s)) | (low >> s);  // s is 1 to 52
        const uint64_t rest = low & fractionMask;
        const bool up = rest > half || (rest == half && (q & 1) != 0);
        r = q + (up ? 1 : 0);
        const uint64_t twice = 2 * (up ? (uint64_t{1} << s) - rest : rest);  // below 2^53
        return twice < kPowersOfTen[f];
    };
    // 10^f >= 2^s reads back for sure; from the fewest such digits, one
    // digit less at a time, as most values need all or all but one of them.
    unsigned f = kDigitsCoveringBits[s];
    uint64_t digits = 0, fewer = 0;
    nearest(f, digits);
    while (f > 1 && nearest(f - 1, fewer)) {
        --f;
        digits = fewer;
    }

    // The whole part is m's bits above the point: a decimal that reads back
    // is nearer to the value than any whole number is. Both parts are below
    // 10^16, written as 16 digits and cut to their own.
    const uint64_t whole = m >> s;
    unsigned wholeDigits = 1;
    while (wholeDigits < 16 && whole >= kPowersOfTen[wholeDigits]) ++wholeDigits;
    char text[48];  // the 16 digits of each part either side of the point
    WriteSixteenDigits(text, whole);
    text[16] = '.';
    WriteSixteenDigits(text + 17, (digits - whole * kPowersOfTen[f]) * kPowersOfTen[16 - f]);
    char* q = p;
    if (bits >> 63) *q++ = '-';
    const std::size_t length = wholeDigits + 1 + f;
    CopyShort(q, text + 16 - wholeDigits, length);
    return static_cast<std::size_t>(q + length - p);
}

}  // namespace detail

// Writes the shortest text of a double at p (room for 32 characters) and
// returns its length: the text std::to_chars writes, made quicker for the
// values a serial date-time has. A whole number below 2^53 in magnitude that
// does not end in 0 is written as its digits: the doubles next to it are at
// most 1 away, so no shorter digit string reads back as it, and the fixed
// form of all its digits is shorter than any form with an exponent. A value
// of magnitude 1 to 2^53 with a fraction is written as above; to_chars
// writes everything else. Inline: every exported record has one.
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
