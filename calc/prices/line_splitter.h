#pragma once
// The rows of a delimited text file, given in pieces as it is read. The
// separator is the commonest of , ; TAB | on the first line, and the line end
// is LF (with or without CR) or a lone CR. A line without quotes is split at
// the separator (plain_lines.cpp); a line with a quote, or with a stray
// line-end character, goes through libcsv with every line after it until the
// quoted field closes (quoted_lines.cpp). The plain path is faster than libcsv
// by half, and nearly every line of a price file takes it.
//
// The first fault found is kept and ends the reading: rows after it are not
// given to the sink, and Feed and Finish raise EConvertError with it.
#include <csv.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace horavant {

// Takes each row, as fields trimmed of the blanks around them (a quoted
// field keeps its blanks inside the quotes). A blank line is no row.
class TRowSink {
public:
    virtual void Row(const std::vector<std::string_view>& fields) = 0;

protected:
    ~TRowSink() = default;
};

class TLineSplitter {
public:
    TLineSplitter(std::string_view fileName, TRowSink& sink) : fileName_(fileName), sink_(sink) {}
    ~TLineSplitter();
    TLineSplitter(const TLineSplitter&) = delete;
    TLineSplitter& operator=(const TLineSplitter&) = delete;

    // Takes the next piece of the file; the first must hold the first line
    // whole, unless the file is shorter.
    void Feed(const char* data, std::size_t size);
    // Ends the file: the last line without a line end, a quote left open.
    void Finish();

    bool Started() const { return started_; }
    char Separator() const { return separator_; }
    // The line of the row the sink is given (its first line, for a quoted
    // field across lines).
    std::size_t RowLine() const { return rowLine_; }

    // Records a fault in the row being read, unless one is recorded already.
    void Fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
    }
    bool Failed() const { return !error_.empty(); }
    // "name, line N: " for the row being read.
    std::string AtLine(std::size_t line) const;

private:
    void Start(const char* data, std::size_t size);
    void Line(const char* data, std::size_t size);
    void Deliver(int lineEnd);
    [[noreturn]] void Raise() const;

    // plain_lines.cpp
    void SplitPlainLine(const char* data, std::size_t size);

    // quoted_lines.cpp
    void StartQuoted();
    void ParseQuotedLine(const char* data, std::size_t size);
    void FinishQuoted();
    void EndQuoted();
    std::size_t QuotedBufferSize();
    static void OnField(void* data, std::size_t size, void* self);
    static void OnRowEnd(int c, void* self);
    void QuotedField(const char* data, std::size_t size);
    void QuotedRowEnd(int c);

    std::string_view fileName_;
    TRowSink& sink_;
    bool started_ = false;
    char separator_ = ',';
    char newline_ = '\n';
    std::string error_;

    std::vector<std::string_view> fields_;  // the row being given to the sink
    std::size_t line_ = 1, rowLine_ = 1;
    std::string carry_;  // a line begun in one piece of the file, ended in the next

    // libcsv's state, and a quoted row's bytes and the ends of its fields.
    csv_parser parser_{};
    bool parserReady_ = false;
    std::string row_;
    std::vector<uint32_t> ends_;
    bool inQuotes_ = false;  // inside a quoted field that spans lines
    bool lastWasRowEnd_ = false;
};

}  // namespace horavant
