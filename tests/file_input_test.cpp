#include "base/file_input.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/errors.h"
#include "clusters/study.h"
#include "prices/prices.h"
#include "sessions/holiday_files.h"
#include "test_support.h"
#include "text/regional.h"

namespace horavant {
namespace {

using testing::ExpectError;

// Every reader of a user's file: what it calls the file, and how it reads it.
struct TReader {
    const char* kind;
    std::function<void(const std::string&)> read;
};

std::vector<TReader> Readers() {
    return {
        {"the price file", [](const std::string& p) { ReadPriceFile(p, TRegionalFormats{}); }},
        {"the study", [](const std::string& p) { ReadStudyFile(p); }},
        {"the holiday file", [](const std::string& p) { ReadHolidayFile(p); }},
    };
}

TEST(FileInput, EveryReaderNamesTheFileAndTheReasonAlike) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    for (const TReader& reader : Readers()) {
        SCOPED_TRACE(reader.kind);
        ExpectError<EConvertError>([&] { reader.read(folder); },
                                   std::string("Cannot read ") + reader.kind + " " + folder + ": Is a directory");
        ExpectError<EConvertError>([&] { reader.read("/nonexistent/file.txt"); },
                                   std::string("Cannot read ") + reader.kind +
                                       " /nonexistent/file.txt: No such file or directory");
    }
}

TEST(ReadWholeFile, KeepsEveryByteUpToTheBound) {
    const std::string path = (std::filesystem::temp_directory_path() / "horavant_whole_file.txt").string();
    const std::string text = std::string("a\0b\r\n", 5) + std::string(100'000, 'x');
    std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(ReadWholeFile(path, "the file", text.size()), text);
    ExpectError<EConvertError>([&] { ReadWholeFile(path, "the file", text.size() - 1); },
                               "Cannot read the file " + path + ": larger than 100004 bytes");
    std::remove(path.c_str());
}

TEST(ReadWholeFile, AnEndlessDeviceStopsAtTheBound) {
    ExpectError<EConvertError>([] { ReadWholeFile("/dev/zero", "the holiday file", 1 << 20); },
                               "Cannot read the holiday file /dev/zero: larger than 1048576 bytes");
    ExpectError<EConvertError>([] { ReadHolidayFile("/dev/zero"); },
                               "Cannot read the holiday file /dev/zero: larger than " +
                                   std::to_string(kMaxHolidayFileBytes) + " bytes");
}

// "-" reads standard input, and leaves the process's own descriptor open.
TEST(FileInput, DashIsStandardInput) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int savedIn = ::dup(STDIN_FILENO);
    ASSERT_EQ(::dup2(pipeEnds[0], STDIN_FILENO), STDIN_FILENO);
    ::close(pipeEnds[0]);
    ASSERT_EQ(::write(pipeEnds[1], "2025-01-02 Desk closed\n", 23), 23);
    ::close(pipeEnds[1]);
    const std::string text = ReadWholeFile("-", "the holiday file", 1000);
    EXPECT_EQ(text, "2025-01-02 Desk closed\n");
    EXPECT_NE(::fcntl(STDIN_FILENO, F_GETFD), -1);
    ::dup2(savedIn, STDIN_FILENO);
    ::close(savedIn);
}

}  // namespace
}  // namespace horavant
