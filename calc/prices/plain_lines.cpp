// The fast path of the line splitter: a line that holds no quote is split at
// the separator, each field trimmed of the blanks around it.
#include <cstring>

#include "prices/line_splitter.h"

namespace horavant {

void TLineSplitter::SplitPlainLine(const char* data, std::size_t size) {
    const bool ended = size > 0 && data[size - 1] == newline_;
    if (ended) --size;
    if (size > 0 && data[size - 1] == '\r') --size;
    const char separator = separator_;
    const auto blank = [separator](char c) { return (c == ' ' || c == '\t') && c != separator; };
    fields_.clear();
    const char* p = data;
    const char* const end = data + size;
    for (;;) {
        const char* stop = static_cast<const char*>(std::memchr(p, separator, static_cast<std::size_t>(end - p)));
        const char* fieldEnd = stop ? stop : end;
        const char* b = p;
        const char* e = fieldEnd;
        while (b < e && blank(*b)) ++b;
        while (e > b && blank(e[-1])) --e;
        fields_.emplace_back(b, static_cast<std::size_t>(e - b));
        if (!stop) break;
        p = stop + 1;
    }
    Deliver(ended ? newline_ : -1);
}

}  // namespace horavant
