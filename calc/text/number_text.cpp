#include "text/number_text.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "base/errors.h"
#include "base/text_helpers.h"
#include "text/regional.h"

namespace horavant {
namespace {

// Powers of ten in extended precision, each the extended value nearest the
// exact power (the compiler rounds long double literals correctly; up to
// 10^27 they are exact). A power 10^k is applied as up to three factors:
// kPowerUnits[k mod 32], kPowerTens[(k div 32) mod 16], kPowerHundreds[k div 512].
constexpr Extended kPowerUnits[32] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L,
    1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L,
    1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L,
};
constexpr Extended kPowerTens[16] = {
    1e0L,   1e32L,  1e64L,  1e96L,  1e128L, 1e160L, 1e192L, 1e224L,
    1e256L, 1e288L, 1e320L, 1e352L, 1e384L, 1e416L, 1e448L, 1e480L,
};
// 10^(512 * 10) and above are beyond the extended range.
constexpr int kPowerHundredsCount = 10;
constexpr Extended kPowerHundreds[kPowerHundredsCount] = {
    1e0L, 1e512L, 1e1024L, 1e1536L, 1e2048L, 1e2560L, 1e3072L, 1e3584L, 1e4096L, 1e4608L,
};

// Multiplies v by 10^k (k > 0) or divides it by 10^-k (k < 0), one factor at
// a time, each step rounded to nearest. Returns false when a factor itself
// lies beyond the extended range, which is an overflow.
inline bool ScaleByPowerOfTen(Extended& v, int64_t k) {
    if (k == 0) return true;
    const uint64_t a = k < 0 ? static_cast<uint64_t>(-k) : static_cast<uint64_t>(k);
    const uint64_t units = a & 31, tens = (a >> 5) & 15, hundreds = a >> 9;
    if (hundreds >= kPowerHundredsCount) [[unlikely]] return false;
    if (k > 0) {
        if (units) v *= kPowerUnits[units];
        if (tens) v *= kPowerTens[tens];
        if (hundreds) v *= kPowerHundreds[hundreds];
    } else {
        if (units) v /= kPowerUnits[units];
        if (tens) v /= kPowerTens[tens];
        if (hundreds) v /= kPowerHundreds[hundreds];
    }
    return true;
}

[[noreturn]] void FailNumber(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message += '\'';
    message += text;
    message += "' is not a valid floating point value";
    throw EConvertError(std::move(message));
}

[[noreturn]] void FailCount(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 32);
    message += '\'';
    message += text;
    message += "' is not a valid integer value";
    throw EConvertError(std::move(message));
}

// Writes the 15 decimal digits of n (n < 10^15), with leading zeros.
inline void WriteFifteenDigits(char* out, uint64_t n) {
    char* p = out + 15;
    // Split into 7 + 8 digits so the inner loops run on 32-bit numbers.
    uint32_t low = static_cast<uint32_t>(n % 100000000u);
    uint32_t high = static_cast<uint32_t>(n / 100000000u);
    for (int i = 0; i < 4; ++i) {
        p -= 2;
        WriteTwoDigits(p, low % 100);
        low /= 100;
    }
    for (int i = 0; i < 3; ++i) {
        p -= 2;
        WriteTwoDigits(p, high % 100);
        high /= 100;
    }
    *--p = static_cast<char>('0' + high);
}

// Rounds a non-negative extended value below 2^62 to an integer, ties to
// even.
inline uint64_t RoundToUnsigned(Extended s) { return static_cast<uint64_t>(X87RoundToInt64(s)); }

constexpr uint64_t kTenTo15 = 1000000000000000ull;
constexpr uint64_t kTenTo17 = 100000000000000000ull;
constexpr uint64_t kTenTo18 = 1000000000000000000ull;

// |v| scaled to 18 digits for the decimal exponent estimate e.
inline uint64_t ScaledDigits(Extended magnitude, int e) {
    Extended s = magnitude;
    ScaleByPowerOfTen(s, 18 - e);  // |18 - e| stays below 5120 for every normal value
    return RoundToUnsigned(s);
}

constexpr uint64_t kPowersOfTen[20] = {
    1ull,          10ull,          100ull,          1000ull,          10000ull,          100000ull,          1000000ull,
    10000000ull,   100000000ull,   1000000000ull,   10000000000ull,   100000000000ull,   1000000000000ull,
    10000000000000ull, 100000000000000ull, 1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
    1000000000000000000ull, 10000000000000000000ull};

// The number of decimal digits of v (1 for 0): the bit width gives it to
// within one.
inline unsigned DigitCount(uint64_t v) {
    const unsigned bits = static_cast<unsigned>(std::bit_width(v | 1));
    const unsigned estimate = (bits * 1233) >> 12;  // floor(bits * log10(2)), never too high
    return estimate + ((v | 1) >= kPowersOfTen[estimate] ? 1 : 0);
}

