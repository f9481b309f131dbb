#pragma once
// Templates: a study written once for many markets. A template is a study
// document without its price file, ticker or range; its price pivots count
// back from each file's last pivot ("pivot": -1 or 1 the latest, -2 or 2 the
// one before). Resolved for one price file it becomes an ordinary study:
// each price pivot a dated pivot of the kind it resolved to, the file as its
// "prices", and as its range the sessions (days) just after the file's last
// bar.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "clusters/clusters.h"
#include "clusters/study.h"
#include "prices/prices.h"
#include "sessions/calendars.h"
#include "sessions/holiday_files.h"

namespace horavant {

// The sessions (days) a scan looks ahead, by default and at most.
inline constexpr int32_t kDefaultScanAhead = 10;
inline constexpr int32_t kMaxScanAhead = 10'000;

// Reads a template file (a study document read as a template); its paths
// are relative to its folder.
TStudy ReadTemplateFile(const std::filesystem::path& file);

// What every file of a scan shares: the template's calendar with the
// holiday file's closures, read once. A calendar of bars is made anew for
// each file from its bars.
struct TTemplateCalendar {
    std::optional<TTradingCalendar> Calendar;  // none: calendar days
    bool Bars = false;                         // the calendar is the file's bars (outside them Calendar's)
    std::vector<THoliday> Holidays;            // the template's holiday file
};

// Reads the template's calendar and holiday file. A bad one raises its
// error kind with the template's name and field ahead of the message.
TTemplateCalendar LoadTemplateCalendar(const TStudy& templateStudy);

// The range a scan gives a file: from the first session (day) after the day
// of its last bar through the ahead-th. Raises the calendar's error when
// those sessions lie beyond what it can count.
struct TScanRange {
    TSerialDateTime From = 0, To = 0;
};
TScanRange ScanRangeAfter(TSerialDateTime lastBar, const TTradingCalendar* calendar, int32_t ahead);

// A template resolved for one price file: the study, and the inputs it runs
// on (the file's bars and the calendar), the same that LoadStudyInputs reads
// for that study.
struct TResolvedTemplate {
    TStudy Study;
    TStudyInputs Inputs;
    // The price file's pivot each of the template's price pivots resolved
    // to; none for a dated pivot.
    std::vector<std::optional<TPivot>> Resolved;
};

// Resolves the template for the price file read from pricePath (the path
// the resolved study names, made absolute unless it is "-"). A pivot the
// file does not have raises EConvertError
// "<template>: /pivots/I/pivot: the price file has N pivots of <rule>, not K".
// With confirmedOnly, the last swing of a ZigZag rule, not yet confirmed,
// is no pivot to resolve to (the walk-forward back-test knows only what was
// confirmed on each day).
TResolvedTemplate ResolveTemplate(const TStudy& templateStudy, const TTemplateCalendar& calendar, TPriceFile prices,
                                  const std::string& pricePath, int32_t ahead, bool confirmedOnly = false);

// The pivot a template's price pivot resolves to among the pivots its rule
// finds ("pivot": -K or K, the K-th most recent); nothing when there are
// fewer. And the dated pivot it then becomes: that pivot's date (as a study
// writes it, to the second) and kind, with the template pivot's name and
// cycle sets.
std::optional<TPivot> TemplatePivot(const std::vector<TPivot>& found, const TStudyPivot& pivot);
TStudyPivot DatedPivot(TStudyPivot pivot, const TPivot& resolved);

// Reads the price file (as a study reads its "prices") and resolves the
// template for it. Every failure is raised as its own kind of error with the
// file's name ahead of the message, unless the message begins with it.
TResolvedTemplate ResolveTemplateFor(const TStudy& templateStudy, const TTemplateCalendar& calendar,
                                     const std::string& pricePath, int32_t ahead);

// Whether a message names the file already: it begins with its name, or
// quotes it as " <file>:".
bool NamesFile(const std::string& message, const std::string& file);

// What each price pivot of the template resolved to, one line each, e.g.
// "/pivots/0 \"last low\": pivot -1 is the low of 2024-02-08 at 95.6".
std::vector<std::string> ResolvedPivotLines(const TStudy& templateStudy, const TResolvedTemplate& resolved);

// The name of a file's market: the ticker its rows name, else the file's
// name without its extension.
std::string SymbolOf(const TPriceFile& prices, const std::string& pricePath);

}  // namespace horavant
