// The periodogram, its false-alarm probability, the fitted sinusoid and the
// Bartels test.
#include "analysis/periodogram.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <mutex>
#include <numbers>
#include <stdexcept>

namespace horavant {
namespace {

constexpr long double kTwoPi = 2 * std::numbers::pi_v<long double>;

// FFTW's planner is not thread-safe; plans are made and freed one at a time.
std::mutex& PlannerLock() {
    static std::mutex lock;
    return lock;
}

struct TFftwFree {
    void operator()(void* p) const { fftwl_free(p); }
};
template <class T>
using TFftwArray = std::unique_ptr<T[], TFftwFree>;

template <class T>
TFftwArray<T> FftwArray(std::size_t count) {
    T* p = static_cast<T*>(fftwl_malloc(sizeof(T) * count));
    if (!p) throw std::bad_alloc();
    return TFftwArray<T>(p);
}

long double Mean(const std::vector<long double>& values) {
    long double sum = 0;
    for (const long double v : values) sum += v;
    return sum / static_cast<long double>(values.size());
}

// The smallest power of two of at least n.
int64_t PowerOfTwoAtLeast(int64_t n) {
    int64_t length = 1;
    while (length < n) length *= 2;
    return length;
}

// The sums a frequency's power and fit are made of, around the first
// position: C = sum y~ cos u, S = sum y~ sin u, C2 = sum cos 2u, S2 = sum sin 2u,
// u = omega (t - first). The unit phasors e^(iu) come by multiplying a step
// from point to point, started afresh every 1024 points so that rounding
// cannot build up.
struct TFrequencySums {
    long double C = 0, S = 0, C2 = 0, S2 = 0;
};

TFrequencySums SumsAt(const TSampledSeries& series, long double frequency, long double mean) {
    const std::vector<int64_t>& t = series.Positions;
    const long double omega = kTwoPi * frequency;
    const std::complex<long double> unitStep(std::cos(omega), std::sin(omega));
    TFrequencySums sums;
    std::complex<long double> z;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const int64_t u = t[i] - t.front();
        if (i % 1024 == 0) {
            const long double angle = omega * static_cast<long double>(u);
            z = {std::cos(angle), std::sin(angle)};
        } else {
            const int64_t gap = t[i] - t[i - 1];
            z *= gap == 1 ? unitStep
                          : std::complex<long double>(std::cos(omega * static_cast<long double>(gap)),
                                                      std::sin(omega * static_cast<long double>(gap)));
        }
        const long double y = series.Values[i] - mean;
        sums.C += y * z.real();
        sums.S += y * z.imag();
        const std::complex<long double> z2 = z * z;
        sums.C2 += z2.real();
        sums.S2 += z2.imag();
    }
    return sums;
}

// The coefficients of cos omega(t - tau) and sin omega(t - tau), their
// squared norms, and omega tau, from the sums.
struct TTauFit {
    long double OmegaTau = 0, Yc = 0, Ys = 0, Cc = 0, Ss = 0;
};

TTauFit FitAt(const TFrequencySums& sums, long double points) {
    TTauFit fit;
    const long double r = std::hypot(sums.C2, sums.S2);
    fit.OmegaTau = std::atan2(sums.S2, sums.C2) / 2;
    const long double cosTau = std::cos(fit.OmegaTau), sinTau = std::sin(fit.OmegaTau);
    fit.Yc = sums.C * cosTau + sums.S * sinTau;
    fit.Ys = sums.S * cosTau - sums.C * sinTau;
    fit.Cc = (points + r) / 2;
    fit.Ss = (points - r) / 2;
    // Every point at a whole half-period: the sine term is empty.
    if (fit.Ss <= points * 1e-12L) fit.Ss = 0;
    return fit;
}

long double SquaresAbout(const std::vector<long double>& values, long double mean) {
    long double squares = 0;
    for (const long double v : values) squares += (v - mean) * (v - mean);
    return squares;
}

// The power from the fit: 0 when the values do not vary.
long double PowerOf(const TTauFit& fit, long double squares) {
    if (!(squares > 0)) return 0;
    long double power = 0;
    if (fit.Cc > 0) power += fit.Yc * fit.Yc / fit.Cc;
    if (fit.Ss > 0) power += fit.Ys * fit.Ys / fit.Ss;
    return power / squares;
}

}  // namespace

