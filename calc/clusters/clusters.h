#pragma once
// Time clusters: where the cycles of several pivots converge.
//
// A study (study.h) names pivots and the cycle sets projected from each.
// Every line of every cycle set except the start is a hit on its calendar
// date (with a calendar: its session). The score of a day of [from, to] is
// the number of hits within `tolerance` days (sessions) of it; a cluster is a
// maximal run of days whose score is at least `minHits`. A cycle set that
// is not visible is left out.
//
// The files a study names are read once, by LoadStudyInputs; RunStudy is a
// pure function of the study and those inputs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/serial_date.h"
#include "clusters/study.h"
#include "prices/prices.h"
#include "sessions/calendars.h"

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
    std::optional<double> P;                // the chance of so high a score somewhere (ClusterChance)
};

struct TStudyResult {
    TStudy Study;                         // with every default filled in (from, to, names, kinds)
    std::vector<TSerialDateTime> Starts;  // each pivot's start date-time
    std::vector<std::optional<TPivot>> PricePivots;  // the pivot each "pivot": K resolved to; none for a date
    std::vector<TSerialDateTime> Days;    // the scored days (whole serial days), in order
    std::vector<TStudyHit> Hits;          // inside [from, to], by day, then in the study's order
    std::vector<int32_t> Scores;          // one per day
    std::vector<TCluster> Clusters;       // by peak score (highest first), then by date
    double AverageScore = 0;              // hits * (2 * tolerance + 1) / days
    bool Crowded = false;                 // AverageScore >= MinHits / 2
    std::string CountingText;             // "XNYS sessions, day 0", or "" for calendar days
    std::vector<std::string> Warnings;    // calendar coverage, crowding: one line each
};

// What a study reads from files: its calendar with the holiday file's
// closures, and its price file.
struct TStudyInputs {
    std::optional<TTradingCalendar> Calendar;  // none: calendar days
    std::optional<TPriceFile> Prices;          // none: the study names no price file, or it cannot be read
    // When no pivot of the study needs the prices, a price file that cannot be
    // read does not stop the study: its message ("<study>: /prices: ...") is
    // kept here instead.
    std::string PricesFault;
};

// Reads the calendar (and its holiday file) and the price file of a study,
// each once. A file that fails raises its error kind with the study's name
// and field ahead of the message ("s.json: /holidays: ..."), except a price
// file no pivot needs (see PricesFault).
TStudyInputs LoadStudyInputs(const TStudy& study);

// The inputs of a study from a price file already read (or none): its
// calendar made as LoadStudyInputs makes it, reading only the holiday file.
TStudyInputs StudyInputsWithPrices(const TStudy& study, std::optional<TPriceFile> prices);

// Whether a pivot of the study is a price file's pivot.
bool StudyNeedsPrices(const TStudy& study);

// Projects every visible cycle set, scores the days and finds the clusters,
// from the inputs loaded for the study; reads nothing. Raises the
// calculation's error kind, with the cycle set's pointer in the message, when
// a projection fails.
TStudyResult RunStudy(const TStudy& study, const TStudyInputs& inputs);

// The scores of dayCount days from the day index of each hit: each hit counts
// for the days within tolerance of it. O(hits + days).
std::vector<int32_t> ScoreDays(const std::vector<int32_t>& hitDays, int32_t dayCount, int32_t tolerance);

// The chance of each cluster: each pivot's hits in the range are moved
// together by an offset drawn at random from 0 to days - 1, wrapping within
// the scored days (day d becomes (d + offset) mod days), every pivot's
// independently; a draw counts for a cluster when some day then scores at
// least the cluster's score, and p = (1 + the draws that count) / (1 + draws).
// The draws come from a 64-bit Mersenne Twister of the seed, an offset the
// remainder of its next number by the days, so a seed gives the same p on
// every machine. Sets each cluster's P.
inline constexpr int32_t kDefaultClusterDraws = 999;
inline constexpr int32_t kMaxClusterDraws = 1'000'000;
inline constexpr uint64_t kDefaultClusterSeed = 1;
void AddClusterChance(TStudyResult& result, int32_t draws, uint64_t seed);

// The crowding warning's line, e.g. "Warning: the average day scores 1.75,
// half of minHits 3 or more: clusters this dense can come from chance alone."
std::string CrowdingWarning(double averageScore, int32_t minHits);


// Why a price pivot has no pivot to resolve to, e.g. "the price file has 3
// high pivots of strength 2, not 4".
std::string MissingPivotText(std::size_t found, const TPivotRule& rule, int64_t asked);

// What each "pivot": K of the study resolved to, one line each, e.g.
// "/pivots/0 \"low\": pivot 1 is the low of 2024-02-08 at 95.6".
std::vector<std::string> PricePivotLines(const TStudyResult& result);

}  // namespace horavant
