#pragma once
// The large study of the benchmarks: 100 pivots (lows and highs in turn)
// x 10 cycle sets x 100 cycles, scored over the ten years 2016 to 2025, in
// calendar days or in XNYS sessions with half the sets counted in sessions.
#include <string>

#include "clusters/study.h"

namespace horavant {

inline TStudy LargeStudy(bool sessions) {
    TStudy study;
    study.Tolerance = 2;
    study.MinHits = 40;
    study.From = *SerialFromCalendarDate(2016, 1, 1);
    study.To = *SerialFromCalendarDate(2025, 12, 31);
    if (sessions) study.Calendar = "XNYS";
    for (int p = 0; p < 100; ++p) {
        TStudyPivot pivot;
        pivot.Name = "pivot " + std::to_string(p);
        pivot.Date = *study.From - 400 + p * 37.25;  // some at a time of day
        pivot.Kind = p % 2 == 0 ? TPivotKinds::Low : TPivotKinds::High;
        for (int s = 0; s < 10; ++s) {
            TStudyCycleSet set;
            set.Name = "set " + std::to_string(s);
            set.Count = 100;
            switch (s % 5) {
                case 0: set.Unit = TCountUnit::Days; break;
                case 1: set.Unit = TCountUnit::Weeks; set.Options.SquareRoots = true; set.Base = 10; break;
                case 2: set.Options.NaturalSquares = true; break;
                case 3: set.Options.SquareOfNine = true; set.Base = 4; break;
                case 4: set.Unit = TCountUnit::Months; set.Options.SquareRoots = true; set.Base = 3; break;
            }
            if (sessions && s >= 5) set.Unit = TCountUnit::Sessions;
            pivot.Cycles.push_back(set);
        }
        study.Pivots.push_back(pivot);
    }
    return study;
}

}  // namespace horavant
