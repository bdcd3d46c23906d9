#pragma once

#include <optional>

#include "ast/ast.h"
#include "ast/overloaded.h"
#include "semantic/model.h"

namespace orvalite::semantic {

// The arguments of the call, less the first `skipped_arguments` (the self of `Base.name(self)`),
// bound to the parameters of `callee` (of a method, without self when `skips_self`), as the run
// would bind them; nothing when a `*value` or `**value` passes
// arguments only the run can count, or when the run would raise a TypeError for them, which it
// then does with Python's text.
std::optional<CallBinding> bind_call(const ast::CallExpression& call,
                                     const ast::FunctionStatement& callee, bool skips_self,
                                     std::size_t skipped_arguments);

}  // namespace orvalite::semantic
