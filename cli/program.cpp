#include "program.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "arguments.h"
#include "astro_commands.h"
#include "backtest_commands.h"
#include "base/clock.h"
#include "base/errors.h"
#include "base/extended.h"
#include "base/shortest_decimal.h"
#include "clusters/clusters.h"
#include "clusters/scan.h"
#include "clusters/template.h"
#include "export/cluster_export.h"
#include "export/export_records.h"
#include "export/export_schema.h"
#include "export/ics_writer.h"
#include "export/scan_records.h"
#include "export/session_hours_records.h"
#include "export/session_records.h"
#include "form/handlers.h"
#include "horavant_version.h"
#include "ledger_commands.h"
#include "price_commands.h"
#include "prices/pivots.h"
#include "prices/prices.h"
#include "ratio_commands.h"
#include "sessions/holiday_files.h"
#include "sessions/trading_time.h"
#include "text/date_text.h"
#include "text/number_text.h"
#include "text/regional.h"
#include "trading_commands.h"

namespace horavant::cli {
namespace {

// What the window's date boxes hold once it is active: the clock's date-time.
std::string CurrentDateTimeText() { return DateTimeToText(CurrentDateTime()); }

TIncrementChoice IncrementChoiceOf(const TCommandLine& line) {
    TIncrementChoice choice;
    if (const std::optional<TIncrementUnit> unit = line.Unit ? IncrementOf(*line.Unit) : std::nullopt) {
        choice.Minutes = *unit == TIncrementUnit::Minutes;
        choice.Hours = *unit == TIncrementUnit::Hours;
        choice.Days = *unit == TIncrementUnit::Days;
        choice.Weeks = *unit == TIncrementUnit::Weeks;
        choice.Months = *unit == TIncrementUnit::Months;
        choice.Other = *unit == TIncrementUnit::Other;
    }
    if (line.Other) choice.OtherText = *line.Other;
    return choice;
}

// The calendar of --calendar (weekdays when none), of the bars of --prices
// for bars, with the closures of --holidays added.
TTradingCalendar CalendarOf(const TCommandLine& line) {
    const TCalendarName name = *ParseCalendarName(line.Calendar.value_or("weekdays"));
    TTradingCalendar calendar = CalendarByCode(name.Code);
    if (name.Bars) {
        const TPriceFile prices = ReadPriceFile(*line.Prices, CurrentRegionalFormats(), TPriceReadOptions{line.Ticker, line.DateOrder});
        std::vector<TSerialDateTime> times;
        for (const TPriceBar& bar : prices.Series.Bars) times.push_back(bar.Time);
        try {
            calendar = calendar.WithBars(times);
        } catch (const EConvertError&) {
            RaiseWithPlace(*line.Prices + ": ");
        }
    }
    if (line.HolidaysFile) calendar.AddHolidays(ReadHolidayFile(*line.HolidaysFile));
    return calendar;
}

TFirstDay FirstDayOf(const TCommandLine& line) { return line.FirstDay.value_or(TFirstDay::Zero); }

void AppendConventionLine(TOutputBuffer& out, std::string_view convention) {
    out.Append("Calendar: ");
    out.Append(convention);
    out.Append('\n');
}

// Passes a projection in sessions on; as text, the header line is followed
// by the line stating the counting. Keeps the range of the lines' days for
// the coverage warning.
class TSessionProjectionLines : public TCycleList {
public:
    TSessionProjectionLines(TCycleList& next, TOutputBuffer* textOut, const TTradingCalendar& calendar,
                            std::string_view convention)
        : next_(next), textOut_(textOut), calendar_(calendar), convention_(convention) {}
    void Clear() override { next_.Clear(); }
    void Append(const TCycleLine& line) override {
        next_.Append(line);
        if (line.Cycle == 0 && textOut_) AppendConventionLine(*textOut_, convention_);
        const TSerialDay day = DayOf(line.Value);
        low_ = std::min(low_, day);
        high_ = std::max(high_, day);
    }
    std::string CoverageWarning() const { return low_ <= high_ ? calendar_.CoverageWarning(low_, high_) : ""; }

private:
    TCycleList& next_;
    TOutputBuffer* textOut_;
    const TTradingCalendar& calendar_;
    std::string_view convention_;
    TSerialDay low_ = INT64_MAX, high_ = INT64_MIN;
};

void RunProject(const TCommandLine& line, TOutputBuffer& out, std::string& warning) {
    TRunInputs inputs;
    if (line.Base) inputs.BaseText = *line.Base;
    inputs.StartText = line.Start ? *line.Start : CurrentDateTimeText();
    inputs.Start = line.StartValue;
    inputs.Increment = IncrementChoiceOf(line);
    inputs.CountForward = !line.Backward;
    inputs.CountBackward = line.Backward;
    if (line.Count) inputs.CountText = *line.Count;
    inputs.NaturalSquares = line.NaturalSquares;
    inputs.SquareOfNine = line.SquareOfNine;
    inputs.SquareRoots = line.SquareRoots;
    inputs.KeywordText = line.Tangent ? kTangentKeyword : "";
    std::optional<TTradingCalendar> sessions;
    std::optional<TTradingTime> tradingTime;
    std::string convention;
    if (line.Unit && CountsOnCalendar(*line.Unit)) {
        inputs.Unit = *line.Unit;
        sessions = CalendarOf(line);
        inputs.Calendar = &*sessions;
    }
    if (inputs.Unit == TCountUnit::Sessions) {
        inputs.FirstDay = FirstDayOf(line);
        convention = CountingConventionText(*sessions, inputs.FirstDay);
    } else if (const std::optional<TTradingUnit> trading = TradingUnitOf(inputs.Unit)) {
        tradingTime.emplace(*sessions);
        inputs.TradingTime = &*tradingTime;
        convention = TradingConventionText(*tradingTime, *trading);
    }
    // A projection in sessions goes through the lines that state the
    // counting and watch the coverage; one in days straight to its writer.
    const auto project = [&](TCycleList& list, TOutputBuffer* textOut) {
        if (!sessions) return RunCycleProjection(inputs, list);
        TSessionProjectionLines lines(list, textOut, *sessions, convention);
        RunCycleProjection(inputs, lines);
        warning = lines.CoverageWarning();
    };
    if (line.Output == TOutputFormat::Ics) {
        // The calendar states the count of the lines it leaves out before its
        // events: a first projection counts them, a second one writes. A
        // projection that fails, fails in the first and writes nothing.
        TIcsOmittedCounter counter;
        project(counter, nullptr);
        const std::string runKey = convention.empty() ? IcsRunKey(inputs) : IcsRunKey(inputs) + "|" + convention;
        TIcsCalendarStream calendar(out, CycleOptionsOf(inputs), runKey,
                                    line.Now ? IcsStampOf(*line.Now) : IcsUtcStampNow(), counter.Omitted());
        calendar.StateCountingConvention(convention);
        project(calendar, nullptr);
        calendar.Finish();
        return;
    }
    TProjectionWriter writer(out, line.Output, convention);
    project(writer, line.Output == TOutputFormat::Text ? &out : nullptr);
    writer.Finish();
}

TDiffInputs DiffInputsOf(const TCommandLine& line) {
    // The initial start is a value, the same date under every locale; the
    // initial end is the clock's date-time as the end box would show it.
    TDiffInputs inputs;
    if (line.Start) inputs.StartText = *line.Start;
    inputs.Start = line.Start ? line.StartValue : kDiffInitialStart;
    inputs.EndText = line.End ? *line.End : CurrentDateTimeText();
    inputs.End = line.EndValue;
    return inputs;
}

void RunDiffCommand(const TCommandLine& line, TOutputBuffer& out, std::string& warning) {
    const TDiffInputs inputs = DiffInputsOf(line);
    // With a calendar, the sessions (or the trading time) between the two
    // dates follow the twelve lines, and every record states the counting.
    const bool sessions = line.Calendar || line.HolidaysFile || line.FirstDay;
    std::optional<TTradingCalendar> calendar;
    std::optional<TTradingTime> tradingTime;
    std::string convention;
    if (sessions) {
        calendar = CalendarOf(line);
        if (LineTradingUnit(line)) tradingTime.emplace(*calendar);
        convention = tradingTime ? TradingConventionText(*tradingTime, *LineTradingUnit(line))
                                 : CountingConventionText(*calendar, FirstDayOf(line));
    }
    // The count comes first: day 1 from a day that is not a session fails
    // before any line, as project and shift do.
    std::optional<int64_t> count;
    if (calendar && !tradingTime) {
        count = CountSessions(*calendar, DateTimeFromBox(inputs.StartText, inputs.Start),
                              DateTimeFromBox(inputs.EndText, inputs.End), FirstDayOf(line));
    }
    TIntervalWriter writer(out, line.Output, convention);
    RunDiff(inputs, writer);
    if (calendar) {
        const TSerialDateTime start = DateTimeFromBox(inputs.StartText, inputs.Start);
        const TSerialDateTime end = DateTimeFromBox(inputs.EndText, inputs.End);
        if (tradingTime) {
            AppendTradingTimeBetween(*tradingTime, *LineTradingUnit(line), start, end, writer);
        } else {
            const std::string countText = std::to_string(*count);
            writer.AppendFigure("sessions", static_cast<double>(*count), countText, "Sessions: " + countText);
        }
        writer.AppendTextLine("Calendar: " + convention);
        warning = calendar->CoverageWarning(DayOf(start), DayOf(end));
    }
    writer.Finish();
}

// The spin button's list: the stepped end text is written into the inputs
// before the Diff empties its list, so it is printed then, ahead of the
// interval lines.
class TStepWriter : public TIntervalList {
public:
    TStepWriter(TOutputBuffer& out, const TDiffInputs& inputs) : out_(out), inputs_(inputs) {}
    void Clear() override { PrintEndText(); }
    void Append(const TIntervalLine& line) override {
        PrintEndText();
        out_.Append(line.Line);
        out_.Append('\n');
    }
    void PrintEndText() {
        if (printed_) return;
        printed_ = true;
        out_.Append(inputs_.EndText);
        out_.Append('\n');
    }
    bool Printed() const { return printed_; }

private:
    TOutputBuffer& out_;
    const TDiffInputs& inputs_;
    bool printed_ = false;
};

// As records, the stepped end alone: the time between the dates is diff's.
void RunStepRecords(const TCommandLine& line, TOutputBuffer& out) {
    struct TNoLines : TIntervalList {
        void Clear() override {}
        void Append(const TIntervalLine&) override {}
    } interval;
    TDiffInputs inputs = DiffInputsOf(line);
    RunSpinStep(inputs, line.Down ? -1 : 1, interval);
    const TSerialDateTime end = DateTimeFromBox(inputs.EndText, inputs.End);
    WriteStepRecord(out, line.Output, inputs.EndText, end);
}

void RunStep(const TCommandLine& line, TOutputBuffer& out) {
    if (line.Output != TOutputFormat::Text) return RunStepRecords(line, out);
    TDiffInputs inputs = DiffInputsOf(line);
    const std::string endText = inputs.EndText;
    TStepWriter writer(out, inputs);
    try {
        RunSpinStep(inputs, line.Down ? -1 : 1, writer);
    } catch (const Exception&) {
        // The end box was rewritten before the failure: show what it holds.
        if (!writer.Printed() && inputs.EndText != endText) writer.PrintEndText();
        throw;
    }
    writer.PrintEndText();
}

// A whole number of sessions from the amount text; a fraction is refused.
int64_t SessionAmount(const std::string& text) {
    const Extended amount = NumberFromText(text);
    if (amount != std::trunc(amount)) throw EConvertError("'" + text + "' is not a whole number of sessions");
    if (std::fabs(amount) > 1e11L) throw EInvalidOp();
    return static_cast<int64_t>(amount);
}

void RunShiftSessions(const TCommandLine& line, TOutputBuffer& out, std::string& warning) {
    const TTradingCalendar calendar = CalendarOf(line);
    const TFirstDay first = FirstDayOf(line);
    const TSerialDateTime start = DateTimeFromBox(line.Start ? *line.Start : CurrentDateTimeText(), line.StartValue);
    const int64_t amount = SessionAmount(line.Amount.value_or(TShiftInputs().AmountText));
    const TSerialDateTime value = ShiftSessions(calendar, start, line.Sub ? -amount : amount, first);
    const std::string convention = CountingConventionText(calendar, first);
    if (line.Output == TOutputFormat::Text) {
        out.Append(DateTimeToText(value));
        out.Append('\n');
        AppendConventionLine(out, convention);
    } else {
        WriteShiftRecord(out, line.Output, DateTimeToText(value), value, convention);
    }
    warning = calendar.CoverageWarning(DayOf(start), DayOf(value));
}

void RunShiftCommand(const TCommandLine& line, TOutputBuffer& out, std::string& warning) {
    if (line.Unit == TCountUnit::Sessions) return RunShiftSessions(line, out, warning);
    if (LineTradingUnit(line)) return RunShiftTradingTime(line, CalendarOf(line), out, warning);
    TShiftInputs inputs;
    inputs.Add = !line.Sub;
    inputs.Sub = line.Sub;
    inputs.Increment = IncrementChoiceOf(line);
    if (line.Amount) inputs.AmountText = *line.Amount;
    inputs.StartText = line.Start ? *line.Start : CurrentDateTimeText();
    inputs.Start = line.StartValue;
    if (line.Output == TOutputFormat::Text) {
        out.Append(RunShift(inputs));
        out.Append('\n');
        return;
    }
    const TSerialDateTime value = RunShiftValue(inputs);
    WriteShiftRecord(out, line.Output, DateTimeToText(value), value);
}

void AppendLine(TOutputBuffer& out, std::string_view text) {
    out.Append(text);
    out.Append('\n');
}

// The sessions or the closed weekdays from --from to --to.
void RunCalendarList(const TCommandLine& line, TOutputBuffer& out, std::string& warning) {
    const TTradingCalendar calendar = CalendarOf(line);
    if (line.Command == TCommand::Sessions && line.Hours) {
        WriteSessionHoursList(out, line.Output, calendar, *line.SessionFrom, *line.SessionTo);
    } else if (line.Command == TCommand::Sessions) {
        WriteSessionList(out, line.Output, calendar.SessionsIn(*line.SessionFrom, *line.SessionTo));
    } else {
        WriteHolidayList(out, line.Output, calendar.HolidaysBetween(*line.SessionFrom, *line.SessionTo));
    }
    warning = calendar.CoverageWarning(*line.SessionFrom, *line.SessionTo);
}

// The study's clusters; its warnings (calendar coverage, crowding) go to
// warning, one a line.
void RunClusters(const TCommandLine& line, TOutputBuffer& out, std::string& warning) {
    const TStudy study = ReadStudyFile(*line.StudyFile);
    TStudyResult result = RunStudy(study, LoadStudyInputs(study));
    AddClusterChance(result, line.Draws, line.Seed);
    for (std::string_view w : result.Warnings) {
        // The line is already marked as a warning on standard error.
        if (w.starts_with("Warning: ")) w.remove_prefix(9);
        warning += (warning.empty() ? "" : "\n") + std::string(w);
    }
    WriteClusters(out, line.Output, result, line.Now ? IcsStampOf(*line.Now) : IcsUtcStampNow());
}

void AppendLines(std::string& lines, const std::vector<std::string>& more) {
    for (const std::string& line : more) lines += (lines.empty() ? "" : "\n") + line;
}

// The template resolved for the price file of --prices, written as the study
// it becomes; what each price pivot resolved to goes to notes.
void RunTemplateStudy(const TCommandLine& line, TOutputBuffer& out, std::string& notes) {
    const TStudy templateStudy = ReadTemplateFile(line.Paths.front());
    const TTemplateCalendar calendar = LoadTemplateCalendar(templateStudy);
    const TResolvedTemplate resolved =
        ResolveTemplateFor(templateStudy, calendar, *line.Prices, line.Ahead.value_or(kDefaultScanAhead));
    std::optional<TStudyResult> result;
    try {
        result = RunStudy(resolved.Study, resolved.Inputs);
    } catch (const Exception& e) {
        // Named with the price file, as the scan names it.
        if (NamesFile(e.Message(), *line.Prices)) throw;
        RaiseWithPlace(*line.Prices + ": ");
    }
    out.Append(StudyToJson(result->Study));
    AppendLines(notes, ResolvedPivotLines(templateStudy, resolved));
}

// The clusters due in every file; a file that cannot be read or resolved is
// named in errors and the others go on.
void RunScan(const TCommandLine& line, TOutputBuffer& out, std::string& warning, std::string& notes,
             std::string& errors) {
    const TStudy templateStudy = ReadTemplateFile(*line.TemplateFile);
    std::vector<std::string> refused;
    const std::vector<std::string> files =
        ExpandScanPaths(line.ListFile ? ReadScanList(*line.ListFile) : line.Paths, refused);
    // A folder or list that gives nothing is more likely a slip than a watch list.
    if (files.empty() && refused.empty()) warning = "no price files to scan (a folder gives its *.csv and *.txt files)";
    const int32_t ahead = line.Ahead.value_or(kDefaultScanAhead);
    TScanResult result = ScanFiles(templateStudy, files, ahead);
    result.Refused.insert(result.Refused.begin(), refused.begin(), refused.end());
    const std::string unit = templateStudy.Calendar.empty() ? "days" : "sessions";
    WriteScan(out, line.Output, result, ahead, unit);
    if (line.Output != TOutputFormat::Text) AppendLines(notes, {ScanSummaryLine(result, ahead, unit)});
    AppendLines(warning, result.Warnings);
    // Each as the message of a failed command would be.
    for (const std::string& refusal : result.Refused) AppendLines(errors, {ErrorBoxText(refusal)});
}

// Runs the command; a coverage warning for standard error goes to warning,
// what a list in CSV or JSON does not hold (a price file's summary) to notes,
// and the failures of a command that goes on past them to errors.
void RunCommand(const TCommandLine& line, TOutputBuffer& out, std::string& warning, std::string& notes,
                std::string& errors) {
    switch (line.Command) {
    case TCommand::None: return;
    case TCommand::Project: RunProject(line, out, warning); return;
    case TCommand::Diff: RunDiffCommand(line, out, warning); return;
    case TCommand::Step: RunStep(line, out); return;
    case TCommand::Shift: RunShiftCommand(line, out, warning); return;
    case TCommand::Sessions:
    case TCommand::Holidays: RunCalendarList(line, out, warning); return;
    case TCommand::Clusters: RunClusters(line, out, warning); return;
    case TCommand::Study: {
        if (!line.Paths.empty()) return RunTemplateStudy(line, out, notes);
        const TStudy study = ReadStudyFile(*line.StudyFile);
        const TStudyResult result = RunStudy(study, LoadStudyInputs(study));
        out.Append(StudyToJson(result.Study));
        // What each price pivot resolved to, beside the document.
        for (const std::string& resolved : PricePivotLines(result)) notes += (notes.empty() ? "" : "\n") + resolved;
        return;
    }
    case TCommand::Schema:
        if (line.Output == TOutputFormat::Text) out.Append(SchemaText());
        else WriteSchemaRecords(out, line.Output);
        return;
    case TCommand::Scan: RunScan(line, out, warning, notes, errors); return;
    case TCommand::Backtest: RunBacktestCommand(line, out, warning); return;
    case TCommand::Ledger: RunLedgerCommand(line, out, warning, notes, errors); return;
    case TCommand::AstroEvents: RunAstroEventsCommand(line, out); return;
    case TCommand::Cycles: {
        std::optional<TTradingCalendar> calendar;
        if (line.Calendar || line.HolidaysFile) calendar = CalendarOf(line);
        RunCyclesCommand(line, out, warning, calendar ? &*calendar : nullptr);
        return;
    }
    case TCommand::Ratios: {
        std::optional<TTradingCalendar> calendar;
        if (line.Unit && CountsOnCalendar(*line.Unit)) calendar = CalendarOf(line);
        RunRatiosCommand(line, out, warning, calendar ? &*calendar : nullptr);
        return;
    }
    case TCommand::Parse: AppendLine(out, SerialText(DateTimeFromText(*line.Text))); return;
    case TCommand::Format:
        AppendLine(out, FormatDateTimePattern(line.Pattern ? *line.Pattern : "C", *line.Serial));
        return;
    case TCommand::Number: AppendLine(out, NumberToText(NumberFromText(*line.Text))); return;
    case TCommand::Prices: RunPricesCommand(line, out, notes); return;
    case TCommand::Pivots: RunPivotsCommand(line, out, notes); return;
    case TCommand::Count: {
        char text[16];
        const auto result = std::to_chars(text, text + sizeof text, CountFromText(*line.Text));
        AppendLine(out, std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
        return;
    }
    }
}

void WriteText(TByteWriter& writer, std::string_view text) {
    try {
        writer.Write(text.data(), text.size());
    } catch (const TWriteError&) {
        // Nowhere left to report it.
    }
}

// A message on standard error behind the program's name and its kind
// ("error", "warning", "note"), so that a script or a log can tell it from
// the output. The message's own text follows unchanged, line breaks and all.
void WriteMessage(TByteWriter& writer, std::string_view kind, std::string_view message) {
    WriteText(writer, "horavant-cli: " + std::string(kind) + ": " + std::string(message) + "\n");
}

// Warnings and notes, one a line, each behind the name and the kind.
void WriteMessageLines(TByteWriter& writer, std::string_view kind, std::string_view lines) {
    std::size_t start = 0;
    while (start < lines.size()) {
        const std::size_t end = std::min(lines.find('\n', start), lines.size());
        WriteMessage(writer, kind, lines.substr(start, end - start));
        start = end + 1;
    }
}

// Writes what was made before a failure; a failure of that write is
// reported after the first.
std::string FlushBeforeError(TOutputBuffer& out) {
    try {
        out.Flush();
    } catch (const TWriteError& e) {
        return e.what();
    }
    return {};
}

}  // namespace

int RunProgram(std::span<const std::string_view> args, TByteWriter& outWriter, TByteWriter& errWriter) {
    TCommandLine line;
    try {
        line = ParseCommandLine(args);
    } catch (const TUsageError& e) {
        WriteMessage(errWriter, "error", e.what());
        WriteText(errWriter, UsageText(e.Command));
        return 2;
    }

    TOutputBuffer out(outWriter);
    try {
        if (line.Help) {
            out.Append(HelpText(line.Command));
            out.Flush();
            return 0;
        }
        if (line.Version) {
            out.Append("horavant-cli ");
            out.Append(kVersion);
            out.Append('\n');
            out.Flush();
            return 0;
        }
        InitFloatingPointEnvironment();
        if (line.Now) SetClockSource([now = *line.Now] { return now; });
        if (const std::string missing = ReadRegionalFormats(); !missing.empty())
            WriteMessage(errWriter, "warning", missing);
        if (line.StartPivot) {
            // The pivot's date-time as a value, and as the text the start box would show.
            line.StartValue = StartPivotTime(line);
            line.Start = DateTimeToText(*line.StartValue);
        }
        std::string warning, notes, errors;
        RunCommand(line, out, warning, notes, errors);
        out.Flush();
        WriteMessageLines(errWriter, "note", notes);
        WriteMessageLines(errWriter, "warning", warning);
        WriteMessageLines(errWriter, "error", errors);
        return errors.empty() ? 0 : 1;
    } catch (const Exception& e) {
        const std::string writeError = FlushBeforeError(out);
        WriteMessage(errWriter, "error", ErrorBoxText(e.Message()));
        if (!writeError.empty()) WriteMessage(errWriter, "error", writeError);
    } catch (const TWriteError& e) {
        WriteMessage(errWriter, "error", e.what());
    } catch (const std::exception& e) {
        const std::string writeError = FlushBeforeError(out);
        WriteMessage(errWriter, "error", e.what());
        if (!writeError.empty()) WriteMessage(errWriter, "error", writeError);
    }
    return 1;
}

}  // namespace horavant::cli
