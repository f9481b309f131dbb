#!/usr/bin/python3
"""Reads the calendars of horavant-cli back with a real iCalendar parser
(Debian's python3-icalendar) and checks what a calendar program would see:
the events, their summaries, the kind of their start (a date or a floating
date-time), their UIDs, the count of the lines left out, and texts that need
escaping and folding.

usage: ics_readback.py PATH-TO-HORAVANT-CLI
"""
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile

try:
    import icalendar
except ImportError:
    sys.exit("python3-icalendar is not installed (apt-get install python3-icalendar)")

CLI = sys.argv[1]
# The test locale's source, with its AM/PM line left to each test.
LOCALE_TEMPLATE = sys.argv[2]
FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAILED: " + what, file=sys.stderr)


def run(args, env=None):
    result = subprocess.run([CLI] + args, capture_output=True, env=env or {"LC_ALL": "C"}, timeout=120)
    if result.returncode != 0:
        raise AssertionError("horavant-cli %s: status %d, %s" % (args, result.returncode, result.stderr))
    return result.stdout


def raw_lines_are_valid(ics, name):
    """CRLF line ends only, and no physical line longer than 75 octets."""
    check(ics.endswith(b"\r\n"), name + ": ends in CRLF")
    lines = ics.split(b"\r\n")[:-1]
    check(all(b"\n" not in line and b"\r" not in line for line in lines), name + ": no bare CR or LF")
    check(all(len(line) <= 75 for line in lines), name + ": no line longer than 75 octets")


def events_of(ics):
    calendar = icalendar.Calendar.from_ical(ics)
    check(calendar.name == "VCALENDAR", "the file is a calendar")
    check(str(calendar.get("VERSION")) == "2.0", "VERSION 2.0")
    return calendar, list(calendar.walk("VEVENT"))


def test_events_summaries_starts_and_uids():
    args = ["--now", "2026-12-22T15:10:30", "project", "--start", "3/24/2000", "--count", "3",
            "--unit", "hours", "--tangent", "--output", "ics"]
    ics = run(args)
    raw_lines_are_valid(ics, "tangent hours")
    calendar, events = events_of(ics)
    check(len(events) == 4, "four events: the start and three cycles (got %d)" % len(events))
    check(calendar.get("X-HORAVANT-COMMENT") is None, "no comment when nothing is left out")
    summaries = [str(e.get("SUMMARY")) for e in events]
    check(summaries == ["Starting Date (tangent)", "Cycle 1 (tangent)", "Cycle 2 (tangent)", "Cycle 3 (tangent)"],
          "summaries: %s" % summaries)

    starts = [e.decoded("DTSTART") for e in events]
    # Midnight is a DATE; any other time a floating date-time (no zone).
    check(type(starts[0]) is datetime.date and starts[0] == datetime.date(2000, 3, 24),
          "the start at midnight is a DATE: %r" % (starts[0],))
    for start in starts[1:]:
        check(isinstance(start, datetime.datetime) and start.tzinfo is None,
              "a cycle's start is a floating date-time: %r" % (start,))
    check(starts[1] == datetime.datetime(2000, 3, 24, 1, 44, 43), "cycle 1 at 1:44:43 AM: %r" % (starts[1],))

    text = run(args[:-2]).decode().splitlines()
    check([str(e.get("DESCRIPTION")) for e in events] == text, "each DESCRIPTION is the line the window shows")

    stamps = [e.decoded("DTSTAMP") for e in events]
    check(all(s.utcoffset() == datetime.timedelta(0) and s.replace(tzinfo=None) == datetime.datetime(2026, 12, 22, 15, 10, 30)
              for s in stamps), "DTSTAMP is the fixed clock as UTC: %s" % stamps)

    uids = [str(e.get("UID")) for e in events]
    check(len(set(uids)) == 4, "the UIDs differ from each other")
    prefixes = {re.fullmatch(r"([0-9a-f]{16})-(\d+)@horavant", uid).group(1) for uid in uids}
    check(len(prefixes) == 1, "one run, one UID prefix: %s" % uids)
    check([uid.split("-")[1] for uid in uids] == ["0@horavant", "1@horavant", "2@horavant", "3@horavant"],
          "the UIDs number the lines: %s" % uids)
    again = [str(e.get("UID")) for e in events_of(run(args))[1]]
    check(again == uids, "the same command gives the same UIDs")
    other = [str(e.get("UID")) for e in events_of(run(args[:-2] + ["--backward", "--output", "ics"]))[1]]
    check(not set(other) & set(uids), "another run gives other UIDs")


