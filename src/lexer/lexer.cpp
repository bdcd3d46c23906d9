// Reading the next token: the dispatch on its first character, names, numbers and operators.
// Strings are read in strings.cpp, the layout of lines in layout.cpp.

#include "lexer/lexer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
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
  // Only the lowercase letter is singled out here, while both cases of the raw prefix are: `F"x"`
  // is therefore read as the name `F` followed by a string.
  LETTER_F,
  LETTER_R,
  DIGIT,
  QUOTE,
};

// The exact characters are set after the loop because the loop has already classed `f`, `r` and
// `R` as plain letters; in the other order the string prefixes would be lost.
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

// Each OPERATOR entry of tokens.def becomes a pair of text and kind; the precedence is dropped, as
// reading a token does not need it.
constexpr Operator OPERATORS[] = {
#define OPERATOR(kind, text, precedence) {text, TokenKind::kind},
#include "lexer/tokens.def"
};

// operator_or_illegal compares no further than the third character, so raising this limit means
// extending the comparison there as well.
constexpr std::size_t LONGEST_OPERATOR = 3;

// Zero is refused because it marks the end of the input, and bytes from 0x80 up because they would
// index past the 128 entries of the tables below.
constexpr bool is_short_ascii_text(std::string_view text) {
  const auto is_ascii = [](char c) { return c != 0 && static_cast<unsigned char>(c) < 0x80; };
  return !text.empty() && text.size() <= LONGEST_OPERATOR && std::ranges::all_of(text, is_ascii);
}

static_assert(std::ranges::all_of(OPERATORS, is_short_ascii_text, &Operator::text),
              "an operator is one to LONGEST_OPERATOR ASCII characters");

// Kind of each ASCII character that is a one-character operator, ILLEGAL for the rest.
constexpr std::array<TokenKind, 128> ONE_CHAR_KINDS = [] {
  std::array<TokenKind, 128> kinds{};
  kinds.fill(TokenKind::ILLEGAL);
  for (const Operator& op : OPERATORS) {
    if (op.text.size() == 1) kinds[static_cast<unsigned char>(op.text[0])] = op.kind;
  }
  return kinds;
}();

// For each ASCII character, the operators of more than one character that start with it, longest
// first, so that the first whose text follows is the longest one there (`<<` before `<`, and
// `<=` and `<<` apart).
constexpr std::size_t MOST_SHARING_A_FIRST_CHARACTER = 4;

// Only the first `count` entries hold operators; the rest are empty and must not be matched.
struct LongOperators {
  std::array<Operator, MOST_SHARING_A_FIRST_CHARACTER> operators{};
  std::size_t count = 0;
};

constexpr std::array<LongOperators, 128> LONG_OPERATORS = [] {
  std::array<LongOperators, 128> table{};
  for (const Operator& op : OPERATORS) {
    if (op.text.size() < 2) continue;
    LongOperators& entry = table[static_cast<unsigned char>(op.text[0])];
    // Not a constant, so the table fails to compile when it overflows.
    if (entry.count == MOST_SHARING_A_FIRST_CHARACTER) throw "too many operators share a first character";
    std::size_t at = entry.count++;
    // An insertion sort by falling length: a three-character operator arriving after two of two
    // characters shifts both up and lands at index 0. Operators of equal length keep their order
    // in tokens.def, since the comparison is strict.
    for (; at > 0 && entry.operators[at - 1].text.size() < op.text.size(); --at) {
      entry.operators[at] = entry.operators[at - 1];
    }
    entry.operators[at] = op;
  }
  return table;
}();

}  // namespace

// Members are initialised in the order of their declaration, so source_ already holds the padded
// copy when length_ is computed from it. Reading one character then makes ch_ valid, which
// next_token relies on.
Lexer::Lexer(std::string_view source, bool keep_comments)
    : source_(well_formed_source(source)),
      length_(source_.size() - END_PADDING),
      keep_comments_(keep_comments) {
  read_char();
}

std::string_view Lexer::keep(std::string text) { return kept_texts_.emplace_back(std::move(text)); }

