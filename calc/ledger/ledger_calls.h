#pragma once
// The calls a study makes, and their settlement once their days have passed.
//
// A call is a cluster of the study whose peak falls after the last bar of
// its price file: in the study's range, or with `ahead`, in the next `ahead`
// sessions of its calendar (days without one) after that bar.
//
// A call is settled, and the settled calls set against chance, by the rules
// of call_outcome.h, on the turns of the study's rule in its price file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clusters/clusters.h"
#include "ledger/ledger.h"

namespace horavant {

// The calls of a study whose result is computed; studyText is its file's
// whole text, kept with each call.
std::vector<TLedgerCall> CallsOfStudy(const TStudyResult& result, const TStudyInputs& inputs,
                                      const std::filesystem::path& studyFile, const std::string& studyText,
                                      std::string_view recorded);

// Reads the study file and makes its calls, in its range or the `ahead`
// sessions (days) after its last bar. A study without a price file, or
// whose prices have times of day, raises EConvertError naming it.
std::vector<TLedgerCall> StudyCalls(const std::filesystem::path& studyFile, std::optional<int32_t> ahead,
                                    std::string_view recorded);

inline constexpr int32_t kDefaultLedgerShifts = 250;

struct TLedgerScore {
    std::vector<TLedgerCall> Settled;      // the calls this run settled, with their settlement
    std::vector<TSettlement> Settlements;  // the same, to write to the ledger
    // Every settled call of the ledger whose prices could be read again.
    int32_t Calls = 0, Hits = 0;
    std::optional<double> Rate;
    double ChanceRate = 0;
    std::optional<double> P;
    int32_t Shifts = kDefaultLedgerShifts;
    std::vector<std::string> Warnings;  // a study or price file that could not be read, one a line
};

// Reads the price file of each call's study again (each study once), settles
// the open calls whose day has passed, and tests every settled call.
TLedgerScore ScoreCalls(const std::vector<TLedgerCall>& calls, std::string_view settled, int32_t shifts);

}  // namespace horavant
