#pragma once
// The whole program over its arguments and its two output streams.
#include <span>
#include <string_view>

#include "export/export_buffer.h"

namespace horavant::cli {

// Parses the arguments (without the program name), reads the regional
// formats, runs the command and returns the exit status: 0 done, 1 a
// calculation or the output failed (the message on err), 2 a command line
// that cannot be used (the usage on err).
int RunProgram(std::span<const std::string_view> args, TByteWriter& out, TByteWriter& err);

}  // namespace horavant::cli
