#include "base/extended.h"

#include <cfenv>
#include <cmath>

namespace horavant {

void InitFloatingPointEnvironment() {
    // fninit empties the x87 stack and clears its flags; the control word
    // 0x037F then means: all faults masked, 64-bit precision, to nearest.
    unsigned short control = 0x037F;
    asm volatile("fninit\n\tfldcw %0" : : "m"(control));
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
}

namespace detail {
void RaiseInvalidOp() { throw EInvalidOp(); }
void RaiseOverflow() { throw EOverflow(); }
void RaiseZeroDivide() { throw EZeroDivide(); }

namespace {
// pi/2 - kHalfPi, negative.
constexpr Extended kHalfPiRest = -2.5082788063341660117786635401653785069168e-20L;

// The rounding error of the product p = a * b, exactly: Dekker's product
// over halves of 32 bits, each of whose products is exact in extended.
Extended ProductError(Extended a, Extended b, Extended p) {
    constexpr Extended kSplitter = 0x1p32L + 1;
    Extended c = kSplitter * a;
    const Extended aHigh = c - (c - a), aLow = a - aHigh;
    c = kSplitter * b;
    const Extended bHigh = c - (c - b), bLow = b - bHigh;
    return ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}
}  // namespace

// For a in (pi/4, pi/2 - 1/256], tan(a) is the cotangent of s = pi/2 - a,
// s = (kHalfPi - a) + kHalfPiRest, whose first part is exact (the operands
// lie within a factor of two) and at most pi/4, where the C library's
// tangent needs no argument reduction, the slow part of its tangent above
// pi/4. The reciprocal q of that tangent t is corrected by its own rounding
// (1 - q t, exactly) and by the rest of s (cot' = -(1 + cot^2)), so that the
// result has one rounding beyond the library's tangent of s: over two
// million angles it stays as close to the true tangent as the library's
// tangent of a itself.
Extended TanByComplement(Extended a) {
    const Extended t = std::tan(kHalfPi - a);
    const Extended q = 1 / t;
    const Extended p = q * t;
    const Extended qError = (1 - p) - ProductError(q, t, p);
    return q + (q * qError - kHalfPiRest * (1 + q * q));
}
}  // namespace detail

}  // namespace horavant
