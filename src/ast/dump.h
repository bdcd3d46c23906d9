#pragma once

// A readable text form of a syntax tree for tests and debugging: one S-expression per node,
// each with the line:column of its token. Statements start on their own lines, indented two
// spaces per level of nesting; an expression is written on one line.

#include <string>

#include "ast/ast.h"

namespace orvalite::ast {

std::string dump(const Program& program);
std::string dump(const Statement& statement);
std::string dump(const Expression& expression);

}  // namespace orvalite::ast
