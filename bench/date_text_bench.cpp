// Throughput of the date-time texts under the United States record.
#include <benchmark/benchmark.h>

#include <string>

#include "text/date_text.h"
#include "text/regional.h"

namespace {

using namespace horavant;

void BM_DateTimeToText(benchmark::State& state) {
    SetCurrentRegionalFormats(UnitedStatesFormats());
    double value = 36609.4377;
    for (auto _ : state) {
        std::string text = DateTimeToText(value);
        benchmark::DoNotOptimize(text);
        value += 1.0 / 1440;
    }
}
BENCHMARK(BM_DateTimeToText);

void BM_AppendDateTimeText(benchmark::State& state) {
    SetCurrentRegionalFormats(UnitedStatesFormats());
    double value = 36609.4377;
    std::string buffer;
    buffer.reserve(64);
    for (auto _ : state) {
        buffer.clear();
        AppendDateTimeText(buffer, value);
        benchmark::DoNotOptimize(buffer.data());
        value += 1.0 / 1440;
    }
}
BENCHMARK(BM_AppendDateTimeText);

void BM_FormatDateTimePatternC(benchmark::State& state) {
    SetCurrentRegionalFormats(UnitedStatesFormats());
    double value = 36609.4377;
    for (auto _ : state) {
        std::string text = FormatDateTimePattern("C", value);
        benchmark::DoNotOptimize(text);
        value += 1.0 / 1440;
    }
}
BENCHMARK(BM_FormatDateTimePatternC);

void BM_DateTimeFromText(benchmark::State& state) {
    SetCurrentRegionalFormats(UnitedStatesFormats());
    const std::string text = "3/24/2000 10:30:15";
    for (auto _ : state) {
        double value = DateTimeFromText(text);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_DateTimeFromText);

}  // namespace

namespace {
void BM_SplitSerialDateTime(benchmark::State& state) {
    double value = 36609.4377;
    for (auto _ : state) {
        auto parts = horavant::SplitSerialDateTime(value);
        benchmark::DoNotOptimize(parts);
        value += 1.0 / 1440;
    }
}
BENCHMARK(BM_SplitSerialDateTime);
void BM_StringOf21(benchmark::State& state) {
    const char text[] = "3/24/2000 10:30:15 AM";
    for (auto _ : state) {
        std::string s(text, 21);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_StringOf21);
}  // namespace
