#include "base/iso_date.h"

#include <gtest/gtest.h>

#include <string>

namespace horavant {
namespace {

TEST(ReadIsoDateTime, AcceptsTheFourLengthsAndRefusesTheRest) {
    const struct {
        const char* text;
        std::optional<double> serial;  // nothing: refused
    } cases[] = {
        {"2000-03-24", 36609},
        {"2000-03-24T18:00", 36609.75},
        {"2000-03-24T18:00:30", 36609.75 + 30.0 / 86400},
        {"1899-12-29T06:00", -1.25},  // before the epoch the time is the fraction's magnitude
        {"0001-01-01", -693593},
        {"9999-12-31T23:59:59.999", 2958465 + 86399999.0 / 86400000},
        {"2024-02-29", 45351},
        {"2026-02-29", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"2026-01-01T24:00", std::nullopt},
        {"2026-01-01T12:60", std::nullopt},
        {"2026-01-01T12", std::nullopt},
        {"2026-1-01", std::nullopt},
        {"2026-01-01 12:00", std::nullopt},
        {"2026-01-01T12:00:00.5", std::nullopt},
        {"2026-01-01Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parts = ReadIsoDateTime(c.text);
        ASSERT_EQ(parts.has_value(), c.serial.has_value()) << c.text;
        if (parts) {
            EXPECT_DOUBLE_EQ(SerialFromLocalTime(*parts), *c.serial) << c.text;
        }
    }
}

}  // namespace
}  // namespace horavant
