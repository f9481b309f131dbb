#include "command_line.h"

#include <cerrno>
#include <cstring>

#include "horavant_version.h"

namespace horavant {

std::string_view WindowHelpText() {
    return "usage: horavant [--help] [--version] [--chart [STUDY.json|PRICES.csv]] [QT-OPTIONS]\n"
           "       horavant --render STUDY.json --output FILE.png|FILE.svg [--size WxH]\n"
           "                [--from DATE] [--to DATE] [--log] [--scale F]\n"
           "\n"
           "Horavant is a calculator of dates and times for market-timing work. It projects a\n"
           "start date through a run of time cycles, measures the time between two dates and\n"
           "moves a date forward or back by an amount of time increments, all in one window.\n"
           "horavant-cli gives the same calculations to scripts.\n"
           "\n"
           "options:\n"
           "  --help     this help\n"
           "  --version  the program's name and version\n"
           "  --chart [FILE]\n"
           "             open the chart window too, on a study (JSON) or a price file\n"
           "  --render STUDY.json --output FILE.png|FILE.svg [--size WxH]\n"
           "             draw the study's chart into a picture (1280x800 unless --size\n"
           "             says otherwise) without a display, and end\n"
           "  --from DATE, --to DATE\n"
           "             the dates the picture shows (YYYY-MM-DD[THH:MM]); else all of them\n"
           "  --log      the logarithmic price scale\n"
           "  --scale F  text and line widths times F (0.25 to 8), for high-DPI screens\n"
           "             and print: the chart is laid out at the size over F\n"
           "\n"
           "Qt's own options are taken too, such as -platform offscreen (no display needed)\n"
           "or -style NAME. Dates, times and numbers follow the user's regional settings\n"
           "(LC_ALL, LC_TIME, LC_NUMERIC, LANG).\n";
}

std::string_view WindowUsageText() {
    const std::string_view help = WindowHelpText();
    return help.substr(0, help.find("\n\n") + 1);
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
