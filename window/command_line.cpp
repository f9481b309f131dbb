#include "command_line.h"

#include <cerrno>
#include <cstring>

#include "horavant_version.h"

namespace horavant {

std::string_view WindowHelpText() {
    return "usage: horavant [--help] [--version] [QT-OPTIONS]\n"
           "\n"
           "Horavant is a calculator of dates and times for market-timing work. It projects a\n"
           "start date through a run of time cycles, measures the time between two dates and\n"
           "moves a date forward or back by an amount of time increments, all in one window.\n"
           "horavant-cli gives the same calculations to scripts.\n"
           "\n"
           "options:\n"
           "  --help     this help\n"
           "  --version  the program's name and version\n"
           "\n"
           "Qt's own options are taken too, such as -platform offscreen (no display needed)\n"
           "or -style NAME. Dates, times and numbers follow the user's regional settings\n"
           "(LC_ALL, LC_TIME, LC_NUMERIC, LANG).\n";
}

std::optional<int> AnswerTextArguments(int argc, const char* const* argv, std::FILE* out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            const std::string_view help = WindowHelpText();
            std::fwrite(help.data(), 1, help.size(), out);
        } else if (arg == "--version") {
            std::fprintf(out, "horavant %.*s\n", static_cast<int>(kVersion.size()), kVersion.data());
        } else {
            continue;
        }
        if (std::fflush(out) == 0 && !std::ferror(out)) return 0;
        std::fprintf(stderr, "horavant: Write error: %s\n", std::strerror(errno));
        return 1;
    }
    return std::nullopt;
}

}  // namespace horavant
