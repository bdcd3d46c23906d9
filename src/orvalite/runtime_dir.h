#pragma once

#include <string>

namespace orvalite {

// The folder that holds the Go module of orvalite/runtime: "{exe dir}/../runtime" beside the
// installation when it exists, else "runtime" in the working directory when it exists, else ".".
std::string locate_runtime_dir();

}  // namespace orvalite
