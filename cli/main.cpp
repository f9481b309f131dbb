// horavant-cli: the calculator's calculations from the command line.
#include <csignal>
#include <string_view>
#include <vector>

#include "program.h"

int main(int argc, char** argv) {
    // A reader that goes away ends the program as it ends other tools: by the
    // signal, with no message (141 in a shell), whatever the caller left set.
    // Other write failures, such as a full disk, are reported as errors.
    std::signal(SIGPIPE, SIG_DFL);
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    horavant::TFdWriter out(1);
    horavant::TFdWriter err(2);
    return horavant::cli::RunProgram(args, out, err);
}
