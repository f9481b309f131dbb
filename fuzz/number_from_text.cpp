// NumberFromText over any text, under a record with "." and one with "," as
// decimal mark. The text is also read by a plain recogniser of the number
// grammar and by strtold: the two readers must agree on whether the text is a
// number wherever the value lies well inside the extended range, and on its
// value to far better than the 15 digits the system shows. Every value read
// must come back from its own NumberToText to within half a unit of the 15th
// significant digit.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "fuzz_support.h"
#include "shared_checks.h"
#include "text/number_text.h"

using namespace horavant;
using namespace horavant::fuzz;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct TReference {
    std::string plain;  // the same number in the C locale's form, for strtold
    std::size_t digits = 0;
    long scale = 0;     // the exponent minus the digits after the mark
};

// The grammar alone: spaces, a sign, digits, the mark and digits, an exponent
// whose digits are taken while it is below 500, spaces, the end.
std::optional<TReference> Recognise(std::string_view t, char mark) {
    std::size_t i = 0;
    TReference ref;
    while (i < t.size() && t[i] == ' ') ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ref.plain += t[i++];
    bool took = false;
    std::string whole, fraction;
    while (i < t.size() && IsDigit(t[i])) whole += t[i++];
    took = !whole.empty();
    if (i < t.size() && t[i] == mark) {
        ++i;
        took = true;
        while (i < t.size() && IsDigit(t[i])) fraction += t[i++];
    }
    if (!took) return std::nullopt;
    long exponent = 0;
    bool negativeExponent = false;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativeExponent = t[i++] == '-';
        while (i < t.size() && IsDigit(t[i]) && exponent < 500) exponent = exponent * 10 + (t[i++] - '0');
    }
    while (i < t.size() && t[i] == ' ') ++i;
    if (i != t.size()) return std::nullopt;
    if (negativeExponent) exponent = -exponent;
    ref.plain += (whole.empty() ? "0" : whole) + "." + fraction + "e" + std::to_string(exponent);
    ref.digits = whole.size() + fraction.size();
    ref.scale = exponent - static_cast<long>(fraction.size());
    return ref;
}

void CheckUnder(int record, std::string_view text) {
    SetCurrentRegionalFormats(Record(record));
    const char mark = Record(record).DecimalMark;
    const std::string where = " (record " + std::to_string(record) + ", text " + Show(text) + ")";

    Extended value = 0;
    const TOutcome read = Capture([&] { value = NumberFromText(text); });
    if (read.failed) {
        const TOutcome expected =
            ErrorOf<EConvertError>("'" + std::string(text) + "' is not a valid floating point value");
        Require(read == expected, "wrong failure " + read.Describe() + where);
    } else {
        Require(std::isfinite(value), "a value that is not finite" + where);
    }

    const auto ref = Recognise(text, mark);
    if (!ref) {
        Require(read.failed, "a text outside the grammar was read" + where);
        return;
    }
    // Where the digits cannot overflow, every power of ten used is finite
    // and the value is a normal extended number, reading must succeed and
    // give the value to within rounding of the extended steps.
    const long double exact = std::strtold(ref->plain.c_str(), nullptr);
    const bool comfortable = ref->digits <= 4900 && std::labs(ref->scale) < 5120 &&
                             (exact == 0 ? ref->plain.find_first_of("123456789") == std::string::npos ||
                                               ref->plain.find_first_of("123456789") > ref->plain.find('e')
                                         : std::fabs(exact) > 1e-4900L && std::fabs(exact) < 1e4900L);
    if (comfortable) {
        Require(!read.failed, "a number in range was refused: " + read.Describe() + where);
        const long double tolerance = exact == 0 ? 0 : std::fabs(exact) * 1e-13L;
        Require(std::fabs(value - exact) <= tolerance, "value differs from strtold" + where);
    }
    if (read.failed || value == 0 || std::fabs(value) < LDBL_MIN) return;

    std::string written;
    const TOutcome write = Capture([&] { written = NumberToText(value); });
    Require(!write.failed, "NumberToText failed: " + write.Describe() + where);
    Extended again = 0;
    const TOutcome reread = Capture([&] { again = NumberFromText(written); });
    Require(!reread.failed, "NumberToText gave " + Show(written) + ", which does not read back" + where);
    Require(std::fabs(again - value) <= testing::NumberRoundTripBound(value),
            "NumberToText gave " + Show(written) + ", too far from the value" + where);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int r = 0; r < kRecordCount; ++r) CheckUnder(r, text);
    return 0;
}
