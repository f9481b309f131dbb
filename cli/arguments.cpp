#include "arguments.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "base/iso_date.h"
#include "base/serial_date.h"

namespace horavant::cli {
namespace {

using TApply = void (*)(TCommandLine&, std::string_view);

std::string Suggestion(std::string_view given, const std::vector<std::string_view>& known);

// What follows an unknown value's name: the known value it is nearest to,
// when one is near enough, else the list of them all.
std::string NearestOrList(std::string_view given, const std::vector<std::string_view>& known, std::string_view list) {
    const std::string near = Suggestion(given, known);
    return near.empty() ? " (" + std::string(list) + ")" : near;
}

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
        throw TUsageError("unknown output format '" + std::string(name) + "'" +
                              NearestOrList(name, {"text", "csv", "json", "ics"}, "text, csv, json or ics"),
                          command);
    }
    if (name == "ics")
        throw TUsageError("output format 'ics' is for project and clusters only (text, csv or json)", command);
    throw TUsageError("unknown output format '" + std::string(name) + "'" +
                          NearestOrList(name, {"text", "csv", "json"}, "text, csv or json"),
                      command);
}

// The options of each command. The parser gives every one the command line
// it fills; the unit and output names are checked where they are read.
// A date option's text: an ISO 8601 text (four digits and a '-' open it) is
// read as ISO under every locale; any other text is kept for the regional
// reading at the calculation's step.
std::optional<TSerialDateTime> IsoDateOption(std::string_view name, std::string_view v, TCommand command) {
    const bool isoShape = v.size() > 4 && v[4] == '-' && std::all_of(v.begin(), v.begin() + 4, IsAsciiDigit);
    if (!isoShape) return std::nullopt;
    const auto time = ReadIsoDateTime(v);
    if (!time)
        throw TUsageError(std::string(name) + " '" + std::string(v) + "' is not YYYY-MM-DD[THH:MM[:SS[.mmm]]]",
                          command);
    return SerialFromLocalTime(*time);
}
const TOption kStart{"--start", true, [](TCommandLine& c, std::string_view v) {
                         c.Start = std::string(v);
                         c.StartValue = IsoDateOption("--start", v, c.Command);
                     }};
const TOption kEnd{"--end", true, [](TCommandLine& c, std::string_view v) {
                       c.End = std::string(v);
                       c.EndValue = IsoDateOption("--end", v, c.Command);
                   }};
const TOption kCount{"--count", true, [](TCommandLine& c, std::string_view v) { c.Count = std::string(v); }};
const TOption kOther{"--other", true, [](TCommandLine& c, std::string_view v) { c.Other = std::string(v); }};
const TOption kBase{"--base", true, [](TCommandLine& c, std::string_view v) { c.Base = std::string(v); }};
const TOption kAmount{"--amount", true, [](TCommandLine& c, std::string_view v) { c.Amount = std::string(v); }};
const TOption kPattern{"--pattern", true, [](TCommandLine& c, std::string_view v) { c.Pattern = std::string(v); }};
const TOption kUnit{"--unit", true, [](TCommandLine& c, std::string_view v) {
                        c.Unit = CountUnitFromName(v);
                        if (!c.Unit) {
                            const std::span<const std::string_view> names = CountUnitNames();
                            throw TUsageError("unknown unit '" + std::string(v) + "'" +
                                                  NearestOrList(v, {names.begin(), names.end()}, CountUnitNamesText(" or ")),
                                              c.Command);
                        }
                    }};
const TOption kCalendar{"--calendar", true, [](TCommandLine& c, std::string_view v) {
                            const std::optional<TCalendarName> name = ParseCalendarName(v);
                            if (!name) {
                                std::vector<std::string_view> known = CalendarCodes();
                                known.push_back("bars");
                                throw TUsageError("unknown calendar '" + std::string(v) + "'" +
                                                      NearestOrList(v, known,
                                                                    "known calendars: " + KnownCalendarsText() +
                                                                        "; bars, bars+CODE"),
                                                  c.Command);
                            }
                            c.Calendar = name->Text();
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
                        const std::optional<TPivotKinds> kinds = PivotKindsFromName(v);
                        if (!kinds)
                            throw TUsageError("unknown kind '" + std::string(v) + "' (high, low or both)", c.Command);
                        c.Kinds = *kinds;
                    }};
