#include "arguments.h"

#include <algorithm>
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
    if (command == TCommand::Project || command == TCommand::Clusters) {
        if (name == "ics") return TOutputFormat::Ics;
        throw TUsageError("unknown output format '" + std::string(name) + "' (text, csv, json or ics)", command);
    }
    if (name == "ics")
        throw TUsageError("output format 'ics' is for project and clusters only (text, csv or json)", command);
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
                        c.SessionsUnit = v == "sessions";
                        c.Unit = c.SessionsUnit ? std::nullopt : ParseUnitName(v);
                        if (!c.Unit && !c.SessionsUnit)
                            throw TUsageError("unknown unit '" + std::string(v) +
                                                  "' (minutes, hours, days, weeks, months, other or sessions)",
                                              c.Command);
                    }};
const TOption kCalendar{"--calendar", true, [](TCommandLine& c, std::string_view v) {
                            const auto& codes = CalendarCodes();
                            if (std::find(codes.begin(), codes.end(), v) == codes.end()) {
                                std::string known;
                                for (std::string_view code : codes) known += (known.empty() ? "" : ", ") + std::string(code);
                                throw TUsageError("unknown calendar '" + std::string(v) + "' (known calendars: " + known + ")",
                                                  c.Command);
                            }
                            c.Calendar = std::string(v);
                        }};
const TOption kHolidays{"--holidays", true,
                        [](TCommandLine& c, std::string_view v) { c.HolidaysFile = std::string(v); }};
const TOption kFirstDay{"--first-day", true, [](TCommandLine& c, std::string_view v) {
                            if (v != "0" && v != "1")
                                throw TUsageError("--first-day '" + std::string(v) + "' is not 0 or 1", c.Command);
                            c.FirstDay = v == "0" ? TFirstDay::Zero : TFirstDay::One;
                        }};
TSerialDay IsoDayOption(std::string_view name, std::string_view v, TCommand command) {
    const auto day = IsoDateDay(v);
    if (!day) throw TUsageError(std::string(name) + " '" + std::string(v) + "' is not a date YYYY-MM-DD", command);
    return *day;
}
// --from and --to of sessions and holidays: whole days.
const TOption kDayFrom{"--from", true,
                       [](TCommandLine& c, std::string_view v) { c.SessionFrom = IsoDayOption("--from", v, c.Command); }};
const TOption kDayTo{"--to", true,
                     [](TCommandLine& c, std::string_view v) { c.SessionTo = IsoDayOption("--to", v, c.Command); }};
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
// A whole number from low to high, the whole text; nothing otherwise.
std::optional<int> WholeNumber(std::string_view text, int low, int high) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// --from and --to: YYYY-MM-DD[THH:MM[:SS]]. A --to without a time takes in the whole day.
double RangeDate(TCommandLine& c, std::string_view option, std::string_view text, bool end) {
    const auto time = ReadIsoDateTime(text);
    if (!time)
        throw TUsageError(std::string(option) + " '" + std::string(text) + "' is not YYYY-MM-DD[THH:MM[:SS]]",
                          c.Command);
    if (end) c.ToWholeDay = text.size() == 10;
    return SerialFromLocalTime(*time);
}

const TOption kPrices{"--prices", true, [](TCommandLine& c, std::string_view v) { c.Prices = std::string(v); }};
int StrengthValue(const TCommandLine& c, std::string_view option, std::string_view v) {
    const auto n = WholeNumber(v, kMinPivotStrength, kMaxPivotStrength);
    if (!n) throw TUsageError(std::string(option) + " '" + std::string(v) + "' is not from 1 to 100", c.Command);
    return *n;
}
const TOption kLeft{"--left", true, [](TCommandLine& c, std::string_view v) { c.Left = StrengthValue(c, "--left", v); }};
const TOption kRight{"--right", true, [](TCommandLine& c, std::string_view v) { c.Right = StrengthValue(c, "--right", v); }};
const TOption kStrength{"--strength", true,
                        [](TCommandLine& c, std::string_view v) { c.Strength = StrengthValue(c, "--strength", v); }};
const TOption kKind{"--kind", true, [](TCommandLine& c, std::string_view v) {
                        if (v == "high") c.Kinds = TPivotKinds::High;
                        else if (v == "low") c.Kinds = TPivotKinds::Low;
                        else if (v == "both") c.Kinds = TPivotKinds::Both;
                        else throw TUsageError("unknown kind '" + std::string(v) + "' (high, low or both)", c.Command);
                    }};
const TOption kTicker{"--ticker", true, [](TCommandLine& c, std::string_view v) {
                          if (v.empty()) throw TUsageError("--ticker needs a name", c.Command);
                          c.Ticker = std::string(v);
                      }};
const TOption kPlateau{"--plateau", true, [](TCommandLine& c, std::string_view v) {
                           if (v == "first") c.Plateau = TPlateauBar::First;
                           else if (v == "middle") c.Plateau = TPlateauBar::Middle;
                           else if (v == "none") c.Plateau = TPlateauBar::None;
                           else throw TUsageError("unknown plateau bar '" + std::string(v) + "' (first, middle or none)", c.Command);
                       }};
const TOption kOn{"--on", true, [](TCommandLine& c, std::string_view v) {
                      if (v == "high-low") c.On = TPivotPrices::HighLow;
                      else if (v == "close") c.On = TPivotPrices::Close;
                      else throw TUsageError("unknown prices '" + std::string(v) + "' (high-low or close)", c.Command);
                  }};
