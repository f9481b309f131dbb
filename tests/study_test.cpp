// The study reader on a table of good and bad documents, and the normalised
// study written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clusters/clusters.h"
#include "test_support.h"

namespace horavant::testing {
namespace {

TStudy Read(const std::string& document) { return ReadStudyText(document, "s.json", "/studies"); }

// A study with one good pivot around the field under test.
std::string WithPivot(const std::string& fields) {
    return "{" + fields + (fields.empty() ? "" : ", ") +
           R"("pivots": [{"date": "2026-01-01", "cycles": [{"count": 3}]}]})";
}
std::string WithCycleSet(const std::string& set) {
    return R"({"pivots": [{"date": "2026-01-01", "cycles": [)" + set + "]}]}";
}

// Pivot A, and pivot B holding the set.
std::string WithRatioSet(const std::string& set) {
    return R"({"pivots": [{"name": "A", "date": "2026-01-01", "cycles": [{}]},
               {"name": "B", "date": "2026-02-01", "cycles": [)" + set + "]}]}";
}

struct TBadCase {
    std::string name;
    std::string document;
    std::string message;
};

std::ostream& operator<<(std::ostream& os, const TBadCase& c) { return os << c.name; }

class BadStudy : public UnitedStatesTest, public ::testing::WithParamInterface<TBadCase> {};

TEST_P(BadStudy, IsAnErrorNamingTheField) {
    const TBadCase& c = GetParam();
    ExpectError<EConvertError>([&] { Read(c.document); }, c.message);
}

const std::string kTopFields =
    "(known here: calendar, holidays, firstDay, tolerance, minHits, from, to, prices, ticker, dateOrder, strength, left, right, plateau, on, swing, pivots)";
const std::string kSetFields = "(known here: name, count, offsets, unit, other, backward, base, naturalSquares, "
                               "squareOfNine, squareRoots, tangent, color, style, visible, preset, ratios, of, from, "
                               "retrace, anniversaries)";

