#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvalite {

// The order is part of the language's definition: kinds are numbered 0 to 73.
enum class TokenKind : std::uint8_t {
  ILLEGAL,
  EOF_,
  NEWLINE,
  INDENT,
  DEDENT,
  IDENT,
  NUMBER,
  STRING,
  TRIPLE_STRING,
  FSTRING,
  DEF,
  FN,
  RETURN,
  TRUE,
  FALSE,
  NONE,
  ORV,
  AWAIT,
  ASYNC,
  WITH,
  AS,
  TRY,
  EXCEPT,
  ELSE,
  FINALLY,
  RAISE,
  IF,
  ELIF,
  FOR,
  WHILE,
  IN,
  BREAK,
  CONTINUE,
  CLASS,
  SELF,
  INIT,
  MATCH,
  CASE,
  AND,
  OR,
  NOT,
  STRUCT,
  IMPORT,
  FROM,
  ARROW,
  ENUM,
  PROTOCOL,
  ASSIGN,
  PLUS,
  MINUS,
  ASTERISK,
  SLASH,
  FLOOR_DIV,
  PERCENT,
  POWER,
  EQ,
  NOT_EQ,
  LT,
  LT_EQ,
  GT,
  GT_EQ,
  DOLLAR,
  AT,
  COMMA,
  COLON,
  DOT,
  LPAREN,
  RPAREN,
  LBRACKET,
  RBRACKET,
  LBRACE,
  RBRACE,
  UNDERSCORE,
  PIPE,
};

inline constexpr int TOKEN_KIND_COUNT = 74;

struct Token {
  TokenKind kind = TokenKind::ILLEGAL;
  // Views the lexer's copy of the source, text the lexer keeps (a string with its escapes
  // resolved) or a fixed text, so a token is copied without copying text. Valid while the lexer
  // that made the token lives and is not moved.
  std::string_view literal;
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::uint64_t offset = 0;
};

// The exact text a kind prints as in messages ("IDENT", "->", "=").
std::string_view token_kind_display(TokenKind kind);

// The keyword kind of a complete identifier text, or IDENT.
TokenKind lookup_identifier(std::string_view text);

// Whether the kind is that of a reserved word (def, match, self, ...), which cannot name a
// variable.
bool is_keyword(TokenKind kind);

}  // namespace orvalite