const TOption kSwing{"--swing", true, [](TCommandLine& c, std::string_view v) {
                         c.Swing = SwingSizeFromText(v);
                         if (!c.Swing || !(c.Swing->Size > 0) || c.Swing->AtrLength < 1 || c.Swing->AtrLength > 1000)
                             throw TUsageError("--swing '" + std::string(v) +
                                                   "' is not a percentage (5%) or a multiple of the ATR (2atr, 2atr20)",
                                               c.Command);
                     }};
const TOption kFrom{"--from", true, [](TCommandLine& c, std::string_view v) { c.From = RangeDate(c, "--from", v, false); }};
const TOption kTo{"--to", true, [](TCommandLine& c, std::string_view v) { c.To = RangeDate(c, "--to", v, true); }};
const TOption kStartPivot{"--start-pivot", true, [](TCommandLine& c, std::string_view v) {
                              const auto n = WholeNumber(v, 1, 1'000'000'000);
                              if (!n) throw TUsageError("--start-pivot '" + std::string(v) + "' is not a whole number from 1", c.Command);
                              c.StartPivot = *n;
                          }};
const TOption kStudy{"--study", true, [](TCommandLine& c, std::string_view v) { c.StudyFile = std::string(v); }};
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
      &kTangent, &kOutput, &kCalendar, &kHolidays, &kFirstDay, &kStartPivot, &kPrices, &kTicker, &kStrength, &kLeft,
      &kRight, &kPlateau, &kOn, &kSwing, &kKind, &kHelp}},
    {"diff", TCommand::Diff, false, {&kStart, &kEnd, &kOutput, &kCalendar, &kHolidays, &kFirstDay, &kHelp}},
    {"step", TCommand::Step, false, {&kStart, &kEnd, &kDown, &kHelp}},
    {"shift", TCommand::Shift, false,
     {&kStart, &kAmount, &kUnit, &kOther, &kSub, &kOutput, &kCalendar, &kHolidays, &kFirstDay, &kStartPivot, &kPrices,
      &kTicker, &kStrength, &kLeft, &kRight, &kPlateau, &kOn, &kSwing, &kKind, &kHelp}},
    {"parse", TCommand::Parse, true, {&kHelp}},
    {"format", TCommand::Format, true, {&kPattern, &kHelp}},
    {"number", TCommand::Number, true, {&kHelp}},
    {"count", TCommand::Count, true, {&kHelp}},
    {"prices", TCommand::Prices, false, {&kPrices, &kTicker, &kOutput, &kHelp}},
    {"pivots", TCommand::Pivots, false,
     {&kPrices, &kTicker, &kStrength, &kLeft, &kRight, &kPlateau, &kOn, &kSwing, &kKind, &kFrom, &kTo, &kOutput, &kHelp}},
    {"sessions", TCommand::Sessions, false, {&kCalendar, &kDayFrom, &kDayTo, &kHolidays, &kOutput, &kHelp}},
    {"holidays", TCommand::Holidays, false, {&kCalendar, &kDayFrom, &kDayTo, &kHolidays, &kOutput, &kHelp}},
    {"clusters", TCommand::Clusters, false, {&kStudy, &kOutput, &kHelp}},
    {"study", TCommand::Study, false, {&kStudy, &kHelp}},
};

// The options that only make sense together.
void CheckSessionOptions(const TCommandLine& line) {
    const TCommand command = line.Command;
    if (command == TCommand::Project || command == TCommand::Shift) {
        if (line.SessionsUnit && !line.Calendar) throw TUsageError("--unit sessions needs --calendar CODE", command);
        if (!line.SessionsUnit) {
            const char* lone = line.Calendar ? "--calendar" : line.HolidaysFile ? "--holidays" : line.FirstDay ? "--first-day" : nullptr;
            if (lone) throw TUsageError(std::string(lone) + " needs --unit sessions", command);
        }
    }
    if (command == TCommand::Sessions || command == TCommand::Holidays) {
        if (!line.Calendar) throw TUsageError("missing --calendar CODE", command);
        if (!line.SessionFrom || !line.SessionTo) throw TUsageError("missing --from DATE or --to DATE", command);
        if (*line.SessionFrom > *line.SessionTo) throw TUsageError("--from comes after --to", command);
    }
}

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
    CheckSessionOptions(line);
    if ((definition->command == TCommand::Clusters || definition->command == TCommand::Study) && !line.StudyFile)
        throw TUsageError("missing --study FILE", definition->command);
    if (definition->takesText && !line.Text)
        throw TUsageError(definition->command == TCommand::Format ? "missing SERIAL" : "missing TEXT", definition->command);
    const TCommand command = definition->command;
    if ((command == TCommand::Prices || command == TCommand::Pivots) && !line.Prices)
        throw TUsageError("missing --prices FILE", command);
    if (line.StartPivot && !line.Prices) throw TUsageError("--start-pivot needs --prices FILE", command);
    if (line.StartPivot && line.Start) throw TUsageError("--start and --start-pivot cannot both be given", command);
    if (line.Prices && !line.StartPivot && (command == TCommand::Project || command == TCommand::Shift))
        throw TUsageError("--prices is for --start-pivot", command);
    if (definition->command == TCommand::Format) {
        line.Serial = ParseSerialText(*line.Text);
        if (!line.Serial)
            throw TUsageError("SERIAL '" + *line.Text + "' is not a decimal number such as 36609.75", definition->command);
    }
    return line;
}

}  // namespace horavant::cli
