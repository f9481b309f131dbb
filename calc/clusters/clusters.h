#pragma once
// Time clusters: where the cycles of several pivots converge.
//
// A study (study.h) names pivots and the cycle sets projected from each.
// Every line of every cycle set except the start is a hit on its calendar
// date (with a calendar: its session). The score of a day of [from, to] is
// the number of hits within `tolerance` days (sessions) of it; a cluster is a
// maximal run of days whose score is at least `minHits`.
#include <cstdint>
#include <string>
#include <vector>

#include "serial_date.h"
#include "study.h"

namespace horavant {

// One hit: a line of a cycle set.
struct TStudyHit {
    int32_t Pivot = 0;     // index into Study.Pivots
    int32_t CycleSet = 0;  // index into that pivot's cycles
    int32_t Cycle = 0;     // the cycle number
    std::string Label;     // the line's label (x, or x squared)
    TSerialDateTime Value = 0;  // the line's date-time
    int32_t Day = 0;       // index into TStudyResult::Days
};

struct TCluster {
    int32_t First = 0, Last = 0, Peak = 0;  // indexes into TStudyResult::Days
    int32_t Score = 0;                      // the peak's score
    int32_t Pivots = 0;                     // distinct pivots among the hits within tolerance of the peak
    int32_t FirstHit = 0, HitCount = 0;     // those hits: a slice of TStudyResult::Hits
};

struct TStudyResult {
    TStudy Study;                         // with every default filled in (from, to, names, kinds)
    std::vector<TSerialDateTime> Starts;  // each pivot's start date-time
    std::vector<TSerialDateTime> Days;    // the scored days (whole serial days), in order
    std::vector<TStudyHit> Hits;          // inside [from, to], by day, then in the study's order
    std::vector<int32_t> Scores;          // one per day
    std::vector<TCluster> Clusters;       // by peak score (highest first), then by date
    double AverageScore = 0;              // hits * (2 * tolerance + 1) / days
    bool Crowded = false;                 // AverageScore >= MinHits / 2
    std::string CountingText;             // "XNYS sessions, day 0", or "" for calendar days
    std::vector<std::string> Warnings;    // calendar coverage, crowding: one line each
};

// Projects every cycle set, scores the days and finds the clusters. Reads
// the study's holiday and price files. Raises the calculation's error kind,
// with the cycle set's pointer in the message, when a projection fails.
TStudyResult RunStudy(const TStudy& study);

// The scores of dayCount days from the day index of each hit: each hit counts
// for the days within tolerance of it. O(hits + days).
std::vector<int32_t> ScoreDays(const std::vector<int32_t>& hitDays, int32_t dayCount, int32_t tolerance);

// The crowding warning's line, e.g. "Warning: the average day scores 1.75,
// half of minHits 3 or more: clusters this dense can come from chance alone."
std::string CrowdingWarning(double averageScore, int32_t minHits);

}  // namespace horavant
