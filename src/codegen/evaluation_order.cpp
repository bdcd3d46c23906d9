// The generator's entry points for expressions, which keep the order in which the language
// evaluates an expression's parts where Go would read a variable out of that order.

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ast/overloaded.h"
#include "ast/walk.h"
#include "codegen/expression_writer.h"

namespace orvalite::codegen {

namespace {

// The reads of variables in an expression that Go could make out of order: those that come,
// in the order the language evaluates the expression, before a part of it that may run code of
// the program (a call, an await, during which other tasks run, or an interpolated string, which
// may call a str method), and so may change the variable.
class EarlyReads {
 public:
  // Of expressions that one Go statement evaluates in this order.
  std::vector<const void*> of(std::span<const ast::Expression* const> expressions) {
    for (const ast::Expression* expression : expressions) visit(*expression);
    reads_.resize(before_last_runner_);
    return std::move(reads_);
  }

 private:
  void visit(const ast::Expression& expression) {
    std::visit(
        Overloaded{
            [&](const ast::Identifier& node) { reads_.push_back(&node); },
            // An attribute, self's included, is read by a call of its own.
            [&](const ast::MemberExpression& node) { visit(*node.object); },
            [&](const ast::CallExpression& node) {
              runs_code();
              visit(*node.function);
              ast::for_each_argument(node, [&](const ast::Expression& argument) { visit(argument); });
            },
            [&](const ast::OneOf<ast::AwaitExpression, ast::OrvExpression> auto& node) {
              runs_code();
              visit(*node.expression);
            },
            [&](const ast::FStringLiteral& node) {
              runs_code();
              ast::for_each_placeholder_expression(
                  node, [&](const ast::Expression& inner) { visit(inner); });
            },
            [&](const ast::PrefixExpression& node) { visit(*node.right); },
            [&](const ast::InfixExpression& node) {
              visit(*node.left);
              visit(*node.right);
            },
            [&](const ast::OneOf<ast::ListLiteral, ast::TupleLiteral, ast::SetLiteral> auto& node) {
              for (const ast::Expression& element : node.elements) visit(element);
            },
            [&](const ast::DictLiteral& node) {
              for (const ast::DictPair& pair : node.pairs) {
                visit(pair.key);
                visit(pair.value);
              }
            },
            [&](const ast::IndexExpression& node) {
              visit(*node.left);
              visit(*node.index);
            },
            [&](const ast::OneOf<ast::SliceExpression, ast::ConditionalExpression, ast::ComparisonChain> auto& node) {
              ast::for_each_operand(node, [&](const ast::Expression& operand) { visit(operand); });
            },
            // A comprehension is a call of a Go closure, which makes its reads when it runs; a
            // lambda reads nothing until it is called.
            [&](const ast::Comprehension&) { runs_code(); },
            [](const ast::LambdaExpression&) {},
            [](const ast::OneOf<ast::IntegerLiteral, ast::FloatLiteral, ast::StringLiteral,
                                ast::BooleanLiteral, ast::NoneLiteral, ast::SelfExpression> auto&) {
            },
        },
        expression.node);
  }

  // The reads so far all come before code that may run.
  void runs_code() { before_last_runner_ = reads_.size(); }

  std::vector<const void*> reads_;
  std::size_t before_last_runner_ = 0;
};

// Whether any of the expressions may run code of the program.
bool any_may_run_code(const std::vector<ast::Expression>& expressions) {
  return std::any_of(expressions.begin(), expressions.end(),
                     [](const ast::Expression& e) { return may_run_code(e); });
}

}  // namespace

bool may_run_code(const ast::Expression& expression) {
  return std::visit(
      Overloaded{
          [](const ast::OneOf<ast::CallExpression, ast::AwaitExpression, ast::OrvExpression,
                              ast::FStringLiteral> auto&) { return true; },
          [](const ast::PrefixExpression& node) { return may_run_code(*node.right); },
          [](const ast::InfixExpression& node) {
            return may_run_code(*node.left) || may_run_code(*node.right);
          },
          [](const ast::OneOf<ast::ListLiteral, ast::TupleLiteral, ast::SetLiteral> auto& node) {
            return any_may_run_code(node.elements);
          },
          [](const ast::DictLiteral& node) {
            return std::any_of(node.pairs.begin(), node.pairs.end(), [](const ast::DictPair& pair) {
              return may_run_code(pair.key) || may_run_code(pair.value);
            });
          },
          [](const ast::IndexExpression& node) {
            return may_run_code(*node.left) || may_run_code(*node.index);
          },
          [](const ast::MemberExpression& node) { return may_run_code(*node.object); },
          [](const ast::Comprehension&) { return true; },
          [](const ast::LambdaExpression&) { return false; },
          [](const ast::OneOf<ast::SliceExpression, ast::ConditionalExpression,
                              ast::ComparisonChain> auto& node) {
            bool runs = false;
            ast::for_each_operand(
                node, [&](const ast::Expression& operand) { runs = runs || may_run_code(operand); });
            return runs;
          },
          [](const ast::OneOf<ast::Identifier, ast::IntegerLiteral, ast::FloatLiteral,
                              ast::StringLiteral, ast::BooleanLiteral, ast::NoneLiteral,
                              ast::SelfExpression> auto&) { return false; },
      },
      expression.node);
}

PinnedReads::PinnedReads(CodeGenerator& generator,
                         std::span<const ast::Expression* const> expressions)
    : generator_(generator), outermost_(!generator.pinning) {
  if (!outermost_) return;
  generator.pinning = true;
  generator.pinned_reads = EarlyReads().of(expressions);
}

PinnedReads::PinnedReads(CodeGenerator& generator, const ast::Expression& expression)
    : PinnedReads(generator, std::span<const ast::Expression* const>(
                                 std::array<const ast::Expression*, 1>{&expression})) {}

PinnedReads::~PinnedReads() {
  if (!outermost_) return;
  generator_.pinning = false;
  generator_.pinned_reads.clear();
}

void CodeGenerator::generate_expression(const ast::Expression& expression, bool in_main,
                                        GenerationMode mode) {
  PinnedReads pinned(*this, expression);
  ExpressionWriter(*this, in_main, writer.text()).expression(expression, mode);
}

void CodeGenerator::generate_returned(const ast::Expression& value, bool in_main) {
  PinnedReads pinned(*this, value);
  ExpressionWriter(*this, in_main, writer.text()).returned(value);
}

std::string CodeGenerator::expression_text(const ast::Expression& expression, bool in_main,
                                           GenerationMode mode) {
  PinnedReads pinned(*this, expression);
  std::string text;
  ExpressionWriter(*this, in_main, text).expression(expression, mode);
  return text;
}

void CodeGenerator::generate_condition(const ast::Expression& expression, bool in_main) {
  PinnedReads pinned(*this, expression);
  ExpressionWriter(*this, in_main, writer.text()).condition(expression);
}

void CodeGenerator::generate_int_value(const ast::Expression& expression, bool in_main) {
  ExpressionWriter(*this, in_main, writer.text()).int_value(expression);
}

bool CodeGenerator::is_int_value(const ast::Expression& expression, bool in_main) {
  std::string unused;
  return ExpressionWriter(*this, in_main, unused).on_int_locals(expression);
}

}  // namespace orvalite::codegen
