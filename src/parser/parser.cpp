// The parser's token window, the program and block loops, written types and every statement
// form except the declarations.

#include "parser/parser.h"

#include <algorithm>
#include <utility>

#include "ast/overloaded.h"
#include "parser/depth_guard.h"
#include "parser/gathering.h"

namespace orvalite {

namespace {

// The tokens at which a block ends without consuming them: the end of its indentation, or the
// keyword of the compound statement's next clause.
bool ends_block(TokenKind kind) {
  switch (kind) {
    case TokenKind::EOF_:
    case TokenKind::DEDENT:
    case TokenKind::ELSE:
    case TokenKind::ELIF:
    case TokenKind::EXCEPT:
    case TokenKind::FINALLY:
    case TokenKind::CASE:
      return true;
    default:
      return false;
  }
}

bool ends_line(TokenKind kind) {
  return kind == TokenKind::NEWLINE || kind == TokenKind::DEDENT || kind == TokenKind::EOF_;
}

bool starts_try_clause(TokenKind kind) {
  return kind == TokenKind::EXCEPT || kind == TokenKind::ELSE || kind == TokenKind::FINALLY;
}

std::optional<ast::Statement> as_statement(std::optional<ast::FunctionStatement> function) {
  if (!function) return std::nullopt;
  return ast::Statement(std::move(*function));
}

// What to write instead of a statement of another Python that runs on into a second one: a
// print without parentheses, a generator's yield. Empty when nothing better is known.
std::string python_form_hint(const std::optional<ast::Statement>& statement, const Token& next) {
  if (!statement) return "";
  const auto* expression = std::get_if<ast::ExpressionStatement>(&statement->node);
  if (expression == nullptr) return "";
  const auto* name = std::get_if<ast::Identifier>(&expression->expression.node);
  if (name == nullptr) return "";
  if (name->value == "print") {
    std::string argument(next.literal);
    if (next.kind == TokenKind::STRING) {
      // A text that would need escapes to be written again is not shown.
      argument = argument.find_first_of("\"\\\n\t") == std::string::npos ? "\"" + argument + "\""
                                                                         : "...";
    }
    return "call print with parentheses: print(" + argument + ")";
  }
  if (name->value == "yield") {
    return "there are no generators: append the values to a list and return it";
  }
  return "";
}

// The operator that an augmented assignment's token applies; absent for any other token.
std::optional<std::string_view> augmented_operator(TokenKind kind) {
  switch (kind) {
    case TokenKind::PLUS_ASSIGN:
      return "+=";
    case TokenKind::MINUS_ASSIGN:
      return "-";
    case TokenKind::ASTERISK_ASSIGN:
      return "*";
    case TokenKind::SLASH_ASSIGN:
      return "/";
    case TokenKind::FLOOR_DIV_ASSIGN:
      return "//";
    case TokenKind::PERCENT_ASSIGN:
      return "%";
    case TokenKind::POWER_ASSIGN:
      return "**";
    case TokenKind::AMPERSAND_ASSIGN:
      return "&";
    case TokenKind::PIPE_ASSIGN:
      return "|";
    case TokenKind::CARET_ASSIGN:
      return "^";
    case TokenKind::LEFT_SHIFT_ASSIGN:
      return "<<";
    case TokenKind::RIGHT_SHIFT_ASSIGN:
      return ">>";
    default:
      return std::nullopt;
  }
}

// Whether reading the expression twice does what reading it once does: names, self and
// constants (a negative one too), and attributes and elements of those.
bool reads_without_effects(const ast::Expression& expression) {
  return std::visit(
      Overloaded{
          [](const ast::OneOf<ast::Identifier, ast::SelfExpression, ast::IntegerLiteral,
                              ast::FloatLiteral, ast::StringLiteral, ast::BooleanLiteral,
                              ast::NoneLiteral> auto&) { return true; },
          [](const ast::MemberExpression& node) { return reads_without_effects(*node.object); },
          [](const ast::IndexExpression& node) {
            return reads_without_effects(*node.left) && reads_without_effects(*node.index);
          },
          [](const ast::PrefixExpression& node) { return reads_without_effects(*node.right); },
          [](const ast::OneOf<ast::FStringLiteral, ast::InfixExpression,
                              ast::CallExpression, ast::ListLiteral, ast::TupleLiteral,
                              ast::SetLiteral, ast::DictLiteral, ast::OrvExpression,
                              ast::AwaitExpression, ast::SliceExpression,
                              ast::ConditionalExpression, ast::ComparisonChain,
                              ast::LambdaExpression, ast::Comprehension> auto&) {
            return false;
          },
      },
      expression.node);
}

}  // namespace

Parser::Parser(Lexer lexer) : lexer_(std::move(lexer)) {
  window_[0] = lexer_.next_token();
  note_lexer_error(window_[0]);
  window_[1] = lexer_.next_token();
  note_lexer_error(window_[1]);
}

void Parser::next_token() {
  const TokenKind left = cur().kind;
  cur_starts_line_ = left == TokenKind::NEWLINE || left == TokenKind::INDENT || left == TokenKind::DEDENT;
  window_[cur_slot_] = lexer_.next_token();
  note_lexer_error(window_[cur_slot_]);
  cur_slot_ ^= 1;
}

ast::Program Parser::parse_program() {
  Gathering<ast::Statement> statements(open_statements_);
  while (!cur_is(TokenKind::EOF_)) {
    if (cur_is(TokenKind::NEWLINE)) {
      end_line();
    } else if (!cur_is(TokenKind::DEDENT)) {
      if (std::optional<ast::Statement> statement = parse_line()) {
        statements.add(std::move(*statement));
      }
    }
    next_token();
  }
  return ast::Program{statements.take()};
}

void Parser::end_line() {
  follows_failed_line_ = line_failed_;
  line_failed_ = false;
}

std::optional<ast::Statement> Parser::parse_line() {
  if (std::exchange(follows_failed_line_, false) && cur_is(TokenKind::INDENT)) return std::nullopt;
  const std::size_t known_errors = errors_.size();
  const std::uint64_t first_line = cur().line;
  std::optional<ast::Statement> statement = parse_statement();
  if (errors_.size() == known_errors && !line_failed_ && !ends_line(cur().kind) &&
      !ends_line(peek().kind)) {
    if (!is_lexer_fault(peek()) &&
        error_at("expected end of line after statement, got " +
                     std::string(token_kind_display(peek().kind)),
                 peek())) {
      errors_.back().hint = python_form_hint(statement, peek());
    }
    // The rest of the line is junk, and is passed over so that it is reported once.
    while (!ends_line(peek().kind)) next_token();
  }
  if (errors_.size() != known_errors) {
    line_failed_ = true;
    // Reading on from the middle of a failed statement would only find faults of the pieces; a
    // statement that failed where a later line starts (a header without its body) stops there.
    if (!ends_line(cur().kind) && !(cur_starts_line_ && cur().line != first_line)) {
      while (!ends_line(peek().kind)) next_token();
    }
  }
  // A statement that ends on its line's NEWLINE, failed or not, leaves nothing of the line.
  if (cur_is(TokenKind::NEWLINE)) end_line();
  return statement;
}

std::optional<ast::Statement> Parser::parse_statement() {
  DepthGuard depth(statement_depth_);
  if (depth.exceeds(MAX_NESTING)) {
    error_at("block nested too deeply", cur(), DiagnosticKind::Limit);
    return std::nullopt;
  }
  if (!line_failed_ && is_keyword(cur().kind) && peek_is(TokenKind::ASSIGN)) {
    reserved_word_error(cur());
    return std::nullopt;
  }
  switch (cur().kind) {
    case TokenKind::IDENT:
      if (peek_is(TokenKind::ASSIGN) || peek_is(TokenKind::COLON)) return parse_assignment();
      return parse_expression_statement();
    case TokenKind::DEF:
    case TokenKind::FN:
      return as_statement(parse_function(false));
    case TokenKind::ASYNC:
      if (!expect_peek(TokenKind::DEF)) return std::nullopt;
      return as_statement(parse_function(true));
    case TokenKind::RETURN:
      return parse_return();
    case TokenKind::RAISE:
      return parse_raise();
    case TokenKind::BREAK:
      return ast::BreakStatement{cur()};
    case TokenKind::CONTINUE:
      return ast::ContinueStatement{cur()};
    case TokenKind::PASS:
      return ast::PassStatement{cur()};
    case TokenKind::GLOBAL:
    case TokenKind::NONLOCAL:
      return parse_scope_statement();
    case TokenKind::ASSERT:
      return parse_assert();
    case TokenKind::IF:
      return parse_if();
    case TokenKind::WHILE:
      return parse_while();
    case TokenKind::FOR:
      return parse_for();
    case TokenKind::WITH:
      return parse_with();
    case TokenKind::TRY:
      return parse_try();
    case TokenKind::MATCH:
      return parse_match();
    case TokenKind::IMPORT:
      return parse_import();
    case TokenKind::FROM:
      return parse_from_import();
    case TokenKind::DOLLAR:
      return parse_error_context();
    case TokenKind::CLASS:
      return parse_class();
    case TokenKind::ENUM:
      return parse_enum();
    case TokenKind::PROTOCOL:
      return parse_protocol();
    default:
      // A clause keyword out of place (a stray else) starts no statement.
      if (is_keyword(cur().kind) && prefix_parser(cur().kind) == nullptr) {
        no_prefix_error();
        return std::nullopt;
      }
      return parse_expression_statement();
  }
}

ast::BlockStatement Parser::parse_block() {
  ast::BlockStatement block{cur(), {}};
  Gathering<ast::Statement> statements(open_statements_);
  if (cur_is(TokenKind::INDENT)) {
    next_token();
    while (!ends_block(cur().kind)) {
      if (cur_is(TokenKind::NEWLINE)) {
        end_line();
      } else if (std::optional<ast::Statement> statement = parse_line()) {
        statements.add(std::move(*statement));
      }
      next_token();
    }
  } else {
    // A body written on its header's line is that line's statement alone, as a reader of
    // `if x: y = 1` expects: the lines after it belong to the enclosing block. The block ends on
    // the line's NEWLINE, which the enclosing block steps over.
    while (!ends_block(cur().kind) && !cur_is(TokenKind::NEWLINE)) {
      if (std::optional<ast::Statement> statement = parse_line()) {
        statements.add(std::move(*statement));
      }
      if (cur_is(TokenKind::NEWLINE)) break;
      next_token();
    }
  }
  block.statements = statements.take();
  return block;
}

ast::BlockStatement Parser::parse_body() {
  bool line_ended = false;
  while (peek_is(TokenKind::NEWLINE)) {
    next_token();
    line_ended = true;
  }
  next_token();
  // A header whose line ends without a body and whose next line is not indented has an empty
  // body; reading the next line as the body would silently move it into this block. (A line
  // the lexer could not indent reports itself.)
  if (line_ended && !cur_is(TokenKind::INDENT) && !cur_is(TokenKind::ILLEGAL)) {
    error_at("expected an indented block", cur());
    return ast::BlockStatement{cur(), {}};
  }
  return parse_block();
}

// A written type is read as Python writes one, and kept only to be shown: a name, dotted or not,
// with type arguments in brackets (list[int], dict[str, list[int]]), a bracketed list of types
// as an argument (Callable[[int], str], held as the name "[]"), or alternatives joined by `|`
// (int | None, held as the name "|" with the alternatives as arguments).
std::optional<ast::TypeAnnotation> Parser::parse_type() {
  std::optional<ast::TypeAnnotation> first = parse_type_alternative();
  if (!first || !peek_is(TokenKind::PIPE)) return first;
  ast::TypeAnnotation alternatives{first->token, "|", {}};
  alternatives.type_arguments.push_back(std::move(*first));
  while (peek_is(TokenKind::PIPE)) {
    next_token();
    next_token();
    std::optional<ast::TypeAnnotation> next = parse_type_alternative();
    if (!next) return std::nullopt;
    alternatives.type_arguments.push_back(std::move(*next));
  }
  return alternatives;
}

std::optional<ast::TypeAnnotation> Parser::parse_type_alternative() {
  // Type arguments nest like expressions do.
  DepthGuard depth(expression_depth_);
  if (depth.exceeds(MAX_NESTING)) {
    error_at("expression nested too deeply", cur(), DiagnosticKind::Limit);
    return std::nullopt;
  }
  if (cur_is(TokenKind::DOT)) return parse_type_ellipsis();
  const bool is_list = cur_is(TokenKind::LBRACKET);
  ast::TypeAnnotation type{cur(), is_list ? "[]" : std::string(cur().literal), {}};
  if (is_list) {
    if (peek_is(TokenKind::RBRACKET)) {
      next_token();
      return type;
    }
  } else {
    while (peek_is(TokenKind::DOT)) {
      next_token();
      if (!expect_peek(TokenKind::IDENT)) return std::nullopt;
      type.name += '.';
      type.name += cur().literal;
    }
    if (!peek_is(TokenKind::LBRACKET)) return type;
    next_token();
  }
  // On the `[`: the arguments follow, separated by commas.
  for (;;) {
    next_token();
    std::optional<ast::TypeAnnotation> argument = parse_type();
    if (!argument) return std::nullopt;
    type.type_arguments.push_back(std::move(*argument));
    if (!peek_is(TokenKind::COMMA)) break;
    next_token();
  }
  if (!expect_peek(TokenKind::RBRACKET)) return std::nullopt;
  return type;
}

// `...` as a type argument (tuple[int, ...], Callable[..., int]): three dots side by side, held
// as the name "...".
std::optional<ast::TypeAnnotation> Parser::parse_type_ellipsis() {
  ast::TypeAnnotation type{cur(), "...", {}};
  for (int dot = 1; dot < 3; ++dot) {
    const Token previous = cur();
    if (!expect_peek(TokenKind::DOT)) return std::nullopt;
    if (cur().line != previous.line || cur().column != previous.column + 1) {
      error_at("expected '...' in a type", cur());
      return std::nullopt;
    }
  }
  return type;
}

std::optional<ast::Statement> Parser::parse_assignment() {
  ast::Identifier name{cur(), std::string(cur().literal)};
  std::optional<ast::TypeAnnotation> type;
  if (peek_is(TokenKind::COLON)) {
    next_token();
    next_token();
    type = parse_type();
    if (!type) return std::nullopt;
  }
  if (!expect_peek(TokenKind::ASSIGN)) return std::nullopt;
  const ast::NodeToken token = name.token;
  return parse_assigned_value(token, std::move(name), std::move(type));
}

std::optional<ast::Statement> Parser::parse_expression_statement() {
  Token token = cur();
  std::optional<std::size_t> starred;
  std::optional<ast::Expression> expression = parse_target_list(starred, LOWEST);
  if (!expression) return std::nullopt;
  if (starred && !peek_is(TokenKind::ASSIGN)) {
    error_at("can't use starred expression here", token);
    skip_line();
    return std::nullopt;
  }
  if (peek_is(TokenKind::ASSIGN)) {
    std::optional<ast::Target> target = as_target(std::move(*expression), peek(), starred);
    if (!target) {
      // The value is not read: what follows the `=` has nothing more to say.
      skip_line();
      return std::nullopt;
    }
    next_token();
    return parse_assigned_value(token, std::move(*target), std::nullopt);
  }
  if (const std::optional<std::string_view> op = augmented_operator(peek().kind)) {
    return parse_augmented_assignment(token, std::move(*expression), *op);
  }
  if (peek_is(TokenKind::NEWLINE)) next_token();
  return ast::ExpressionStatement{std::move(token), std::move(*expression)};
}

void Parser::skip_line() {
  while (!ends_line(peek().kind)) next_token();
}

std::optional<ast::Expression> Parser::parse_target_list(std::optional<std::size_t>& starred,
                                                         Precedence precedence) {
  const Token token = cur();
  std::vector<ast::Expression> elements;
  // One element, after a `*` when it is the starred one.
  auto element = [&] {
    if (cur_is(TokenKind::ASTERISK)) {
      if (starred) {
        error_at("multiple starred expressions in assignment", cur());
        skip_line();
        return false;
      }
      starred = elements.size();
      next_token();
    }
    std::optional<ast::Expression> parsed = parse_expression(precedence);
    if (!parsed) return false;
    elements.push_back(std::move(*parsed));
    return true;
  };
  if (!element()) return std::nullopt;
  if (!peek_is(TokenKind::COMMA)) {
    if (starred) {
      error_at("starred assignment target must be in a list or tuple", token);
      skip_line();
      return std::nullopt;
    }
    return std::move(elements.front());
  }
  while (peek_is(TokenKind::COMMA)) {
    next_token();
    // A trailing comma: `x, = xs` unpacks one value.
    if (ends_line(peek().kind) || peek_is(TokenKind::ASSIGN) || peek_is(TokenKind::IN)) break;
    next_token();
    if (!element()) return std::nullopt;
  }
  return ast::TupleLiteral{token, std::move(elements)};
}

// On the target of `target op= value`, the operator next: the statement is the assignment
// `target = target op value`, whose target is read again as an expression. `+=` keeps its own
// operator, which extends a list in place as Python's does; the other operators make a new value
// (a set's `|=` included). So that the target is evaluated once, its object and index must be
// names, self, constants and their attributes and elements.
std::optional<ast::Statement> Parser::parse_augmented_assignment(const ast::NodeToken& token,
                                                                 ast::Expression&& target_expression,
                                                                 std::string_view op) {
  const Token op_token = peek();
  if (std::holds_alternative<ast::TupleLiteral>(target_expression.node)) {
    error_at("'tuple' is an illegal expression for augmented assignment", op_token);
    skip_line();
    return std::nullopt;
  }
  ast::Expression current = target_expression;
  std::optional<ast::Target> target =
      as_target(std::move(target_expression), op_token, std::nullopt);
  if (target && !reads_without_effects(current)) {
    error_at("augmented assignment to a target that calls a function is not supported: assign "
             "the object or index to a variable first",
             op_token);
    target.reset();
  }
  if (!target) {
    skip_line();
    return std::nullopt;
  }
  next_token();
  next_token();
  std::optional<ast::Expression> value = parse_expression_or_tuple();
  if (!value) return std::nullopt;
  if (peek_is(TokenKind::NEWLINE)) next_token();
  ast::Expression updated =
      ast::InfixExpression{op_token, std::move(current), std::string(op), std::move(*value)};
  return ast::AssignStatement{token, std::move(*target), std::nullopt, std::move(updated)};
}

// On the `=`: the value, and the end of the line.
std::optional<ast::Statement> Parser::parse_assigned_value(
    const ast::NodeToken& token, ast::Target&& target, std::optional<ast::TypeAnnotation>&& type) {
  next_token();
  std::optional<ast::Expression> value = parse_expression_or_tuple();
  if (!value) return std::nullopt;
  if (peek_is(TokenKind::NEWLINE)) next_token();
  return ast::AssignStatement{token, std::move(target), std::move(type), std::move(*value)};
}

std::optional<ast::Target> Parser::as_target(ast::Expression&& expression, const Token& assign,
                                            std::optional<std::size_t> starred) {
  std::optional<ast::Target> target;
  std::string_view refused = "expression";
  // The elements of `a, b`, `(a, b)` or `[a, b]`, each a target of its own; an element that
  // cannot be one has said so.
  bool inner_refused = false;
  auto unpacking = [&](const ast::NodeToken& token, std::vector<ast::Expression>& elements) {
    ast::TupleTarget tuple{token, {}, starred};
    for (ast::Expression& element : elements) {
      std::optional<ast::Target> inner = as_target(std::move(element), assign, std::nullopt);
      inner_refused = !inner;
      if (!inner) return;
      tuple.elements.push_back(std::move(*inner));
    }
    target.emplace(std::move(tuple));
  };
  std::visit(Overloaded{
                 [&](ast::Identifier& node) { target.emplace(std::move(node)); },
                 [&](ast::MemberExpression& node) {
                   target.emplace(ast::AttributeTarget{node.token, std::move(node.object),
                                                       std::move(node.property)});
                 },
                 [&](ast::IndexExpression& node) {
                   target.emplace(
                       ast::ElementTarget{node.token, std::move(node.left), std::move(node.index)});
                 },
                 [&](ast::CallExpression&) { refused = "function call"; },
                 [&](ast::OneOf<ast::IntegerLiteral, ast::FloatLiteral, ast::StringLiteral,
                                ast::FStringLiteral, ast::BooleanLiteral, ast::NoneLiteral> auto&) {
                   refused = "literal";
                 },
                 [&](ast::OrvExpression&) { refused = "orv expression"; },
                 [&](ast::AwaitExpression&) { refused = "await expression"; },
                 [&](ast::SelfExpression&) { refused = "self"; },
                 [&](ast::OneOf<ast::ListLiteral, ast::TupleLiteral> auto& node) {
                   unpacking(node.token, node.elements);
                 },
                 [&](ast::DictLiteral&) { refused = "dict literal"; },
                 [&](ast::SetLiteral&) { refused = "set display"; },
                 [&](ast::ConditionalExpression&) { refused = "conditional expression"; },
                 [&](ast::SliceExpression&) { refused = "slice"; },
                 [&](ast::LambdaExpression&) { refused = "lambda"; },
                 [&](ast::Comprehension&) { refused = "comprehension"; },
                 [](ast::OneOf<ast::PrefixExpression, ast::InfixExpression,
                               ast::ComparisonChain> auto&) {},
             },
             expression.node);
  if (!target && !inner_refused) {
    error_at(
        "cannot assign to " + std::string(refused) + " here. Maybe you meant '==' instead of '='?",
        assign);
  }
  return target;
}

std::optional<ast::Statement> Parser::parse_return() {
  ast::ReturnStatement statement{cur(), std::nullopt};
  next_token();
  if (cur_is(TokenKind::EOF_) || cur_is(TokenKind::NEWLINE)) return statement;
  // A value that fails to parse has its message recorded; the return itself still stands.
  statement.value = parse_expression_or_tuple();
  if (peek_is(TokenKind::NEWLINE)) next_token();
  return statement;
}

std::optional<ast::Statement> Parser::parse_raise() {
  ast::RaiseStatement statement{cur(), std::nullopt};
  if (peek_is(TokenKind::EOF_) || peek_is(TokenKind::NEWLINE)) return statement;
  next_token();
  statement.value = parse_expression(LOWEST);
  return statement;
}

std::optional<ast::Statement> Parser::parse_if() {
  Token token = cur();
  next_token();
  std::optional<ast::Expression> condition = parse_expression(LOWEST);
  if (!condition || !expect_peek(TokenKind::COLON)) return std::nullopt;
  ast::IfStatement statement{std::move(token), std::move(*condition), parse_body(), {}, {}};
  auto step_onto_next_clause = [this] {
    if ((cur_is(TokenKind::DEDENT) || cur_is(TokenKind::NEWLINE)) &&
        (peek_is(TokenKind::ELIF) || peek_is(TokenKind::ELSE))) {
      next_token();
    }
  };
  step_onto_next_clause();
  while (cur_is(TokenKind::ELIF)) {
    Token elif_token = cur();
    next_token();
    std::optional<ast::Expression> elif_condition = parse_expression(LOWEST);
    if (!elif_condition || !expect_peek(TokenKind::COLON)) return std::nullopt;
    statement.elif_clauses.push_back(
        ast::ElifClause{std::move(elif_token), std::move(*elif_condition), parse_body()});
    step_onto_next_clause();
  }
  if (cur_is(TokenKind::ELSE)) {
    if (!expect_peek(TokenKind::COLON)) return std::nullopt;
    statement.alternative = parse_body();
  }
  return statement;
}

std::optional<ast::Statement> Parser::parse_while() {
  Token token = cur();
  next_token();
  std::optional<ast::Expression> condition = parse_expression(LOWEST);
  if (!condition || !expect_peek(TokenKind::COLON)) return std::nullopt;
  ast::BlockStatement body = parse_body();
  std::optional<ast::BlockStatement> else_body;
  if (!parse_loop_else(else_body)) return std::nullopt;
  return ast::WhileStatement{std::move(token), std::move(*condition), std::move(body),
                             std::move(else_body)};
}

// The `else:` block after a loop's body, if one follows.
bool Parser::parse_loop_else(std::optional<ast::BlockStatement>& else_body) {
  if ((cur_is(TokenKind::DEDENT) || cur_is(TokenKind::NEWLINE)) && peek_is(TokenKind::ELSE)) {
    next_token();
  }
  if (!cur_is(TokenKind::ELSE)) return true;
  if (!expect_peek(TokenKind::COLON)) return false;
  else_body = parse_body();
  return true;
}

std::optional<ast::Statement> Parser::parse_scope_statement() {
  ast::ScopeStatement statement{cur(), {}};
  for (;;) {
    if (!expect_peek_name()) return std::nullopt;
    statement.names.push_back(ast::Identifier{cur(), std::string(cur().literal)});
    if (!peek_is(TokenKind::COMMA)) return statement;
    next_token();
  }
}

std::optional<ast::Statement> Parser::parse_assert() {
  Token token = cur();
  next_token();
  std::optional<ast::Expression> condition = parse_expression(LOWEST);
  if (!condition) return std::nullopt;
  std::optional<ast::Expression> message;
  if (peek_is(TokenKind::COMMA)) {
    next_token();
    next_token();
    message = parse_expression(LOWEST);
    if (!message) return std::nullopt;
  }
  if (peek_is(TokenKind::NEWLINE)) next_token();
  return ast::AssertStatement{std::move(token), std::move(*condition), std::move(message)};
}

std::optional<ast::Statement> Parser::parse_for() {
  Token token = cur();
  next_token();
  if (!line_failed_ && is_keyword(cur().kind) && !cur_is(TokenKind::SELF)) {
    reserved_word_error(cur());
    return std::nullopt;
  }
  // Each target binds tighter than `in`, which ends them.
  std::optional<std::size_t> starred;
  std::optional<ast::Expression> targets = parse_target_list(starred, Precedence::COMPARISON);
  if (!targets || !expect_peek(TokenKind::IN)) return std::nullopt;
  const Token in = cur();
  std::optional<ast::Target> target = as_target(std::move(*targets), in, starred);
  if (!target) return std::nullopt;
  next_token();
  std::optional<ast::Expression> iterable = parse_expression(LOWEST);
  if (!iterable || !expect_peek(TokenKind::COLON)) return std::nullopt;
  ast::BlockStatement body = parse_body();
  std::optional<ast::BlockStatement> else_body;
  if (!parse_loop_else(else_body)) return std::nullopt;
  return ast::ForStatement{std::move(token), std::move(*target), std::move(*iterable),
                           std::move(body), std::move(else_body)};
}

std::optional<ast::Statement> Parser::parse_with() {
  Token token = cur();
  next_token();
  std::optional<ast::Expression> context = parse_expression(LOWEST);
  if (!context) return std::nullopt;
  std::optional<ast::Identifier> target;
  if (peek_is(TokenKind::AS)) {
    next_token();
    if (!expect_peek_name()) return std::nullopt;
    target = ast::Identifier{cur(), std::string(cur().literal)};
  }
  if (!expect_peek(TokenKind::COLON)) return std::nullopt;
  return ast::WithStatement{std::move(token), std::move(*context), std::move(target), parse_body()};
}

std::optional<ast::Statement> Parser::parse_try() {
  Token token = cur();
  if (!expect_peek(TokenKind::COLON)) return std::nullopt;
  ast::TryStatement statement{std::move(token), parse_body(), {}, {}, {}};
  auto step_onto_next_clause = [this](bool (*is_clause)(TokenKind)) {
    if ((cur_is(TokenKind::DEDENT) || cur_is(TokenKind::NEWLINE)) && is_clause(peek().kind)) {
      next_token();
    }
  };
  // Without a clause after the body the try stands alone, which the language allows.
  step_onto_next_clause(starts_try_clause);
  while (cur_is(TokenKind::EXCEPT)) {
    Token except_token = cur();
    next_token();
    std::optional<ast::Identifier> exception_type;
    std::optional<ast::Identifier> name;
    if (cur_is(TokenKind::IDENT)) {
      exception_type = ast::Identifier{cur(), std::string(cur().literal)};
      if (peek_is(TokenKind::AS)) {
        next_token();
        if (!expect_peek_name()) return std::nullopt;
        name = ast::Identifier{cur(), std::string(cur().literal)};
      }
      next_token();
    }
    if (!cur_is(TokenKind::COLON)) {
      // Worded without its position, as it always was.
      errors_.push_back(Diagnostic{Phase::Parser, DiagnosticKind::Syntax,
                                   "expected : after except clause",
                                   SourcePosition{cur().line, cur().column}});
      return std::nullopt;
    }
    statement.handlers.push_back(ast::ExceptClause{
        std::move(except_token), std::move(exception_type), std::move(name), parse_body()});
    step_onto_next_clause(starts_try_clause);
  }
  if (cur_is(TokenKind::ELSE)) {
    if (!expect_peek(TokenKind::COLON)) return std::nullopt;
    statement.else_body = parse_body();
    step_onto_next_clause([](TokenKind kind) { return kind == TokenKind::FINALLY; });
  }
  if (cur_is(TokenKind::FINALLY)) {
    if (!expect_peek(TokenKind::COLON)) return std::nullopt;
    statement.finally_body = parse_body();
  }
  return statement;
}

std::optional<ast::Statement> Parser::parse_match() {
  Token token = cur();
  next_token();
  std::optional<ast::Expression> subject = parse_expression(LOWEST);
  if (!subject || !expect_peek(TokenKind::COLON)) return std::nullopt;
  ast::MatchStatement statement{std::move(token), std::move(*subject), {}};
  while (peek_is(TokenKind::NEWLINE)) next_token();
  next_token();
  if (cur_is(TokenKind::INDENT)) next_token();
  while (!cur_is(TokenKind::EOF_) && !cur_is(TokenKind::DEDENT)) {
    if (!cur_is(TokenKind::CASE)) {
      next_token();
      continue;
    }
    Token case_token = cur();
    next_token();
    std::optional<ast::Pattern> pattern = parse_case_pattern();
    if (!pattern) return std::nullopt;
    std::optional<ast::Expression> guard;
    if (peek_is(TokenKind::IF)) {
      next_token();
      next_token();
      guard = parse_expression(LOWEST);
      if (!guard) return std::nullopt;
    }
    if (!expect_peek(TokenKind::COLON)) return std::nullopt;
    statement.cases.push_back(ast::MatchCase{std::move(case_token), std::move(*pattern),
                                             std::move(guard), parse_body()});
    if (cur_is(TokenKind::DEDENT) && peek_is(TokenKind::CASE)) next_token();
  }
  // An indented last arm ends on its own DEDENT; the one right after it closes the match body,
  // and leaving it to the enclosing block would end that block early.
  if (!statement.cases.empty() && statement.cases.back().body.token.kind == TokenKind::INDENT &&
      cur_is(TokenKind::DEDENT) && peek_is(TokenKind::DEDENT)) {
    next_token();
  }
  return statement;
}

// The pattern of a case: one pattern, or several separated by commas, which match a sequence as
// the same patterns in brackets do (`case a, *rest:`).
std::optional<ast::Pattern> Parser::parse_case_pattern() {
  const Token token = cur();
  std::optional<ast::Pattern> first = parse_pattern(true);
  if (!first || !peek_is(TokenKind::COMMA)) return first;
  ast::SequencePattern sequence{token, {}};
  sequence.elements.push_back(std::move(*first));
  while (peek_is(TokenKind::COMMA)) {
    next_token();
    if (peek_is(TokenKind::COLON) || peek_is(TokenKind::IF)) break;
    next_token();
    std::optional<ast::Pattern> element = parse_pattern(true);
    if (!element) return std::nullopt;
    sequence.elements.push_back(std::move(*element));
  }
  if (!check_stars(sequence)) return std::nullopt;
  return sequence;
}

// `alternative | alternative ... [as name]`; `*name` only where a sequence's element may stand.
std::optional<ast::Pattern> Parser::parse_pattern(bool in_sequence) {
  DepthGuard depth(expression_depth_);
  if (depth.exceeds(MAX_NESTING)) {
    error_at("pattern nested too deeply", cur(), DiagnosticKind::Limit);
    return std::nullopt;
  }
  const Token token = cur();
  if (in_sequence && cur_is(TokenKind::ASTERISK)) {
    if (!expect_peek_name()) return std::nullopt;
    if (cur().literal == "_") return ast::StarPattern{token, std::nullopt};
    return ast::StarPattern{token, ast::Identifier{cur(), std::string(cur().literal)}};
  }
  std::optional<ast::Pattern> pattern = parse_closed_pattern();
  if (!pattern) return std::nullopt;
  if (peek_is(TokenKind::PIPE)) {
    ast::OrPattern alternatives{token, {}};
    alternatives.alternatives.push_back(std::move(*pattern));
    while (peek_is(TokenKind::PIPE)) {
      next_token();
      next_token();
      std::optional<ast::Pattern> next = parse_closed_pattern();
      if (!next) return std::nullopt;
      alternatives.alternatives.push_back(std::move(*next));
    }
    pattern = std::move(alternatives);
  }
  if (peek_is(TokenKind::AS)) {
    next_token();
    if (!expect_peek_name()) return std::nullopt;
    if (cur().literal == "_") {
      error_at("cannot use '_' as a target", cur());
      return std::nullopt;
    }
    ast::Identifier name{cur(), std::string(cur().literal)};
    pattern = ast::AsPattern{token, std::move(*pattern), std::move(name)};
  }
  return pattern;
}

// One pattern without `|` or `as` around it. Only the name _ is the wildcard; a string holding
// an underscore is a literal like any other.
std::optional<ast::Pattern> Parser::parse_closed_pattern() {
  const Token token = cur();
  if (cur_is(TokenKind::IDENT) && !peek_is(TokenKind::DOT)) {
    if (peek_is(TokenKind::LPAREN)) return parse_class_pattern();
    if (cur().literal == "_") return ast::WildcardPattern{token};
    return ast::IdentifierPattern{ast::Identifier{token, std::string(cur().literal)}};
  }
  if (cur_is(TokenKind::LBRACKET) || cur_is(TokenKind::LPAREN)) {
    const TokenKind end = cur_is(TokenKind::LBRACKET) ? TokenKind::RBRACKET : TokenKind::RPAREN;
    ast::SequencePattern sequence{token, {}};
    bool trailing_comma = false;
    while (!peek_is(end)) {
      next_token();
      std::optional<ast::Pattern> element = parse_pattern(true);
      if (!element) return std::nullopt;
      sequence.elements.push_back(std::move(*element));
      trailing_comma = peek_is(TokenKind::COMMA);
      if (!trailing_comma) break;
      next_token();
    }
    if (!expect_peek(end)) return std::nullopt;
    // `(p)` is p itself; `(p,)` and `()` are sequences.
    if (end == TokenKind::RPAREN && sequence.elements.size() == 1 && !trailing_comma &&
        !std::holds_alternative<ast::StarPattern>(sequence.elements[0].node)) {
      return std::move(sequence.elements[0]);
    }
    if (!check_stars(sequence)) return std::nullopt;
    return sequence;
  }
  // A value: a literal or a dotted name, read up to a `|`, `as`, `if` (which begins a guard
  // rather than a conditional) or `:`.
  std::optional<ast::Expression> value =
      parse_expression(std::max(Precedence::CONDITIONAL, precedence_of(TokenKind::PIPE)));
  if (!value) return std::nullopt;
  return ast::LiteralPattern{std::move(*value)};
}

// `Name(pattern, ..., attribute=pattern, ...)`, on the name.
std::optional<ast::Pattern> Parser::parse_class_pattern() {
  ast::ClassPattern pattern{cur(), ast::Identifier{cur(), std::string(cur().literal)}, {}, {}};
  next_token();
  while (!peek_is(TokenKind::RPAREN)) {
    next_token();
    if (!cur_is(TokenKind::IDENT) || !peek_is(TokenKind::ASSIGN)) {
      if (!pattern.attributes.empty()) {
        error_at("positional patterns follow keyword patterns", cur());
        return std::nullopt;
      }
      std::optional<ast::Pattern> positional = parse_pattern(false);
      if (!positional) return std::nullopt;
      pattern.positional.push_back(std::move(*positional));
      if (!peek_is(TokenKind::COMMA)) break;
      next_token();
      continue;
    }
    ast::Identifier attribute{cur(), std::string(cur().literal)};
    for (const ast::KeywordPattern& earlier : pattern.attributes) {
      if (earlier.attribute.value == attribute.value) {
        error_at("attribute name repeated in class pattern: " + attribute.value, cur());
        return std::nullopt;
      }
    }
    next_token();
    next_token();
    std::optional<ast::Pattern> value = parse_pattern(false);
    if (!value) return std::nullopt;
    pattern.attributes.push_back(ast::KeywordPattern{std::move(attribute), std::move(*value)});
    if (!peek_is(TokenKind::COMMA)) break;
    next_token();
  }
  if (!expect_peek(TokenKind::RPAREN)) return std::nullopt;
  return pattern;
}

bool Parser::check_stars(const ast::SequencePattern& sequence) {
  bool starred = false;
  for (const ast::Pattern& element : sequence.elements) {
    if (!std::holds_alternative<ast::StarPattern>(element.node)) continue;
    if (starred) {
      error_at("multiple starred names in sequence pattern",
               std::get<ast::StarPattern>(element.node).token);
      return false;
    }
    starred = true;
  }
  return true;
}

std::optional<ast::Statement> Parser::parse_import() {
  Token token = cur();
  if (!expect_peek_name()) return std::nullopt;
  std::string module(cur().literal);
  std::optional<std::string> alias;
  if (peek_is(TokenKind::AS)) {
    next_token();
    if (!expect_peek_name()) return std::nullopt;
    alias = std::string(cur().literal);
  }
  return ast::ImportStatement{std::move(token), std::move(module), {}, std::move(alias)};
}

std::optional<ast::Statement> Parser::parse_from_import() {
  Token token = cur();
  if (!expect_peek(TokenKind::IDENT)) return std::nullopt;
  std::string module(cur().literal);
  if (!expect_peek(TokenKind::IMPORT)) return std::nullopt;
  std::vector<std::string> names;
  if (peek_is(TokenKind::ASTERISK)) {
    next_token();
    names.push_back("*");
  } else {
    if (!expect_peek_name()) return std::nullopt;
    names.emplace_back(cur().literal);
    while (peek_is(TokenKind::COMMA)) {
      next_token();
      if (!expect_peek_name()) return std::nullopt;
      names.emplace_back(cur().literal);
    }
  }
  return ast::ImportStatement{std::move(token), std::move(module), std::move(names), {}};
}

std::optional<ast::Statement> Parser::parse_error_context() {
  Token token = cur();
  next_token();
  std::optional<ast::Expression> kind;
  std::optional<ast::Expression> message;
  if (cur_is(TokenKind::LPAREN)) {
    next_token();
    kind = parse_expression(LOWEST);
    if (!kind || !expect_peek(TokenKind::COMMA)) return std::nullopt;
    next_token();
    message = parse_expression(LOWEST);
    if (!message || !expect_peek(TokenKind::RPAREN)) return std::nullopt;
  } else {
    message = parse_expression(LOWEST);
    if (!message) return std::nullopt;
  }
  if (peek_is(TokenKind::NEWLINE)) next_token();
  next_token();
  std::optional<ast::Statement> guarded = parse_statement();
  if (!guarded) return std::nullopt;
  // Defining a function runs none of it and cannot fail, so a context has nothing to guard
  // there; the definition stands as if written alone, and a top-level function stays known
  // everywhere.
  if (std::holds_alternative<ast::FunctionStatement>(guarded->node)) return guarded;
  ast::ErrorContext context{token, std::move(*message), std::move(kind)};
  return ast::ErrorContextStatement{std::move(token), std::move(context), std::move(*guarded)};
}

ParseResult parse_source(std::string_view source) {
  if (std::optional<Diagnostic> nul = find_nul_byte(source)) return ParseResult{{}, {*nul}};
  Parser parser{Lexer(source)};
  ast::Program program = parser.parse_program();
  return ParseResult{std::move(program), parser.errors()};
}

std::optional<ast::Expression> parse_expression_text(std::string_view text, int enclosing_depth) {
  Parser parser{Lexer(text)};
  parser.expression_depth_ = enclosing_depth;
  std::optional<ast::Expression> expression = parser.parse_expression(Parser::LOWEST);
  if (!expression || !parser.errors().empty()) return std::nullopt;
  parser.next_token();
  while (!parser.cur_is(TokenKind::EOF_)) {
    if (!parser.cur_is(TokenKind::NEWLINE)) return std::nullopt;
    parser.next_token();
  }
  return expression;
}

}  // namespace orvalite
