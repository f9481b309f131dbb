// The periodogram, the false-alarm probability and the Bartels test against
// values found another way: the power by its textbook formula evaluated
// directly at every grid frequency (O(N x F), plain sines and cosines), pure
// sinusoids whose power, amplitude and phase are known in closed form, the
// false-alarm probability of one frequency in closed form and of the band
// against the maxima of simulated noise, and the Bartels test on series whose
// harmonic vectors are worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "analysis/periodogram.h"
#include "test_support.h"

namespace horavant {
namespace {

using testing::RandomCases;

constexpr long double kPi = std::numbers::pi_v<long double>;

// The power at f straight from the definition: tau from
// tan(2 omega tau) = sum sin 2 omega t / sum cos 2 omega t, then the two
// quotients over the variance sum.
long double TextbookPower(const TSampledSeries& s, long double f) {
    const long double omega = 2 * kPi * f;
    long double mean = 0;
    for (const long double y : s.Values) mean += y;
    mean /= static_cast<long double>(s.Values.size());
    long double sin2 = 0, cos2 = 0;
    for (const int64_t t : s.Positions) {
        sin2 += std::sin(2 * omega * static_cast<long double>(t));
        cos2 += std::cos(2 * omega * static_cast<long double>(t));
    }
    const long double tau = std::atan2(sin2, cos2) / (2 * omega);
    long double yc = 0, ys = 0, cc = 0, ss = 0, yy = 0;
    for (std::size_t i = 0; i < s.Positions.size(); ++i) {
        const long double arg = omega * (static_cast<long double>(s.Positions[i]) - tau);
        const long double y = s.Values[i] - mean;
        yc += y * std::cos(arg);
        ys += y * std::sin(arg);
        cc += std::cos(arg) * std::cos(arg);
        ss += std::sin(arg) * std::sin(arg);
        yy += y * y;
    }
    return (yc * yc / cc + ys * ys / ss) / yy;
}

// Gaussian noise at positions 0..n-1 with every seventh left out.
TSampledSeries NoiseWithGaps(std::mt19937_64& random, int64_t n) {
    std::normal_distribution<double> noise(0, 1);
    TSampledSeries s;
    for (int64_t t = 0; t < n; ++t) {
        const double y = noise(random);
        if (t % 7 == 3) continue;
        s.Positions.push_back(t);
        s.Values.push_back(y);
    }
    return s;
}

TSampledSeries Sinusoid(int64_t n, long double period, long double amplitude, long double phase,
                        int64_t first = 0) {
    TSampledSeries s;
    for (int64_t t = first; t < first + n; ++t) {
        s.Positions.push_back(t);
        s.Values.push_back(0.5L + amplitude * std::cos(2 * kPi * static_cast<long double>(t) / period - phase));
    }
    return s;
}

TEST(Periodogram, EveryGridPowerIsTheTextbookPower) {
    std::mt19937_64 random = RandomCases();
    const TSampledSeries s = NoiseWithGaps(random, 300);
    const TPeriodogram p = LombScargle(s, 3, 100);
    // 300 positions spanned: the grid is the power of two of at least 1500.
    EXPECT_EQ(p.GridLength, 2048);
    EXPECT_EQ(p.FirstIndex, 21);                           // ceil(2048 / 100)
    EXPECT_EQ(p.Power.size(), std::size_t{682 - 21 + 1});  // floor(2048 / 3) = 682
    for (std::size_t i = 0; i < p.Power.size(); ++i) {
        const long double f = static_cast<long double>(p.FirstIndex + static_cast<int64_t>(i)) / p.GridLength;
        ASSERT_NEAR(p.Power[i], static_cast<double>(TextbookPower(s, f)), 1e-12) << "at k/L, k = " << p.FirstIndex + i;
        ASSERT_NEAR(LombScarglePower(s, f), p.Power[i], 1e-12);
    }
}

// A sampled sinusoid at its own frequency fits exactly: power 1, and its
// amplitude and phase come back, wherever the positions start.
TEST(Periodogram, PureSinusoidIsFoundExactly) {
    for (const int64_t first : {0, 1, 250}) {
        const TSampledSeries s = Sinusoid(200, 20, 0.75L, 1.25L, first);
        EXPECT_NEAR(LombScarglePower(s, 1.0L / 20), 1.0, 1e-15);
        const TSinusoid fit = FitSinusoid(s, 1.0L / 20);
        EXPECT_NEAR(static_cast<double>(fit.Amplitude), 0.75, 1e-15);
        EXPECT_NEAR(static_cast<double>(fit.Phase), 1.25, 1e-14);
    }
    // Off the grid (2048 / 20 = 102.4), the refined peak lands close to 1/20.
    const TSampledSeries s = Sinusoid(400, 20, 1, 0);
    const TPeriodogram p = LombScargle(s, 5, 100);
    std::size_t best = 0;
    for (std::size_t i = 0; i < p.Power.size(); ++i)
        if (p.Power[i] > p.Power[best]) best = i;
    EXPECT_EQ(p.FirstIndex + static_cast<int64_t>(best), 102);
    EXPECT_NEAR(static_cast<double>(1 / RefinedPeakFrequency(p, best)), 20.0, 0.01);
}

// A frequency band of no width is one frequency: the probability is the
// closed form (1 - z)^((N - 3) / 2); a wider band only raises it.
TEST(FalseAlarm, OneFrequencyIsTheClosedFormAndABandAddsToIt) {
    for (const double z : {0.01, 0.05, 0.2, 0.6}) {
        for (const int64_t n : {10, 100, 2000}) {
            const double single = std::pow(1 - z, (static_cast<double>(n) - 3) / 2);
            EXPECT_NEAR(BaluevFalseAlarm(z, n, 800, 0.1, 0.1), single, 1e-15 + 1e-12 * single);
            EXPECT_GE(BaluevFalseAlarm(z, n, 800, 0.01, 0.2), BaluevFalseAlarm(z, n, 800, 0.1, 0.1));
        }
    }
    EXPECT_EQ(BaluevFalseAlarm(0, 100, 800, 0.01, 0.2), 1);
    EXPECT_EQ(BaluevFalseAlarm(1, 100, 800, 0.01, 0.2), 0);
    const double level = BaluevPowerLevel(0.01, 500, 20000, 0.002, 0.2);
    EXPECT_NEAR(BaluevFalseAlarm(level, 500, 20000, 0.002, 0.2), 0.01, 1e-9);
}

// Noise alone: the highest power over the band exceeds the level of a 5%
// false-alarm probability in about 5% of 2,000 series. Baluev's formula is
// an upper bound that is close for evenly spaced data; the binomial spread
// of 2,000 trials at 5% is 0.5%.
TEST(FalseAlarm, MatchesTheMaximaOfSimulatedNoise) {
    std::mt19937_64 random = RandomCases();
    std::normal_distribution<double> noise(0, 1);
    constexpr int kTrials = 2000;
    constexpr int64_t kPoints = 120;
    const double minPeriod = 3, maxPeriod = 40;
    TSampledSeries s;
    for (int64_t t = 0; t < kPoints; ++t) s.Positions.push_back(t);
    const double variance = static_cast<double>(PositionVariance(s));
    const double level = BaluevPowerLevel(0.05, kPoints, variance, 1 / maxPeriod, 1 / minPeriod);
    int above = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        s.Values.clear();
        for (int64_t t = 0; t < kPoints; ++t) s.Values.push_back(noise(random));
        const TPeriodogram p = LombScargle(s, minPeriod, maxPeriod);
        double highest = 0;
        for (const double power : p.Power) highest = std::max(highest, power);
        above += highest > level;
    }
    const double share = static_cast<double>(above) / kTrials;
    EXPECT_LE(share, 0.05 + 3 * 0.005) << share;
    EXPECT_GE(share, 0.035) << share;
}

TEST(Bartels, HandWorkedVectors) {
    // Two periods of 4: y = 1 0 -1 0 | 0 1 0 -1 (mean 0). With omega = pi / 2,
    // v_1 = (2/4)(1 + 1) = 1 and v_2 = (2/4)(i + i) = i: |1 + i|^2 / (1 + 1) = 1.
    TSampledSeries s;
    const long double y[] = {1, 0, -1, 0, 0, 1, 0, -1};
    for (int64_t t = 0; t < 8; ++t) {
        s.Positions.push_back(t);
        s.Values.push_back(y[t]);
    }
    EXPECT_NEAR(*BartelsProbability(s, 4), std::exp(-1.0), 1e-15);

    // K identical periods: |K v|^2 / (K |v|^2) = K, so p = e^-K; the points
    // of an unfinished seventh period are left out.
    const TSampledSeries cosine = Sinusoid(6 * 10 + 7, 10, 2, 0.3L);
    EXPECT_NEAR(*BartelsProbability(cosine, 10), std::exp(-6.0), 1e-14);

    // The phase turning over every period: the vectors cancel, p = 1.
    TSampledSeries flipping;
    for (int64_t t = 0; t < 40; ++t) {
        flipping.Positions.push_back(t);
        const long double sign = (t / 10) % 2 == 0 ? 1 : -1;
        flipping.Values.push_back(sign * std::cos(2 * kPi * static_cast<long double>(t) / 10));
    }
    EXPECT_NEAR(*BartelsProbability(flipping, 10), 1.0, 1e-15);

    // Fewer than two whole periods: no test.
    EXPECT_FALSE(BartelsProbability(cosine, 40).has_value());
}

}  // namespace
}  // namespace horavant