INSTANTIATE_TEST_SUITE_P(
    Documents, BadStudy,
    ::testing::Values(
        // Not JSON, or not a study.
        TBadCase{"Empty", "",
                 "s.json: line 1, column 1: syntax error while parsing value - unexpected end of input; expected "
                 "'[', '{', or a literal"},
        TBadCase{"SyntaxOnLineTwo", "{\"pivots\":\n  [}",
                 "s.json: line 2, column 4: syntax error while parsing value - unexpected '}'; expected '[', '{', "
                 "or a literal"},
        TBadCase{"TrailingText", WithPivot("") + " x",
                 "s.json: line 1, column 64: syntax error while parsing value - invalid literal; last read: "
                 "'3}]}]} x'; expected end of input"},
        TBadCase{"NotAnObject", "[1]", "s.json: a study must be a JSON object"},
        TBadCase{"NoPivots", "{}", "s.json: /pivots: missing: a study needs its pivots"},
        TBadCase{"EmptyPivots", R"({"pivots": []})", "s.json: /pivots: must be an array of at least one pivot"},
        // Unknown and repeated fields.
        TBadCase{"UnknownField", WithPivot(R"("tolerence": 2)"), "s.json: /tolerence: unknown field " + kTopFields},
        TBadCase{"UnknownFieldEscaped", WithPivot(R"("a/b~c": 2)"), "s.json: /a~1b~0c: unknown field " + kTopFields},
        TBadCase{"UnknownCycleSetField", WithCycleSet(R"({"count": 3, "squareroots": true})"),
                 "s.json: /pivots/0/cycles/0/squareroots: unknown field " + kSetFields},
        // How a cycle set is drawn.
        TBadCase{"ColorName", WithCycleSet(R"({"count": 3, "color": "red"})"),
                 "s.json: /pivots/0/cycles/0/color: must be a colour \"#rrggbb\""},
        TBadCase{"ColorShort", WithCycleSet(R"({"count": 3, "color": "#fff"})"),
                 "s.json: /pivots/0/cycles/0/color: must be a colour \"#rrggbb\""},
        TBadCase{"StyleUnknown", WithCycleSet(R"({"count": 3, "style": "dashed"})"),
                 "s.json: /pivots/0/cycles/0/style: must be one of solid, dash, dot, dashdot"},
        TBadCase{"VisibleText", WithCycleSet(R"({"count": 3, "visible": "no"})"),
                 "s.json: /pivots/0/cycles/0/visible: must be true or false"},
        TBadCase{"RepeatedField", WithPivot(R"("tolerance": 1, "tolerance": 2)"),
                 "s.json: /tolerance: the field appears twice"},
        TBadCase{"RepeatedNestedField", WithCycleSet(R"({"count": 3}, {"count": 3, "count": 4})"),
                 "s.json: /pivots/0/cycles/1/count: the field appears twice"},
        // The study's own fields.
        TBadCase{"UnknownCalendar", WithPivot(R"("calendar": "NYX")"),
                 "s.json: /calendar: unknown calendar \"NYX\" (known: XNYS, XLON, XETR, XTSE, XTKS, XHKG, XASX, "
                 "weekdays; bars, bars+CODE)"},
        TBadCase{"BarsWithoutPrices", WithPivot(R"("calendar": "bars+XNYS")"),
                 "s.json: /calendar: a calendar of bars needs the study's \"prices\""},
        TBadCase{"CalendarNotAString", WithPivot(R"("calendar": 1)"), "s.json: /calendar: must be a string"},
        TBadCase{"FirstDayTwo", WithPivot(R"("firstDay": 2)"), "s.json: /firstDay: must be a whole number from 0 to 1"},
        TBadCase{"ToleranceNegative", WithPivot(R"("tolerance": -1)"),
                 "s.json: /tolerance: must be a whole number from 0 to 10000"},
        TBadCase{"ToleranceFraction", WithPivot(R"("tolerance": 1.5)"),
                 "s.json: /tolerance: must be a whole number from 0 to 10000"},
        TBadCase{"ToleranceHuge", WithPivot(R"("tolerance": 18446744073709551615)"),
                 "s.json: /tolerance: must be a whole number from 0 to 10000"},
        TBadCase{"MinHitsZero", WithPivot(R"("minHits": 0)"),
                 "s.json: /minHits: must be a whole number from 1 to 1000000"},
        TBadCase{"MinHitsText", WithPivot(R"("minHits": "3")"),
                 "s.json: /minHits: must be a whole number from 1 to 1000000"},
        TBadCase{"FromNotADay", WithPivot(R"("from": "2026-02-29")"),
                 "s.json: /from: \"2026-02-29\" must be a date YYYY-MM-DD (no time of day)"},
        TBadCase{"FromWithATime", WithPivot(R"("from": "2026-01-01T10:00")"),
                 "s.json: /from: \"2026-01-01T10:00\" must be a date YYYY-MM-DD (no time of day)"},
        TBadCase{"ToBeforeFrom", WithPivot(R"("from": "2026-01-02", "to": "2026-01-01")"),
                 "s.json: /to: comes before \"from\""},
        TBadCase{"PricesEmpty", WithPivot(R"("prices": "")"), "s.json: /prices: must not be empty"},
        // Pivots.
        TBadCase{"PivotNotAnObject", R"({"pivots": [3]})", "s.json: /pivots/0: a pivot must be a JSON object"},
        TBadCase{"PivotWithoutStart", R"({"pivots": [{"cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0: needs a \"date\" or a price file's \"pivot\""},
        TBadCase{"PivotDateAndPricePivot",
                 R"({"prices": "p.csv", "pivots": [{"date": "2026-01-01", "pivot": 1, "cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0/pivot: not with \"date\": a pivot is a date or a price file's pivot"},
        TBadCase{"PivotDateShort", R"({"pivots": [{"date": "2026-1-5", "cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0/date: \"2026-1-5\" must be a date YYYY-MM-DD[THH:MM[:SS]]"},
        TBadCase{"PivotHour24", R"({"pivots": [{"date": "2026-01-05T24:00", "cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0/date: \"2026-01-05T24:00\" must be a date YYYY-MM-DD[THH:MM[:SS]]"},
        TBadCase{"PivotMilliseconds", R"({"pivots": [{"date": "2026-01-05T10:00:00.5", "cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0/date: \"2026-01-05T10:00:00.5\" must be a date YYYY-MM-DD[THH:MM[:SS]]"},
        TBadCase{"PricePivotWithoutPrices", R"({"pivots": [{"pivot": 1, "cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0/pivot: needs the study's \"prices\" file"},
        TBadCase{"PricePivotZero", R"({"prices": "p.csv", "pivots": [{"pivot": 0, "cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0/pivot: must be a whole number from 1 to 1000000"},
        TBadCase{"StrengthOnADatedPivot",
                 R"({"pivots": [{"date": "2026-01-01", "strength": 5, "cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0/strength: only for a price file's \"pivot\""},
        TBadCase{"SwingOnADatedPivot",
                 R"({"pivots": [{"date": "2026-01-01", "swing": "5%", "cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0/swing: only for a price file's \"pivot\""},
        TBadCase{"BadSwing",
                 R"({"prices": "p.csv", "pivots": [{"pivot": 1, "swing": "5", "cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0/swing: must be a percentage (\"5%\") or a multiple of the ATR (\"2atr\", \"2atr20\")"},
        TBadCase{"BadPlateau",
                 R"({"prices": "p.csv", "pivots": [{"pivot": 1, "plateau": "last", "cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0/plateau: must be \"first\", \"middle\" or \"none\""},
        TBadCase{"BadOn",
                 R"({"prices": "p.csv", "pivots": [{"pivot": 1, "on": "open", "cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0/on: must be \"high-low\" or \"close\""},
        TBadCase{"LeftTooHigh",
                 R"({"prices": "p.csv", "pivots": [{"pivot": 1, "left": 101, "cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0/left: must be a whole number from 1 to 100"},
        TBadCase{"StrengthTooHigh",
                 R"({"prices": "p.csv", "pivots": [{"pivot": 1, "strength": 101, "cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0/strength: must be a whole number from 1 to 100"},
        TBadCase{"KindBothOnADatedPivot",
                 R"({"pivots": [{"date": "2026-01-01", "kind": "both", "cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0/kind: must be \"high\" or \"low\""},
        TBadCase{"KindUnknown", R"({"prices": "p.csv", "pivots": [{"pivot": 1, "kind": "Low", "cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0/kind: must be \"high\", \"low\" or \"both\""},
        TBadCase{"NameEmpty", R"({"pivots": [{"name": "", "date": "2026-01-01", "cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0/name: must not be empty"},
        TBadCase{"NoCycles", R"({"pivots": [{"date": "2026-01-01"}]})",
                 "s.json: /pivots/0/cycles: missing: a pivot needs its cycle sets"},
        TBadCase{"EmptyCycles", R"({"pivots": [{"date": "2026-01-01", "cycles": []}]})",
                 "s.json: /pivots/0/cycles: must be an array of at least one cycle set (a pivot without one must "
                 "be named by a ratio set's \"of\" or \"from\")"},
        TBadCase{"EmptyCyclesNamedByNoRatioSet",
                 R"({"pivots": [{"name": "A", "date": "2026-01-01", "cycles": []},
                                {"name": "B", "date": "2026-02-01", "cycles": [{"count": 1}]}]})",
                 "s.json: /pivots/0/cycles: must be an array of at least one cycle set (a pivot without one must "
                 "be named by a ratio set's \"of\" or \"from\")"},
        // Cycle sets.
        TBadCase{"CycleSetNotAnObject", WithCycleSet("25"), "s.json: /pivots/0/cycles/0: a cycle set must be a JSON object"},
        TBadCase{"CountZero", WithCycleSet(R"({"count": 0})"),
                 "s.json: /pivots/0/cycles/0/count: must be a whole number from 1 to 1000000"},
        TBadCase{"CountTooLarge", WithCycleSet(R"({"count": 1000001})"),
                 "s.json: /pivots/0/cycles/0/count: must be a whole number from 1 to 1000000"},
        TBadCase{"UnitMisspelt", WithCycleSet(R"({"unit": "session"})"),
                 "s.json: /pivots/0/cycles/0/unit: \"session\" must be one of minutes, hours, days, weeks, months, "
                 "other, sessions, trading-hours, trading-minutes"},
        TBadCase{"SessionsWithoutCalendar", WithCycleSet(R"({"unit": "sessions"})"),
                 "s.json: /pivots/0/cycles/0/unit: \"sessions\" needs the study's \"calendar\""},
        TBadCase{"TradingHoursWithoutCalendar", WithCycleSet(R"({"unit": "trading-hours"})"),
                 "s.json: /pivots/0/cycles/0/unit: \"trading-hours\" needs the study's \"calendar\" with session "
                 "hours"},
        TBadCase{"TradingMinutesWithoutSessionHours",
                 R"({"calendar": "weekdays", "pivots": [{"date": "2026-01-01", "cycles": [{"unit": "trading-minutes"}]}]})",
                 "s.json: /pivots/0/cycles/0/unit: \"trading-minutes\" needs a calendar with session hours: "
                 "weekdays has none"},
        TBadCase{"TradingHoursOfHolidaysAlone",
                 R"({"holidays": "h.txt", "pivots": [{"date": "2026-01-01", "cycles": [{"unit": "trading-hours"}]}]})",
                 "s.json: /pivots/0/cycles/0/unit: \"trading-hours\" needs a calendar with session hours: "
                 "weekdays has none"},
        TBadCase{"OtherWithTradingHours",
                 R"({"calendar": "XNYS", "pivots": [{"date": "2026-01-01", "cycles": [{"unit": "trading-hours",
                     "other": 2}]}]})",
                 "s.json: /pivots/0/cycles/0/other: only with \"unit\": \"other\""},
        TBadCase{"OtherWithDays", WithCycleSet(R"({"other": 30})"),
                 "s.json: /pivots/0/cycles/0/other: only with \"unit\": \"other\""},
        TBadCase{"BaseText", WithCycleSet(R"({"base": "100"})"), "s.json: /pivots/0/cycles/0/base: must be a number"},
        TBadCase{"FlagNotBoolean", WithCycleSet(R"({"squareRoots": 1})"),
                 "s.json: /pivots/0/cycles/0/squareRoots: must be true or false"},
        TBadCase{"OffsetsWithCount", WithCycleSet(R"({"offsets": [30], "count": 3})"),
                 "s.json: /pivots/0/cycles/0/count: not with \"offsets\""},
        TBadCase{"OffsetsWithAnOption", WithCycleSet(R"({"offsets": [30], "tangent": false})"),
                 "s.json: /pivots/0/cycles/0/tangent: not with \"offsets\""},
        TBadCase{"OffsetsEmpty", WithCycleSet(R"({"offsets": []})"),
                 "s.json: /pivots/0/cycles/0/offsets: must be an array of at least one cycle number"},
        TBadCase{"OffsetRepeated", WithCycleSet(R"({"offsets": [30, 45, 30]})"),
                 "s.json: /pivots/0/cycles/0/offsets/2: 30 is listed twice"},
        TBadCase{"OffsetNegative", WithCycleSet(R"({"offsets": [30, -45]})"),
                 "s.json: /pivots/0/cycles/0/offsets/1: must be a whole number from 1 to 1000000"},
        // Ratio, anniversary and preset sets.
        TBadCase{"RatiosEmpty", WithRatioSet(R"({"ratios": [], "of": "A"})"),
                 "s.json: /pivots/1/cycles/0/ratios: must be an array of at least one ratio"},
        TBadCase{"RatioZero", WithRatioSet(R"({"ratios": [0.618, 0], "of": "A"})"),
                 "s.json: /pivots/1/cycles/0/ratios/1: must be a positive ratio: 0 is not"},
        TBadCase{"RatioNegative", WithRatioSet(R"({"ratios": [-0.5], "of": "A"})"),
                 "s.json: /pivots/1/cycles/0/ratios/0: must be a positive ratio: -0.5 is not"},
        TBadCase{"RatioText", WithRatioSet(R"({"ratios": ["0.5"], "of": "A"})"),
                 "s.json: /pivots/1/cycles/0/ratios/0: must be a number"},
        TBadCase{"RatioRepeated", WithRatioSet(R"({"ratios": [0.5, 1, 0.5], "of": "A"})"),
                 "s.json: /pivots/1/cycles/0/ratios/2: 0.5 is listed twice"},
        TBadCase{"RatiosWithoutOf", WithRatioSet(R"({"ratios": [1]})"),
                 "s.json: /pivots/1/cycles/0/of: missing: ratios need the pivot they measure from, by name"},
        TBadCase{"OfUnknown", WithRatioSet(R"({"ratios": [1], "of": "C"})"),
                 "s.json: /pivots/1/cycles/0/of: no pivot of the study is named \"C\""},
        TBadCase{"OfOwnPivot", WithRatioSet(R"({"ratios": [1], "of": "B"})"),
                 "s.json: /pivots/1/cycles/0/of: \"B\" is the set's own pivot: name another"},
        TBadCase{"FromUnknown", WithRatioSet(R"({"ratios": [1], "of": "A", "from": "C"})"),
                 "s.json: /pivots/1/cycles/0/from: no pivot of the study is named \"C\""},
        TBadCase{"OfTwoPivots",
                 R"({"pivots": [{"name": "A", "date": "2026-01-01", "cycles": [{}]},
                    {"name": "A", "date": "2026-01-02", "cycles": [{}]},
                    {"name": "B", "date": "2026-02-01", "cycles": [{"ratios": [1], "of": "A"}]}]})",
                 "s.json: /pivots/2/cycles/0/of: 2 pivots are named \"A\": name them apart"},
        TBadCase{"FromAndRetrace", WithRatioSet(R"({"ratios": [1], "of": "A", "from": "A", "retrace": true})"),
                 "s.json: /pivots/1/cycles/0/retrace: not with \"from\": a set is laid off from one pivot"},
        TBadCase{"RatiosWithCount", WithRatioSet(R"({"ratios": [1], "of": "A", "count": 3})"),
                 "s.json: /pivots/1/cycles/0/count: not with \"ratios\""},
        TBadCase{"RatiosBackward", WithRatioSet(R"({"ratios": [1], "of": "A", "backward": true})"),
                 "s.json: /pivots/1/cycles/0/backward: not with \"ratios\""},
        TBadCase{"OfWithoutRatios", WithRatioSet(R"({"count": 3, "of": "A"})"),
                 "s.json: /pivots/1/cycles/0/of: only with \"ratios\""},
        TBadCase{"RetraceWithoutRatios", WithRatioSet(R"({"offsets": [3], "retrace": true})"),
                 "s.json: /pivots/1/cycles/0/retrace: only with \"ratios\""},
        TBadCase{"AnniversariesAndRatios", WithRatioSet(R"({"ratios": [1], "of": "A", "anniversaries": [1]})"),
                 "s.json: /pivots/1/cycles/0/anniversaries: not with \"ratios\""},
        TBadCase{"AnniversariesWithUnit", WithCycleSet(R"({"anniversaries": [1], "unit": "weeks"})"),
                 "s.json: /pivots/0/cycles/0/unit: not with \"anniversaries\": they fall on calendar dates"},
        TBadCase{"AnniversaryZero", WithCycleSet(R"({"anniversaries": [0]})"),
                 "s.json: /pivots/0/cycles/0/anniversaries/0: must be a whole number from 1 to 9998"},
        TBadCase{"AnniversaryRepeated", WithCycleSet(R"({"anniversaries": [1, 2, 1]})"),
                 "s.json: /pivots/0/cycles/0/anniversaries/2: 1 is listed twice"},
        TBadCase{"AnniversariesNotAList", WithCycleSet(R"({"anniversaries": 5})"),
                 "s.json: /pivots/0/cycles/0/anniversaries: must be an array of at least one whole number of years"},
        TBadCase{"PresetUnknown", WithCycleSet(R"({"preset": "golden"})"),
                 "s.json: /pivots/0/cycles/0/preset: must be one of fibonacci, lucas, gann"},
        TBadCase{"PresetCountPastItsNumbers", WithCycleSet(R"({"preset": "gann", "count": 10})"),
                 "s.json: /pivots/0/cycles/0/count: must be a whole number from 1 to 9"},
        TBadCase{"FibonacciPastTheLargestOffset", WithCycleSet(R"({"preset": "fibonacci", "count": 30})"),
                 "s.json: /pivots/0/cycles/0/count: must be a whole number from 1 to 29"},
        TBadCase{"PresetWithOffsets", WithCycleSet(R"({"preset": "gann", "offsets": [3]})"),
                 "s.json: /pivots/0/cycles/0/preset: not with \"offsets\""},
        TBadCase{"PresetWithAnOption", WithCycleSet(R"({"preset": "lucas", "squareRoots": true})"),
                 "s.json: /pivots/0/cycles/0/squareRoots: not with \"preset\""},
        TBadCase{"BadUtf8", "{\"pivots\": [{\"name\": \"\xff\"}]}",
                 "s.json: line 1, column 23: syntax error while parsing value - invalid string: ill-formed UTF-8 "
                 "byte; last read: '\"\\xFF'"}),
    [](const auto& info) { return info.param.name; });

