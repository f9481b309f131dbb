// A user's holiday file from any text: it is read whole or refused with a
// conversion error naming the file and a line that exists; what is read is
// valid closures that the calendar then counts as closed.
#include <algorithm>

#include "base/iso_date.h"
#include "fuzz_support.h"
#include "sessions/calendars.h"
#include "sessions/holiday_files.h"

using namespace horavant;
using namespace horavant::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    std::vector<THoliday> holidays;
    const TOutcome outcome = Capture([&] { holidays = ParseHolidayText(text, "fuzz.txt"); });
    if (outcome.failed) {
        Require(outcome.kind == typeid(EConvertError).name(), "refused as " + outcome.Describe());
        const std::string prefix = "fuzz.txt line ";
        Require(outcome.message.starts_with(prefix), "message names no line: " + outcome.message);
        const std::size_t line = std::stoul(outcome.message.substr(prefix.size()));
        Require(line >= 1 && line <= lines, "line out of the file: " + outcome.message);
        return 0;
    }
    TTradingCalendar calendar;
    calendar.AddHolidays(holidays);
    for (const THoliday& h : holidays) {
        Require(!h.Name.empty(), "a holiday without a name");
        Require(IsoDateDay(IsoDateText(h.Day)) == h.Day, "a day that is no date: " + std::to_string(h.Day));
        Require(!calendar.IsSession(h.Day), "a holiday counted as a session: " + IsoDateText(h.Day));
    }
    return 0;
}
