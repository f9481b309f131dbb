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
    std::string name;  // given, or made from the choices when the document has none
    TStudyUnit unit = TStudyUnit::Days;
    double other = 365.2422;  // the length of one "other" increment, in days
    bool backward = false;
    int32_t count = 25;
    double base = 100;
    TCycleOptions options;
    std::vector<int32_t> offsets;  // not empty: the explicit list, and count, base, options unused
};

// What a pivot says of its kind; for a price file's pivot, which pivots count.
enum class TStudyPivotKind { Unstated, High, Low, Both };

// A pivot: a date-time, or the K-th most recent pivot of the study's price
// file (1 is the latest) of a kind and strength.
struct TStudyPivot {
    std::string name;
    std::optional<TSerialDateTime> date;  // a dated pivot
    int32_t pricePivot = 0;               // else K >= 1
    TStudyPivotKind kind = TStudyPivotKind::Unstated;  // a price pivot: Both unless stated
    int32_t strength = 5;                 // a price pivot's swing strength
    std::vector<TStudyCycleSet> cycles;
};

struct TStudy {
    std::string calendar;  // a calendar code; "" counts calendar days
    std::string holidays;  // a holiday file, as written in the study ("" none)
    int32_t firstDay = 0;  // 0 or 1: the counting convention of sessions
    int32_t tolerance = 2;
    int32_t minHits = 3;
    // Whole days; absent: the first and last day of the hits.
    std::optional<TSerialDateTime> from, to;
    std::string prices;  // a price file, as written in the study ("" none)
    std::vector<TStudyPivot> pivots;

    // Where the study came from: its name for messages, and the folder that
    // its paths are relative to.
    std::string fileName;
    std::filesystem::path directory;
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
    int32_t pivot = 0;     // index into study.pivots
    int32_t cycleSet = 0;  // index into that pivot's cycles
    int32_t cycle = 0;     // the cycle number
    std::string label;     // the line's label (x, or x squared)
    TSerialDateTime value = 0;  // the line's date-time
    int32_t day = 0;       // index into TStudyResult::days
};

struct TCluster {
    int32_t first = 0, last = 0, peak = 0;  // indexes into TStudyResult::days
    int32_t score = 0;                      // the peak's score
    int32_t pivots = 0;                     // distinct pivots among the hits within tolerance of the peak
    int32_t firstHit = 0, hitCount = 0;     // those hits: a slice of TStudyResult::hits
};

struct TStudyResult {
    TStudy study;                         // with every default filled in (from, to, names, kinds)
    std::vector<TSerialDateTime> starts;  // each pivot's start date-time
    std::vector<TSerialDateTime> days;    // the scored days (whole serial days), in order
    std::vector<TStudyHit> hits;          // inside [from, to], by day, then in the study's order
    std::vector<int32_t> scores;          // one per day
    std::vector<TCluster> clusters;       // by peak score (highest first), then by date
    double averageScore = 0;              // hits * (2 * tolerance + 1) / days
    bool crowded = false;                 // averageScore >= minHits / 2
    std::string countingText;             // "XNYS sessions, day 0", or "" for calendar days
    std::vector<std::string> warnings;    // calendar coverage, crowding: one line each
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

// YYYY-MM-DD of a whole serial day; YYYY-MM-DDTHH:MM:SS when it has a time.
std::string StudyDateText(TSerialDateTime value);

// The crowding warning's line, e.g. "Warning: the average day scores 1.75,
// half of minHits 3 or more: clusters this wide can come from chance."
std::string CrowdingWarning(double averageScore, int32_t minHits);

}  // namespace horavant
