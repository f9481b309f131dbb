#pragma once
// The writer of a projection's lines, shared by the projection in days and
// the projection in sessions: a template, so that each one's date rule is
// inlined into the loop that writes a million lines.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "base/extended.h"
#include "base/text_helpers.h"
#include "projection/cycles.h"
#include "text/date_text.h"
#include "text/number_text.h"

namespace horavant {

// pi/180, the extended value nearest to it.
inline constexpr Extended kRadiansPerDegree = 0.017453292519943295769L;

// The offset of cycle x in days, by the first option set in the order of
// precedence: square roots, square of nine, tangent, natural squares, plain.
// Every step is an extended operation, left to right; only the final product
// is rounded to a double.
inline double CycleOffset(int64_t x, double increment, int32_t direction, double baseNumber, const TCycleOptions& o) {
    const Extended d = direction;
    Extended offset;
    if (o.SquareRoots) {
        offset = Mul(Mul(Mul(Sqrt(static_cast<Extended>(x)), baseNumber), d), increment);
    } else if (o.SquareOfNine) {
        const Extended r = Add(Sqrt(static_cast<Extended>(baseNumber)), static_cast<Extended>(direction * x));
        offset = Mul(Mul(r, r), increment);
    } else if (o.Tangent) {
        const Extended angle = Mul(static_cast<Extended>(x), kRadiansPerDegree);
        offset = Mul(Mul(Mul(Tan(angle), baseNumber), d), increment);
    } else if (o.NaturalSquares) {
        offset = Mul(static_cast<Extended>(x * x * direction), increment);
    } else {
        // A whole number below 2^31 times a double is far inside the
        // extended range, so this product cannot fault: it is not checked.
        offset = static_cast<Extended>(x * direction) * increment;
    }
    return StoreDouble(offset);
}

// A whole number from 0 up, as its decimal text (as WriteWholeNumberText
// writes it), counted up by one at a time.
class TDecimalCounter {
public:
    TDecimalCounter() { digits_[kRoom - 1] = '0'; }
    void Increment() {
        std::size_t i = kRoom;
        while (i > kRoom - length_ && digits_[i - 1] == '9') digits_[--i] = '0';
        if (i == kRoom - length_) {
            digits_[--i] = '1';
            ++length_;
        } else {
            ++digits_[i - 1];
        }
    }
    std::string_view Text() const { return {digits_ + kRoom - length_, length_}; }

private:
    static constexpr std::size_t kRoom = 20;
    char digits_[kRoom] = {};
    std::size_t length_ = 1;
};

// The projection's lines, each cycle's date dateOf(its offset in days).
template <class TDateOf>
void ProjectCyclesBy(TSerialDateTime start, int32_t count, double increment, int32_t direction, double baseNumber,
             const TCycleOptions& options, TDateOf dateOf, TCycleSink& output) {
    std::string line(kCycleHeaderLabel);
    AppendDateTimeText(line, start);
    const std::string_view header = line;
    output.Append({0, {}, start, header.substr(kCycleHeaderLabel.size()), header});

    // Each cycle's date text is written once, at a fixed place of the line
    // buffer; the gap before it is written once, and each line's label goes
    // right before the gap, so that every line of the cycle is one view.
    char buffer[kNumberTextRoom + kCycleLabelGap.size() + kDateTimeTextRoom];
    char* const date = buffer + kNumberTextRoom + kCycleLabelGap.size();
    std::memcpy(date - kCycleLabelGap.size(), kCycleLabelGap.data(), kCycleLabelGap.size());
    std::size_t dateLength = 0;
    // The cycle number's own text, counted up digit by digit as x goes up by
    // one: the label of every line but a natural square's.
    TDecimalCounter number;
    // A cycle's date-time and its split parts, worked out ahead of its lines.
    struct TWorked {
        TSerialDateTime value;
        TDecodedDateTime parts;
    };
    const auto appendLine = [&](int64_t x, std::string_view label, const TWorked& w) {
        char* const begin = date - kCycleLabelGap.size() - label.size();
        CopyShort(begin, label.data(), label.size());
        const std::string_view whole(begin, label.size() + kCycleLabelGap.size() + dateLength);
        output.Append({static_cast<int32_t>(x), whole.substr(0, label.size()), w.value, {date, dateLength}, whole,
                       &w.parts, number.Text()});
    };
    const auto labelOf = [](int64_t value, char (&text)[kNumberTextRoom]) {
        return std::string_view(text, WriteWholeNumberText(text, value));
    };

    const bool plainLine = !options.NaturalSquares && (options.SquareRoots || !options.SquareOfNine);
    // The dates of a block of cycles are worked out before their lines are
    // written, so that the 80-bit steps of one cycle overlap those of the
    // next instead of waiting for each line's text. A cycle that fails ends
    // the block: the lines before it are written, then its fault is raised.
    constexpr int64_t kBlock = 32;
    TWorked worked[kBlock];
    for (int64_t first = 1; first <= count; first += kBlock) {
        const int64_t end = std::min<int64_t>(int64_t{count} + 1, first + kBlock);
        int64_t workedEnd = first;
        std::exception_ptr fault;
        try {
            for (; workedEnd < end; ++workedEnd) {
                TWorked& w = worked[workedEnd - first];
                w.value = dateOf(CycleOffset(workedEnd, increment, direction, baseNumber, options));
                w.parts = SplitSerialDateTime(w.value);
            }
        } catch (...) {
            fault = std::current_exception();
        }
        for (int64_t x = first; x < workedEnd; ++x) {
            const TWorked& w = worked[x - first];
            dateLength = WriteDateTimeText(date, w.parts);
            number.Increment();
            if (options.NaturalSquares) {
                char square[kNumberTextRoom];
                appendLine(x, labelOf(x * x, square), w);
            }
            if (plainLine) appendLine(x, number.Text(), w);
            if (options.SquareOfNine) appendLine(x, number.Text(), w);
        }
        if (fault) std::rethrow_exception(fault);
    }
}

}  // namespace horavant