// Owed DEDENTs come first, then the indentation of a new line, then the token itself. With indents
// 0, 4 and 8 open, a line at column 1 makes line_start return one DEDENT and leave one pending;
// the next call returns that one, and the call after it reads the line's first token.
Token Lexer::next_token() {
  if (pending_dedents_ > 0) {
    --pending_dedents_;
    return Token{TokenKind::DEDENT, {}, line_, column_, position_};
  }
  if (at_line_start_) {
    // Cleared before the call, because line_start often returns nothing and the rest of the line
    // must not be measured as indentation again.
    at_line_start_ = false;
    if (std::optional<Token> token = line_start()) {
      return std::move(*token);
    }
  }
  // A comment yields no token: the newline that ends it does. Inside brackets a line break
  // yields none either, and a backslash joins its line with the next.
  for (;;) {
    if (has_class(ch_, BLANK)) {
      std::uint64_t end = next_byte_;
      while (has_class(source_[end], BLANK)) {
        ++end;
      }
      // Blanks are one byte each, so the distance in bytes is also the count of characters. The
      // same holds for the ASCII names and numbers below.
      advance_on_line(end, end - byte_);
    }
    if (ch_ == '#') {
      skip_to_line_end();
    } else if (ch_ == '\n' && !open_brackets_.empty()) {
      // at_line_start_ stays false, so the indentation of a line inside brackets is skipped as
      // blanks and opens or closes no block. The same goes for a line joined by a backslash.
      read_char();
    } else if (ch_ == '\\') {
      if (std::optional<Token> misplaced = line_continuation(mark())) return std::move(*misplaced);
    } else {
      break;
    }
  }

  // Taken once the blanks and comments are behind, so that the token's position is that of its own
  // first character.
  const Mark at = mark();
  switch (ch_ < TOKEN_STARTS.size() ? TOKEN_STARTS[ch_] : TokenStart::OTHER) {
    case TokenStart::END:
      return end_of_input(at);
    case TokenStart::NEWLINE: {
      // Placed at the end of the line it ends, where a missing `:` or `)` belongs.
      at_line_start_ = true;
      // Saved before reading on, since a newline straight after this one would replace it. The
      // current line number already counts the line that follows, hence the `- 1` below.
      const std::uint64_t column = newline_column_;
      read_char();
      return Token{TokenKind::NEWLINE, "\n", at.line - 1, column, at.offset};
    }
    case TokenStart::LETTER_F:
      if (const char32_t quote = peek_byte(0); is_quote(quote)) {
        // Three equal quotes are needed: `f""` followed by anything else fails the last peek and
        // is read as an empty one-line string.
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

// The first character is known to be a letter or underscore, so the scan begins after it. It stops
// at any non-ASCII byte: `naïve` gives the name `na`, an ILLEGAL token for `ï` and the name `ve`.
Token Lexer::identifier(Mark at) {
  std::uint64_t end = next_byte_;
  while (has_class(source_[end], IDENT_PART)) {
    ++end;
  }
  // Sliced before advancing, which moves byte_.
  const std::string_view text = text_between(byte_, end);
  advance_on_line(end, end - byte_);
  return Token{lookup_identifier(text), text, at.line, at.column, at.offset};
}

namespace {

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) {
  return is_decimal_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool is_octal_digit(char c) { return c >= '0' && c <= '7'; }
bool is_binary_digit(char c) { return c == '0' || c == '1'; }

// The keywords that may follow a number with nothing between: `1if x else 2`, `1or 2`.
constexpr std::string_view WORDS_AFTER_NUMBER[] = {"and", "else", "for", "if", "in", "is", "not",
                                                   "or"};

}  // namespace

// `1_000` is read to its end, as each underscore has a digit after it. For `1_` or `1__0` the
// result is the position of the first underscore; as that is a name character, number_fault then
// passes over the rest.
std::uint64_t Lexer::digits_end(std::uint64_t from, bool (*is_digit)(char), bool& malformed) const {
  std::uint64_t end = from;
  while (is_digit(source_[end])) {
    ++end;
    if (source_[end] == '_') {
      if (!is_digit(source_[end + 1])) {
        malformed = true;
        return end;
      }
      ++end;
    }
  }
  return end;
}

Token Lexer::number(Mark at) {
  const char after_zero = static_cast<char>(peek_byte());
  // At the end of the input the peek gives 0, which is not found because the view excludes the
  // literal's terminating zero.
  if (ch_ == '0' && std::string_view("xXoObB").find(after_zero) != std::string_view::npos) {
    return prefixed_number(at);
  }
  bool malformed = false;
  std::uint64_t end = digits_end(byte_, is_decimal_digit, malformed);
  const std::string_view whole = text_between(byte_, end);
  bool is_float = false;
  // The point joins the number only when a digit follows, so `1.x` gives the number `1` and leaves
  // the point for the next token.
  if (!malformed && source_[end] == '.' && is_decimal_digit(source_[end + 1])) {
    end = digits_end(end + 1, is_decimal_digit, malformed);
    is_float = true;
  }
  if (!malformed && (source_[end] == 'e' || source_[end] == 'E')) {
    // Looked ahead in a variable of its own, so that `end` stays on the `e` when no digits follow:
    // `2e-3` is one float, while `1e+` ends as an invalid decimal literal.
    std::uint64_t exponent = end + 1;
    if (source_[exponent] == '+' || source_[exponent] == '-') ++exponent;
    // Without digits the `e` is left to the check of what follows the number (`1else`).
    if (is_decimal_digit(source_[exponent])) {
      end = digits_end(exponent, is_decimal_digit, malformed);
      is_float = true;
    }
  }
  if (malformed) return malformed_number(at, end, "decimal");
  // `0_0` is zero, but `012` would read as octal in other languages.
  if (!is_float && whole.starts_with('0') &&
      whole.find_first_not_of("0_") != std::string_view::npos) {
    // Floats do not come here, so `01.5` is accepted while `01` is not.
    return number_fault(
        at, end,
        "leading zeros in decimal integer literals are not permitted; use an 0o prefix for octal "
        "integers");
  }
  return finish_number(at, end, "decimal");
}

Token Lexer::prefixed_number(Mark at) {
  // Setting this bit turns `X`, `O` and `B` into lower case. number() has admitted no other
  // letters, so what is neither `x` nor `o` is `b`.
  const char prefix = static_cast<char>(peek_byte() | 0x20);
  bool (*is_digit)(char) = prefix == 'x'   ? is_hex_digit
                           : prefix == 'o' ? is_octal_digit
                                           : is_binary_digit;
  const std::string_view base = prefix == 'x'   ? "hexadecimal"
                                : prefix == 'o' ? "octal"
                                                : "binary";
  // An underscore may stand between the prefix and the first digit: `0x_ff`.
  const std::uint64_t first = source_[byte_ + 2] == '_' ? byte_ + 3 : byte_ + 2;
  bool malformed = false;
  const std::uint64_t end = digits_end(first, is_digit, malformed);
  // Checked before the test for missing digits, so that `0o8` names the digit 8 instead of being
  // merely invalid. In `0b12` the scan stops at the 2, which is then reported.
  if (!malformed && is_decimal_digit(source_[end])) {
    std::string message = "invalid digit '";
    message += source_[end];
    message += "' in ";
    message += base;
    message += " literal";
    return number_fault(at, end, std::move(message));
  }
  // `0x` and `0x__f` both end here: no digit stands at `first`, as only one underscore is skipped
  // after the prefix.
  if (malformed || end == first) return malformed_number(at, end, base);
  return finish_number(at, end, base);
}

std::uint64_t Lexer::word_end(std::uint64_t from) const {
  while (has_class(source_[from], IDENT_PART)) {
    ++from;
  }
  return from;
}

// The whole word is compared, so `1if` gives the number `1` but `1ifx` is malformed. Hexadecimal
// digits are taken first: `0xfor` is the number `0xf` followed by `or`.
Token Lexer::finish_number(Mark at, std::uint64_t end, std::string_view base) {
  const std::string_view word = text_between(end, word_end(end));
  if (!word.empty() &&
      std::ranges::find(WORDS_AFTER_NUMBER, word) == std::end(WORDS_AFTER_NUMBER)) {
    return malformed_number(at, end, base);
  }
  const std::string_view text = text_between(byte_, end);
  advance_on_line(end, end - byte_);
  return Token{TokenKind::NUMBER, text, at.line, at.column, at.offset};
}

Token Lexer::malformed_number(Mark at, std::uint64_t end, std::string_view base) {
  return number_fault(at, end, "invalid " + std::string(base) + " literal");
}

Token Lexer::number_fault(Mark at, std::uint64_t end, std::string message) {
  // The number and the name joined to it are passed over as one.
  const std::uint64_t past = word_end(end);
  advance_on_line(past, past - byte_);
  return fault(std::move(message), at.line, at.column, at.offset);
}

// The message is built at run time, so it goes through keep() for the token's literal to view. The
// last field marks the token for is_lexer_fault, and the count lets end_of_input tell whether a
// fault came after a bracket was opened. The ILLEGAL tokens built directly in line_start and
// operator_or_illegal do neither.
Token Lexer::fault(std::string message, std::uint64_t line, std::uint64_t column,
                   std::uint64_t offset) {
  message += " at ";
  message += SourcePosition{line, column}.text();
  ++faults_;
  return Token{TokenKind::ILLEGAL, keep(std::move(message)), line, column, offset, true};
}

std::optional<Token> Lexer::line_continuation(Mark at) {
  const char32_t next = peek_byte();
  // From here the character after the backslash is the current one, and a peek sees the one after
  // that. On a fault only the backslash has been passed over, so lexing resumes with the character
  // behind it.
  read_char();
  if (next == '\n' || (next == '\r' && peek_byte() == '\n')) {
    // A CRLF break takes two reads, one for each of its characters.
    if (next == '\r') read_char();
    read_char();
    return std::nullopt;
  }
  if (next == 0) return fault("unexpected EOF while parsing", at.line, at.column, at.offset);
  return fault("unexpected character after line continuation character", at.line, at.column,
               at.offset);
}

// Expects one of the six bracket kinds, which is why opener_of can treat every remaining closer as
// a brace.
Token Lexer::bracket(Token token) {
  const auto opener_of = [](TokenKind closer) {
    switch (closer) {
      case TokenKind::RPAREN:
        return TokenKind::LPAREN;
      case TokenKind::RBRACKET:
        return TokenKind::LBRACKET;
      default:
        return TokenKind::LBRACE;
    }
  };
  if (token.kind == TokenKind::LPAREN || token.kind == TokenKind::LBRACKET ||
      token.kind == TokenKind::LBRACE) {
    open_brackets_.push_back(OpenBracket{token, faults_});
    return token;
  }
  if (open_brackets_.empty()) {
    return fault("unmatched '" + std::string(token.literal) + "'", token.line, token.column,
                 token.offset);
  }
  // Copied, because pop_back destroys the entry. The opener is used up even when the closer does
  // not match, so `([)]` reports both closers and leaves nothing open.
  const Token open = open_brackets_.back().token;
  open_brackets_.pop_back();
  if (open.kind == opener_of(token.kind)) return token;
  std::string message = "closing parenthesis '" + std::string(token.literal) +
                        "' does not match opening parenthesis '" + std::string(open.literal) + "'";
  if (open.line != token.line) message += " on line " + std::to_string(open.line);
  return fault(std::move(message), token.line, token.column, token.offset);
}

// An operator's display name is its text. The longest operator that the text starts with is
// read.
Token Lexer::operator_or_illegal(Mark at) {
  // Must come before the table lookups, which have entries for ASCII only. The slice covers all
  // the bytes of the character, so one character gives one ILLEGAL token.
  if (ch_ >= 0x80) {
    const std::string_view literal = text_between(byte_, next_byte_);
    read_char();
    return Token{TokenKind::ILLEGAL, literal, at.line, at.column, at.offset};
  }
  const LongOperators& candidates = LONG_OPERATORS[ch_];
  for (std::size_t i = 0; i < candidates.count; ++i) {
    // The table index has already matched the first character, and these texts have at least two,
    // so text[1] exists.
    const std::string_view text = candidates.operators[i].text;
    // The padding after the text lets the peeks run past its end.
    if (peek_byte(0) != static_cast<unsigned char>(text[1]) ||
        (text.size() == 3 && peek_byte(1) != static_cast<unsigned char>(text[2]))) {
      continue;
    }
    for (std::size_t read = 0; read < text.size(); ++read) read_char();
    const TokenKind kind = candidates.operators[i].kind;
    return Token{kind, token_kind_display(kind), at.line, at.column, at.offset};
  }
  // A character that is no operator gets ILLEGAL from the table and is returned with itself as the
  // literal.
  const TokenKind kind = ONE_CHAR_KINDS[ch_];
  const std::string_view literal = text_between(byte_, next_byte_);
  read_char();
  switch (kind) {
    case TokenKind::LPAREN:
    case TokenKind::RPAREN:
    case TokenKind::LBRACKET:
    case TokenKind::RBRACKET:
    case TokenKind::LBRACE:
    case TokenKind::RBRACE:
      return bracket(Token{kind, literal, at.line, at.column, at.offset});
    default:
      return Token{kind, literal, at.line, at.column, at.offset};
  }
}

}  // namespace orvalite
