#include "ast/ast.h"

namespace orvalite::ast {

const Token& token_of(const Expression& expression) {
  return std::visit([](const auto& node) -> const Token& { return node.token; }, expression.node);
}

const Token& token_of(const Statement& statement) {
  return std::visit([](const auto& node) -> const Token& { return node.token; }, statement.node);
}

}  // namespace orvalite::ast
