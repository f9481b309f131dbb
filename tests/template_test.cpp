// Templates: read, resolved for a price file on a table of pivots (counted
// back, counted forward, out of range), the range after the last bar, and the
// scan over a folder whatever the number of workers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/iso_date.h"
#include "clusters/clusters.h"
#include "clusters/scan.h"
#include "clusters/template.h"
#include "test_support.h"

namespace horavant::testing {
namespace {

// Document text is built in strings, read as a template, and resolved against a fixture price
// file; dates, kinds and error texts are then compared with values worked out beforehand.
// ReadTemplate, WithPricePivot and Resolve form that path for the pivot tests, while
// ScanRangeAfter and ReadStudyText are also driven directly from tables of cases. The folder tests
// copy fixtures into a temporary directory, because symbols come from file names and the same
// prices can then stand under several symbols. A scan with one worker serves there as the
// reference for scans with more.
const std::string kScan = HORAVANT_SCAN_FIXTURES;

TSerialDateTime Day(const char* iso) { return SerialFromLocalTime(*ReadIsoDateTime(iso)); }

// The name given here, t.json, is the prefix the expected error messages start with.
TStudy ReadTemplate(const std::string& document) {
    return ReadStudyText(document, "t.json", "/templates", TStudyDocument::Template);
}

// A template of one price pivot with the given fields, on XNYS.
std::string WithPricePivot(const std::string& fields) {
    // The fields go in first and a comma follows them, so they must be non-empty and carry no
    // trailing comma: "pivot": -1 becomes {"pivot": -1, "strength": 2, ...}. Strength stays 2
    // because the expected dates and pivot counts hold for that strength.
    return R"({"calendar": "XNYS", "pivots": [{)" + fields + R"(, "strength": 2, "cycles": [{"count": 3}]}]})";
}

// aaa.csv: weekday closes whose pivots of strength 2 are the highs of 12 and
// 26 January and 9 February 2026 and the lows of 19 January and 2 February;
// its last bar is Friday 13 February.
TResolvedTemplate Resolve(const TStudy& t, int32_t ahead = 10) {
    return ResolveTemplate(t, LoadTemplateCalendar(t), ReadPriceFile(kScan + "/aaa.csv", UnitedStatesFormats()),
                           kScan + "/aaa.csv", ahead);
}

struct TResolveCase {
    std::string name;
    std::string pivot;    // the pivot's fields
    // A null date also makes the test skip the kind, so error cases can put any value there.
    const char* date;     // what it resolves to; nullptr: an error
    TPivotKinds kind;
    std::string message;  // the error's
};
// GoogleTest prints a parameter through this operator, so a failing case shows its name rather
// than raw bytes.
std::ostream& operator<<(std::ostream& os, const TResolveCase& c) { return os << c.name; }

// UnitedStatesTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class TemplatePivot : public UnitedStatesTest, public ::testing::WithParamInterface<TResolveCase> {};

TEST_P(TemplatePivot, ResolvesToTheFilesPivotAndItsKind) {
    const TResolveCase& c = GetParam();
    // Reading stays outside ExpectError: an error case must be a valid template that fails only
    // when it meets the price file.
    const TStudy t = ReadTemplate(WithPricePivot(c.pivot));
    if (!c.date) {
        ExpectError<EConvertError>([&] { Resolve(t); }, c.message);
        return;
    }
    const TResolvedTemplate r = Resolve(t);
    const TStudyPivot& p = r.Study.Pivots.at(0);
    // Stops the test before the dereference below if no date was filled in.
    ASSERT_TRUE(p.Date.has_value());
    EXPECT_EQ(StudyDateText(*p.Date), c.date);
    EXPECT_EQ(p.Kind, c.kind);
    // Once resolved, the pivot is held by its date and the count is back to 0, while its cycles
    // are carried over.
    EXPECT_EQ(p.PricePivot, 0);
    EXPECT_EQ(p.Cycles.size(), 1u);
}

// The five pivots in order are high, low, high, low, high, so -1 is 9 February and -5 is 12
// January. A kind filters before the count: the highs alone are 12 January, 26 January and 9
// February, which makes the second high from the end 26 January. Counts past the first pivot are
// errors that quote the number as written, sign included, and give the total for the kind asked: 5
// pivots, or 3 highs.
INSTANTIATE_TEST_SUITE_P(
    Pivots, TemplatePivot,
    ::testing::Values(
        TResolveCase{"LastPivot", R"("pivot": -1)", "2026-02-09", TPivotKinds::High, ""},
        TResolveCase{"OneBefore", R"("pivot": -2)", "2026-02-02", TPivotKinds::Low, ""},
        TResolveCase{"FirstOfFive", R"("pivot": -5)", "2026-01-12", TPivotKinds::High, ""},
        TResolveCase{"PositiveCountsBackAsInAStudy", R"("pivot": 2)", "2026-02-02", TPivotKinds::Low, ""},
        TResolveCase{"LastLow", R"("pivot": -1, "kind": "low")", "2026-02-02", TPivotKinds::Low, ""},
        TResolveCase{"SecondHigh", R"("pivot": -2, "kind": "high")", "2026-01-26", TPivotKinds::High, ""},
        TResolveCase{"PastTheFirst", R"("pivot": -6)", nullptr, TPivotKinds::Both,
                     "t.json: /pivots/0/pivot: the price file has 5 pivots of strength 2, not -6"},
        TResolveCase{"PastTheFirstHigh", R"("pivot": 4, "kind": "high")", nullptr, TPivotKinds::Both,
                     "t.json: /pivots/0/pivot: the price file has 3 high pivots of strength 2, not 4"}));

// The same file and rule give a template's -K and a study's K the same pivot.
TEST_F(UnitedStatesTest, TemplatePivotsMatchTheStudysPricePivots) {
    for (int k = 1; k <= 5; ++k) {
        // The raw string ends in a minus sign, so k = 3 reads "pivot": -3 here and "pivot": 3 in
        // the study below.
        const TResolvedTemplate r = Resolve(ReadTemplate(WithPricePivot(R"("pivot": -)" + std::to_string(k))));
        const TStudy study = ReadStudyText(R"({"prices": "aaa.csv", "pivots": [{"pivot": )" + std::to_string(k) +
                                               R"(, "strength": 2, "cycles": [{"count": 3}]}]})",
                                           "s.json", kScan);
        const TStudyResult result = RunStudy(study, LoadStudyInputs(study));
        // Both the start date and the time of the bar behind it are compared, since each result
        // holds the two separately.
        EXPECT_EQ(*r.Study.Pivots[0].Date, result.Starts[0]) << "K = " << k;
        EXPECT_EQ(r.Resolved[0]->Time, result.PricePivots[0]->Time) << "K = " << k;
    }
}

TEST_F(UnitedStatesTest, ResolvedTemplateKeepsDatedPivotsAndTakesTheScansRange) {
    const TStudy t = ReadTemplate(R"({"calendar": "XNYS", "pivots": [
        {"name": "fixed", "date": "2026-01-05", "kind": "low", "cycles": [{"count": 3}]},
        {"pivot": -1, "strength": 2, "cycles": [{"count": 3}]}]})");
    const TResolvedTemplate r = Resolve(t);
    EXPECT_EQ(StudyDateText(*r.Study.Pivots[0].Date), "2026-01-05");
    // Resolved runs parallel to Pivots; a pivot given by date keeps its place there but holds no
    // price pivot.
    EXPECT_FALSE(r.Resolved[0].has_value());
    // The second pivot has no name in the document, so it takes one from its count.
    EXPECT_EQ(r.Study.Pivots[1].Name, "pivot -1");
    // Monday 16 February 2026 is Washington's Birthday: the ten sessions
    // after Friday the 13th run from the 17th to 2 March.
    EXPECT_EQ(StudyDateText(*r.Study.From), "2026-02-17");
    EXPECT_EQ(StudyDateText(*r.Study.To), "2026-03-02");
    EXPECT_TRUE(std::filesystem::path(r.Study.Prices).is_absolute());
    // Written out and read back as a study, it is the same study.
    const TStudy again = ReadStudyText(StudyToJson(r.Study), "r.json", "/");
    // Comparing the JSON texts covers what the writer puts out, with no need for an equality on
    // TStudy. The text is read back as a study, not a template, so the added prices and range are
    // allowed.
    EXPECT_EQ(StudyToJson(again), StudyToJson(r.Study));
}