class GoodStudy : public UnitedStatesTest {};

// Every default written out: the calculator window's projection defaults,
// names from the choices, open ends as null.
TEST_F(GoodStudy, NormalisedWithEveryDefault) {
    const TStudy study = Read(R"({"pivots": [{"date": "1899-12-29T06:00", "cycles": [{}, {"offsets": [90, 30],
        "unit": "other", "backward": true}]}]})");
    EXPECT_EQ(StudyToJson(study), R"({
  "calendar": null,
  "holidays": null,
  "firstDay": 0,
  "tolerance": 2,
  "minHits": 3,
  "from": null,
  "to": null,
  "prices": null,
  "pivots": [
    {
      "name": "1899-12-29T06:00:00",
      "date": "1899-12-29T06:00:00",
      "cycles": [
        {
          "name": "25 days, equal steps",
          "count": 25,
          "unit": "days",
          "backward": false,
          "base": 100,
          "naturalSquares": false,
          "squareOfNine": false,
          "squareRoots": false,
          "tangent": false
        },
        {
          "name": "offsets in other (365.2422 days), backward",
          "offsets": [
            90,
            30
          ],
          "unit": "other",
          "other": 365.2422,
          "backward": true
        }
      ]
    }
  ]
}
)");
    // Before the epoch the time of day is the fraction's magnitude.
    ASSERT_TRUE(study.Pivots[0].Date);
    EXPECT_EQ(*study.Pivots[0].Date, -1.25);
}

