// The watch-list scan over many price files.
#include "clusters/scan.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <thread>

#include "base/errors.h"
#include "base/extended.h"
#include "base/file_input.h"
#include "base/text_helpers.h"
#include "clusters/clusters.h"
#include "clusters/template.h"
#include "prices/prices.h"
#include "text/regional.h"

namespace horavant {
namespace {

// What one file gave.
struct TFileOutcome {
    std::vector<TScanRecord> Records;
    std::vector<std::string> Warnings;
    std::string Refusal;  // not empty: the file was refused
};

// "<file>: <message>", unless the message names the file already.
std::string WithFileName(const std::string& file, const std::string& message) {
    if (NamesFile(message, file)) return message;
    return file + ": " + message;
}

TFileOutcome ScanOneFile(const TStudy& t, const TTemplateCalendar& calendar, const std::string& file,
                         std::size_t fileIndex, int32_t ahead) {
    TFileOutcome outcome;
    try {
        const TResolvedTemplate resolved = ResolveTemplateFor(t, calendar, file, ahead);
        const std::string symbol = SymbolOf(*resolved.Inputs.Prices, file);
        const TStudyResult result = RunStudy(resolved.Study, resolved.Inputs);
        for (std::size_t n = 0; n < result.Clusters.size(); ++n) {
            const TCluster& c = result.Clusters[n];
            const auto day = [&](int32_t i) { return result.Days[static_cast<std::size_t>(i)]; };
            outcome.Records.push_back({symbol, static_cast<int32_t>(n) + 1, day(c.Peak), c.Score, c.Pivots,
                                       day(c.First), day(c.Last), c.Peak + 1, fileIndex});
        }
        for (std::string_view w : result.Warnings) {
            // Marked as a warning where it is written.
            if (w.starts_with("Warning: ")) w.remove_prefix(9);
            outcome.Warnings.push_back(WithFileName(file, std::string(w)));
        }
    } catch (const Exception& e) {
        outcome = {};
        outcome.Refusal = WithFileName(file, e.Message());
    } catch (const std::exception& e) {
        // Out of memory or a path the system refuses: this file only.
        outcome = {};
        outcome.Refusal = WithFileName(file, e.what());
    }
    return outcome;
}

bool IsPriceFileName(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    if (name.empty() || name[0] == '.') return false;
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".csv" || extension == ".txt";
}

}  // namespace

TScanResult ScanFiles(const TStudy& t, const std::vector<std::string>& files, int32_t ahead, unsigned workers) {
    const TTemplateCalendar calendar = LoadTemplateCalendar(t);
    std::vector<TFileOutcome> outcomes(files.size());
    // Each worker takes the next file until none is left; what a file gives
    // goes to its own place, so the order of the work does not show.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        InitFloatingPointEnvironment();
        for (std::size_t i; (i = next.fetch_add(1)) < files.size();)
            outcomes[i] = ScanOneFile(t, calendar, files[i], i, ahead);
    };
    if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
    workers = static_cast<unsigned>(std::min<std::size_t>(workers, std::max<std::size_t>(1, files.size())));
    {
        std::vector<std::jthread> threads;
        for (unsigned w = 1; w < workers; ++w) threads.emplace_back(work);
        work();
    }

    TScanResult result;
    for (TFileOutcome& o : outcomes) {
        if (!o.Refusal.empty()) {
            result.Refused.push_back(std::move(o.Refusal));
            continue;
        }
        ++result.FilesRead;
        if (!o.Records.empty()) ++result.FilesDue;
        std::move(o.Records.begin(), o.Records.end(), std::back_inserter(result.Records));
        std::move(o.Warnings.begin(), o.Warnings.end(), std::back_inserter(result.Warnings));
    }
    std::stable_sort(result.Records.begin(), result.Records.end(), [](const TScanRecord& a, const TScanRecord& b) {
        if (a.Peak != b.Peak) return a.Peak < b.Peak;
        if (a.Score != b.Score) return a.Score > b.Score;
        return a.Symbol < b.Symbol;
    });
    return result;
}

std::vector<std::string> ExpandScanPaths(const std::vector<std::string>& paths, std::vector<std::string>& refused) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        std::error_code error;
        if (!std::filesystem::is_directory(path, error)) {
            files.push_back(path);
            continue;
        }
        std::vector<std::string> found;
        std::filesystem::directory_iterator it(path, error), end;
        for (; !error && it != end; it.increment(error)) {
            std::error_code kindError;
            if (it->is_regular_file(kindError) && IsPriceFileName(it->path())) found.push_back(it->path().string());
        }
        if (error) {
            refused.push_back(path + ": the folder cannot be listed: " + error.message());
            continue;
        }
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

std::vector<std::string> ReadScanList(const std::string& listFile) {
    // A list of a million paths is far beyond any watch list.
    const std::string text = ReadWholeFile(listFile, "the list", 256u << 20);
    const std::filesystem::path folder =
        listFile == "-" ? std::filesystem::path() : std::filesystem::path(listFile).parent_path();
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line(TrimBlanks(std::string_view(text).substr(start, end - start)));
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        const std::filesystem::path p(line);
        paths.push_back(p.is_absolute() || folder.empty() ? line : (folder / p).string());
    }
    return paths;
}

}  // namespace horavant
