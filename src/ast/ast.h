#pragma once

// The syntax tree: an owned tree of plain records. Statement, Expression and Pattern are closed
// tagged unions; every node keeps the token it started at. Copying a node copies it deeply.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "diagnostics/diagnostic.h"
#include "lexer/token.h"

namespace orvalite::ast {

struct Expression;

// Satisfied by the node kinds listed: `[](const OneOf<BreakStatement, ContinueStatement> auto&
// node)` is one case of an exhaustive visit (see orvalite::Overloaded) for several kinds at once.
template <typename Node, typename... Kinds>
concept OneOf = (std::is_same_v<std::remove_cvref_t<Node>, Kinds> || ...);

// Destroys an expression whose left operand may begin a long chain of operators (`a + b + ...`
// nests as deep as it is long) one link at a time, so that destroying it takes no more stack
// than destroying one link.
void destroy_chain(std::unique_ptr<Expression>& expression);

// An owning pointer that copies what it points at, so that recursive nodes stay copyable. Box
// always holds a value; OptionalBox may be empty.
template <typename T>
class DeepPointer {
 public:
  DeepPointer(const DeepPointer& other)
      : ptr_(other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr) {}
  DeepPointer(DeepPointer&&) noexcept = default;
  DeepPointer& operator=(const DeepPointer& other) {
    if (this != &other) ptr_ = DeepPointer(other).ptr_;
    return *this;
  }
  DeepPointer& operator=(DeepPointer&&) noexcept = default;
  ~DeepPointer() {
    if constexpr (std::is_same_v<T, Expression>) {
      if (ptr_) destroy_chain(ptr_);
    }
  }

  T& operator*() { return *ptr_; }
  const T& operator*() const { return *ptr_; }
  T* operator->() { return ptr_.get(); }
  const T* operator->() const { return ptr_.get(); }

  // Gives up what it points at and is left empty, which only its destruction may then meet.
  std::unique_ptr<T> release() { return std::move(ptr_); }

 protected:
  DeepPointer() = default;
  explicit DeepPointer(std::unique_ptr<T> ptr) : ptr_(std::move(ptr)) {}

  std::unique_ptr<T> ptr_;
};

template <typename T>
class Box : public DeepPointer<T> {
 public:
  Box(T&& value) : DeepPointer<T>(std::make_unique<T>(std::move(value))) {}
  Box(const T& value) : DeepPointer<T>(std::make_unique<T>(value)) {}
};

// An optional part kept on the heap, with the interface of std::optional that the phases use: a
// part that is often absent (a type annotation, a finally block) costs one pointer in its node
// instead of its whole size, and every statement is as large as its largest kind.
template <typename T>
class OptionalBox : public DeepPointer<T> {
 public:
  OptionalBox() = default;
  OptionalBox(std::nullopt_t) {}
  OptionalBox(T&& value) : DeepPointer<T>(std::make_unique<T>(std::move(value))) {}
  OptionalBox(std::optional<T>&& value)
      : DeepPointer<T>(value ? std::make_unique<T>(std::move(*value)) : nullptr) {}

  explicit operator bool() const { return this->ptr_ != nullptr; }
};

// The token a node started at: its kind and place. Its text is not kept, as the node's own
// fields hold what it said; so a node is made without copying text, and moving one moves no
// string for its token. Nor is its offset, which no phase reads. Line and column are packed into
// eight bytes with the kind, which keeps every node small: a line beyond 2^32 - 1, or a column
// beyond 2^24 - 1 (a line of 16 million characters), is held as the largest value rather than
// wrapping to a wrong one.
struct NodeToken {
  static constexpr std::uint32_t MAX_LINE = UINT32_MAX;
  static constexpr std::uint32_t MAX_COLUMN = (1u << 24) - 1;

  std::uint32_t line = 0;
  std::uint32_t column : 24 = 0;
  TokenKind kind : 8 = TokenKind::ILLEGAL;

  NodeToken() = default;
  // Implicit, so that a node is made straight from the token the parser stands at.
  NodeToken(const Token& token)
      : line(place(token.line, MAX_LINE)),
        column(place(token.column, MAX_COLUMN)),
        kind(token.kind) {}

