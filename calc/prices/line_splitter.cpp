#include "prices/line_splitter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/errors.h"

namespace horavant {

// A line or a quoted field that never ends must not take all memory.
constexpr std::size_t kLongestLine = 1u << 20;

TLineSplitter::~TLineSplitter() { EndQuoted(); }

std::string TLineSplitter::AtLine(std::size_t line) const {
    return std::string(fileName_) + ", line " + std::to_string(line) + ": ";
}

void TLineSplitter::Raise() const { throw EConvertError(error_); }

void TLineSplitter::Start(const char* data, std::size_t size) {
    // The separator is the commonest of , ; TAB | outside quotes on the first line.
    std::array<std::size_t, 4> counts{};
    constexpr char kSeparators[4] = {',', ';', '\t', '|'};
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') {
            if (any) break;
            continue;
        }
        any = true;
        for (int k = 0; k < 4; ++k) counts[k] += c == kSeparators[k];
    }
    const int best = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    separator_ = counts[best] ? kSeparators[best] : ',';
    newline_ = std::memchr(data, '\n', size) || !std::memchr(data, '\r', size) ? '\n' : '\r';
    StartQuoted();
    started_ = true;
}

void TLineSplitter::Feed(const char* data, std::size_t size) {
    if (!started_) Start(data, size);
    if (std::memchr(data, '\0', size)) throw EConvertError(std::string(fileName_) + " is not a text file");
    const char* p = data;
    const char* const end = data + size;
    if (!carry_.empty()) {
        const char* newline = static_cast<const char*>(std::memchr(p, newline_, static_cast<std::size_t>(end - p)));
        carry_.append(p, newline ? newline + 1 : end);
        if (!newline) p = end;
        else {
            Line(carry_.data(), carry_.size());
            carry_.clear();
            p = newline + 1;
        }
    }
    while (p < end && error_.empty()) {
        const char* newline = static_cast<const char*>(std::memchr(p, newline_, static_cast<std::size_t>(end - p)));
        if (!newline) {
            carry_.assign(p, end);
            break;
        }
        Line(p, static_cast<std::size_t>(newline + 1 - p));
        p = newline + 1;
    }
    if (error_.empty() && carry_.size() > kLongestLine) Fail(AtLine(line_) + "a line longer than 1 MiB");
    if (error_.empty() && QuotedBufferSize() > kLongestLine) Fail(AtLine(rowLine_) + "a quoted field longer than 1 MiB");
    if (!error_.empty()) Raise();
}

void TLineSplitter::Finish() {
    if (!started_) return;
    if (!carry_.empty()) {
        Line(carry_.data(), carry_.size());
        carry_.clear();
    }
    FinishQuoted();
    if (!error_.empty()) Raise();
}

// One line, with its line end when it has one.
void TLineSplitter::Line(const char* data, std::size_t size) {
    const char other = newline_ == '\n' ? '\r' : '\n';
    const char* stray = static_cast<const char*>(std::memchr(data, other, size));
    const bool crlf = stray && newline_ == '\n' && stray == data + size - 2 && data[size - 1] == '\n';
    if (inQuotes_ || std::memchr(data, '"', size) || (stray && !crlf)) return ParseQuotedLine(data, size);
    SplitPlainLine(data, size);
}

// Gives the row in fields_ to the sink; lineEnd is the character that ended
// it, or -1 at the end of the file.
void TLineSplitter::Deliver(int lineEnd) {
    if (error_.empty() && !fields_.empty() && !(fields_.size() == 1 && fields_[0].empty())) sink_.Row(fields_);
    if (lineEnd == newline_) ++line_;
    rowLine_ = line_;
}

}  // namespace horavant