// Documents that read, each written normalised, read again and written
// again to the same text.
TEST_F(GoodStudy, NormalisedReadsBackToItself) {
    for (const std::string& document : {
             std::string(R"({"calendar": "XNYS", "holidays": "closures.txt", "firstDay": 1, "tolerance": 0,
                "minHits": 1, "from": "2026-01-01", "to": "2026-01-01", "prices": "p.csv", "pivots": [
                {"name": "a \"quoted\" low/high ~", "pivot": 2, "kind": "low", "strength": 1,
                 "cycles": [{"count": 1000000, "unit": "sessions", "squareOfNine": true, "base": 0.5}]},
                {"date": "9999-12-31T23:59:59", "kind": "high", "cycles": [{"offsets": [1, 1000000], "unit": "minutes",
                 "name": "Ünïcode"}]}]})"),
             std::string(R"({"holidays": "h.txt", "pivots": [{"date": "0001-01-01", "cycles": [{"count": 2.0,
                "unit": "months", "tangent": true, "naturalSquares": true, "squareRoots": true, "base": -1e300}]}]})"),
         }) {
        SCOPED_TRACE(document);
        const std::string once = StudyToJson(Read(document));
        EXPECT_EQ(StudyToJson(Read(once)), once);
    }
}

// Each plateau bar, price and kind of a price file's pivot is written back
// under its own name and read again as itself; the defaults are left out.
TEST_F(GoodStudy, APricePivotsRuleNamesAreWrittenBack) {
    for (const char* plateau : {"first", "middle", "none"})
        for (const char* on : {"high-low", "close"})
            for (const char* kind : {"high", "low", "both"}) {
                const std::string document =
                    std::string(R"({"prices": "p.csv", "pivots": [{"pivot": 1, "plateau": ")") + plateau +
                    R"(", "on": ")" + on + R"(", "kind": ")" + kind + R"(", "cycles": [{"count": 1}]}]})";
                SCOPED_TRACE(document);
                const TStudy study = Read(document);
                const std::string written = StudyToJson(study);
                const TStudy reread = Read(written);
                const TStudyPivot& again = reread.Pivots.at(0);
                EXPECT_EQ(again.Plateau, study.Pivots[0].Plateau);
                EXPECT_EQ(again.On, study.Pivots[0].On);
                EXPECT_EQ(again.Kind, study.Pivots[0].Kind);
                EXPECT_STREQ(PlateauBarName(again.Plateau), plateau);
                EXPECT_STREQ(PivotPricesName(again.On), on);
                ASSERT_TRUE(again.Kind);
                EXPECT_STREQ(PivotKindsName(*again.Kind), kind);
                EXPECT_EQ(written.find("\"plateau\": \"first\"", written.find("\"pivots\"")), std::string::npos);
                EXPECT_EQ(written.find("\"on\": \"high-low\"", written.find("\"pivots\"")), std::string::npos);
            }
}

