#pragma once
// The walk-forward back-test: the calls a template of a study would have made
// on the past bars of a price file, each made from what was known on its day,
// then set against the turns that followed.
//
// A template is a study whose pivots are given by rank ("pivot": K, the K-th
// most recent pivot of its rule), read here without its own price file. A
// call is made on every Every-th bar from the first bar on which the
// template resolves: on bar c, each ranked pivot is the K-th most recent of
// the pivots found in the bars up to c and confirmed there (a pivot of right
// strength R once R bars follow it, a swing's extreme once the swing is
// confirmed), and a dated pivot counts only once its day has come. The study
// so resolved scores the range from the session (day) after bar c through
// the Ahead-th session in its calendar (in calendar days, days); each of its
// clusters is a call. Nothing after bar c is read to make the calls of bar
// c, so adding bars to the file never changes them.
//
// A call is settled when its peak's bar (the first on or after the peak) and
// the bars within tolerance after it lie in the back-test's tested span: from
// the bar after the first call to the last bar where a turn can still be
// confirmed. A settled call is a hit when a turn of the span lies within
// tolerance of its peak's bar, the turns being the study's (the whole file's,
// confirmed). The settled calls are tested together by the circular shift
// test over that span, as the layers of the back-test are.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/backtest.h"
#include "clusters/template.h"

namespace horavant {

inline constexpr int32_t kDefaultWalkForwardEvery = 5;
inline constexpr int32_t kDefaultWalkForwardAhead = kDefaultScanAhead;
inline constexpr int32_t kMaxWalkForwardSteps = 100'000;
// Fewer settled calls than this and the test has little power.
inline constexpr int32_t kWalkForwardFewCalls = 30;

struct TWalkForwardOptions {
    int32_t Every = kDefaultWalkForwardEvery;  // bars from one call's day to the next
    int32_t Ahead = kDefaultWalkForwardAhead;  // sessions (days) a call looks ahead
    int32_t Shifts = kDefaultBacktestShifts;
};

struct TWalkForwardCall {
    TSerialDay Called = 0;  // the day of the bar it was made on
    TSerialDay Peak = 0;
    int32_t Score = 0, Pivots = 0;
    bool Settled = false;
    std::optional<bool> Hit;         // nothing until settled
    std::optional<TSerialDay> Turn;  // the nearest turn within tolerance of a hit
};

struct TWalkForwardResult {
    TStudy Template;
    std::vector<TWalkForwardCall> Calls;  // by the day called, then as the clusters are listed
    std::size_t Bars = 0;
    std::vector<TPivot> Turns;  // of the whole file
    std::optional<TSerialDay> FirstCall;  // the first bar's day on which the template resolves
    std::optional<TSerialDay> LastTestedBar;
    TSpanTest Test;          // of the settled calls: tested, hits, rate, chance rate, p
    std::optional<double> Q;  // one test: its p
    TWalkForwardOptions Options;
    std::vector<std::string> Warnings;
};

// Raises EConvertError naming the template when it cannot be walked without
// looking ahead: a calendar made of the file's own bars.
void CheckWalkForwardTemplate(const TStudy& templ);

// Walks the template forward over the prices; reads nothing. Raises
// EConvertError naming the template for prices it cannot walk (times of day,
// no bars), or as CheckWalkForwardTemplate does.
TWalkForwardResult RunWalkForward(const TStudy& templ, const TStudyInputs& inputs, const TWalkForwardOptions& options);

}  // namespace horavant
