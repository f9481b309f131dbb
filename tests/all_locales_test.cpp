// Every locale the system provides (Debian's locales-all): the record read
// from it writes date-times and numbers that it reads back, so that the
// program can always read its own start text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/errors.h"
#include "base/serial_date.h"
#include "shared_checks.h"
#include "text/date_text.h"
#include "text/number_text.h"
#include "text/regional.h"

namespace horavant {
namespace {

namespace fs = std::filesystem;

// The compiled locales of the system, one folder each.
std::vector<std::string> InstalledLocales() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/lib/locale", error))
        if (entry.is_directory() && fs::exists(entry.path() / "LC_TIME")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Whole-second values across the calendar, both sides of the epoch, with
// times in the morning and afternoon (the AM and PM words), midnight (no
// time written) and single-digit days, months and hours.
TSerialDateTime ValueOf(int year, int month, int day, int hour, int minute, int second) {
    const TSerialDateTime date = *SerialFromCalendarDate(year, month, day);
    const TSerialDateTime time = *SerialFromClockTime(hour, minute, second, 0);
    return date >= 0 ? date + time : date - time;
}

std::vector<TSerialDateTime> SampleValues() {
    std::vector<TSerialDateTime> values = {ValueOf(2026, 12, 23, 20, 7, 51), ValueOf(2000, 3, 24, 0, 0, 0),
                                           ValueOf(2001, 1, 1, 0, 0, 1),     ValueOf(2069, 12, 31, 23, 59, 59),
                                           ValueOf(1987, 12, 29, 9, 5, 7),   ValueOf(2026, 1, 2, 12, 0, 0),
                                           ValueOf(1997, 10, 11, 0, 30, 0),
                                           // Far from the window of two-digit years: a year
                                           // written with two digits reads back in another century.
                                           ValueOf(1, 1, 2, 13, 4, 5),       ValueOf(1927, 5, 18, 0, 0, 0),
                                           ValueOf(2026, 7, 4, 9, 30, 0),    ValueOf(9999, 12, 31, 23, 59, 59)};
    std::mt19937_64 random(20261223);
    std::uniform_int_distribution<int> year(1980, 2070), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59);
    for (int i = 0; i < 13; ++i)
        values.push_back(ValueOf(year(random), month(random), day(random), hour(random), minute(random), minute(random)));
    return values;
}

const std::vector<double> kNumbers = {0.25, -1234567.875, 365.2422, 1e-7, 6.02214076e23, 100, -0.5};

class AllLocales : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("LC_ALL")) savedLcAll_ = v;
        savedFormats_ = CurrentRegionalFormats();
        SetClockSource([] { return TLocalTime{2026, 12, 23, 20, 7, 51, 0}; });
    }
    void TearDown() override {
        if (savedLcAll_) setenv("LC_ALL", savedLcAll_->c_str(), 1);
        else unsetenv("LC_ALL");
        SetClockSource({});
        SetCurrentRegionalFormats(savedFormats_);
    }
    std::optional<std::string> savedLcAll_;
    TRegionalFormats savedFormats_;
};

TEST_F(AllLocales, EveryTextWrittenReadsBack) {
    const std::vector<std::string> locales = InstalledLocales();
    // The test command installs locales-all, which brings some five hundred.
    ASSERT_GT(locales.size(), 300u) << "the locales of the locales-all package are not installed";
    const std::vector<TSerialDateTime> values = SampleValues();
    int failingLocales = 0;
    for (const std::string& name : locales) {
        setenv("LC_ALL", name.c_str(), 1);
        ReadRegionalFormats();
        const TRegionalFormats& f = CurrentRegionalFormats();
        std::string failure;
        for (const TSerialDateTime v : values) {
            const std::string text = DateTimeToText(v);
            try {
                TDecodedDateTime want = SplitSerialDateTime(v);
                TDecodedDateTime got = SplitSerialDateTime(DateTimeFromText(text));
                want.Millisecond = got.Millisecond = 0;
                if (!(got == want)) failure = "'" + text + "' reads back as another date-time";
            } catch (const Exception& e) {
                failure = "'" + text + "' fails to read: " + e.Message();
            }
            if (!failure.empty()) break;
        }
        for (const double v : kNumbers) {
            if (!failure.empty()) break;
            const std::string text = NumberToText(v);
            try {
                if (!(std::fabs(NumberFromText(text) - v) <= testing::NumberRoundTripBound(v)))
                    failure = "number '" + text + "' reads back as another value";
            } catch (const Exception& e) {
                failure = "number '" + text + "' fails to read: " + e.Message();
            }
        }
        if (!failure.empty()) {
            ADD_FAILURE() << name << " (short date '" << f.ShortDatePattern << "', time '" << f.LongTimePattern
                          << "'): " << failure;
            if (++failingLocales == 1000) break;
        }
    }
}

}  // namespace
}  // namespace horavant
