/*
 * Recursive, read-only scans of the syntax tree, run before the Go text of a statement list is
 * written. Facts about the surroundings, such as being in a loop, a match or a closure, travel
 * down as plain arguments, and answers come back as return values or through the shared
 * ControlCodes. The scans have to mirror how StatementWriter nests closures, switches and loops,
 * since its closure signatures, labels and piecewise writing rest on them.
 */
#include "codegen/statement_scans.h"

#include <algorithm>
#include <variant>

#include "ast/overloaded.h"
#include "ast/walk.h"
#include "codegen/generator.h"

namespace orvalite::codegen {

using Statements = std::span<const ast::Statement>;

namespace {

std::size_t total_weight(Statements statements) {
  std::size_t weight = 0;
  for (const ast::Statement& statement : statements) weight += weight_of(statement);
  return weight;
}

}  // namespace

// Flags only go from false to true, so one ControlCodes can gather several lists, as the try
// writer does with its body, handlers, else and finally.
void collect_codes(Statements statements, bool in_loop, ControlCodes& codes) {
  for (const ast::Statement& statement : statements) {
    std::visit(
        Overloaded{
            [&](const ast::ReturnStatement&) { codes.returns = true; },
            [&](const ast::BreakStatement&) { codes.breaks = codes.breaks || !in_loop; },
            [&](const ast::ContinueStatement&) { codes.continues = codes.continues || !in_loop; },
            // A loop's else block is outside the loop: its break is the enclosing loop's.
            [&](const ast::OneOf<ast::ForStatement, ast::WhileStatement> auto& loop) {
              // Passing true keeps this loop's own breaks and continues out of the codes, while a
              // return in the body still counts because its case ignores in_loop.
              collect_codes(loop.body.statements, true, codes);
              if (loop.else_body) collect_codes(loop.else_body->statements, in_loop, codes);
            },
            [&](const ast::OneOf<ast::IfStatement, ast::TryStatement, ast::WithStatement,
                                 ast::MatchStatement, ast::ErrorContextStatement> auto& node) {
              ast::for_each_block(node,
                                  [&](Statements block) { collect_codes(block, in_loop, codes); });
            },
            // A definition's body is a Go function of its own.
            [](const ast::OneOf<ast::FunctionStatement, ast::ClassStatement> auto&) {},
            [](const ast::SimpleStatement auto&) {},
        },
        statement.node);
  }
}

std::span<const ast::MatchCase> reachable_cases(const ast::MatchStatement& match) {
  auto irrefutable = std::find_if(match.cases.begin(), match.cases.end(),
                                  [](const ast::MatchCase& c) { return ast::is_irrefutable(c); });
  // The matching case itself is kept, hence the + 1: if the second of three cases is irrefutable,
  // the distance is 1 and the count 2.
  std::size_t count = irrefutable == match.cases.end()
                          ? match.cases.size()
                          : static_cast<std::size_t>(irrefutable - match.cases.begin()) + 1;
  return std::span<const ast::MatchCase>(match.cases.data(), count);
}

// A `break` inside a closure is written where the closure's call acts on its control code, so a
// match inside the closure does not count.
bool breaks_inside_match(Statements statements, bool in_match, bool in_closure) {
  const auto any_block = [&](const auto& node, bool closure) {
    bool found = false;
    ast::for_each_block(node, [&](Statements block) {
      found = found || breaks_inside_match(block, in_match, in_closure || closure);
    });
    return found;
  };
  for (const ast::Statement& statement : statements) {
    const bool found = std::visit(
        Overloaded{
            [&](const ast::BreakStatement&) { return in_match; },
            [&](const ast::MatchStatement& match) {
              // Only the cases that get written may count: a break in a dropped case would ask for
              // a label that nothing uses, which Go rejects.
              const auto cases = reachable_cases(match);
              return std::any_of(cases.begin(), cases.end(), [&](const ast::MatchCase& arm) {
                // In loop, match, try, break, in_match is already true when the try is entered and
                // stays so, giving true. In loop, try, match, break, in_closure is true first, so
                // the match leaves in_match false.
                return breaks_inside_match(arm.body.statements, in_match || !in_closure,
                                           in_closure);
              });
            },
            [&](const ast::IfStatement& node) { return any_block(node, false); },
            [&](const ast::OneOf<ast::TryStatement, ast::WithStatement,
                                 ast::ErrorContextStatement> auto& node) {
              return any_block(node, true);
            },
            // A break inside a loop of its own or a definition is not this loop's; one in the
            // loop's else block is.
            [&](const ast::OneOf<ast::ForStatement, ast::WhileStatement> auto& node) {
              return node.else_body &&
                     breaks_inside_match(node.else_body->statements, in_match, in_closure);
            },
            [](const ast::OneOf<ast::FunctionStatement, ast::ClassStatement> auto&) {
              return false;
            },
            [](const ast::SimpleStatement auto&) { return false; },
        },
        statement.node);
    if (found) return true;
  }
  return false;
}

std::size_t weight_of(const ast::Statement& statement) {
  // The statement itself counts as 1, so an if holding two simple statements weighs 3.
  std::size_t weight = 1;
  ast::for_each_block(statement, [&](Statements block) {
    for (const ast::Statement& inner : block) weight += weight_of(inner);
  });
  return weight;
}

// The strict comparison agrees with StatementWriter::statements, which writes a list of exactly
// LONG_BLOCK_WEIGHT whole. generate_function_body relies on the same answer to declare every local
// ahead of the pieces.
bool is_long_block(std::span<const ast::Statement> statements) {
  return total_weight(statements) > LONG_BLOCK_WEIGHT;
}

}  // namespace orvalite::codegen
