#include "arguments.h"

namespace horavant::cli {

std::string_view UsageText(TCommand command) {
    switch (command) {
    case TCommand::None:
        return "usage: horavant-cli [--now YYYY-MM-DD[THH:MM[:SS[.mmm]]]] COMMAND [OPTIONS]\n"
               "commands: project diff step shift parse format number count prices pivots sessions holidays\n"
               "          clusters study "
               "(horavant-cli --help, horavant-cli COMMAND --help)\n";
    case TCommand::Project:
        return "usage: horavant-cli project [--start TEXT] [--count TEXT] [--unit UNIT] [--other TEXT]\n"
               "                            [--backward] [--base TEXT] [--natural-squares] [--square-of-nine]\n"
               "                            [--square-roots] [--tangent] [--output text|csv|json|ics]\n"
               "                            [--start-pivot K --prices FILE [--strength N] [--kind KIND]]\n"
               "                            [--unit sessions --calendar CODE [--holidays FILE] [--first-day 0|1]]\n";
    case TCommand::Diff:
        return "usage: horavant-cli diff [--start TEXT] [--end TEXT] [--output text|csv|json]\n"
               "                         [--calendar CODE] [--holidays FILE] [--first-day 0|1]\n";
    case TCommand::Step:
        return "usage: horavant-cli step [--end TEXT] [--down] [--start TEXT]\n";
    case TCommand::Shift:
        return "usage: horavant-cli shift [--start TEXT] [--amount TEXT] [--unit UNIT] [--other TEXT] [--sub]\n"
               "                          [--output text|csv|json]\n"
               "                          [--start-pivot K --prices FILE [--strength N] [--kind KIND]]\n"
               "                          [--unit sessions --calendar CODE [--holidays FILE] [--first-day 0|1]]\n";
    case TCommand::Parse: return "usage: horavant-cli parse TEXT\n";
    case TCommand::Format: return "usage: horavant-cli format SERIAL [--pattern PATTERN]\n";
    case TCommand::Number: return "usage: horavant-cli number TEXT\n";
    case TCommand::Count: return "usage: horavant-cli count TEXT\n";
    case TCommand::Prices: return "usage: horavant-cli prices --prices FILE [--ticker NAME] [--output text|csv|json]\n";
    case TCommand::Pivots:
        return "usage: horavant-cli pivots --prices FILE [--ticker NAME] [--strength N] [--left N] [--right N]\n"
               "                           [--plateau first|middle|none] [--on high-low|close] [--swing SIZE]\n"
               "                           [--kind high|low|both] [--from DATE] [--to DATE] [--output text|csv|json]\n";
    case TCommand::Sessions:
        return "usage: horavant-cli sessions --calendar CODE --from YYYY-MM-DD --to YYYY-MM-DD [--holidays FILE]\n"
               "                             [--output text|csv|json]\n";
    case TCommand::Holidays:
        return "usage: horavant-cli holidays --calendar CODE --from YYYY-MM-DD --to YYYY-MM-DD [--holidays FILE]\n"
               "                             [--output text|csv|json]\n";
    case TCommand::Clusters: return "usage: horavant-cli clusters --study FILE [--output text|csv|json|ics]\n";
    case TCommand::Study: return "usage: horavant-cli study --study FILE\n";
    }
    return {};
}


// What every command that counts sessions says about calendars.
#define HORAVANT_SESSIONS_HELP                                                              \
    "Trading sessions: the weekdays on which an exchange is open. --calendar CODE\n"       \
    "chooses XNYS (New York Stock Exchange, also for Nasdaq), XLON (London Stock\n"        \
    "Exchange), XETR (Xetra, Frankfurt), XTSE (Toronto Stock Exchange) or weekdays\n"      \
    "(Monday to Friday, no holidays). --holidays FILE adds closures: a text file of\n"     \
    "ISO dates YYYY-MM-DD, one per line, each optionally followed by a name, with #\n"     \
    "comments; or an iCalendar file whose all-day events are the closures. A bad\n"        \
    "line is an error naming the file and the line, and nothing is added.\n"               \
    "--first-day 0 (the default): the start is day 0 and the next session day 1.\n"        \
    "--first-day 1: the start's own session is day 1, so the start must be a session.\n"   \
    "The built-in calendars know their holidays for 1990 to 2030; a count that reaches\n"  \
    "outside those years closes only weekends there, and says so in one warning line\n"   \
    "on standard error (the exit status stays 0). XETR's closures on Whit Monday and\n"  \
    "the Day of German Unity in 2000 to 2021 are known only in part, and a count\n"      \
    "there warns so too.\n"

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
               "  prices    what a price file holds, as read\n"
               "  pivots    the swing highs and lows of a price file\n"
               "  sessions  the sessions of a trading calendar between two dates\n"
               "  holidays  the closed weekdays of a trading calendar between two dates\n"
               "  clusters  the time clusters of a study: where the cycles of several pivots meet\n"
               "  study     a study read and written back with every default filled in\n"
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
               "  --unit sessions    count in trading sessions of --calendar CODE (needed):\n"
               "                     each cycle's offset in days, computed as for days, is\n"
               "                     rounded half away from zero to whole sessions, and the\n"
               "                     line's date is that many sessions after the start\n"
               "                     (before it with --backward), at the start's time of day\n"
               "  --calendar CODE    the trading calendar\n"
               "  --holidays FILE    closures added to the calendar\n"
               "  --first-day 0|1    the counting convention (default 0)\n"
               "  --start-pivot K    start at the K-th most recent pivot of --prices (1 = the\n"
               "                     latest), as the date-time text the window shows\n"
               "  --prices FILE      the price file of --start-pivot\n"
               "  --ticker NAME      the ticker of a price file of several\n"
               "  --strength N       the pivots' strength, 1 to 100 (default 5)\n"
               "  --kind KIND        high, low or both (default both)\n"
               "  --left N, --right N, --plateau BAR, --on PRICES, --swing SIZE\n"
               "                     the pivot rule, as for the pivots command\n"
               "\n"
               "In sessions the header line is followed by \"Calendar: CODE sessions, day N\";\n"
               "csv and json records end in a field calendar with the same text, and ics\n"
               "states it in the property X-HORAVANT-CALENDAR.\n"
               "\n"
               HORAVANT_SESSIONS_HELP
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
               "  --calendar CODE  also count the trading sessions between the dates\n"
               "  --holidays FILE  closures added to the calendar (weekdays when none is given)\n"
               "  --first-day 0|1  day 0 counts the sessions after the start up to the end;\n"
               "                   day 1 counts the start's own session too (default 0)\n"
               "\n"
               "With a calendar the twelve lines are followed by \"Sessions: N\" (negative when\n"
               "the end comes first) and \"Calendar: CODE sessions, day N\"; csv and json add\n"
               "the records sessions and calendar.\n"
               "\n"
               HORAVANT_SESSIONS_HELP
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
               "  --unit sessions  move by whole trading sessions of --calendar CODE (needed);\n"
               "                   a fractional amount is an error\n"
               "  --calendar CODE  the trading calendar\n"
               "  --holidays FILE  closures added to the calendar\n"
               "  --first-day 0|1  with 1, the start (which must be a session) is session 1\n"
               "  --start-pivot K  start at the K-th most recent pivot of --prices (1 = the\n"
               "                   latest), as the date-time text the window shows\n"
               "  --prices FILE    the price file of --start-pivot\n"
               "  --ticker NAME    the ticker of a price file of several\n"
               "  --strength N     the pivots' strength, 1 to 100 (default 5)\n"
               "  --kind KIND      high, low or both (default both)\n"
               "  --left N, --right N, --plateau BAR, --on PRICES, --swing SIZE\n"
               "                   the pivot rule, as for the pivots command\n"
               "\n"
               "csv and json: one record with text, iso and serial (as for project). In\n"
               "sessions the text is followed by the line \"Calendar: CODE sessions, day N\",\n"
               "and the record by a field calendar.\n"
               "\n"
               HORAVANT_SESSIONS_HELP;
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
    case TCommand::Prices:
        return "usage: horavant-cli prices --prices FILE [--output FORMAT]\n"
               "\n"
               "What was read from a price file: the layout found, the separator, the decimal\n"
               "mark, how the day/month order was settled, the count of bars, the first and\n"
               "last dates, the rows skipped for a missing value and the duplicate times (the\n"
               "later row is kept). Then one line per bar, oldest first:\n"
               "YYYY-MM-DD[THH:MM:SS], open, high, low, close and volume, separated by tabs;\n"
               "the time is written when some bar has one. Prices are the shortest decimals\n"
               "that read back as the same doubles, with '.'.\n"
               "\n"
               "  --prices FILE    the price file (Yahoo Finance, yfinance, Stooq, MetaStock,\n"
               "                   MetaTrader 5, NinjaTrader, TradingView, Alpha Vantage,\n"
               "                   Investing.com, generic, European or German CSV, close-only)\n"
               "  --ticker NAME    the ticker to read of a file of several (yfinance's Ticker\n"
               "                   row, or a ticker column); without it such a file is refused\n"
               "  --output FORMAT  text, csv (time,open,high,low,close,volume; CRLF) or json\n"
               "                   (an object of the summary's values and an array of bars)\n";
    case TCommand::Pivots:
        return "usage: horavant-cli pivots --prices FILE [OPTIONS]\n"
               "\n"
               "The swing highs and lows, oldest first, one per line:\n"
               "YYYY-MM-DD[THH:MM:SS], high or low, and the price, separated by tabs. A swing\n"
               "high of left strength L and right strength R is a bar whose high is strictly\n"
               "above the highs of the L bars before it and the R bars after it; a swing low\n"
               "likewise with the lows. A plateau, a run of equal highs strictly above the L\n"
               "bars before it and the R bars after it, is one swing high on the run's first\n"
               "bar (--plateau). A close-only file uses the close for both. The first L and\n"
               "last R bars are never pivots.\n"
               "With --swing SIZE the pivots are ZigZag swings instead: highs and lows\n"
               "alternate, each confirmed once the price has moved SIZE away from it (5%: of\n"
               "its price; 2atr: twice the average true range of 14 bars, Wilder's; 2atr20:\n"
               "of 20 bars); the last one, not yet confirmed, ends in \"unconfirmed\".\n"
               "\n"
               "  --prices FILE    the price file\n"
               "  --ticker NAME    the ticker of a price file of several\n"
               "  --strength N     1 to 100 (default 5), on both sides\n"
               "  --left N         the bars before a pivot, 1 to 100 (default --strength)\n"
               "  --right N        the bars after a pivot, 1 to 100 (default --strength)\n"
               "  --plateau BAR    the bar of a plateau that is its pivot: first (the\n"
               "                   default), middle (the earlier of two), or none\n"
               "  --on PRICES      high-low (the default) or close: the pivots of closes\n"
               "  --swing SIZE     ZigZag swings of SIZE: 5% or 2atr or 2atr20\n"
               "  --kind KIND      high, low or both (default both)\n"
               "  --from DATE      only pivots at or after DATE (YYYY-MM-DD[THH:MM[:SS]])\n"
               "  --to DATE        only pivots at or before DATE (a date alone: all of that day)\n"
               "  --output FORMAT  text, csv (time,kind,price,strength, or with --swing\n"
               "                   time,kind,price,confirmed; CRLF) or json\n";
    case TCommand::Sessions:
        return "usage: horavant-cli sessions --calendar CODE --from DATE --to DATE [OPTIONS]\n"
               "\n"
               "The sessions from DATE to DATE (both included, YYYY-MM-DD), one per line as\n"
               "YYYY-MM-DD.\n"
               "\n"
               "  --holidays FILE  closures added to the calendar\n"
               "  --output FORMAT  text, csv (the column date) or json (objects with date)\n"
               "\n"
               HORAVANT_SESSIONS_HELP;
    case TCommand::Holidays:
        return "usage: horavant-cli holidays --calendar CODE --from DATE --to DATE [OPTIONS]\n"
               "\n"
               "The weekdays from DATE to DATE (both included, YYYY-MM-DD) on which the\n"
               "exchange is closed, one per line: YYYY-MM-DD, a tab, the holiday's name. A\n"
               "holiday on a weekend moved to a weekday is named with \"(observed)\".\n"
               "\n"
               "  --holidays FILE  closures added to the calendar\n"
               "  --output FORMAT  text, csv (the columns date, name) or json\n"
               "\n"
               HORAVANT_SESSIONS_HELP;
    case TCommand::Clusters:
        return "usage: horavant-cli clusters --study FILE [--output FORMAT]\n"
               "\n"
               "The study FILE (JSON; see the README) names pivots and the cycle sets projected\n"
               "from each. Every line of a cycle set except the start is a hit on its date (with\n"
               "a calendar, on its session: the first on or after it), kept when it lies in\n"
               "[from, to]. A day's score is the number of hits within tolerance days (sessions)\n"
               "of it; a cluster is a maximal run of days scoring minHits or more, reported by\n"
               "its peak (the highest score, the earliest on a tie), the score, the pivots among\n"
               "the hits within tolerance of the peak, its first and last day, and those hits.\n"
               "Clusters are listed by score, then by date. Dates are YYYY-MM-DD.\n"
               "\n"
               "  --study FILE     the study; its file paths are relative to its folder\n"
               "  --output FORMAT  text, csv, json or ics\n"
               "\n"
               "text: a summary line, then per cluster a line \"<peak>\\tscore N\\tP pivots\\t<first> to\n"
               "<last>\" and one line per hit \"  <date>\\t<pivot>\\t<cycle set>\\t<label>\". csv (CRLF)\n"
               "and json: one record per hit with cluster (its rank), peak, score, pivots, first,\n"
               "last, pivot, cycleSet, cycle, label, date, value (the line's date-time,\n"
               "YYYY-MM-DDTHH:MM:SS.mmm) and counting (\"calendar days\" or \"XNYS sessions, day\n"
               "0\"). ics: one all-day event per cluster peak, SUMMARY \"Time cluster: N hits from\n"
               "P pivots\", the hits in DESCRIPTION. When the average day scores half of minHits\n"
               "or more, a warning line goes to standard error (the exit status stays 0).\n";
    case TCommand::Study:
        return "usage: horavant-cli study --study FILE\n"
               "\n"
               "The study read and written back as JSON with every default filled in (from and\n"
               "to as the range of the hits when the study leaves them open; the names of\n"
               "pivots and cycle sets), so that you see what the program understood.\n";
    }
    return {};
}

}  // namespace horavant::cli
