#pragma once
// The cycle sets of a study that are not projections of a pivot alone:
// preset series of cycle numbers, time ratios between two pivots, and a
// pivot's anniversaries (the fields of TStudyCycleSet, study.h).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "clusters/study.h"
#include "projection/cycles.h"
#include "sessions/calendars.h"

namespace horavant {

// The preset names a study takes: "fibonacci", "lucas", "gann".
std::span<const std::string_view> PresetNames();
// How many numbers a preset has up to kMaxStudyCount, and how many a set
// takes when it gives no count: all nine of gann, the first 12 of the others.
// Nothing for an unknown name.
std::optional<int32_t> PresetLength(std::string_view name);
int32_t PresetDefaultCount(std::string_view name);
// The first count numbers of a preset (count at most its length): fibonacci
// 1, 2, 3, 5, 8, ...; lucas 1, 3, 4, 7, 11, ... (its first number, 2, left
// out, so that the numbers rise); gann 30, 45, 60, 90, 120, 144, 180, 270, 360.
std::vector<int32_t> PresetOffsets(std::string_view name, int32_t count);

// The index of the pivot named name, or nothing.
std::optional<std::size_t> StudyPivotIndex(const TStudy& study, std::string_view name);

// The lines of a ratio set of the pivot whose start is pivotStart; starts
// holds every pivot's. Each line is the cycle of its place in the list (1 up)
// labelled with its ratio. In sessions it counts on calendar, day 0; in
// trading time, the open time of tradingTime.
// Raises EConvertError for a pivot name the study does not hold, and the
// rule's errors (time_ratios.h).
void ProjectRatioSet(const TStudy& study, const TStudyCycleSet& set, TSerialDateTime pivotStart,
                     const std::vector<TSerialDateTime>& starts, const TTradingCalendar* calendar,
                     const TTradingTime* tradingTime, TCycleSink& output);

// The lines of an anniversary set: cycle and label the years.
void ProjectAnniversarySet(const TStudyCycleSet& set, TSerialDateTime pivotStart, TCycleSink& output);

}  // namespace horavant
