#include "projection/anniversaries.h"

#include <string>

#include "base/errors.h"

namespace horavant {

TSerialDateTime AnniversaryOf(TSerialDateTime value, int32_t years) {
    const std::optional<TDecodedDateTime> parts = SplitCalendarDateTime(value);
    if (!parts) throw EConvertError("an anniversary needs a date in the years 1 to 9999");
    const int64_t year = int64_t{parts->Year} + years;
    if (year < kFirstCalendarYear || year > kLastCalendarYear)
        throw EConvertError("the anniversary " + std::to_string(years) + " years from " + std::to_string(parts->Year) +
                            " falls outside the years 1 to 9999");
    const auto y = static_cast<uint16_t>(year);
    const uint16_t day = parts->Month == 2 && parts->Day == 29 && !IsLeapYear(y) ? 28 : parts->Day;
    const TSerialDateTime date = *SerialFromCalendarDate(y, parts->Month, day);
    const TSerialDateTime time = *SerialFromClockTime(parts->Hour, parts->Minute, parts->Second, parts->Millisecond);
    // Before 30 December 1899 the time of day is the magnitude of the fraction.
    return date < 0 ? StoreDouble(static_cast<Extended>(date) - time) : StoreDouble(static_cast<Extended>(date) + time);
}

}  // namespace horavant
