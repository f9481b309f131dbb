// Placeholder until the mapping of regional items lands: the United States
// record only, so the conversions can be built and tested against it.
#include "regional.h"

namespace horavant {

TLocaleItems UnitedStatesLocaleItems() { return {}; }

TRegionalFormats RegionalFormatsFromItems(const TLocaleItems&) {
    TRegionalFormats f;
    f.ShortDatePattern = "M/d/yyyy";
    f.LongDatePattern = "dddd, MMMM d, yyyy";
    f.AmWord = "AM";
    f.PmWord = "PM";
    return f;
}

TLocaleItems LocaleItemsFromPosix(const TPosixLocaleItems&) { return {}; }
TPosixLocaleItems ReadPosixLocaleItems() { return {}; }

}  // namespace horavant
