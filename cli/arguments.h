#pragma once
// The command line of horavant-cli: global options, a command, its options
// and its one text.
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/backtest.h"
#include "analysis/walk_forward.h"
#include "astro/astro_events.h"
#include "base/clock.h"
#include "clusters/template.h"
#include "export/export_records.h"
#include "prices/pivots.h"
#include "projection/increments.h"
#include "sessions/calendars.h"
#include "sessions/count_unit.h"
#include "sessions/trading_time.h"

namespace horavant::cli {

enum class TCommand {
    None, Project, Diff, Step, Shift, Parse, Format, Number, Count, Prices, Pivots, Sessions, Holidays, Clusters, Study, Schema,
    Backtest, Cycles, Ratios, Ledger, Scan, AstroEvents
};

struct TCommandLine {
    bool Help = false;  // --help: the help of Command, or of the program when None
    bool Version = false;  // --version: the program's name and version
    std::optional<TLocalTime> Now;
    TCommand Command = TCommand::None;
    TOutputFormat Output = TOutputFormat::Text;

    // Texts given; an absent one takes the window's initial text.
    std::optional<std::string> Start, End, Count, Other, Base, Amount, Pattern;
    // --start and --end given as ISO 8601 (or the pivot of --start-pivot),
    // as values that every locale reads alike.
    std::optional<TSerialDateTime> StartValue, EndValue;
    std::optional<std::string> StudyFile;  // clusters, study: --study
    // --unit: an increment, sessions or a trading unit; absent, the
    // command's own (days, or the window's initial increment).
    std::optional<TCountUnit> Unit;
    bool Backward = false;
    bool NaturalSquares = false;
    bool SquareOfNine = false;
    bool SquareRoots = false;
    bool Tangent = false;
    bool Down = false;
    bool Sub = false;

    // Trading sessions: --calendar, --holidays, --first-day, and the ISO
    // days of --from and --to of sessions and holidays.
    std::optional<std::string> Calendar, HolidaysFile;
    std::optional<TFirstDay> FirstDay;
    std::optional<TSerialDay> SessionFrom, SessionTo;
    // sessions --hours: the hours of each session listed.
    bool Hours = false;

    // Price files: the file, the pivots' strength and kinds, the range of
    // pivots listed (serial values, the end inclusive), and the pivot that
    // starts a projection or shift (1 = the latest).
    std::optional<std::string> Prices;
    std::string Ticker;  // --ticker: the ticker of a file of several
    TDayMonthOrder DateOrder = TDayMonthOrder::NotNeeded;  // --date-order: dates such as 03/04/2024
    int Strength = kDefaultPivotStrength;
    TPivotKinds Kinds = TPivotKinds::Both;
    // --left and --right (each defaults to --strength), --plateau, --on, --swing.
    std::optional<int> Left, Right;
    TPlateauBar Plateau = TPlateauBar::First;
    TPivotPrices On = TPivotPrices::HighLow;
    std::optional<TSwingSize> Swing;
    std::optional<double> From, To;
    bool ToWholeDay = false;
    std::optional<int> StartPivot;

    // The back-test (--shifts, --match) and the cycle scan (--min, --max,
    // --top; the period limits as given, checked by the scan).
    int Shifts = kDefaultBacktestShifts;
    // The walk-forward (--walk-forward, --every; its --template and --ahead
    // are the scan's).
    bool WalkForward = false;
    std::optional<int> Every;
    // The clusters' chance (--draws, --seed).
    int Draws = kDefaultClusterDraws;
    uint64_t Seed = kDefaultClusterSeed;
    TBacktestMatch Match = TBacktestMatch::Any;
    std::optional<double> MinPeriod, MaxPeriod;
    std::optional<int> Top;

    // ratios: pivots A, B and C (--from, --to, --extend-from) as texts,
    // with the values of those given as ISO 8601; --ratios and --retrace.
    std::optional<std::string> PivotA, PivotB, PivotC;
    std::optional<TSerialDateTime> PivotAValue, PivotBValue, PivotCValue;
    std::optional<std::vector<double>> Ratios;
    bool Retrace = false;

    // The forecast ledger: its file (--ledger), the study's next sessions
    // to record (--ahead, as the scan's), and the calls listed (--symbol, --open, --settled).
    std::optional<std::string> LedgerFile;
    std::string Symbol;
    bool OpenOnly = false, SettledOnly = false;

    // The watch-list scan: --template, --list and --ahead, and the price
    // files and folders named (study: its one TEMPLATE).
    std::optional<std::string> TemplateFile, ListFile;
    std::optional<int> Ahead;
    std::vector<std::string> Paths;

    std::optional<std::string> Text;  // the positional text of parse, format, number, count; ledger's action
    // astro events: --bodies, --kinds, --angles and --helio (--from, --to
    // and --calendar as above).
    TAstroQuery Astro;

    std::optional<double> Serial;     // format: the value of its text
};

// A command line that cannot be used; Command names the command whose usage
// to show (None for the program's).
class TUsageError : public std::runtime_error {
public:
    TUsageError(const std::string& message, TCommand command) : std::runtime_error(message), Command(command) {}
    TCommand Command;
};

// Parses the arguments after the program name. Raises TUsageError.
TCommandLine ParseCommandLine(std::span<const std::string_view> args);

// Reads YYYY-MM-DD[THH:MM[:SS[.mmm]]], every field in range; nothing otherwise.
std::optional<TLocalTime> ParseNowText(std::string_view text);

// A C-locale decimal such as 36609.5, -0.25 or 4.5e4 (not inf or nan), the
// whole text; nothing otherwise.
std::optional<double> ParseSerialText(std::string_view text);

// The trading unit --unit gives, or nothing.
std::optional<TTradingUnit> LineTradingUnit(const TCommandLine& line);

// The help of the program (None) or of a command.
std::string_view HelpText(TCommand command);
// The short usage line of the program (None) or of a command.
std::string_view UsageText(TCommand command);

}  // namespace horavant::cli
