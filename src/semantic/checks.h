#pragma once

#include <string>
#include <vector>

#include "ast/ast.h"

#include "diagnostics/diagnostic.h"
#include "semantic/model.h"

namespace orvalite::semantic {

// The faults of the program's definitions that the generated Go could not hold, in the order
// the file would declare them (see Analysis::refusals).
std::vector<Diagnostic> check_definitions(const Definitions& definitions);

// A refusal of the analyzer: "{message} at {line}:{column}".
Diagnostic refusal(DiagnosticKind kind, std::string message, const ast::NodeToken& token);

}  // namespace orvalite::semantic
