#include "program.h"

#include <charconv>
#include <string>

#include "arguments.h"
#include "clock.h"
#include "date_text.h"
#include "errors.h"
#include "extended.h"
#include "handlers.h"
#include "horavant_version.h"
#include "ics_writer.h"
#include "number_text.h"
#include "export_records.h"
#include "regional.h"

namespace horavant::cli {
namespace {

// What the window's date boxes hold once it is active: the clock's date-time.
std::string CurrentDateTimeText() { return DateTimeToText(CurrentDateTime()); }

TIncrementChoice IncrementChoiceOf(const TCommandLine& line) {
    TIncrementChoice choice;
    if (line.Unit) {
        choice.Minutes = *line.Unit == TIncrementUnit::Minutes;
        choice.Hours = *line.Unit == TIncrementUnit::Hours;
        choice.Days = *line.Unit == TIncrementUnit::Days;
        choice.Weeks = *line.Unit == TIncrementUnit::Weeks;
        choice.Months = *line.Unit == TIncrementUnit::Months;
        choice.Other = *line.Unit == TIncrementUnit::Other;
    }
    if (line.Other) choice.OtherText = *line.Other;
    return choice;
}

void RunProject(const TCommandLine& line, TOutputBuffer& out) {
    TRunInputs inputs;
    if (line.Base) inputs.BaseText = *line.Base;
    inputs.StartText = line.Start ? *line.Start : CurrentDateTimeText();
    inputs.Increment = IncrementChoiceOf(line);
    inputs.CountForward = !line.Backward;
    inputs.CountBackward = line.Backward;
    if (line.Count) inputs.CountText = *line.Count;
    inputs.NaturalSquares = line.NaturalSquares;
    inputs.SquareOfNine = line.SquareOfNine;
    inputs.SquareRoots = line.SquareRoots;
    inputs.KeywordText = line.Tangent ? kTangentKeyword : "";
    if (line.Output == TOutputFormat::Ics) {
        // The calendar states the count of the lines it leaves out before its
        // events: a first projection counts them, a second one writes. A
        // projection that fails, fails in the first and writes nothing.
        TIcsOmittedCounter counter;
        RunCycleProjection(inputs, counter);
        TIcsCalendarStream calendar(out, CycleOptionsOf(inputs), IcsRunKey(inputs),
                                    line.Now ? IcsStampOf(*line.Now) : IcsUtcStampNow(), counter.Omitted());
        RunCycleProjection(inputs, calendar);
        calendar.Finish();
        return;
    }
    TProjectionWriter writer(out, line.Output);
    RunCycleProjection(inputs, writer);
    writer.Finish();
}

TDiffInputs DiffInputsOf(const TCommandLine& line) {
    TDiffInputs inputs;
    if (line.Start) inputs.StartText = *line.Start;
    inputs.EndText = line.End ? *line.End : CurrentDateTimeText();
    return inputs;
}

void RunDiffCommand(const TCommandLine& line, TOutputBuffer& out) {
    const TDiffInputs inputs = DiffInputsOf(line);
    TIntervalWriter writer(out, line.Output);
    RunDiff(inputs, writer);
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
        out_.Append(line.line);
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

void RunStep(const TCommandLine& line, TOutputBuffer& out) {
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

void RunShiftCommand(const TCommandLine& line, TOutputBuffer& out) {
    TShiftInputs inputs;
    inputs.Add = !line.Sub;
    inputs.Sub = line.Sub;
    inputs.Increment = IncrementChoiceOf(line);
    if (line.Amount) inputs.AmountText = *line.Amount;
    inputs.StartText = line.Start ? *line.Start : CurrentDateTimeText();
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

void RunCommand(const TCommandLine& line, TOutputBuffer& out) {
    switch (line.Command) {
    case TCommand::None: return;
    case TCommand::Project: RunProject(line, out); return;
    case TCommand::Diff: RunDiffCommand(line, out); return;
    case TCommand::Step: RunStep(line, out); return;
    case TCommand::Shift: RunShiftCommand(line, out); return;
    case TCommand::Parse: AppendLine(out, SerialText(DateTimeFromText(*line.Text))); return;
    case TCommand::Format:
        AppendLine(out, FormatDateTimePattern(line.Pattern ? *line.Pattern : "C", *line.Serial));
        return;
    case TCommand::Number: AppendLine(out, NumberToText(NumberFromText(*line.Text))); return;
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

// Writes what was made before a failure; a failure of that write is
// reported after the first.
std::string FlushBeforeError(TOutputBuffer& out) {
    try {
        out.Flush();
    } catch (const TWriteError& e) {
        return std::string("horavant-cli: ") + e.what() + "\n";
    }
    return {};
}

}  // namespace

int RunProgram(std::span<const std::string_view> args, TByteWriter& outWriter, TByteWriter& errWriter) {
    TCommandLine line;
    try {
        line = ParseCommandLine(args);
    } catch (const TUsageError& e) {
        WriteText(errWriter, std::string("horavant-cli: ") + e.what() + "\n");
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
        ReadRegionalFormats();
        RunCommand(line, out);
        out.Flush();
        return 0;
    } catch (const Exception& e) {
        InitFloatingPointEnvironment();
        const std::string writeError = FlushBeforeError(out);
        WriteText(errWriter, ErrorBoxText(e.Message()) + "\n");
        WriteText(errWriter, writeError);
    } catch (const TWriteError& e) {
        WriteText(errWriter, std::string("horavant-cli: ") + e.what() + "\n");
    } catch (const std::exception& e) {
        const std::string writeError = FlushBeforeError(out);
        WriteText(errWriter, std::string("horavant-cli: ") + e.what() + "\n");
        WriteText(errWriter, writeError);
    }
    return 1;
}

}  // namespace horavant::cli
