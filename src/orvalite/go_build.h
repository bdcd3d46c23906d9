#pragma once

// Turning the generated main.go into an executable with the Go toolchain.

#include <string>
#include <string_view>

#include "orvalite/errors.h"

namespace orvalite {

// The build folder, relative to the working directory; the generator writes main.go into it.
inline constexpr const char* BUILD_DIR = ".orval_build";
inline constexpr int MAX_BUILD_ATTEMPTS = 3;
// The Go build cache, inside the system's temporary folder, shared by every build of the user.
inline constexpr const char* GO_CACHE_DIR_NAME = "orvalite-gocache";

// Whether a failed attempt is a transient file lock worth another attempt.
bool should_retry_build(std::string_view go_errors, int attempt);

// The message for a failed build, from the toolchain's standard error text.
std::string classify_build_failure(std::string_view go_errors, const std::string& executable_path);

// Runs `go build` in the runtime folder on the generated file and returns the executable's full
// path. Prints the progress lines (verbose), the kept-in or clean-up line and the success line.
Result<std::string> build_with_go(const std::string& output_name, const std::string& generated_path,
                                  bool verbose, bool keep_temp);

}  // namespace orvalite
