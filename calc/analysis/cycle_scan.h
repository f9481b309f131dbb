#pragma once
// The cycle scan: which periods the closes of a price file hold, and whether
// any of them stands out from noise.
//
// The series is the log returns of the closes, y_i = ln(c_i) - ln(c_(i-1)),
// at positions t_i: the bar's index (the first bar is 0), or with a calendar
// the sessions from the first bar's. Its Lomb-Scargle periodogram
// (periodogram.h) is taken over the periods from the shortest to the longest
// asked; the highest local maxima are the peaks, each with its false-alarm
// probability over the band, the fitted sinusoid, the Bartels test of its
// period and the next three troughs of the cycle after the last bar.
//
// Returns that follow one another (AR(1): y_i = r y_(i-1) + noise) have more
// power at low frequencies than white noise, and a white-noise test takes
// that for a cycle. So each peak is also tested against red noise: r is
// fitted as the lag-one autocorrelation of the returns (over the returns one
// position apart), the spectrum of AR(1) relative to white noise of the same
// variance is S(f) = (1 - r^2) / (1 - 2 r cos(2 pi f) + r^2), and the peak's
// power divided by S(f) (at most 1) is given the same false-alarm
// probability over the band. A peak is significant only when both are below
// 0.01.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/periodogram.h"
#include "prices/prices.h"
#include "sessions/calendars.h"

namespace horavant {

// A peak is significant when its false-alarm probability is below this.
inline constexpr double kSignificantFalseAlarm = 0.01;
inline constexpr double kDefaultMinPeriod = 5;
inline constexpr int32_t kDefaultScanPeaks = 5;
// The most positions a scan spans (about 800 years of sessions).
inline constexpr int64_t kMaxScanPositions = 200'000;
// The most returns the scan fits over all its peaks (peaks x returns): each
// peak's power, sinusoid and Bartels test run over every return, so this
// bounds the scan's time (about 2 s for the largest file it takes).
inline constexpr int64_t kMaxScanPeakReturns = 4'000'000;

struct TCycleScanOptions {
    double MinPeriod = kDefaultMinPeriod;
    std::optional<double> MaxPeriod;  // a third of the bars when absent
    int32_t Top = kDefaultScanPeaks;
    // Positions in sessions of this calendar, troughs dated on it; without
    // one, positions are bars and troughs are dated on weekdays (on every
    // calendar day when the file has bars on Saturdays or Sundays).
    const TTradingCalendar* Calendar = nullptr;
};

// A peak of the periodogram. Its frequency is refined from the grid's
// (RefinedPeakFrequency); its power, sinusoid and Bartels test are those at
// the refined frequency.
struct TCyclePeak {
    double Period = 0;     // in positions
    double Frequency = 0;  // 1 / Period
    double Power = 0;
    double FalseAlarm = 1;
    double FalseAlarmRed = 1;  // against the fitted red noise
    // The fitted returns: mean + Amplitude cos(360 t / Period - Phase), t in
    // positions, Phase in degrees from 0 to 360.
    double Amplitude = 0;
    double Phase = 0;
    std::optional<double> BartelsP;
    bool Significant = false;
    // The next three troughs of the price cycle after the last bar: the
    // positions where the fitted cosine goes from negative to positive,
    // rounded to the nearest position, as days; those after 9999-12-31 are
    // left out (with a warning).
    std::vector<TSerialDay> Troughs;
    // The last trough at or before the last bar, as the day of the first bar
    // at or after its position; nothing when it falls before the first bar.
    std::optional<TSerialDay> LastTrough;
};

struct TCycleScan {
    int64_t Returns = 0;
    int64_t Span = 0;  // positions from the first return's to the last's, inclusive
    double MinPeriod = 0, MaxPeriod = 0;
    TPeriodogram Periodogram;
    double PowerLevel = 0;   // the power whose false-alarm probability is 0.01
    double Ar1 = 0;          // the fitted lag-one autocorrelation r of the returns
    std::string Counting;    // "bars", or "XNYS sessions"
    std::string TroughDays;  // "weekdays", "calendar days", or "XNYS sessions"
    std::vector<TCyclePeak> Peaks;  // by power, highest first
    std::vector<std::string> Warnings;
};

// S(f) of AR(1) with coefficient r, relative to white noise.
double RedNoiseSpectrum(double ar1, double frequency);

// The power at a frequency whose false-alarm probability against the
// scan's red noise is 0.01: PowerLevel x S(f), at most 1.
double RedPowerLevel(const TCycleScan& scan, double frequency);

// Scans the closes. Raises EConvertError naming fileName for a file that
// cannot be scanned (times of day, a close not above 0, too few bars), a
// band that does not fit it, or more peaks than kMaxScanPeakReturns allows.
TCycleScan ScanCycles(const TPriceSeries& series, const std::string& fileName, const TCycleScanOptions& options);

}  // namespace horavant
