#include "lexer/token.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace orvalite {

namespace {

// Indexed by kind.
constexpr std::string_view DISPLAY_NAMES[] = {
#define TOKEN(kind, display) display,
#define KEYWORD(kind, text, precedence) #kind,
#define OPERATOR(kind, text, precedence) text,
#include "lexer/tokens.def"
};

constexpr bool KEYWORD_KINDS[] = {
#define TOKEN(kind, display) false,
#define KEYWORD(kind, text, precedence) true,
#define OPERATOR(kind, text, precedence) false,
#include "lexer/tokens.def"
};

struct Keyword {
  std::string_view text;
  TokenKind kind;
};

constexpr Keyword KEYWORDS[] = {
#define KEYWORD(kind, text, precedence) {text, TokenKind::kind},
#include "lexer/tokens.def"
};

// Identifiers are looked up on every token, so the table is a perfect hash: a text of at most
// eight bytes is packed into one integer, a multiplier found at compile time sends every
// keyword to its own slot, and one comparison of length and packed text decides. The table has
// about twelve slots a keyword, so that the search finds a multiplier in a few tries, well inside
// what every compiler evaluates at compile time.
constexpr std::size_t LONGEST_KEYWORD = 8;
constexpr int SLOT_BITS = 9;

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

static_assert(std::ranges::all_of(KEYWORDS, [](const Keyword& keyword) {
  return keyword.text.size() <= LONGEST_KEYWORD;
}), "a keyword longer than LONGEST_KEYWORD does not pack into one integer");

constexpr KeywordHash KEYWORD_HASH = build_keyword_hash();
static_assert(KEYWORD_HASH.multiplier != 0, "no collision-free multiplier for the keywords");

}  // namespace

std::string_view token_kind_display(TokenKind kind) {
  return DISPLAY_NAMES[static_cast<std::size_t>(kind)];
}

bool is_keyword(TokenKind kind) { return KEYWORD_KINDS[static_cast<std::size_t>(kind)]; }

TokenKind lookup_identifier(std::string_view text) {
  if (text.size() > LONGEST_KEYWORD) {
    return TokenKind::IDENT;
  }
  const std::uint64_t packed = pack(text);
  const KeywordSlot& slot = KEYWORD_HASH.slots[slot_of(packed, KEYWORD_HASH.multiplier)];
  return slot.length == text.size() && slot.packed == packed ? slot.kind : TokenKind::IDENT;
}

}  // namespace orvalite
