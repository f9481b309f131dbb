#include "backtest_commands.h"

#include <filesystem>

#include "analysis/cycle_scan.h"
#include "clusters/study.h"
#include "clusters/template.h"
#include "export/backtest_records.h"
#include "prices/prices.h"
#include "text/regional.h"

namespace horavant::cli {
namespace {

// The lines go to standard error already marked as warnings, so a line's own
// "Warning: " is left off.
void AddWarnings(std::string& warning, const std::vector<std::string>& lines) {
    for (std::string_view w : lines) {
        if (w.starts_with("Warning: ")) w.remove_prefix(9);
        warning += (warning.empty() ? "" : "\n") + std::string(w);
    }
}

}  // namespace

// The template walked forward over --prices. The template is read as a study
// (whose ranked pivots name a price file); its own price file is not read,
// and a warning says so when it is another file than --prices.
void RunWalkForwardCommand(const TCommandLine& line, TOutputBuffer& out, std::string& warning) {
    // A template as the scan reads it: no price file, ticker or range of its own.
    const TStudy templ = ReadTemplateFile(*line.TemplateFile);
    CheckWalkForwardTemplate(templ);
    TStudyInputs inputs = LoadStudyInputs(templ);  // the calendar and its holidays
    const TDayMonthOrder order = line.DateOrder != TDayMonthOrder::NotNeeded ? line.DateOrder : templ.DateOrder;
    inputs.Prices = ReadPriceFile(*line.Prices, CurrentRegionalFormats(), TPriceReadOptions{templ.Ticker, order});
    TWalkForwardOptions options;
    options.Every = line.Every.value_or(kDefaultWalkForwardEvery);
    options.Ahead = line.Ahead.value_or(kDefaultScanAhead);
    options.Shifts = line.Shifts;
    const TWalkForwardResult result = RunWalkForward(templ, inputs, options);
    AddWarnings(warning, result.Warnings);
    WriteWalkForward(out, line.Output, result, *line.Prices);
}

void RunBacktestCommand(const TCommandLine& line, TOutputBuffer& out, std::string& warning) {
    if (line.WalkForward) return RunWalkForwardCommand(line, out, warning);
    const TBacktestResult result =
        RunBacktest(ReadStudyFile(*line.StudyFile), TBacktestOptions{line.Shifts, line.Match});
    AddWarnings(warning, result.Warnings);
    WriteBacktest(out, line.Output, result);
}

void RunCyclesCommand(const TCommandLine& line, TOutputBuffer& out, std::string& warning,
                      const TTradingCalendar* calendar) {
    const TPriceFile file = ReadPriceFile(*line.Prices, CurrentRegionalFormats(), TPriceReadOptions{"", line.DateOrder});
    TCycleScanOptions options;
    if (line.MinPeriod) options.MinPeriod = *line.MinPeriod;
    options.MaxPeriod = line.MaxPeriod;
    if (line.Top) options.Top = *line.Top;
    options.Calendar = calendar;
    const TCycleScan scan = ScanCycles(file.Series, *line.Prices, options);
    AddWarnings(warning, scan.Warnings);
    WriteCycleScan(out, line.Output, scan, *line.Prices);
}

}  // namespace horavant::cli
