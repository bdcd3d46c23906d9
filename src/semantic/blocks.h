#pragma once

// Walking the statement lists nested inside a statement, and the names each statement binds.

#include <span>
#include <type_traits>
#include <variant>

#include "ast/ast.h"

namespace orvalite::semantic {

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

// Calls record(name, direct) for every name that `statement` binds: assignments, `as` names,
// match captures, imports, nested function definitions and, when asked, loop variables.
// `direct` is the given flag for the statement's own binding and false for bindings inside its
// blocks. The bodies of functions and classes are not entered. Names are views of the tree or
// of constant text.
template <typename Record>
void for_each_binding(const ast::Statement& statement, bool direct, bool include_loop_variables,
                      Record&& record) {
  std::visit(
      [&](const auto& node) {
        using Node = std::decay_t<decltype(node)>;
        if constexpr (std::is_same_v<Node, ast::AssignStatement>) {
          record(node.name.value, direct);
        } else if constexpr (std::is_same_v<Node, ast::FunctionStatement>) {
          record(node.name.value, direct);
        } else if constexpr (std::is_same_v<Node, ast::ForStatement>) {
          if (include_loop_variables) record(node.variable.value, false);
        } else if constexpr (std::is_same_v<Node, ast::WithStatement>) {
          if (node.target) record(node.target->value, false);
        } else if constexpr (std::is_same_v<Node, ast::TryStatement>) {
          for (const ast::ExceptClause& clause : node.handlers) {
            if (clause.name) record(clause.name->value, false);
          }
        } else if constexpr (std::is_same_v<Node, ast::MatchStatement>) {
          for (const ast::MatchCase& match_case : node.cases) {
            if (const auto* capture = std::get_if<ast::IdentifierPattern>(&match_case.pattern)) {
              record(capture->name.value, false);
            }
          }
        } else if constexpr (std::is_same_v<Node, ast::ImportStatement>) {
          if (node.names.empty()) {
            record(node.alias ? *node.alias : node.module, direct);
          } else if (node.names.size() == 1 && node.names[0] == "*") {
            if (node.module == "csv") {
              record("Reader", direct);
              record("Writer", direct);
            }
          } else {
            for (const std::string& name : node.names) record(name, direct);
          }
        }
      },
      statement.node);
  if (is_definition(statement)) return;
  for_each_block(statement, [&](std::span<const ast::Statement> block) {
    for (const ast::Statement& inner : block) {
      for_each_binding(inner, false, include_loop_variables, record);
    }
  });
}

}  // namespace orvalite::semantic
