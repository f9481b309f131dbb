#include "base/errors.h"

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

namespace horavant {
namespace {

// A place added to an error being handled keeps the error's exact kind: an
// invalid operation stays one, not a math error in general.
TEST(RaiseWithPlace, KeepsTheExactKind) {
    const auto placed = [](auto raise) {
        try {
            try {
                raise();
            } catch (const Exception&) {
                RaiseWithPlace("s.json: /pivots/0: ");
            }
        } catch (const EInvalidOp& e) {
            return "EInvalidOp " + e.Message();
        } catch (const EOverflow& e) {
            return "EOverflow " + e.Message();
        } catch (const EConvertError& e) {
            return "EConvertError " + e.Message();
        } catch (const Exception& e) {
            return "Exception " + e.Message();
        }
        return std::string("nothing raised");
    };
    EXPECT_EQ(placed([] { throw EInvalidOp(); }), "EInvalidOp s.json: /pivots/0: Invalid floating point operation");
    EXPECT_EQ(placed([] { throw EOverflow(); }), "EOverflow s.json: /pivots/0: Floating point overflow");
    EXPECT_EQ(placed([] { throw EConvertError("'x' is not a date"); }), "EConvertError s.json: /pivots/0: 'x' is not a date");
    EXPECT_EQ(placed([] { throw EOutOfResources(); }), "Exception s.json: /pivots/0: Unable to insert a line");
}

}  // namespace
}  // namespace horavant
