#include "arguments.h"

#include <charconv>
#include <cmath>
#include <initializer_list>

#include "iso_date.h"
#include "serial_date.h"

namespace horavant::cli {
namespace {

using TApply = void (*)(TCommandLine&, std::string_view);

struct TOption {
    std::string_view name;
    bool takesValue;
    TApply apply;
};

TOutputFormat OutputFormatOf(std::string_view name, TCommand command) {
    if (name == "text") return TOutputFormat::Text;
    if (name == "csv") return TOutputFormat::Csv;
    if (name == "json") return TOutputFormat::Json;
    if (command == TCommand::Project) {
        if (name == "ics") return TOutputFormat::Ics;
        throw TUsageError("unknown output format '" + std::string(name) + "' (text, csv, json or ics)", command);
    }
    if (name == "ics") throw TUsageError("output format 'ics' is for project only (text, csv or json)", command);
    throw TUsageError("unknown output format '" + std::string(name) + "' (text, csv or json)", command);
}

// The options of each command. The parser gives every one the command line
// it fills; the unit and output names are checked where they are read.
const TOption kStart{"--start", true, [](TCommandLine& c, std::string_view v) { c.Start = std::string(v); }};
const TOption kEnd{"--end", true, [](TCommandLine& c, std::string_view v) { c.End = std::string(v); }};
const TOption kCount{"--count", true, [](TCommandLine& c, std::string_view v) { c.Count = std::string(v); }};
const TOption kOther{"--other", true, [](TCommandLine& c, std::string_view v) { c.Other = std::string(v); }};
const TOption kBase{"--base", true, [](TCommandLine& c, std::string_view v) { c.Base = std::string(v); }};
const TOption kAmount{"--amount", true, [](TCommandLine& c, std::string_view v) { c.Amount = std::string(v); }};
const TOption kPattern{"--pattern", true, [](TCommandLine& c, std::string_view v) { c.Pattern = std::string(v); }};
const TOption kUnit{"--unit", true, [](TCommandLine& c, std::string_view v) {
                        c.Unit = ParseUnitName(v);
                        if (!c.Unit)
                            throw TUsageError("unknown unit '" + std::string(v) +
                                                  "' (minutes, hours, days, weeks, months or other)",
                                              c.Command);
                    }};
const TOption kOutput{"--output", true,
                      [](TCommandLine& c, std::string_view v) { c.Output = OutputFormatOf(v, c.Command); }};
const TOption kBackward{"--backward", false, [](TCommandLine& c, std::string_view) { c.Backward = true; }};
const TOption kNaturalSquares{"--natural-squares", false,
                              [](TCommandLine& c, std::string_view) { c.NaturalSquares = true; }};
const TOption kSquareOfNine{"--square-of-nine", false,
                            [](TCommandLine& c, std::string_view) { c.SquareOfNine = true; }};
const TOption kSquareRoots{"--square-roots", false, [](TCommandLine& c, std::string_view) { c.SquareRoots = true; }};
const TOption kTangent{"--tangent", false, [](TCommandLine& c, std::string_view) { c.Tangent = true; }};
const TOption kDown{"--down", false, [](TCommandLine& c, std::string_view) { c.Down = true; }};
const TOption kSub{"--sub", false, [](TCommandLine& c, std::string_view) { c.Sub = true; }};
const TOption kHelp{"--help", false, [](TCommandLine& c, std::string_view) { c.Help = true; }};

struct TCommandDefinition {
    std::string_view name;
    TCommand command;
    bool takesText;
    std::initializer_list<const TOption*> options;
};

const TCommandDefinition kCommands[] = {
    {"project", TCommand::Project, false,
     {&kStart, &kCount, &kUnit, &kOther, &kBackward, &kBase, &kNaturalSquares, &kSquareOfNine, &kSquareRoots,
      &kTangent, &kOutput, &kHelp}},
    {"diff", TCommand::Diff, false, {&kStart, &kEnd, &kOutput, &kHelp}},
    {"step", TCommand::Step, false, {&kStart, &kEnd, &kDown, &kHelp}},
    {"shift", TCommand::Shift, false, {&kStart, &kAmount, &kUnit, &kOther, &kSub, &kOutput, &kHelp}},
    {"parse", TCommand::Parse, true, {&kHelp}},
    {"format", TCommand::Format, true, {&kPattern, &kHelp}},
    {"number", TCommand::Number, true, {&kHelp}},
    {"count", TCommand::Count, true, {&kHelp}},
};

}  // namespace

std::optional<double> ParseSerialText(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<TLocalTime> ParseNowText(std::string_view text) { return ReadIsoDateTime(text); }

std::optional<TIncrementUnit> ParseUnitName(std::string_view name) {
    if (name == "minutes") return TIncrementUnit::Minutes;
    if (name == "hours") return TIncrementUnit::Hours;
    if (name == "days") return TIncrementUnit::Days;
    if (name == "weeks") return TIncrementUnit::Weeks;
    if (name == "months") return TIncrementUnit::Months;
    if (name == "other") return TIncrementUnit::Other;
    return std::nullopt;
}

TCommandLine ParseCommandLine(std::span<const std::string_view> args) {
    TCommandLine line;
    std::size_t i = 0;

    // Global options, up to the command.
    for (; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help") {
            line.Help = true;
            return line;
        }
        if (arg == "--version") {
            line.Version = true;
            return line;
        }
        if (arg == "--now") {
            if (i + 1 == args.size()) throw TUsageError("--now needs a value", TCommand::None);
            const std::string_view value = args[++i];
            line.Now = ParseNowText(value);
            if (!line.Now)
                throw TUsageError("--now '" + std::string(value) + "' is not YYYY-MM-DD[THH:MM[:SS[.mmm]]]",
                                  TCommand::None);
            continue;
        }
        if (arg.starts_with("-")) throw TUsageError("unknown option '" + std::string(arg) + "'", TCommand::None);
        break;
    }
    if (i == args.size()) throw TUsageError("no command given", TCommand::None);

    const TCommandDefinition* definition = nullptr;
    for (const TCommandDefinition& d : kCommands)
        if (d.name == args[i]) definition = &d;
    if (!definition) throw TUsageError("unknown command '" + std::string(args[i]) + "'", TCommand::None);
    line.Command = definition->command;
    ++i;

    bool optionsEnded = false;
    for (; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const TOption* option = nullptr;
        if (!optionsEnded) {
            if (arg == "--") {
                optionsEnded = true;
                continue;
            }
            for (const TOption* o : definition->options)
                if (o->name == arg) option = o;
        }
        if (option) {
            std::string_view value;
            if (option->takesValue) {
                if (i + 1 == args.size()) throw TUsageError(std::string(arg) + " needs a value", definition->command);
                value = args[++i];
            }
            option->apply(line, value);
            continue;
        }
        // Not an option of this command: its text, when it takes one and
        // the argument does not look like a mistyped option.
        if (!optionsEnded && arg.starts_with("-") && !definition->takesText)
            throw TUsageError("unknown option '" + std::string(arg) + "'", definition->command);
        if (!definition->takesText) throw TUsageError("unexpected argument '" + std::string(arg) + "'", definition->command);
        if (line.Text) throw TUsageError("more than one text given ('" + std::string(arg) + "')", definition->command);
        line.Text = std::string(arg);
    }
    if (line.Help) return line;
    if (definition->takesText && !line.Text)
        throw TUsageError(definition->command == TCommand::Format ? "missing SERIAL" : "missing TEXT", definition->command);
    if (definition->command == TCommand::Format) {
        line.Serial = ParseSerialText(*line.Text);
        if (!line.Serial)
            throw TUsageError("SERIAL '" + *line.Text + "' is not a decimal number such as 36609.75", definition->command);
    }
    return line;
}

}  // namespace horavant::cli
