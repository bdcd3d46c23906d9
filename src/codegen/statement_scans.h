#pragma once

// What the statement writer learns of a statement list before writing it: the control codes
// that leave a closure around it, whether a loop's break needs a label, and its weight, which
// decides whether it is written in pieces.

#include <cstddef>
#include <span>

#include "ast/ast.h"

namespace orvalite::codegen {

// The control codes that statements inside a closure hand out: a `return` anywhere but in a
// definition, a `break` or `continue` not inside a loop of their own.
struct ControlCodes {
  bool returns = false;
  bool breaks = false;
  bool continues = false;

  bool any() const { return returns || breaks || continues; }
};

// Adds the control codes that `statements` hand out of a closure around them; `in_loop` when a
// loop inside that closure holds them.
void collect_codes(std::span<const ast::Statement> statements, bool in_loop, ControlCodes& codes);

// The cases of a match that can run: those up to the first one that matches everything (Go
// allows one default, and later cases would never be reached).
std::span<const ast::MatchCase> reachable_cases(const ast::MatchStatement& match);

// Whether a `break` of this loop body is written inside a `match`, whose Go switch would capture
// a plain `break`: the loop then needs a label.
bool breaks_inside_match(std::span<const ast::Statement> statements, bool in_match,
                         bool in_closure);

// The number of statements in a statement and the blocks nested in it.
std::size_t weight_of(const ast::Statement& statement);

}  // namespace orvalite::codegen
