#pragma once

// Walks shared by the phases' scans of the syntax tree.

#include <span>
#include <variant>

#include "ast/ast.h"
#include "ast/overloaded.h"

namespace orvalite::ast {

using Statements = std::span<const Statement>;

// The statement kinds that hold no statement list.
template <typename Node>
concept SimpleStatement =
    OneOf<Node, AssignStatement, AttributeAssignStatement, ReturnStatement, ExpressionStatement,
          RaiseStatement, BreakStatement, ContinueStatement, ImportStatement, EnumStatement,
          ProtocolStatement>;

// Calls visit(statements) for each statement list directly inside a node: the blocks of a
// compound statement in the order they are written, the body of a definition or of each method,
// and the statement that an error context guards.
template <typename Visit>
void for_each_block(const FunctionStatement& node, Visit&& visit) {
  visit(Statements(node.body.statements));
}

template <typename Visit>
void for_each_block(const ClassStatement& node, Visit&& visit) {
  for (const FunctionStatement& method : node.methods) visit(Statements(method.body.statements));
}

template <typename Visit>
void for_each_block(const IfStatement& node, Visit&& visit) {
  visit(Statements(node.consequence.statements));
  for (const ElifClause& clause : node.elif_clauses) visit(Statements(clause.body.statements));
  if (node.alternative) visit(Statements(node.alternative->statements));
}

template <typename Visit>
void for_each_block(const OneOf<ForStatement, WhileStatement, WithStatement> auto& node,
                    Visit&& visit) {
  visit(Statements(node.body.statements));
}

template <typename Visit>
void for_each_block(const TryStatement& node, Visit&& visit) {
  visit(Statements(node.body.statements));
  for (const ExceptClause& clause : node.handlers) visit(Statements(clause.body.statements));
  if (node.else_body) visit(Statements(node.else_body->statements));
  if (node.finally_body) visit(Statements(node.finally_body->statements));
}

template <typename Visit>
void for_each_block(const MatchStatement& node, Visit&& visit) {
  for (const MatchCase& match_case : node.cases) visit(Statements(match_case.body.statements));
}

template <typename Visit>
void for_each_block(const ErrorContextStatement& node, Visit&& visit) {
  visit(Statements(&*node.body, 1));
}

template <typename Visit>
void for_each_block(const SimpleStatement auto&, Visit&&) {}

template <typename Visit>
void for_each_block(const Statement& statement, Visit&& visit) {
  std::visit(Overloaded{
                 [&](const FunctionStatement& node) { for_each_block(node, visit); },
                 [&](const ClassStatement& node) { for_each_block(node, visit); },
                 [&](const IfStatement& node) { for_each_block(node, visit); },
                 [&](const OneOf<ForStatement, WhileStatement, WithStatement> auto& node) {
                   for_each_block(node, visit);
                 },
                 [&](const TryStatement& node) { for_each_block(node, visit); },
                 [&](const MatchStatement& node) { for_each_block(node, visit); },
                 [&](const ErrorContextStatement& node) { for_each_block(node, visit); },
                 [](const SimpleStatement auto&) {},
             },
             statement.node);
}

// Calls visit(expression) for each expression of an interpolated string, in the order the
// running program evaluates them: each placeholder's expression, then the fields of its format
// spec.
template <typename Visit>
void for_each_placeholder_expression(const FStringLiteral& literal, Visit&& visit) {
  for (const FStringPart& part : literal.parts) {
    std::visit(Overloaded{
                   [](const FStringText&) {},
                   [&](const FStringPlaceholder& placeholder) {
                     visit(*placeholder.expression);
                     for (const FormatSpecPart& spec_part : placeholder.format_spec) {
                       std::visit(Overloaded{
                                      [](const FStringText&) {},
                                      [&](const FormatSpecField& field) { visit(*field.expression); },
                                  },
                                  spec_part);
                     }
                   },
               },
               part);
  }
}

// Calls visit(operand) for each operand of a slice or a conditional expression, in the order the
// program evaluates them (a conditional's condition first; only one branch runs). The node may
// be const or not; the operands are handed as the node is.
template <typename Node, typename Visit>
requires OneOf<Node, SliceExpression>
void for_each_operand(Node& slice, Visit&& visit) {
  visit(*slice.object);
  for (auto* bound : {&slice.start, &slice.stop, &slice.step}) {
    if (*bound) visit(**bound);
  }
}

template <typename Node, typename Visit>
requires OneOf<Node, ConditionalExpression>
void for_each_operand(Node& conditional, Visit&& visit) {
  visit(*conditional.condition);
  visit(*conditional.consequence);
  visit(*conditional.alternative);
}

}  // namespace orvalite::ast
