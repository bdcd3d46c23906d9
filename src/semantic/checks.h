#pragma once

#include <vector>

#include "diagnostics/diagnostic.h"
#include "semantic/model.h"

namespace orvalite::semantic {

// The faults of the program's definitions that the generated Go could not hold, in the order
// the file would declare them (see Analysis::refusals).
std::vector<Diagnostic> check_definitions(const Definitions& definitions);

}  // namespace orvalite::semantic
