#pragma once

// Walking the statement lists nested inside a statement, for the generator's scans.

#include <span>
#include <type_traits>
#include <variant>

#include "ast/ast.h"

namespace orvalite::codegen {

// Calls visit(statements) for each statement list directly inside `statement`: the blocks of
// compound statements, the body of a definition or of each method, and the statement that an
// error context guards.
template <typename Visit>
void for_each_block(const ast::Statement& statement, Visit&& visit) {
  using Statements = std::span<const ast::Statement>;
  std::visit(
      [&](const auto& node) {
        using Node = std::decay_t<decltype(node)>;
        if constexpr (std::is_same_v<Node, ast::FunctionStatement>) {
          visit(Statements(node.body.statements));
        } else if constexpr (std::is_same_v<Node, ast::ClassStatement>) {
          for (const ast::FunctionStatement& method : node.methods) {
            visit(Statements(method.body.statements));
          }
        } else if constexpr (std::is_same_v<Node, ast::IfStatement>) {
          visit(Statements(node.consequence.statements));
          for (const ast::ElifClause& clause : node.elif_clauses) {
            visit(Statements(clause.body.statements));
          }
          if (node.alternative) visit(Statements(node.alternative->statements));
        } else if constexpr (std::is_same_v<Node, ast::ForStatement> ||
                             std::is_same_v<Node, ast::WhileStatement> ||
                             std::is_same_v<Node, ast::WithStatement>) {
          visit(Statements(node.body.statements));
        } else if constexpr (std::is_same_v<Node, ast::TryStatement>) {
          visit(Statements(node.body.statements));
          for (const ast::ExceptClause& clause : node.handlers) {
            visit(Statements(clause.body.statements));
          }
          if (node.else_body) visit(Statements(node.else_body->statements));
          if (node.finally_body) visit(Statements(node.finally_body->statements));
        } else if constexpr (std::is_same_v<Node, ast::MatchStatement>) {
          for (const ast::MatchCase& match_case : node.cases) {
            visit(Statements(match_case.body.statements));
          }
        } else if constexpr (std::is_same_v<Node, ast::ErrorContextStatement>) {
          visit(Statements(&*node.body, 1));
        }
      },
      statement.node);
}

// Whether a statement defines a function or class, whose body is a Go function of its own.
inline bool is_definition(const ast::Statement& statement) {
  return std::holds_alternative<ast::FunctionStatement>(statement.node) ||
         std::holds_alternative<ast::ClassStatement>(statement.node);
}

}  // namespace orvalite::codegen
