#include "projection/increments.h"

#include "base/extended.h"
#include "text/number_text.h"

namespace horavant {

double IncrementDays(TIncrementUnit unit, std::string_view otherText) {
    switch (unit) {
        case TIncrementUnit::Minutes: return kMinutesIncrement;
        case TIncrementUnit::Hours: return kHoursIncrement;
        case TIncrementUnit::Days: return 1;
        case TIncrementUnit::Weeks: return 7;
        case TIncrementUnit::Months: return kMonthsIncrement;
        case TIncrementUnit::Other: return StoreDouble(NumberFromText(otherText));
    }
    return 1;
}

}  // namespace horavant
