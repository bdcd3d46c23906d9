#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "ast/ast.h"
#include "diagnostics/diagnostic.h"
#include "semantic/model.h"

namespace orvalite {

// What the analyzer gives: the model of the program, and every fault found in it. The model is
// complete only when there are none.
struct Analysis {
  semantic::ProgramModel model;
  // Names used before they are defined, constants assigned again and the like, in walk order.
  std::vector<Diagnostic> errors;
  // Faults of the definitions that the generated Go could not hold (two definitions of one
  // name, say), in the order the file would declare them. They were first found while the Go
  // text was written, and are reported as the generator's own failures are: the first of them.
  std::vector<Diagnostic> refusals;
};

// Builds the model of a program, and reports names read before they are defined, assignments to
// constants and unknown error kinds. It borrows the tree and changes nothing.
class SemanticAnalyzer {
 public:
  SemanticAnalyzer();

  // Each call starts afresh from the built-in names, so one analyzer can check several programs.
  Analysis analyze(const ast::Program& program);

 private:
  // Name to is_constant: the built-in functions, string-method names and error kinds that every
  // program's global scope starts with.
  std::unordered_map<std::string, bool> builtin_scope_;
};

// One analysis of a program by a new analyzer.
Analysis analyze(const ast::Program& program);

}  // namespace orvalite
