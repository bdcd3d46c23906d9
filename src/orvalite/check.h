#pragma once

// The check command: every compile-time check of `compile`, without the Go build.

#include <string>
#include <vector>

namespace orvalite {

// Runs every phase up to the Go text of each source, in memory, and drops the text: no file is
// written and Go is not run. A source's failure is printed as `compile` prints it (its error
// list, then the `Error:` line, which names the source when there are several), and the next
// source is checked. Returns 0 when every source passes, otherwise 1.
int check_sources(const std::vector<std::string>& sources);

}  // namespace orvalite
