// The study reader over any document. A document either reads, or fails with
// EConvertError naming the study; one that reads is written normalised, and
// that text reads back and is written again the same. A small study that
// reads is also run (its files are never there): it either fails with one of
// the system's error kinds naming the study, or gives clusters that keep the
// definition: days in order inside [from, to], hits inside the range in day
// order, every cluster a maximal run scoring at least minHits, its peak the
// earliest highest score, its hits those within tolerance of the peak.
#include <algorithm>
#include <string>

#include "clusters.h"
#include "fuzz_support.h"

using namespace horavant;
using namespace horavant::fuzz;

namespace {

constexpr int64_t kRunLimit = 5000;  // cycles of all sets together

int64_t CycleCount(const TStudy& study) {
    int64_t n = 0;
    for (const TStudyPivot& p : study.pivots)
        for (const TStudyCycleSet& s : p.cycles)
            n += s.offsets.empty() ? s.count : *std::max_element(s.offsets.begin(), s.offsets.end());
    return n;
}

void CheckResult(const TStudyResult& r) {
    const TStudy& s = r.study;
    Require(r.days.empty() || (s.from && s.to && r.days.front() >= *s.from && r.days.back() <= *s.to),
            "days inside the range");
    Require(std::is_sorted(r.days.begin(), r.days.end()), "days in order");
    Require(r.scores.size() == r.days.size(), "a score per day");
    for (std::size_t i = 0; i < r.hits.size(); ++i) {
        Require(r.hits[i].day >= 0 && static_cast<std::size_t>(r.hits[i].day) < r.days.size(), "hit on a day");
        Require(i == 0 || r.hits[i - 1].day <= r.hits[i].day, "hits by day");
    }
    const int32_t days = static_cast<int32_t>(r.days.size());
    for (std::size_t n = 0; n < r.clusters.size(); ++n) {
        const TCluster& c = r.clusters[n];
        Require(0 <= c.first && c.first <= c.peak && c.peak <= c.last && c.last < days, "cluster bounds");
        Require(c.first == 0 || r.scores[c.first - 1] < s.minHits, "run starts where the score rises");
        Require(c.last == days - 1 || r.scores[c.last + 1] < s.minHits, "run ends where the score falls");
        for (int32_t d = c.first; d <= c.last; ++d) {
            Require(r.scores[d] >= s.minHits, "every day of a run scores minHits");
            Require(r.scores[d] < c.score || (r.scores[d] == c.score && d >= c.peak), "the earliest highest peak");
        }
        Require(c.hitCount == c.score, "the peak's hits are its score");
        for (int32_t h = c.firstHit; h < c.firstHit + c.hitCount; ++h)
            Require(std::abs(r.hits[h].day - c.peak) <= s.tolerance, "a peak's hit within tolerance");
        Require(c.pivots >= 1 && c.pivots <= c.hitCount, "pivots among the hits");
        if (n > 0) {
            const TCluster& b = r.clusters[n - 1];
            Require(b.score > c.score || (b.score == c.score && b.peak < c.peak), "clusters by score, then date");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    SetCurrentRegionalFormats(Record(0));
    TStudy study;
    const TOutcome read = Capture([&] { study = ReadStudyText(text, "s.json", "/nonexistent-study-folder"); });
    if (read.failed) {
        Require(read.kind == typeid(EConvertError).name(), "a bad study fails with EConvertError: " + read.Describe());
        Require(read.message.starts_with("s.json: "), "the error names the study: " + read.Describe());
        return 0;
    }
    const std::string once = StudyToJson(study);
    std::string twice;
    const TOutcome again = Capture([&] { twice = StudyToJson(ReadStudyText(once, "s.json", "/x")); });
    Require(!again.failed, "the normalised study reads: " + again.Describe() + "\n" + once);
    Require(twice == once, "the normalised study writes the same again:\n" + once + "\n" + twice);

    if (CycleCount(study) > kRunLimit) return 0;
    TStudyResult result;
    const TOutcome run = Capture([&] { result = RunStudy(study); });
    if (run.failed) {
        InitFloatingPointEnvironment();
        Require(run.message.starts_with("s.json: "), "a failing run names the study: " + run.Describe());
        return 0;
    }
    CheckResult(result);
    return 0;
}