TPeriodogram LombScargle(const TSampledSeries& series, double minPeriod, double maxPeriod) {
    const std::vector<int64_t>& t = series.Positions;
    if (t.size() < 2 || t.size() != series.Values.size() || !(minPeriod >= 2) || !(maxPeriod > minPeriod))
        throw std::invalid_argument("LombScargle needs two points and 2 <= minPeriod < maxPeriod");
    const int64_t first = t.front();
    const int64_t span = t.back() - first + 1;
    TPeriodogram result;
    result.GridLength = PowerOfTwoAtLeast(5 * span);
    const int64_t length = result.GridLength;
    const auto lengthL = static_cast<long double>(length);
    result.FirstIndex = static_cast<int64_t>(std::ceil(lengthL / maxPeriod));
    const auto lastIndex = static_cast<int64_t>(std::floor(lengthL / minPeriod));
    if (lastIndex < result.FirstIndex) return result;

    // The values less their mean, and the sampling (1 where a point is), on
    // their positions; zero between.
    const auto bins = static_cast<std::size_t>(length);
    const std::size_t halfBins = bins / 2 + 1;
    TFftwArray<long double> values = FftwArray<long double>(bins), sampling = FftwArray<long double>(bins);
    TFftwArray<fftwl_complex> valueSums = FftwArray<fftwl_complex>(halfBins);
    TFftwArray<fftwl_complex> samplingSums = FftwArray<fftwl_complex>(halfBins);
    std::fill_n(values.get(), bins, 0.0L);
    std::fill_n(sampling.get(), bins, 0.0L);
    const long double mean = Mean(series.Values);
    long double squares = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const long double y = series.Values[i] - mean;
        const auto at = static_cast<std::size_t>(t[i] - first);
        values[at] += y;
        sampling[at] += 1;
        squares += y * y;
    }
    {
        std::lock_guard<std::mutex> hold(PlannerLock());
        fftwl_plan plan =
            fftwl_plan_dft_r2c_1d(static_cast<int>(length), values.get(), valueSums.get(), FFTW_ESTIMATE);
        fftwl_execute(plan);
        fftwl_execute_dft_r2c(plan, sampling.get(), samplingSums.get());
        fftwl_destroy_plan(plan);
    }
    // X_k = sum x_j e^(-i 2 pi j k / L): the sum of x cos is its real part,
    // of x sin minus its imaginary part. The sampling's sums at 2 omega are
    // those at index 2k, folded back above the middle.
    const auto samplingAt = [&](int64_t k) {
        k %= length;
        const bool folded = k > length / 2;
        const fftwl_complex& z = samplingSums[static_cast<std::size_t>(folded ? length - k : k)];
        return std::complex<long double>(z[0], folded ? -z[1] : z[1]);
    };
    const auto points = static_cast<long double>(t.size());
    result.Power.reserve(static_cast<std::size_t>(lastIndex - result.FirstIndex + 1));
    for (int64_t k = result.FirstIndex; k <= lastIndex; ++k) {
        const fftwl_complex& x = valueSums[static_cast<std::size_t>(k)];
        const std::complex<long double> w = samplingAt(2 * k);
        const TFrequencySums sums{x[0], -x[1], w.real(), -w.imag()};
        result.Power.push_back(static_cast<double>(PowerOf(FitAt(sums, points), squares)));
    }
    return result;
}

long double PositionVariance(const TSampledSeries& series) {
    const std::vector<int64_t>& t = series.Positions;
    long double mean = 0;
    for (const int64_t p : t) mean += static_cast<long double>(p);
    mean /= static_cast<long double>(t.size());
    long double sum = 0;
    for (const int64_t p : t) sum += (static_cast<long double>(p) - mean) * (static_cast<long double>(p) - mean);
    return sum / static_cast<long double>(t.size());
}

double BaluevFalseAlarm(double power, int64_t points, double positionVariance, double lowFrequency,
                        double highFrequency) {
    if (points < 4) return 1;
    const long double z = std::clamp<long double>(power, 0, 1);
    if (z >= 1) return 0;
    const auto nh = static_cast<long double>(points - 1), nk = static_cast<long double>(points - 3);
    const long double single = std::pow(1 - z, nk / 2);
    const long double gamma = std::sqrt(2 / nh) * std::exp(std::lgamma(nh / 2) - std::lgamma((nh - 1) / 2));
    const long double baseline = std::sqrt(4 * std::numbers::pi_v<long double> * positionVariance);
    const long double w = (static_cast<long double>(highFrequency) - lowFrequency) * baseline;
    const long double tau = gamma * w * std::pow(1 - z, (nk - 1) / 2) * std::sqrt(nh * z / 2);
    // 1 - (1 - single) e^-tau, written so that a small probability keeps its digits.
    const long double fap = -std::expm1(-tau) + single * std::exp(-tau);
    return static_cast<double>(std::min<long double>(fap, 1));
}

