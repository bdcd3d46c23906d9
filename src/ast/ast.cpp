/*
 * Works on finished syntax trees: takes a long operator chain apart link by link, finds the token
 * a node started at, and folds integer expressions to a value. constant_integer walks the tree
 * from the leaves up and hands each pair of operand values to combine, which uses power and
 * floor_divide. An empty optional means "no constant" and passes up through the enclosing calls
 * unchanged.
 */
#include "ast/ast.h"

#include <limits>
#include <string_view>

namespace orvalite::ast {

void destroy_chain(std::unique_ptr<Expression>& expression) {
  while (expression) {
    auto* infix = std::get_if<InfixExpression>(&expression->node);
    if (infix == nullptr) {
      expression.reset();
      return;
    }
    // The left operand is taken out first: destroying the link then meets an empty pointer.
    std::unique_ptr<Expression> left = infix->left.release();
    // Frees the old link together with its right operand, so infix dangles from here on.
    expression = std::move(left);
  }
}

const NodeToken& token_of(const Expression& expression) {
  // The spelled-out return type keeps this a reference into the node; a deduced one would copy the
  // token and return a dangling reference.
  return std::visit([](const auto& node) -> const NodeToken& { return node.token; },
                    expression.node);
}

const NodeToken& token_of(const Statement& statement) {
  return std::visit([](const auto& node) -> const NodeToken& { return node.token; },
                    statement.node);
}

namespace {

// Floor division and the modulo that goes with it; b is not zero, and not -1 when a is the
// smallest integer.
std::int64_t floor_divide(std::int64_t a, std::int64_t b) {
  const std::int64_t quotient = a / b;
  // C++ division truncates toward zero, so an inexact quotient with operands of opposite signs is
  // one too high: -7 / 2 gives -3, corrected to -4.
  return (a % b != 0 && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}

std::optional<std::int64_t> power(std::int64_t base, std::int64_t exponent) {
  if (exponent < 0) return std::nullopt;
  std::int64_t result = 1;
  while (exponent > 0) {
    if (exponent & 1 && __builtin_mul_overflow(result, base, &result)) return std::nullopt;
    exponent >>= 1;
    // Squares only while exponent bits remain. For 2 ** 32 the base ends at 2^32, and one more
    // squaring would overflow although the result fits.
    if (exponent > 0 && __builtin_mul_overflow(base, base, &base)) return std::nullopt;
  }
  return result;
}

std::optional<std::int64_t> combine(std::int64_t a, std::string_view op, std::int64_t b) {
  std::int64_t result = 0;
  if (op == "+") return __builtin_add_overflow(a, b, &result) ? std::nullopt : std::optional(result);
  if (op == "-") return __builtin_sub_overflow(a, b, &result) ? std::nullopt : std::optional(result);
  if (op == "*") return __builtin_mul_overflow(a, b, &result) ? std::nullopt : std::optional(result);
  if (op == "**") return power(a, b);
  if (op != "//" && op != "%") return std::nullopt;
  // The smallest integer divided by -1 is 2^63, one past the range, and undefined in C++ for both
  // / and %.
  if (b == 0 || (b == -1 && a == std::numeric_limits<std::int64_t>::min())) return std::nullopt;
  const std::int64_t quotient = floor_divide(a, b);
  return op == "//" ? quotient : a - quotient * b;
}

}  // namespace

std::optional<std::int64_t> constant_integer(const Expression& expression) {
  if (const auto* integer = std::get_if<IntegerLiteral>(&expression.node)) return integer->value;
  if (const auto* prefix = std::get_if<PrefixExpression>(&expression.node)) {
    const std::optional<std::int64_t> operand = constant_integer(*prefix->right);
    if (!operand || (prefix->op != "-" && prefix->op != "+")) return std::nullopt;
    if (prefix->op == "+") return operand;
    // The smallest integer has no positive counterpart in 64 bits.
    if (*operand == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
    return -*operand;
  }
  if (const auto* infix = std::get_if<InfixExpression>(&expression.node)) {
    const std::optional<std::int64_t> left = constant_integer(*infix->left);
    if (!left) return std::nullopt;
    const std::optional<std::int64_t> right = constant_integer(*infix->right);
    if (!right) return std::nullopt;
    return combine(*left, infix->op, *right);
  }
  return std::nullopt;
}

}  // namespace orvalite::ast