// Writes the digits of whole backwards, ending before end; returns the first.
inline char* WriteWholeBackwards(char* end, uint64_t whole) {
    char* p = end;
    while (whole >= 100) {
        p -= 2;
        WriteTwoDigits(p, whole % 100);
        whole /= 100;
    }
    if (whole >= 10) {
        p -= 2;
        WriteTwoDigits(p, whole);
    } else {
        *--p = static_cast<char>('0' + whole);
    }
    return p;
}

// Writes thousandths / 1000 with the decimal mark and no trailing zeros.
// Written forwards in place: a copy of freshly written bytes would wait for
// the stores.
std::size_t WriteThousandths(char* out, uint64_t thousandths, bool negative) {
    char* p = out;
    if (negative) *p++ = '-';
    const uint64_t whole = thousandths / 1000;
    p += DigitCount(whole);
    WriteWholeBackwards(p, whole);
    *p++ = CurrentRegionalFormats().DecimalMark;
    // The three places, then the trailing zeros dropped (the fraction is
    // not 0, so at least one place stays).
    const unsigned fraction = static_cast<unsigned>(thousandths % 1000);
    p[0] = static_cast<char>('0' + fraction / 100);
    WriteTwoDigits(p + 1, fraction % 100);
    p += fraction % 10 != 0 ? 3 : fraction % 100 != 0 ? 2 : 1;
    return static_cast<std::size_t>(p - out);
}

// A whole number below 10^15 in magnitude: the sign, then its digits.
std::size_t WriteWhole(char* out, uint64_t magnitude, bool negative) {
    char* p = out;
    if (negative) *p++ = '-';
    p += DigitCount(magnitude);
    WriteWholeBackwards(p, magnitude);
    return static_cast<std::size_t>(p - out);
}

}  // namespace

Extended NumberFromText(std::string_view text) {
    const char mark = CurrentRegionalFormats().DecimalMark;
    const char* p = text.data();
    const char* const end = p + text.size();

    while (p != end && *p == ' ') ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }

    Extended value = 0;
    bool took = false;
    while (p != end && IsAsciiDigit(*p)) {
        value = value * 10 + static_cast<int>(*p - '0');
        ++p;
        took = true;
    }
    int64_t fractionDigits = 0;
    if (p != end && *p == mark) {
        ++p;
        took = true;
        while (p != end && IsAsciiDigit(*p)) {
            value = value * 10 + static_cast<int>(*p - '0');
            ++fractionDigits;
            ++p;
        }
    }
    if (!took) FailNumber(text);

    int64_t exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool exponentNegative = false;
        if (p != end && (*p == '+' || *p == '-')) {
            exponentNegative = *p == '-';
            ++p;
        }
        // Digits are taken while the exponent is below 500; the digit that
        // brings it to 500 or more is the last one read.
        while (p != end && IsAsciiDigit(*p) && exponent < 500) {
            exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        if (exponentNegative) exponent = -exponent;
    }
    while (p != end && *p == ' ') ++p;
    if (p != end) FailNumber(text);

    // Faults stay masked: an overflow shows as an infinite result (which no
    // later step of multiplying or dividing by a finite power can undo), and
    // no step here can produce a not-a-number. Underflow is accepted.
    if (!ScaleByPowerOfTen(value, exponent - fractionDigits)) FailNumber(text);
    if (negative) value = -value;
    if (!std::isfinite(value)) FailNumber(text);
    return value;
}

