#include "ledger/ledger_calls.h"

#include <algorithm>
#include <map>
#include <utility>

#include "analysis/call_outcome.h"
#include "base/errors.h"
#include "base/file_input.h"
#include "base/iso_date.h"
#include "clusters/template.h"
#include "prices/pivots.h"

namespace horavant {
namespace {

std::string KindText(const TStudyPivot& pivot, const std::optional<TPivot>& pricePivot) {
    if (pricePivot) return PivotKindName(pricePivot->Kind);
    if (const std::optional<TPivotKind> kind = pivot.Kind ? OnlyKind(*pivot.Kind) : std::nullopt)
        return PivotKindName(*kind);
    return "";
}

TSerialDay LastBarDay(const TStudy& study, const TStudyInputs& inputs) {
    if (!inputs.Prices) {
        if (!inputs.PricesFault.empty()) throw EConvertError(inputs.PricesFault);
        throw EConvertError(study.FileName + ": /prices: a call is due after the last bar of the study's price file, "
                                             "and the study names none");
    }
    const TPriceSeries& series = inputs.Prices->Series;
    if (series.Bars.empty()) throw EConvertError(study.FileName + ": /prices: the price file has no bars");
    if (series.Intraday)
        throw EConvertError(study.FileName + ": /prices: the ledger scores daily bars, and the price file has times of day");
    return DayOf(series.Bars.back().Time);
}

// The judge of a study's calls: its price file's bars and turns, read again.
TCallJudge JudgeOf(const TStudy& study, const TStudyInputs& inputs) {
    LastBarDay(study, inputs);
    return TCallJudge(inputs.Prices->Series, study.Turns, study.Tolerance);
}

}  // namespace

std::vector<TLedgerCall> CallsOfStudy(const TStudyResult& result, const TStudyInputs& inputs,
                                      const std::filesystem::path& studyFile, const std::string& studyText,
                                      std::string_view recorded) {
    const TStudy& study = result.Study;
    const TSerialDay lastBar = LastBarDay(study, inputs);
    TLedgerCall model;
    model.Recorded = std::string(recorded);
    model.Symbol = study.Ticker.empty() ? SymbolOf(*inputs.Prices, study.Prices) : study.Ticker;
    model.StudyPath = std::filesystem::absolute(studyFile).lexically_normal().string();
    model.StudyText = studyText;
    model.StudyHash = Sha256Hex(studyText);
    for (std::size_t i = 0; i < study.Pivots.size(); ++i) {
        const std::optional<TPivot>& pricePivot = result.PricePivots[i];
        model.Pivots.push_back({study.Pivots[i].Name, StudyDateText(result.Starts[i]),
                                KindText(study.Pivots[i], pricePivot),
                                pricePivot ? std::optional<double>(pricePivot->Price) : std::nullopt});
    }
    model.Tolerance = study.Tolerance;
    model.Calendar = study.Calendar;
    model.LastBar = IsoDateText(lastBar);

    std::vector<const TCluster*> due;
    for (const TCluster& c : result.Clusters)
        if (DayOf(result.Days[static_cast<std::size_t>(c.Peak)]) > lastBar) due.push_back(&c);
    // By day, the higher score first on the same day.
    std::stable_sort(due.begin(), due.end(), [](const TCluster* a, const TCluster* b) {
        return a->Peak != b->Peak ? a->Peak < b->Peak : a->Score > b->Score;
    });
    std::vector<TLedgerCall> calls;
    for (const TCluster* c : due) {
        TLedgerCall call = model;
        const auto day = [&](int32_t index) { return StudyDateText(result.Days[static_cast<std::size_t>(index)]); };
        call.Peak = day(c->Peak);
        call.First = day(c->First);
        call.Last = day(c->Last);
        call.Score = c->Score;
        calls.push_back(std::move(call));
    }
    return calls;
}

std::vector<TLedgerCall> StudyCalls(const std::filesystem::path& studyFile, std::optional<int32_t> ahead,
                                    std::string_view recorded) {
    const std::string text = ReadWholeFile(studyFile.string(), "the study", kMaxStudyFileBytes);
    TStudy study = ReadStudyText(text, studyFile.string(), studyFile.parent_path());
    if (study.Prices.empty())
        throw EConvertError(study.FileName + ": /prices: a call is due after the last bar of the study's price file, "
                                             "and the study names none");
    const TStudyInputs inputs = LoadStudyInputs(study);
    if (ahead) {
        // The next `ahead` sessions (days) after the last bar.
        const TSerialDay last = LastBarDay(study, inputs);
        const bool sessions = inputs.Calendar.has_value();
        study.From = static_cast<TSerialDateTime>(sessions ? inputs.Calendar->NthSession(last, 1) : last + 1);
        study.To = static_cast<TSerialDateTime>(sessions ? inputs.Calendar->NthSession(last, *ahead) : last + *ahead);
    }
    return CallsOfStudy(RunStudy(study, inputs), inputs, studyFile, text, recorded);
}

TLedgerScore ScoreCalls(const std::vector<TLedgerCall>& calls, std::string_view settled, int32_t shifts) {
    TLedgerScore score;
    score.Shifts = shifts;
    // Each study (by its file and text) read once.
    std::map<std::pair<std::string, std::string>, std::optional<TCallJudge>> studies;
    for (const TLedgerCall& call : calls) {
        auto [at, added] = studies.try_emplace({call.StudyPath, call.StudyHash});
        if (!added) continue;
        try {
            const std::filesystem::path path(call.StudyPath);
            const TStudy study = ReadStudyText(call.StudyText, call.StudyPath, path.parent_path());
            at->second = JudgeOf(study, LoadStudyInputs(study));
        } catch (const Exception& e) {
            score.Warnings.push_back("calls of " + call.StudyPath + " left as they are: " + e.Message());
        }
    }

    std::vector<TJudgedCall> judged;
    for (const TLedgerCall& call : calls) {
        const std::optional<TCallJudge>& judge = studies.at({call.StudyPath, call.StudyHash});
        const std::optional<TSerialDay> peak = IsoDateDay(call.Peak);
        if (!judge || !peak) continue;
        TLedgerCall now = call;
        if (call.Status == TCallStatus::Open) {
            const std::optional<TCallOutcome> outcome = judge->Judge(*peak);
            if (!outcome) continue;
            const TSettlement s{call.Id, outcome->Hit ? TCallStatus::Hit : TCallStatus::Miss,
                                outcome->Turn ? IsoDateText(*outcome->Turn) : "", std::string(settled)};
            now.Status = s.Status;
            now.Turn = s.Turn;
            now.Settled = s.Settled;
            score.Settlements.push_back(s);
            score.Settled.push_back(now);
        }
        judged.push_back({&*judge, *peak, now.Status == TCallStatus::Hit});
    }
    const TCallsTest test = TestCalls(judged, shifts);
    score.Calls = test.Calls;
    score.Hits = test.Hits;
    score.Rate = test.Rate;
    score.ChanceRate = test.ChanceRate;
    score.P = test.P;
    return score;
}

}  // namespace horavant
