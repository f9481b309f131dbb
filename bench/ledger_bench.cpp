// The forecast ledger: recording 10,000 calls (one command, one
// transaction, into a ledger on disk), and scoring 10,000 calls over 500
// price files of ten years of weekday bars (each study and price file read
// again, as `ledger score` does).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "base/iso_date.h"
#include "base/serial_date.h"
#include "ledger/ledger.h"
#include "ledger/ledger_calls.h"
#include "text/regional.h"

namespace horavant {
namespace {

namespace fs = std::filesystem;

// Times writing calls into a new ledger file and scoring calls against studies and prices on disk.
// Both benchmarks build their calls with the same helper and work in one folder per process, which
// each removes when its loop is done. The input is prepared outside the timed part, from fixed
// seeds and fixed dates, so runs can be compared.
constexpr int kFiles = 500, kCallsPerFile = 20, kBars = 2610;
constexpr TSerialDay kFirstBar = 42373;  // Monday 4 January 2016

// The process id keeps two runs at the same time from deleting each other's files.
fs::path BenchFolder() { return fs::temp_directory_path() / ("horavant_ledger_bench_" + std::to_string(getpid())); }

TLedgerCall Call(int file, int n, const std::string& studyPath, const std::string& studyText,
                 TSerialDay peak) {
    TLedgerCall call;
    call.Recorded = "2020-01-01T18:00:00";
    call.Symbol = "S" + std::to_string(file);
    call.StudyPath = studyPath;
    call.StudyText = studyText;
    call.StudyHash = Sha256Hex(studyText);
    call.Pivots = {{"low", "2016-03-01", "low", std::nullopt}, {"last", "2019-12-02", "high", 101.5}};
    // The window is a single day: first, last and peak are equal.
    call.Peak = call.First = call.Last = IsoDateText(peak);
    // Scores cycle through 3 to 6: call 3 gets 6, call 4 gets 3 again.
    call.Score = 3 + n % 4;
    call.Tolerance = 2;
    call.Calendar = "";
    call.LastBar = "2019-12-31";
    return call;
}

// 500 price files (a random walk each) with a study beside each, and 20
// calls of each study.
std::vector<TLedgerCall> WriteFilesAndCalls(const fs::path& folder) {
    fs::create_directories(folder);
    std::mt19937_64 random(20200101);
    std::normal_distribution<double> noise(0, 0.01);
    std::vector<TLedgerCall> calls;
    for (int f = 0; f < kFiles; ++f) {
        const fs::path prices = folder / ("p" + std::to_string(f) + ".csv");
        std::ofstream out(prices);
        out << "Date,Open,High,Low,Close\n";
        std::vector<TSerialDay> days;
        double logClose = std::log(100.0);
        // The loop counts bars kept, not days passed: 2,610 weekdays are 522 whole weeks.
        for (TSerialDay day = kFirstBar; static_cast<int>(days.size()) < kBars; ++day) {
            if (!IsWeekday(day)) continue;
            days.push_back(day);
            logClose += noise(random);
            const double close = std::exp(logClose);
            out << IsoDateText(day) << ',' << close << ',' << close * 1.004 << ',' << close * 0.996 << ',' << close
                << '\n';
        }
        // The study names its price file without a folder, so the two must stay side by side.
        const std::string text = "{\"prices\": \"p" + std::to_string(f) + ".csv\", \"tolerance\": 2, "
                                 "\"pivots\": [{\"date\": \"2016-03-01\", \"cycles\": [{\"offsets\": [90]}]}]}";
        const fs::path study = folder / ("s" + std::to_string(f) + ".json");
        // The temporary stream closes at the end of this statement, so the study is complete on
        // disk before scoring reads it.
        std::ofstream(study) << text;
        // Peaks lie 60 bars, or twelve weeks, apart, from bar 1000 to bar 1000 + 60 x 19 = 2140.
        // That stays below the 2,610 bars; more than 27 calls per file would index past the end.
        for (int n = 0; n < kCallsPerFile; ++n)
            calls.push_back(Call(f, n, study.string(), text, days[static_cast<std::size_t>(1000 + 60 * n)]));
    }
    return calls;
}

void RecordTenThousandCalls(benchmark::State& state) {
    const fs::path folder = BenchFolder();
    fs::create_directories(folder);
    std::vector<TLedgerCall> model;
    for (int i = 0; i < 10'000; ++i)
        model.push_back(Call(i / kCallsPerFile, i % kCallsPerFile, "/s.json", "{}", kFirstBar + 1000 + i));
    for (auto _ : state) {
        // Removing the last ledger and copying the calls stay off the clock. Each pass thus
        // records into an empty ledger, from calls that no earlier pass has touched.
        state.PauseTiming();
        fs::remove_all(folder / "record");
        std::vector<TLedgerCall> calls = model;
        state.ResumeTiming();
        // Opening the ledger is timed, and so is closing it, since it is destroyed at the end of
        // the pass, before the next one deletes its folder.
        TLedger ledger(folder / "record" / "ledger.sqlite");
        ledger.Record(calls);
        benchmark::DoNotOptimize(calls.back().Id);
    }
    fs::remove_all(folder);
}
BENCHMARK(RecordTenThousandCalls)->Unit(benchmark::kMillisecond);

void ScoreTenThousandCallsOverFiveHundredFiles(benchmark::State& state) {
    SetCurrentRegionalFormats(UnitedStatesFormats());
    const fs::path folder = BenchFolder();
    const std::vector<TLedgerCall> calls = WriteFilesAndCalls(folder);
    std::size_t settled = 0;
    for (auto _ : state) {
        // The time of scoring is passed in as a fixed text, so the result does not move with the
        // clock.
        const TLedgerScore score = ScoreCalls(calls, "2026-01-01T09:00:00", kDefaultLedgerShifts);
        settled = score.Settled.size();
        benchmark::DoNotOptimize(score.P);
    }
    state.counters["settled"] = static_cast<double>(settled);
    fs::remove_all(folder);
}
BENCHMARK(ScoreTenThousandCallsOverFiveHundredFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horavant
