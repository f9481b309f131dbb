#include "projection/shift.h"

#include "base/errors.h"
#include "base/extended.h"
#include "text/date_text.h"
#include "text/number_text.h"

namespace horavant {

TSerialDateTime ShiftDateTime(std::string_view startText, std::string_view amountText, TIncrementUnit unit,
                              std::string_view otherText, bool add, bool sub,
                              std::optional<TSerialDateTime> startValue) {
    // With neither box checked the shift has no direction: never guess one.
    if (!add && !sub) throw Exception("Check Add or Sub");
    const int32_t sign = sub ? -1 : 1;
    const double increment = IncrementDays(unit, otherText);
    const Extended amount = NumberFromText(amountText);
    const Extended shift = Mul(amount, Mul(static_cast<Extended>(sign), increment));
    const TSerialDateTime start = DateTimeFromBox(startText, startValue);
    return StoreDouble(Add(start, shift));
}

}  // namespace horavant
