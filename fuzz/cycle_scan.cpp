// The cycle scan over any price file and band: the input's first line is
// "MIN MAX TOP CALENDAR" (MAX "-" for a third of the bars, CALENDAR "-" for
// bars), the rest the price file. A file that reads is scanned; the scan
// either fails with a conversion error, or gives peaks that keep their
// promises: at most TOP, by power, each inside the band asked, its power,
// false alarm and Bartels p inside 0..1, significance as its false alarm
// says, the phase inside 0..360, three troughs after the last bar in order
// (fewer, with a warning, when they would pass 9999-12-31) and the last
// trough on a bar's day.
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>

#include "analysis/cycle_scan.h"
#include "fuzz_support.h"
#include "sessions/calendars.h"

using namespace horavant;
using namespace horavant::fuzz;

namespace {

constexpr int32_t kTopLimit = 50;

// The band and calendar of the first line; false when it cannot be read.
bool ReadOptions(std::string_view line, TCycleScanOptions& options, std::string& calendar) {
    std::istringstream in{std::string(line)};
    std::string min, max, top;
    if (!(in >> min >> max >> top >> calendar)) return false;
    const auto number = [](const std::string& text, double& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
    };
    double value = 0;
    if (!number(min, value)) return false;
    options.MinPeriod = value;
    if (max != "-") {
        if (!number(max, value)) return false;
        options.MaxPeriod = value;
    }
    if (!number(top, value) || !(value >= 1 && value <= kTopLimit)) return false;
    options.Top = static_cast<int32_t>(value);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\n');
    if (cut == std::string_view::npos) return 0;
    TCycleScanOptions options;
    std::string code;
    if (!ReadOptions(input.substr(0, cut), options, code)) return 0;
    std::optional<TTradingCalendar> calendar;
    if (code != "-" && Capture([&] { calendar = CalendarByCode(code); }).failed) return 0;
    options.Calendar = calendar ? &*calendar : nullptr;
    TPriceFile file;
    if (Capture([&] { file = ReadPriceText(input.substr(cut + 1), "p.csv", Record(0)); }).failed)
        return 0;  // the price reader has a target of its own

    TCycleScan scan;
    const TOutcome run = Capture([&] { scan = ScanCycles(file.Series, "p.csv", options); });
    if (run.failed) {
        Require(run.kind == typeid(EConvertError).name() || run.kind == typeid(EDateOrderUnsettled).name(),
                "a scan fails with EConvertError: " + run.Describe());
        return 0;
    }
    const auto& bars = file.Series.Bars;
    const TSerialDay firstDay = DayOf(bars.front().Time), lastDay = DayOf(bars.back().Time);
    Require(scan.Returns == static_cast<int64_t>(bars.size()) - 1, "a return per bar after the first");
    Require(scan.Peaks.size() <= static_cast<std::size_t>(options.Top), "no more peaks than asked");
    const double nyquistSlack = 1e-9;
    for (std::size_t k = 0; k < scan.Peaks.size(); ++k) {
        const TCyclePeak& p = scan.Peaks[k];
        const std::string what = "peak " + std::to_string(k) + " (period " + std::to_string(p.Period) + ")";
        Require(k == 0 || scan.Peaks[k - 1].Power >= p.Power, what + ": peaks by power");
        Require(p.Period >= scan.MinPeriod * (1 - nyquistSlack) && p.Period <= scan.MaxPeriod * (1 + nyquistSlack),
                what + ": outside the band");
        Require(p.Power >= 0 && p.Power <= 1 + 1e-9, what + ": power outside 0..1");
        Require(p.FalseAlarm >= 0 && p.FalseAlarm <= 1, what + ": false alarm outside 0..1");
        Require(p.Significant == (p.FalseAlarm < kSignificantFalseAlarm), what + ": significance");
        if (p.BartelsP) Require(*p.BartelsP >= 0 && *p.BartelsP <= 1, what + ": Bartels p outside 0..1");
        Require(p.Amplitude >= 0 && p.Phase >= 0 && p.Phase <= 360, what + ": amplitude or phase");
        Require(p.Troughs.size() <= 3, what + ": three troughs at most");
        Require(p.Troughs.size() == 3 || !scan.Warnings.empty(), what + ": troughs left out without a word");
        for (std::size_t t = 0; t < p.Troughs.size(); ++t) {
            Require(p.Troughs[t] > (t == 0 ? lastDay : p.Troughs[t - 1]), what + ": troughs after the last bar, in order");
            Require(p.Troughs[t] <= kLastCalendarDay, what + ": a trough past 9999-12-31");
        }
        if (p.LastTrough)
            Require(*p.LastTrough >= firstDay && *p.LastTrough <= lastDay, what + ": the last trough on the bars");
    }
    return 0;
}
