#pragma once

#include <string>
#include <vector>

#include "orvalite/errors.h"

namespace orvalite {

// Runs the program with `args` on the inherited streams and returns its exit status (128 + the
// signal number when a signal ended it). The executable comes from the run cache when the
// program was built before from the same inputs; otherwise it is built into the cache first,
// quietly unless verbose: what the program prints is all there is.
Result<int> run_source(const std::string& source, bool verbose,
                       const std::vector<std::string>& args);

}  // namespace orvalite
