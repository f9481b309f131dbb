// Throughput of the number and count texts on typical inputs.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "base/shortest_decimal.h"
#include "projection/increments.h"
#include "text/number_text.h"

namespace {

using horavant::Extended;

// Cycle labels: whole numbers 1 .. 1,000,000.
std::vector<Extended> CycleLabels() {
    std::vector<Extended> values;
    for (int i = 1; i <= 1000000; i += 997) values.push_back(i);
    return values;
}

// Interval figures with a few decimals, like 9690.75 and 403.781.
std::vector<Extended> IntervalFigures() {
    std::vector<Extended> values;
    for (int i = 0; i < 1000; ++i) {
        values.push_back(9690.75 + i * 0.25);
        values.push_back(403.781 + i * 0.001);
    }
    return values;
}

// Fractions that use all 15 digits, like 0.333333333333333.
std::vector<Extended> FullFractions() {
    std::vector<Extended> values;
    for (int i = 0; i < 1000; ++i) values.push_back(1.0L / (i + 3));
    return values;
}

// Values over the whole extended range, written in exponent form.
std::vector<Extended> WideRange() {
    std::vector<Extended> values;
    for (int i = -4900; i <= 4900; i += 7) values.push_back(1.2345678901234567L * std::pow(10.0L, i));
    return values;
}

void AppendTexts(benchmark::State& state, const std::vector<Extended>& values) {
    std::string out;
    out.reserve(64);
    size_t i = 0;
    for (auto _ : state) {
        out.clear();
        horavant::AppendNumberText(out, values[i]);
        benchmark::DoNotOptimize(out.data());
        if (++i == values.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_AppendNumberText_CycleLabels(benchmark::State& state) { AppendTexts(state, CycleLabels()); }
void BM_AppendNumberText_IntervalFigures(benchmark::State& state) { AppendTexts(state, IntervalFigures()); }
void BM_AppendNumberText_FullFractions(benchmark::State& state) { AppendTexts(state, FullFractions()); }
void BM_AppendNumberText_WideRange(benchmark::State& state) { AppendTexts(state, WideRange()); }

void MakeTexts(benchmark::State& state, const std::vector<Extended>& values) {
    size_t i = 0;
    for (auto _ : state) {
        std::string text = horavant::NumberToText(values[i]);
        benchmark::DoNotOptimize(text.data());
        if (++i == values.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_NumberToText_CycleLabels(benchmark::State& state) { MakeTexts(state, CycleLabels()); }
void BM_NumberToText_IntervalFigures(benchmark::State& state) { MakeTexts(state, IntervalFigures()); }
void BM_NumberToText_FullFractions(benchmark::State& state) { MakeTexts(state, FullFractions()); }

void BM_NumberFromText(benchmark::State& state) {
    const std::vector<std::string> texts = {"100", "365.2422", "1", "30.43685", " 2.5e-3 ", "-7", "9690.75", "0.5"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(horavant::NumberFromText(texts[i]));
        if (++i == texts.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_CountFromText(benchmark::State& state) {
    const std::vector<std::string> texts = {"25", "1000", " 7", "$19", "-2147483648", "360", "0x10", "144"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(horavant::CountFromText(texts[i]));
        if (++i == texts.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// The serial column of a projection in minutes: the shortest decimal of
// each of 100,000 date-times a minute apart, against to_chars.
std::vector<double> MinuteSerials() {
    std::vector<double> values;
    for (int x = 1; x <= 100000; ++x)
        values.push_back(static_cast<double>(36609.0L + static_cast<double>(x * static_cast<Extended>(horavant::kMinutesIncrement))));
    return values;
}

void BM_WriteSerial_Minutes(benchmark::State& state) {
    const std::vector<double> values = MinuteSerials();
    char text[32];
    for (auto _ : state)
        for (const double v : values) benchmark::DoNotOptimize(horavant::WriteSerial(text, v));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

void BM_ToChars_Minutes(benchmark::State& state) {
    const std::vector<double> values = MinuteSerials();
    char text[32];
    for (auto _ : state)
        for (const double v : values) benchmark::DoNotOptimize(std::to_chars(text, text + sizeof text, v).ptr);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

BENCHMARK(BM_WriteSerial_Minutes);
BENCHMARK(BM_ToChars_Minutes);
BENCHMARK(BM_AppendNumberText_CycleLabels);
BENCHMARK(BM_AppendNumberText_IntervalFigures);
BENCHMARK(BM_AppendNumberText_FullFractions);
BENCHMARK(BM_AppendNumberText_WideRange);
BENCHMARK(BM_NumberToText_CycleLabels);
BENCHMARK(BM_NumberToText_IntervalFigures);
BENCHMARK(BM_NumberToText_FullFractions);
BENCHMARK(BM_NumberFromText);
BENCHMARK(BM_CountFromText);

}  // namespace
