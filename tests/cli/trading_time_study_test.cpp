// A study's cycle set in trading time: its hits are the lines that
// horavant-cli project --unit trading-hours or trading-minutes gives on the
// same calendar from the same start.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "clusters/clusters.h"
#include "clusters/study.h"
#include "run_program.h"

namespace horavant::cli::testing {
namespace {

struct TAgreementCase {
    std::string name;
    std::string set;                   // the cycle set's JSON
    std::vector<std::string> project;  // the project command's own options
    std::size_t hits;                  // every line of the set but the start
};

std::ostream& operator<<(std::ostream& os, const TAgreementCase& c) { return os << c.name; }

// The serial of each line of a project command's CSV, by its cycle.
std::map<int32_t, double> ProjectedSerials(const std::vector<std::string>& options) {
    std::vector<std::string> args = {"project", "--calendar", "XNYS", "--start", "2024-11-27T10:00", "--output", "csv"};
    args.insert(args.end(), options.begin(), options.end());
    const TRunResult r = RunCli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<int32_t, double> serials;
    const std::vector<std::vector<std::string>> records = ParseCsv(r.out);
    for (std::size_t i = 1; i < records.size(); ++i) serials[std::stoi(records[i][0])] = std::stod(records[i][4]);
    return serials;
}

class TradingTimeStudy : public ::testing::TestWithParam<TAgreementCase> {};

TEST_P(TradingTimeStudy, HitsAreTheProjectionsLines) {
    const TAgreementCase& c = GetParam();
    // The day before Thanksgiving and its early close the day after.
    const TStudy study = ReadStudyText(R"({"calendar": "XNYS", "tolerance": 0, "minHits": 1, "pivots": [
        {"date": "2024-11-27T10:00", "cycles": [)" + c.set + "]}]}",
                                       "t.json", ".");
    const TStudyResult result = RunStudy(study, LoadStudyInputs(study));
    const std::map<int32_t, double> projected = ProjectedSerials(c.project);
    ASSERT_EQ(result.Hits.size(), c.hits);
    for (const TStudyHit& hit : result.Hits) {
        SCOPED_TRACE(hit.Cycle);
        ASSERT_TRUE(projected.contains(hit.Cycle));
        EXPECT_EQ(hit.Value, projected.at(hit.Cycle));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, TradingTimeStudy,
    ::testing::Values(
        TAgreementCase{"EqualHours", R"({"count": 20, "unit": "trading-hours"})",
                       {"--unit", "trading-hours", "--count", "20"}, 20},
        TAgreementCase{"SquareRootsOfMinutesBackward",
                       R"({"count": 30, "unit": "trading-minutes", "squareRoots": true, "base": 600, "backward": true})",
                       {"--unit", "trading-minutes", "--count", "30", "--square-roots", "--base", "600", "--backward"}, 30},
        TAgreementCase{"NaturalSquaresOfHours", R"({"count": 12, "unit": "trading-hours", "naturalSquares": true})",
                       {"--unit", "trading-hours", "--count", "12", "--natural-squares"}, 12},
        // Offsets are the equal-step lines of those cycles.
        TAgreementCase{"OffsetsInHours", R"({"offsets": [3, 7, 13, 40], "unit": "trading-hours"})",
                       {"--unit", "trading-hours", "--count", "40"}, 4}),
    [](const auto& info) { return info.param.name; });

// A ratio set in trading hours: the lines of horavant-cli ratios on the
// same pivots and calendar.
TEST(TradingTimeStudyRatios, HitsAreTheRatiosLines) {
    const TStudy study = ReadStudyText(R"({"calendar": "XNYS", "tolerance": 0, "minHits": 1, "pivots": [
        {"name": "A", "date": "2024-11-27T10:00", "cycles": []},
        {"name": "B", "date": "2024-12-03T11:00", "cycles": [{"ratios": [0.5, 1, 1.618], "of": "A",
         "unit": "trading-hours"}]}]})",
                                       "t.json", ".");
    const TStudyResult result = RunStudy(study, LoadStudyInputs(study));
    const TRunResult r = RunCli({"ratios", "--from", "2024-11-27T10:00", "--to", "2024-12-03T11:00", "--unit",
                                 "trading-hours", "--calendar", "XNYS", "--ratios", "0.5,1,1.618", "--output", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<std::string>> records = ParseCsv(r.out);
    ASSERT_EQ(records.size(), 4u);
    ASSERT_EQ(result.Hits.size(), 3u);
    for (const TStudyHit& hit : result.Hits) {
        SCOPED_TRACE(hit.Label);
        const std::vector<std::string>& line = records[static_cast<std::size_t>(hit.Cycle)];
        EXPECT_EQ(hit.Label, line[0]);
        EXPECT_EQ(hit.Value, std::stod(line[3]));
    }
}

}  // namespace
}  // namespace horavant::cli::testing
