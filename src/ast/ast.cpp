#include "ast/ast.h"

namespace orvalite::ast {

const NodeToken& token_of(const Expression& expression) {
  return std::visit([](const auto& node) -> const NodeToken& { return node.token; },
                    expression.node);
}

const NodeToken& token_of(const Statement& statement) {
  return std::visit([](const auto& node) -> const NodeToken& { return node.token; },
                    statement.node);
}

}  // namespace orvalite::ast
