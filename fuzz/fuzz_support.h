#pragma once
// What every fuzz target shares: the two regional records the texts are read
// under and the checks on how a call may fail. fuzz_support.cpp sets the
// process up (floating-point unit, a clock fixed in 2026).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

#include "base/errors.h"
#include "base/extended.h"
#include "shared_checks.h"
#include "text/regional.h"

namespace horavant::fuzz {

// Reports a broken rule and stops the run, so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "\n*** rule broken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void Require(bool ok, const std::string& what) {
    if (!ok) Fail(what);
}

// The records every text is tried under.
inline const TRegionalFormats& Record(int i) {
    static const TRegionalFormats records[2] = {UnitedStatesFormats(), testing::GermanLikeFormats()};
    return records[i];
}
inline constexpr int kRecordCount = 2;

// How a call ended: normally, or with one of the system's error kinds.
struct TOutcome {
    bool failed = false;
    std::string kind;
    std::string message;

    bool operator==(const TOutcome&) const = default;
    std::string Describe() const { return failed ? kind + " \"" + message + "\"" : std::string("success"); }
};

// Runs f; every failure must be one of the system's error kinds carrying a
// message, anything else (another exception, an empty message) is a fault.
template <typename F>
TOutcome Capture(F&& f) {
    try {
        f();
        return {};
    } catch (const Exception& e) {
        if (e.Message().empty()) Fail(std::string("empty message from ") + typeid(e).name());
        return {true, typeid(e).name(), e.Message()};
    } catch (const std::exception& e) {
        Fail(std::string("foreign exception ") + typeid(e).name() + ": " + e.what());
    } catch (...) {
        Fail("unknown exception");
    }
}

template <typename E>
TOutcome ErrorOf(const std::string& message) {
    return {true, typeid(E).name(), message};
}

// Quotes a text for a report, with bytes outside printable ASCII escaped.
inline std::string Show(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out + "\"";
}

}  // namespace horavant::fuzz
