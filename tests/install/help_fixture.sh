#!/bin/sh
# A stand-in for horavant-cli for the completion's test: help in the shapes
# commands use besides the built program's own (options only in usage lines,
# values listed in a METAVAR, FILE values).
case "$*" in
--help)
    cat <<'TEXT'
usage: horavant-cli [--now YYYY-MM-DD] COMMAND [OPTIONS]

commands:
  sessions  the sessions of a calendar
  pivots    the pivots of a price file

options:
  --now YYYY-MM-DD  fix the clock
TEXT
    ;;
"sessions --help")
    cat <<'TEXT'
usage: horavant-cli sessions --calendar CODE --from YYYY-MM-DD [--holidays FILE]
                             [--first-day 0|1] [--output text|csv|json] [--verbose]

The sessions from --from on.
TEXT
    ;;
"pivots --help")
    cat <<'TEXT'
usage: horavant-cli pivots --prices FILE [OPTIONS]

  --prices FILE    the price file
  --kind KIND      high, low or both (default both)
  --strength N     the pivots' strength, 1 to 100 (default 5)
  --side 0|1       the side
TEXT
    ;;
*) exit 2 ;;
esac