  SourcePosition position() const { return {line, column}; }

  static std::uint32_t place(std::uint64_t value, std::uint32_t largest) {
    return value > largest ? largest : static_cast<std::uint32_t>(value);
  }
};
static_assert(sizeof(NodeToken) == 8);

struct Statement;

struct Identifier {
  NodeToken token;
  std::string value;
};

struct TypeAnnotation {
  NodeToken token;
  std::string name;
  std::vector<TypeAnnotation> type_arguments;
};

// How a parameter takes its argument: by position or keyword, by keyword only (after `*` or
// `*args`), or all the remaining positional arguments (`*args`, a tuple) or keyword arguments
// (`**kwargs`, a dict).
enum class ParameterKind { Positional, KeywordOnly, VarPositional, VarKeyword };

struct Parameter {
  Identifier name;
  OptionalBox<TypeAnnotation> type_annotation;
  // Evaluated once, where the definition runs.
  OptionalBox<Expression> default_value;
  ParameterKind kind = ParameterKind::Positional;
};

// ---- Expressions ----

struct IntegerLiteral {
  NodeToken token;
  std::int64_t value = 0;
};

struct FloatLiteral {
  NodeToken token;
  double value = 0.0;
};

// token.kind tells a raw TRIPLE_STRING from an escape-processed STRING.
struct StringLiteral {
  NodeToken token;
  std::string value;
};

// ---- Interpolated strings ----

// Literal text of an interpolated string or of a placeholder's format spec, as the program means
// it: escapes and doubled braces resolved.
struct FStringText {
  std::string value;
};

// A field inside a placeholder's format spec ("{width}" in "{x:>{width}}"), read when the string
// is made.
struct FormatSpecField {
  Box<Expression> expression;
};

using FormatSpecPart = std::variant<FStringText, FormatSpecField>;

struct FStringPlaceholder {
  NodeToken token;  // the opening brace
  Box<Expression> expression;
  // "r", "s" or "a" for a trailing "!r", "!s" or "!a"; empty when there is none.
  std::string conversion;
  // The format spec after ':', in order; no part when there is none or it is empty.
  std::vector<FormatSpecPart> format_spec;
};

using FStringPart = std::variant<FStringText, FStringPlaceholder>;

// An f-string, or a quoted string that holds a placeholder, split by the parser. Empty
// placeholders ("{}" or "{ }") leave no part.
struct FStringLiteral {
  NodeToken token;
  std::vector<FStringPart> parts;
};

struct BooleanLiteral {
  NodeToken token;
  bool value = false;
};

struct NoneLiteral {
  NodeToken token;
};

struct PrefixExpression {
  NodeToken token;
  std::string op;  // "-", "+", "~" or "not"
  Box<Expression> right;
};

struct InfixExpression {
  NodeToken token;
  Box<Expression> left;
  std::string op;
  Box<Expression> right;
};

struct KeywordArgument;

struct CallExpression {
  NodeToken token;  // the "(" token
  Box<Expression> function;
  // The positional arguments, in order.
  std::vector<Expression> arguments;
  // The places in `arguments` of those written `*value`, whose elements are passed one by one;
  // in increasing order.
  std::vector<std::size_t> unpacked;
  // After the positional arguments, in order.
  std::vector<KeywordArgument> keywords;

