// The Pratt expression parser: a prefix parser per token kind that can start an expression, an
// infix parser and a binding power per token kind that can continue one.

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "parser/depth_guard.h"
#include "parser/fstring.h"
#include "parser/parser.h"

namespace orvalite {

namespace {

constexpr std::size_t index_of(TokenKind kind) { return static_cast<std::size_t>(kind); }

constexpr std::uint64_t MINIMUM_INTEGER_MAGNITUDE = std::uint64_t{1} << 63;

// What a number literal stands for: a float, or the magnitude of a whole number, which may be
// beyond the largest int; nothing for a whole number beyond any uint64 or a float beyond any
// double.
using NumberValue = std::variant<std::uint64_t, double>;

// The lexer has checked the form: digits of the base with single underscores between them,
// after a prefix, or a decimal with a fraction or an exponent.
std::optional<NumberValue> number_value(std::string_view literal) {
  std::string digits;
  digits.reserve(literal.size());
  for (const char c : literal) {
    if (c != '_') digits.push_back(c);
  }
  int base = 10;
  const char prefix = digits.size() > 2 && digits[0] == '0' ? static_cast<char>(digits[1] | 0x20) : 0;
  if (prefix == 'x' || prefix == 'o' || prefix == 'b') {
    base = prefix == 'x' ? 16 : prefix == 'o' ? 8 : 2;
    digits.erase(0, 2);
  } else if (digits.find_first_of(".eE") != std::string::npos) {
    double value = 0.0;
    const auto [stop, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (problem == std::errc::result_out_of_range) {
      // Out of range covers both directions: a value too small is read as the nearest double,
      // one too large for any double is no number.
      value = std::strtod(digits.c_str(), nullptr);
      if (std::isinf(value)) return std::nullopt;
    } else if (problem != std::errc{} || stop != digits.data() + digits.size()) {
      return std::nullopt;
    }
    return value;
  }
  std::uint64_t magnitude = 0;
  const auto [stop, problem] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  if (problem != std::errc{} || stop != digits.data() + digits.size()) return std::nullopt;
  return magnitude;
}

// Where the last token of a line ends: just after its last character. The line's NEWLINE
// stands after the blanks and the comment that end the line, which is not where a missing `:`
// belongs. The literal of a string is its value rather than its text, so after a string the
// NEWLINE's position is the nearest known.
Token end_of_line(const Token& last, const Token& newline) {
  Token end = last;
  switch (last.kind) {
    case TokenKind::STRING:
    case TokenKind::TRIPLE_STRING:
    case TokenKind::FSTRING:
    case TokenKind::ILLEGAL:
    case TokenKind::NEWLINE:
    case TokenKind::INDENT:
    case TokenKind::DEDENT:
    case TokenKind::EOF_:
      return newline;
    default:
      break;
  }
  for (const char byte : last.literal) {
    if ((static_cast<unsigned char>(byte) & 0xC0u) != 0x80u) ++end.column;
  }
  return end;
}

}  // namespace

bool Parser::error_at(std::string text, const ast::NodeToken& token, DiagnosticKind kind) {
  const SourcePosition position = token.position();
  // One fault reports once: what goes wrong after it on its line follows from it.
  if (!errors_.empty() && errors_.back().position.line == position.line) return false;
  text += " at ";
  text += position.text();
  errors_.push_back(Diagnostic{Phase::Parser, kind, std::move(text), position});
  return true;
}

void Parser::note_lexer_error(const Token& token) {
  std::optional<Diagnostic> diagnostic = token_diagnostic(token);
  if (!diagnostic) return;
  if (token.literal.find(NEVER_CLOSED) != std::string_view::npos) {
    // Everything after a bracket left open was read as its contents: what the parser found
    // wrong there follows from the bracket, which is the fault to report.
    const auto after_bracket = [&](const Diagnostic& error) {
      const SourcePosition at = error.position;
      return error.phase == Phase::Parser &&
             (at.line > token.line || (at.line == token.line && at.column >= token.column));
    };
    std::erase_if(errors_, after_bracket);
  }
  errors_.push_back(std::move(*diagnostic));
}

void Parser::no_prefix_error() {
  if (is_lexer_fault(cur())) return;
  std::string text = "no prefix parse function for ";
  text += token_kind_display(cur().kind);
  text += " found";
  error_at(std::move(text), cur());
}

void Parser::reserved_word_error(const Token& word) {
  error_at("'" + std::string(word.literal) + "' is a reserved word", word);
}

void Parser::peek_error(TokenKind expected) {
  // The lexer's own message already said what is wrong there.
  if (is_lexer_fault(peek())) return;
  std::string text = "expected next token to be ";
  text += token_kind_display(expected);
  text += ", got ";
  text += token_kind_display(peek().kind);
  text += " instead";
  if (expected == TokenKind::COLON && peek_is(TokenKind::NEWLINE)) {
    if (error_at(std::move(text), end_of_line(cur(), peek()))) {
      errors_.back().hint = "add ':' at the end of the header";
    }
    return;
  }
  if (error_at(std::move(text), peek()) && expected == TokenKind::COLON &&
      cur_is(TokenKind::ELSE) && peek_is(TokenKind::IF)) {
    errors_.back().hint = "write 'elif' for 'else if'";
  }
}

bool Parser::expect_peek(TokenKind kind) {
  if (peek_is(kind)) {
    next_token();
    return true;
  }
  peek_error(kind);
  return false;
}

bool Parser::expect_peek_name() {
  if (!line_failed_ && is_keyword(peek().kind)) {
    reserved_word_error(peek());
    return false;
  }
  return expect_peek(TokenKind::IDENT);
}

Parser::PrefixParser Parser::prefix_parser(TokenKind kind) {
  static constexpr std::array<PrefixParser, TOKEN_KIND_COUNT> table = [] {
    std::array<PrefixParser, TOKEN_KIND_COUNT> parsers{};
    parsers[index_of(TokenKind::IDENT)] = &Parser::parse_identifier;
    parsers[index_of(TokenKind::NUMBER)] = &Parser::parse_number;
    parsers[index_of(TokenKind::STRING)] = &Parser::parse_string;
    parsers[index_of(TokenKind::TRIPLE_STRING)] = &Parser::parse_string;
    parsers[index_of(TokenKind::FSTRING)] = &Parser::parse_fstring;
    parsers[index_of(TokenKind::TRUE)] = &Parser::parse_boolean;
    parsers[index_of(TokenKind::FALSE)] = &Parser::parse_boolean;
    parsers[index_of(TokenKind::NONE)] = &Parser::parse_none;
    parsers[index_of(TokenKind::SELF)] = &Parser::parse_self;
    parsers[index_of(TokenKind::MINUS)] = &Parser::parse_sign;
    parsers[index_of(TokenKind::PLUS)] = &Parser::parse_sign;
    parsers[index_of(TokenKind::TILDE)] = &Parser::parse_sign;
    parsers[index_of(TokenKind::NOT)] = &Parser::parse_not;
    parsers[index_of(TokenKind::ORV)] = &Parser::parse_orv;
    parsers[index_of(TokenKind::AWAIT)] = &Parser::parse_await;
    parsers[index_of(TokenKind::LPAREN)] = &Parser::parse_grouped;
    parsers[index_of(TokenKind::LBRACKET)] = &Parser::parse_list;
    parsers[index_of(TokenKind::LBRACE)] = &Parser::parse_dict;
    parsers[index_of(TokenKind::LAMBDA)] = &Parser::parse_lambda;
    return parsers;
  }();
  return table[index_of(kind)];
}

Parser::InfixParser Parser::infix_parser(TokenKind kind) {
  static constexpr std::array<InfixParser, TOKEN_KIND_COUNT> table = [] {
    std::array<InfixParser, TOKEN_KIND_COUNT> parsers{};
    // Every kind with a precedence of its own is a binary operator, but for the three that
    // continue an expression with a member, call or index.
    for (std::size_t kind = 0; kind < parsers.size(); ++kind) {
      if (PRECEDENCES[kind] != Precedence::LOWEST) parsers[kind] = &Parser::parse_infix;
    }
    parsers[index_of(TokenKind::DOT)] = &Parser::parse_member;
    parsers[index_of(TokenKind::LPAREN)] = &Parser::parse_call;
    parsers[index_of(TokenKind::LBRACKET)] = &Parser::parse_index;
    parsers[index_of(TokenKind::IF)] = &Parser::parse_conditional;
    return parsers;
  }();
  return table[index_of(kind)];
}

std::optional<ast::Expression> Parser::parse_expression(Precedence precedence) {
  DepthGuard depth(expression_depth_);
  if (depth.exceeds(MAX_NESTING)) {
    error_at("expression nested too deeply", cur(), DiagnosticKind::Limit);
    return std::nullopt;
  }
  PrefixParser prefix = prefix_parser(cur().kind);
  if (prefix == nullptr) {
    // A reserved word where a value belongs is most likely meant as a name.
    if (!line_failed_ && is_keyword(cur().kind)) {
      reserved_word_error(cur());
    } else {
      no_prefix_error();
    }
    return std::nullopt;
  }
  std::optional<ast::Expression> left = (this->*prefix)();
  // A chain of binary operators (`a + b - c ...`) is not nesting, however long, and has a bound
  // of its own; a member, call or index puts the tree built so far one level deeper, and counts
  // as nesting.
  std::size_t links = 0;
  // EOF and NEWLINE bind with LOWEST, and every kind that binds tighter has an infix parser.
  while (left && precedence < precedence_of(peek().kind)) {
    InfixParser infix = infix_parser(peek().kind);
    next_token();
    if (infix != &Parser::parse_infix) {
      depth.deepen();
      if (depth.exceeds(MAX_NESTING)) {
        error_at("expression nested too deeply", cur(), DiagnosticKind::Limit);
        return std::nullopt;
      }
    } else if (++links > MAX_CHAIN_LINKS) {
      error_at("expression has more than " + std::to_string(MAX_CHAIN_LINKS) + " operators",
               cur(), DiagnosticKind::Limit);
      return std::nullopt;
    }
    left = (this->*infix)(std::move(*left));
  }
  return left;
}

std::optional<ast::Expression> Parser::parse_identifier() {
  return ast::Identifier{cur(), std::string(cur().literal)};
}

std::optional<ast::Expression> Parser::parse_number() {
  const std::string_view literal = cur().literal;
  const std::optional<NumberValue> number = number_value(literal);
  const double* real = number ? std::get_if<double>(&*number) : nullptr;
  if (real != nullptr) return ast::FloatLiteral{cur(), *real};
  const std::uint64_t* whole = number ? std::get_if<std::uint64_t>(&*number) : nullptr;
  if (whole == nullptr ||
      *whole > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    // Integers are 64 bits: a literal beyond them is refused, not made a float.
    const bool written_as_float = !literal.starts_with("0x") && !literal.starts_with("0X") &&
                                  literal.find_first_of(".eE") != std::string_view::npos;
    error_at("could not parse \"" + std::string(literal) + "\" as " +
                 (written_as_float ? "float" : "integer"),
             cur());
    return std::nullopt;
  }
  return ast::IntegerLiteral{cur(), static_cast<std::int64_t>(*whole)};
}

std::optional<ast::Expression> Parser::parse_string() {
  return ast::StringLiteral{cur(), std::string(cur().literal)};
}

std::optional<ast::Expression> Parser::parse_fstring() {
  FStringSplit split = split_fstring(cur(), expression_depth_);
  for (Diagnostic& error : split.errors) errors_.push_back(std::move(error));
  return ast::FStringLiteral{cur(), std::move(split.parts)};
}

std::optional<ast::Expression> Parser::parse_boolean() {
  return ast::BooleanLiteral{cur(), cur_is(TokenKind::TRUE)};
}

std::optional<ast::Expression> Parser::parse_none() { return ast::NoneLiteral{cur()}; }

std::optional<ast::Expression> Parser::parse_self() { return ast::SelfExpression{cur()}; }

std::optional<ast::Expression> Parser::parse_sign() {
  Token token = cur();
  next_token();
  // The smallest integer is written as the negation of a number one beyond the largest.
  if (token.kind == TokenKind::MINUS && cur_is(TokenKind::NUMBER) &&
      number_value(cur().literal) == NumberValue{MINIMUM_INTEGER_MAGNITUDE}) {
    return ast::IntegerLiteral{token, std::numeric_limits<std::int64_t>::min()};
  }
  std::optional<ast::Expression> right = parse_expression(Precedence::PREFIX);
  if (!right) return std::nullopt;
  std::string op(token.literal);
  return ast::PrefixExpression{std::move(token), std::move(op), std::move(*right)};
}

std::optional<ast::Expression> Parser::parse_not() {
  Token token = cur();
  next_token();
  std::optional<ast::Expression> right = parse_expression(Precedence::NOT);
  if (!right) return std::nullopt;
  return ast::PrefixExpression{std::move(token), "not", std::move(*right)};
}

std::optional<ast::Expression> Parser::parse_orv() {
  Token token = cur();
  // A task runs a call of a named function, or of a method of a named object or of self.
  if (peek_is(TokenKind::SELF)) {
    next_token();
  } else if (!expect_peek(TokenKind::IDENT)) {
    return std::nullopt;
  }
  std::optional<ast::Expression> task = parse_expression(Precedence::LOWEST);
  if (!task) return std::nullopt;
  return ast::OrvExpression{std::move(token), std::move(*task)};
}

std::optional<ast::Expression> Parser::parse_await() {
  Token token = cur();
  next_token();
  std::optional<ast::Expression> awaited = parse_expression(Precedence::LOWEST);
  if (!awaited) return std::nullopt;
  return ast::AwaitExpression{std::move(token), std::move(*awaited)};
}

// `(e)` is e itself; a comma makes a tuple: `(e,)`, `(a, b)`, and `()` is the empty one.
std::optional<ast::Expression> Parser::parse_grouped() {
  const Token token = cur();
  if (peek_is(TokenKind::RPAREN)) {
    next_token();
    return ast::TupleLiteral{token, {}};
  }
  next_token();
  std::optional<ast::Expression> inner = parse_expression(Precedence::LOWEST);
  if (!inner) return std::nullopt;
  if (!peek_is(TokenKind::COMMA)) {
    if (!expect_peek(TokenKind::RPAREN)) return std::nullopt;
    return inner;
  }
  ast::TupleLiteral tuple{token, {}};
  tuple.elements.push_back(std::move(*inner));
  if (!parse_more_elements(tuple.elements, TokenKind::RPAREN) ||
      !expect_peek(TokenKind::RPAREN)) {
    return std::nullopt;
  }
  return tuple;
}

bool Parser::parse_more_elements(std::vector<ast::Expression>& elements, TokenKind end) {
  while (peek_is(TokenKind::COMMA)) {
    next_token();
    if (peek_is(end)) break;
    next_token();
    std::optional<ast::Expression> element = parse_expression(Precedence::LOWEST);
    if (!element) return false;
    elements.push_back(std::move(*element));
  }
  return true;
}

std::optional<ast::Expression> Parser::parse_expression_or_tuple() {
  const Token token = cur();
  std::optional<ast::Expression> first = parse_expression(Precedence::LOWEST);
  if (!first || !peek_is(TokenKind::COMMA)) return first;
  ast::TupleLiteral tuple{token, {}};
  tuple.elements.push_back(std::move(*first));
  // A bare tuple ends with its line, a trailing comma allowed: `return 1,` gives (1,).
  if (!parse_more_elements(tuple.elements, TokenKind::NEWLINE)) return std::nullopt;
  return tuple;
}

std::optional<ast::Expression> Parser::parse_list() {
  const Token token = cur();
  ast::ListLiteral list{token, {}};
  if (peek_is(TokenKind::RBRACKET)) {
    next_token();
    return list;
  }
  next_token();
  std::optional<ast::Expression> first = parse_expression(Precedence::LOWEST);
  if (!first) return std::nullopt;
  if (peek_is(TokenKind::FOR)) {
    return parse_comprehension(token, ast::ComprehensionKind::List, std::move(*first), {},
                               TokenKind::RBRACKET);
  }
  list.elements.push_back(std::move(*first));
  if (!parse_more_elements(list.elements, TokenKind::RBRACKET) ||
      !expect_peek(TokenKind::RBRACKET)) {
    return std::nullopt;
  }
  return list;
}

std::optional<ast::Expression> Parser::parse_comprehension(const ast::NodeToken& token,
                                                           ast::ComprehensionKind kind,
                                                           ast::Expression&& element,
                                                           ast::OptionalBox<ast::Expression>&& value,
                                                           TokenKind end) {
  ast::Comprehension comprehension{token, kind, std::move(element), std::move(value), {}};
  while (peek_is(TokenKind::FOR)) {
    next_token();
    const Token for_token = cur();
    if (!expect_peek_name()) return std::nullopt;
    ast::Identifier variable{cur(), std::string(cur().literal)};
    if (!expect_peek(TokenKind::IN)) return std::nullopt;
    next_token();
    // The iterable and the conditions stop before an `if`, which begins a condition.
    std::optional<ast::Expression> iterable = parse_expression(Precedence::CONDITIONAL);
    if (!iterable) return std::nullopt;
    ast::ComprehensionClause clause{for_token, std::move(variable), std::move(*iterable), {}};
    while (peek_is(TokenKind::IF)) {
      next_token();
      next_token();
      std::optional<ast::Expression> condition = parse_expression(Precedence::CONDITIONAL);
      if (!condition) return std::nullopt;
      clause.conditions.push_back(std::move(*condition));
    }
    comprehension.clauses.push_back(std::move(clause));
  }
  if (!expect_peek(end)) return std::nullopt;
  return comprehension;
}

std::optional<ast::Expression> Parser::parse_lambda() {
  const Token token = cur();
  std::vector<ast::Parameter> parameters;
  while (!peek_is(TokenKind::COLON)) {
    if (!parameters.empty() && !expect_peek(TokenKind::COMMA)) return std::nullopt;
    if (!expect_peek_name()) return std::nullopt;
    parameters.push_back(ast::Parameter{ast::Identifier{cur(), std::string(cur().literal)}, {},
                                        {}, ast::ParameterKind::Positional});
  }
  next_token();
  next_token();
  std::optional<ast::Expression> body = parse_expression(Precedence::LOWEST);
  if (!body) return std::nullopt;
  return ast::LambdaExpression{token, std::move(parameters), std::move(*body)};
}

// `{}` is an empty dict, `{k: v, ...}` a dict and `{a, b}` a set: a colon after the first
// element tells them apart.
std::optional<ast::Expression> Parser::parse_dict() {
  const Token token = cur();
  ast::DictLiteral dict{token, {}};
  if (peek_is(TokenKind::RBRACE)) {
    next_token();
    return dict;
  }
  next_token();
  std::optional<ast::Expression> key = parse_expression(Precedence::LOWEST);
  if (!key) return std::nullopt;
  if (peek_is(TokenKind::FOR)) {
    return parse_comprehension(token, ast::ComprehensionKind::Set, std::move(*key), {},
                               TokenKind::RBRACE);
  }
  if (!peek_is(TokenKind::COLON)) {
    ast::SetLiteral set{token, {}};
    set.elements.push_back(std::move(*key));
    if (!parse_more_elements(set.elements, TokenKind::RBRACE) ||
        !expect_peek(TokenKind::RBRACE)) {
      return std::nullopt;
    }
    return set;
  }
  while (true) {
    if (!expect_peek(TokenKind::COLON)) return std::nullopt;
    next_token();
    std::optional<ast::Expression> value = parse_expression(Precedence::LOWEST);
    if (!value) return std::nullopt;
    if (dict.pairs.empty() && peek_is(TokenKind::FOR)) {
      return parse_comprehension(token, ast::ComprehensionKind::Dict, std::move(*key),
                                 ast::OptionalBox<ast::Expression>(std::move(*value)),
                                 TokenKind::RBRACE);
    }
    dict.pairs.push_back(ast::DictPair{std::move(*key), std::move(*value)});
    if (peek_is(TokenKind::RBRACE)) break;
    if (!expect_peek(TokenKind::COMMA)) return std::nullopt;
    if (peek_is(TokenKind::RBRACE)) break;
    next_token();
    key = parse_expression(Precedence::LOWEST);
    if (!key) return std::nullopt;
  }
  if (!expect_peek(TokenKind::RBRACE)) return std::nullopt;
  return dict;
}

std::optional<std::string> Parser::infix_operator() {
  // Two words make one operator: `is not`, and `not in`, the only `not` after a value.
  if (cur_is(TokenKind::IS) && peek_is(TokenKind::NOT)) {
    next_token();
    return "is not";
  }
  if (cur_is(TokenKind::NOT)) {
    if (!expect_peek(TokenKind::IN)) return std::nullopt;
    return "not in";
  }
  return std::string(cur().literal);
}

std::optional<ast::Expression> Parser::parse_infix(ast::Expression&& left) {
  Token token = cur();
  // The right operand binds at the operator's own level, so every operator, ** included, groups
  // to the left.
  const Precedence own = precedence_of(token.kind);
  std::optional<std::string> op = infix_operator();
  if (!op) return std::nullopt;
  next_token();
  std::optional<ast::Expression> right = parse_expression(own);
  if (!right) return std::nullopt;
  if (own != Precedence::COMPARISON || precedence_of(peek().kind) != Precedence::COMPARISON) {
    return ast::InfixExpression{std::move(token), std::move(left), std::move(*op),
                                std::move(*right)};
  }
  // Comparisons in a row chain, `a < b < c`, rather than compare the truth of the first.
  ast::ComparisonChain chain{token, std::move(left), {}};
  chain.links.push_back(ast::ComparisonLink{std::move(token), std::move(*op), std::move(*right)});
  while (precedence_of(peek().kind) == Precedence::COMPARISON) {
    next_token();
    Token link_token = cur();
    std::optional<std::string> link_op = infix_operator();
    if (!link_op) return std::nullopt;
    next_token();
    std::optional<ast::Expression> operand = parse_expression(Precedence::COMPARISON);
    if (!operand) return std::nullopt;
    chain.links.push_back(
        ast::ComparisonLink{std::move(link_token), std::move(*link_op), std::move(*operand)});
  }
  return chain;
}

std::optional<ast::Expression> Parser::parse_member(ast::Expression&& left) {
  Token token = cur();
  // A word after a dot names an attribute even when it is a keyword: `re.match`, `m.case`.
  if (is_keyword(peek().kind)) {
    next_token();
  } else if (!expect_peek(TokenKind::IDENT)) {
    return std::nullopt;
  }
  return ast::MemberExpression{std::move(token), std::move(left),
                               ast::Identifier{cur(), std::string(cur().literal)}};
}

std::optional<ast::Expression> Parser::parse_call(ast::Expression&& left) {
  ast::CallExpression call{cur(), std::move(left), {}, {}, {}};
  // Python's order: positional arguments (any of them `*value`), then keyword arguments (any
  // of them `**value`); a `*value` may still follow a keyword, but a plain positional one not.
  bool after_unpacked_keywords = false;
  while (!peek_is(TokenKind::RPAREN)) {
    next_token();
    const Token start = cur();
    if (cur_is(TokenKind::POWER)) {
      next_token();
      std::optional<ast::Expression> value = parse_expression(Precedence::LOWEST);
      if (!value) return std::nullopt;
      call.keywords.push_back(ast::KeywordArgument{start, std::nullopt, std::move(*value)});
      after_unpacked_keywords = true;
    } else if (cur_is(TokenKind::IDENT) && peek_is(TokenKind::ASSIGN)) {
      ast::Identifier name{start, std::string(start.literal)};
      for (const ast::KeywordArgument& earlier : call.keywords) {
        if (earlier.name && earlier.name->value == name.value) {
          error_at("keyword argument repeated: " + name.value, start);
          return std::nullopt;
        }
      }
      next_token();
      next_token();
      std::optional<ast::Expression> value = parse_expression(Precedence::LOWEST);
      if (!value) return std::nullopt;
      call.keywords.push_back(ast::KeywordArgument{start, std::move(name), std::move(*value)});
    } else {
      const bool unpacked = cur_is(TokenKind::ASTERISK);
      if (unpacked) {
        next_token();
      } else if (!call.keywords.empty()) {
        error_at(after_unpacked_keywords
                     ? "positional argument follows keyword argument unpacking"
                     : "positional argument follows keyword argument",
                 start);
        return std::nullopt;
      }
      std::optional<ast::Expression> value = parse_expression(Precedence::LOWEST);
      if (!value) return std::nullopt;
      // A sole argument followed by `for` is a generator: `sum(x * x for x in xs)`.
      if (!unpacked && call.arguments.empty() && peek_is(TokenKind::FOR)) {
        value = parse_comprehension(call.token, ast::ComprehensionKind::Generator,
                                    std::move(*value), {}, TokenKind::RPAREN);
        if (!value) return std::nullopt;
        call.arguments.push_back(std::move(*value));
        return call;
      }
      if (unpacked) call.unpacked.push_back(call.arguments.size());
      call.arguments.push_back(std::move(*value));
    }
    // Without a comma the list ends, and the `)` must follow.
    if (!peek_is(TokenKind::COMMA)) break;
    next_token();
  }
  if (!expect_peek(TokenKind::RPAREN)) return std::nullopt;
  return call;
}

std::optional<ast::Expression> Parser::parse_index(ast::Expression&& left) {
  Token token = cur();
  std::optional<ast::OptionalBox<ast::Expression>> start = parse_slice_bound();
  if (!start) return std::nullopt;
  if (!peek_is(TokenKind::COLON)) {
    if (!*start) {
      // `xs[]`: the index is missing.
      next_token();
      no_prefix_error();
      return std::nullopt;
    }
    if (peek_is(TokenKind::COMMA)) {
      // `grid[r, c]` indexes by the tuple (r, c), as Python does.
      ast::TupleLiteral key{token_of(**start), {}};
      key.elements.push_back(std::move(**start));
      if (!parse_more_elements(key.elements, TokenKind::RBRACKET)) return std::nullopt;
      if (!expect_peek(TokenKind::RBRACKET)) return std::nullopt;
      return ast::IndexExpression{std::move(token), std::move(left), ast::Expression(std::move(key))};
    }
    if (!expect_peek(TokenKind::RBRACKET)) return std::nullopt;
    return ast::IndexExpression{std::move(token), std::move(left), std::move(**start)};
  }
  next_token();
  ast::SliceExpression slice{std::move(token), std::move(left), std::move(*start), {}, {}};
  std::optional<ast::OptionalBox<ast::Expression>> stop = parse_slice_bound();
  if (!stop) return std::nullopt;
  slice.stop = std::move(*stop);
  if (peek_is(TokenKind::COLON)) {
    next_token();
    std::optional<ast::OptionalBox<ast::Expression>> step = parse_slice_bound();
    if (!step) return std::nullopt;
    slice.step = std::move(*step);
  }
  if (!expect_peek(TokenKind::RBRACKET)) return std::nullopt;
  return slice;
}

std::optional<ast::OptionalBox<ast::Expression>> Parser::parse_slice_bound() {
  if (peek_is(TokenKind::COLON) || peek_is(TokenKind::RBRACKET)) {
    return ast::OptionalBox<ast::Expression>();
  }
  next_token();
  std::optional<ast::Expression> bound = parse_expression(Precedence::LOWEST);
  if (!bound) return std::nullopt;
  return ast::OptionalBox<ast::Expression>(std::move(*bound));
}

std::optional<ast::Expression> Parser::parse_conditional(ast::Expression&& consequence) {
  Token token = cur();
  next_token();
  // The condition stops before another `if`; the alternative may itself be conditional, so
  // `a if b else c if d else e` groups to the right.
  std::optional<ast::Expression> condition = parse_expression(Precedence::CONDITIONAL);
  if (!condition || !expect_peek(TokenKind::ELSE)) return std::nullopt;
  next_token();
  std::optional<ast::Expression> alternative = parse_expression(Precedence::LOWEST);
  if (!alternative) return std::nullopt;
  return ast::ConditionalExpression{std::move(token), std::move(*condition),
                                    std::move(consequence), std::move(*alternative)};
}

}  // namespace orvalite
