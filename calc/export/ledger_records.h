#pragma once
// The forecast ledger as the command line writes it: text (a row per call,
// tab-separated, and a summary), CSV and JSON (a record per call).
#include <string_view>
#include <vector>

#include "export/export_buffer.h"
#include "export/export_records.h"
#include "ledger/ledger.h"
#include "ledger/ledger_calls.h"

namespace horavant {

// Records: id, recorded, symbol, peak, first, last, score, status, turn,
// settled; with everything, also what each call was made from.
void WriteLedgerCalls(TOutputBuffer& out, TOutputFormat format, const std::vector<TLedgerCall>& calls,
                      bool everything = false);

// The summary of a scoring, one line each: the calls settled now, then the
// settled calls' hits, rate, chance rate and p.
std::vector<std::string> LedgerScoreLines(const TLedgerScore& score);

// What ledger score writes: the calls it settled, then (as text) the summary.
void WriteLedgerScore(TOutputBuffer& out, TOutputFormat format, const TLedgerScore& score);

}  // namespace horavant
