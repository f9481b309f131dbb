#pragma once
// The study document: a JSON document a person can write by hand, naming
// pivots and the cycle sets projected from each, and the rules of scoring
// them (clusters.h).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "astro/astro_events.h"
#include "base/serial_date.h"
#include "prices/pivots.h"
#include "projection/cycles.h"
#include "projection/increments.h"
#include "sessions/calendars.h"
#include "sessions/count_unit.h"

namespace horavant {

// The defaults of a study's rules, which the chart's fields start from too.
inline constexpr int32_t kDefaultStudyTolerance = 2;
inline constexpr int32_t kDefaultStudyMinHits = 3;

// How the chart draws a cycle set's lines.
enum class TLineStyle { Solid, Dash, Dot, DashDot };

// One cycle set of a pivot: the choices of a projection (cycles 1 to count),
// or an explicit list of cycle numbers (offsets) in the unit, each projected
// as the equal-step cycle of that number. The unit is one of the
// calculator's increments, sessions of the study's calendar, or trading
// time of its session hours.
struct TStudyCycleSet {
    std::string Name;  // given, or made from the choices when the document has none
    TCountUnit Unit = TCountUnit::Days;
    double Other = 365.2422;  // the length of one "other" increment, in days
    bool Backward = false;
    int32_t Count = 25;
    double Base = 100;
    TCycleOptions Options;
    std::vector<int32_t> Offsets;  // not empty: the explicit list, and count, base, options unused
    // The named series whose first Count numbers are Offsets ("fibonacci",
    // "lucas", "gann"), written back by its name; "" for none.
    std::string Preset;
    // Not empty: a set of time ratios (set_kinds.h). The time from the pivot
    // named RatioOf (A) to this set's pivot (B), times each ratio, laid off
    // from B, from the pivot named RatioFrom (C) when given, or from A with
    // Retrace.
    std::vector<double> Ratios;
    std::string RatioOf, RatioFrom;
    bool Retrace = false;
    // Not empty: the pivot's anniversaries, that many whole years on.
    std::vector<int32_t> Anniversaries;
    // A cycle in a body's degrees ("planet"): lines when the body has moved
    // k * Degrees (k = 1 to count) in longitude, net of retrograde motion,
    // from where it stood at the pivot; Unit, Other, Base and Options unused.
    std::optional<TBody> Planet;
    double Degrees = 0;
    bool Heliocentric = false;
    // A layer of events: the one set of a pivot written with "events", which
    // has no date; its lines are the events of the study's range.
    std::optional<TAstroQuery> Events;
    // How it is drawn; a hidden set is left out of the clusters too.
    std::string Color;  // "#rrggbb", or "" for the chart's next colour
    TLineStyle Style = TLineStyle::Solid;
    bool Visible = true;
};

// A pivot: a date-time, or the K-th most recent pivot of the study's price
// file (1 is the latest) of a kind and strength.
struct TStudyPivot {
    std::string Name;
    std::optional<TSerialDateTime> Date;  // a dated pivot
    int32_t PricePivot = 0;               // else K >= 1 (in a template also K <= -1)
    // A dated pivot's kind (High or Low) when stated; a price pivot's kinds
    // that count, Both unless stated.
    std::optional<TPivotKinds> Kind;
    int32_t Strength = kDefaultPivotStrength;  // a price pivot's swing strength
    // The rest of a price pivot's rule, as the pivots command takes it:
    // "left" and "right" (each the strength unless given), "plateau", "on"
    // and "swing".
    std::optional<int32_t> Left, Right;
    TPlateauBar Plateau = TPlateauBar::First;
    TPivotPrices On = TPivotPrices::HighLow;
    std::optional<TSwingSize> Swing;
    std::vector<TStudyCycleSet> Cycles;  // empty only for a pivot a ratio set measures from
};

// Whether a pivot is a layer of events (no date, no price file's pivot).
inline bool IsEventsLayer(const TStudyPivot& pivot) {
    return pivot.Cycles.size() == 1 && pivot.Cycles[0].Events.has_value();
}

// The rule that finds a price pivot's pivots.
TPivotRule PricePivotRule(const TStudyPivot& pivot);

struct TStudy {
    std::string Calendar;  // a calendar code; "" counts calendar days
    std::string Holidays;  // a holiday file, as written in the study ("" none)
    TFirstDay FirstDay = TFirstDay::Zero;  // the counting convention of sessions
    int32_t Tolerance = kDefaultStudyTolerance;
    int32_t MinHits = kDefaultStudyMinHits;
    // Whole days; absent: the first and last day of the hits.
    std::optional<TSerialDateTime> From, To;
    std::string Prices;  // a price file, as written in the study ("" none)
    std::string Ticker;  // the ticker to read of a price file of several ("" its only one)
    // "dateOrder", "dmy" or "mdy": dates such as 03/04/2024 the price file
    // does not settle itself (NotNeeded when the study gives none).
    TDayMonthOrder DateOrder = TDayMonthOrder::NotNeeded;
    // The rule of the price file's turns, which the back-test tests the
    // cycle sets against: a strength (left and right), which bar of a
    // plateau, highs and lows or closes, or a ZigZag swing.
    TPivotRule Turns;
    std::vector<TStudyPivot> Pivots;

