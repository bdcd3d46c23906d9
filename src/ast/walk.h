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
    OneOf<Node, AssignStatement, ReturnStatement, ExpressionStatement, RaiseStatement,
          BreakStatement, ContinueStatement, ImportStatement, EnumStatement, ProtocolStatement,
          PassStatement, ScopeStatement, AssertStatement>;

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
void for_each_block(const OneOf<ForStatement, WhileStatement> auto& node, Visit&& visit) {
  visit(Statements(node.body.statements));
  if (node.else_body) visit(Statements(node.else_body->statements));
}

template <typename Visit>
void for_each_block(const WithStatement& node, Visit&& visit) {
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
                 [&](const OneOf<ForStatement, WhileStatement> auto& node) {
                   for_each_block(node, visit);
                 },
                 [&](const WithStatement& node) { for_each_block(node, visit); },
                 [&](const TryStatement& node) { for_each_block(node, visit); },
                 [&](const MatchStatement& node) { for_each_block(node, visit); },
                 [&](const ErrorContextStatement& node) { for_each_block(node, visit); },
                 [](const SimpleStatement auto&) {},
             },
             statement.node);
}

// Calls visit(expression) for each argument of a call in the order the running program
// evaluates them: the positional ones, then the keyword ones.
template <typename Visit>
void for_each_argument(const CallExpression& call, Visit&& visit) {
  for (const Expression& argument : call.arguments) visit(argument);
  for (const KeywordArgument& keyword : call.keywords) visit(keyword.value);
}

// Calls visit(expression) for each default value of a definition's parameters, in order: what
// the definition evaluates where it runs.
template <typename Visit>
void for_each_default(const std::vector<Parameter>& parameters, Visit&& visit) {
  for (const Parameter& parameter : parameters) {
    if (parameter.default_value) visit(*parameter.default_value);
  }
}

// Calls visit(name) for each name that storing to the target binds.
template <typename Visit>
void for_each_bound_name(const Target& target, Visit&& visit) {
  std::visit(Overloaded{
                 [&](const Identifier& node) { visit(node); },
                 [](const OneOf<AttributeTarget, ElementTarget> auto&) {},
                 [&](const TupleTarget& node) {
                   for (const Target& element : node.elements) for_each_bound_name(element, visit);
                 },
             },
             target.node);
}

// Calls visit(expression) for each expression that the target itself evaluates, in the order the
// running program evaluates them: the object, then the index; the targets of an unpacking one
// after the other (each just before its own value is stored).
template <typename Visit>
void for_each_target_expression(const Target& target, Visit&& visit) {
  std::visit(Overloaded{
                 [](const Identifier&) {},
                 [&](const AttributeTarget& node) { visit(*node.object); },
                 [&](const ElementTarget& node) {
                   visit(*node.object);
                   visit(*node.index);
                 },
                 [&](const TupleTarget& node) {
                   for (const Target& element : node.elements) {
                     for_each_target_expression(element, visit);
                   }
                 },
             },
             target.node);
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

// Calls visit(operand) for each operand of a slice, a conditional expression or a chain of
// comparisons, in the order the program evaluates them (a conditional's condition first; only
// one branch runs). The node may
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

// Calls bind(name) for each name a pattern binds and value(expression) for each value it
// compares with, in the order they are written.
template <typename Bind, typename Value>
void for_each_pattern_part(const Pattern& pattern, Bind&& bind, Value&& value) {
  std::visit(Overloaded{
                 [&](const LiteralPattern& node) { value(node.value); },
                 [](const WildcardPattern&) {},
                 [&](const IdentifierPattern& node) { bind(node.name); },
                 [&](const OrPattern& node) {
                   for (const Pattern& alternative : node.alternatives) {
                     for_each_pattern_part(alternative, bind, value);
                   }
                 },
                 [&](const StarPattern& node) {
                   if (node.name) bind(*node.name);
                 },
                 [&](const SequencePattern& node) {
                   for (const Pattern& element : node.elements) {
                     for_each_pattern_part(element, bind, value);
                   }
                 },
                 [&](const ClassPattern& node) {
                   for (const Pattern& positional : node.positional) {
                     for_each_pattern_part(positional, bind, value);
                   }
                   for (const KeywordPattern& attribute : node.attributes) {
                     for_each_pattern_part(*attribute.pattern, bind, value);
                   }
                 },
                 [&](const AsPattern& node) {
                   for_each_pattern_part(*node.pattern, bind, value);
                   bind(node.name);
                 },
             },
             pattern.node);
}

// Calls bind(name) for each name a case's pattern binds, and value(expression) for each value
// it compares with and for its guard.
template <typename Bind, typename Value>
void for_each_case_part(const MatchCase& match_case, Bind&& bind, Value&& value) {
  for_each_pattern_part(match_case.pattern, bind, value);
  if (match_case.guard) value(*match_case.guard);
}

// Whether a pattern fits every value: a name, `_`, or alternatives of which one does.
inline bool is_irrefutable(const Pattern& pattern) {
  return std::visit(
      Overloaded{
          [](const OneOf<WildcardPattern, IdentifierPattern> auto&) { return true; },
          [](const OrPattern& node) {
            for (const Pattern& alternative : node.alternatives) {
              if (is_irrefutable(alternative)) return true;
            }
            return false;
          },
          [](const AsPattern& node) { return is_irrefutable(*node.pattern); },
          [](const OneOf<LiteralPattern, StarPattern, SequencePattern, ClassPattern> auto&) {
            return false;
          },
      },
      pattern.node);
}

// Whether a case fits every value: its pattern does and it has no guard.
inline bool is_irrefutable(const MatchCase& match_case) {
  return !match_case.guard && is_irrefutable(match_case.pattern);
}

// The operands of a chain of comparisons, from the left (the later ones are read only while the
// comparisons hold).
template <typename Node, typename Visit>
requires OneOf<Node, ComparisonChain>
void for_each_operand(Node& chain, Visit&& visit) {
  visit(*chain.first);
  for (auto& link : chain.links) visit(*link.right);
}

// Calls visit(operand) for each expression of a comprehension, in the order of the code: each
// clause's iterable and conditions, then the element and a dict's value. For the walks that
// need no scope of its variables; the others walk the clauses themselves.
template <typename Node, typename Visit>
requires OneOf<Node, Comprehension>
void for_each_operand(Node& comprehension, Visit&& visit) {
  for (auto& clause : comprehension.clauses) {
    visit(clause.iterable);
    for (auto& condition : clause.conditions) visit(condition);
  }
  visit(*comprehension.element);
  if (comprehension.value) visit(*comprehension.value);
}

}  // namespace orvalite::ast
