// The cycle scan of a price file's closes.
#include "analysis/cycle_scan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/errors.h"
#include "base/iso_date.h"
#include "base/shortest_decimal.h"

namespace horavant {
namespace {

// Turns the closes of daily bars into log returns at whole-number positions and looks for the
// periods that stand out in them. LogReturns sets the positions, and everything later counts on
// the same scale: the periodogram, the sinusoid fits and the troughs, which become days only at
// the end, as steps from the last bar. ScanCycles checks its input before the costly work, fits
// the red noise once, then runs each peak through refinement, two noise tests, a fit and dating.
// The power levels and the false-alarm probabilities share one band and one position variance, so
// they can be compared.
constexpr long double kPi = std::numbers::pi_v<long double>;

std::string DayText(TSerialDay day) { return IsoDateText(day); }

// The log returns at their positions: bars, or sessions from the first bar.
TSampledSeries LogReturns(const TPriceSeries& series, const std::string& fileName, const TTradingCalendar* calendar,
                          std::vector<std::string>& warnings) {
    const std::vector<TPriceBar>& bars = series.Bars;
    TSampledSeries returns;
    const TSerialDay firstDay = DayOf(bars.front().Time);
    // Ranks are taken relative to the first bar's, so that bar stands at position 0 with a
    // calendar as it does without one.
    const int64_t firstRank = calendar ? calendar->SessionRank(firstDay) : 0;
    int64_t notSessions = 0;
    std::optional<TSerialDay> firstNotSession;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // Written as a negation so that a NaN close is refused too, and placed before the skip
        // below so that the first bar is checked as well.
        if (!(bars[i].Close > 0))
            throw EConvertError(fileName + ": the close of " + DayText(DayOf(bars[i].Time)) +
                                " is not above 0; the cycle scan takes the logarithms of the closes");
        // The first bar has no close before it, so n bars give n - 1 returns, the first of them
        // belonging to bar 1.
        if (i == 0) continue;
        int64_t position = static_cast<int64_t>(i);
        if (calendar) {
            const TSerialDay day = DayOf(bars[i].Time);
            if (!calendar->IsSession(day)) {
                ++notSessions;
                if (!firstNotSession) firstNotSession = day;
            }
            position = calendar->SessionRank(day) - firstRank;
        }
        returns.Positions.push_back(position);
        returns.Values.push_back(std::log(static_cast<long double>(bars[i].Close)) -
                                 std::log(static_cast<long double>(bars[i - 1].Close)));
    }
    // The count rises only when there is a calendar, so both the calendar and the first such day
    // are set here.
    if (notSessions > 0)
        warnings.push_back(fileName + ": " + std::to_string(notSessions) + (notSessions == 1 ? " bar falls" : " bars fall") +
                           " on days that are not " + calendar->Code() + " sessions (the first " +
                           DayText(*firstNotSession) + "); each is counted at the session before it.");
    return returns;
}

bool HasWeekendBars(const TPriceSeries& series) {
    return std::any_of(series.Bars.begin(), series.Bars.end(),
                       [](const TPriceBar& bar) { return !IsWeekday(DayOf(bar.Time)); });
}

// The lag-one autocorrelation of the values, over the pairs one position
// apart, kept inside (-0.99, 0.99); 0 without two such pairs.
double LagOneAutocorrelation(const TSampledSeries& series) {
    const std::size_t n = series.Values.size();
    long double mean = 0;
    for (const long double v : series.Values) mean += v;
    mean /= static_cast<long double>(n);
    long double square = 0, product = 0;
    int64_t pairs = 0;
    for (std::size_t i = 0; i < n; ++i) {
        square += (series.Values[i] - mean) * (series.Values[i] - mean);
        // A return after a gap is not the direct successor of the one before it, so such pairs are
        // left out of the product.
        if (i + 1 < n && series.Positions[i + 1] - series.Positions[i] == 1) {
            product += (series.Values[i] - mean) * (series.Values[i + 1] - mean);
            ++pairs;
        }
    }
    // Values that do not vary have no correlation to measure; 0 makes the red noise spectrum flat,
    // the same as white noise.
    if (pairs < 2 || !(square > 0)) return 0;
    // The two averages run over different counts, pairs and n, so the ratio can leave [-1, 1]. The
    // clamp keeps the spectrum finite and above 0: at r = 0.99 and frequency 0 it is 0.0199 /
    // 0.0001 = 199, while r = 1 would give 0 / 0.
    const long double r = (product / static_cast<long double>(pairs)) / (square / static_cast<long double>(n));
    return static_cast<double>(std::clamp(r, -0.99L, 0.99L));
}

// The interior local maxima of the power, highest first.
std::vector<std::size_t> HighestPeaks(const std::vector<double>& power, int32_t top) {
    std::vector<std::size_t> peaks;
    // The ends of the band are never peaks, since a neighbour is missing there. The comparison is
    // strict on the left only, so a flat top such as 1, 3, 3, 1 gives one peak, at its first 3.
    for (std::size_t i = 1; i + 1 < power.size(); ++i)
        if (power[i] > power[i - 1] && power[i] >= power[i + 1]) peaks.push_back(i);
    std::stable_sort(peaks.begin(), peaks.end(), [&](std::size_t a, std::size_t b) { return power[a] > power[b]; });
    if (peaks.size() > static_cast<std::size_t>(top)) peaks.resize(static_cast<std::size_t>(top));
    return peaks;
}

// The troughs of the price cycle: where cos(omega t - phase) crosses from
// negative to positive, at omega t - phase = 3 pi / 2 (mod 2 pi), each
// rounded to the nearest position. The result: the last at or before `last`,
// then the next three after it.
std::vector<int64_t> TroughPositions(long double frequency, long double phase, int64_t last) {
    const long double omega = 2 * kPi * frequency;
    const long double start = 3 * kPi / 2 + phase;
    const auto rounded = [&](int64_t k) {
        return static_cast<int64_t>(std::floor((start + 2 * kPi * static_cast<long double>(k)) / omega + 0.5L));
    };
    // Starts from the first trough that should round past `last`, so the loop below only has to
    // step down. With frequency 0.1, phase pi / 2 and last 20, troughs lie at 10 + 10k; k starts
    // at ceil(1.05) = 2, position 30, and steps down to 20. The result is 20, 30, 40, 50.
    auto k = static_cast<int64_t>(std::ceil(((static_cast<long double>(last) + 0.5L) * omega - start) / (2 * kPi)));
    while (rounded(k) > last) --k;  // the rounding can land on either side of the last
    std::vector<int64_t> positions{rounded(k)};
    for (++k; positions.size() < 4; ++k)
        if (rounded(k) > positions.back()) positions.push_back(rounded(k));
    return positions;
}

}  // namespace

