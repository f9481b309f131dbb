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

#include "clusters/clusters.h"
#include "fuzz_support.h"
#include "study_bound.h"

using namespace horavant;
using namespace horavant::fuzz;

namespace {

void CheckResult(const TStudyResult& r) {
    const TStudy& s = r.Study;
    Require(r.Days.empty() || (s.From && s.To && r.Days.front() >= *s.From && r.Days.back() <= *s.To),
            "days inside the range");
    Require(std::is_sorted(r.Days.begin(), r.Days.end()), "days in order");
    Require(r.Scores.size() == r.Days.size(), "a score per day");
    for (std::size_t i = 0; i < r.Hits.size(); ++i) {
        Require(r.Hits[i].Day >= 0 && static_cast<std::size_t>(r.Hits[i].Day) < r.Days.size(), "hit on a day");
        Require(i == 0 || r.Hits[i - 1].Day <= r.Hits[i].Day, "hits by day");
    }
    const int32_t days = static_cast<int32_t>(r.Days.size());
    for (std::size_t n = 0; n < r.Clusters.size(); ++n) {
        const TCluster& c = r.Clusters[n];
        Require(0 <= c.First && c.First <= c.Peak && c.Peak <= c.Last && c.Last < days, "cluster bounds");
        Require(c.First == 0 || r.Scores[c.First - 1] < s.MinHits, "run starts where the score rises");
        Require(c.Last == days - 1 || r.Scores[c.Last + 1] < s.MinHits, "run ends where the score falls");
        for (int32_t d = c.First; d <= c.Last; ++d) {
            Require(r.Scores[d] >= s.MinHits, "every day of a run scores minHits");
            Require(r.Scores[d] < c.Score || (r.Scores[d] == c.Score && d >= c.Peak), "the earliest highest peak");
        }
        Require(c.HitCount == c.Score, "the peak's hits are its score");
        for (int32_t h = c.FirstHit; h < c.FirstHit + c.HitCount; ++h)
            Require(std::abs(r.Hits[h].Day - c.Peak) <= s.Tolerance, "a peak's hit within tolerance");
        Require(c.Pivots >= 1 && c.Pivots <= c.HitCount, "pivots among the hits");
        if (n > 0) {
            const TCluster& b = r.Clusters[n - 1];
            Require(b.Score > c.Score || (b.Score == c.Score && b.Peak < c.Peak), "clusters by score, then date");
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

    if (StudyCycleCount(study) > kStudyRunLimit) return 0;
    TStudyResult result;
    const TOutcome run = Capture([&] { result = RunStudy(study, LoadStudyInputs(study)); });
    if (run.failed) {
        Require(run.message.starts_with("s.json: "), "a failing run names the study: " + run.Describe());
        return 0;
    }
    CheckResult(result);
    return 0;
}
