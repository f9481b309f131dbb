// CountFromText over any text, against a plain reader of the count grammar:
// both must agree on whether the text is a count and on its value, and a
// failure carries the conversion message naming the text exactly.
#include <optional>

#include "fuzz_support.h"
#include "text/number_text.h"

using namespace horavant;
using namespace horavant::fuzz;

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Spaces; then a sign and decimal digits, or a hexadecimal prefix ($, x, X,
// 0x, 0X) and at most 32 bits of hexadecimal digits, or decimal digits; then
// the end of the text.
std::optional<int32_t> Reference(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    t.remove_prefix(i);
    if (t.empty()) return std::nullopt;
    bool negative = false;
    if (t[0] == '+' || t[0] == '-') {
        negative = t[0] == '-';
        t.remove_prefix(1);
    } else {
        std::size_t prefix = 0;
        if (t[0] == '$' || t[0] == 'x' || t[0] == 'X') prefix = 1;
        else if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) prefix = 2;
        if (prefix) {
            t.remove_prefix(prefix);
            if (t.empty()) return std::nullopt;
            uint64_t v = 0;
            for (char c : t) {
                const int d = HexDigit(c);
                if (d < 0) return std::nullopt;
                v = v * 16 + static_cast<uint64_t>(d);
                if (v > 0xFFFFFFFFu) return std::nullopt;
            }
            return static_cast<int32_t>(static_cast<uint32_t>(v));
        }
    }
    if (t.empty()) return std::nullopt;
    uint64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        if (v > 2147483648u) return std::nullopt;
    }
    if (negative) return static_cast<int32_t>(-static_cast<int64_t>(v));
    if (v > 2147483647u) return std::nullopt;
    return static_cast<int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string where = " (text " + Show(text) + ")";
    int32_t value = 0;
    const TOutcome read = Capture([&] { value = CountFromText(text); });
    const auto expected = Reference(text);
    if (read.failed) {
        Require(read == ErrorOf<EConvertError>("'" + std::string(text) + "' is not a valid integer value"),
                "wrong failure " + read.Describe() + where);
        Require(!expected, "a count was refused, expected " + std::to_string(expected.value_or(0)) + where);
    } else {
        Require(expected.has_value(), "a text that is no count was read as " + std::to_string(value) + where);
        Require(*expected == value, "read " + std::to_string(value) + ", expected " + std::to_string(*expected) + where);
    }
    return 0;
}
