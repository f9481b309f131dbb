// FormatDateTimePattern with the pattern and the value taken from the input,
// under a 12-hour and a 24-hour record. Input: one byte of mode, eight bytes
// of value, then the pattern. Mode bit 0 clear maps the eight bytes onto the
// calendar range (whole milliseconds, as texts give them); set takes them as
// the bits of any double, NaN and infinities included. The output never
// exceeds the cap, and a value inside the calendar range never fails.
#include <cmath>
#include <cstring>

#include "fuzz_support.h"
#include "text/date_text.h"

using namespace horavant;
using namespace horavant::fuzz;

namespace {

// First and last day of the calendar, as serial days.
constexpr int64_t kFirstDay = -693593;
constexpr int64_t kLastDay = 2958465;

double CalendarValue(uint64_t bits) {
    const int64_t days = kLastDay - kFirstDay + 1;
    const int64_t day = kFirstDay + static_cast<int64_t>((bits >> 27) % static_cast<uint64_t>(days));
    const int64_t ms = static_cast<int64_t>(bits % static_cast<uint64_t>(kMillisecondsPerDay));
    const Extended time = static_cast<Extended>(ms) / kMillisecondsPerDay;
    return static_cast<double>(day >= 0 ? day + time : day - time);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    const uint8_t mode = data[0];
    uint64_t bits;
    std::memcpy(&bits, data + 1, sizeof bits);
    double value;
    if (mode & 1) std::memcpy(&value, &bits, sizeof value);
    else value = CalendarValue(bits);
    const std::string_view pattern(reinterpret_cast<const char*>(data + 9), size - 9);

    for (int r = 0; r < kRecordCount; ++r) {
        SetCurrentRegionalFormats(Record(r));
        const std::string where = " (record " + std::to_string(r) + ", value " + std::to_string(value) +
                                  ", pattern " + Show(pattern) + ")";
        std::string out;
        const TOutcome result = Capture([&] { out = FormatDateTimePattern(pattern, value); });
        Require(out.size() <= kMaxDateTimeTextLength, "output of " + std::to_string(out.size()) + " characters" + where);
        if (SplitCalendarDateTime(value).has_value())
            Require(!result.failed, "a value inside the calendar failed: " + result.Describe() + where);
        if (mode & 2) {
            // "C" is what DateTimeToText writes.
            std::string text, c;
            const TOutcome a = Capture([&] { text = DateTimeToText(value); });
            const TOutcome b = Capture([&] { c = FormatDateTimePattern("C", value); });
            Require(a == b && text == c, "DateTimeToText differs from the pattern C" + where);
        }
    }
    return 0;
}
