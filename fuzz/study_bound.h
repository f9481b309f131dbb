#pragma once
// The bound on the studies a fuzz target runs: a document can ask for
// millions of cycles, which reads in no time and runs for long.
#include <algorithm>
#include <cstdint>

#include "clusters/study.h"

namespace horavant::fuzz {

inline constexpr int64_t kStudyRunLimit = 5000;  // cycles of all sets together

inline int64_t StudyCycleCount(const TStudy& study) {
    int64_t n = 0;
    // A layer of events costs by the span it searches: only a few years run.
    const bool shortRange = study.From && study.To && *study.To - *study.From < 5 * 366;
    for (const TStudyPivot& p : study.Pivots)
        for (const TStudyCycleSet& s : p.Cycles)
            n += s.Events   ? (shortRange ? 100 : kStudyRunLimit + 1)
                 : s.Planet ? static_cast<int64_t>(s.Count * (1 + s.Degrees / 360))
                 : s.Offsets.empty() ? s.Count
                                     : *std::max_element(s.Offsets.begin(), s.Offsets.end());
    return n;
}

}  // namespace horavant::fuzz
