// The command-line parser on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arguments.h"

namespace horavant::cli {
namespace {

TCommandLine Parse(std::vector<std::string_view> args) { return ParseCommandLine(args); }

// The message of the usage error, or "" when the arguments parse.
std::string UsageErrorOf(std::vector<std::string_view> args, TCommand* command = nullptr) {
    try {
        ParseCommandLine(args);
    } catch (const TUsageError& e) {
        if (command) *command = e.Command;
        return e.what();
    }
    return "";
}

TEST(ParseCommandLine, ValuesAreTakenWhateverTheyBeginWith) {
    const TCommandLine line = Parse({"shift", "--amount", "-360", "--start", "-", "--unit", "hours", "--other",
                                     "--sub", "--output", "csv"});
    EXPECT_EQ(line.Command, TCommand::Shift);
    EXPECT_EQ(line.Amount, "-360");
    EXPECT_EQ(line.Start, "-");
    EXPECT_EQ(line.Unit, TCountUnit::Hours);
    EXPECT_EQ(line.Other, "--sub");  // the value of --other, not the flag
    EXPECT_FALSE(line.Sub);
    EXPECT_EQ(line.Output, TOutputFormat::Csv);
}

TEST(ParseCommandLine, SessionOptions) {
    const TCommandLine project = Parse({"project", "--unit", "sessions", "--calendar", "XLON", "--holidays", "h.txt",
                                        "--first-day", "1"});
    EXPECT_EQ(project.Unit, TCountUnit::Sessions);
    EXPECT_EQ(project.Calendar, "XLON");
    EXPECT_EQ(project.HolidaysFile, "h.txt");
    EXPECT_EQ(project.FirstDay, TFirstDay::One);
    // The last --unit counts: days after sessions is a projection in days.
    const TCommandLine days = Parse({"project", "--unit", "sessions", "--unit", "days"});
    EXPECT_EQ(days.Unit, TCountUnit::Days);
    const TCommandLine list = Parse({"sessions", "--calendar", "weekdays", "--from", "2000-03-24", "--to", "2000-03-24"});
    EXPECT_EQ(list.Command, TCommand::Sessions);
    EXPECT_EQ(list.SessionFrom, 36609);
    EXPECT_EQ(list.SessionTo, 36609);
    EXPECT_FALSE(Parse({"diff", "--first-day", "0"}).Calendar.has_value());
    EXPECT_EQ(UsageErrorOf({"step", "--calendar", "XNYS"}), "unknown option '--calendar'");
    EXPECT_EQ(UsageErrorOf({"holidays", "--calendar", "XNYS", "--from", "2024-01-01", "--to", "2024-13-01"}),
              "--to '2024-13-01' is not a date YYYY-MM-DD");
}

TEST(ParseCommandLine, ProjectFlagsAndDefaults) {
    TCommandLine line = Parse({"project"});
    EXPECT_FALSE(line.Start || line.Count || line.Base || line.Other || line.Unit);
    EXPECT_FALSE(line.Backward || line.NaturalSquares || line.SquareOfNine || line.SquareRoots || line.Tangent);
    EXPECT_EQ(line.Output, TOutputFormat::Text);

    line = Parse({"project", "--backward", "--natural-squares", "--square-of-nine", "--square-roots", "--tangent",
                  "--count", "7", "--base", "  9", "--unit", "other", "--other", "29.5"});
    EXPECT_TRUE(line.Backward && line.NaturalSquares && line.SquareOfNine && line.SquareRoots && line.Tangent);
    EXPECT_EQ(line.Count, "7");
    EXPECT_EQ(line.Base, "  9");  // byte for byte
    EXPECT_EQ(line.Unit, TCountUnit::Other);
    EXPECT_EQ(line.Other, "29.5");
}

TEST(ParseCommandLine, PositionalTextsMayBeginWithAMinus) {
    struct Case {
        std::vector<std::string_view> args;
        std::string text;
    };
    const Case cases[] = {
        {{"number", "-2.25"}, "-2.25"},
        {{"count", "-14"}, "-14"},
        {{"parse", "--start"}, "--start"},  // not an option of parse
        {{"number", "--", "--help"}, "--help"},
        {{"count", "--", "--"}, "--"},
        {{"parse", ""}, ""},
        {{"parse", " 3/24/2000 "}, " 3/24/2000 "},
    };
    for (const Case& c : cases) {
        const TCommandLine line = Parse(c.args);
        EXPECT_EQ(line.Text, c.text);
        EXPECT_FALSE(line.Help);
    }
}

TEST(ParseCommandLine, FormatReadsItsSerialAndPattern) {
    TCommandLine line = Parse({"format", "-0.25", "--pattern", "yyyy-mm-dd hh:nn"});
    EXPECT_EQ(line.Serial, -0.25);
    EXPECT_EQ(line.Pattern, "yyyy-mm-dd hh:nn");
    line = Parse({"format", "--pattern", "--", "36609.5"});
    EXPECT_EQ(line.Pattern, "--");
    EXPECT_EQ(line.Serial, 36609.5);
    line = Parse({"format", "4.5e4"});
    EXPECT_EQ(line.Serial, 45000.0);
}

TEST(ParseCommandLine, NowComesBeforeTheCommand) {
    TCommandLine line = Parse({"--now", "2026-06-15T09:30:05.250", "diff"});
    ASSERT_TRUE(line.Now);
    EXPECT_EQ(line.Now->Year, 2026);
    EXPECT_EQ(line.Now->Hour, 9);
    EXPECT_EQ(line.Now->Second, 5);
    EXPECT_EQ(line.Now->Millisecond, 250);
    EXPECT_EQ(line.Command, TCommand::Diff);
}

// The global options stand before or after the command.
TEST(ParseCommandLine, GlobalOptionsAfterTheCommand) {
    const TCommandLine line = Parse({"diff", "--now=2026-06-15T09:30", "--output", "json"});
    ASSERT_TRUE(line.Now);
    EXPECT_EQ(line.Now->Hour, 9);
    EXPECT_EQ(line.Command, TCommand::Diff);
    EXPECT_TRUE(Parse({"pivots", "--version"}).Version);
    EXPECT_TRUE(Parse({"--version", "diff"}).Version);
}

// --name=value is --name value; the value may hold '=' and be empty.
TEST(ParseCommandLine, OptionEqualsValue) {
    const TCommandLine line = Parse({"shift", "--amount=-360", "--other==2", "--unit=hours", "--start="});
    EXPECT_EQ(line.Amount, "-360");
    EXPECT_EQ(line.Other, "=2");
    EXPECT_EQ(line.Unit, TCountUnit::Hours);
    EXPECT_EQ(line.Start, "");
    // A command's own text is never split.
    EXPECT_EQ(Parse({"number", "-1=2"}).Text, "-1=2");
}

// An ISO 8601 --start or --end is a value, the same under every locale; any
// other text is kept for the regional reading.
TEST(ParseCommandLine, IsoDateOptionsAreValues) {
    TCommandLine line = Parse({"diff", "--start", "2000-03-24", "--end", "2001-05-01T18:45:30.250"});
    EXPECT_EQ(line.StartValue, 36609.0);
    ASSERT_TRUE(line.EndValue);
    EXPECT_DOUBLE_EQ(*line.EndValue, 37012.0 + (18 * 3600 + 45 * 60 + 30.25) / 86400);
    EXPECT_EQ(line.Start, "2000-03-24");
    line = Parse({"project", "--start", "3/24/2000"});
    EXPECT_EQ(line.Start, "3/24/2000");
    EXPECT_FALSE(line.StartValue);
    line = Parse({"shift", "--start", "1899-12-29T06:00"});
    EXPECT_EQ(line.StartValue, -1.25);  // before 1900 the time of day is the fraction's magnitude
}

TEST(ParseCommandLine, Help) {
    EXPECT_TRUE(Parse({"-h"}).Help);
    EXPECT_TRUE(Parse({"pivots", "-h"}).Help);
    EXPECT_EQ(Parse({"pivots", "-h"}).Command, TCommand::Pivots);
    EXPECT_TRUE(Parse({"--help"}).Help);
    EXPECT_EQ(Parse({"--help"}).Command, TCommand::None);
    for (const char* command : {"project", "diff", "step", "shift", "parse", "format", "number", "count"}) {
        const TCommandLine line = Parse({command, "--help"});
        EXPECT_TRUE(line.Help) << command;
        EXPECT_NE(line.Command, TCommand::None);
        EXPECT_FALSE(HelpText(line.Command).empty());
        EXPECT_TRUE(HelpText(line.Command).starts_with("usage: horavant-cli " + std::string(command))) << command;
    }
}

TEST(ParseCommandLine, UsageErrors) {
    struct Case {
        std::vector<std::string_view> args;
        TCommand command;
        std::string message;
    };
    const Case cases[] = {
        {{}, TCommand::None, "no command given"},
        {{"--now", "2026-06-15"}, TCommand::None, "no command given"},
        {{"frobnicate"}, TCommand::None, "unknown command 'frobnicate'"},
        {{"-x", "diff"}, TCommand::None, "unknown option '-x'"},
        {{"--now"}, TCommand::None, "--now needs a value"},
        {{"--now", "2026-02-29", "diff"}, TCommand::None,
         "--now '2026-02-29' is not YYYY-MM-DD[THH:MM[:SS[.mmm]]]"},
        {{"diff", "--now", "2026-02-30"}, TCommand::Diff, "--now '2026-02-30' is not YYYY-MM-DD[THH:MM[:SS[.mmm]]]"},
        {{"projcet"}, TCommand::None, "unknown command 'projcet' (did you mean 'project'?)"},
        {{"pivot"}, TCommand::None, "unknown command 'pivot' (did you mean 'pivots'?)"},
        {{"zzz"}, TCommand::None, "unknown command 'zzz'"},
        {{"project", "--natural-sqares"}, TCommand::Project,
         "unknown option '--natural-sqares' (did you mean '--natural-squares'?)"},
        {{"project", "--count=", "--strenght", "2"}, TCommand::Project,
         "unknown option '--strenght' (did you mean '--strength'?)"},
        {{"--versoin"}, TCommand::None, "unknown option '--versoin' (did you mean '--version'?)"},
        {{"project", "--backward=yes"}, TCommand::Project, "--backward takes no value"},
        {{"diff", "--start", "2000-02-30"}, TCommand::Diff, "--start '2000-02-30' is not YYYY-MM-DD[THH:MM[:SS[.mmm]]]"},
        {{"diff", "--end=2000-03-24T24:00"}, TCommand::Diff,
         "--end '2000-03-24T24:00' is not YYYY-MM-DD[THH:MM[:SS[.mmm]]]"},
        {{"project", "--start"}, TCommand::Project, "--start needs a value"},
        {{"project", "--unit", "fortnights"}, TCommand::Project,
         "unknown unit 'fortnights' (minutes, hours, days, weeks, months, other, sessions, trading-hours or trading-minutes)"},
        // A value near a known one, in any case, is suggested in place of the list.
        {{"project", "--unit", "Days"}, TCommand::Project, "unknown unit 'Days' (did you mean 'days'?)"},
        {{"project", "--unit", "wekks"}, TCommand::Project, "unknown unit 'wekks' (did you mean 'weeks'?)"},
        {{"diff", "--unit", "trading-hour"}, TCommand::Diff, "unknown unit 'trading-hour' (did you mean 'trading-hours'?)"},
        {{"diff", "--output", "jsn"}, TCommand::Diff, "unknown output format 'jsn' (did you mean 'json'?)"},
        {{"project", "--output", "ICS"}, TCommand::Project, "unknown output format 'ICS' (did you mean 'ics'?)"},
        {{"sessions", "--calendar", "XNYZ"}, TCommand::Sessions, "unknown calendar 'XNYZ' (did you mean 'XNYS'?)"},
        {{"sessions", "--calendar", "wekdays"}, TCommand::Sessions, "unknown calendar 'wekdays' (did you mean 'weekdays'?)"},
        {{"sessions", "--calendar", "QQQQ"}, TCommand::Sessions,
         "unknown calendar 'QQQQ' (known calendars: " + KnownCalendarsText() + "; bars, bars+CODE)"},
        {{"PROJECT"}, TCommand::None, "unknown command 'PROJECT' (did you mean 'project'?)"},
        {{"project", "--COUNT", "3"}, TCommand::Project, "unknown option '--COUNT' (did you mean '--count'?)"},
        {{"--HELP"}, TCommand::None, "unknown option '--HELP' (did you mean '--help'?)"},
        {{"shift", "--output", "xml"}, TCommand::Shift, "unknown output format 'xml' (text, csv or json)"},
        {{"project", "--output", "xml"}, TCommand::Project, "unknown output format 'xml' (text, csv, json or ics)"},
        {{"diff", "--output", "ics"}, TCommand::Diff, "output format 'ics' is for project and clusters only (text, csv or json)"},
        {{"shift", "--output", "ics"}, TCommand::Shift, "output format 'ics' is for project and clusters only (text, csv or json)"},
        {{"step", "--output", "ics"}, TCommand::Step, "output format 'ics' is for project and clusters only (text, csv or json)"},
        {{"project", "--end", "x"}, TCommand::Project, "unknown option '--end'"},
        {{"diff", "-1"}, TCommand::Diff, "unknown option '-1'"},
        {{"diff", "3/24/2000"}, TCommand::Diff, "unexpected argument '3/24/2000'"},
        {{"diff", "--", "--start"}, TCommand::Diff, "unexpected argument '--start'"},
        {{"parse"}, TCommand::Parse, "missing TEXT"},
        {{"number", "1", "2"}, TCommand::Number, "more than one text given ('2')"},
        {{"format"}, TCommand::Format, "missing SERIAL"},
        {{"format", "--pattern"}, TCommand::Format, "--pattern needs a value"},
        {{"format", "36609,5"}, TCommand::Format, "SERIAL '36609,5' is not a decimal number such as 36609.75"},
        {{"format", "nan"}, TCommand::Format, "SERIAL 'nan' is not a decimal number such as 36609.75"},
        {{"format", "inf"}, TCommand::Format, "SERIAL 'inf' is not a decimal number such as 36609.75"},
        {{"format", "1e999"}, TCommand::Format, "SERIAL '1e999' is not a decimal number such as 36609.75"},
        {{"format", " 1"}, TCommand::Format, "SERIAL ' 1' is not a decimal number such as 36609.75"},
        // Standard input is read once: one option at most may name it.
        {{"sessions", "--calendar", "bars", "--from", "2024-01-01", "--to", "2024-02-01", "--prices", "-", "--holidays",
          "-"},
         TCommand::Sessions, "--prices and --holidays both name standard input ('-'), which can be read only once"},
        {{"cycles", "--holidays=-", "--prices", "-", "--calendar", "XNYS"}, TCommand::Cycles,
         "--prices and --holidays both name standard input ('-'), which can be read only once"},
    };
    for (const Case& c : cases) {
        TCommand command = TCommand::Count;
        EXPECT_EQ(UsageErrorOf(c.args, &command), c.message);
        EXPECT_EQ(command, c.command) << c.message;
    }
}

TEST(ParseNowText, AcceptsEachPrecisionAndRejectsTheRest) {
    struct Case {
        std::string_view text;
        bool valid;
    };
    const Case cases[] = {
        {"2026-06-15", true},          {"2026-06-15T09:30", true},     {"2026-06-15T09:30:59", true},
        {"2026-06-15T23:59:59.999", true}, {"0001-01-01", true},        {"9999-12-31", true},
        {"2024-02-29", true},          {"2026-02-29", false},          {"2100-02-29", false},
        {"0000-01-01", false},         {"2026-13-01", false},          {"2026-00-10", false},
        {"2026-06-31", false},         {"2026-06-15T24:00", false},    {"2026-06-15T09:60", false},
        {"2026-06-15T09:30:60", false}, {"2026-06-15T09", false},      {"2026-06-15T09:30:05.25", false},
        {"2026-06-15T09:30.250", false}, {"2026-6-15", false},          {"2026-06-15 09:30", false},
        {"2026-06-15T09:30Z", false},  {"", false},                    {"20260615", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseNowText(c.text).has_value(), c.valid) << c.text;
}

}  // namespace
}  // namespace horavant::cli