// A set in trading time of a calendar with session hours: its unit read,
// named and written back, for a projection, offsets and ratios alike.
TEST_F(GoodStudy, TradingUnitsAreReadAndWrittenBack) {
    const TStudy study = Read(R"({"calendar": "XNYS", "pivots": [
        {"name": "A", "date": "2024-11-29T10:00", "cycles": [{"count": 3, "unit": "trading-hours"}]},
        {"name": "B", "date": "2024-12-02T10:00", "cycles": [{"offsets": [30, 90], "unit": "trading-minutes"},
         {"ratios": [0.5], "of": "A", "unit": "trading-hours"}]}]})");
    ASSERT_EQ(study.Pivots.size(), 2u);
    EXPECT_EQ(study.Pivots[0].Cycles[0].Unit, TCountUnit::TradingHours);
    EXPECT_EQ(study.Pivots[0].Cycles[0].Name, "3 trading hours, equal steps");
    EXPECT_EQ(study.Pivots[1].Cycles[0].Unit, TCountUnit::TradingMinutes);
    EXPECT_EQ(study.Pivots[1].Cycles[0].Name, "offsets in trading minutes");
    EXPECT_EQ(study.Pivots[1].Cycles[1].Unit, TCountUnit::TradingHours);
    const std::string json = StudyToJson(study);
    EXPECT_NE(json.find(R"("count": 3,
          "unit": "trading-hours",)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("unit": "trading-minutes",)"), std::string::npos) << json;
    EXPECT_EQ(json.find("\"other\""), std::string::npos) << json;
    EXPECT_EQ(StudyToJson(Read(json)), json);
}

