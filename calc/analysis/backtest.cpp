// The back-test of a study's cycle sets and clusters against the turns of its
// price file.
#include "analysis/backtest.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "base/errors.h"
#include "sessions/calendars.h"

namespace horavant {
namespace {

// x mod m, from 0 to m - 1, for any sign of x.
int64_t Wrap(int64_t x, int64_t m) {
    const int64_t r = x % m;
    return r < 0 ? r + m : r;
}

// The positions of the turns of each kind a layer can be tested against.
struct TTurnPositions {
    std::vector<int64_t> Highs, Lows, All;
};

// Where the days of the study sit: at the index of the first bar on or after
// the day, in calendar days as in sessions.
class TPositions {
public:
    explicit TPositions(const TPriceSeries& prices) {
        for (const TPriceBar& bar : prices.Bars) days_.push_back(DayOf(bar.Time));
    }
    int64_t Of(TSerialDay day) const { return std::lower_bound(days_.begin(), days_.end(), day) - days_.begin(); }
    // The first position after a day.
    int64_t After(TSerialDay day) const {
        return std::upper_bound(days_.begin(), days_.end(), day) - days_.begin();
    }
    TSerialDay FirstDay() const { return days_.front(); }
    TSerialDay LastDay() const { return days_.back(); }
    TSerialDay DayAt(int64_t position) const { return static_cast<TSerialDay>(days_[static_cast<std::size_t>(position)]); }

private:
    std::vector<int64_t> days_;
};

// The kind of a layer's pivot: stated, or that of the price file's pivot it
// is; nothing when neither says.
std::optional<TPivotKind> PivotKindOf(const TStudyPivot& pivot, const TPriceSeries& prices) {
    if (const std::optional<TPivotKind> kind = pivot.Kind ? OnlyKind(*pivot.Kind) : std::nullopt) return kind;
    if (pivot.Date) return std::nullopt;
    const std::vector<TPivot> found = FindPivots(prices, PricePivotRule(pivot));
    const std::optional<TPivot> chosen = RecentPivot(found, static_cast<std::size_t>(pivot.PricePivot));
    if (!chosen) return std::nullopt;
    return chosen->Kind;
}

const std::vector<int64_t>& TurnsFor(const TTurnPositions& turns, TBacktestMatch match, std::optional<TPivotKind> kind) {
    if (match == TBacktestMatch::Any) return turns.All;
    const bool highs = (*kind == TPivotKind::High) == (match == TBacktestMatch::Same);
    return highs ? turns.Highs : turns.Lows;
}

}  // namespace

TSpanCoverage::TSpanCoverage(std::span<const int64_t> turns, int64_t a, int64_t b, int32_t tolerance)
    : a_(a), length_(std::max<int64_t>(0, b - a + 1)) {
    if (length_ == 0) return;
    // Each turn of the span covers [t - tolerance, t + tolerance]: a step up
    // at its first position and a step down after its last.
    std::vector<int32_t> steps(static_cast<std::size_t>(length_) + 1, 0);
    for (const int64_t t : turns) {
        if (t < a || t > b) continue;
        turns_.push_back(t);
        ++steps[static_cast<std::size_t>(std::max(a, t - tolerance) - a)];
        --steps[static_cast<std::size_t>(std::min(b, t + tolerance) - a + 1)];
    }
    std::sort(turns_.begin(), turns_.end());
    covered_.resize(static_cast<std::size_t>(length_));
    int64_t running = 0, coveredCount = 0;
    for (std::size_t i = 0; i < covered_.size(); ++i) {
        running += steps[i];
        covered_[i] = running > 0;
        coveredCount += covered_[i];
        // A run of covered offsets starts here, or goes on.
        if (!covered_[i]) continue;
        const auto offset = static_cast<int64_t>(i);
        if (i > 0 && covered_[i - 1]) runs_.back().second = offset;
        else runs_.emplace_back(offset, offset);
    }
    chance_ = static_cast<double>(coveredCount) / static_cast<double>(length_);
    // The runs laid out three times over, so that the shifts of a line, read
    // across the wrap, are one stretch of positions.
    const std::size_t once = runs_.size();
    for (int64_t copy = 1; copy < 3; ++copy)
        for (std::size_t r = 0; r < once; ++r)
            runs_.emplace_back(runs_[r].first + copy * length_, runs_[r].second + copy * length_);
}

TSpanTest TSpanCoverage::Test(std::span<const int64_t> lines, int32_t shifts) const {
    TSpanTest test;
    test.ChanceRate = chance_;
    if (length_ == 0 || lines.empty()) return test;
    long double distances = 0;
    for (const int64_t q : lines) {
        assert(q >= a_ && q - a_ < length_);
        const bool hit = covered_[static_cast<std::size_t>(q - a_)] != 0;
        test.LineHits.push_back(hit);
        test.Hits += hit;
        if (!turns_.empty()) {
            const auto next = std::lower_bound(turns_.begin(), turns_.end(), q);
            int64_t nearest = INT64_MAX;
            if (next != turns_.end()) nearest = *next - q;
            if (next != turns_.begin()) nearest = std::min(nearest, q - *std::prev(next));
            distances += static_cast<long double>(nearest);
        }
    }
    test.Tested = static_cast<int32_t>(lines.size());
    test.Rate = static_cast<double>(test.Hits) / test.Tested;
    if (!turns_.empty()) test.MeanDistance = static_cast<double>(distances / test.Tested);

    // The hits of the lines moved by every shift at once: the shifts of one
    // line read one stretch of the positions laid out three times over, and
    // each covered run the stretch meets adds one to the shifts that land on
    // it (a step up where it starts, a step down after it ends). With more
    // shifts than positions a shift acts by its remainder modulo the span,
    // and each remainder is counted once.
    const bool byRemainder = 2 * static_cast<int64_t>(shifts) + 1 > length_;
    const int64_t width = byRemainder ? length_ : 2 * static_cast<int64_t>(shifts) + 1;
    const int64_t from = byRemainder ? length_ : length_ - shifts;  // where shift -S (or remainder 0) reads
    std::vector<int32_t> steps(static_cast<std::size_t>(width) + 1, 0);
    for (const int64_t q : lines) {
        const int64_t low = q - a_ + from, high = low + width - 1;
        auto run = std::lower_bound(runs_.begin(), runs_.end(), low,
                                    [](const std::pair<int64_t, int64_t>& r, int64_t at) { return r.second < at; });
        for (; run != runs_.end() && run->first <= high; ++run) {
            ++steps[static_cast<std::size_t>(std::max(run->first, low) - low)];
            --steps[static_cast<std::size_t>(std::min(run->second, high) - low + 1)];
        }
    }
    std::vector<int32_t> shiftedHits(static_cast<std::size_t>(width));
    int32_t sum = 0;
    for (std::size_t j = 0; j < shiftedHits.size(); ++j) shiftedHits[j] = sum += steps[j];
    int64_t asGood = 0;
    for (int64_t s = -shifts; s <= shifts; ++s) {
        if (s == 0) continue;
        const int64_t j = byRemainder ? Wrap(s, length_) : s + shifts;
        asGood += shiftedHits[static_cast<std::size_t>(j)] >= test.Hits;
    }
    test.P = static_cast<double>(1 + asGood) / static_cast<double>(1 + 2 * static_cast<int64_t>(shifts));
    return test;
}

TSpanTest TestSpan(std::span<const int64_t> lines, std::span<const int64_t> turns, int64_t a, int64_t b,
                   int32_t tolerance, int32_t shifts) {
    return TSpanCoverage(turns, a, b, tolerance).Test(lines, shifts);
}

int64_t LastConfirmableBar(std::size_t bars, const TPivotRule& rule, const std::vector<TPivot>& pivots) {
    const int64_t last = static_cast<int64_t>(bars) - 1;
    if (!rule.Swing) return last - rule.Right;
    // A swing's extreme is confirmed only by the move away from it: from the
    // unconfirmed one on, nothing is known yet.
    for (auto p = pivots.rbegin(); p != pivots.rend(); ++p)
        if (!p->Confirmed) return static_cast<int64_t>(p->Bar) - 1;
    return last;
}

std::vector<std::optional<double>> AdjustedP(const std::vector<std::optional<double>>& p) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (p[i]) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return *p[x] < *p[y]; });
    std::vector<std::optional<double>> q(p.size());
    const auto m = static_cast<long double>(order.size());
    long double running = 1;
    for (std::size_t k = order.size(); k-- > 0;) {
        running = std::min(running, m * static_cast<long double>(*p[order[k]]) / static_cast<long double>(k + 1));
        q[order[k]] = static_cast<double>(running);
    }
    return q;
}

