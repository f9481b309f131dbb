#pragma once
// A call, the day a study said a turn was due, judged against the turns of a
// price file once the bars have gone far enough past it; and a set of calls
// set against chance. The forecast ledger and the walk-forward back-test
// judge their calls so.
//
// Positions are bars, as the back-test counts them: a call peaking on day P
// stands on P's bar (the first on or after P), and its tolerance counts bars
// either way. It is judged once the bars reach past that bar's tolerance and
// then the right strength of the turn rule more bars, so that any turn near
// it is confirmed (for a ZigZag rule, once a turn after the tolerance is
// confirmed). It is a hit when a turn lies within the tolerance of P's bar,
// else a miss; the turn is the nearest, the earlier of two as near.
//
// The judged calls are set against chance by the circular shift test, in
// positions of each call's bars: every peak is moved by the same s bars
// (s = -S..S), wrapping within the bars where a turn can be confirmed, so
// that a moved peak always lands on a bar, and
// p = (1 + #{s != 0 : hits(s) >= hits}) / (1 + 2S). The chance rate is the
// mean over the calls of the share of those bars within tolerance of a turn.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/serial_date.h"
#include "prices/pivots.h"
#include "prices/prices.h"

namespace horavant {

struct TCallOutcome {
    bool Hit = false;
    std::optional<TSerialDay> Turn;  // the turn that hit
};

// The bars of a price file and its turns by a rule, for judging calls.
class TCallJudge {
public:
    TCallJudge(const TPriceSeries& series, const TPivotRule& turns, int32_t tolerance);

    // The outcome of a call peaking on a day; nothing while the day has not passed.
    std::optional<TCallOutcome> Judge(TSerialDay peak) const;

    // The shift test's view: the bars where a turn can be confirmed (none
    // when no turn is), each within tolerance of a turn or not, and the bar a
    // peak stands on among them.
    const std::vector<uint8_t>& Covered() const { return covered_; }
    double CoveredShare() const { return coveredShare_; }
    std::size_t BarOf(TSerialDay peak) const;

private:
    int32_t tolerance_;
    int32_t right_;  // bars after a turn before it is confirmed
    bool swing_;
    std::vector<TSerialDay> days_;        // of the bars, in order
    std::vector<std::size_t> turnBars_;   // confirmed turns, in order
    std::vector<uint8_t> covered_;
    double coveredShare_ = 0;
};

struct TJudgedCall {
    const TCallJudge* Judge = nullptr;
    TSerialDay Peak = 0;
    bool Hit = false;
};

struct TCallsTest {
    int32_t Calls = 0, Hits = 0;
    std::optional<double> Rate;
    double ChanceRate = 0;
    std::optional<double> P;
};

// The shift test of judged calls, `shifts` each way; a call whose file has
// no bar where a turn can be confirmed is left out.
TCallsTest TestCalls(const std::vector<TJudgedCall>& calls, int32_t shifts);

}  // namespace horavant
