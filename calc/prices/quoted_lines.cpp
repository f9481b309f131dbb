// The quoting path of the line splitter: lines with a quote, and every line
// after one until its quoted field closes, go through libcsv (strict: a quote
// out of place or left open is a fault).
#include <algorithm>
#include <new>

#include "prices/line_splitter.h"

namespace horavant {

void TLineSplitter::StartQuoted() {
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0) throw std::bad_alloc();
    parserReady_ = true;
    csv_set_delim(&parser_, static_cast<unsigned char>(separator_));
}

void TLineSplitter::EndQuoted() {
    if (parserReady_) csv_free(&parser_);
    parserReady_ = false;
}

std::size_t TLineSplitter::QuotedBufferSize() {
    return parserReady_ ? csv_get_buffer_size(&parser_) : 0;
}

void TLineSplitter::ParseQuotedLine(const char* data, std::size_t size) {
    lastWasRowEnd_ = false;
    if (csv_parse(&parser_, data, size, OnField, OnRowEnd, this) != size) Fail(AtLine(line_) + "a quote out of place");
    inQuotes_ = !lastWasRowEnd_;
}

void TLineSplitter::FinishQuoted() {
    if (csv_fini(&parser_, OnField, OnRowEnd, this) != 0) Fail(AtLine(rowLine_) + "a quote that is not closed");
}

void TLineSplitter::OnField(void* data, std::size_t size, void* self) {
    static_cast<TLineSplitter*>(self)->QuotedField(static_cast<const char*>(data), size);
}

void TLineSplitter::OnRowEnd(int c, void* self) { static_cast<TLineSplitter*>(self)->QuotedRowEnd(c); }

void TLineSplitter::QuotedField(const char* data, std::size_t size) {
    lastWasRowEnd_ = false;
    if (!error_.empty()) return;
    if (data) {
        row_.append(data, size);
        line_ += static_cast<std::size_t>(std::count(data, data + size, newline_));
    }
    ends_.push_back(static_cast<uint32_t>(row_.size()));
}

void TLineSplitter::QuotedRowEnd(int c) {
    lastWasRowEnd_ = true;
    fields_.clear();
    for (std::size_t i = 0; i < ends_.size(); ++i) {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        fields_.emplace_back(row_.data() + begin, ends_[i] - begin);
    }
    Deliver(c);
    row_.clear();
    ends_.clear();
}

}  // namespace horavant
