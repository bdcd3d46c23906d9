#pragma once

#include <string>

namespace orvalite {

// The whole program: parses the command line, runs the sub-command, prints a failure and returns
// the process's exit status. `install_dir` is where install and uninstall work.
int entry(int argc, char** argv, const std::string& install_dir);

}  // namespace orvalite
