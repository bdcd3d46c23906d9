#pragma once

// The analyses of the scopes of a program that give the facts of its model (locals.cpp,
// bound.cpp, scopes.cpp).

#include <span>
#include <string_view>
#include <vector>

#include "ast/ast.h"
#include "semantic/model.h"

namespace orvalite::semantic {

// The top-level scope, and the scope of every function and method that is written, into
// `model`, whose definitions are known.
void model_scopes(const ast::Program& program, ProgramModel& model);

// Decides the UnboundReads of a function's body or of the program's top level, whose
// `candidates` are the variables not bound before the first statement of their scope runs.
// Inside a function, a variable that a nested definition reads is left unchecked. What it
// decides of one name does not depend on the other candidates.
UnboundReads analyze_unbound_reads(std::span<const ast::Statement> statements,
                                   const NameViews& candidates, bool in_function);

// Decides the FunctionLocals (but the unbound reads) of a function. `globals` are the
// top-level variables that the function sees, which its assignments write.
FunctionLocals analyze_locals(const ast::FunctionStatement& function, KnownBuiltins builtins,
                              const NameSet& globals);
// The variables that a function's own code binds and that are its own, whatever top-level
// variables there are: loop variables, `as` names, match captures, imports, nested definitions,
// and names assigned before the function reads them. Views of the tree.
std::vector<std::string_view> own_variables(const ast::FunctionStatement& function);
// Decides the FunctionLocals of the top level. `used_by_definitions` are the top-level
// variables that the code of the functions and classes at the top level uses.
FunctionLocals analyze_top_level(const ast::Program& program, KnownBuiltins builtins,
                                 const NameSet& used_by_definitions);

}  // namespace orvalite::semantic
