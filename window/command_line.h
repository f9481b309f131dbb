#pragma once
// The program's arguments: --help and --version, answered with text alone
// before any window or display is opened, and those of the chart.
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <string_view>

namespace horavant {

// The help of the program, as --help prints it (and its manual page shows).
std::string_view WindowHelpText();
// Its usage lines, which a command line that cannot be used is answered with.
std::string_view WindowUsageText();

// The arguments as read by Qt's command-line parser. Qt's own options
// (-platform NAME, -style NAME, ...) are known to the parser, so that their
// values are not taken for files, and left to Qt.
struct TWindowArguments {
    bool Help = false;
    bool Version = false;    // when both are asked, the first one given
    bool Chart = false;      // --chart [FILE]
    QString Render;          // --render FILE
    QString Output;          // --output FILE
    QString Size;            // --size WxH, as given ("" when not)
    bool SizeGiven = false;
    QString From, To;        // --from DATE, --to DATE, as given ("" when not)
    bool Log = false;        // --log
    QString Scale;           // --scale F, as given ("" when not)
    QString File;            // the file after --chart
    bool StyleAsked = false;  // -style NAME, Qt's own
    QString WithoutValue;     // an option left without its value, as given
    QString Unknown;          // the first option that is neither the program's nor Qt's, as given
};

// The program's arguments as the C library gives them, in the locale's encoding.
QStringList ArgumentList(int argc, const char* const* argv);

// Reads the arguments (the program's name first).
TWindowArguments ReadWindowArguments(const QStringList& arguments);

// Prints the help or the version to `out` when an argument asks for one and
// gives the exit status; nothing when the window is to open.
std::optional<int> AnswerTextArguments(int argc, const char* const* argv, std::FILE* out);

}  // namespace horavant
