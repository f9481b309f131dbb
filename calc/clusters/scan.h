#pragma once
// The watch-list scan: one template resolved for each of many price files,
// and the clusters due just after each file's last bar, ranked across the
// files. Each file is read, resolved and computed as its resolved study would
// be by RunStudy; files are handled by several workers at once, each holding
// one file at a time, and the result does not depend on their order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/serial_date.h"
#include "clusters/study.h"

namespace horavant {

// One cluster of one file, with the fields the clusters' records give it.
struct TScanRecord {
    std::string Symbol;
    int32_t Cluster = 0;  // its rank among the file's clusters, 1 for the highest score
    TSerialDateTime Peak = 0;
    int32_t Score = 0;
    int32_t Pivots = 0;
    TSerialDateTime First = 0, Last = 0;
    // The sessions (days) from the file's last bar to the peak, 1 for the
    // first after it; and the file's place among the files scanned.
    int32_t Away = 0;
    std::size_t File = 0;
};

struct TScanResult {
    // By peak, then score (highest first), then symbol, then the files' order.
    std::vector<TScanRecord> Records;
    std::size_t FilesRead = 0;  // resolved and computed
    std::size_t FilesDue = 0;   // of those, the files with a cluster in their range
    // One line for each file that could not be read or resolved, in the
    // files' order: "<file>: <why>".
    std::vector<std::string> Refused;
    // Each file's warnings (calendar coverage), "<file>: <warning>", in the
    // files' order.
    std::vector<std::string> Warnings;
};

// Scans the files with the template, `ahead` sessions (days) after each
// file's last bar, on `workers` threads (0: one per processor). Raises only
// for a template whose calendar or holiday file cannot be read; a file that
// fails is refused and the scan goes on.
TScanResult ScanFiles(const TStudy& templateStudy, const std::vector<std::string>& files, int32_t ahead,
                      unsigned workers = 0);

// The price files of the paths: a directory gives its files named *.csv or
// *.txt (any case; hidden ones left out), sorted by name; any other path
// stands for itself. A directory that cannot be listed adds its message to
// refused.
std::vector<std::string> ExpandScanPaths(const std::vector<std::string>& paths, std::vector<std::string>& refused);

// The paths of a list file: one a line, blank lines and lines that begin with
// '#' skipped, a relative path taken from the list's folder ("-" reads the
// list from standard input, its paths from the current folder).
std::vector<std::string> ReadScanList(const std::string& listFile);

}  // namespace horavant
