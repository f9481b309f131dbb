#include "projection/time_ratios.h"

#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "base/shortest_decimal.h"
#include "text/date_pattern.h"

namespace horavant {

TSerialDateTime RatioBaseValue(const TTimeRatioRequest& request) {
    switch (request.Base) {
    case TRatioBase::Extension: return request.To;
    case TRatioBase::Projection: return request.ProjectFrom;
    case TRatioBase::Retracement: return request.From;
    }
    return request.To;
}

void CheckTimeRatios(std::span<const double> ratios) {
    if (ratios.empty()) throw EConvertError("no ratios given: list at least one positive ratio");
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        const double r = ratios[i];
        if (!(r > 0) || !std::isfinite(r))
            throw EConvertError("ratio " + SerialText(r) + " is not a positive number: a ratio multiplies the time "
                                "from pivot A to pivot B");
        if (std::find(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(i), r) !=
            ratios.begin() + static_cast<std::ptrdiff_t>(i))
            throw EConvertError("ratio " + SerialText(r) + " is listed twice");
    }
}

namespace {
[[noreturn]] void RaisePivotOrder(const TTimeRatioRequest& request) {
    throw EConvertError("pivot A (" + DateTimeToText(request.From) + ") must come before pivot B (" +
                        DateTimeToText(request.To) + ")");
}
}  // namespace

void CheckRatioPivotOrder(const TTimeRatioRequest& request) {
    if (ChronologicalOrder(request.From, request.To) >= 0) RaisePivotOrder(request);
}

TTimeRatios TimeRatiosInDays(const TTimeRatioRequest& request) {
    CheckTimeRatios(request.Ratios);
    CheckRatioPivotOrder(request);
    TTimeRatios result;
    // D as the interval measures days; before 1900 a later time of the same
    // day can have the smaller value, and no time is then counted.
    result.Length = StoreDouble(Sub(request.To, request.From));
    if (!(result.Length > 0)) RaisePivotOrder(request);
    const TSerialDateTime base = RatioBaseValue(request);
    // The sum of two doubles cannot leave the extended range; its rounding
    // to a double can.
    result.Lines = RatioLinesBy(request.Ratios, result.Length,
                                [base](double offset) { return StoreDouble(static_cast<Extended>(base) + offset); });
    return result;
}

}  // namespace horavant
