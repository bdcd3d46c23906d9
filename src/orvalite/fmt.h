#pragma once

// The fmt command: sources rewritten in the canonical layout (src/format).

#include <string>
#include <vector>

namespace orvalite {

// Formats each source in place, or with `check_only` lists on standard output each source whose
// layout would change and changes none. A source that does not parse is reported as `compile`
// reports it and left as it is. Returns 0 when every source was formatted (or, with
// `check_only`, already was), otherwise 1.
int format_sources(const std::vector<std::string>& sources, bool check_only);

}  // namespace orvalite