// The drawing of a set: written back as read, and only once it is given.
TEST_F(GoodStudy, ColourStyleAndVisibilityAreKept) {
    const TStudy study = Read(WithCycleSet(
        R"({"offsets": [90], "color": "#0072B2", "style": "dashdot", "visible": false}, {"count": 2, "style": "dot"},
           {"count": 1})"));
    const std::vector<TStudyCycleSet>& sets = study.Pivots[0].Cycles;
    EXPECT_EQ(sets[0].Color, "#0072B2");
    EXPECT_EQ(sets[0].Style, TLineStyle::DashDot);
    EXPECT_FALSE(sets[0].Visible);
    const std::string json = StudyToJson(study);
    EXPECT_NE(json.find(R"("color": "#0072B2",
          "style": "dashdot",
          "visible": false)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("tangent": false,
          "style": "dot",
          "visible": true)"), std::string::npos) << json;
    // The third set says nothing of its drawing, and nothing is written.
    EXPECT_EQ(json.find("visible", json.rfind("\"count\": 1")), std::string::npos) << json;
    EXPECT_EQ(StudyToJson(Read(json)), json);
}

TEST_F(GoodStudy, HolidaysWithoutACalendarCountWeekdays) {
    const TStudy study = Read(WithPivot(R"("holidays": "closures.txt")"));
    EXPECT_EQ(study.Calendar, "weekdays");
    EXPECT_EQ(study.Holidays, "closures.txt");
    EXPECT_EQ(StudyPath(study, study.Holidays), "/studies/closures.txt");
    EXPECT_EQ(StudyPath(study, "/abs/closures.txt"), "/abs/closures.txt");
}

TEST_F(GoodStudy, WholeNumbersMayBeWrittenWithAFraction) {
    const TStudy study = Read(WithPivot(R"("tolerance": 3.0, "minHits": 1e1)"));
    EXPECT_EQ(study.Tolerance, 3);
    EXPECT_EQ(study.MinHits, 10);
}

// Ratio, anniversary and preset sets are written back as they were given,
// a preset by its name and count, each with the name made from its choices.
TEST_F(GoodStudy, RatioAnniversaryAndPresetSetsAreWrittenBack) {
    const TStudy study = Read(R"({"calendar": "XNYS", "pivots": [
        {"name": "low", "date": "2026-01-05", "cycles": [{"preset": "fibonacci", "unit": "sessions"},
                                                        {"preset": "gann", "count": 4, "backward": true}]},
        {"name": "high", "date": "2026-02-02T10:00", "cycles": [{"ratios": [0.618, 1, 1.5], "of": "low"},
            {"ratios": [0.5], "of": "low", "retrace": true, "unit": "sessions"},
            {"ratios": [2], "of": "low", "from": "next"}]},
        {"name": "next", "date": "2026-03-02", "cycles": [{"anniversaries": [1, 2, 5]}]}]})");
    const std::string json = StudyToJson(study);
    EXPECT_NE(json.find(R"({
          "name": "12 sessions, fibonacci",
          "preset": "fibonacci",
          "count": 12,
          "unit": "sessions",
          "backward": false
        })"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("name": "4 days, gann, backward",
          "preset": "gann",
          "count": 4,)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"({
          "name": "ratios of low in days",
          "ratios": [
            0.618,
            1,
            1.5
          ],
          "of": "low",
          "retrace": false,
          "unit": "days"
        })"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("name": "retracements of low in sessions",)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("name": "ratios of low from next in days",
          "ratios": [
            2
          ],
          "of": "low",
          "from": "next",)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"({
          "name": "anniversaries",
          "anniversaries": [
            1,
            2,
            5
          ]
        })"), std::string::npos) << json;
    // Read back, the same document.
    EXPECT_EQ(StudyToJson(ReadStudyText(json, "again.json", "/studies")), json);
}