struct TRangeCase {
    std::string name;
    const char* lastBar;
    // False passes a null calendar, and the range then counts plain calendar days.
    bool xnys;
    // Both ends are counted: 1 gives a range of a single day, and 10 calendar days after 13
    // February run from the 14th to the 23rd.
    int32_t ahead;
    const char* from;
    const char* to;
};
std::ostream& operator<<(std::ostream& os, const TRangeCase& c) { return os << c.name; }
class ScanRange : public ::testing::TestWithParam<TRangeCase> {};

TEST_P(ScanRange, RunsFromTheSessionAfterTheLastBar) {
    const TRangeCase& c = GetParam();
    const TTradingCalendar xnys = CalendarByCode("XNYS");
    const TScanRange r = ScanRangeAfter(Day(c.lastBar), c.xnys ? &xnys : nullptr, c.ahead);
    EXPECT_EQ(StudyDateText(r.From), c.from);
    EXPECT_EQ(StudyDateText(r.To), c.to);
}

// A time of day on the last bar does not move the range, and a last bar on Saturday 14 February
// still leads to Tuesday the 17th, past Sunday and the Monday holiday. YearEnd starts on 1 January
// because no calendar is there to skip the holiday.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ScanRange,
    ::testing::Values(TRangeCase{"OverAHoliday", "2026-02-13", true, 10, "2026-02-17", "2026-03-02"},
                      TRangeCase{"OneSession", "2026-02-13", true, 1, "2026-02-17", "2026-02-17"},
                      TRangeCase{"IntradayLastBar", "2026-02-13T15:30", true, 2, "2026-02-17", "2026-02-18"},
                      TRangeCase{"LastBarOnASaturday", "2026-02-14", true, 1, "2026-02-17", "2026-02-17"},
                      TRangeCase{"CalendarDays", "2026-02-13", false, 10, "2026-02-14", "2026-02-23"},
                      TRangeCase{"YearEnd", "2026-12-31", false, 1, "2027-01-01", "2027-01-01"}));

