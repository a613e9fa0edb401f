// The command line of continental-drift-tools: one subcommand and its
// options. Kept in the library so tests can run it. Needs nothing.
#pragma once

#include <string>
#include <vector>

namespace drift::tools {

// Runs the subcommand the arguments (without the program name) give; the
// exit code: 0 done, 1 the work failed, 2 a bad command line (one line says why).
int run_tools_command(const std::vector<std::string>& args);

}  // namespace drift::tools