// A preset whose numbers were changed after reading is written as its
// offsets, so that the change is not lost to the preset's name.
TEST_F(GoodStudy, APivotOnlyMeasuredFromHasNoSetsOfItsOwn) {
    const TStudy study = ReadStudyText(R"({"pivots": [
        {"name": "A", "date": "2024-01-02", "cycles": []},
        {"name": "C", "date": "2024-03-01", "cycles": []},
        {"name": "B", "date": "2024-02-01", "cycles": [{"ratios": [1], "of": "A", "from": "C"}]}]})",
                                       "s.json", "/studies");
    ASSERT_EQ(study.Pivots.size(), 3u);
    EXPECT_TRUE(study.Pivots[0].Cycles.empty());
    const TStudy again = ReadStudyText(StudyToJson(study), "s.json", "/studies");
    EXPECT_EQ(StudyToJson(again), StudyToJson(study));
    const TStudyResult result = RunStudy(study, {});
    ASSERT_EQ(result.Hits.size(), 1u);  // C + (B - A) = 2024-03-01 + 30 days
    EXPECT_EQ(result.Hits[0].Value, *SerialFromCalendarDate(2024, 3, 31));
}

TEST_F(GoodStudy, AChangedPresetIsWrittenAsItsOffsets) {
    TStudy study = Read(R"({"pivots": [{"date": "2026-01-05", "cycles": [{"preset": "gann", "count": 3}]}]})");
    EXPECT_NE(StudyToJson(study).find(R"("preset": "gann")"), std::string::npos);
    study.Pivots[0].Cycles[0].Offsets = {30, 45, 61};
    const std::string json = StudyToJson(study);
    EXPECT_EQ(json.find("preset"), std::string::npos) << json;
    EXPECT_EQ(ReadStudyText(json, "s.json", "/studies").Pivots[0].Cycles[0].Offsets, (std::vector<int32_t>{30, 45, 61}));
}