double BaluevPowerLevel(double probability, int64_t points, double positionVariance, double lowFrequency,
                        double highFrequency) {
    // The false-alarm probability falls as the power rises: bisect.
    double low = 0, high = 1;
    for (int i = 0; i < 200 && high - low > 1e-15; ++i) {
        const double mid = (low + high) / 2;
        if (BaluevFalseAlarm(mid, points, positionVariance, lowFrequency, highFrequency) > probability) low = mid;
        else high = mid;
    }
    return high;
}


double LombScarglePower(const TSampledSeries& series, long double frequency) {
    const long double mean = Mean(series.Values);
    const TTauFit fit = FitAt(SumsAt(series, frequency, mean), static_cast<long double>(series.Positions.size()));
    return static_cast<double>(PowerOf(fit, SquaresAbout(series.Values, mean)));
}

long double RefinedPeakFrequency(const TPeriodogram& periodogram, std::size_t i) {
    const long double frequency = static_cast<long double>(periodogram.FirstIndex + static_cast<int64_t>(i)) /
                                  periodogram.GridLength;
    if (i == 0 || i + 1 >= periodogram.Power.size()) return frequency;
    const long double before = periodogram.Power[i - 1], at = periodogram.Power[i],
                      after = periodogram.Power[i + 1];
    const long double curvature = before - 2 * at + after;
    if (!(curvature < 0)) return frequency;
    const long double offset = std::clamp<long double>((before - after) / (2 * curvature), -0.5L, 0.5L);
    return frequency + offset / periodogram.GridLength;
}

TSinusoid FitSinusoid(const TSampledSeries& series, long double frequency) {
    const std::vector<int64_t>& t = series.Positions;
    const long double omega = kTwoPi * frequency;
    const TTauFit fit =
        FitAt(SumsAt(series, frequency, Mean(series.Values)), static_cast<long double>(t.size()));
    const long double a = fit.Cc > 0 ? fit.Yc / fit.Cc : 0;
    const long double b = fit.Ss > 0 ? fit.Ys / fit.Ss : 0;
    // a cos(u - omega tau) + b sin(u - omega tau) = A cos(u - omega tau - theta),
    // u = omega (t - first).
    TSinusoid result;
    result.Amplitude = std::hypot(a, b);
    long double phase = fit.OmegaTau + std::atan2(b, a) + omega * static_cast<long double>(t.front());
    phase = std::fmod(phase, kTwoPi);
    if (phase < 0) phase += kTwoPi;
    result.Phase = phase;
    return result;
}

std::optional<double> BartelsProbability(const TSampledSeries& series, long double period) {
    const std::vector<int64_t>& t = series.Positions;
    if (t.empty() || !(period > 0)) return std::nullopt;
    const int64_t first = t.front();
    const auto periods = static_cast<int64_t>(std::floor(static_cast<long double>(t.back() - first + 1) / period));
    if (periods < 2) return std::nullopt;
    const long double mean = Mean(series.Values);
    const long double omega = kTwoPi / period;
    std::vector<std::complex<long double>> sums(static_cast<std::size_t>(periods));
    std::vector<int64_t> counts(static_cast<std::size_t>(periods), 0);
    for (std::size_t i = 0; i < t.size(); ++i) {
        const auto u = static_cast<long double>(t[i] - first);
        const auto j = static_cast<int64_t>(std::floor(u / period));
        if (j >= periods) break;
        const long double y = series.Values[i] - mean;
        sums[static_cast<std::size_t>(j)] += y * std::complex<long double>(std::cos(omega * u), std::sin(omega * u));
        ++counts[static_cast<std::size_t>(j)];
    }
    std::complex<long double> total = 0;
    long double squares = 0;
    int64_t filled = 0;
    for (std::size_t j = 0; j < sums.size(); ++j) {
        if (counts[j] == 0) continue;
        const std::complex<long double> v = sums[j] * (2.0L / static_cast<long double>(counts[j]));
        total += v;
        squares += std::norm(v);
        ++filled;
    }
    if (filled < 2) return std::nullopt;
    if (squares == 0) return 1.0;
    return static_cast<double>(std::exp(-std::norm(total) / squares));
}

}  // namespace horavant
