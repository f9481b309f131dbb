#include "ics_writer.h"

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
    // A two-octet UTF-8 letter that would straddle octet 75 moves to the next line whole.
    const std::string utf8 = std::string(74, 'c') + "\xC3\xA4" + "d";
    EXPECT_EQ(IcsContentLine(utf8), std::string(74, 'c') + "\r\n \xC3\xA4" "d\r\n");
}

class IcsCalendarWriterTest : public testing::UnitedStatesTest {};

TEST_F(IcsCalendarWriterTest, EventsDatesAndOmittedValues) {
    TIcsCalendarWriter writer({.NaturalSquares = true}, "run", "20261222T151000Z");
    writer.Append({0, "", 36609, "3/24/2000", "Starting Date:  3/24/2000"});
    writer.Append({1, "1", 36609.75, "3/24/2000 6:00:00 PM", "1      3/24/2000 6:00:00 PM"});
    writer.Append({2, "4", -700000, "0/0/0000", "4      0/0/0000"});
    writer.Append({3, "9", 1e15, "", "9      "});
    const std::string ics = writer.Finish();
    EXPECT_EQ(writer.Omitted(), 2u);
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
        TIcsCalendarWriter writer({}, key, "20261222T151000Z");
        writer.Append({0, "", 36609, "3/24/2000", "Starting Date:  3/24/2000"});
        writer.Append({1, "1", 36610, "3/25/2000", "1      3/25/2000"});
        std::string ics = writer.Finish(), found;
        for (std::size_t at = 0; (at = ics.find("UID:", at)) != std::string::npos; ++at)
            found += ics.substr(at, ics.find("\r\n", at) - at) + "|";
        return found;
    };
    EXPECT_EQ(uids("run A"), uids("run A"));
    EXPECT_NE(uids("run A"), uids("run B"));
    EXPECT_NE(uids("run A").find("-0@horavant|UID:"), std::string::npos);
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