// A preset's numbers, the first count of its series.
TEST_F(GoodStudy, PresetsGiveTheirSeries) {
    const TStudy study = Read(R"({"pivots": [{"date": "2026-01-05", "cycles": [
        {"preset": "fibonacci"}, {"preset": "lucas"}, {"preset": "gann"}, {"preset": "fibonacci", "count": 29},
        {"preset": "lucas", "count": 28}]}]})");
    const std::vector<TStudyCycleSet>& sets = study.Pivots[0].Cycles;
    EXPECT_EQ(sets[0].Offsets, (std::vector<int32_t>{1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233}));
    EXPECT_EQ(sets[1].Offsets, (std::vector<int32_t>{1, 3, 4, 7, 11, 18, 29, 47, 76, 123, 199, 322}));
    EXPECT_EQ(sets[2].Offsets, (std::vector<int32_t>{30, 45, 60, 90, 120, 144, 180, 270, 360}));
    EXPECT_EQ(sets[3].Offsets.back(), 832040);
    EXPECT_EQ(sets[4].Offsets.back(), 710647);
}

TEST(StudyFile, AMissingFileIsNamed) {
    ExpectError<EConvertError>([] { ReadStudyFile("/nonexistent/study.json"); },
                               "Cannot read the study /nonexistent/study.json: No such file or directory");
}

}  // namespace
}  // namespace horavant::testing