struct TBadTemplate {
    std::string name;
    std::string document;
    // The same field can be valid in one kind of document and refused in the other, so each case
    // says how it is to be read.
    TStudyDocument kind;
    std::string message;
};
std::ostream& operator<<(std::ostream& os, const TBadTemplate& c) { return os << c.name; }
class BadTemplate : public UnitedStatesTest, public ::testing::WithParamInterface<TBadTemplate> {};

TEST_P(BadTemplate, IsAnErrorNamingTheField) {
    const TBadTemplate& c = GetParam();
    ExpectError<EConvertError>([&] { ReadStudyText(c.document, "t.json", "/", c.kind); }, c.message);
}

const std::string kGivenByTheScan = "not in a template: the scan gives each price file its own";

// The limits are inclusive, so -1000001 is the first count refused on that side. The last case
// reads -1 as a study: a template accepts that value, a study counts from 1 upwards only.
INSTANTIATE_TEST_SUITE_P(
    Documents, BadTemplate,
    ::testing::Values(
        TBadTemplate{"Prices", R"({"prices": "a.csv", "pivots": []})", TStudyDocument::Template,
                     "t.json: /prices: " + kGivenByTheScan},
        TBadTemplate{"From", R"({"from": "2026-01-01", "pivots": []})", TStudyDocument::Template,
                     "t.json: /from: " + kGivenByTheScan},
        TBadTemplate{"Ticker", R"({"ticker": "SPY", "pivots": []})", TStudyDocument::Template,
                     "t.json: /ticker: " + kGivenByTheScan},
        TBadTemplate{"PivotZero", WithPricePivot(R"("pivot": 0)"), TStudyDocument::Template,
                     "t.json: /pivots/0/pivot: must not be 0 (1 or -1 is the latest pivot)"},
        TBadTemplate{"PivotTooFarBack", WithPricePivot(R"("pivot": -1000001)"), TStudyDocument::Template,
                     "t.json: /pivots/0/pivot: must be a whole number from -1000000 to 1000000"},
        TBadTemplate{"NegativeInAStudy", R"({"prices": "a.csv", "pivots": [{"pivot": -1, "cycles": [{}]}]})",
                     TStudyDocument::Study, "t.json: /pivots/0/pivot: must be a whole number from 1 to 1000000"}));

TEST_F(UnitedStatesTest, TemplateOfBarsNeedsNoPriceFile) {
    // The calendar is made of the price file's bars, yet the document names no prices; Resolve
    // supplies the file when the template is applied.
    const TStudy t = ReadTemplate(R"({"calendar": "bars+XNYS", "pivots": [{"pivot": -1, "strength": 2,
        "cycles": [{"offsets": [5], "unit": "sessions"}]}]})");
    const TResolvedTemplate r = Resolve(t);
    // After the bars, the sessions are XNYS's.
    EXPECT_EQ(StudyDateText(*r.Study.From), "2026-02-17");
    ASSERT_TRUE(r.Inputs.Calendar.has_value());
    EXPECT_EQ(r.Inputs.Calendar->Code(), "bars+XNYS");
}

