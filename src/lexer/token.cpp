#include "lexer/token.h"

#include <array>
#include <span>

namespace orvalite {

namespace {

constexpr std::array<std::string_view, TOKEN_KIND_COUNT> DISPLAY_NAMES = {
    "ILLEGAL", "EOF",      "NEWLINE",
    "INDENT",  "DEDENT",   "IDENT",
    "NUMBER",  "STRING",   "TRIPLE_STRING",
    "FSTRING", "DEF",      "FN",
    "RETURN",  "TRUE",     "FALSE",
    "NONE",    "ORV",      "AWAIT",
    "ASYNC",   "WITH",     "AS",
    "TRY",     "EXCEPT",   "ELSE",
    "FINALLY", "RAISE",    "IF",
    "ELIF",    "FOR",      "WHILE",
    "IN",      "BREAK",    "CONTINUE",
    "CLASS",   "SELF",     "INIT",
    "MATCH",   "CASE",     "AND",
    "OR",      "NOT",      "STRUCT",
    "IMPORT",  "FROM",     "->",
    "ENUM",    "PROTOCOL", "=",
    "+",       "-",        "*",
    "/",       "//",       "%",
    "**",      "==",       "!=",
    "<",       "<=",       ">",
    ">=",      "$",        "@",
    ",",       ":",        ".",
    "(",       ")",        "[",
    "]",       "{",        "}",
    "_",
};

struct Keyword {
  std::string_view text;
  TokenKind kind;
};

// Grouped by length so a lookup compares the length once and then only same-length texts.
constexpr Keyword KEYWORDS_2[] = {{"fn", TokenKind::FN},
                                  {"as", TokenKind::AS},
                                  {"if", TokenKind::IF},
                                  {"in", TokenKind::IN},
                                  {"or", TokenKind::OR}};
constexpr Keyword KEYWORDS_3[] = {{"def", TokenKind::DEF}, {"orv", TokenKind::ORV},
                                  {"try", TokenKind::TRY}, {"for", TokenKind::FOR},
                                  {"and", TokenKind::AND}, {"not", TokenKind::NOT}};
constexpr Keyword KEYWORDS_4[] = {{"True", TokenKind::TRUE}, {"None", TokenKind::NONE},
                                  {"with", TokenKind::WITH}, {"else", TokenKind::ELSE},
                                  {"elif", TokenKind::ELIF}, {"self", TokenKind::SELF},
                                  {"init", TokenKind::INIT}, {"case", TokenKind::CASE},
                                  {"from", TokenKind::FROM}, {"enum", TokenKind::ENUM}};
constexpr Keyword KEYWORDS_5[] = {{"False", TokenKind::FALSE}, {"await", TokenKind::AWAIT},
                                  {"async", TokenKind::ASYNC}, {"raise", TokenKind::RAISE},
                                  {"while", TokenKind::WHILE}, {"break", TokenKind::BREAK},
                                  {"class", TokenKind::CLASS}, {"match", TokenKind::MATCH}};
constexpr Keyword KEYWORDS_6[] = {{"return", TokenKind::RETURN},
                                  {"except", TokenKind::EXCEPT},
                                  {"struct", TokenKind::STRUCT},
                                  {"import", TokenKind::IMPORT}};
constexpr Keyword KEYWORDS_7[] = {{"finally", TokenKind::FINALLY}};
constexpr Keyword KEYWORDS_8[] = {{"continue", TokenKind::CONTINUE},
                                  {"protocol", TokenKind::PROTOCOL}};

std::span<const Keyword> keywords_of_length(std::size_t length) {
  switch (length) {
    case 2:
      return KEYWORDS_2;
    case 3:
      return KEYWORDS_3;
    case 4:
      return KEYWORDS_4;
    case 5:
      return KEYWORDS_5;
    case 6:
      return KEYWORDS_6;
    case 7:
      return KEYWORDS_7;
    case 8:
      return KEYWORDS_8;
    default:
      return {};
  }
}

}  // namespace

std::string_view token_kind_display(TokenKind kind) {
  return DISPLAY_NAMES[static_cast<std::size_t>(kind)];
}

TokenKind lookup_identifier(std::string_view text) {
  for (const Keyword& keyword : keywords_of_length(text.size())) {
    if (keyword.text == text) {
      return keyword.kind;
    }
  }
  return TokenKind::IDENT;
}

}  // namespace orvalite
