#include "base/shortest_decimal.h"

#include <cstring>

#include "base/text_helpers.h"

namespace horavant::detail {
namespace {

constexpr uint64_t kPowersOfTen[18] = {1ULL,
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
constexpr auto kDigitsCoveringBits = [] {
    struct TTable {
        unsigned digits[53] = {};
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
[[gnu::always_inline]] inline void WriteEightDigits(char* p, uint32_t v) {
    const uint32_t high = v / 10000, low = v % 10000;
    WriteTwoDigits(p, high / 100);
    WriteTwoDigits(p + 2, high % 100);
    WriteTwoDigits(p + 4, low / 100);
    WriteTwoDigits(p + 6, low % 100);
}

// The same 8 digits as the bytes of a word, the first digit lowest, as
// memory holds them on x86-64: kept in a register, where digits stored in
// pairs and read back as one word would wait for the stores.
[[gnu::always_inline]] inline uint64_t EightDigitsWord(uint32_t v) {
    const uint32_t high = v / 10000, low = v % 10000;
    const auto pair = [](uint32_t two) {
        uint16_t digits;
        std::memcpy(&digits, kDigitPairs + 2 * two, 2);
        return uint64_t{digits};
    };
    return pair(high / 100) | pair(high % 100) << 16 | pair(low / 100) << 32 | pair(low % 100) << 48;
}

// The digits after the point of the shortest text of a value with a
// fraction, as f and r: the value is m * 2^-s, m of 53 bits and s from 1 to
// 52, and the decimals that read back as it are those less than 2^-(s+1) from
// it (a bound itself has s + 1 digits after the point, and the value only s,
// so no search reaches it). With f digits after the point the decimal nearest
// to it is r / 10^f, r the integer nearest to m * 10^f / 2^s, and it reads
// back when 2 * |r * 2^s - m * 10^f| < 10^f; all of it is exact in 128-bit
// integers. A decimal that reads back at f digits does so at f + 1 too, so the
// fewest digits are found counting down until one fails.
//
// The whole part of m adds a whole number to every decimal and moves none of
// the distances, so the search takes the fraction bits alone, F = m mod 2^s,
// and r is below 10^f (a decimal that reads back is nearer to the value than
// any whole number is).
unsigned FindFractionDigits(uint64_t fraction, int s, uint64_t& r) {
    const uint64_t fractionMask = (uint64_t{1} << s) - 1;
    const uint64_t half = uint64_t{1} << (s - 1);
    // The nearest integer to F * 10^f / 2^s (ties to even), and whether it reads back.
    const auto nearest = [&](unsigned f, uint64_t& digits) {
        const unsigned __int128 scaled = static_cast<unsigned __int128>(fraction) * kPowersOfTen[f];
        const uint64_t high = static_cast<uint64_t>(scaled >> 64), low = static_cast<uint64_t>(scaled);
        const uint64_t q = (high << (64 - s)) | (low >> s);  // s is 1 to 52
        const uint64_t rest = low & fractionMask;
        const bool up = rest > half || (rest == half && (q & 1) != 0);
        digits = q + (up ? 1 : 0);
        const uint64_t twice = 2 * (up ? (uint64_t{1} << s) - rest : rest);  // below 2^53
        return twice < kPowersOfTen[f];
    };
    // 10^f >= 2^s reads back for sure; from the fewest such digits, one
    // digit less at a time, as most values need all or all but one of them.
    unsigned f = kDigitsCoveringBits.digits[s];
    uint64_t fewer = 0;
    nearest(f, r);
    while (f > 1 && nearest(f - 1, fewer)) {
        --f;
        r = fewer;
    }
    return f;
}

}  // namespace

std::size_t WriteFractionalShortest(char* p, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int s = 1075 - static_cast<int>((bits >> 52) & 0x7FF);
    if (s < 1 || s > 52) return 0;
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const uint64_t fraction = m & ((uint64_t{1} << s) - 1);
    const uint64_t whole = m >> s;
    // A whole number, or a whole part of more than 8 digits (no serial
    // date-time has one), is left to to_chars.
    if (fraction == 0 || whole >= 100'000'000) return 0;
    uint64_t r = 0;
    const unsigned f = FindFractionDigits(fraction, s, r);

    // The whole part as 8 digits and the fraction as 16, with leading
    // zeros: at most 1 + 8 + 1 + 16 characters, in the room of 32. The whole
    // part's leading zeros, cut off, are the low bytes of its word that are
    // '0'; it has at least one digit that is not.
    const uint64_t wholeWord = EightDigitsWord(static_cast<uint32_t>(whole));
    const unsigned leadingZeros = static_cast<unsigned>(__builtin_ctzll(wholeWord ^ 0x3030303030303030ULL)) / 8;
    const unsigned wholeDigits = 8 - leadingZeros;
    const uint64_t wholeText = wholeWord >> (8 * leadingZeros);
    const uint64_t fractionDigits = r * kPowersOfTen[16 - f];
    char* q = p;
    if (bits >> 63) *q++ = '-';
    std::memcpy(q, &wholeText, 8);  // past the digits is scratch
    q += wholeDigits;
    *q++ = '.';
    WriteEightDigits(q, static_cast<uint32_t>(fractionDigits / 100'000'000));
    WriteEightDigits(q + 8, static_cast<uint32_t>(fractionDigits % 100'000'000));
    return static_cast<std::size_t>(q + f - p);
}

}  // namespace horavant::detail
