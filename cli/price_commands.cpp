#include "price_commands.h"

#include <vector>

#include "base/errors.h"
#include "export/price_records.h"
#include "prices/pivots.h"
#include "prices/prices.h"
#include "text/date_text.h"
#include "text/regional.h"

namespace horavant::cli {
namespace {

TPriceFile ReadPrices(const TCommandLine& line) {
    return ReadPriceFile(*line.Prices, CurrentRegionalFormats(), TPriceReadOptions{line.Ticker, line.DateOrder});
}

TPivotRule PivotRuleOf(const TCommandLine& line) {
    TPivotRule rule;
    rule.SetStrength(line.Strength, line.Left, line.Right);
    rule.Plateau = line.Plateau;
    rule.On = line.On;
    rule.Swing = line.Swing;
    rule.Kinds = line.Kinds;
    return rule;
}

}  // namespace

void RunPricesCommand(const TCommandLine& line, TOutputBuffer& out, std::string& notes) {
    const TPriceFile file = ReadPrices(line);
    WritePriceFile(out, line.Output, file);
    // The records hold the bars; how the file was read goes to the notes.
    if (line.Output != TOutputFormat::Text) {
        notes = PriceSummaryText(file);
        if (!notes.empty() && notes.back() == '\n') notes.pop_back();
    }
}

void RunPivotsCommand(const TCommandLine& line, TOutputBuffer& out, std::string& notes) {
    const TPriceFile file = ReadPrices(line);
    const std::vector<TPivot> pivots = PivotsInRange(FindPivots(file.Series, PivotRuleOf(line)),
                                                     TTimeRange{line.From, line.To, line.ToWholeDay});
    WritePivots(out, line.Output, pivots, file.Series.Intraday);
    // The text marks it on its line; the records have no field for it.
    if (line.Output != TOutputFormat::Text && !pivots.empty() && !pivots.back().Confirmed)
        notes = "the last swing, the " + std::string(PivotKindName(pivots.back().Kind)) + " of " +
                BarTimeText(pivots.back().Time, file.Series.Intraday) + ", is not yet confirmed";
    // Pivots of a file without highs and lows are of what stood in for them.
    if (const std::string madeUp = MadeUpColumnsText(file, *line.Prices); !madeUp.empty())
        notes += (notes.empty() ? "" : "\n") + madeUp;
}

TSerialDateTime StartPivotTime(const TCommandLine& line) {
    const TPriceFile file = ReadPrices(line);
    const TPivotRule rule = PivotRuleOf(line);
    const std::vector<TPivot> pivots = FindPivots(file.Series, rule);
    const std::size_t k = static_cast<std::size_t>(*line.StartPivot);
    const std::optional<TPivot> chosen = RecentPivot(pivots, k);
    if (!chosen)
        throw EConvertError(*line.Prices + ": --start-pivot " + std::to_string(k) + ", but only " +
                            std::to_string(pivots.size()) + (pivots.size() == 1 ? " pivot" : " pivots") +
                            " of " + PivotRuleText(rule));
    return chosen->Time;
}

}  // namespace horavant::cli
