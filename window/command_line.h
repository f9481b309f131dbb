#pragma once
// The arguments horavant answers with text alone, before any window or
// display is opened: --help and --version.
#include <cstdio>
#include <optional>
#include <string_view>

namespace horavant {

// The help of the program, as --help prints it (and its manual page shows).
std::string_view WindowHelpText();

// Prints the help or the version to `out` when an argument asks for one and
// gives the exit status; nothing when the window is to open.
std::optional<int> AnswerTextArguments(int argc, const char* const* argv, std::FILE* out);

}  // namespace horavant
