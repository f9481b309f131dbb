/*
 * Carries out one ledger action, writing records to the output buffer and gathering messages in
 * strings for the caller to print. Recording takes its calls from a single study or, through a
 * template, from each price file of a watch list, and hands them to the ledger. Listing and
 * exporting read stored calls back. Whatever action is left scores the stored calls and settles
 * them in the ledger.
 */
#include "ledger_commands.h"

#include "base/clock.h"
#include "base/errors.h"
#include "base/extended.h"
#include "base/iso_date.h"
#include "clusters/scan.h"
#include "clusters/template.h"
#include "export/ledger_records.h"
#include "ledger/ledger.h"
#include "ledger/ledger_calls.h"

namespace horavant::cli {
namespace {

// The clock's date-time to the second, as the ledger keeps its times.
std::string NowText() {
    return IsoDateTimeText(CurrentDateTime(), TIsoPrecision::Seconds);
}

// Breaks go only between lines: adding a and then b to an empty string gives a, a break and b. The
// program later splits the string at its breaks, so a message with a break inside is printed as
// two.
void AddLine(std::string& lines, const std::string& line) { lines += (lines.empty() ? "" : "\n") + line; }

// The calls of a watch list: the template resolved for each price file as
// the scan resolves it, each call keeping the resolved study's text (which
// names its price file), so that it is scored as that study.
std::vector<TLedgerCall> WatchListCalls(const TCommandLine& line, const std::string& recorded, std::string& errors) {
    // Loaded once and outside the try below, so a template or calendar that fails to load ends the
    // whole command, while a failing price file is only refused and the loop goes on.
    const TStudy templateStudy = ReadTemplateFile(*line.TemplateFile);
    const TTemplateCalendar calendar = LoadTemplateCalendar(templateStudy);
    std::vector<std::string> refused;
    const std::vector<std::string> files =
        ExpandScanPaths(line.ListFile ? ReadScanList(*line.ListFile) : line.Paths, refused);
    const int32_t ahead = line.Ahead.value_or(kDefaultScanAhead);
    std::vector<TLedgerCall> calls;
    for (const std::string& file : files) {
        try {
            const TResolvedTemplate resolved = ResolveTemplateFor(templateStudy, calendar, file, ahead);
            const TStudyResult result = RunStudy(resolved.Study, resolved.Inputs);
            for (TLedgerCall& call : CallsOfStudy(result, resolved.Inputs, *line.TemplateFile,
                                                  StudyToJson(resolved.Study), recorded))
                calls.push_back(std::move(call));
        } catch (const Exception& e) {
            refused.push_back(NamesFile(e.Message(), file) ? e.Message() : file + ": " + e.Message());
        }
    }
    // Text in errors makes the program exit with 1, even though the calls of the other files are
    // still returned and recorded.
    for (const std::string& r : refused) AddLine(errors, ErrorBoxText(r));
    return calls;
}

}  // namespace

void RunLedgerCommand(const TCommandLine& line, TOutputBuffer& out, std::string& warning, std::string& notes,
                      std::string& errors) {
    const std::string& action = *line.Text;
    if (action == "record") {
        // The calls are made before the ledger is opened, so that a study
        // that cannot be read leaves the ledger untouched.
        std::vector<TLedgerCall> calls = line.TemplateFile ? WatchListCalls(line, NowText(), errors)
                                                           : StudyCalls(*line.StudyFile, line.Ahead, NowText());
        TLedger ledger(LedgerPath(line.LedgerFile));
        ledger.Record(calls);
        std::vector<TLedgerCall> recorded;
        // An Id still 0 after Record marks a call that was not stored this time. Moving elements
        // out leaves the size of calls as it was, so with 5 calls and 3 stored, again is 5 - 3 =
        // 2.
        for (TLedgerCall& call : calls)
            if (call.Id != 0) recorded.push_back(std::move(call));
        WriteLedgerCalls(out, line.Output, recorded);
        const std::size_t again = calls.size() - recorded.size();
        if (again > 0)
            AddLine(notes, std::to_string(again) + (again == 1 ? " call was" : " calls were") +
                               " already in the ledger, and not recorded again");
        if (calls.empty() && !line.TemplateFile)
            AddLine(notes, "no cluster of the study is due after its price file's last bar");
        return;
    }
    TLedger ledger(LedgerPath(line.LedgerFile));
    if (action == "list") {
        TLedgerFilter filter;
        filter.Symbol = line.Symbol;
        if (line.OpenOnly) filter.Status = TCallStatus::Open;
        filter.SettledOnly = line.SettledOnly;
        WriteLedgerCalls(out, line.Output, ledger.Calls(filter));
    } else if (action == "export") {
        WriteLedgerCalls(out, line.Output, ledger.Calls(), true);
    } else {
        const TLedgerScore score = ScoreCalls(ledger.Calls(), NowText(), line.Shifts);
        // Settling comes before the output, so an exception here leaves the score unwritten.
        ledger.Settle(score.Settlements);
        for (const std::string& w : score.Warnings) AddLine(warning, w);
        WriteLedgerScore(out, line.Output, score);
        if (line.Output != TOutputFormat::Text)
            for (const std::string& l : LedgerScoreLines(score)) AddLine(notes, l);
    }
}

}  // namespace horavant::cli
