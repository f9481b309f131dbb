#include "base/extended.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <random>

#include "test_support.h"

namespace horavant {
namespace {

using Quad = __float128;

// arctan(x) for small x by its series in quadruple precision (113 bits).
Quad ArctanSeries(Quad x) {
    Quad power = x, sum = x;
    for (int k = 1; k < 60; ++k) {
        power *= -x * x;
        sum += power / (2 * k + 1);
    }
    return sum;
}

// pi/2 by Machin's formula, independent of the constants of the code.
const Quad kHalfPiQuad = 2 * (4 * ArctanSeries(Quad{1} / 5) - ArctanSeries(Quad{1} / 239));

// sin and cos of 0 <= s <= pi/4 by their series in quadruple precision
// (113 bits), far closer than the extended result they check.
Quad SineSeries(Quad s) {
    Quad term = s, sum = s;
    for (int k = 1; k < 30; ++k) {
        term *= -s * s / ((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}
Quad CosineSeries(Quad s) {
    Quad term = 1, sum = 1;
    for (int k = 1; k < 30; ++k) {
        term *= -s * s / ((2 * k - 1) * (2 * k));
        sum += term;
    }
    return sum;
}

// tan(a) for 0 < a < pi/2: sin/cos of a up to pi/4, else cos/sin of pi/2 - a.
Quad ReferenceTangent(Extended a) {
    const Quad q = a;
    if (a <= detail::kQuarterPi) return SineSeries(q) / CosineSeries(q);
    const Quad s = kHalfPiQuad - q;
    return CosineSeries(s) / SineSeries(s);
}

// The distance of v from the reference in units of the last place of the
// extended value nearest the reference.
double UnitsInLastPlace(Extended v, Quad reference) {
    const Extended nearest = static_cast<Extended>(reference);
    const Extended unit = std::nextafter(nearest, INFINITY) - nearest;
    const Quad distance = static_cast<Quad>(v) - reference;
    return static_cast<double>((distance < 0 ? -distance : distance) / unit);
}

constexpr Extended kRadiansPerDegree = 0.017453292519943295769L;

// The tangent of every cycle's angle below 90 degrees, and of angles spread
// over the whole first quadrant, stays within the error the C library's own
// extended tangent shows there (up to 1.63 units in the last place); a slip
// in pi/2 or its rest, or in the side of the correction, goes far past it.
TEST(TangentTest, FirstQuadrantCloseToTheTrueTangent) {
    double worst = 0;
    for (int x = 1; x <= 89; ++x) {
        const Extended a = x * kRadiansPerDegree;
        const double error = UnitsInLastPlace(Tan(a), ReferenceTangent(a));
        EXPECT_LT(error, 2.0) << "cycle " << x;
        worst = std::max(worst, error);
    }
    std::mt19937_64 random = testing::RandomCases();
    std::uniform_real_distribution<double> angle(0x1p-20, 1.5707963267948966 - 0x1p-10);
    for (int i = 0; i < 200000; ++i) {
        const Extended a = static_cast<Extended>(angle(random)) + angle(random) * 0x1p-60L;
        const double error = UnitsInLastPlace(Tan(a), ReferenceTangent(a));
        ASSERT_LT(error, 2.0) << static_cast<double>(a);
        worst = std::max(worst, error);
    }
    RecordProperty("worst_units_in_last_place", std::to_string(worst));
}

// The angles on either side of the complement's range take the library's
// tangent; both ways meet without a jump.
TEST(TangentTest, ContinuousAcrossTheComplementRange) {
    for (const Extended edge : {detail::kQuarterPi, detail::kComplementLimit}) {
        for (const Extended a : {std::nextafter(edge, Extended{0}), edge, std::nextafter(edge, Extended{2})}) {
            EXPECT_LT(UnitsInLastPlace(Tan(a), ReferenceTangent(a)), 2.0) << static_cast<double>(a);
        }
    }
}

// Each processor fault leaves the unit as it is set at start, whatever state
// it met: a handler that goes on calculating gets 64-bit precision, rounding
// to nearest and no flags, without setting anything up itself.
TEST(FloatingPointEnvironment, EveryFaultSetsTheUnitUpAgain) {
    const auto controlWord = [] {
        unsigned short word = 0;
        asm volatile("fnstcw %0" : "=m"(word));
        return word;
    };
    const std::pair<const char*, std::function<void()>> faults[] = {
        {"0/0", [] { Div(0, 0); }},
        {"1/0", [] { Div(1, 0); }},
        {"overflow", [] { Mul(LDBL_MAX, 2); }},
        {"square root of -1", [] { Sqrt(-1); }},
        {"to double", [] { StoreDouble(LDBL_MAX); }},
        {"integer overflow", [] { throw EIntOverflow(); }},
    };
    for (const auto& [name, fault] : faults) {
        // Double precision, rounding upward, and an inexact flag raised.
        const unsigned short skewed = 0x0A7F;
        asm volatile("fldcw %0" : : "m"(skewed));
        volatile Extended third = Extended{1} / 3;
        (void)third;
        ASSERT_EQ(controlWord(), skewed);
        EXPECT_THROW(fault(), EExternal) << name;
        EXPECT_EQ(controlWord(), 0x037F) << name;
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << name;
    }
    InitFloatingPointEnvironment();
}

}  // namespace
}  // namespace horavant