  // Whether every argument is positional and none is unpacked: the call has the shape of a
  // call with a count of arguments alone.
  bool only_positional() const { return unpacked.empty() && keywords.empty(); }
};

struct ListLiteral {
  NodeToken token;
  std::vector<Expression> elements;
};

// `(a, b)`, `(a,)`, `()`, and a bare `a, b` where a statement takes one (`return a, b`, the value
// of an assignment); token is the "(" or, for a bare one, the start of its first element.
struct TupleLiteral {
  NodeToken token;
  std::vector<Expression> elements;
};

// `{a, b}`: at least one element, as `{}` is an empty dict; token is the "{".
struct SetLiteral {
  NodeToken token;
  std::vector<Expression> elements;
};

struct DictPair;

struct DictLiteral {
  NodeToken token;
  std::vector<DictPair> pairs;
};

struct IndexExpression {
  NodeToken token;  // the "[" token
  Box<Expression> left;
  Box<Expression> index;
};

struct OrvExpression {
  NodeToken token;
  Box<Expression> expression;
};

struct AwaitExpression {
  NodeToken token;
  Box<Expression> expression;
};

struct MemberExpression {
  NodeToken token;  // the "." token
  Box<Expression> object;
  Identifier property;
};

struct SelfExpression {
  NodeToken token;
};

// `object[start:stop:step]`, each bound optional; also the target of a slice assignment and of
// `del`.
struct SliceExpression {
  NodeToken token;  // the "[" token
  Box<Expression> object;
  OptionalBox<Expression> start;
  OptionalBox<Expression> stop;
  OptionalBox<Expression> step;
};

// `consequence if condition else alternative`: the condition first, then one branch only.
struct ConditionalExpression {
  NodeToken token;  // the "if" token
  Box<Expression> condition;
  Box<Expression> consequence;
  Box<Expression> alternative;
};

// One comparison of a chain after its first operand: the operator ("<", "==", "in", "not in",
// "is", "is not", ...) and the operand on its right.
struct ComparisonLink {
  NodeToken token;  // the operator
  std::string op;
  Box<Expression> right;
};

// Two or more comparisons in a row, `a < b <= c`: as `a < b and b <= c`, each operand read once,
// in order, and the comparisons made from the left until one is false (the operands after it
// are not read). A single comparison is an InfixExpression.
struct ComparisonChain {
  NodeToken token;  // the first operator
  Box<Expression> first;
  std::vector<ComparisonLink> links;
};

// `lambda a, b: body`: a function without a name whose body is one expression, its result. It
// reads the variables around it when it runs, as a nested definition does.
struct LambdaExpression {
  NodeToken token;
  std::vector<Parameter> parameters;
  Box<Expression> body;
};

struct ComprehensionClause;

// What a comprehension makes: `[e for ...]` a list, `{k: v for ...}` a dict, `{e for ...}` a
// set, and `e for ...` as the sole argument of a call (`sum(x * x for x in xs)`) the list of
// its elements.
enum class ComprehensionKind : std::uint8_t { List, Dict, Set, Generator };

// A comprehension: its clauses are loops, each inside the one before, with the conditions
// that filter them; the element (and a dict's value) is evaluated for each pass that they let
// through. The clauses' variables are the comprehension's own and do not outlive it.
struct Comprehension {
  NodeToken token;  // the opening bracket, or the "for" of a generator
  ComprehensionKind kind = ComprehensionKind::List;
  Box<Expression> element;  // a dict's key
  OptionalBox<Expression> value;
  std::vector<ComprehensionClause> clauses;
};

using ExpressionNode =
    std::variant<Identifier, IntegerLiteral, FloatLiteral, StringLiteral, FStringLiteral,
                 BooleanLiteral, NoneLiteral, PrefixExpression, InfixExpression, CallExpression,
                 ListLiteral, TupleLiteral, SetLiteral, DictLiteral, IndexExpression, OrvExpression,
                 AwaitExpression, MemberExpression, SelfExpression, SliceExpression,
                 ConditionalExpression, ComparisonChain, LambdaExpression, Comprehension>;

struct Expression {
  ExpressionNode node;

  // Forwarding, so that a node is moved into place once; never taken for a copy or move.
  template <typename T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, Expression>) Expression(T&& value)
      : node(std::forward<T>(value)) {}
};

struct DictPair {
  Expression key;
  Expression value;
};

// `name=value`, or `**value` (a dict whose items are passed as keyword arguments) when the name
// is absent.
struct KeywordArgument {
  NodeToken token;
  std::optional<Identifier> name;
  Expression value;
};

// `for variable in iterable`, then the `if` conditions that follow it in a comprehension.
struct ComprehensionClause {
  NodeToken token;  // the "for" token
  Identifier variable;
  Expression iterable;
  std::vector<Expression> conditions;
};

// ---- Auxiliary records that hold expressions or statements ----

struct BlockStatement {
  NodeToken token;
  std::vector<Statement> statements;
};

struct ElifClause {
  NodeToken token;
  Expression condition;
  BlockStatement body;
};

