// The price reader over any bytes, under both regional records: it either
// fails with a conversion error naming the file, or gives bars that keep
// every promise (oldest first, no two at one time unless offsets set them
// apart, High not below Low, open and close inside them, the
// rows counted), and the pivots found on them follow the swing rule.
#include <cmath>

#include "fuzz_support.h"
#include "prices/pivots.h"
#include "prices/prices.h"

using namespace horavant;
using namespace horavant::fuzz;

namespace {

void CheckFile(const TPriceFile& file, const std::string& where) {
    const auto& bars = file.Series.Bars;
    Require(!bars.empty(), "no bars read without an error" + where);
    std::size_t kept = bars.size();
    Require(file.Report.Rows == kept + file.Report.SkippedMissing + file.Report.Duplicates,
            "rows read are not the bars kept, skipped and duplicated" + where);
    bool intraday = false;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const TPriceBar& b = bars[i];
        Require(std::isfinite(b.Time) && std::isfinite(b.Open) && std::isfinite(b.High) && std::isfinite(b.Low) &&
                    std::isfinite(b.Close) && std::isfinite(b.Volume),
                "a value that is not finite" + where);
        Require(b.Time > static_cast<double>(kFirstCalendarDay - 1) && b.Time < static_cast<double>(kLastCalendarDay + 1),
                "a time outside the years 1 to 9999" + where);
        Require(b.High >= b.Low, "High below Low" + where);
        Require(b.Open >= b.Low && b.Open <= b.High && b.Close >= b.Low && b.Close <= b.High,
                "an open or a close outside its bar" + where);
        Require(b.Volume >= 0, "a negative volume" + where);
        if (file.Series.CloseOnly) Require(b.Open == b.Close && b.High == b.Close && b.Low == b.Close, "close-only bar" + where);
        // In the order of their instants (with UTC offsets the times as
        // written may step back where the clocks go back).
        if (i > 0) Require(BarInstant(file.Series, i - 1) < BarInstant(file.Series, i), "bars not oldest first" + where);
        if (!file.Report.TimesWithOffsets && i > 0)
            Require(ChronologicalOrder(bars[i - 1].Time, b.Time) < 0, "bars without offsets not oldest first" + where);
        intraday |= b.Time != std::trunc(b.Time);
    }
    Require(intraday == file.Series.Intraday, "the intraday flag is wrong" + where);
    Require(file.Series.UtcOffsets.size() == (file.Report.TimesWithOffsets ? bars.size() : 0),
            "one UTC offset a bar, when the times carried them" + where);
}

// The strength rule stated plainly: every run of equal values [a, b] (one
// bar or a plateau) strictly above (below) the n bars before a and after b
// is a pivot on its first bar.
void CheckPivots(const TPriceSeries& series, int strength, const std::string& where) {
    const auto& bars = series.Bars;
    const std::size_t n = static_cast<std::size_t>(strength);
    std::vector<TPivot> expected;
    for (std::size_t a = n; a + n < bars.size(); ++a) {
        for (const bool high : {true, false}) {
            const auto value = [&](std::size_t i) { return high ? bars[i].High : bars[i].Low; };
            const auto beyond = [&](std::size_t i) { return high ? value(i) < value(a) : value(i) > value(a); };
            std::size_t b = a;
            while (b + 1 < bars.size() && value(b + 1) == value(a)) ++b;
            if (b + n >= bars.size()) continue;
            bool pivot = true;
            for (std::size_t k = 1; k <= n; ++k) pivot &= beyond(a - k) && beyond(b + k);
            if (pivot) expected.push_back({a, bars[a].Time, high ? TPivotKind::High : TPivotKind::Low, value(a), strength});
        }
    }
    const std::vector<TPivot> found = FindPivots(series, strength);
    Require(found.size() == expected.size(), "pivot count differs from the rule" + where);
    for (std::size_t k = 0; k < found.size(); ++k)
        Require(found[k].Bar == expected[k].Bar && found[k].Kind == expected[k].Kind &&
                    found[k].Price == expected[k].Price && found[k].Time == expected[k].Time,
                "a pivot differs from the rule" + where);
}

// ZigZag swings alternate, the last alone unconfirmed, each the extreme of
// the bars after the pivot before it.
void CheckSwings(const TPriceSeries& series, const std::string& where) {
    TPivotRule rule;
    rule.Swing = TSwingSize{TSwingSize::TUnit::Percent, 1, kDefaultAtrLength};
    const std::vector<TPivot> swings = FindPivots(series, rule);
    for (std::size_t k = 0; k < swings.size(); ++k) {
        Require(swings[k].Confirmed == (k + 1 < swings.size()), "only the last swing is unconfirmed" + where);
        if (k == 0) continue;
        const TPivot& a = swings[k - 1];
        const TPivot& b = swings[k];
        Require(a.Kind != b.Kind && a.Bar <= b.Bar, "swings do not alternate" + where);
        const auto beyond = [&](const TPivot& p, std::size_t i) {
            const TPriceBar& bar = series.Bars[i];
            return p.Kind == TPivotKind::High ? bar.High > p.Price : bar.Low < p.Price;
        };
        for (std::size_t i = a.Bar + 1; i <= b.Bar; ++i) Require(!beyond(b, i), "a bar beyond its swing's extreme" + where);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string where = " (file " + Show(text.substr(0, 200)) + ")";
    for (int r = 0; r < kRecordCount; ++r) {
        TPriceFile file;
        const TOutcome read = Capture([&] { file = ReadPriceText(text, "fuzz.csv", Record(r)); });
        if (read.failed) {
            // A conversion error, or its kind for a day/month order nothing settles.
            Require(read.kind == typeid(EConvertError).name() || read.kind == typeid(EDateOrderUnsettled).name(),
                    "not a conversion error: " + read.Describe() + where);
            Require(read.message.starts_with("fuzz.csv"), "the message does not name the file: " + read.message + where);
            continue;
        }
        CheckFile(file, where);
        CheckPivots(file.Series, 1 + static_cast<int>(size % 7), where);
        CheckSwings(file.Series, where);
    }
    return 0;
}
