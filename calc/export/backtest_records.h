#pragma once
// The back-test and the cycle scan as the command line writes them: text (a
// summary, then a row per layer or peak, tab-separated), CSV and JSON (one
// record per layer or peak).
#include <string_view>

#include "analysis/backtest.h"
#include "analysis/cycle_scan.h"
#include "analysis/walk_forward.h"
#include "export/export_buffer.h"
#include "export/export_records.h"
#include "export/export_schema.h"

namespace horavant {

// Records: pivot, cycleSet, tested, hits, rate, chanceRate, meanDistance, p, q;
// the clusters' record last, with pivot "" and cycleSet "clusters".
void WriteBacktest(TOutputBuffer& out, TOutputFormat format, const TBacktestResult& result);

// Records: one per call (record "call", called, peak, score, pivots, hit,
// turn), then one "summary" (calls, settled, hits, rate, chanceRate, p, q).
void WriteWalkForward(TOutputBuffer& out, TOutputFormat format, const TWalkForwardResult& result,
                      std::string_view pricesName);

// Records: period, power, falseAlarm, falseAlarmRed, amplitude, phase, bartelsP,
// significant, troughs (in CSV trough1, trough2, trough3).
void WriteCycleScan(TOutputBuffer& out, TOutputFormat format, const TCycleScan& scan, std::string_view fileName);

}  // namespace horavant