std::size_t WriteNumberText(char* out, Extended value) {
    // A whole number below 10^15 is written as its own digits: its scaled
    // digits are exact, and the rounding to 15 digits leaves them alone.
    // Tested first, and without storing the value, for the common labels.
    {
        const Extended magnitude = std::fabs(value);
        if (magnitude < 1e15L) {  // false for a not-a-number
            uint64_t whole = RoundToUnsigned(magnitude);
            if (whole != 0 && static_cast<Extended>(whole) == magnitude) return WriteWhole(out, whole, value < 0);
        }
        // A double within rounding of a decimal with at most three places and
        // below 10^12 (the interval figures) is written as that decimal: it
        // lies within 1.2e-16 of it, relative, far inside the half unit of
        // the 15th digit (at least 5e-16), so the general rule gives the
        // same digits.
        if (magnitude < 1e12L) {
            const uint64_t thousandths = RoundToUnsigned(magnitude * 1000);
            if (thousandths % 1000 != 0 &&
                static_cast<double>(static_cast<Extended>(thousandths) / 1000) == magnitude) {
                return WriteThousandths(out, thousandths, value < 0);
            }
        }
    }

    // The fields are read straight from the value's bytes: 64-bit significand,
    // then sign and 15-bit exponent.
    uint16_t signAndExponent;
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&value) + 8, sizeof signAndExponent);
    const unsigned exponentField = signAndExponent & 0x7FFFu;
    const bool negative = (signAndExponent & 0x8000u) != 0;

    if (exponentField == 0x7FFF) {
        const std::string_view text = std::isnan(value) ? "NAN" : negative ? "-INF" : "INF";
        std::memcpy(out, text.data(), text.size());
        return text.size();
    }
    if (exponentField == 0) {  // zero of either sign, and denormals
        *out = '0';
        return 1;
    }

    const int binaryExponent = static_cast<int>(exponentField) - 16383;
    const Extended magnitude = negative ? -value : value;
    // floor(b * 19728 / 65536) + 1; the shift of a negative number rounds down.
    int e = ((binaryExponent * 19728) >> 16) + 1;

    uint64_t s = ScaledDigits(magnitude, e);
    if (s < kTenTo17) {
        // For small magnitudes the estimate can be one too high, leaving only
        // 17 digits; scale again so that the digits start with a nonzero one.
        --e;
        s = ScaledDigits(magnitude, e);
    }
    if (s >= kTenTo18) {
        uint64_t q = s / 10;
        const uint64_t r = s % 10;
        if (r > 5 || (r == 5 && (q & 1))) ++q;
        s = q;
        ++e;
    }

    // Round the 18 digits to 15 on the 16th digit.
    uint64_t digits = s / 1000;
    if ((s / 100) % 10 >= 5) {
        ++digits;
        if (digits == kTenTo15) {
            digits = kTenTo15 / 10;
            ++e;
        }
    }
    char d[15];
    WriteFifteenDigits(d, digits);
    int count = 15;
    while (count > 1 && d[count - 1] == '0') --count;

    const char mark = CurrentRegionalFormats().DecimalMark;
    char* p = out;
    if (negative) *p++ = '-';
    if (e > 15 || e < -3) {
        *p++ = d[0];
        if (count > 1) {
            *p++ = mark;
            std::memcpy(p, d + 1, count - 1);
            p += count - 1;
        }
        *p++ = 'E';
        int shown = e - 1;
        if (shown < 0) {
            *p++ = '-';
            shown = -shown;
        }
        char exponentDigits[8];
        int n = 0;
        do {
            exponentDigits[n++] = static_cast<char>('0' + shown % 10);
            shown /= 10;
        } while (shown != 0);
        while (n > 0) *p++ = exponentDigits[--n];
    } else if (e <= 0) {
        *p++ = '0';
        *p++ = mark;
        for (int i = 0; i < -e; ++i) *p++ = '0';
        std::memcpy(p, d, count);
        p += count;
    } else {
        // The digit buffer holds zeros past the significant digits, which
        // pad a whole number out to e digits.
        std::memcpy(p, d, e);
        p += e;
        if (count > e) {
            *p++ = mark;
            std::memcpy(p, d + e, count - e);
            p += count - e;
        }
    }
    return static_cast<std::size_t>(p - out);
}

std::size_t WriteWholeNumberText(char* out, int64_t value) {
    constexpr uint64_t kLimit = 1'000'000'000'000'000;  // 10^15
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (magnitude < kLimit) return WriteWhole(out, magnitude, value < 0);
    return WriteNumberText(out, static_cast<Extended>(value));
}

void AppendNumberText(std::string& out, Extended value) {
    char text[kNumberTextRoom];
    out.append(text, WriteNumberText(text, value));
}

std::string NumberToText(Extended value) {
    char text[kNumberTextRoom];
    return std::string(text, WriteNumberText(text, value));
}

int32_t CountFromText(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') ++p;
    if (p == end) FailCount(text);

    bool negative = false;
    bool hexadecimal = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    } else if (*p == '$' || *p == 'x' || *p == 'X') {
        hexadecimal = true;
        ++p;
    } else if (*p == '0' && end - p >= 2 && (p[1] == 'x' || p[1] == 'X')) {
        hexadecimal = true;
        p += 2;
    }
    if (p == end) FailCount(text);

    uint64_t magnitude = 0;
    if (hexadecimal) {
        for (; p != end; ++p) {
            const char c = *p;
            unsigned digit;
            if (c >= '0' && c <= '9') {
                digit = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<unsigned>(c - 'A' + 10);
            } else {
                FailCount(text);
            }
            magnitude = magnitude * 16 + digit;
            if (magnitude > 0xFFFFFFFFu) FailCount(text);
        }
        return static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    }

    for (; p != end; ++p) {
        if (!IsAsciiDigit(*p)) FailCount(text);
        magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
        if (magnitude > 2147483648u) FailCount(text);
    }
    if (negative) return static_cast<int32_t>(-static_cast<int64_t>(magnitude));
    if (magnitude > 2147483647u) FailCount(text);
    return static_cast<int32_t>(magnitude);
}

std::string AsciiUpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = AsciiUpper(c);
    return result;
}

}  // namespace horavant
