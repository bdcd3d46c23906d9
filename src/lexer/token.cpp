#include "lexer/token.h"

#include <array>
#include <cstdint>
#include <iterator>

namespace orvalite {

namespace {

struct DisplayName {
  TokenKind kind;
  std::string_view text;
};

// Indexed by kind; the kind beside each name lets the compiler check the order.
constexpr DisplayName DISPLAY_NAMES[] = {
    {TokenKind::ILLEGAL, "ILLEGAL"},
    {TokenKind::EOF_, "EOF"},
    {TokenKind::NEWLINE, "NEWLINE"},
    {TokenKind::INDENT, "INDENT"},
    {TokenKind::DEDENT, "DEDENT"},
    {TokenKind::IDENT, "IDENT"},
    {TokenKind::NUMBER, "NUMBER"},
    {TokenKind::STRING, "STRING"},
    {TokenKind::TRIPLE_STRING, "TRIPLE_STRING"},
    {TokenKind::FSTRING, "FSTRING"},
    {TokenKind::DEF, "DEF"},
    {TokenKind::FN, "FN"},
    {TokenKind::RETURN, "RETURN"},
    {TokenKind::TRUE, "TRUE"},
    {TokenKind::FALSE, "FALSE"},
    {TokenKind::NONE, "NONE"},
    {TokenKind::ORV, "ORV"},
    {TokenKind::AWAIT, "AWAIT"},
    {TokenKind::ASYNC, "ASYNC"},
    {TokenKind::WITH, "WITH"},
    {TokenKind::AS, "AS"},
    {TokenKind::TRY, "TRY"},
    {TokenKind::EXCEPT, "EXCEPT"},
    {TokenKind::ELSE, "ELSE"},
    {TokenKind::FINALLY, "FINALLY"},
    {TokenKind::RAISE, "RAISE"},
    {TokenKind::IF, "IF"},
    {TokenKind::ELIF, "ELIF"},
    {TokenKind::FOR, "FOR"},
    {TokenKind::WHILE, "WHILE"},
    {TokenKind::IN, "IN"},
    {TokenKind::BREAK, "BREAK"},
    {TokenKind::CONTINUE, "CONTINUE"},
    {TokenKind::CLASS, "CLASS"},
    {TokenKind::SELF, "SELF"},
    {TokenKind::INIT, "INIT"},
    {TokenKind::MATCH, "MATCH"},
    {TokenKind::CASE, "CASE"},
    {TokenKind::AND, "AND"},
    {TokenKind::OR, "OR"},
    {TokenKind::NOT, "NOT"},
    {TokenKind::STRUCT, "STRUCT"},
    {TokenKind::IMPORT, "IMPORT"},
    {TokenKind::FROM, "FROM"},
    {TokenKind::ARROW, "->"},
    {TokenKind::ENUM, "ENUM"},
    {TokenKind::PROTOCOL, "PROTOCOL"},
    {TokenKind::ASSIGN, "="},
    {TokenKind::PLUS, "+"},
    {TokenKind::MINUS, "-"},
    {TokenKind::ASTERISK, "*"},
    {TokenKind::SLASH, "/"},
    {TokenKind::FLOOR_DIV, "//"},
    {TokenKind::PERCENT, "%"},
    {TokenKind::POWER, "**"},
    {TokenKind::EQ, "=="},
    {TokenKind::NOT_EQ, "!="},
    {TokenKind::LT, "<"},
    {TokenKind::LT_EQ, "<="},
    {TokenKind::GT, ">"},
    {TokenKind::GT_EQ, ">="},
    {TokenKind::DOLLAR, "$"},
    {TokenKind::AT, "@"},
    {TokenKind::COMMA, ","},
    {TokenKind::COLON, ":"},
    {TokenKind::DOT, "."},
    {TokenKind::LPAREN, "("},
    {TokenKind::RPAREN, ")"},
    {TokenKind::LBRACKET, "["},
    {TokenKind::RBRACKET, "]"},
    {TokenKind::LBRACE, "{"},
    {TokenKind::RBRACE, "}"},
    {TokenKind::UNDERSCORE, "_"},
    {TokenKind::PIPE, "|"},
};

static_assert(std::size(DISPLAY_NAMES) == TOKEN_KIND_COUNT);
static_assert([] {
  for (std::size_t i = 0; i < std::size(DISPLAY_NAMES); ++i) {
    if (static_cast<std::size_t>(DISPLAY_NAMES[i].kind) != i) {
      return false;
    }
  }
  return true;
}());

struct Keyword {
  std::string_view text;
  TokenKind kind;
};

// In the order of their kinds.
constexpr Keyword KEYWORDS[] = {
    {"def", TokenKind::DEF},
    {"fn", TokenKind::FN},
    {"return", TokenKind::RETURN},
    {"True", TokenKind::TRUE},
    {"False", TokenKind::FALSE},
    {"None", TokenKind::NONE},
    {"orv", TokenKind::ORV},
    {"await", TokenKind::AWAIT},
    {"async", TokenKind::ASYNC},
    {"with", TokenKind::WITH},
    {"as", TokenKind::AS},
    {"try", TokenKind::TRY},
    {"except", TokenKind::EXCEPT},
    {"else", TokenKind::ELSE},
    {"finally", TokenKind::FINALLY},
    {"raise", TokenKind::RAISE},
    {"if", TokenKind::IF},
    {"elif", TokenKind::ELIF},
    {"for", TokenKind::FOR},
    {"while", TokenKind::WHILE},
    {"in", TokenKind::IN},
    {"break", TokenKind::BREAK},
    {"continue", TokenKind::CONTINUE},
    {"class", TokenKind::CLASS},
    {"self", TokenKind::SELF},
    {"init", TokenKind::INIT},
    {"match", TokenKind::MATCH},
    {"case", TokenKind::CASE},
    {"and", TokenKind::AND},
    {"or", TokenKind::OR},
    {"not", TokenKind::NOT},
    {"struct", TokenKind::STRUCT},
    {"import", TokenKind::IMPORT},
    {"from", TokenKind::FROM},
    {"enum", TokenKind::ENUM},
    {"protocol", TokenKind::PROTOCOL},
};

// Identifiers are looked up on every token, so the table is a perfect hash: a text of at most
// eight bytes is packed into one integer, a multiplier found at compile time sends every
// keyword to its own slot, and one comparison of length and packed text decides.
constexpr std::size_t LONGEST_KEYWORD = 8;
constexpr int SLOT_BITS = 7;

constexpr std::uint64_t pack(std::string_view text) {
  std::uint64_t packed = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    packed |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  }
  return packed;
}

constexpr std::size_t slot_of(std::uint64_t packed, std::uint64_t multiplier) {
  return static_cast<std::size_t>((packed * multiplier) >> (64 - SLOT_BITS));
}

struct KeywordSlot {
  std::uint64_t packed = 0;
  std::size_t length = 0;
  TokenKind kind = TokenKind::IDENT;
};

struct KeywordHash {
  std::uint64_t multiplier = 0;
  std::array<KeywordSlot, std::size_t{1} << SLOT_BITS> slots{};
};

constexpr KeywordHash build_keyword_hash() {
  std::uint64_t multiplier = 0x9E3779B97F4A7C15;
  for (int attempt = 0; attempt < 10000; ++attempt) {
    KeywordHash hash{multiplier, {}};
    bool collision = false;
    for (const Keyword& keyword : KEYWORDS) {
      KeywordSlot& slot = hash.slots[slot_of(pack(keyword.text), multiplier)];
      if (slot.length != 0) {
        collision = true;
        break;
      }
      slot = KeywordSlot{pack(keyword.text), keyword.text.size(), keyword.kind};
    }
    if (!collision) {
      return hash;
    }
    multiplier += 0x2545F4914F6CDD1E;  // even step: the multiplier stays odd
  }
  return KeywordHash{};
}

constexpr KeywordHash KEYWORD_HASH = build_keyword_hash();
static_assert(KEYWORD_HASH.multiplier != 0, "no collision-free multiplier for the keywords");

}  // namespace

std::string_view token_kind_display(TokenKind kind) {
  return DISPLAY_NAMES[static_cast<std::size_t>(kind)].text;
}

bool is_keyword(TokenKind kind) {
  const auto number = static_cast<int>(kind);
  return number >= static_cast<int>(TokenKind::DEF) &&
         number <= static_cast<int>(TokenKind::PROTOCOL) && kind != TokenKind::ARROW;
}

TokenKind lookup_identifier(std::string_view text) {
  if (text.size() > LONGEST_KEYWORD) {
    return TokenKind::IDENT;
  }
  const std::uint64_t packed = pack(text);
  const KeywordSlot& slot = KEYWORD_HASH.slots[slot_of(packed, KEYWORD_HASH.multiplier)];
  return slot.length == text.size() && slot.packed == packed ? slot.kind : TokenKind::IDENT;
}

}  // namespace orvalite