    // Where the study came from: its name for messages, and the folder that
    // its paths are relative to.
    std::string FileName;
    std::filesystem::path Directory;
};

// Limits of a study's numbers.
inline constexpr int32_t kMaxStudyCount = 1'000'000;  // cycles of a set, and cycle numbers of offsets
inline constexpr double kMaxPlanetDegrees = 36'000;   // the degrees of one cycle of a planet's motion
inline constexpr int32_t kMaxStudyTolerance = 10'000;
inline constexpr int32_t kMaxStudyMinHits = 1'000'000;
// The most hits a study keeps (about 100 bytes each); a study that would keep
// more is refused, naming the cycle set that passes the bound.
inline constexpr std::size_t kMaxStudyHits = 5'000'000;
inline constexpr std::string_view kMaxStudyHitsText = "5,000,000";
// The largest study file read: far beyond any study written by hand or saved.
inline constexpr std::size_t kMaxStudyFileBytes = 16u << 20;

// What a document is: a study, or a template (template.h): a study without
// its price file, ticker or range, which a scan gives it for each file, and
// whose "pivot": K may also count back from the last (-1 the latest).
enum class TStudyDocument { Study, Template };

// Reads a study document. A bad one raises EConvertError
// "<fileName>: <JSON pointer>: <what is wrong>" (for a document that is not
// JSON: "<fileName>: line L, column C: <what>"); unknown fields are errors.
TStudy ReadStudyText(std::string_view text, std::string_view fileName, const std::filesystem::path& directory,
                     TStudyDocument kind = TStudyDocument::Study);
// Reads the study file; its paths are relative to its folder.
TStudy ReadStudyFile(const std::filesystem::path& file);

// A path of the study as the program opens it: relative to the study's folder.
std::filesystem::path StudyPath(const TStudy& study, const std::string& path);

// The study as a normalised JSON document, every field written.
std::string StudyToJson(const TStudy& study);

// The name a cycle set gets from its choices when it is given none, e.g.
// "25 days, square roots, base 100", "offsets in sessions, backward" or
// "4 x 90 degrees of the sun".
std::string CycleSetName(const TStudyCycleSet& set);

// The names of units and line styles as a study file writes them.
std::string_view StudyUnitName(const TStudyCycleSet& set);
std::string_view LineStyleName(TLineStyle style);
// Whether a text is a colour as a study writes one: "#rrggbb".
bool IsStudyColorText(std::string_view text);

// YYYY-MM-DD of a whole serial day; YYYY-MM-DDTHH:MM:SS when it has a time;
// "" outside the years 1 to 9999.
std::string StudyDateText(TSerialDateTime value);

}  // namespace horavant
