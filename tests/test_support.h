#pragma once
// Shared fixtures: the United States record, a clock fixed in 2026, the
// generator of random cases, and output lists that record what a calculation
// wrote.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/errors.h"
#include "projection/cycles.h"
#include "projection/interval.h"
#include "text/regional.h"

namespace horavant {

// How a failed comparison of two records shows them: every field by name.
inline void PrintTo(const TRegionalFormats& f, std::ostream* os) {
    const auto list = [os](const auto& texts) {
        *os << "{";
        for (const auto& t : texts) *os << (&t == &texts[0] ? "" : ", ") << t;
        *os << "}";
    };
    *os << "{DecimalMark '" << f.DecimalMark << "', DateDelimiter '" << f.DateDelimiter << "', TimeDelimiter '"
        << f.TimeDelimiter << "', ShortDatePattern \"" << f.ShortDatePattern << "\", LongDatePattern \""
        << f.LongDatePattern << "\", AmWord \"" << f.AmWord << "\", PmWord \"" << f.PmWord
        << "\", ShortTimePattern \"" << f.ShortTimePattern << "\", LongTimePattern \"" << f.LongTimePattern
        << "\", MonthAbbreviations ";
    list(f.MonthAbbreviations);
    *os << ", MonthNames ";
    list(f.MonthNames);
    *os << ", DayAbbreviations ";
    list(f.DayAbbreviations);
    *os << ", DayNames ";
    list(f.DayNames);
    *os << ", DateFieldOrder " << static_cast<int>(f.DateFieldOrder) << ", ShortYearLookback "
        << f.ShortYearLookback << ", PrimaryLanguage " << f.PrimaryLanguage << ", CalendarType " << f.CalendarType
        << ", DoubleByteSystem " << f.DoubleByteSystem << ", EraNames ";
    list(f.EraNames);
    *os << ", EraYearOffsets ";
    list(f.EraYearOffsets);
    *os << "}";
}

}  // namespace horavant

namespace horavant::testing {

// United States settings and a clock that reads 15 June 2026 09:30.
class UnitedStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentRegionalFormats(UnitedStatesFormats());
        SetClockSource([] { return TLocalTime{2026, 6, 15, 9, 30, 0, 0}; });
    }
    void TearDown() override {
        SetClockSource({});
        SetCurrentRegionalFormats(UnitedStatesFormats());
    }
};

// The generator every test draws its random cases from, with one fixed seed:
// each test starts its own from that seed, so a failing case repeats however
// the tests are run or ordered.
inline std::mt19937_64 RandomCases() { return std::mt19937_64(20261222); }

// A list that keeps every line; with a capacity it refuses the line past it.
class RecordingList : public TCycleList, public TIntervalList {
public:
    explicit RecordingList(std::vector<std::string> initial = {}, std::size_t capacity = SIZE_MAX)
        : lines(std::move(initial)), capacity_(capacity) {}
    void Clear() override { lines.clear(); }
    void Append(const TCycleLine& line) override { Keep(line.Line); }
    void Append(const TIntervalLine& line) override { Keep(line.Line); }
    std::vector<std::string> lines;

private:
    void Keep(std::string_view line) {
        if (lines.size() >= capacity_) throw EOutOfResources();
        lines.emplace_back(line);
    }
    std::size_t capacity_;
};

// Runs f, expecting it to raise error kind E with exactly this message.
template <typename E, typename F>
void ExpectError(F&& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "expected an error: " << message;
    } catch (const Exception& e) {
        EXPECT_NE(dynamic_cast<const E*>(&e), nullptr) << "wrong error kind, message: " << e.Message();
        EXPECT_EQ(e.Message(), message);
    }
}

}  // namespace horavant::testing
