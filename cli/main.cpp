// horavant-cli: the calculator's calculations from the command line.
#include <csignal>
#include <string_view>
#include <vector>

#include "program.h"

int main(int argc, char** argv) {
    // A closed pipe is reported as a write error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    horavant::cli::TFdWriter out(1);
    horavant::cli::TFdWriter err(2);
    return horavant::cli::RunProgram(args, out, err);
}
