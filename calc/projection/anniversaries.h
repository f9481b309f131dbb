#pragma once
// Anniversaries: a date-time's own month, day and time of day a whole number
// of years on.
#include <cstdint>

#include "base/serial_date.h"

namespace horavant {

// The date-time `years` years after value (before it when negative), at the
// same time of day, to the millisecond. 29 February falls on 28 February in
// a common year. Raises EConvertError when value or the anniversary lies
// outside the years 1 to 9999.
TSerialDateTime AnniversaryOf(TSerialDateTime value, int32_t years);

}  // namespace horavant
