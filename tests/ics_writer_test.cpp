#include "export/ics_writer.h"

#include <cmath>
#include <limits>

#include "test_support.h"

namespace horavant {
namespace {

TEST(IcsEscapeText, EscapesTheSpecialCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},          {"a,b", "a\\,b"},         {"a;b", "a\\;b"},
        {"back\\slash", "back\\\\slash"}, {"two\nlines", "two\\nlines"}, {"crlf\r\nend", "crlf\\nend"},
        {"tab\there", "tab here"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(IcsEscapeText(text), escaped) << text;
}

TEST(IcsContentLine, FoldsAtSeventyFiveOctets) {
    EXPECT_EQ(IcsContentLine("SUMMARY:x"), "SUMMARY:x\r\n");
    const std::string exact(75, 'a');
    EXPECT_EQ(IcsContentLine(exact), exact + "\r\n");
    const std::string longer(160, 'b');
    EXPECT_EQ(IcsContentLine(longer), std::string(75, 'b') + "\r\n " + std::string(74, 'b') + "\r\n " +
                                          std::string(11, 'b') + "\r\n");
    // A UTF-8 letter that would straddle octet 75 moves to the next line whole.
    struct Case {
        std::string letter;
        std::size_t before;  // octets ahead of it
        bool moves;
    };
    const Case cases[] = {
        {"\xC3\xA4", 74, true},         {"\xC3\xA4", 73, false},
        {"\xE2\x82\xAC", 73, true},     {"\xE2\x82\xAC", 72, false},
        {"\xF0\x9F\x98\x80", 72, true}, {"\xF0\x9F\x98\x80", 71, false},
    };
    for (const Case& c : cases) {
        const std::string line = std::string(c.before, 'c') + c.letter + "d";
        const std::string folded = c.moves ? std::string(c.before, 'c') + "\r\n " + c.letter + "d\r\n"
                                           : std::string(c.before, 'c') + c.letter + "\r\n d\r\n";
        EXPECT_EQ(IcsContentLine(line), folded) << c.letter.size() << " octets after " << c.before;
    }
    // A folded escape unfolds to the same text: a fold may fall between a
    // backslash and the character it escapes.
    const std::string escaped = "SUMMARY:" + std::string(66, 'e') + IcsEscapeText(",");
    EXPECT_EQ(IcsContentLine(escaped), "SUMMARY:" + std::string(66, 'e') + "\\\r\n ,\r\n");
}

TEST(IcsStampOf, WritesTheFixedTimeAsUtcToTheSecond) {
    EXPECT_EQ(IcsStampOf({2026, 12, 22, 15, 10, 30, 999}), "20261222T151030Z");
    EXPECT_EQ(IcsStampOf({1, 1, 2, 3, 4, 5, 0}), "00010102T030405Z");
    const std::string now = IcsUtcStampNow();
    ASSERT_EQ(now.size(), 16u);
    EXPECT_EQ(now[8], 'T');
    EXPECT_EQ(now[15], 'Z');
}

// Every input that changes the projection changes the key; the keyword box
// counts only as far as it asks for the tangent (it is also Diff's end box).
TEST(IcsRunKey, FollowsEveryInputOfTheRun) {
    const TRunInputs base;
    const std::string key = IcsRunKey(base);
    using Change = void (*)(TRunInputs&);
    const std::pair<const char*, Change> changes[] = {
        {"base", [](TRunInputs& in) { in.BaseText = "100.0"; }},
        {"start", [](TRunInputs& in) { in.StartText = "3/24/2000"; }},
        {"count", [](TRunInputs& in) { in.CountText = "26"; }},
        {"other", [](TRunInputs& in) { in.Increment.OtherText = "365"; }},
        {"minutes", [](TRunInputs& in) { in.Increment.Minutes = true; }},
        {"hours", [](TRunInputs& in) { in.Increment.Hours = true; }},
        {"days", [](TRunInputs& in) { in.Increment.Days = false; }},
        {"weeks", [](TRunInputs& in) { in.Increment.Weeks = true; }},
        {"months", [](TRunInputs& in) { in.Increment.Months = true; }},
        {"unit other", [](TRunInputs& in) { in.Increment.Other = true; }},
        {"forward", [](TRunInputs& in) { in.CountForward = false; }},
        {"backward", [](TRunInputs& in) { in.CountBackward = true; }},
        {"squares", [](TRunInputs& in) { in.NaturalSquares = true; }},
        {"square of nine", [](TRunInputs& in) { in.SquareOfNine = true; }},
        {"square roots", [](TRunInputs& in) { in.SquareRoots = true; }},
        {"tangent", [](TRunInputs& in) { in.KeywordText = "tan"; }},
        // Texts that would run together without a separator.
        {"base and start", [](TRunInputs& in) { in.BaseText = "10"; in.StartText = "0" + in.StartText; }},
    };
    for (const auto& [name, change] : changes) {
        TRunInputs changed = base;
        change(changed);
        EXPECT_NE(IcsRunKey(changed), key) << name;
    }
    TRunInputs keyword = base;
    keyword.KeywordText = "12/22/2026";
    EXPECT_EQ(IcsRunKey(keyword), key);
    TRunInputs upper = base, lower = base;
    upper.KeywordText = "TAN";
    lower.KeywordText = "tAn";
    EXPECT_EQ(IcsRunKey(upper), IcsRunKey(lower));
}

class IcsCalendarWriterTest : public testing::UnitedStatesTest {};

// The calendar of these lines as a front end writes it: the lines left out
// counted first, then the calendar streamed (its list emptied `clears` times).
std::string CalendarOf(const TCycleOptions& options, std::string_view key, const std::vector<TCycleLine>& lines,
                       int clears = 1) {
    TIcsOmittedCounter counter;
    for (const TCycleLine& line : lines) counter.Append(line);
    TStringWriter bytes;
    TOutputBuffer out(bytes);
    TIcsCalendarStream stream(out, options, key, "20261222T151000Z", counter.Omitted());
    for (int i = 0; i < clears; ++i) stream.Clear();
    for (const TCycleLine& line : lines) stream.Append(line);
    stream.Finish();
    out.Flush();
    return bytes.text;
}

TEST_F(IcsCalendarWriterTest, EventsDatesAndOmittedValues) {
    const std::string ics = CalendarOf({.NaturalSquares = true}, "run",
                                       {{0, "", 36609, "3/24/2000", "Starting Date:  3/24/2000"},
                                        {1, "1", 36609.75, "3/24/2000 6:00:00 PM", "1      3/24/2000 6:00:00 PM"},
                                        {2, "4", -700000, "0/0/0000", "4      0/0/0000"},
                                        {3, "9", 1e15, "", "9      "}});
    EXPECT_EQ(ics.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", 0), 0u);
    EXPECT_NE(ics.find("X-HORAVANT-COMMENT:2 lines lie outside years 1 to 9999 and were left out\r\n"), std::string::npos);
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20000324\r\nSUMMARY:Starting Date (natural squares)\r\n"), std::string::npos);
    EXPECT_NE(ics.find("DTSTART:20000324T180000\r\nSUMMARY:Cycle 1 (natural squares)\r\n"), std::string::npos);
    EXPECT_EQ(ics.find("Cycle 4"), std::string::npos);
    EXPECT_NE(ics.find("DTSTAMP:20261222T151000Z\r\n"), std::string::npos);
    EXPECT_EQ(ics.substr(ics.size() - 15), "END:VCALENDAR\r\n");
    // Every line ends in CRLF and none is longer than 75 octets.
    std::size_t start = 0;
    for (std::size_t end; (end = ics.find("\r\n", start)) != std::string::npos; start = end + 2) {
        EXPECT_LE(end - start, 75u);
        EXPECT_EQ(ics.substr(start, end - start).find('\n'), std::string::npos);
    }
    EXPECT_EQ(start, ics.size());
}

TEST_F(IcsCalendarWriterTest, UidsAreStablePerRunAndLine) {
    const auto uids = [](std::string_view key) {
        const std::string ics = CalendarOf({}, key,
                                           {{0, "", 36609, "3/24/2000", "Starting Date:  3/24/2000"},
                                            {1, "1", 36610, "3/25/2000", "1      3/25/2000"}});
        std::string found;
        for (std::size_t at = 0; (at = ics.find("UID:", at)) != std::string::npos; ++at)
            found += ics.substr(at, ics.find("\r\n", at) - at) + "|";
        return found;
    };
    EXPECT_EQ(uids("run A"), uids("run A"));
    EXPECT_NE(uids("run A"), uids("run B"));
    EXPECT_NE(uids("run A").find("-0@horavant|UID:"), std::string::npos);
}

// Run empties the list before it fills it; a second emptying writes the
// calendar's properties once all the same.
TEST_F(IcsCalendarWriterTest, EmptyingTwiceWritesTheSameCalendar) {
    const std::vector<TCycleLine> lines = {
        {0, "", 36609, "3/24/2000", "Starting Date:  3/24/2000"},
        {1, "1", 1e15, "", "1      "},
        {2, "2", 36611.5, "3/26/2000 12:00:00 PM", "2      3/26/2000 12:00:00 PM"},
    };
    const std::string ics = CalendarOf({.SquareRoots = true}, "key", lines, 2);
    EXPECT_EQ(ics, CalendarOf({.SquareRoots = true}, "key", lines, 1));
    EXPECT_NE(ics.find("X-HORAVANT-COMMENT:1 line lies outside years 1 to 9999 and was left out\r\n"),
              std::string::npos);
    // The UIDs count the lines left out too, so each cycle keeps its UID.
    EXPECT_NE(ics.find("-2@horavant\r\n"), std::string::npos);
    EXPECT_EQ(ics.find("-1@horavant\r\n"), std::string::npos);
}

TEST(IcsCalendarStream, EmptyProjectionIsAnEmptyCalendar) {
    TStringWriter bytes;
    TOutputBuffer out(bytes);
    TIcsCalendarStream stream(out, {}, "key", "20261222T151000Z", 0);
    stream.Finish();
    out.Flush();
    EXPECT_EQ(bytes.text,
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Horavant//Horavant cycle projection//EN\r\n"
              "CALSCALE:GREGORIAN\r\nEND:VCALENDAR\r\n");
}

TEST(CycleOptionsOf, TheKeywordAsksForTheTangentInAnyCase) {
    TRunInputs inputs;
    inputs.KeywordText = "Tan";
    inputs.SquareOfNine = true;
    const TCycleOptions options = CycleOptionsOf(inputs);
    EXPECT_TRUE(options.Tangent);
    EXPECT_TRUE(options.SquareOfNine);
    EXPECT_FALSE(options.NaturalSquares);
    inputs.KeywordText = "TAN ";
    EXPECT_FALSE(CycleOptionsOf(inputs).Tangent);
}

TEST(ProjectionModeName, FollowsThePrecedenceOfTheOffsets) {
    EXPECT_EQ(ProjectionModeName({}), "equal steps");
    EXPECT_EQ(ProjectionModeName({.NaturalSquares = true}), "natural squares");
    EXPECT_EQ(ProjectionModeName({.NaturalSquares = true, .Tangent = true}), "tangent");
    EXPECT_EQ(ProjectionModeName({.SquareOfNine = true, .Tangent = true}), "square of nine");
    EXPECT_EQ(ProjectionModeName({.SquareOfNine = true, .SquareRoots = true}), "square roots");
}

}  // namespace
}  // namespace horavant
