#include "price_commands.h"

#include <vector>

#include "date_text.h"
#include "errors.h"
#include "pivots.h"
#include "price_records.h"
#include "prices.h"
#include "regional.h"

namespace horavant::cli {

void RunPricesCommand(const TCommandLine& line, TOutputBuffer& out, std::string& notes) {
    const TPriceFile file = ReadPriceFile(*line.Prices, CurrentRegionalFormats());
    WritePriceFile(out, line.Output, file);
    // The records hold the bars; how the file was read goes to the notes.
    if (line.Output != TOutputFormat::Text) {
        notes = PriceSummaryText(file);
        if (!notes.empty() && notes.back() == '\n') notes.pop_back();
    }
}

void RunPivotsCommand(const TCommandLine& line, TOutputBuffer& out) {
    const TPriceFile file = ReadPriceFile(*line.Prices, CurrentRegionalFormats());
    const std::vector<TPivot> pivots = PivotsInRange(FindPivots(file.Series, line.Strength, line.Kinds),
                                                     TTimeRange{line.From, line.To, line.ToWholeDay});
    WritePivots(out, line.Output, pivots, file.Series.Intraday);
}

TSerialDateTime StartPivotTime(const TCommandLine& line) {
    const TPriceFile file = ReadPriceFile(*line.Prices, CurrentRegionalFormats());
    const std::vector<TPivot> pivots = FindPivots(file.Series, line.Strength, line.Kinds);
    const std::size_t k = static_cast<std::size_t>(*line.StartPivot);
    const std::optional<TPivot> chosen = RecentPivot(pivots, k);
    if (!chosen)
        throw EConvertError(*line.Prices + ": --start-pivot " + std::to_string(k) + ", but only " +
                            std::to_string(pivots.size()) + (pivots.size() == 1 ? " pivot" : " pivots") +
                            " of strength " + std::to_string(line.Strength));
    return chosen->Time;
}

}  // namespace horavant::cli
