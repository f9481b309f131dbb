#pragma once
// Reading a file the user named: one place for the checks and one message
// style, "Cannot read the price file data.csv: Is a directory", for a
// missing file, a directory, a file that cannot be read and one that is too
// large.
#include <cstddef>
#include <string>
#include <string_view>

namespace horavant {

class TFileInput {
public:
    // Opens path ("-" for standard input); kind names the file in messages
    // ("the price file").
    // Raises EConvertError when it cannot be opened or is a directory.
    TFileInput(const std::string& path, std::string_view kind);
    ~TFileInput();
    TFileInput(const TFileInput&) = delete;
    TFileInput& operator=(const TFileInput&) = delete;

    // Up to size bytes into buffer; 0 at the end. Raises EConvertError on a
    // read error.
    std::size_t Read(char* buffer, std::size_t size);
    // The size of a regular file, 0 for anything else (a pipe, a device).
    std::size_t ExpectedSize() const { return expected_; }

    // Raises EConvertError "Cannot read <kind> <path>: <reason>".
    [[noreturn]] void Fail(std::string_view reason) const;

private:
    std::string path_;
    std::string kind_;
    int fd_ = -1;
    std::size_t expected_ = 0;
};

// The whole file. A file larger than maxBytes (a regular file by its size,
// anything else once that much has been read) raises EConvertError
// "Cannot read <kind> <path>: larger than <maxBytes> bytes".
std::string ReadWholeFile(const std::string& path, std::string_view kind, std::size_t maxBytes);

}  // namespace horavant
