#pragma once
// A date and time moved by a number of time increments.
#include <string>
#include <string_view>

#include "increments.h"
#include "serial_date.h"

namespace horavant {

// double(start + amount * (sign * increment)) as text. The texts are read in
// the order: sign, increment (Other text), amount, start.
std::string ShiftDateTime(std::string_view startText, std::string_view amountText, TIncrementUnit unit,
                          std::string_view otherText, bool add, bool sub);

// The value whose text ShiftDateTime returns, read and checked in the same
// order; for a front end that exports the value as well as the text.
TSerialDateTime ShiftedDateTime(std::string_view startText, std::string_view amountText, TIncrementUnit unit,
                                std::string_view otherText, bool add, bool sub);

}  // namespace horavant
