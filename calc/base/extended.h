#pragma once
// The 80-bit extended arithmetic of every calculation, and its faults.
//
// All arithmetic runs in x86-64's long double (64-bit significand, rounding to
// nearest, ties to even). The processor's fault traps stay masked so that no
// signal can ever end the process; instead each checked step below looks at
// its operands and its result and raises the system's error kind at the step
// that caused the fault. Underflow and inexact results stay silent.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "base/errors.h"
#include "base/text_helpers.h"

static_assert(LDBL_MANT_DIG == 64, "Horavant needs the x87 80-bit extended format");

namespace horavant {

using Extended = long double;

// Sets the floating-point unit up: x87 precision 64 bits, rounding to nearest,
// every fault masked, flags and pending state cleared. Called at the start of
// the program and of each thread that calculates, and by every processor
// fault as it is raised (errors.h), so a handler need not call it.
void InitFloatingPointEnvironment();
inline void ResetFloatingPointEnvironment() { InitFloatingPointEnvironment(); }

namespace detail {
[[noreturn]] void RaiseInvalidOp();
[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseZeroDivide();

// A result that is not finite although both operands were: overflow when it
// is infinite, invalid operation when it is not a number.
inline Extended Checked(Extended r, Extended a, Extended b) {
    if (!std::isfinite(r)) [[unlikely]] {
        if (std::isnan(r)) {
            if (!std::isnan(a) && !std::isnan(b)) RaiseInvalidOp();
        } else if (std::isfinite(a) && std::isfinite(b)) {
            RaiseOverflow();
        }
    }
    return r;
}
}  // namespace detail

inline Extended Add(Extended a, Extended b) { return detail::Checked(a + b, a, b); }
inline Extended Sub(Extended a, Extended b) { return detail::Checked(a - b, a, b); }
inline Extended Mul(Extended a, Extended b) { return detail::Checked(a * b, a, b); }
inline Extended Div(Extended a, Extended b) {
    if (b == 0) [[unlikely]] {
        if (a == 0 || std::isnan(a)) detail::RaiseInvalidOp();
        detail::RaiseZeroDivide();
    }
    return detail::Checked(a / b, a, b);
}

// Square root; a negative operand is an invalid operation.
inline Extended Sqrt(Extended a) {
    if (a < 0) [[unlikely]] detail::RaiseInvalidOp();
    return std::sqrt(a);
}

namespace detail {
// The angles whose tangent TanByComplement takes: above pi/4, and at least
// 1/256 below pi/2 (the cycles of 46 to 89 degrees).
inline constexpr Extended kQuarterPi = 0.78539816339744830962L;
inline constexpr Extended kHalfPi = 0xC90FDAA22168C235p-63L;  // the nearest extended value
inline constexpr Extended kComplementLimit = kHalfPi - 0x1p-8L;
Extended TanByComplement(Extended a);
}  // namespace detail

// Tangent of an angle in radians, at extended precision.
inline Extended Tan(Extended a) {
    if (a > detail::kQuarterPi && a <= detail::kComplementLimit) return detail::TanByComplement(a);
    return detail::Checked(std::tan(a), a, a);
}

// fistp: the extended value rounded by the control word's mode (to nearest,
// ties to even) to a signed 64-bit integer. Out of range, or not a number,
// the processor stores the integer indefinite, INT64_MIN; callers that can
// meet such a value check for it.
inline int64_t X87RoundToInt64(long double v) {
    int64_t r;
    asm("fistpll %0" : "=m"(r) : "t"(v) : "st");
    return r;
}

// fisttp: the extended value truncated toward zero, with the same indefinite.
inline int64_t X87TruncToInt64(long double v) {
    int64_t r;
    asm("fisttpll %0" : "=m"(r) : "t"(v) : "st");
    return r;
}

// Stores an extended value into a double: EOverflow when its magnitude
// rounds above the largest double; too small a magnitude becomes denormal or
// zero silently.
inline double StoreDouble(Extended v) {
    const double d = static_cast<double>(v);
    if (std::isinf(d) && !std::isinf(v)) [[unlikely]] detail::RaiseOverflow();
    return d;
}

// Rounds to the nearest integer (ties to even) as a signed 64-bit integer;
// a value outside that range, or not a number, is an invalid operation.
inline int64_t RoundToInt64(Extended v) {
    const int64_t r = X87RoundToInt64(v);
    if (r == INT64_MIN && v != -0x1p63L) [[unlikely]] detail::RaiseInvalidOp();
    return r;
}

// Truncates toward zero to a signed 64-bit integer; out of range is invalid.
inline int64_t TruncToInt64(Extended v) {
    const int64_t r = X87TruncToInt64(v);
    if (r == INT64_MIN && v != -0x1p63L) [[unlikely]] detail::RaiseInvalidOp();
    return r;
}

}  // namespace horavant
