#pragma once

#include "ast/ast.h"
#include "semantic/model.h"

namespace orvalite::semantic {

// Every definition of the program (see Definitions).
Definitions collect_definitions(const ast::Program& program);

}  // namespace orvalite::semantic
