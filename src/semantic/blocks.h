#pragma once

// Walking the statement lists nested inside a statement, and the names each statement binds.

#include <span>
#include <string>
#include <variant>

#include "ast/ast.h"
#include "ast/overloaded.h"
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
      Overloaded{
          [&](const ast::AssignStatement& node) {
            ast::for_each_bound_name(
                node.target, [&](const ast::Identifier& name) { record(name.value, direct); });
          },
          [&](const ast::FunctionStatement& node) { record(node.name.value, direct); },
          [&](const ast::ForStatement& node) {
            if (!include_loop_variables) return;
            ast::for_each_bound_name(
                node.target, [&](const ast::Identifier& name) { record(name.value, false); });
          },
          [&](const ast::WithStatement& node) {
            if (node.target) record(node.target->value, false);
          },
          [&](const ast::TryStatement& node) {
            for (const ast::ExceptClause& clause : node.handlers) {
              if (clause.name) record(clause.name->value, false);
            }
          },
          [&](const ast::MatchStatement& node) {
            for (const ast::MatchCase& match_case : node.cases) {
              ast::for_each_pattern_part(
                  match_case.pattern,
                  [&](const ast::Identifier& name) { record(name.value, false); },
                  [](const ast::Expression&) {});
            }
          },
          [&](const ast::ImportStatement& node) {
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
          },
          // A class's name is the generator's, not a variable's; the rest bind nothing.
          [](const ast::OneOf<ast::ReturnStatement,
                              ast::ExpressionStatement, ast::ErrorContextStatement,
                              ast::RaiseStatement, ast::IfStatement, ast::WhileStatement,
                              ast::BreakStatement, ast::ContinueStatement, ast::ClassStatement,
                              ast::EnumStatement, ast::ProtocolStatement, ast::PassStatement,
                              ast::ScopeStatement, ast::AssertStatement> auto&) {},
      },
      statement.node);
  if (is_definition(statement)) return;
  for_each_block(statement, [&](std::span<const ast::Statement> block) {
    for (const ast::Statement& inner : block) {
      for_each_binding(inner, false, include_loop_variables, record);
    }
  });
}

// Calls record(statement) for each `global` and `nonlocal` statement of a body, in its blocks
// too but not in the definitions inside it: each holds for the whole body.
template <typename Record>
void for_each_scope_statement(std::span<const ast::Statement> statements, Record&& record) {
  for (const ast::Statement& statement : statements) {
    if (const auto* declaration = std::get_if<ast::ScopeStatement>(&statement.node)) {
      record(*declaration);
    }
    if (is_definition(statement)) continue;
    for_each_block(statement, [&](std::span<const ast::Statement> block) {
      for_each_scope_statement(block, record);
    });
  }
}

}  // namespace orvalite::semantic
