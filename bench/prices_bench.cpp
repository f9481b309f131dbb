// Reading a daily price file of a million rows, the heap it keeps per bar,
// the pivots of strength 5 and the ZigZag swings over a million bars.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "base/serial_date.h"
#include "prices/pivots.h"
#include "prices/prices.h"

namespace horavant {
namespace {

constexpr int kRows = 1'000'000;

// A Yahoo Finance file of one row a day from 1 January 1000, prices walking
// with two decimals.
struct TTemporaryFile {
    std::string path;
    ~TTemporaryFile() { std::remove(path.c_str()); }
};

const std::string& DailyFile() {
    static const TTemporaryFile file{[] {
        char name[] = "/tmp/horavant-prices-bench-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) std::abort();
        close(fd);
        std::ofstream out(name);
        out << "Date,Open,High,Low,Close,Adj Close,Volume\n";
        double serial = *SerialFromCalendarDate(1000, 1, 1);
        uint32_t seed = 12345;
        long cents = 10000;
        char line[160];
        for (int i = 0; i < kRows; ++i, ++serial) {
            const TDecodedDateTime d = SplitSerialDateTime(serial);
            seed = seed * 1664525u + 1013904223u;
            cents += static_cast<long>(seed >> 29) - 3;
            if (cents < 1000) cents = 1000;
            const long open = cents, close = cents + static_cast<long>((seed >> 20) & 7) - 3;
            const long high = std::max(open, close) + 12, low = std::min(open, close) - 9;
            std::snprintf(line, sizeof line, "%04u-%02u-%02u,%ld.%02ld,%ld.%02ld,%ld.%02ld,%ld.%02ld,%ld.%02ld,%u\n",
                          d.Year, d.Month, d.Day, open / 100, open % 100, high / 100, high % 100, low / 100, low % 100,
                          close / 100, close % 100, close / 100, close % 100, 100000 + (seed >> 12));
            out << line;
        }
        return std::string(name);
    }()};
    return file.path;
}

void ReadDailyFile(benchmark::State& state) {
    const std::string& path = DailyFile();
    const TRegionalFormats formats;
    std::size_t bars = 0;
    double heapPerBar = 0;
    for (auto _ : state) {
        // Small blocks and the large ones malloc maps on their own.
        const auto heap = [] {
            const struct mallinfo2 info = mallinfo2();
            return info.uordblks + info.hblkhd;
        };
        const std::size_t before = heap();
        TPriceFile file = ReadPriceFile(path, formats);
        heapPerBar = static_cast<double>(heap() - before) / static_cast<double>(file.Series.Bars.size());
        bars = file.Series.Bars.size();
        benchmark::DoNotOptimize(file.Series.Bars.data());
    }
    if (bars != kRows) state.SkipWithError("not every row was read");
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(kRows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["heap_bytes_per_bar"] = heapPerBar;
}
BENCHMARK(ReadDailyFile)->Unit(benchmark::kMillisecond);

void PivotsOfStrength5(benchmark::State& state) {
    const TPriceFile file = ReadPriceFile(DailyFile(), TRegionalFormats{});
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<TPivot> pivots = FindPivots(file.Series, 5);
        found = pivots.size();
        benchmark::DoNotOptimize(pivots.data());
    }
    state.counters["pivots"] = static_cast<double>(found);
}
BENCHMARK(PivotsOfStrength5)->Unit(benchmark::kMillisecond);

// The ZigZag rule over the same million bars: swings of 5%, and of 2 ATR(14).
void ZigZagSwings(benchmark::State& state) {
    const TPriceFile file = ReadPriceFile(DailyFile(), TRegionalFormats{});
    TPivotRule rule;
    rule.Swing = state.range(0) == 0 ? TSwingSize{TSwingSize::TUnit::Percent, 5, kDefaultAtrLength}
                                     : TSwingSize{TSwingSize::TUnit::Atr, 2, kDefaultAtrLength};
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<TPivot> pivots = FindPivots(file.Series, rule);
        found = pivots.size();
        benchmark::DoNotOptimize(pivots.data());
    }
    state.counters["pivots"] = static_cast<double>(found);
}
BENCHMARK(ZigZagSwings)->ArgName("atr")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horavant
