#include "export/export_buffer.h"

#include <cerrno>
#include <unistd.h>

namespace horavant {

void TFdWriter::Write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw TWriteError(std::string("Write error: ") + std::strerror(errno));
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void TOutputBuffer::Flush() {
    if (size_ == 0) return;
    // Emptied first: a failed write is not retried with the same bytes.
    const std::size_t size = size_;
    size_ = 0;
    writer_.Write(data_.get(), size);
}

void TOutputBuffer::AppendLong(std::string_view text) {
    Flush();
    if (text.size() >= kCapacity) {
        writer_.Write(text.data(), text.size());
        return;
    }
    std::memcpy(data_.get(), text.data(), text.size());
    size_ = text.size();
}

}  // namespace horavant
