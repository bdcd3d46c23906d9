// Reading the next token: the dispatch on its first character, names, numbers and operators.
// Strings are read in strings.cpp, the layout of lines in layout.cpp.

#include "lexer/lexer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "lexer/char_classes.h"
#include "lexer/reading.h"
#include "lexer/source_text.h"

namespace orvalite {

namespace {

// What the first character of a token starts, so that one jump picks the rule.
enum class TokenStart : std::uint8_t {
  OTHER,
  END,
  NEWLINE,
  LETTER,
  LETTER_F,
  LETTER_R,
  DIGIT,
  QUOTE,
};

constexpr std::array<TokenStart, 128> TOKEN_STARTS = [] {
  std::array<TokenStart, 128> starts{};
  starts.fill(TokenStart::OTHER);
  for (std::size_t c = 0; c < starts.size(); ++c) {
    if (CHAR_CLASSES[c] & IDENT_START) {
      starts[c] = TokenStart::LETTER;
    } else if (CHAR_CLASSES[c] & DIGIT) {
      starts[c] = TokenStart::DIGIT;
    }
  }
  starts[0] = TokenStart::END;
  starts['\n'] = TokenStart::NEWLINE;
  starts['f'] = TokenStart::LETTER_F;
  starts['r'] = TokenStart::LETTER_R;
  starts['R'] = TokenStart::LETTER_R;
  starts['"'] = TokenStart::QUOTE;
  starts['\''] = TokenStart::QUOTE;
  return starts;
}();

struct Operator {
  std::string_view text;
  TokenKind kind;
};

constexpr Operator OPERATORS[] = {
#define OPERATOR(kind, text, precedence) {text, TokenKind::kind},
#include "lexer/tokens.def"
};

constexpr bool is_one_or_two_ascii_characters(std::string_view text) {
  const auto is_ascii = [](char c) { return c != 0 && static_cast<unsigned char>(c) < 0x80; };
  return (text.size() == 1 || text.size() == 2) && std::ranges::all_of(text, is_ascii);
}

static_assert(std::ranges::all_of(OPERATORS, is_one_or_two_ascii_characters, &Operator::text),
              "an operator is one or two ASCII characters");

// Kind of each ASCII character that is a one-character operator, ILLEGAL for the rest.
constexpr std::array<TokenKind, 128> ONE_CHAR_KINDS = [] {
  std::array<TokenKind, 128> kinds{};
  kinds.fill(TokenKind::ILLEGAL);
  for (const Operator& op : OPERATORS) {
    if (op.text.size() == 1) kinds[static_cast<unsigned char>(op.text[0])] = op.kind;
  }
  return kinds;
}();

// For each ASCII character, the two-character operator it starts, if any. No two of them share a
// first character.
struct PairOperator {
  char second = 0;
  TokenKind kind = TokenKind::ILLEGAL;
};

constexpr std::array<PairOperator, 128> PAIR_OPERATORS = [] {
  std::array<PairOperator, 128> pairs{};
  for (const Operator& op : OPERATORS) {
    if (op.text.size() == 2) {
      pairs[static_cast<unsigned char>(op.text[0])] = PairOperator{op.text[1], op.kind};
    }
  }
  return pairs;
}();

constexpr bool two_char_operators_start_apart() {
  for (const Operator& op : OPERATORS) {
    const auto first = static_cast<unsigned char>(op.text[0]);
    if (op.text.size() == 2 && PAIR_OPERATORS[first].kind != op.kind) return false;
  }
  return true;
}
static_assert(two_char_operators_start_apart(),
              "two two-character operators start with the same character");

}  // namespace

Lexer::Lexer(std::string_view source, bool keep_comments)
    : source_(well_formed_source(source)),
      length_(source_.size() - END_PADDING),
      keep_comments_(keep_comments) {
  read_char();
}

std::string_view Lexer::keep(std::string text) { return kept_texts_.emplace_back(std::move(text)); }

Token Lexer::next_token() {
  if (pending_dedents_ > 0) {
    --pending_dedents_;
    return Token{TokenKind::DEDENT, {}, line_, column_, position_};
  }
  if (at_line_start_) {
    at_line_start_ = false;
    if (std::optional<Token> token = line_start()) {
      return std::move(*token);
    }
  }
  // A comment yields no token: the newline that ends it does.
  for (;;) {
    if (has_class(ch_, BLANK)) {
      std::uint64_t end = next_byte_;
      while (has_class(source_[end], BLANK)) {
        ++end;
      }
      advance_on_line(end, end - byte_);
    }
    if (ch_ != '#') {
      break;
    }
    skip_to_line_end();
  }

  const Mark at = mark();
  switch (ch_ < TOKEN_STARTS.size() ? TOKEN_STARTS[ch_] : TokenStart::OTHER) {
    case TokenStart::END:
      return end_of_input(at);
    case TokenStart::NEWLINE: {
      // Placed at the end of the line it ends, where a missing `:` or `)` belongs.
      at_line_start_ = true;
      const std::uint64_t column = newline_column_;
      read_char();
      return Token{TokenKind::NEWLINE, "\n", at.line - 1, column, at.offset};
    }
    case TokenStart::LETTER_F:
      if (const char32_t quote = peek_byte(0); is_quote(quote)) {
        if (peek_byte(1) == quote && peek_byte(2) == quote) {
          return triple_interpolated_string(quote, at);
        }
        return interpolated_string(quote, at);
      }
      return identifier(at);
    case TokenStart::LETTER_R:
      if (is_quote(peek_byte(0))) return raw_string(at);
      return identifier(at);
    case TokenStart::LETTER:
      return identifier(at);
    case TokenStart::DIGIT:
      return number(at);
    case TokenStart::QUOTE:
      if (peek_byte(0) == ch_ && peek_byte(1) == ch_) {
        return triple_quoted_string(ch_, at);
      }
      return quoted_string(ch_, at);
    case TokenStart::OTHER:
      break;
  }
  return operator_or_illegal(at);
}

Token Lexer::identifier(Mark at) {
  std::uint64_t end = next_byte_;
  while (has_class(source_[end], IDENT_PART)) {
    ++end;
  }
  const std::string_view text = text_between(byte_, end);
  advance_on_line(end, end - byte_);
  return Token{lookup_identifier(text), text, at.line, at.column, at.offset};
}

Token Lexer::number(Mark at) {
  std::uint64_t end = next_byte_;
  while (has_class(source_[end], DIGIT)) {
    ++end;
  }
  if (source_[end] == '.' && has_class(source_[end + 1], DIGIT)) {
    end += 2;
    while (has_class(source_[end], DIGIT)) {
      ++end;
    }
  }
  const std::string_view text = text_between(byte_, end);
  advance_on_line(end, end - byte_);
  return Token{TokenKind::NUMBER, text, at.line, at.column, at.offset};
}

// An operator's display name is its text. Two-character operators are tried before one-character
// ones.
Token Lexer::operator_or_illegal(Mark at) {
  if (ch_ >= 0x80) {
    const std::string_view literal = text_between(byte_, next_byte_);
    read_char();
    return Token{TokenKind::ILLEGAL, literal, at.line, at.column, at.offset};
  }
  if (const PairOperator pair = PAIR_OPERATORS[ch_];
      pair.kind != TokenKind::ILLEGAL && peek_byte() == static_cast<unsigned char>(pair.second)) {
    read_char();
    read_char();
    return Token{pair.kind, token_kind_display(pair.kind), at.line, at.column, at.offset};
  }
  const TokenKind kind = ONE_CHAR_KINDS[ch_];
  const std::string_view literal = text_between(byte_, next_byte_);
  read_char();
  return Token{kind, literal, at.line, at.column, at.offset};
}

}  // namespace orvalite