struct ExceptClause {
  NodeToken token;
  std::optional<Identifier> exception_type;
  std::optional<Identifier> name;
  BlockStatement body;
};

struct Pattern;

// A number, string, True, False, None or dotted name (`Color.RED`) compared with the subject.
struct LiteralPattern {
  Expression value;
};

struct WildcardPattern {
  NodeToken token;
};

struct IdentifierPattern {
  Identifier name;
};

// `p | q | ...`: the first alternative that fits. Every alternative binds the same names.
struct OrPattern {
  NodeToken token;
  std::vector<Pattern> alternatives;
};

// `*rest` (or `*_`, with no name) inside a sequence pattern: the elements no other pattern takes.
struct StarPattern {
  NodeToken token;
  std::optional<Identifier> name;
};

// `[p, q]` or `(p, q)`: a list (or tuple) of as many elements, each fitting its pattern; at most
// one element is a StarPattern.
struct SequencePattern {
  NodeToken token;
  std::vector<Pattern> elements;
};

// `name=pattern` inside a class pattern.
struct KeywordPattern {
  Identifier attribute;
  Box<Pattern> pattern;
};

// `Point(x=0, y=yv)`: an instance of the class whose named attributes fit their patterns.
// `int(n)`: a value of a built-in type, which its one positional pattern fits too.
struct ClassPattern {
  NodeToken token;
  Identifier class_name;
  std::vector<Pattern> positional;
  std::vector<KeywordPattern> attributes;
};

// `pattern as name`: the value that fits the pattern, bound to name too.
struct AsPattern {
  NodeToken token;
  Box<Pattern> pattern;
  Identifier name;
};

using PatternNode = std::variant<LiteralPattern, WildcardPattern, IdentifierPattern, OrPattern,
                                 StarPattern, SequencePattern, ClassPattern, AsPattern>;

struct Pattern {
  PatternNode node;

  template <typename T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, Pattern>) Pattern(T&& value)
      : node(std::forward<T>(value)) {}
};

struct MatchCase {
  NodeToken token;
  Pattern pattern;
  // `if condition` after the pattern: the case fits only when it holds, with the pattern's
  // names bound.
  OptionalBox<Expression> guard;
  BlockStatement body;
};

struct EnumMember {
  std::string name;
  // The written value, or the counted one; absent for a member written without a value after a
  // member whose value the running program computes: it is one more than the last integer value
  // of the members before it.
  std::optional<Expression> value;
};

struct ProtocolMethod {
  std::string name;
  std::vector<Parameter> parameters;
  std::optional<TypeAnnotation> return_type;
};

struct ErrorContext {
  NodeToken token;
  Expression message;
  OptionalBox<Expression> kind;
};

// ---- Assignment targets ----

// `object.attribute` where a value is stored or deleted.
struct AttributeTarget {
  NodeToken token;  // the "." token
  Box<Expression> object;
  Identifier attribute;
};

// `object[index]` where a value is stored or deleted.
struct ElementTarget {
  NodeToken token;  // the "[" token
  Box<Expression> object;
  Box<Expression> index;
};

struct Target;

// `a, b`, `(a, b)` or `[a, b]` where values are stored (unpacking): the value's elements go to the
// targets in order, each a target of its own (`a, (b, c) = ...`); the one at `starred`, when there
// is one, takes a list of the elements left over (`first, *rest = xs`).
struct TupleTarget {
  NodeToken token;
  std::vector<Target> elements;
  std::optional<std::size_t> starred;
};

// What an assignment, an augmented assignment, a del or a for loop stores to or removes: a name,
// an attribute, an element or several of them unpacked. Every statement that stores holds one, so
// that a new kind of target is one more alternative here, handled wherever targets are walked.
using TargetNode = std::variant<Identifier, AttributeTarget, ElementTarget, TupleTarget>;

struct Target {
  TargetNode node;

  // Forwarding, so that a node is moved into place once; never taken for a copy or move.
  template <typename T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, Target>) Target(T&& value)
      : node(std::forward<T>(value)) {}
};

// ---- Statements ----

// `target = value`; a type annotation (`name: int = value`) only ever stands with a name.
struct AssignStatement {
  NodeToken token;
  Target target;
  OptionalBox<TypeAnnotation> type_annotation;
  Expression value;
};

