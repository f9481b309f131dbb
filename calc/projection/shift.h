#pragma once
// A date and time moved by a number of time increments.
#include <optional>
#include <string_view>

#include "base/serial_date.h"
#include "projection/increments.h"

namespace horavant {

// double(start + amount * (sign * increment)). The texts are read in the
// order: sign, increment (Other text), amount, start. With neither add nor
// sub it fails with "Check Add or Sub" before any text is read. A start
// value, when given, is taken in place of the start text.
TSerialDateTime ShiftDateTime(std::string_view startText, std::string_view amountText, TIncrementUnit unit,
                              std::string_view otherText, bool add, bool sub,
                              std::optional<TSerialDateTime> startValue = std::nullopt);

}  // namespace horavant
