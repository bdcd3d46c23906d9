#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "ast/ast.h"

namespace orvalite {

// One walk over the tree that reports names read before they are defined and assignments to
// constants. It borrows the tree and changes nothing.
class SemanticAnalyzer {
 public:
  SemanticAnalyzer();

  // Every message, in walk order; empty when the program passes. Each call starts afresh from
  // the built-in names, so one analyzer can check several programs.
  std::vector<std::string> analyze(const ast::Program& program);

 private:
  // Name to is_constant: the built-in functions, string-method names and error kinds that every
  // program's global scope starts with.
  std::unordered_map<std::string, bool> builtin_scope_;
};

}  // namespace orvalite