struct ReturnStatement {
  NodeToken token;
  std::optional<Expression> value;
};

struct ExpressionStatement {
  NodeToken token;
  Expression expression;
};

// Also the record of each method of a class.
struct FunctionStatement {
  NodeToken token;
  Identifier name;
  std::vector<Parameter> parameters;
  OptionalBox<TypeAnnotation> return_type;
  BlockStatement body;
  bool is_async = false;
};

struct ErrorContextStatement {
  NodeToken token;
  ErrorContext context;
  Box<Statement> body;
};

struct WithStatement {
  NodeToken token;
  Expression context;
  OptionalBox<Identifier> target;
  BlockStatement body;
};

struct TryStatement {
  NodeToken token;
  BlockStatement body;
  std::vector<ExceptClause> handlers;
  OptionalBox<BlockStatement> else_body;
  OptionalBox<BlockStatement> finally_body;
};

struct RaiseStatement {
  NodeToken token;
  std::optional<Expression> value;
};

struct IfStatement {
  NodeToken token;
  Box<Expression> condition;
  BlockStatement consequence;
  std::vector<ElifClause> elif_clauses;
  std::optional<BlockStatement> alternative;
};

// `for target in iterable:`; the target is a name, or names unpacked (`for k, v in d.items():`).
// else_body runs when the loop ends without a break.
struct ForStatement {
  NodeToken token;
  Target target;
  Box<Expression> iterable;
  BlockStatement body;
  OptionalBox<BlockStatement> else_body;
};

struct WhileStatement {
  NodeToken token;
  Expression condition;
  BlockStatement body;
  OptionalBox<BlockStatement> else_body;
};

struct BreakStatement {
  NodeToken token;
};

struct ContinueStatement {
  NodeToken token;
};

struct PassStatement {
  NodeToken token;
};

// token.kind is GLOBAL for `global a, b`: the names are the top-level variables; NONLOCAL for
// `nonlocal a, b`: they are the variables of the function around.
struct ScopeStatement {
  NodeToken token;
  std::vector<Identifier> names;
};

struct AssertStatement {
  NodeToken token;
  Expression condition;
  std::optional<Expression> message;
};

struct ClassStatement {
  NodeToken token;
  Identifier name;
  // The names between the parentheses of `class B(A, C):`, in order.
  std::vector<Identifier> bases;
  std::vector<FunctionStatement> methods;
};

struct MatchStatement {
  NodeToken token;
  Expression subject;
  std::vector<MatchCase> cases;
};

// token.kind is IMPORT for "import m [as a]" and FROM for "from m import a, b" / "*".
struct ImportStatement {
  NodeToken token;
  std::string module;
  std::vector<std::string> names;
  std::optional<std::string> alias;
};

struct EnumStatement {
  NodeToken token;
  Identifier name;
  std::vector<EnumMember> members;
};

struct ProtocolStatement {
  NodeToken token;
  Identifier name;
  std::vector<ProtocolMethod> methods;
};

using StatementNode =
    std::variant<AssignStatement, ReturnStatement, ExpressionStatement, FunctionStatement,
                 ErrorContextStatement, WithStatement, TryStatement, RaiseStatement, IfStatement,
                 ForStatement, WhileStatement, BreakStatement, ContinueStatement, ClassStatement,
                 MatchStatement, ImportStatement, EnumStatement, ProtocolStatement, PassStatement,
                 ScopeStatement, AssertStatement>;

struct Statement {
  StatementNode node;

  // Forwarding, so that a node is moved into place once; never taken for a copy or move.
  template <typename T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, Statement>) Statement(T&& value)
      : node(std::forward<T>(value)) {}
};

struct Program {
  std::vector<Statement> statements;
};

// The token a node started at.
const NodeToken& token_of(const Expression& expression);
const NodeToken& token_of(const Statement& statement);

// The value of an integer expression made only of whole-number literals, unary + and -, and
// + - * // % ** between such expressions, computed as the program would; absent for any other
// expression and for one whose computing would fail (a division by zero, a negative power) or
// leave the 64-bit range.
std::optional<std::int64_t> constant_integer(const Expression& expression);

}  // namespace orvalite::ast
