// DateTimeFromText over any text, under a month-first 12-hour record and a
// day-first 24-hour record. A text either fails with the conversion message
// naming it exactly, or gives a value inside the calendar range whose written
// form reads back to the same date and time to the second.
#include <cmath>

#include "base/serial_date.h"
#include "fuzz_support.h"
#include "text/date_text.h"

using namespace horavant;
using namespace horavant::fuzz;

namespace {

void CheckUnder(int record, std::string_view text) {
    SetCurrentRegionalFormats(Record(record));
    const std::string where = " (record " + std::to_string(record) + ", text " + Show(text) + ")";

    TSerialDateTime value = 0;
    const TOutcome read = Capture([&] { value = DateTimeFromText(text); });
    if (read.failed) {
        const TOutcome expected = ErrorOf<EConvertError>("'" + std::string(text) + "' is not a valid date and time");
        Require(read == expected, "wrong failure " + read.Describe() + where);
        return;
    }
    Require(SplitCalendarDateTime(value).has_value(), "value outside the calendar " + std::to_string(value) + where);

    std::string written;
    const TOutcome write = Capture([&] { written = DateTimeToText(value); });
    Require(!write.failed, "writing the value read failed: " + write.Describe() + where);
    Require(written.size() <= kMaxDateTimeTextLength, "written text too long" + where);

    TSerialDateTime again = 0;
    const TOutcome reread = Capture([&] { again = DateTimeFromText(written); });
    Require(!reread.failed, "the written text " + Show(written) + " does not read back: " + reread.Describe() + where);

    TDecodedDateTime a = SplitSerialDateTime(value);
    TDecodedDateTime b = SplitSerialDateTime(again);
    a.Millisecond = b.Millisecond = 0;
    Require(a == b, "read back as a different date and time: " + Show(written) + where);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int r = 0; r < kRecordCount; ++r) CheckUnder(r, text);
    return 0;
}
