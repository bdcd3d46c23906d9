#pragma once

// Walking the statement lists nested inside a statement, and the names each statement binds.

#include <span>
#include <type_traits>
#include <variant>

#include "ast/ast.h"
#include "ast/walk.h"

namespace orvalite::semantic {

// Calls visit(statements) for each statement list directly inside a statement.
using ast::for_each_block;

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
