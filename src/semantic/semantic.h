#pragma once

#include <string>
#include <vector>

#include "ast/ast.h"

namespace orvalite {

// One walk over the tree that reports names read before they are defined and assignments to
// constants. It borrows the tree and changes nothing.
class SemanticAnalyzer {
 public:
  SemanticAnalyzer();

  // Every message, in walk order; empty when the program passes.
  std::vector<std::string> analyze(const ast::Program& program);
};

}  // namespace orvalite
