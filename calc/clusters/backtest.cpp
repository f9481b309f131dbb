// The back-test of a study's cycle sets and clusters against the turns of its
// price file.
#include "backtest.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "calendars.h"
#include "errors.h"
#include "regional.h"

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

// Where the days of the study sit: the index of the first bar on or after a
// day with a calendar, the day itself in calendar days.
class TPositions {
public:
    TPositions(const TPriceSeries& prices, bool sessions) : sessions_(sessions) {
        for (const TPriceBar& bar : prices.Bars) days_.push_back(DayOf(bar.Time));
    }
    int64_t Of(TSerialDay day) const {
        if (!sessions_) return day;
        return std::lower_bound(days_.begin(), days_.end(), day) - days_.begin();
    }
    // The first position after a day that the bars cover.
    int64_t After(TSerialDay day) const {
        if (!sessions_) return std::max(day + 1, days_.front());
        return std::upper_bound(days_.begin(), days_.end(), day) - days_.begin();
    }
    int64_t First() const { return sessions_ ? 0 : days_.front(); }
    int64_t Last() const { return sessions_ ? static_cast<int64_t>(days_.size()) - 1 : days_.back(); }
    TSerialDay FirstDay() const { return days_.front(); }
    TSerialDay LastDay() const { return days_.back(); }
    int64_t OfTurn(const TPivot& turn) const { return sessions_ ? static_cast<int64_t>(turn.Bar) : days_[turn.Bar]; }

private:
    bool sessions_;
    std::vector<TSerialDay> days_;
};