const TOption kTicker{"--ticker", true, [](TCommandLine& c, std::string_view v) {
                          if (v.empty()) throw TUsageError("--ticker needs a name", c.Command);
                          c.Ticker = std::string(v);
                      }};
const TOption kDateOrder{"--date-order", true, [](TCommandLine& c, std::string_view v) {
                             const std::optional<TDayMonthOrder> order = DateOrderFromText(v);
                             if (!order)
                                 throw TUsageError("unknown date order '" + std::string(v) + "' (dmy or mdy)", c.Command);
                             c.DateOrder = *order;
                         }};
const TOption kPlateau{"--plateau", true, [](TCommandLine& c, std::string_view v) {
                           const std::optional<TPlateauBar> bar = PlateauBarFromName(v);
                           if (!bar)
                               throw TUsageError("unknown plateau bar '" + std::string(v) + "' (first, middle or none)",
                                                 c.Command);
                           c.Plateau = *bar;
                       }};
const TOption kOn{"--on", true, [](TCommandLine& c, std::string_view v) {
                      const std::optional<TPivotPrices> prices = PivotPricesFromName(v);
                      if (!prices)
                          throw TUsageError("unknown prices '" + std::string(v) + "' (high-low or close)", c.Command);
                      c.On = *prices;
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
// The back-test and the cycle scan.
const TOption kShifts{"--shifts", true, [](TCommandLine& c, std::string_view v) {
                          const auto n = WholeNumber(v, 1, kMaxBacktestShifts);
                          if (!n)
                              throw TUsageError("--shifts '" + std::string(v) + "' is not a whole number from 1 to " +
                                                    std::to_string(kMaxBacktestShifts),
                                                c.Command);
                          c.Shifts = *n;
                      }};
// The walk-forward back-test.
const TOption kWalkForward{"--walk-forward", false, [](TCommandLine& c, std::string_view) { c.WalkForward = true; }};
int WalkForwardSteps(std::string_view name, std::string_view v, TCommand command) {
    const auto n = WholeNumber(v, 1, kMaxWalkForwardSteps);
    if (!n)
        throw TUsageError(std::string(name) + " '" + std::string(v) + "' is not a whole number from 1 to " +
                              std::to_string(kMaxWalkForwardSteps),
                          command);
    return *n;
}
const TOption kEvery{"--every", true,
                     [](TCommandLine& c, std::string_view v) { c.Every = WalkForwardSteps("--every", v, c.Command); }};
// The chance of the clusters.
const TOption kDraws{"--draws", true, [](TCommandLine& c, std::string_view v) {
                         const auto n = WholeNumber(v, 1, kMaxClusterDraws);
                         if (!n)
                             throw TUsageError("--draws '" + std::string(v) + "' is not a whole number from 1 to " +
                                                   std::to_string(kMaxClusterDraws),
                                               c.Command);
                         c.Draws = *n;
                     }};
const TOption kSeed{"--seed", true, [](TCommandLine& c, std::string_view v) {
                        const auto n = WholeNumber(v, 0, 2'000'000'000);
                        if (!n)
                            throw TUsageError("--seed '" + std::string(v) + "' is not a whole number from 0 to 2000000000",
                                              c.Command);
                        c.Seed = static_cast<uint64_t>(*n);
                    }};
const TOption kMatch{"--match", true, [](TCommandLine& c, std::string_view v) {
                         if (v == "any") c.Match = TBacktestMatch::Any;
                         else if (v == "opposite") c.Match = TBacktestMatch::Opposite;
                         else if (v == "same") c.Match = TBacktestMatch::Same;
                         else throw TUsageError("unknown match '" + std::string(v) + "' (any, opposite or same)", c.Command);
                     }};
double PeriodOption(std::string_view name, std::string_view v, TCommand command) {
    const std::optional<double> period = ParseSerialText(v);
    if (!period || *period < 2)
        throw TUsageError(std::string(name) + " '" + std::string(v) + "' is not a period of at least 2 bars", command);
    return *period;
}
const TOption kMinPeriod{"--min", true,
                         [](TCommandLine& c, std::string_view v) { c.MinPeriod = PeriodOption("--min", v, c.Command); }};
const TOption kMaxPeriod{"--max", true,
                         [](TCommandLine& c, std::string_view v) { c.MaxPeriod = PeriodOption("--max", v, c.Command); }};
const TOption kTop{"--top", true, [](TCommandLine& c, std::string_view v) {
                       c.Top = WholeNumber(v, 1, 1000);
                       if (!c.Top) throw TUsageError("--top '" + std::string(v) + "' is not from 1 to 1000", c.Command);
                   }};
// ratios: the pivots, read as --start is, and the list of ratios.
const TOption kPivotA{"--from", true, [](TCommandLine& c, std::string_view v) {
                          c.PivotA = std::string(v);
                          c.PivotAValue = IsoDateOption("--from", v, c.Command);
                      }};
const TOption kPivotB{"--to", true, [](TCommandLine& c, std::string_view v) {
                          c.PivotB = std::string(v);
                          c.PivotBValue = IsoDateOption("--to", v, c.Command);
                      }};
const TOption kExtendFrom{"--extend-from", true, [](TCommandLine& c, std::string_view v) {
                              c.PivotC = std::string(v);
                              c.PivotCValue = IsoDateOption("--extend-from", v, c.Command);
                          }};
const TOption kRetrace{"--retrace", false, [](TCommandLine& c, std::string_view) { c.Retrace = true; }};
// Decimals with '.' separated by commas, under every locale: "0.382,0.618,1".
// Which ratios make sense is the rule's to say.
const TOption kRatioList{"--ratios", true, [](TCommandLine& c, std::string_view v) {
                             std::vector<double> ratios;
                             std::size_t start = 0;
                             while (true) {
                                 const std::size_t comma = std::min(v.find(',', start), v.size());
                                 const std::optional<double> ratio = ParseSerialText(v.substr(start, comma - start));
                                 if (!ratio)
                                     throw TUsageError("--ratios '" + std::string(v) +
                                                           "' is not a list of decimals such as 0.382,0.618,1",
                                                       c.Command);
                                 ratios.push_back(*ratio);
                                 if (comma == v.size()) break;
                                 start = comma + 1;
                             }
                             c.Ratios = std::move(ratios);
                         }};
// astro events: lists separated by commas.
std::vector<std::string_view> CommaList(std::string_view text) {
    std::vector<std::string_view> items;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return items;
        start = comma + 1;
    }
}
template <class T, class TKnown>
std::vector<T> NameListOption(const TCommandLine& c, std::string_view option, std::string_view v, TKnown&& known,
                              const std::string& names) {
    std::vector<T> out;
    for (const std::string_view name : CommaList(v)) {
        const std::optional<T> item = known(name);
        if (!item)
            throw TUsageError(std::string(option) + ": unknown '" + std::string(name) + "' (" + names + ")", c.Command);
        if (std::find(out.begin(), out.end(), *item) == out.end()) out.push_back(*item);
    }
    return out;
}
const TOption kBodies{"--bodies", true, [](TCommandLine& c, std::string_view v) {
                          c.Astro.Bodies = NameListOption<TBody>(c, "--bodies", v, BodyFromName, KnownBodiesText());
                      }};
const TOption kKinds{"--kinds", true, [](TCommandLine& c, std::string_view v) {
                         c.Astro.Kinds = NameListOption<TAstroKind>(c, "--kinds", v, AstroKindFromName,
                                                                    "ingress, aspect, station, lunation");
                     }};
const TOption kAngles{"--angles", true, [](TCommandLine& c, std::string_view v) {
                          c.Astro.Angles.clear();
                          for (const std::string_view item : CommaList(v)) {
                              const std::optional<double> angle = ParseSerialText(item);
                              if (!angle)
                                  throw TUsageError("--angles: '" + std::string(item) + "' is not a number of degrees",
                                                    c.Command);
                              c.Astro.Angles.push_back(*angle);
                          }
                      }};
const TOption kHelio{"--helio", false, [](TCommandLine& c, std::string_view) { c.Astro.Heliocentric = true; }};
const TOption kStudy{"--study", true, [](TCommandLine& c, std::string_view v) { c.StudyFile = std::string(v); }};
// The forecast ledger.
const TOption kLedger{"--ledger", true, [](TCommandLine& c, std::string_view v) {
                          if (v.empty()) throw TUsageError("--ledger needs a file", c.Command);
                          c.LedgerFile = std::string(v);
                      }};
const TOption kSymbol{"--symbol", true, [](TCommandLine& c, std::string_view v) { c.Symbol = std::string(v); }};
const TOption kOpen{"--open", false, [](TCommandLine& c, std::string_view) { c.OpenOnly = true; }};
const TOption kSettled{"--settled", false, [](TCommandLine& c, std::string_view) { c.SettledOnly = true; }};
const TOption kTemplate{"--template", true,
                        [](TCommandLine& c, std::string_view v) { c.TemplateFile = std::string(v); }};
const TOption kList{"--list", true, [](TCommandLine& c, std::string_view v) { c.ListFile = std::string(v); }};
const TOption kAhead{"--ahead", true, [](TCommandLine& c, std::string_view v) {
                         c.Ahead = WholeNumber(v, 1, kMaxScanAhead);
                         if (!c.Ahead)
                             throw TUsageError("--ahead '" + std::string(v) + "' is not from 1 to " +
                                                   std::to_string(kMaxScanAhead),
                                               c.Command);
                     }};
const TOption kHours{"--hours", false, [](TCommandLine& c, std::string_view) { c.Hours = true; }};
const TOption kHelp{"--help", false, [](TCommandLine& c, std::string_view) { c.Help = true; }};

struct TCommandDefinition {
    std::string_view name;
    TCommand command;
    bool takesText;
    std::initializer_list<const TOption*> options;
    bool takesPaths = false;  // its arguments that are no option are files or folders
};

const TCommandDefinition kCommands[] = {
    {"project", TCommand::Project, false,
     {&kStart, &kCount, &kUnit, &kOther, &kBackward, &kBase, &kNaturalSquares, &kSquareOfNine, &kSquareRoots,
      &kTangent, &kOutput, &kCalendar, &kHolidays, &kFirstDay, &kStartPivot, &kPrices, &kTicker, &kDateOrder, &kStrength, &kLeft,
      &kRight, &kPlateau, &kOn, &kSwing, &kKind, &kHelp}},
    {"diff", TCommand::Diff, false,
     {&kStart, &kEnd, &kOutput, &kCalendar, &kHolidays, &kFirstDay, &kUnit, &kPrices, &kTicker, &kDateOrder, &kHelp}},
    {"step", TCommand::Step, false, {&kStart, &kEnd, &kDown, &kOutput, &kHelp}},
    {"shift", TCommand::Shift, false,
     {&kStart, &kAmount, &kUnit, &kOther, &kSub, &kOutput, &kCalendar, &kHolidays, &kFirstDay, &kStartPivot, &kPrices,
      &kTicker, &kDateOrder, &kStrength, &kLeft, &kRight, &kPlateau, &kOn, &kSwing, &kKind, &kHelp}},
    {"parse", TCommand::Parse, true, {&kHelp}},
    {"format", TCommand::Format, true, {&kPattern, &kHelp}},
    {"number", TCommand::Number, true, {&kHelp}},
    {"count", TCommand::Count, true, {&kHelp}},
    {"prices", TCommand::Prices, false, {&kPrices, &kTicker, &kDateOrder, &kOutput, &kHelp}},
    {"pivots", TCommand::Pivots, false,
     {&kPrices, &kTicker, &kDateOrder, &kStrength, &kLeft, &kRight, &kPlateau, &kOn, &kSwing, &kKind, &kFrom, &kTo, &kOutput, &kHelp}},
    {"sessions", TCommand::Sessions, false,
     {&kCalendar, &kDayFrom, &kDayTo, &kHolidays, &kPrices, &kTicker, &kDateOrder, &kOutput, &kHours, &kHelp}},
    {"holidays", TCommand::Holidays, false,
     {&kCalendar, &kDayFrom, &kDayTo, &kHolidays, &kPrices, &kTicker, &kDateOrder, &kOutput, &kHelp}},
    {"clusters", TCommand::Clusters, false, {&kStudy, &kOutput, &kDraws, &kSeed, &kHelp}},
    {"study", TCommand::Study, false, {&kStudy, &kPrices, &kAhead, &kHelp}, true},
    {"schema", TCommand::Schema, false, {&kOutput, &kHelp}},
    {"backtest", TCommand::Backtest, false,
     {&kStudy, &kShifts, &kMatch, &kOutput, &kWalkForward, &kTemplate, &kPrices, &kDateOrder, &kEvery, &kAhead, &kHelp}},
    {"cycles", TCommand::Cycles, false,
     {&kPrices, &kDateOrder, &kMinPeriod, &kMaxPeriod, &kTop, &kCalendar, &kHolidays, &kOutput, &kHelp}},
    {"ratios", TCommand::Ratios, false,
     {&kPivotA, &kPivotB, &kRatioList, &kExtendFrom, &kRetrace, &kUnit, &kCalendar, &kHolidays, &kPrices, &kTicker,
      &kOutput, &kHelp}},
    {"scan", TCommand::Scan, false, {&kTemplate, &kAhead, &kList, &kOutput, &kHelp}, true},
    // Its first argument is the action; a record of a watch list's calls
    // names the scan's price files after it.
    {"ledger", TCommand::Ledger, false,
     {&kStudy, &kTemplate, &kList, &kAhead, &kLedger, &kSymbol, &kOpen, &kSettled, &kShifts, &kOutput, &kHelp}, true},
    // "astro events": the command's one subcommand follows its name.
    {"astro", TCommand::AstroEvents, false,
     {&kFrom, &kTo, &kBodies, &kKinds, &kAngles, &kHelio, &kCalendar, &kOutput, &kHelp}},
};

// The price files of a scan: --list, or files and folders named.
void CheckScanFiles(const TCommandLine& line) {
    if (line.ListFile && !line.Paths.empty())
        throw TUsageError("--list and price files or folders cannot both be given", line.Command);
    if (!line.ListFile && line.Paths.empty())
        throw TUsageError("missing the price files: --list FILE, or PRICE-FILE... or DIRECTORY...", line.Command);
}

// The ledger's action (its first argument) and the options each takes
// besides --ledger, --output and --help.
void CheckLedgerOptions(TCommandLine& line) {
    if (line.Paths.empty()) throw TUsageError("missing ACTION (record, list, score or export)", TCommand::Ledger);
    line.Text = line.Paths.front();
    line.Paths.erase(line.Paths.begin());
    const std::string& action = *line.Text;
    const auto refuse = [&](const char* option, bool given) {
        if (given) throw TUsageError(std::string(option) + " is not an option of ledger " + action, TCommand::Ledger);
    };
    if (action == "record") {
        if (line.StudyFile && line.TemplateFile)
            throw TUsageError("--study and --template cannot both be given", TCommand::Ledger);
        if (!line.StudyFile && !line.TemplateFile)
            throw TUsageError("missing --study FILE, or --template FILE and the scan's price files", TCommand::Ledger);
        if (line.TemplateFile) CheckScanFiles(line);
        refuse("--list", line.StudyFile && line.ListFile);
    } else if (action == "list" || action == "score" || action == "export") {
        refuse("--study", line.StudyFile.has_value());
        refuse("--template", line.TemplateFile.has_value());
        refuse("--list", line.ListFile.has_value());
        refuse("--ahead", line.Ahead.has_value());
    } else {
        throw TUsageError("unknown ledger action '" + action + "' (record, list, score or export)", TCommand::Ledger);
    }
    if ((action != "record" || line.StudyFile) && !line.Paths.empty())
        throw TUsageError("unexpected argument '" + line.Paths.front() + "'", TCommand::Ledger);
    if (action != "list") {
        refuse("--symbol", !line.Symbol.empty());
        refuse("--open", line.OpenOnly);
        refuse("--settled", line.SettledOnly);
    }
    if (action != "score") refuse("--shifts", line.Shifts != kDefaultBacktestShifts);
    if (line.OpenOnly && line.SettledOnly) throw TUsageError("--open and --settled cannot both be given", TCommand::Ledger);
    if (action == "export" && line.Output == TOutputFormat::Text)
        throw TUsageError("ledger export writes --output csv or json", TCommand::Ledger);
}

// The scan's files, and a study resolved from a template.
void CheckScanOptions(const TCommandLine& line) {
    const TCommand command = line.Command;
    if (command == TCommand::Scan) {
        if (!line.TemplateFile) throw TUsageError("missing --template FILE", command);
        CheckScanFiles(line);
    }
    if (command == TCommand::Study) {
        if (line.Paths.size() > 1) throw TUsageError("more than one TEMPLATE given", command);
        if (line.Paths.empty()) {
            if (line.Prices) throw TUsageError("--prices is for a TEMPLATE", command);
            if (line.Ahead) throw TUsageError("--ahead is for a TEMPLATE", command);
            if (!line.StudyFile) throw TUsageError("missing --study FILE, or --prices FILE TEMPLATE", command);
        } else {
            if (line.StudyFile) throw TUsageError("--study and a TEMPLATE cannot both be given", command);
            if (!line.Prices) throw TUsageError("a TEMPLATE needs --prices FILE", command);
        }
    }
}

// The back-test takes a study, or with --walk-forward a template and prices.
void CheckWalkForwardOptions(const TCommandLine& line) {
    const TCommand command = TCommand::Backtest;
    if (!line.WalkForward) {
        if (line.TemplateFile || line.Prices || line.Every || line.Ahead)
            throw TUsageError("--template, --prices, --every and --ahead are for --walk-forward", command);
        if (!line.StudyFile) throw TUsageError("missing --study FILE", command);
        return;
    }
    if (line.StudyFile) throw TUsageError("--walk-forward takes --template FILE, not --study", command);
    if (line.Match != TBacktestMatch::Any) throw TUsageError("--walk-forward tests against every turn: no --match", command);
    if (!line.TemplateFile) throw TUsageError("missing --template FILE", command);
    if (!line.Prices) throw TUsageError("missing --prices FILE", command);
}

// The options of trading time that only make sense together.
void CheckTradingTimeOptions(const TCommandLine& line) {
    const TCommand command = line.Command;
    if (command == TCommand::Diff && line.Unit && !LineTradingUnit(line))
        throw TUsageError("diff counts in --unit trading-hours or trading-minutes only", command);
    if (!LineTradingUnit(line)) return;
    if (!line.Calendar) throw TUsageError("--unit trading-hours and trading-minutes need --calendar CODE", command);
    if (line.FirstDay) throw TUsageError("--first-day is for --unit sessions", command);
    if (line.Other) throw TUsageError("--other is for --unit other", command);
}

// The options that only make sense together.
void CheckSessionOptions(const TCommandLine& line) {
    const TCommand command = line.Command;
    CheckTradingTimeOptions(line);
    const bool sessions = line.Unit == TCountUnit::Sessions;
    const bool onCalendar = line.Unit && CountsOnCalendar(*line.Unit);
    if (command == TCommand::Project || command == TCommand::Shift) {
        if (sessions && !line.Calendar) throw TUsageError("--unit sessions needs --calendar CODE", command);
        if (!onCalendar) {
            const char* lone = line.Calendar ? "--calendar" : line.HolidaysFile ? "--holidays" : line.FirstDay ? "--first-day" : nullptr;
            if (lone) throw TUsageError(std::string(lone) + " needs --unit sessions", command);
        }
    }
    if (command == TCommand::Ratios) {
        if (line.Unit && !onCalendar && *line.Unit != TCountUnit::Days)
            throw TUsageError("ratios count in --unit days, sessions, trading-hours or trading-minutes", command);
        if (sessions && !line.Calendar) throw TUsageError("--unit sessions needs --calendar CODE", command);
        if (!onCalendar && (line.Calendar || line.HolidaysFile))
            throw TUsageError(std::string(line.Calendar ? "--calendar" : "--holidays") +
                                  " needs --unit sessions, trading-hours or trading-minutes",
                              command);
        if (!line.PivotA || !line.PivotB) throw TUsageError("missing --from DATE or --to DATE", command);
        if (line.PivotC && line.Retrace) throw TUsageError("--extend-from and --retrace cannot both be given", command);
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

std::optional<TTradingUnit> LineTradingUnit(const TCommandLine& line) {
    return line.Unit ? TradingUnitOf(*line.Unit) : std::nullopt;
}

namespace {

// The edit distance of two names (insertions, deletions, substitutions,
// and swaps of two neighbours), for the suggestion of a mistyped name.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// " (did you mean 'NAME'?)" for the nearest of the known names, when it is
// near enough to be a slip of the fingers; "" otherwise.
std::string Suggestion(std::string_view given, const std::vector<std::string_view>& known) {
    std::string_view best;
    std::size_t bestDistance = SIZE_MAX;
    // A slip of the shift key counts for nothing: names are compared in lower case.
    const auto lower = [](std::string_view text) {
        std::string out(text);
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string givenLower = lower(given);
    for (std::string_view name : known) {
        const std::size_t distance = EditDistance(givenLower, lower(name));
        if (distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    // Near enough: about one slip in four letters, the dashes not counted.
    const std::size_t letters = given.size() - std::min(given.find_first_not_of('-'), given.size());
    if (best.empty() || bestDistance > std::max<std::size_t>(1, letters / 4)) return {};
    return " (did you mean '" + std::string(best) + "'?)";
}

// Takes a global option at args[i]; false when it is none. --now's value
// moves i on.
bool TakeGlobalOption(TCommandLine& line, std::string_view name, std::optional<std::string_view> inlineValue,
                      std::span<const std::string_view> args, std::size_t& i) {
    if (name == "--help" || name == "-h") {
        line.Help = true;
        return true;
    }
    if (name == "--version") {
        line.Version = true;
        return true;
    }
    if (name != "--now") return false;
    std::string_view value;
    if (inlineValue) {
        value = *inlineValue;
    } else {
        if (i + 1 == args.size()) throw TUsageError("--now needs a value", line.Command);
        value = args[++i];
    }
    line.Now = ParseNowText(value);
    if (!line.Now)
        throw TUsageError("--now '" + std::string(value) + "' is not YYYY-MM-DD[THH:MM[:SS[.mmm]]]", line.Command);
    return true;
}

// An option written --name=value: its name and value apart.
std::pair<std::string_view, std::optional<std::string_view>> SplitOption(std::string_view arg) {
    if (!arg.starts_with("--")) return {arg, std::nullopt};
    const std::size_t equals = arg.find('=');
    if (equals == std::string_view::npos) return {arg, std::nullopt};
    return {arg.substr(0, equals), arg.substr(equals + 1)};
}

}  // namespace

namespace {

// Standard input can be read once: two files named "-" would leave the
// second empty.
void CheckStandardInputOnce(const TCommandLine& line, TCommand command) {
    const std::pair<const char*, const std::optional<std::string>*> files[] = {
        {"--study", &line.StudyFile}, {"--prices", &line.Prices}, {"--holidays", &line.HolidaysFile}};
    const char* first = nullptr;
    for (const auto& [name, file] : files) {
        if (!*file || **file != "-") continue;
        if (first)
            throw TUsageError(std::string(first) + " and " + name +
                                  " both name standard input ('-'), which can be read only once",
                              command);
        first = name;
    }
}

}  // namespace

TCommandLine ParseCommandLine(std::span<const std::string_view> args) {
    TCommandLine line;
    std::size_t i = 0;

    // Global options, up to the command.
    for (; i < args.size(); ++i) {
        const auto [name, inlineValue] = SplitOption(args[i]);
        if (TakeGlobalOption(line, name, inlineValue, args, i)) {
            if (line.Help || line.Version) return line;
            continue;
        }
        if (name.starts_with("-"))
            throw TUsageError("unknown option '" + std::string(name) + "'" +
                                  Suggestion(name, {"--help", "--version", "--now"}),
                              TCommand::None);
        break;
    }
    if (i == args.size()) throw TUsageError("no command given", TCommand::None);

    const TCommandDefinition* definition = nullptr;
    for (const TCommandDefinition& d : kCommands)
        if (d.name == args[i]) definition = &d;
    if (!definition) {
        std::vector<std::string_view> names;
        for (const TCommandDefinition& d : kCommands) names.push_back(d.name);
        throw TUsageError("unknown command '" + std::string(args[i]) + "'" + Suggestion(args[i], names),
                          TCommand::None);
    }
    line.Command = definition->command;
    ++i;
    if (line.Command == TCommand::AstroEvents) {
        // astro --help is the help of astro events, its only subcommand.
        if (i < args.size() && args[i] == "events") ++i;
        else if (i == args.size() || (args[i] != "--help" && args[i] != "-h"))
            throw TUsageError(i == args.size() ? "astro: missing the subcommand 'events'"
                                               : "astro: unknown subcommand '" + std::string(args[i]) + "' (events)",
                              line.Command);
    }

    bool optionsEnded = false;
    for (; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const TOption* option = nullptr;
        const auto [name, inlineValue] = optionsEnded ? std::pair(arg, std::optional<std::string_view>())
                                                      : SplitOption(arg);
        if (!optionsEnded) {
            if (arg == "--") {
                optionsEnded = true;
                continue;
            }
            for (const TOption* o : definition->options)
                if (o->name == name) option = o;
            if (!option && TakeGlobalOption(line, name, inlineValue, args, i)) continue;
        }
        if (option) {
            std::string_view value;
            if (option->takesValue) {
                if (inlineValue) {
                    value = *inlineValue;
                } else {
                    if (i + 1 == args.size())
                        throw TUsageError(std::string(name) + " needs a value", definition->command);
                    value = args[++i];
                }
            } else if (inlineValue) {
                throw TUsageError(std::string(name) + " takes no value", definition->command);
            }
            option->apply(line, value);
            continue;
        }
        // Not an option of this command: its text, when it takes one and
        // the argument does not look like a mistyped option.
        if (!optionsEnded && arg.starts_with("-") && !definition->takesText) {
            std::vector<std::string_view> names = {"--help", "--version", "--now"};
            for (const TOption* o : definition->options) names.push_back(o->name);
            throw TUsageError("unknown option '" + std::string(name) + "'" + Suggestion(name, names),
                              definition->command);
        }
        if (definition->takesPaths) {
            line.Paths.emplace_back(arg);
            continue;
        }
        if (!definition->takesText) throw TUsageError("unexpected argument '" + std::string(arg) + "'", definition->command);
        if (line.Text) throw TUsageError("more than one text given ('" + std::string(arg) + "')", definition->command);
        line.Text = std::string(arg);
    }
    if (line.Version) return line;
    if (line.Help) return line;
    CheckSessionOptions(line);
    CheckStandardInputOnce(line, definition->command);
    CheckScanOptions(line);
    if (definition->command == TCommand::Backtest) CheckWalkForwardOptions(line);
    else if (definition->command == TCommand::Clusters && !line.StudyFile)
        throw TUsageError("missing --study FILE", definition->command);
    if (definition->takesText && !line.Text)
        throw TUsageError(definition->command == TCommand::Format ? "missing SERIAL" : "missing TEXT",
                          definition->command);
    if (definition->command == TCommand::Ledger) CheckLedgerOptions(line);
    const TCommand command = definition->command;
    if ((command == TCommand::Prices || command == TCommand::Pivots || command == TCommand::Cycles) && !line.Prices)
        throw TUsageError("missing --prices FILE", command);
    if (command == TCommand::AstroEvents) {
        if (!line.From || !line.To) throw TUsageError("missing --from DATE or --to DATE", command);
        if (*line.To < *line.From) throw TUsageError("--from comes after --to", command);
        if (line.Calendar && ParseCalendarName(*line.Calendar)->Bars)
            throw TUsageError("--calendar names the zone of the times: not bars", command);
    }
    if (command == TCommand::Cycles && line.MinPeriod && line.MaxPeriod && *line.MaxPeriod <= *line.MinPeriod)
        throw TUsageError("--max must be above --min", command);
    if (line.StartPivot && !line.Prices) throw TUsageError("--start-pivot needs --prices FILE", command);
    if (line.StartPivot && line.Start) throw TUsageError("--start and --start-pivot cannot both be given", command);
    // --calendar bars counts in the bars of --prices.
    const bool bars = line.Calendar && ParseCalendarName(*line.Calendar)->Bars;
    if (bars && !line.Prices) throw TUsageError("--calendar bars needs --prices FILE", command);
    if (line.Prices && !line.StartPivot && !bars && (command == TCommand::Project || command == TCommand::Shift))
        throw TUsageError("--prices is for --start-pivot or --calendar bars", command);
    if (line.Prices && !bars &&
        (command == TCommand::Diff || command == TCommand::Sessions || command == TCommand::Holidays ||
         command == TCommand::Ratios))
        throw TUsageError("--prices is for --calendar bars", command);
    if (definition->command == TCommand::Format) {
        line.Serial = ParseSerialText(*line.Text);
        if (!line.Serial)
            throw TUsageError("SERIAL '" + *line.Text + "' is not a decimal number such as 36609.75", definition->command);
    }
    return line;
}

}  // namespace horavant::cli
