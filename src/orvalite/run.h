#pragma once

#include <string>
#include <vector>

#include "orvalite/errors.h"

namespace orvalite {

// Compiles the source to ".orval_run_{milliseconds}" in the working directory, runs it with
// `args` on the inherited streams, deletes it and returns the program's exit status (128 + the
// signal number when a signal ended it).
Result<int> run_source(const std::string& source, bool verbose,
                       const std::vector<std::string>& args);

}  // namespace orvalite
