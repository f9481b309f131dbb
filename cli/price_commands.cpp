#include "price_commands.h"

#include <vector>

#include "date_text.h"
#include "errors.h"
#include "pivots.h"
#include "price_records.h"
#include "prices.h"
#include "regional.h"

namespace horavant::cli {

void RunPricesCommand(const TCommandLine& line, TOutputBuffer& out) {
    WritePriceFile(out, line.Output, ReadPriceFile(*line.Prices, CurrentRegionalFormats()));
}

void RunPivotsCommand(const TCommandLine& line, TOutputBuffer& out) {
    const TPriceFile file = ReadPriceFile(*line.Prices, CurrentRegionalFormats());
    const std::vector<TPivot> pivots = PivotsInRange(FindPivots(file.Series, line.Strength, line.Kinds),
                                                     TTimeRange{line.From, line.To, line.ToWholeDay});
    WritePivots(out, line.Output, pivots, file.Series.Intraday);
}

std::string StartPivotText(const TCommandLine& line) {
    const TPriceFile file = ReadPriceFile(*line.Prices, CurrentRegionalFormats());
    const std::vector<TPivot> pivots = FindPivots(file.Series, line.Strength, line.Kinds);
    const std::size_t k = static_cast<std::size_t>(*line.StartPivot);
    const std::optional<TPivot> chosen = RecentPivot(pivots, k);
    if (!chosen)
        throw EConvertError(*line.Prices + ": --start-pivot " + std::to_string(k) + ", but only " +
                            std::to_string(pivots.size()) + (pivots.size() == 1 ? " pivot" : " pivots") +
                            " of strength " + std::to_string(line.Strength));
    return DateTimeToText(chosen->Time);
}

}  // namespace horavant::cli
