#pragma once
// Runs the built horavant-cli as its own process and collects what it wrote.
#include <ostream>
#include <string>
#include <vector>

namespace horavant::cli::testing {

struct TRunResult {
    std::string out;
    std::string err;
    int status = -1;        // the exit status, or -1 when the program did not exit normally
    int signal = 0;         // the signal that ended it, if one did
    bool timedOut = false;  // killed after the time limit
};

struct TRunOptions {
    // The whole environment of the program; the default fixes the C locale.
    std::vector<std::string> environment{"LC_ALL=C"};
    // Stop reading standard output after this many bytes and close it.
    std::size_t closeOutputAfter = std::string::npos;
    int timeLimitSeconds = 60;
    // Standard output goes to this file instead of being collected, when set.
    std::string outputPath;
};

// One run of the program in a table of cases: its arguments and what it
// should write and return.
struct TCase {
    std::string name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
};

inline std::ostream& operator<<(std::ostream& os, const TCase& c) { return os << c.name; }

TRunResult RunCli(const std::vector<std::string>& args, const TRunOptions& options = {});

// Checks a run against its case: it exited by itself with the case's status
// and wrote the case's standard output and standard error. A usage error
// (status 2) goes on with the usage of the command after the case's text.
void ExpectOutcome(const TRunResult& r, const TCase& c);

// RFC 4180 records: fields split at commas outside quotes, "" inside quotes
// a quote, each record ended by CRLF.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text);

// The text split at each "\n"; a last line without "\n" counts too.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace horavant::cli::testing
