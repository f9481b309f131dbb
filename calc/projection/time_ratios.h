#pragma once
// Time ratios: the time D from pivot A to pivot B, multiplied by ratios and
// laid off from B (extensions), from a third pivot C (projections) or from A
// (retracements, inside the swing for ratios below 1).
//
// In calendar days D is B - A as the interval measures it (a double, the
// fraction of a day kept), and a line is base + r.D with r.D rounded to a
// double, then the sum, as the projection in days rounds its offsets and
// dates. Counts of sessions and trading time (session_ratios.h) round r.D
// half away from zero to whole sessions or minutes instead.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/extended.h"
#include "base/serial_date.h"

namespace horavant {

// The ratios of a request that names none.
inline constexpr double kDefaultTimeRatios[] = {0.236, 0.382, 0.5, 0.618, 0.786, 1,
                                                1.272, 1.618, 2,   2.618, 4.236};

// Where the lines are laid off from.
enum class TRatioBase { Extension, Projection, Retracement };

struct TTimeRatioRequest {
    TSerialDateTime From = 0, To = 0;  // pivots A and B; A must come first
    TRatioBase Base = TRatioBase::Extension;
    TSerialDateTime ProjectFrom = 0;   // pivot C, for a projection
    std::vector<double> Ratios = {std::begin(kDefaultTimeRatios), std::end(kDefaultTimeRatios)};
};

// B, C or A by the request's kind.
TSerialDateTime RatioBaseValue(const TTimeRatioRequest& request);

struct TRatioLine {
    double Ratio = 0;
    TSerialDateTime Value = 0;
};

struct TTimeRatios {
    double Length = 0;  // D in the unit counted (days, sessions, trading minutes or hours)
    std::vector<TRatioLine> Lines;  // one per ratio, in the request's order
};

// Raises EConvertError when the list is empty, or a ratio is not a positive
// finite number, or is listed twice; the message names the ratio.
void CheckTimeRatios(std::span<const double> ratios);

// Raises EConvertError "pivot A (<date>) must come before pivot B (<date>)"
// unless From < To in time.
void CheckRatioPivotOrder(const TTimeRatioRequest& request);

// The ratios in calendar days. Raises the checks' errors, and the
// arithmetic's when a line overflows the range of a double.
TTimeRatios TimeRatiosInDays(const TTimeRatioRequest& request);

// The lines of a length in any unit: r.D in extended, rounded to a double
// (the offset), and dateOf(offset) the line's date-time.
template <class TDateOf>
std::vector<TRatioLine> RatioLinesBy(std::span<const double> ratios, double length, TDateOf dateOf) {
    std::vector<TRatioLine> lines;
    lines.reserve(ratios.size());
    for (const double ratio : ratios) {
        const double offset = StoreDouble(Mul(static_cast<Extended>(ratio), length));
        lines.push_back({ratio, dateOf(offset)});
    }
    return lines;
}

}  // namespace horavant
