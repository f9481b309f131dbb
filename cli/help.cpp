#include "arguments.h"

namespace horavant::cli {

std::string_view UsageText(TCommand command) {
    switch (command) {
    case TCommand::None:
        return "usage: horavant-cli [--now YYYY-MM-DD[THH:MM[:SS[.mmm]]]] COMMAND [OPTIONS]\n"
               "commands: project diff step shift parse format number count "
               "(horavant-cli --help, horavant-cli COMMAND --help)\n";
    case TCommand::Project:
        return "usage: horavant-cli project [--start TEXT] [--count TEXT] [--unit UNIT] [--other TEXT]\n"
               "                            [--backward] [--base TEXT] [--natural-squares] [--square-of-nine]\n"
               "                            [--square-roots] [--tangent] [--output text|csv|json|ics]\n";
    case TCommand::Diff:
        return "usage: horavant-cli diff [--start TEXT] [--end TEXT] [--output text|csv|json]\n";
    case TCommand::Step:
        return "usage: horavant-cli step [--end TEXT] [--down] [--start TEXT]\n";
    case TCommand::Shift:
        return "usage: horavant-cli shift [--start TEXT] [--amount TEXT] [--unit UNIT] [--other TEXT] [--sub]\n"
               "                          [--output text|csv|json]\n";
    case TCommand::Parse: return "usage: horavant-cli parse TEXT\n";
    case TCommand::Format: return "usage: horavant-cli format SERIAL [--pattern PATTERN]\n";
    case TCommand::Number: return "usage: horavant-cli number TEXT\n";
    case TCommand::Count: return "usage: horavant-cli count TEXT\n";
    }
    return {};
}

std::string_view HelpText(TCommand command) {
    switch (command) {
    case TCommand::None:
        return "horavant-cli: the calculations of the Horavant calculator, for scripts.\n"
               "\n"
               "usage: horavant-cli [--now YYYY-MM-DD[THH:MM[:SS[.mmm]]]] COMMAND [OPTIONS]\n"
               "\n"
               "commands:\n"
               "  project   the dates of a run of time cycles (the Run button)\n"
               "  diff      the time between two dates, in twelve lines\n"
               "  step      the end date moved a day, then the time between the two dates\n"
               "  shift     a date moved by an amount of time increments\n"
               "  parse     the serial value of a date-time text\n"
               "  format    a serial value written under a pattern\n"
               "  number    a number text read and written back\n"
               "  count     a count text read, in decimal\n"
               "\n"
               "options:\n"
               "  --now YYYY-MM-DD[THH:MM[:SS[.mmm]]]  fix the clock (below)\n"
               "  --help                               this help; COMMAND --help, the help of a command\n"
               "  --version                            the program's name and version\n"
               "\n"
               "--now fixes the clock: the current date-time of the default texts, and the year of\n"
               "two-digit years and of dates without a year. Without it, the local clock.\n"
               "Dates, times and numbers follow the process locale (LC_ALL, LC_TIME, LC_NUMERIC,\n"
               "LANG); under C or POSIX, the United States settings.\n"
               "\n"
               "An option that takes a value takes the next argument, whatever it begins with;\n"
               "'--' ends the options. Each line printed is the line the window shows for the\n"
               "same inputs. On an error the lines already made stay on standard output, the\n"
               "error's message goes to standard error and the exit status is 1; a command line\n"
               "that cannot be used gives exit status 2.\n";
    case TCommand::Project:
        return "usage: horavant-cli project [OPTIONS]\n"
               "\n"
               "The header \"Starting Date:  <start>\", then the lines of cycles 1 to count.\n"
               "\n"
               "  --start TEXT       the start date-time (default: the current date-time)\n"
               "  --count TEXT       the number of cycles (default 25)\n"
               "  --unit UNIT        minutes, hours, days, weeks, months or other (default days)\n"
               "  --other TEXT       the length in days of the unit 'other' (default 365.2422)\n"
               "  --backward         count backward (default forward)\n"
               "  --base TEXT        the base number (default 100), always read\n"
               "  --natural-squares  offsets of x squared increments, lines labelled x squared\n"
               "  --square-of-nine   offsets of (square root of base + x) squared increments\n"
               "  --square-roots     offsets of square root of x times base increments\n"
               "  --tangent          offsets of tan(x degrees) times base increments\n"
               "  --output FORMAT    text (the lines), csv, json or ics\n"
               "\n"
               "csv: a header row, then one row per line with the columns cycle, label, text,\n"
               "iso, serial; the start is the row of cycle 0 with an empty label. iso is\n"
               "YYYY-MM-DDTHH:MM:SS.mmm, empty outside the years 1 to 9999; serial is the value\n"
               "in days since 30 December 1899. Rows end in CRLF. json: the same records as an\n"
               "array of objects. A projection that fails part-way leaves its rows so far (a\n"
               "json array stays unclosed).\n"
               "\n"
               "ics: an iCalendar file (RFC 5545) with one event per line, the start included:\n"
               "SUMMARY \"Cycle <label> (<mode>)\" or \"Starting Date (<mode>)\", DTSTART a\n"
               "floating local date-time, or a DATE when the time is midnight. A line outside\n"
               "the years 1 to 9999 is left out, and the count of those stands in the\n"
               "calendar's X-HORAVANT-COMMENT property. That count comes before the events, so\n"
               "the lines cannot be written as they are made: the projection is made once to\n"
               "count and once to write, and a projection that fails writes no calendar at\n"
               "all. The UIDs follow from the options' texts and choices, so the same command\n"
               "line gives the same UIDs and a calendar program updates its events on a new\n"
               "import. DTSTAMP is the current UTC time; with --now it is the --now date-time\n"
               "written as UTC, so that the same command gives the same file.\n";
    case TCommand::Diff:
        return "usage: horavant-cli diff [--start TEXT] [--end TEXT] [--output FORMAT]\n"
               "\n"
               "The time from start to end in minutes, hours, days, weeks, months and years,\n"
               "a separator line, and the breakdown into years, weeks, days, hours, minutes.\n"
               "\n"
               "  --start TEXT     the start (default 3/24/2000)\n"
               "  --end TEXT       the end (default: the current date-time)\n"
               "  --output FORMAT  text (the twelve lines), csv or json\n"
               "\n"
               "csv: a header row, then one row per figure with the columns unit, value; the\n"
               "units are minutes, hours, days, weeks, months, years, breakdown_years,\n"
               "breakdown_weeks, breakdown_days, breakdown_hours, breakdown_minutes and the\n"
               "value is the number text of the line. json: the same records as an array.\n";
    case TCommand::Step:
        return "usage: horavant-cli step [--end TEXT] [--down] [--start TEXT]\n"
               "\n"
               "What one click of the spin button beside the end date does: the end text is\n"
               "moved one day on (back with --down) and the time between the two dates is\n"
               "measured again. The first line is the new end text; the twelve lines of the\n"
               "interval follow, as diff prints them for that end text.\n"
               "\n"
               "  --end TEXT    the end text (default: the current date-time)\n"
               "  --down        one day back\n"
               "  --start TEXT  the start of the interval (default 3/24/2000)\n"
               "\n"
               "A bad end text fails before anything is printed; a bad start fails after the\n"
               "new end text.\n";
    case TCommand::Shift:
        return "usage: horavant-cli shift [OPTIONS]\n"
               "\n"
               "The start moved by amount increments, forward (back with --sub).\n"
               "\n"
               "  --start TEXT     the date-time to move (default: the current date-time)\n"
               "  --amount TEXT    the number of increments (default 360)\n"
               "  --unit UNIT      minutes, hours, days, weeks, months or other (default days)\n"
               "  --other TEXT     the length in days of the unit 'other' (default 365.2422)\n"
               "  --sub            subtract instead of add\n"
               "  --output FORMAT  text (the one line), csv or json\n"
               "\n"
               "csv and json: one record with text, iso and serial (as for project).\n";
    case TCommand::Parse:
        return "usage: horavant-cli parse TEXT\n"
               "\n"
               "The serial value (days since 30 December 1899) of the date-time text, as the\n"
               "shortest decimal that reads back as the same double.\n";
    case TCommand::Format:
        return "usage: horavant-cli format SERIAL [--pattern PATTERN]\n"
               "\n"
               "The serial value SERIAL (a decimal with '.', such as 36609.75) written under\n"
               "PATTERN, by default \"C\" (the short date and, unless it is midnight, the long\n"
               "time).\n";
    case TCommand::Number:
        return "usage: horavant-cli number TEXT\n"
               "\n"
               "The number text read and written back in the general format of 15 significant\n"
               "digits, as every number of the results is written.\n";
    case TCommand::Count:
        return "usage: horavant-cli count TEXT\n"
               "\n"
               "The count text (decimal, or hexadecimal with $, x or 0x) read as a 32-bit\n"
               "signed count, in decimal.\n";
    }
    return {};
}

}  // namespace horavant::cli
