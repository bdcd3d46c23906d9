// Function definitions with their parameters, classes, enums and protocols.

#include <limits>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "parser/parser.h"

namespace orvalite {

std::optional<ast::FunctionStatement> Parser::parse_function(bool is_async) {
  Token token = cur();
  // A method may be called init, which is a keyword.
  if (peek_is(TokenKind::INIT)) {
    next_token();
  } else if (!expect_peek_name()) {
    return std::nullopt;
  }
  ast::Identifier name{cur(), std::string(cur().literal)};
  std::optional<Signature> signature = parse_signature();
  if (!signature || !expect_peek(TokenKind::COLON)) return std::nullopt;
  return ast::FunctionStatement{std::move(token),
                                std::move(name),
                                std::move(signature->parameters),
                                std::move(signature->return_type),
                                parse_body(),
                                is_async};
}

std::optional<Parser::Signature> Parser::parse_signature() {
  if (!expect_peek(TokenKind::LPAREN)) return std::nullopt;
  std::optional<std::vector<ast::Parameter>> parameters = parse_parameters();
  if (!parameters) return std::nullopt;
  Signature signature{std::move(*parameters), std::nullopt};
  if (peek_is(TokenKind::ARROW)) {
    next_token();
    next_token();
    signature.return_type = parse_type();
    if (!signature.return_type) return std::nullopt;
  }
  return signature;
}

std::optional<std::vector<ast::Parameter>> Parser::parse_parameters() {
  std::vector<ast::Parameter> parameters;
  // After `*` or `*args`, every named parameter is keyword-only.
  bool keyword_only = false;
  bool bare_star = false;
  while (!peek_is(TokenKind::RPAREN)) {
    next_token();
    const Token start = cur();
    if (!parameters.empty() && parameters.back().kind == ast::ParameterKind::VarKeyword) {
      error_at("arguments cannot follow var-keyword argument", start);
      return std::nullopt;
    }
    std::optional<ast::Parameter> parameter;
    if (cur_is(TokenKind::ASTERISK) || cur_is(TokenKind::POWER)) {
      if (cur_is(TokenKind::ASTERISK) && keyword_only) {
        error_at("* argument may appear only once", start);
        return std::nullopt;
      }
      const bool keywords = cur_is(TokenKind::POWER);
      if (!keywords && (peek_is(TokenKind::COMMA) || peek_is(TokenKind::RPAREN))) {
        keyword_only = bare_star = true;
      } else {
        next_token();
        parameter = parse_parameter();
        if (!parameter) return std::nullopt;
        if (parameter->default_value) {
          error_at(keywords ? "var-keyword argument cannot have default value"
                            : "var-positional argument cannot have default value",
                   start);
          return std::nullopt;
        }
        parameter->kind =
            keywords ? ast::ParameterKind::VarKeyword : ast::ParameterKind::VarPositional;
        keyword_only = keyword_only || !keywords;
      }
    } else {
      parameter = parse_parameter();
      if (!parameter) return std::nullopt;
      if (keyword_only) {
        parameter->kind = ast::ParameterKind::KeywordOnly;
        bare_star = false;
      } else if (!parameter->default_value && !parameters.empty() &&
                 parameters.back().default_value) {
        error_at("non-default argument follows default argument", start);
        return std::nullopt;
      }
    }
    if (parameter) parameters.push_back(std::move(*parameter));
    // Without a comma the list ends, and the `)` must follow.
    if (!peek_is(TokenKind::COMMA)) break;
    next_token();
  }
  if (!expect_peek(TokenKind::RPAREN)) return std::nullopt;
  if (bare_star) {
    error_at("named arguments must follow bare *", cur());
    return std::nullopt;
  }
  // A parameter is named by an identifier or self; a number, string or symbol cannot name a
  // variable, and a reserved word is said to be one.
  std::unordered_set<std::string_view> seen;
  for (const ast::Parameter& each : parameters) {
    const ast::Identifier& name = each.name;
    if (name.token.kind != TokenKind::SELF && is_keyword(name.token.kind)) {
      error_at("'" + name.value + "' is a reserved word", name.token);
      return std::nullopt;
    }
    if (name.token.kind != TokenKind::IDENT && name.token.kind != TokenKind::SELF) {
      error_at("expected next token to be IDENT, got " +
                   std::string(token_kind_display(name.token.kind)) + " instead",
               name.token);
      return std::nullopt;
    }
    if (!seen.insert(name.value).second) {
      error_at("duplicate argument '" + name.value + "' in function definition", name.token,
               DiagnosticKind::Duplicate);
      return std::nullopt;
    }
  }
  return parameters;
}

std::optional<ast::Parameter> Parser::parse_parameter() {
  // Any token stands in the list; parse_parameters refuses the ones that cannot name a variable
  // once the list is complete, so a list that fails for another reason keeps its own message.
  ast::Parameter parameter{ast::Identifier{cur(), std::string(cur().literal)}, std::nullopt,
                           std::nullopt};
  if (peek_is(TokenKind::COLON)) {
    next_token();
    next_token();
    parameter.type_annotation = parse_type();
    if (!parameter.type_annotation) return std::nullopt;
  }
  if (peek_is(TokenKind::ASSIGN)) {
    next_token();
    next_token();
    parameter.default_value = parse_expression(Precedence::LOWEST);
    if (!parameter.default_value) return std::nullopt;
  }
  return parameter;
}

std::optional<ast::Identifier> Parser::parse_declaration_name() {
  if (!expect_peek_name()) return std::nullopt;
  ast::Identifier name{cur(), std::string(cur().literal)};
  if (!expect_declaration_colon()) return std::nullopt;
  return name;
}

bool Parser::expect_declaration_colon() {
  if (!expect_peek(TokenKind::COLON)) return false;
  while (peek_is(TokenKind::NEWLINE)) next_token();
  return true;
}

std::optional<ast::Statement> Parser::parse_class() {
  Token token = cur();
  if (!expect_peek_name()) return std::nullopt;
  ast::ClassStatement statement{std::move(token), {cur(), std::string(cur().literal)}, {}, {}};
  if (peek_is(TokenKind::LPAREN)) {
    next_token();
    // `class A():` names no base, and a comma may follow the last one, as in Python.
    while (!peek_is(TokenKind::RPAREN)) {
      if (!expect_peek_name()) return std::nullopt;
      statement.bases.push_back({cur(), std::string(cur().literal)});
      if (!peek_is(TokenKind::COMMA)) break;
      next_token();
    }
    if (!expect_peek(TokenKind::RPAREN)) return std::nullopt;
  }
  if (!expect_declaration_colon()) return std::nullopt;
  next_token();
  if (cur_is(TokenKind::INDENT)) next_token();
  // A class holds methods only; anything else at class level is passed over token by token,
  // and the step after each method consumes the DEDENT that closed its body.
  while (!cur_is(TokenKind::EOF_) && !cur_is(TokenKind::DEDENT)) {
    if (cur_is(TokenKind::DEF) || cur_is(TokenKind::FN)) {
      if (std::optional<ast::FunctionStatement> method = parse_function(false)) {
        statement.methods.push_back(std::move(*method));
      }
    }
    next_token();
  }
  return statement;
}

std::optional<ast::Statement> Parser::parse_enum() {
  Token token = cur();
  std::optional<ast::Identifier> name = parse_declaration_name();
  if (!name) return std::nullopt;
  ast::EnumStatement statement{std::move(token), std::move(*name), {}};
  EnumCounter counter;
  if (peek_is(TokenKind::INDENT)) {
    next_token();
    next_token();
    while (!cur_is(TokenKind::EOF_) && !cur_is(TokenKind::DEDENT)) {
      if (cur_is(TokenKind::IDENT)) {
        const std::size_t known_errors = errors_.size();
        statement.members.push_back(parse_enum_member(counter));
        // A member ends its line, or a comma separates it from the next one.
        if (errors_.size() == known_errors && !peek_is(TokenKind::COMMA) &&
            !peek_is(TokenKind::NEWLINE) && !peek_is(TokenKind::DEDENT) &&
            !peek_is(TokenKind::EOF_)) {
          error_at("expected end of line after statement, got " +
                       std::string(token_kind_display(peek().kind)),
                   peek());
        }
      }
      next_token();
    }
    return statement;
  }
  next_token();
  while (cur_is(TokenKind::IDENT)) {
    statement.members.push_back(parse_enum_member(counter));
    if (!peek_is(TokenKind::COMMA)) break;
    next_token();
    next_token();
  }
  return statement;
}

// The counter is the value of the next member written without one: one more than the last
// member's, when that is a constant integer. After a value that only the running program knows,
// a member written without one is left without a value, and gets one more than the member before
// it when the program starts. An error when the last value was the largest integer, since no
// integer follows it.
ast::EnumMember Parser::parse_enum_member(EnumCounter& counter) {
  ast::EnumMember member{std::string(cur().literal), std::nullopt};
  auto advance_counter = [&counter](std::int64_t value) {
    if (value == std::numeric_limits<std::int64_t>::max()) {
      counter = EnumCounter{EnumCounter::State::AfterLargest};
    } else {
      counter = EnumCounter{EnumCounter::State::Known, value + 1};
    }
  };
  if (peek_is(TokenKind::ASSIGN)) {
    next_token();
    next_token();
    member.value = parse_expression(LOWEST);
    if (member.value) {
      if (const std::optional<std::int64_t> value = ast::constant_integer(*member.value)) {
        advance_counter(*value);
      } else {
        counter = EnumCounter{EnumCounter::State::Computed};
      }
    }
    return member;
  }
  if (counter.state == EnumCounter::State::AfterLargest) {
    error_at("enum member " + member.name + " has no value after the largest integer", cur(),
             DiagnosticKind::Limit);
    return member;
  }
  if (counter.state == EnumCounter::State::Known) {
    member.value = ast::IntegerLiteral{cur(), counter.next};
    advance_counter(counter.next);
  }
  return member;
}

std::optional<ast::Statement> Parser::parse_protocol() {
  Token token = cur();
  std::optional<ast::Identifier> name = parse_declaration_name();
  if (!name) return std::nullopt;
  ast::ProtocolStatement statement{std::move(token), std::move(*name), {}};
  if (!peek_is(TokenKind::INDENT)) return statement;
  next_token();
  next_token();
  // Signatures are one line each: what follows one on its line is passed over, and the first
  // DEDENT ends the protocol.
  while (!cur_is(TokenKind::EOF_) && !cur_is(TokenKind::DEDENT)) {
    if (cur_is(TokenKind::DEF)) {
      if (std::optional<ast::ProtocolMethod> method = parse_protocol_method()) {
        statement.methods.push_back(std::move(*method));
      }
    }
    next_token();
  }
  return statement;
}

std::optional<ast::ProtocolMethod> Parser::parse_protocol_method() {
  if (!expect_peek_name()) return std::nullopt;
  std::string name(cur().literal);
  std::optional<Signature> signature = parse_signature();
  if (!signature) return std::nullopt;
  return ast::ProtocolMethod{std::move(name), std::move(signature->parameters),
                             std::move(signature->return_type)};
}

}  // namespace orvalite