// With r = 0.5 the value is 0.75 / 0.25 = 3 at frequency 0 and 0.75 / 2.25 = 1/3 at frequency 0.5.
// The coefficient must lie strictly between -1 and 1.
double RedNoiseSpectrum(double ar1, double frequency) {
    const long double r = ar1;
    return static_cast<double>((1 - r * r) / (1 - 2 * r * std::cos(2 * kPi * frequency) + r * r));
}

// Undoes the division by the spectrum in ScanCycles: a PowerLevel of 0.02 where the spectrum is 3
// asks for a power of 0.06. A normalized power cannot pass 1, hence the cap.
double RedPowerLevel(const TCycleScan& scan, double frequency) {
    return std::min(1.0, scan.PowerLevel * RedNoiseSpectrum(scan.Ar1, frequency));
}

TCycleScan ScanCycles(const TPriceSeries& series, const std::string& fileName, const TCycleScanOptions& options) {
    // This minimum also protects the steps below: LogReturns reads the first bar, and the means
    // divide by the number of returns, at least 19 here.
    constexpr std::size_t kMinBars = 20;
    if (series.Intraday)
        throw EConvertError(fileName + ": the cycle scan reads daily bars, and this file has times of day");
    if (series.Bars.size() < kMinBars)
        throw EConvertError(fileName + ": the cycle scan needs at least " + std::to_string(kMinBars) + " bars, not " +
                            std::to_string(series.Bars.size()));
    TCycleScan scan;
    const TTradingCalendar* calendar = options.Calendar;
    const TSampledSeries returns = LogReturns(series, fileName, calendar, scan.Warnings);
    scan.Returns = static_cast<int64_t>(returns.Positions.size());
    scan.Span = returns.Positions.back() - returns.Positions.front() + 1;
    // Must come before LombScargle, whose arrays grow with the span, not with the number of
    // returns: 200,000 positions need a grid of 1,048,576 points.
    if (scan.Span > kMaxScanPositions)
        throw EConvertError(fileName + ": the returns span " + std::to_string(scan.Span) +
                            " positions; the cycle scan takes at most " + std::to_string(kMaxScanPositions));
    scan.MinPeriod = options.MinPeriod;
    scan.MaxPeriod = options.MaxPeriod.value_or(static_cast<double>(series.Bars.size()) / 3);
    // LombScargle throws std::invalid_argument for such a band; checking here gives the user an
    // EConvertError instead. The negated form also catches NaN.
    if (!(scan.MinPeriod >= 2))
        throw EConvertError("The shortest period " + SerialText(scan.MinPeriod) + " is below 2 positions");
    if (!(scan.MaxPeriod > scan.MinPeriod))
        throw EConvertError("The longest period " + SerialText(scan.MaxPeriod) +
                            " is not above the shortest, " + SerialText(scan.MinPeriod));
    if (scan.MaxPeriod > static_cast<double>(scan.Span))
        throw EConvertError(fileName + ": the longest period " + SerialText(scan.MaxPeriod) +
                            " is longer than the " + std::to_string(scan.Span) + " positions the returns span");
    scan.Counting = calendar ? calendar->Code() + " sessions" : "bars";

    scan.Periodogram = LombScargle(returns, scan.MinPeriod, scan.MaxPeriod);
    const auto variance = static_cast<double>(PositionVariance(returns));
    // The bounds swap places: the longest period is the lowest frequency.
    const double low = 1 / scan.MaxPeriod, high = 1 / scan.MinPeriod;
    scan.PowerLevel = BaluevPowerLevel(kSignificantFalseAlarm, scan.Returns, variance, low, high);
    scan.Ar1 = LagOneAutocorrelation(returns);

    // Troughs are dated on the calendar, or on the days the file's bars fall on.
    const TTradingCalendar weekdays;
    const bool calendarDays = !calendar && HasWeekendBars(series);
    scan.TroughDays = calendar ? scan.Counting : calendarDays ? "calendar days" : "weekdays";
    const TTradingCalendar& dating = calendar ? *calendar : weekdays;
    const TSerialDay lastDay = DayOf(series.Bars.back().Time);
    const int64_t lastPosition = returns.Positions.back();
    // Runs parallel to series.Bars, so an index found here is also the index of a bar.
    std::vector<int64_t> barPositions{0};  // the first bar's, then each return's
    barPositions.insert(barPositions.end(), returns.Positions.begin(), returns.Positions.end());

    bool troughsPastTheCalendar = false;
    const std::vector<std::size_t> peaks = HighestPeaks(scan.Periodogram.Power, options.Top);
    const auto fitted = static_cast<int64_t>(peaks.size());
    // Counts the peaks found, not the number asked for, and stops before any fitting. With 100,000
    // returns, up to 40 peaks pass.
    if (fitted * scan.Returns > kMaxScanPeakReturns)
        throw EConvertError(fileName + ": " + std::to_string(fitted) + " peaks over " + std::to_string(scan.Returns) +
                            " returns are more than the scan fits: at most " + std::to_string(kMaxScanPeakReturns) +
                            " returns over all its peaks, here at most " + std::to_string(kMaxScanPeakReturns / scan.Returns) +
                            " peaks");
    for (const std::size_t i : peaks) {
        TCyclePeak peak;
        const long double frequency = RefinedPeakFrequency(scan.Periodogram, i);
        peak.Frequency = static_cast<double>(frequency);
        peak.Period = static_cast<double>(1 / frequency);
        peak.Power = LombScarglePower(returns, frequency);
        peak.FalseAlarm = BaluevFalseAlarm(peak.Power, scan.Returns, variance, low, high);
        // Where the spectrum is below 1 the division raises the power, for example 0.5 / (1/3) =
        // 1.5, so it is capped at 1.
        const double whitened = std::min(1.0, peak.Power / RedNoiseSpectrum(scan.Ar1, peak.Frequency));
        peak.FalseAlarmRed = BaluevFalseAlarm(whitened, scan.Returns, variance, low, high);
        peak.Significant = peak.FalseAlarm < kSignificantFalseAlarm && peak.FalseAlarmRed < kSignificantFalseAlarm;
        const TSinusoid fit = FitSinusoid(returns, frequency);
        peak.Amplitude = static_cast<double>(fit.Amplitude);
        // Only the reported phase is in degrees; TroughPositions below takes the fit's own, in
        // radians.
        peak.Phase = static_cast<double>(fit.Phase * 180 / kPi);
        peak.BartelsP = BartelsProbability(returns, 1 / frequency);
        const std::vector<int64_t> troughs = TroughPositions(frequency, fit.Phase, lastPosition);
        // Entry 0 is the trough at or before the last bar, so the coming ones start at 1.
        for (std::size_t t = 1; t < troughs.size(); ++t) {
            const int64_t steps = troughs[t] - lastPosition;
            const TSerialDay trough = calendarDays ? lastDay + steps : dating.NthSession(lastDay, steps);
            if (trough <= kLastCalendarDay) peak.Troughs.push_back(trough);
            else troughsPastTheCalendar = true;
        }
        // A negative position lies before the first bar. Otherwise the search always finds a bar,
        // because this trough is not after the last one: with bars at 0, 3 and 4, a trough at 2
        // takes the bar at 3.
        if (troughs.front() >= 0) {
            const auto bar = std::lower_bound(barPositions.begin(), barPositions.end(), troughs.front());
            peak.LastTrough = DayOf(series.Bars[static_cast<std::size_t>(bar - barPositions.begin())].Time);
        }
        scan.Peaks.push_back(std::move(peak));
    }
    if (troughsPastTheCalendar)
        scan.Warnings.push_back(fileName + ": troughs after 9999-12-31 cannot be dated and are left out.");
    // Refining can lift a lower grid peak above a higher one.
    std::stable_sort(scan.Peaks.begin(), scan.Peaks.end(),
                     [](const TCyclePeak& a, const TCyclePeak& b) { return a.Power > b.Power; });
    // Needs the sorted peaks: the range checked runs from the first bar to the last dated trough
    // of the strongest peak, or to the last bar when there is none.
    if (calendar) {
        const std::string warning =
            calendar->CoverageWarning(DayOf(series.Bars.front().Time),
                                      scan.Peaks.empty() || scan.Peaks.front().Troughs.empty()
                                          ? lastDay
                                          : scan.Peaks.front().Troughs.back());
        if (!warning.empty()) scan.Warnings.push_back(warning);
    }
    return scan;
}

}  // namespace horavant
