#include "errors.h"

#include <gtest/gtest.h>

#include <string>

namespace horavant {
namespace {

// The error box ends a message with a period unless it already ends in a
// character of code 0x2E ('.') or lower.
TEST(ErrorBoxText, AddsThePeriodOnlyAfterAHigherCode) {
    struct Case {
        std::string message, shown;
    };
    const Case cases[] = {
        {"Check Add or Sub", "Check Add or Sub."},  // a letter
        {"Error 7", "Error 7."},                    // a digit
        {"Done.", "Done."},                         // the period itself
        {"'x'", "'x'"},                             // a quote
        {"ends with ", "ends with "},               // a space
        {"", ""},                                   // nothing to end
        {"a-b-", "a-b-"},                           // 0x2D, just below the period
        {"1/2", "1/2."},                            // 0x2F, just above it
        {"two\nlines\n", "two\nlines\n"},           // a control code
        {"M\xC3\xA4rz", "M\xC3\xA4rz."},            // the last byte of a UTF-8 letter
        {"(x)", "(x)"},                             // 0x29
        {"x]", "x]."},                              // 0x5D
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.shown) << "[" << c.message << "]";
}

}  // namespace
}  // namespace horavant
