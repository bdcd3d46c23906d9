#pragma once

// The writer of expression text shared by expressions.cpp (operators, names and constants),
// literals.cpp (lists and dicts), access.cpp (indexing and attributes), calls.cpp (calls and
// tasks) and strings.cpp (string literals and interpolation); evaluation_order.cpp holds the
// generator's entry points to it.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.h"
#include "codegen/generator.h"

namespace orvalite::codegen {

// Appends the Go text of expressions to one buffer, in one context (top level or a function).
class ExpressionWriter {
 public:
  ExpressionWriter(CodeGenerator& generator, bool in_main, std::string& out)
      : generator_(generator), in_main_(in_main), out_(out) {}

  void expression(const ast::Expression& expression, GenerationMode mode = GenerationMode::Normal);
  // The Go bool of the expression's truth: a comparison's own result, `not`, `and` and `or` of
  // truths; any other value through runtime.IsTruthy.
  void condition(const ast::Expression& expression);
  // The Go results of `return {value}`, as CodeGenerator::generate_returned describes them.
  void returned(const ast::Expression& value);
  // The Go int64 of int arithmetic (see FunctionLocals::int_locals): whole numbers and int
  // locals combined by + - * // %, each operation raising as the value operation would.
  void int_value(const ast::Expression& expression);
  // Whether the expression is int arithmetic that reads an int local already declared, and so
  // is computed on Go int64s.
  bool on_int_locals(const ast::Expression& expression) const;

  // calls.cpp
  void call(const ast::CallExpression& call, GenerationMode mode);
  void returned_call(const ast::CallExpression& call);
  void task(const ast::OrvExpression& orv);
  // `type(x) == "Name"` or `!=` (either way round) as a Go bool, when `type` is the built-in:
  // false, writing nothing, for any other expression.
  bool type_test(const ast::InfixExpression& infix);

  // strings.cpp
  void interpolated(const ast::FStringLiteral& literal);

  // The Go text of a sub-expression in mode "normal", in this writer's context.
  std::string text_of(const ast::Expression& expression);

  CodeGenerator& generator() const { return generator_; }
  bool in_main() const { return in_main_; }

 private:
  // strings.cpp
  // Appends the Go string expression of a placeholder's format spec.
  void format_spec(const std::vector<ast::FormatSpecPart>& parts);

  // expressions.cpp
  bool is_int_arithmetic(const ast::Expression& expression, bool& reads_local) const;
  void identifier(const ast::Identifier& identifier);
  // Writes the read of a variable (`node` of the tree), through runtime.Pin when it is one of
  // the generator's pinned reads.
  template <typename Write>
  void pinned(const void* node, const Write& write) {
    const auto& pins = generator_.pinned_reads;
    if (std::find(pins.begin(), pins.end(), node) == pins.end()) {
      write();
      return;
    }
    out_ += "runtime.Pin(";
    write();
    out_ += ')';
  }
  void float_literal(double value);
  void prefix(const ast::PrefixExpression& prefix);
  void infix(const ast::InfixExpression& infix);
  // `check(runtime.function(left, right))`, check being the runtime.Must that raises the
  // operation's error.
  void checked_operation(std::string_view check, std::string_view function,
                         const ast::Expression& left, const ast::Expression& right);
  // `and` and `or` as the Go bool of their operands' truths.
  void logical(const ast::InfixExpression& infix);
  // Arithmetic whose operands are arithmetic too, as runtime chain functions (runtime.AddN...)
  // that keep the ints in between unboxed; a chain operand that is no link is a runtime.N.
  void chain(const ast::InfixExpression& infix, std::string_view function);
  void chain_operand(const ast::Expression& operand);
  void await_value(const ast::Expression& operand);
  // literals.cpp
  void list(const ast::ListLiteral& list);
  void tuple(const ast::TupleLiteral& tuple);
  void set(const ast::SetLiteral& set);
  void dict(const ast::DictLiteral& dict);
  void comprehension(const ast::Comprehension& comprehension);
  // Writes a large literal of constants: `reader` (runtime.ConstantList or runtime.ConstantDict)
  // of its text.
  void constant_literal(std::string_view reader, const std::string& constants);
  // Writes a large literal through `builder` (runtime.ListOfParts or runtime.DictOfParts): its
  // `count` elements, each written by `element`, in functions of LITERAL_PART_SIZE elements,
  // except that a run of at least MIN_TABLE_RUN elements whose Go texts differ only in their
  // whole numbers and strings is one function that makes them in a loop over a table of those.
  void literal_in_parts(std::string_view builder, std::size_t count,
                        const std::function<void(std::size_t)>& element);
  // A literal of more values than this, counted at every depth, is a large literal.
  static constexpr std::size_t LARGE_LITERAL_VALUES = 256;
  // Go's cost for a function grows faster than its length: 256 elements of `a + i` a part cost
  // it twice the memory that parts of 32 do.
  static constexpr std::size_t LITERAL_PART_SIZE = 32;
  // Go spends about half a millisecond on an element such as `k + i` even in parts: a run
  // this long of elements of one shape is made in a loop instead.
  static constexpr std::size_t MIN_TABLE_RUN = 16;
  // access.cpp
  void index(const ast::IndexExpression& index);
  void member(const ast::MemberExpression& member);
  void self(const ast::SelfExpression& self);
  void slice(const ast::SliceExpression& slice);
  // expressions.cpp
  void conditional(const ast::ConditionalExpression& conditional);
  // A chain of comparisons, as a Go bool: each operand read once, and no further than the first
  // comparison that fails.
  void comparison_chain(const ast::ComparisonChain& chain);
  // One comparison of a chain, as a Go bool, its operands written by `left` and `right`: int64s
  // when `ints`, values otherwise.
  void chain_comparison(std::string_view op, bool ints, const std::function<void()>& left,
                        const std::function<void()>& right);
  // A Go function value, as a nested definition is, that returns the lambda's body.
  void lambda(const ast::LambdaExpression& lambda);

  CodeGenerator& generator_;
  bool in_main_;
  std::string& out_;
};

// Whether a local variable, parameter or top-level variable of this name is in scope, so that
// the name stands for that variable's value rather than for a definition or a built-in.
bool names_variable(const CodeGenerator& generator, const std::string& name, bool in_main);

// The value that the name of a class, a built-in function, a string function or an error kind
// stands for when it is not called: a function value, or for an error kind the error itself.
std::optional<std::string> named_value(const CodeGenerator& generator, const std::string& name);

// The runtime function that starts a for loop over `iterable` itself, when it is a call of the
// built-in range, enumerate or zip ("runtime.IterateEnumerate", taking the call's arguments),
// which then makes no range and no list of pairs; null for any other iterable.
const char* loop_start(CodeGenerator& generator, bool in_main, const ast::Expression& iterable);

// The value whose type's name an expression gives: x of `type(x)`, a call of the built-in type
// with one argument, or of `x.__class__`; null for any other expression.
const ast::Expression* typed_operand(CodeGenerator& generator, bool in_main,
                                     const ast::Expression& expression);

// The runtime function ("StrUpper") of a string function's name ("upper"), if it is one.
const std::string_view* string_method_function(std::string_view method);

// Whether an expression may run code of the program (a call, an await, during which other tasks
// run, or an interpolated string, which may call a str method) (evaluation_order.cpp).
bool may_run_code(const ast::Expression& expression);

// Whether the first character of a name is an upper-case letter.
bool starts_upper_case(std::string_view name);

}  // namespace orvalite::codegen