const char* BacktestMatchName(TBacktestMatch match) {
    switch (match) {
        case TBacktestMatch::Any: return "any";
        case TBacktestMatch::Opposite: return "opposite";
        case TBacktestMatch::Same: return "same";
    }
    return "any";
}

TBacktestResult RunBacktest(const TStudy& study, const TStudyInputs& inputs, const TBacktestOptions& options) {
    const std::string& name = study.FileName;
    if (!inputs.Prices) {
        if (!inputs.PricesFault.empty()) throw EConvertError(inputs.PricesFault);
        throw EConvertError(name + ": /prices: the back-test needs the study's price file");
    }
    const TPriceSeries& prices = inputs.Prices->Series;
    if (prices.Bars.empty()) throw EConvertError(name + ": /prices: the price file has no bars to test against");
    if (prices.Intraday)
        throw EConvertError(name + ": /prices: the back-test reads daily bars, and the price file has times of day");
    TBacktestResult result;
    result.Options = options;
    const TPositions positions(prices);
    result.Bars = prices.Bars.size();
    result.FirstBar = static_cast<TSerialDateTime>(positions.FirstDay());
    result.LastBar = static_cast<TSerialDateTime>(positions.LastDay());

    // A swing's last extreme, not yet confirmed, may still move: no turn,
    // and no bar from it on can be tested.
    result.Turns = FindPivots(prices, study.Turns);
    const int64_t lastTested = LastConfirmableBar(prices.Bars.size(), study.Turns, result.Turns);
    if (lastTested >= 0) result.LastTestedBar = static_cast<TSerialDateTime>(positions.DayAt(lastTested));
    std::erase_if(result.Turns, [](const TPivot& p) { return !p.Confirmed; });
    TTurnPositions turns;
    for (const TPivot& turn : result.Turns) {
        const auto p = static_cast<int64_t>(turn.Bar);
        turns.All.push_back(p);
        (turn.Kind == TPivotKind::High ? turns.Highs : turns.Lows).push_back(p);
    }
    result.Study = RunStudy(study, inputs);
    result.Warnings = result.Study.Warnings;
    // The lines over the whole of the bars, whatever range the study scores;
    // a hidden set, left out of the clusters, is tested all the same.
    TStudy overBars = study;
    overBars.From = result.FirstBar;
    overBars.To = result.LastBar;
    for (TStudyPivot& pivot : overBars.Pivots)
        for (TStudyCycleSet& set : pivot.Cycles) set.Visible = true;
    const TStudyResult lines = RunStudy(overBars, inputs);

    std::vector<std::optional<TPivotKind>> kinds(study.Pivots.size());
    for (std::size_t i = 0; i < study.Pivots.size(); ++i) {
        const TStudyPivot& pivot = result.Study.Study.Pivots[i];
        // A layer of events has no pivot, and no kind: it is tested against
        // every turn whatever --match says.
        if (options.Match != TBacktestMatch::Any && !IsEventsLayer(pivot)) {
            kinds[i] = PivotKindOf(pivot, prices);
            if (!kinds[i])
                throw EConvertError(name + ": /pivots/" + std::to_string(i) +
                                    "/kind: needed to test against turns of the " + BacktestMatchName(options.Match) +
                                    " kind: \"high\" or \"low\"");
        }
        for (std::size_t j = 0; j < pivot.Cycles.size(); ++j) {
            TBacktestLayer layer;
            layer.Pivot = static_cast<int32_t>(i);
            layer.CycleSet = static_cast<int32_t>(j);
            layer.PivotName = pivot.Name;
            layer.CycleSetName = pivot.Cycles[j].Name;
            result.Layers.push_back(std::move(layer));
        }
    }
    // Each layer's lines after its pivot whose bar can be tested, in day order.
    std::vector<std::size_t> firstLayer(study.Pivots.size() + 1, 0);
    for (std::size_t i = 0; i < study.Pivots.size(); ++i) firstLayer[i + 1] = firstLayer[i] + study.Pivots[i].Cycles.size();
    std::vector<std::vector<int64_t>> layerLines(result.Layers.size());
    for (const TStudyHit& hit : lines.Hits) {
        const TSerialDay day = DayOf(lines.Days[static_cast<std::size_t>(hit.Day)]);
        if (day <= DayOf(lines.Starts[static_cast<std::size_t>(hit.Pivot)])) continue;
        const int64_t position = positions.Of(day);
        if (position > lastTested) continue;
        const std::size_t l = firstLayer[static_cast<std::size_t>(hit.Pivot)] + static_cast<std::size_t>(hit.CycleSet);
        layerLines[l].push_back(position);
        result.Layers[l].Lines.push_back({static_cast<TSerialDateTime>(day), position, false});
    }
    // The layers of one pivot share its span and its turns.
    for (std::size_t i = 0; i < study.Pivots.size(); ++i) {
        const int64_t a = positions.After(DayOf(result.Study.Starts[i]));
        const TBacktestMatch match = IsEventsLayer(study.Pivots[i]) ? TBacktestMatch::Any : options.Match;
        const TSpanCoverage coverage(TurnsFor(turns, match, kinds[i]), a, lastTested, study.Tolerance);
        for (std::size_t l = firstLayer[i]; l < firstLayer[i + 1]; ++l) {
            TBacktestLayer& layer = result.Layers[l];
            layer.Test = coverage.Test(layerLines[l], options.Shifts);
            for (std::size_t k = 0; k < layer.Lines.size(); ++k) layer.Lines[k].Hit = layer.Test.LineHits[k];
        }
    }
    std::vector<std::optional<double>> p;
    for (const TBacktestLayer& layer : result.Layers) p.push_back(layer.Test.P);
    const std::vector<std::optional<double>> q = AdjustedP(p);
    for (std::size_t l = 0; l < result.Layers.size(); ++l) {
        result.Layers[l].Q = q[l];
        result.TestedLayers += q[l].has_value();
    }

    // The clusters' peaks over the bars of the study's range that can be
    // tested, against every turn. A peak whose bar (the first on or after
    // it) lies beyond the range or the tested bars is not tested.
    TBacktestLayer& clusters = result.Clusters;
    clusters.CycleSetName = "clusters";
    const TStudy& filled = result.Study.Study;
    if (filled.From && filled.To) {
        const int64_t a = positions.Of(DayOf(*filled.From));
        const int64_t b = std::min(positions.After(DayOf(*filled.To)) - 1, lastTested);
        std::vector<int64_t> peaks;
        for (const TCluster& c : result.Study.Clusters) {
            const TSerialDay day = DayOf(result.Study.Days[static_cast<std::size_t>(c.Peak)]);
            const int64_t position = positions.Of(day);
            if (position < a || position > b) continue;
            peaks.push_back(position);
            clusters.Lines.push_back({static_cast<TSerialDateTime>(day), position, false});
        }
        clusters.Test = TestSpan(peaks, turns.All, a, b, study.Tolerance, options.Shifts);
        for (std::size_t k = 0; k < clusters.Lines.size(); ++k) clusters.Lines[k].Hit = clusters.Test.LineHits[k];
        clusters.Q = clusters.Test.P;
    }
    return result;
}

TBacktestResult RunBacktest(const TStudy& study, const TBacktestOptions& options) {
    if (study.Prices.empty())
        throw EConvertError(study.FileName + ": /prices: the back-test needs the study's price file");
    return RunBacktest(study, LoadStudyInputs(study), options);
}

}  // namespace horavant