def test_values_outside_the_calendar_are_counted():
    ics = run(["--now", "2026-12-22", "project", "--start", "12/1/9999", "--count", "3", "--unit", "months",
               "--output", "ics"])
    raw_lines_are_valid(ics, "past 9999")
    calendar, events = events_of(ics)
    check(len(events) == 2, "the start and cycle 1 stay (got %d)" % len(events))
    check([str(e.get("SUMMARY")) for e in events] == ["Starting Date (equal steps)", "Cycle 1 (equal steps)"],
          "the summaries of the events kept")
    check(events[1].decoded("DTSTART") == datetime.datetime(9999, 12, 31, 10, 29, 3), "cycle 1 on 12/31/9999")
    check(str(calendar.get("X-HORAVANT-COMMENT")) == "2 lines lie outside years 1 to 9999 and were left out",
          "the comment counts the two lines left out: %r" % calendar.get("X-HORAVANT-COMMENT"))




def test_texts_that_need_escaping_and_folding():
    """Date texts with commas, semicolons, a backslash, letters of two and
    three octets, and lines long enough to fold, from a locale built here."""
    work = tempfile.mkdtemp(prefix="horavant-ics-")
    try:
        with open(LOCALE_TEMPLATE) as template, open(os.path.join(work, "hv_ICS"), "w") as f:
            f.write(template.read().replace(
                "@AM_PM@", r'"am; before noon, a back\slash and a long marker to fold";"<U20AC>ftern<U00F6><U00F6>n; p,m"'))
        out = os.path.join(work, "hv_ICS.UTF-8")
        # localedef warns about the categories left out; -c writes the locale anyway.
        subprocess.run(["localedef", "-c", "-i", os.path.join(work, "hv_ICS"), "-f", "UTF-8", out],
                       capture_output=True)
        check(os.path.exists(os.path.join(out, "LC_TIME")), "localedef built the test locale")
        env = {"LOCPATH": work, "LC_ALL": "hv_ICS.UTF-8"}
        args = ["--now", "2000-03-24T06:00", "project", "--count", "2", "--unit", "other", "--other", "0,5"]
        text = run(args, env).decode("utf-8").splitlines()
        check(len(text) == 3 and "\\" in text[0] and "\u20ac" in text[1], "the locale's texts: %s" % text)
        ics = run(args + ["--output", "ics"], env)
        raw_lines_are_valid(ics, "escaping locale")
        check(b"\r\n " in ics, "a long line is folded")
        check(b"\\;" in ics and b"\\," in ics and b"\\\\" in ics, "commas, semicolons and backslashes are escaped")
        _, events = events_of(ics)
        check([str(e.get("DESCRIPTION")) for e in events] == text,
              "the lines read back as they were written: %s" % [str(e.get("DESCRIPTION")) for e in events])
        check([type(e.decoded("DTSTART")) for e in events] == [datetime.datetime] * 3, "three date-times")
    finally:
        shutil.rmtree(work)


TESTS = [test_events_summaries_starts_and_uids, test_values_outside_the_calendar_are_counted,
         test_texts_that_need_escaping_and_folding]

if __name__ == "__main__":
    for test in TESTS:
        before = len(FAILURES)
        try:
            test()
        except Exception as error:  # a crash of one test is its failure
            FAILURES.append("%s: %r" % (test.__name__, error))
            print("FAILED: %s: %r" % (test.__name__, error), file=sys.stderr)
        print("%s %s" % ("ok  " if len(FAILURES) == before else "FAIL", test.__name__))
    sys.exit(1 if FAILURES else 0)
