#pragma once
// One large output buffer in front of a byte writer (a file descriptor, a
// string, a file being saved), so that a long projection costs one write per
// 64 KiB and not one per line.
#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/text_helpers.h"

namespace horavant {

// Where the buffer's bytes go when it is flushed.
class TByteWriter {
public:
    virtual ~TByteWriter() = default;
    // Writes all of the bytes, or raises TWriteError.
    virtual void Write(const char* data, std::size_t size) = 0;
};

// The output could not be written (a closed pipe, a full disk).
class TWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes to a file descriptor, retrying short and interrupted writes.
class TFdWriter : public TByteWriter {
public:
    explicit TFdWriter(int fd) : fd_(fd) {}
    void Write(const char* data, std::size_t size) override;

private:
    int fd_;
};

// Collects the bytes in a string (for tests).
class TStringWriter : public TByteWriter {
public:
    void Write(const char* data, std::size_t size) override { text.append(data, size); }
    std::string text;
};

class TOutputBuffer {
public:
    static constexpr std::size_t kCapacity = 64 * 1024;

    explicit TOutputBuffer(TByteWriter& writer) : writer_(writer), data_(new char[kCapacity]) {}
    TOutputBuffer(const TOutputBuffer&) = delete;
    TOutputBuffer& operator=(const TOutputBuffer&) = delete;

    void Append(std::string_view text) {
        // An empty view may have no data at all, which memcpy must not see.
        if (text.empty()) return;
        if (text.size() <= kCapacity - size_) [[likely]] {
            if (text.size() <= kShortCopyLimit) {
                CopyShort(data_.get() + size_, text.data(), text.size());
            } else {
                std::memcpy(data_.get() + size_, text.data(), text.size());
            }
            size_ += text.size();
        } else {
            AppendLong(text);
        }
    }
    void Append(char c) {
        if (size_ == kCapacity) [[unlikely]] Flush();
        data_[size_++] = c;
    }
    // Room for at least n bytes (n at most kCapacity); write into it, then Commit.
    char* Reserve(std::size_t n) {
        if (n > kCapacity - size_) [[unlikely]] Flush();
        return data_.get() + size_;
    }
    void Commit(std::size_t n) { size_ += n; }

    // Hands everything buffered to the writer.
    void Flush();

private:
    void AppendLong(std::string_view text);

    TByteWriter& writer_;
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

}  // namespace horavant
