#pragma once
// Price bars and pivots written as text lines (tab-separated), CSV or JSON,
// through the same record writers as the calculations' results.
#include <span>
#include <string>

#include "export/export_buffer.h"
#include "export/export_records.h"
#include "prices/pivots.h"
#include "prices/prices.h"

namespace horavant {

// YYYY-MM-DD, and THH:MM:SS after it when withTime.
void AppendBarTime(TOutputBuffer& out, TSerialDateTime value, bool withTime);
std::string BarTimeText(TSerialDateTime value, bool withTime);

// The summary of what was read, one "Name: value" line each.
void WritePriceSummary(TOutputBuffer& out, const TPriceFile& file);

// Text: the summary, then one line per bar, time, open, high, low, close and
// volume separated by tabs. CSV and JSON: one record per bar, without the
// summary (PriceSummaryText gives it apart, for standard error).
void WritePriceFile(TOutputBuffer& out, TOutputFormat format, const TPriceFile& file);
std::string PriceSummaryText(const TPriceFile& file);

// One line or record per pivot: time, "high" or "low", price (and in CSV and
// JSON the date, date-time and serial value, and the strength). The text line
// of a swing not yet confirmed ends in "unconfirmed".
void WritePivots(TOutputBuffer& out, TOutputFormat format, std::span<const TPivot> pivots, bool withTime);

}  // namespace horavant
