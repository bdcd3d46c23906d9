// Expressions: names, constants, operators and await. Every
// expression becomes one Go expression; a runtime operation that can fail is written inside
// runtime.Must, which panics with its error.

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
#include "codegen/expression_writer.h"

namespace orvalite::codegen {
namespace {

struct BinaryOperator {
  std::string_view op;
  std::string_view function;
};

// The operators that map to one runtime function of two operands; the comparisons come last.
constexpr std::array<BinaryOperator, 19> BINARY_OPERATORS = {{
    {"+", "Add"},
    // `+=`, which extends a list in place and adds anything else.
    {"+=", "InPlaceAdd"},
    {"-", "Sub"},
    {"*", "Mul"},
    {"/", "Div"},
    {"//", "FloorDiv"},
    {"%", "Mod"},
    {"**", "Pow"},
    {"&", "BitAnd"},
    {"|", "BitOr"},
    {"^", "BitXor"},
    {"<<", "LeftShift"},
    {">>", "RightShift"},
    {"==", "Equal"},
    {"!=", "NotEqual"},
    {"<", "Less"},
    {">", "Greater"},
    {"<=", "LessEqual"},
    {">=", "GreaterEqual"},
}};

// The int operations of int arithmetic, with their runtime functions on two int64s.
constexpr std::array<BinaryOperator, 11> INT_OPERATORS = {{
    {"+", "AddInt"},
    {"+=", "AddInt"},
    {"-", "SubInt"},
    {"*", "MulInt"},
    {"//", "FloorDivInt"},
    {"%", "ModInt"},
    {"&", "AndInt"},
    {"|", "OrInt"},
    {"^", "XorInt"},
    {"<<", "LeftShiftInt"},
    {">>", "RightShiftInt"},
}};

const BinaryOperator* int_operator(std::string_view op) {
  for (const auto& candidate : INT_OPERATORS) {
    if (candidate.op == op) return &candidate;
  }
  return nullptr;
}

// The comparisons, whose runtime functions give a Go bool.
constexpr std::span<const BinaryOperator> COMPARISONS{BINARY_OPERATORS.end() - 6,
                                                      BINARY_OPERATORS.end()};
static_assert(COMPARISONS.front().op == "==" && COMPARISONS.back().op == ">=");

const BinaryOperator* ordering_comparison(std::string_view op) {
  for (const auto& comparison : COMPARISONS) {
    if (comparison.op == op) return &comparison;
  }
  return nullptr;
}

// The arithmetic operators whose int results are handed unboxed to the next operation when one
// is the operand of another, with the runtime functions that do so.
constexpr std::array<BinaryOperator, 5> CHAIN_OPERATORS = {{
    {"+", "AddN"},
    {"-", "SubN"},
    {"*", "MulN"},
    {"//", "FloorDivN"},
    {"%", "ModN"},
}};

bool is_awaited(const ast::Expression& expression) {
  return std::holds_alternative<ast::AwaitExpression>(expression.node);
}

// The chain function of an operation that can be a link of a chain of arithmetic: one of the
// chain operators without an awaited operand, since an awaited operand is read in an order of
// its own.
const BinaryOperator* chain_link(const ast::InfixExpression& infix) {
  if (is_awaited(*infix.left) || is_awaited(*infix.right)) return nullptr;
  for (const auto& candidate : CHAIN_OPERATORS) {
    if (candidate.op == infix.op) return &candidate;
  }
  return nullptr;
}

const BinaryOperator* chain_link(const ast::Expression& expression) {
  const auto* infix = std::get_if<ast::InfixExpression>(&expression.node);
  return infix == nullptr ? nullptr : chain_link(*infix);
}

constexpr std::string_view CHECKED_RESULT =
    "; err != nil { panic(err) } else { return result } }()";

// Closes the runtime.Must( of an operation; the operation's call ends just before it.
constexpr std::string_view END_CHECKED = "))";

}  // namespace

void CodeGenerator::append_global_variable(std::string& out, std::string_view name) {
  if (const auto found = global_fields.find(name); found == global_fields.end()) {
    global_fields.emplace_hint(found, name);
  }
  // The prefix keeps every name, `_` and Go keywords included, a distinct Go field name.
  out += "globals.v_";
  out += name;
}

bool names_variable(const CodeGenerator& generator, const std::string& name, bool in_main) {
  return (!in_main && generator.context.declares(name)) || generator.global_names.contains(name) ||
         generator.comprehension_loop(name).has_value();
}

std::string ExpressionWriter::text_of(const ast::Expression& expression) {
  std::string text;
  ExpressionWriter(generator_, in_main_, text).expression(expression);
  return text;
}

void ExpressionWriter::expression(const ast::Expression& expression, GenerationMode mode) {
  if (on_int_locals(expression)) {
    out_ += "runtime.Int(";
    int_value(expression);
    out_ += ')';
    return;
  }
  std::visit(Overloaded{
                 [&](const ast::Identifier& node) { identifier(node); },
                 [&](const ast::IntegerLiteral& node) {
                   out_ += "int64(";
                   out_ += std::to_string(node.value);
                   out_ += ')';
                 },
                 [&](const ast::FloatLiteral& node) { float_literal(node.value); },
                 [&](const ast::StringLiteral& node) { escape_string_literal(out_, node.value); },
                 [&](const ast::FStringLiteral& node) { interpolated(node); },
                 [&](const ast::BooleanLiteral& node) { out_ += node.value ? "true" : "false"; },
                 [&](const ast::NoneLiteral&) { out_ += "nil"; },
                 [&](const ast::PrefixExpression& node) { prefix(node); },
                 [&](const ast::InfixExpression& node) { infix(node); },
                 [&](const ast::CallExpression& node) { call(node, mode); },
                 [&](const ast::ListLiteral& node) { list(node); },
                 [&](const ast::TupleLiteral& node) { tuple(node); },
                 [&](const ast::SetLiteral& node) { set(node); },
                 [&](const ast::DictLiteral& node) { dict(node); },
                 [&](const ast::IndexExpression& node) { index(node); },
                 [&](const ast::OrvExpression& node) { task(node); },
                 [&](const ast::AwaitExpression& node) { await_value(*node.expression); },
                 [&](const ast::MemberExpression& node) { member(node); },
                 [&](const ast::SelfExpression& node) { self(node); },
                 [&](const ast::SliceExpression& node) { slice(node); },
                 [&](const ast::ConditionalExpression& node) { conditional(node); },
                 [&](const ast::ComparisonChain& node) {
                   out_ += "any(";
                   comparison_chain(node);
                   out_ += ')';
                 },
                 [&](const ast::LambdaExpression& node) { lambda(node); },
                 [&](const ast::Comprehension& node) { comprehension(node); },
             },
             expression.node);
}

void ExpressionWriter::condition(const ast::Expression& value) {
  if (const auto* prefix = std::get_if<ast::PrefixExpression>(&value.node);
      prefix != nullptr && prefix->op == "not") {
    out_ += '!';
    condition(*prefix->right);
    return;
  }
  if (const auto* chain = std::get_if<ast::ComparisonChain>(&value.node)) {
    comparison_chain(*chain);
    return;
  }
  const auto* infix = std::get_if<ast::InfixExpression>(&value.node);
  if (infix != nullptr && (infix->op == "and" || infix->op == "or")) {
    logical(*infix);
    return;
  }
  if (infix != nullptr && !is_awaited(*infix->left) && !is_awaited(*infix->right)) {
    if (type_test(*infix)) return;
    for (const auto& comparison : COMPARISONS) {
      if (comparison.op != infix->op) continue;
      bool reads_local = false;
      if (is_int_arithmetic(*infix->left, reads_local) &&
          is_int_arithmetic(*infix->right, reads_local) && reads_local) {
        // Go compares two int64s as the language compares two ints.
        out_ += '(';
        int_value(*infix->left);
        out_ += ' ';
        out_ += comparison.op;
        out_ += ' ';
        int_value(*infix->right);
        out_ += ')';
        return;
      }
      // A comparison gives a bool of its own, which needs no boxing nor a truth test.
      checked_operation("runtime.MustBool", comparison.function, *infix->left, *infix->right);
      return;
    }
  }
  out_ += "runtime.IsTruthy(";
  expression(value);
  out_ += ')';
}

void ExpressionWriter::checked_operation(std::string_view check, std::string_view function,
                                         const ast::Expression& left,
                                         const ast::Expression& right) {
  out_ += check;
  out_ += "(runtime.";
  out_ += function;
  out_ += '(';
  expression(left);
  out_ += ", ";
  expression(right);
  out_ += END_CHECKED;
}

void ExpressionWriter::logical(const ast::InfixExpression& infix) {
  // The language's `and` and `or` give a bool; Go's && and || evaluate the right operand only
  // when needed, as the language does.
  out_ += '(';
  condition(*infix.left);
  out_ += infix.op == "and" ? " && " : " || ";
  condition(*infix.right);
  out_ += ')';
}

void ExpressionWriter::returned(const ast::Expression& value) {
  if (const auto* call_node = std::get_if<ast::CallExpression>(&value.node)) {
    returned_call(*call_node);
    return;
  }
  if (const auto* awaited = std::get_if<ast::AwaitExpression>(&value.node)) {
    out_ += "runtime.Await(";
    expression(*awaited->expression);
    out_ += ')';
    return;
  }
  expression(value);
  out_ += ", nil";
}

bool ExpressionWriter::on_int_locals(const ast::Expression& expression) const {
  // Only a name or an operation can read an int local; a call of len or a number alone cannot.
  if (!std::holds_alternative<ast::Identifier>(expression.node) &&
      !std::holds_alternative<ast::InfixExpression>(expression.node) &&
      !std::holds_alternative<ast::PrefixExpression>(expression.node)) {
    return false;
  }
  bool reads_local = false;
  return is_int_arithmetic(expression, reads_local) && reads_local;
}

bool ExpressionWriter::is_int_arithmetic(const ast::Expression& expression,
                                         bool& reads_local) const {
  if (generator_.context.locals().int_locals.empty()) return false;
  return std::visit(
      Overloaded{
          [](const ast::IntegerLiteral&) { return true; },
          [&](const ast::Identifier& node) {
            if (generator_.comprehension_loop(node.value)) return false;
            const NameSet& bound = in_main_ ? generator_.context.bound_int_globals()
                                            : generator_.context.declared_locals();
            if (!generator_.context.locals().int_locals.contains(node.value) ||
                !bound.contains(node.value)) {
              return false;
            }
            reads_local = true;
            return true;
          },
          [&](const ast::PrefixExpression& node) {
            return node.op != "not" && is_int_arithmetic(*node.right, reads_local);
          },
          // len() gives a Go int64 of its own.
          [&](const ast::CallExpression& node) {
            return is_length_call(node) && generator_.builtins.len &&
                   !names_variable(generator_, "len", in_main_);
          },
          [&](const ast::InfixExpression& node) {
            return int_operator(node.op) != nullptr && is_int_arithmetic(*node.left, reads_local) &&
                   is_int_arithmetic(*node.right, reads_local);
          },
          [](const ast::OneOf<ast::FloatLiteral, ast::StringLiteral, ast::FStringLiteral,
                              ast::BooleanLiteral, ast::NoneLiteral, ast::ListLiteral,
                              ast::TupleLiteral, ast::SetLiteral, ast::DictLiteral, ast::IndexExpression,
                              ast::OrvExpression, ast::AwaitExpression, ast::MemberExpression,
                              ast::SelfExpression, ast::SliceExpression,
                              ast::ConditionalExpression, ast::ComparisonChain,
                              ast::LambdaExpression, ast::Comprehension> auto&) {
            return false;
          },
      },
      expression.node);
}

void ExpressionWriter::int_value(const ast::Expression& expression) {
  if (const auto* integer = std::get_if<ast::IntegerLiteral>(&expression.node)) {
    out_ += "int64(";
    out_ += std::to_string(integer->value);
    out_ += ')';
  } else if (const auto* length = std::get_if<ast::CallExpression>(&expression.node)) {
    call(*length, GenerationMode::Normal);
  } else if (const auto* name = std::get_if<ast::Identifier>(&expression.node)) {
    if (in_main_) {
      generator_.append_global_variable(out_, name->value);
    } else {
      append_go_identifier(out_, name->value);
    }
  } else if (const auto* prefix = std::get_if<ast::PrefixExpression>(&expression.node)) {
    const auto* literal = std::get_if<ast::IntegerLiteral>(&prefix->right->node);
    if (prefix->op == "-" && literal != nullptr) {
      // A whole number is at most the largest int, so its negation is an int too.
      out_ += "int64(-";
      out_ += std::to_string(literal->value);
      out_ += ')';
    } else if (prefix->op == "-" || prefix->op == "~") {
      out_ += prefix->op == "-" ? "runtime.NegInt(" : "runtime.InvertInt(";
      int_value(*prefix->right);
      out_ += ')';
    } else {
      int_value(*prefix->right);
    }
  } else {
    const auto& infix = std::get<ast::InfixExpression>(expression.node);
    out_ += "runtime.";
    out_ += int_operator(infix.op)->function;
    out_ += '(';
    int_value(*infix.left);
    out_ += ", ";
    int_value(*infix.right);
    out_ += ')';
  }
}

void ExpressionWriter::identifier(const ast::Identifier& identifier) {
  const std::string& name = identifier.value;
  if (const std::optional<int> walker = generator_.comprehension_loop(name)) {
    out_ += "_loop";
    append_number(out_, *walker);
    out_ += ".Value";
    return;
  }
  if (!in_main_ && generator_.context.declares(name)) {
    if (generator_.context.locals().unbound.needs_check(name, &identifier)) {
      out_ += "runtime.CheckLocal(";
      append_go_identifier(out_, name);
      out_ += ", ";
      append_quoted(out_, name);
      out_ += ')';
      return;
    }
    // A nested definition can change a local too.
    pinned(&identifier, [&] { append_go_identifier(out_, name); });
    return;
  }
  if (generator_.global_names.contains(name)) {
    const UnboundReads& unbound = generator_.top_level_unbound;
    if (in_main_ ? unbound.needs_check(name, &identifier) : unbound.checked.contains(name)) {
      out_ += "runtime.CheckGlobal(";
      generator_.append_global_variable(out_, name);
      out_ += ", ";
      append_quoted(out_, name);
      out_ += ')';
      return;
    }
    pinned(&identifier, [&] { generator_.append_global_variable(out_, name); });
    return;
  }
  // Definitions and built-ins are the same Go value in both contexts.
  if (generator_.info.functions.contains(name)) {
    const auto written = generator_.info.written_function_named.find(name);
    out_ += written != generator_.info.written_function_named.end() &&
                    has_signature(generator_, *written->second)
                ? function_value_name(name)
                : go_function_name(name);
    return;
  }
  if (const auto found = generator_.info.enums.find(name); found != generator_.info.enums.end()) {
    // An enum as a value is the list of its members, so that a loop can walk them.
    out_ += "&[]any{";
    for (std::size_t i = 0; i < found->second.size(); ++i) {
      if (i > 0) out_ += ", ";
      out_ += enum_member_constant(name, found->second[i]);
    }
    out_ += '}';
    return;
  }
  if (generator_.info.protocols.contains(name)) {
    // A protocol only describes methods; as a value it is None.
    out_ += "nil";
    return;
  }
  if (auto value = named_value(generator_, name)) {
    out_ += *value;
    return;
  }
  if (in_main_) {
    pinned(&identifier, [&] { generator_.append_global_variable(out_, name); });
    return;
  }
  append_go_identifier(out_, name);
}

void ExpressionWriter::float_literal(double value) {
  // Shortest digits that read back to the same double, always in positional notation (the
  // parser gives finite values only; the longest, the smallest subnormal, takes 326 characters).
  std::array<char, 400> digits{};
  const auto written =
      std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
  out_ += "float64(";
  out_.append(digits.data(), written.ptr);
  out_ += ')';
}

void ExpressionWriter::prefix(const ast::PrefixExpression& prefix) {
  if (prefix.op == "not") {
    out_ += '!';
    condition(*prefix.right);
    return;
  }
  const std::string_view function = prefix.op == "-"   ? "Negate"
                                    : prefix.op == "+" ? "Positive"
                                    : prefix.op == "~" ? "Invert"
                                                       : "";
  if (function.empty()) {
    generator_.fail_at(DiagnosticKind::Unsupported, "unsupported operator '" + prefix.op + "'",
                       prefix.token);
    return;
  }
  out_ += "runtime.Must(runtime.";
  out_ += function;
  out_ += '(';
  expression(*prefix.right);
  out_ += END_CHECKED;
}

void ExpressionWriter::infix(const ast::InfixExpression& infix) {
  if (infix.op == "and" || infix.op == "or") {
    logical(infix);
    return;
  }
  if (infix.op == "is" || infix.op == "is not") {
    out_ += infix.op == "is" ? "runtime.Is(" : "!runtime.Is(";
    expression(*infix.left);
    out_ += ", ";
    expression(*infix.right);
    out_ += ')';
    return;
  }
  if (infix.op == "in" || infix.op == "not in") {
    // The item is read first, before the container's code may change it.
    const bool item_first = may_run_code(*infix.right);
    if (infix.op == "not in") out_ += '!';
    out_ += item_first ? "runtime.In(" : "runtime.Contains(";
    expression(item_first ? *infix.left : *infix.right);
    out_ += ", ";
    expression(item_first ? *infix.right : *infix.left);
    out_ += ')';
    return;
  }
  if (const BinaryOperator* link = chain_link(infix);
      link != nullptr && !generator_.runs_once &&
      (chain_link(*infix.left) != nullptr || chain_link(*infix.right) != nullptr)) {
    // Arithmetic on the result of arithmetic: the ints in between stay unboxed.
    out_ += "runtime.Box(";
    chain(infix, link->function);
    out_ += ')';
    return;
  }
  const auto* binary =
      std::find_if(BINARY_OPERATORS.begin(), BINARY_OPERATORS.end(),
                   [&](const BinaryOperator& candidate) { return candidate.op == infix.op; });
  if (binary == BINARY_OPERATORS.end()) {
    generator_.fail_at(DiagnosticKind::Unsupported, "unsupported operator '" + infix.op + "'",
                       infix.token);
    return;
  }
  const auto* left_await = std::get_if<ast::AwaitExpression>(&infix.left->node);
  const auto* right_await = std::get_if<ast::AwaitExpression>(&infix.right->node);
  if (left_await == nullptr && right_await == nullptr) {
    std::string test;
    if (ExpressionWriter(generator_, in_main_, test).type_test(infix)) {
      out_ += "any(";
      out_ += test;
      out_ += ')';
      return;
    }
    checked_operation("runtime.Must", binary->function, *infix.left, *infix.right);
    return;
  }
  // The operands are read in order: the left one is read before the right one is awaited.
  out_ += "func() any { left := ";
  if (left_await != nullptr) {
    await_value(*left_await->expression);
  } else {
    expression(*infix.left);
  }
  out_ += "; ";
  if (right_await != nullptr) {
    out_ += "right := ";
    await_value(*right_await->expression);
    out_ += "; ";
  }
  out_ += "if result, err := runtime.";
  out_ += binary->function;
  out_ += "(left, ";
  if (right_await != nullptr) {
    out_ += "right";
  } else {
    expression(*infix.right);
  }
  out_ += ')';
  out_ += CHECKED_RESULT;
}

void ExpressionWriter::comparison_chain(const ast::ComparisonChain& chain) {
  std::vector<const ast::Expression*> operands{&*chain.first};
  for (const ast::ComparisonLink& link : chain.links) operands.push_back(&*link.right);
  // Ints compared by order or equality are compared as Go compares two int64s.
  bool reads_local = false;
  const bool ints =
      std::all_of(chain.links.begin(), chain.links.end(),
                  [](const ast::ComparisonLink& link) {
                    return ordering_comparison(link.op) != nullptr;
                  }) &&
      std::all_of(operands.begin(), operands.end(), [&](const ast::Expression* operand) {
        return is_int_arithmetic(*operand, reads_local);
      }) &&
      reads_local;
  // A constant, or a variable of a function, between two comparisons reads the same twice:
  // nothing a comparison runs can bind a function's variable. The comparisons are then joined
  // by Go's &&, which makes them in order and stops at the first that fails.
  const bool plain_middles =
      std::all_of(operands.begin() + 1, operands.end() - 1, [&](const ast::Expression* operand) {
        return std::visit(
            Overloaded{
                [&](const ast::Identifier& name) {
                  return generator_.comprehension_loop(name.value) ||
                         (!in_main_ && generator_.context.declares(name.value));
                },
                [](const ast::OneOf<ast::IntegerLiteral, ast::FloatLiteral, ast::StringLiteral,
                                    ast::BooleanLiteral, ast::NoneLiteral> auto&) { return true; },
                [](const ast::OneOf<ast::FStringLiteral, ast::PrefixExpression,
                                    ast::InfixExpression, ast::CallExpression, ast::ListLiteral,
                                    ast::TupleLiteral, ast::SetLiteral, ast::DictLiteral,
                                    ast::IndexExpression, ast::OrvExpression, ast::AwaitExpression,
                                    ast::MemberExpression, ast::SelfExpression,
                                    ast::SliceExpression, ast::ConditionalExpression,
                                    ast::ComparisonChain, ast::LambdaExpression,
                                    ast::Comprehension> auto&) {
                  return false;
                },
            },
            operand->node);
      });
  const auto operand_writer = [&](const ast::Expression& operand) {
    return [&] {
      if (ints) {
        int_value(operand);
      } else {
        expression(operand);
      }
    };
  };
  if (plain_middles) {
    out_ += '(';
    for (std::size_t i = 1; i < operands.size(); ++i) {
      if (i > 1) out_ += " && ";
      chain_comparison(chain.links[i - 1].op, ints, operand_writer(*operands[i - 1]),
                       operand_writer(*operands[i]));
    }
    out_ += ')';
    return;
  }
  // Each operand is read once, into a variable of its own, just before the comparison that
  // needs it; the first comparison that fails ends the chain.
  const auto operand_name = [](std::size_t i) { return "_cmp" + std::to_string(i); };
  out_ += "func() bool { ";
  for (std::size_t i = 0; i < operands.size(); ++i) {
    out_ += operand_name(i);
    // A value is held as any: `nil` alone has no Go type to declare a variable with.
    out_ += ints ? " := " : " := any(";
    operand_writer(*operands[i])();
    if (!ints) out_ += ')';
    out_ += "; ";
    if (i == 0) continue;
    const bool last = i + 1 == operands.size();
    out_ += last ? "return " : "if !";
    chain_comparison(
        chain.links[i - 1].op, ints, [&] { out_ += operand_name(i - 1); },
        [&] { out_ += operand_name(i); });
    out_ += last ? " }()" : " { return false }; ";
  }
}

void ExpressionWriter::chain_comparison(std::string_view op, bool ints,
                                        const std::function<void()>& left,
                                        const std::function<void()>& right) {
  const bool ordering = !ints && ordering_comparison(op) != nullptr;
  if (ints) {
    out_ += '(';
  } else if (op == "is" || op == "is not") {
    out_ += op == "is" ? "runtime.Is(" : "!runtime.Is(";
  } else if (op == "in" || op == "not in") {
    out_ += op == "in" ? "runtime.In(" : "!runtime.In(";
  } else {
    out_ += "runtime.MustBool(runtime.";
    out_ += ordering_comparison(op)->function;
    out_ += '(';
  }
  left();
  if (ints) {
    out_ += ' ';
    out_ += op;
    out_ += ' ';
  } else {
    out_ += ", ";
  }
  right();
  out_ += ordering ? "))" : ")";
}

void ExpressionWriter::conditional(const ast::ConditionalExpression& conditional) {
  // Only the branch that the condition picks is evaluated.
  out_ += "func() any { if ";
  condition(*conditional.condition);
  out_ += " { return ";
  expression(*conditional.consequence);
  out_ += " }; return ";
  expression(*conditional.alternative);
  out_ += " }()";
}

void ExpressionWriter::lambda(const ast::LambdaExpression& lambda) {
  // The body sees the locals around it, and its parameters, which hide any variable of their
  // names, a comprehension's too.
  NameSet declared = generator_.context.declared_locals();
  auto& names = generator_.comprehension_names;
  const std::size_t outside = names.size();
  out_ += "any(func(ctx *runtime.Ctx";
  for (const ast::Parameter& parameter : lambda.parameters) {
    out_ += ", ";
    append_go_identifier(out_, parameter.name.value);
    out_ += " any";
    declared.insert(parameter.name.value);
    names.emplace_back(parameter.name.value, 0);
  }
  out_ += ") (any, error) { runtime.Enter(); return runtime.Leave(";
  FunctionContext enclosing =
      std::exchange(generator_.context, FunctionContext(std::move(declared), FunctionLocals{},
                                                        generator_.context.current_class()));
  const bool enclosing_runs_once = std::exchange(generator_.runs_once, false);
  ExpressionWriter(generator_, false, out_).returned(*lambda.body);
  generator_.runs_once = enclosing_runs_once;
  generator_.context = std::move(enclosing);
  names.resize(outside);
  out_ += ") })";
}

void ExpressionWriter::chain(const ast::InfixExpression& infix, std::string_view function) {
  out_ += "runtime.";
  out_ += function;
  out_ += '(';
  chain_operand(*infix.left);
  out_ += ", ";
  chain_operand(*infix.right);
  out_ += ')';
}

void ExpressionWriter::chain_operand(const ast::Expression& operand) {
  if (const BinaryOperator* link = chain_link(operand)) {
    chain(std::get<ast::InfixExpression>(operand.node), link->function);
    return;
  }
  out_ += "runtime.N(";
  expression(operand);
  out_ += ')';
}

void ExpressionWriter::await_value(const ast::Expression& operand) {
  out_ += "runtime.Must(runtime.Await(";
  expression(operand);
  out_ += END_CHECKED;
}

}  // namespace orvalite::codegen