// Copies of the fixtures under other names, in a folder of the test's own.
class ScanFolder : public UnitedStatesTest {
protected:
    void SetUp() override {
        UnitedStatesTest::SetUp();
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("horavant_scan_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name; a folder that does not
        // exist is no error here.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        UnitedStatesTest::TearDown();
    }
    // The copy throws if the target exists, so names within one test must differ. The returned
    // path is what the scan takes as input.
    std::string Copy(const std::string& fixture, const std::string& name) {
        const std::filesystem::path to = folder_ / name;
        std::filesystem::copy_file(kScan + "/" + fixture, to);
        return to.string();
    }
    std::filesystem::path folder_;
};

TEST_F(ScanFolder, SameResultWhateverTheWorkersAndTiesBySymbol) {
    // zzz and aaa are the same market under two names: the same peak and
    // score, listed by symbol whatever the order of the files.
    std::vector<std::string> files = {Copy("aaa.csv", "zzz.csv"), Copy("bbb.csv", "mmm.csv"),
                                      Copy("flat.csv", "flat.csv"), Copy("aaa.csv", "aaa.csv")};
    // Even numbers copy ddd.csv and odd ones eee.csv, twenty of each, which brings the list to 44
    // files.
    for (int i = 0; i < 40; ++i) files.push_back(Copy(i % 2 ? "eee.csv" : "ddd.csv", "x" + std::to_string(i) + ".csv"));
    const TStudy t = ReadTemplateFile(kScan + "/template.json");
    const TScanResult one = ScanFiles(t, files, 10, 1);
    ASSERT_GE(one.Records.size(), 3u);
    // Passed last but listed first: with equal peaks and scores the symbol decides, so aaa
    // precedes zzz.
    EXPECT_EQ(one.Records[0].Symbol, "aaa");
    EXPECT_EQ(one.Records[1].Symbol, "zzz");
    EXPECT_EQ(one.Records[0].Peak, one.Records[1].Peak);
    EXPECT_EQ(one.Records[2].Symbol, "mmm");
    // Only flat.csv is refused, leaving 43 of the 44 files as read.
    EXPECT_EQ(one.FilesRead, files.size() - 1);
    // The first three are aaa, zzz and mmm; the twenty are the copies of one of the two
    // alternating fixtures.
    EXPECT_EQ(one.FilesDue, 3u + 20u);
    ASSERT_EQ(one.Refused.size(), 1u);
    EXPECT_TRUE(one.Refused[0].starts_with(files[2] + ": ")) << one.Refused[0];
    // 64 is more workers than there are files, so some can find nothing to do.
    for (const unsigned workers : {2u, 8u, 64u}) {
        const TScanResult many = ScanFiles(t, files, 10, workers);
        // Equal sizes must hold before the loop indexes both lists by the same i.
        ASSERT_EQ(many.Records.size(), one.Records.size()) << workers << " workers";
        for (std::size_t i = 0; i < one.Records.size(); ++i) {
            EXPECT_EQ(many.Records[i].Symbol, one.Records[i].Symbol) << i;
            EXPECT_EQ(many.Records[i].Peak, one.Records[i].Peak) << i;
            EXPECT_EQ(many.Records[i].Score, one.Records[i].Score) << i;
        }
        // The order of the refusals is compared too, not just their content.
        EXPECT_EQ(many.Refused, one.Refused);
    }
    // Each record names its file, and the peak lies its sessions away from
    // the file's last bar.
    const TTradingCalendar xnys = CalendarByCode("XNYS");
    for (const TScanRecord& r : one.Records) {
        // File is an index into the list passed to the scan, checked before it is used below.
        ASSERT_LT(r.File, files.size());
        EXPECT_EQ(std::filesystem::path(files[r.File]).stem().string(), r.Symbol);
        const TPriceFile prices = ReadPriceFile(files[r.File], UnitedStatesFormats());
        // Away serves as the length of the range, whose end is then the peak: for a last bar on 13
        // February, 1 gives 17 February and 10 gives 2 March.
        EXPECT_EQ(ScanRangeAfter(prices.Series.Bars.back().Time, &xnys, r.Away).To, r.Peak) << r.Symbol;
    }
}

TEST_F(ScanFolder, FolderGivesItsPriceFilesByNameAndListTakesItsFolder) {
    Copy("bbb.csv", "b.CSV");
    Copy("ccc.txt", "a.txt");
    Copy("aaa.csv", ".hidden.csv");
    Copy("template.json", "t.json");
    // A directory with a price file's extension must be passed over, as must the hidden file and
    // the JSON document above.
    std::filesystem::create_directory(folder_ / "sub.csv");
    std::vector<std::string> refused;
    // The folder is replaced by its files in name order, though b.CSV was created before a.txt. A
    // path named outright is kept even though no such file was made.
    const std::vector<std::string> files = ExpandScanPaths({folder_.string(), "elsewhere.csv"}, refused);
    EXPECT_EQ(files, (std::vector<std::string>{(folder_ / "a.txt").string(), (folder_ / "b.CSV").string(),
                                               "elsewhere.csv"}));
    EXPECT_TRUE(refused.empty());

    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read. It holds a comment, a blank line, a CRLF ending and surrounding spaces, none of
    // which may reach the result. The relative name is joined to the list's folder, the full path
    // stays as it is, and the order written is kept.
    std::ofstream(folder_ / "list") << "# my markets\n\nb.CSV\r\n  " << (folder_ / "a.txt").string() << "  \n";
    EXPECT_EQ(ReadScanList((folder_ / "list").string()),
              (std::vector<std::string>{(folder_ / "b.CSV").string(), (folder_ / "a.txt").string()}));
}

}  // namespace
}  // namespace horavant::testing
