#pragma once
// Price bars and pivots written as text lines (tab-separated), CSV or JSON,
// through the same record writers as the calculations' results.
#include <span>
#include <string>

#include "export_buffer.h"
#include "export_records.h"
#include "pivots.h"
#include "prices.h"

namespace horavant {

// YYYY-MM-DD, and THH:MM:SS after it when withTime.
void AppendBarTime(TOutputBuffer& out, TSerialDateTime value, bool withTime);
std::string BarTimeText(TSerialDateTime value, bool withTime);

// The summary of what was read, one "Name: value" line each.
void WritePriceSummary(TOutputBuffer& out, const TPriceFile& file);

// Text: the summary, then one line per bar, time, open, high, low, close and
// volume separated by tabs. CSV: a header row and one record per bar. JSON:
// an object holding the summary's values and the array of bars.
void WritePriceFile(TOutputBuffer& out, TOutputFormat format, const TPriceFile& file);

// One line or record per pivot: time, "high" or "low", price (and the
// strength in CSV and JSON; for the pivots of swings, whether each is
// confirmed: "yes" or "no"). A text line of a pivot not confirmed ends in
// "unconfirmed".
void WritePivots(TOutputBuffer& out, TOutputFormat format, std::span<const TPivot> pivots, bool withTime,
                 bool swings = false);

}  // namespace horavant