// The kind of a layer's pivot: stated, or that of the price file's pivot it
// is; nothing when neither says.
std::optional<TPivotKind> PivotKindOf(const TStudyPivot& pivot, const TPriceSeries& prices) {
    if (pivot.Kind == TStudyPivotKind::High) return TPivotKind::High;
    if (pivot.Kind == TStudyPivotKind::Low) return TPivotKind::Low;
    if (pivot.Date) return std::nullopt;
    const std::vector<TPivot> found = FindPivots(prices, pivot.Strength, TPivotKinds::Both);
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

TSpanTest TestSpan(std::span<const int64_t> lines, std::span<const int64_t> turns, int64_t a, int64_t b,
                   int32_t tolerance, int32_t shifts) {
    TSpanTest test;
    const int64_t length = b - a + 1;
    if (length <= 0) return test;
    // Which positions of the span lie within tolerance of a turn of the span:
    // each turn covers [t - tolerance, t + tolerance], marked by a step up at
    // its first position and a step down after its last.
    std::vector<int32_t> steps(static_cast<std::size_t>(length) + 1, 0);
    std::vector<int64_t> spanTurns;
    for (const int64_t t : turns) {
        if (t < a || t > b) continue;
        spanTurns.push_back(t);
        ++steps[static_cast<std::size_t>(std::max(a, t - tolerance) - a)];
        --steps[static_cast<std::size_t>(std::min(b, t + tolerance) - a + 1)];
    }
    std::sort(spanTurns.begin(), spanTurns.end());
    std::vector<uint8_t> covered(static_cast<std::size_t>(length));
    int64_t running = 0, coveredCount = 0;
    for (std::size_t i = 0; i < covered.size(); ++i) {
        running += steps[i];
        covered[i] = running > 0;
        coveredCount += covered[i];
    }
    test.ChanceRate = static_cast<double>(coveredCount) / static_cast<double>(length);
    if (lines.empty()) return test;

    std::vector<int64_t> offsets;
    offsets.reserve(lines.size());
    long double distances = 0;
    for (const int64_t q : lines) {
        assert(q >= a && q <= b);
        offsets.push_back(q - a);
        const bool hit = covered[static_cast<std::size_t>(q - a)] != 0;
        test.LineHits.push_back(hit);
        test.Hits += hit;
        if (!spanTurns.empty()) {
            const auto next = std::lower_bound(spanTurns.begin(), spanTurns.end(), q);
            int64_t nearest = INT64_MAX;
            if (next != spanTurns.end()) nearest = *next - q;
            if (next != spanTurns.begin()) nearest = std::min(nearest, q - *std::prev(next));
            distances += static_cast<long double>(nearest);
        }
    }
    test.Tested = static_cast<int32_t>(lines.size());
    test.Rate = static_cast<double>(test.Hits) / test.Tested;
    if (!spanTurns.empty()) test.MeanDistance = static_cast<double>(distances / test.Tested);

    // The hits of the lines moved by each shift; a shift acts by its
    // remainder modulo the span, so with more shifts than positions each
    // remainder is counted once.
    const auto hitsShiftedBy = [&](int64_t remainder) {
        int32_t hits = 0;
        for (const int64_t o : offsets) {
            int64_t at = o + remainder;
            if (at >= length) at -= length;
            hits += covered[static_cast<std::size_t>(at)];
        }
        return hits;
    };
    std::vector<int32_t> byRemainder;
    if (2 * static_cast<int64_t>(shifts) > length) {
        byRemainder.resize(static_cast<std::size_t>(length));
        for (int64_t r = 0; r < length; ++r) byRemainder[static_cast<std::size_t>(r)] = hitsShiftedBy(r);
    }
    int64_t asGood = 0;
    for (int64_t s = -shifts; s <= shifts; ++s) {
        if (s == 0) continue;
        const int64_t r = Wrap(s, length);
        const int32_t h = byRemainder.empty() ? hitsShiftedBy(r) : byRemainder[static_cast<std::size_t>(r)];
        asGood += h >= test.Hits;
    }
    test.P = static_cast<double>(1 + asGood) / static_cast<double>(1 + 2 * static_cast<int64_t>(shifts));
    return test;
}

const char* BacktestMatchName(TBacktestMatch match) {
    switch (match) {
        case TBacktestMatch::Any: return "any";
        case TBacktestMatch::Opposite: return "opposite";
        case TBacktestMatch::Same: return "same";
    }
    return "any";
}

TBacktestResult RunBacktest(const TStudy& study, const TPriceSeries& prices, const TBacktestOptions& options) {
    const std::string& name = study.FileName;
    if (prices.Bars.empty()) throw EConvertError(name + ": /prices: the price file has no bars to test against");
    if (prices.Intraday)
        throw EConvertError(name + ": /prices: the back-test reads daily bars, and the price file has times of day");
    TBacktestResult result;
    result.Options = options;
    const bool sessions = !study.Calendar.empty();
    const TPositions positions(prices, sessions);
    result.Bars = prices.Bars.size();
    result.FirstBar = static_cast<TSerialDateTime>(positions.FirstDay());
    result.LastBar = static_cast<TSerialDateTime>(positions.LastDay());

    result.Turns = FindPivots(prices, study.Strength, TPivotKinds::Both);
    TTurnPositions turns;
    for (const TPivot& turn : result.Turns) {
        const int64_t p = positions.OfTurn(turn);
        turns.All.push_back(p);
        (turn.Kind == TPivotKind::High ? turns.Highs : turns.Lows).push_back(p);
    }

    result.Study = RunStudy(study);
    result.Warnings = result.Study.Warnings;
    // The lines over the whole of the bars, whatever range the study scores.
    TStudy overBars = study;
    overBars.From = result.FirstBar;
    overBars.To = result.LastBar;
    const TStudyResult lines = RunStudy(overBars);

    std::vector<std::optional<TPivotKind>> kinds(study.Pivots.size());
    for (std::size_t i = 0; i < study.Pivots.size(); ++i) {
        const TStudyPivot& pivot = result.Study.Study.Pivots[i];
        if (options.Match != TBacktestMatch::Any) {
            kinds[i] = PivotKindOf(pivot, prices);
            if (!kinds[i])
                throw EConvertError(name + ": /pivots/" + std::to_string(i) + ": --match " +
                                    BacktestMatchName(options.Match) +
                                    " needs the pivot's kind: give it \"kind\": \"high\" or \"low\"");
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
    // Each layer's lines after its pivot, in day order.
    std::vector<std::size_t> firstLayer(study.Pivots.size() + 1, 0);
    for (std::size_t i = 0; i < study.Pivots.size(); ++i) firstLayer[i + 1] = firstLayer[i] + study.Pivots[i].Cycles.size();
    std::vector<std::vector<int64_t>> layerLines(result.Layers.size());
    for (const TStudyHit& hit : lines.Hits) {
        const TSerialDay day = DayOf(lines.Days[static_cast<std::size_t>(hit.Day)]);
        if (day <= DayOf(lines.Starts[static_cast<std::size_t>(hit.Pivot)])) continue;
        const std::size_t l = firstLayer[static_cast<std::size_t>(hit.Pivot)] + static_cast<std::size_t>(hit.CycleSet);
        const int64_t position = positions.Of(day);
        layerLines[l].push_back(position);
        result.Layers[l].Lines.push_back({static_cast<TSerialDateTime>(day), position, false});
    }
    for (std::size_t l = 0; l < result.Layers.size(); ++l) {
        TBacktestLayer& layer = result.Layers[l];
        const auto i = static_cast<std::size_t>(layer.Pivot);
        const int64_t a = positions.After(DayOf(result.Study.Starts[i]));
        layer.Test = TestSpan(layerLines[l], TurnsFor(turns, options.Match, kinds[i]), a, positions.Last(),
                              study.Tolerance, options.Shifts);
        for (std::size_t k = 0; k < layer.Lines.size(); ++k) layer.Lines[k].Hit = layer.Test.LineHits[k];
    }

    // The clusters' peaks within the bars, over the part of the study's
    // range that the bars cover, against every turn.
    TBacktestLayer& clusters = result.Clusters;
    clusters.CycleSetName = "clusters";
    const TStudy& filled = result.Study.Study;
    if (filled.From && filled.To) {
        const TSerialDay from = DayOf(*filled.From), to = DayOf(*filled.To);
        const int64_t a = sessions ? positions.Of(from) : std::max<int64_t>(from, positions.First());
        const int64_t b = sessions ? positions.After(to) - 1 : std::min<int64_t>(to, positions.Last());
        std::vector<int64_t> peaks;
        for (const TCluster& c : result.Study.Clusters) {
            const TSerialDay day = DayOf(result.Study.Days[static_cast<std::size_t>(c.Peak)]);
            if (day < positions.FirstDay() || day > positions.LastDay()) continue;
            peaks.push_back(positions.Of(day));
            clusters.Lines.push_back({static_cast<TSerialDateTime>(day), peaks.back(), false});
        }
        clusters.Test = TestSpan(peaks, turns.All, a, b, study.Tolerance, options.Shifts);
        for (std::size_t k = 0; k < clusters.Lines.size(); ++k) clusters.Lines[k].Hit = clusters.Test.LineHits[k];
    }
    return result;
}

TBacktestResult RunBacktest(const TStudy& study, const TBacktestOptions& options) {
    if (study.Prices.empty())
        throw EConvertError(study.FileName + ": /prices: the back-test needs the study's price file");
    TPriceSeries prices;
    try {
        prices = ReadPriceFile(StudyPath(study, study.Prices).string(), CurrentRegionalFormats()).Series;
    } catch (const EConvertError& e) {
        throw EConvertError(study.FileName + ": /prices: " + e.Message());
    }
    return RunBacktest(study, prices, options);
}

}  // namespace horavant
