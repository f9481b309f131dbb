#include "base/file_input.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/errors.h"

namespace horavant {

TFileInput::TFileInput(const std::string& path, std::string_view kind) : path_(path), kind_(kind) {
    // "-" is standard input, read through a descriptor of its own.
    fd_ = path == "-" ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) Fail(std::strerror(errno));
    struct stat info {};
    if (::fstat(fd_, &info) != 0) Fail(std::strerror(errno));
    if (S_ISDIR(info.st_mode)) Fail(std::strerror(EISDIR));
    if (S_ISREG(info.st_mode)) expected_ = static_cast<std::size_t>(info.st_size);
}

TFileInput::~TFileInput() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t TFileInput::Read(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) Fail(std::strerror(errno));
    }
}

void TFileInput::Fail(std::string_view reason) const {
    throw EConvertError("Cannot read " + kind_ + " " + path_ + ": " + std::string(reason));
}

std::string ReadWholeFile(const std::string& path, std::string_view kind, std::size_t maxBytes) {
    TFileInput input(path, kind);
    const auto tooLarge = [&] { input.Fail("larger than " + std::to_string(maxBytes) + " bytes"); };
    if (input.ExpectedSize() > maxBytes) tooLarge();
    std::string text;
    text.resize(input.ExpectedSize() ? input.ExpectedSize() : std::min<std::size_t>(maxBytes, 1 << 16));
    std::size_t used = 0;
    for (;;) {
        if (used == text.size()) {
            if (used > maxBytes) tooLarge();
            text.resize(std::min(maxBytes + 1, std::max<std::size_t>(2 * used, 1 << 16)));
            if (used == text.size()) tooLarge();
        }
        const std::size_t n = input.Read(text.data() + used, text.size() - used);
        if (n == 0) break;
        used += n;
    }
    if (used > maxBytes) tooLarge();
    text.resize(used);
    return text;
}

}  // namespace horavant
