#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvalite {

// The kinds, their names, texts and precedences are all listed in tokens.def.
enum class TokenKind : std::uint8_t {
#define TOKEN(kind, display) kind,
#define KEYWORD(kind, text, precedence) kind,
#define OPERATOR(kind, text, precedence) kind,
#include "lexer/tokens.def"
};

inline constexpr int TOKEN_KIND_COUNT = 0
#define TOKEN(kind, display) +1
#define KEYWORD(kind, text, precedence) +1
#define OPERATOR(kind, text, precedence) +1
#include "lexer/tokens.def"
    ;

// How tightly a token binds the expression on its left to what follows, weakest first, as in
// Python. NOT and PREFIX are the levels of the operands of `not` and of a sign or `~`, which no
// token continues with (`not` continues one only as `not in`, a comparison). CONDITIONAL is `if`
// after a value (`a if c else b`): an operand parsed above it stops before such an `if`, as the
// iterable of a comprehension's clause does. Every comparison (`<`, `==`, `in`, `is`, ...) is
// of one level, so that they chain: `a < b <= c`.
enum class Precedence : std::uint8_t {
  LOWEST,
  CONDITIONAL,
  OR,
  AND,
  NOT,
  COMPARISON,
  BITWISE_OR,
  BITWISE_XOR,
  BITWISE_AND,
  SHIFT,
  SUM,
  PRODUCT,
  POWER,
  PREFIX,
  CALL,
  INDEX,
  MEMBER,
};

inline constexpr Precedence PRECEDENCES[] = {
#define TOKEN(kind, display) Precedence::LOWEST,
#define KEYWORD(kind, text, precedence) Precedence::precedence,
#define OPERATOR(kind, text, precedence) Precedence::precedence,
#include "lexer/tokens.def"
};

// LOWEST for every kind that never continues an expression.
constexpr Precedence precedence_of(TokenKind kind) {
  return PRECEDENCES[static_cast<std::size_t>(kind)];
}

struct Token {
  TokenKind kind = TokenKind::ILLEGAL;
  // Views the lexer's copy of the source, text the lexer keeps (a string with its escapes
  // resolved) or a fixed text, so a token is copied without copying text. Valid while the lexer
  // that made the token lives and is not moved.
  std::string_view literal;
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::uint64_t offset = 0;
  // Set on an ILLEGAL token that stands for a fault of the text (a string or a bracket left
  // open, a malformed number): its literal is then the message, with the place it names.
  bool fault = false;
};

// The exact text a kind prints as in messages ("IDENT", "->", "=").
std::string_view token_kind_display(TokenKind kind);

// The keyword kind of a complete identifier text, or IDENT.
TokenKind lookup_identifier(std::string_view text);

// Whether the kind is that of a reserved word (def, match, self, ...), which cannot name a
// variable.
bool is_keyword(TokenKind kind);

}  // namespace orvalite
