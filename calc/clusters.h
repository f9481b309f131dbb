#pragma once
// Time clusters: where the cycles of several pivots converge.
//
// A study (a JSON document a person can write by hand) names pivots and the
// cycle sets projected from each. Every line of every cycle set except the
// start is a hit on its calendar date (with a calendar: its session). The
// score of a day of [from, to] is the number of hits within `tolerance` days
// (sessions) of it; a cluster is a maximal run of days whose score is at
// least `minHits`.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cycles.h"
#include "serial_date.h"

namespace horavant {

// The unit of a cycle set: the calculator's six increments, or sessions of
// the study's calendar.
enum class TStudyUnit { Minutes, Hours, Days, Weeks, Months, Other, Sessions };

// One cycle set of a pivot: the choices of a projection (cycles 1 to count),
// or an explicit list of cycle numbers (offsets) in the unit, each projected
// as the equal-step cycle of that number.
struct TStudyCycleSet {
    std::string Name;  // given, or made from the choices when the document has none
    TStudyUnit Unit = TStudyUnit::Days;
    double Other = 365.2422;  // the length of one "other" increment, in days
    bool Backward = false;
    int32_t Count = 25;
    double Base = 100;
    TCycleOptions Options;
    std::vector<int32_t> Offsets;  // not empty: the explicit list, and count, base, options unused
};

// What a pivot says of its kind; for a price file's pivot, which pivots count.
enum class TStudyPivotKind { Unstated, High, Low, Both };

// A pivot: a date-time, or the K-th most recent pivot of the study's price
// file (1 is the latest) of a kind and strength.
struct TStudyPivot {
    std::string Name;
    std::optional<TSerialDateTime> Date;  // a dated pivot
    int32_t PricePivot = 0;               // else K >= 1
    TStudyPivotKind Kind = TStudyPivotKind::Unstated;  // a price pivot: Both unless stated
    int32_t Strength = 5;                 // a price pivot's swing strength
    std::vector<TStudyCycleSet> Cycles;
};

struct TStudy {
    std::string Calendar;  // a calendar code; "" counts calendar days
    std::string Holidays;  // a holiday file, as written in the study ("" none)
    int32_t FirstDay = 0;  // 0 or 1: the counting convention of sessions
    int32_t Tolerance = 2;
    int32_t MinHits = 3;
    // Whole days; absent: the first and last day of the hits.
    std::optional<TSerialDateTime> From, To;
    std::string Prices;  // a price file, as written in the study ("" none)
    std::vector<TStudyPivot> Pivots;

    // Where the study came from: its name for messages, and the folder that
    // its paths are relative to.
    std::string FileName;
    std::filesystem::path Directory;
};

// Limits of a study's numbers.
inline constexpr int32_t kMaxStudyCount = 1'000'000;  // cycles of a set, and cycle numbers of offsets
inline constexpr int32_t kMaxStudyTolerance = 10'000;
inline constexpr int32_t kMaxStudyMinHits = 1'000'000;

// Reads a study document. A bad one raises EConvertError
// "<fileName>: <JSON pointer>: <what is wrong>" (for a document that is not
// JSON: "<fileName>: line L, column C: <what>"); unknown fields are errors.
TStudy ReadStudyText(std::string_view text, std::string_view fileName, const std::filesystem::path& directory);
// Reads the study file; its paths are relative to its folder.
TStudy ReadStudyFile(const std::filesystem::path& file);

// A path of the study as the program opens it: relative to the study's folder.
std::filesystem::path StudyPath(const TStudy& study, const std::string& path);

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

// The study as a normalised JSON document, every field written.
std::string StudyToJson(const TStudy& study);

// YYYY-MM-DD of a whole serial day; YYYY-MM-DDTHH:MM:SS when it has a time;
// "" outside the years 1 to 9999.
std::string StudyDateText(TSerialDateTime value);

// The crowding warning's line, e.g. "Warning: the average day scores 1.75,
// half of minHits 3 or more: clusters this dense can come from chance alone."
std::string CrowdingWarning(double averageScore, int32_t minHits);

}  // namespace horavant
