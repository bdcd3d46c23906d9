#include "lexer/lexer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace orvalite {

namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Lead bytes of multi-byte UTF-8 sequences. The allowed range of the second byte excludes
// overlong forms, surrogates and values above U+10FFFF; later bytes are always 0x80..0xBF.
struct LeadByte {
  unsigned char first;
  unsigned char last;
  unsigned char length;
  unsigned char second_min;
  unsigned char second_max;
};

constexpr std::array<LeadByte, 7> LEAD_BYTES = {{
    {0xC2, 0xDF, 2, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF4, 4, 0x80, 0xBF},
}};

// Zero bytes after the text: a scan stops at the first zero, and a peek up to two bytes past
// the next character stays inside the string.
constexpr std::size_t END_PADDING = 4;

std::uint64_t load_word(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Eight bytes at once: none has its high bit set and none is zero.
bool is_ascii_without_zero(std::uint64_t word) {
  constexpr std::uint64_t LOW_BITS = 0x0101010101010101;
  constexpr std::uint64_t HIGH_BITS = 0x8080808080808080;
  const bool has_zero_byte = ((word - LOW_BITS) & ~word & HIGH_BITS) != 0;
  return (word & HIGH_BITS) == 0 && !has_zero_byte;
}

// The source as the lexer reads it: without a leading byte-order mark, cut at the first zero
// byte, each maximal ill-formed piece replaced by U+FFFD (so a lead byte followed by a bad byte
// does not swallow that byte), then END_PADDING zero bytes.
std::string well_formed_source(std::string_view source) {
  if (source.starts_with(BYTE_ORDER_MARK)) {
    source.remove_prefix(BYTE_ORDER_MARK.size());
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(source.data());
  const std::size_t size = source.size();
  std::string out;
  out.reserve(size + END_PADDING);
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      const std::size_t start = i;
      while (i + 8 <= size && is_ascii_without_zero(load_word(bytes + i))) {
        i += 8;
      }
      while (i < size && bytes[i] < 0x80 && bytes[i] != 0) {
        ++i;
      }
      out.append(source.substr(start, i - start));
      if (i < size && bytes[i] == 0) {
        break;
      }
      continue;
    }
    const auto* form =
        std::find_if(LEAD_BYTES.begin(), LEAD_BYTES.end(),
                     [lead](const LeadByte& b) { return lead >= b.first && lead <= b.last; });
    if (form == LEAD_BYTES.end()) {
      out.append(REPLACEMENT_CHARACTER);
      ++i;
      continue;
    }
    std::size_t used = 1;
    while (used < form->length && i + used < size) {
      const unsigned char next = bytes[i + used];
      const unsigned char min = used == 1 ? form->second_min : 0x80;
      const unsigned char max = used == 1 ? form->second_max : 0xBF;
      if (next < min || next > max) {
        break;
      }
      ++used;
    }
    out.append(used == form->length ? source.substr(i, used) : REPLACEMENT_CHARACTER);
    i += used;
  }
  out.append(END_PADDING, '\0');
  return out;
}

enum CharClass : std::uint8_t {
  IDENT_START = 1,
  IDENT_PART = 2,
  DIGIT = 4,
  BLANK = 8,
};

// Indexed by byte; bytes of non-ASCII characters have no class.
constexpr std::array<std::uint8_t, 256> CHAR_CLASSES = [] {
  std::array<std::uint8_t, 256> classes{};
  for (char c = 'a'; c <= 'z'; ++c) {
    classes[c] = IDENT_START | IDENT_PART;
    classes[c - 'a' + 'A'] = IDENT_START | IDENT_PART;
  }
  classes['_'] = IDENT_START | IDENT_PART;
  for (char c = '0'; c <= '9'; ++c) {
    classes[c] = IDENT_PART | DIGIT;
  }
  for (char c : {' ', '\t', '\r'}) {
    classes[c] = BLANK;
  }
  return classes;
}();

bool has_class(char32_t c, CharClass char_class) {
  return c < 0x80 && (CHAR_CLASSES[c] & char_class) != 0;
}

bool has_class(char byte, CharClass char_class) {
  return (CHAR_CLASSES[static_cast<unsigned char>(byte)] & char_class) != 0;
}

// What the first character of a token starts, so that one jump picks the rule.
enum class TokenStart : std::uint8_t {
  OTHER,
  END,
  NEWLINE,
  LETTER,
  LETTER_F,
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
  starts['"'] = TokenStart::QUOTE;
  starts['\''] = TokenStart::QUOTE;
  return starts;
}();

bool is_quote(char32_t c) { return c == '"' || c == '\''; }

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// A plain string is interpolated when it holds a placeholder to fill in: a `{` not doubled into
// `{{`, closed by its `}`, around text that is no field of str.format.
bool has_interpolated_placeholder(std::string_view raw) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '{') continue;
    if (i + 1 < raw.size() && raw[i + 1] == '{') {
      ++i;
      continue;
    }
    const std::optional<std::size_t> close = placeholder_close(raw, i);
    if (!close) continue;
    if (!is_format_field(raw.substr(i + 1, *close - i - 1))) return true;
    i = *close;
  }
  return false;
}

// Unknown escapes and a trailing backslash keep their backslash.
std::string process_escapes(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size()) {
      if (const char escaped = quoted_string_escape(raw[i + 1])) {
        out.push_back(escaped);
        ++i;
        continue;
      }
    }
    out.push_back(raw[i]);
  }
  return out;
}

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

std::size_t field_expression_end(std::string_view text, std::size_t from) {
  int brackets = 0;
  char quote = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == '\\') {
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
      continue;
    }
    switch (c) {
      case '"':
      case '\'':
        quote = c;
        break;
      case '(':
      case '[':
      case '{':
        ++brackets;
        break;
      case ')':
      case ']':
        --brackets;
        break;
      case '}':
        if (brackets == 0) return i;
        --brackets;
        break;
      case ':':
        if (brackets == 0) return i;
        break;
      case '!':
        if (brackets == 0 && (i + 1 == text.size() || text[i + 1] != '=')) return i;
        break;
      default:
        break;
    }
  }
  return text.size();
}

std::optional<std::size_t> placeholder_close(std::string_view text, std::size_t open) {
  std::size_t i = field_expression_end(text, open + 1);
  if (i == text.size()) return std::nullopt;
  if (text[i] == '}') return i;
  // After the expression's `:` or `!`, only the braces of nested fields count.
  int spec_fields = 0;
  for (++i; i < text.size(); ++i) {
    if (text[i] == '{') {
      ++spec_fields;
    } else if (text[i] == '}' && spec_fields-- == 0) {
      return i;
    }
  }
  return std::nullopt;
}

bool is_format_field(std::string_view inside) {
  if (std::all_of(inside.begin(), inside.end(), [](char c) { return has_class(c, BLANK) || c == '\n'; })) {
    return true;
  }
  const std::string_view name = inside.substr(0, std::min(inside.find_first_of(":!.["), inside.size()));
  const auto is_digit = [](char c) { return has_class(c, DIGIT); };
  const std::size_t comma = name.find(',');
  if (comma == std::string_view::npos) return std::all_of(name.begin(), name.end(), is_digit);
  // A count of a regular expression: {2,5}, {2,} or {,5}.
  const std::string_view low = name.substr(0, comma);
  const std::string_view high = name.substr(comma + 1);
  return name.size() > 1 && inside.size() == name.size() &&
         std::all_of(low.begin(), low.end(), is_digit) &&
         std::all_of(high.begin(), high.end(), is_digit);
}

char quoted_string_escape(char next) {
  switch (next) {
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case '\\':
    case '"':
    case '\'':
      return next;
    default:
      return 0;
  }
}

std::optional<Diagnostic> find_nul_byte(std::string_view source) {
  if (source.starts_with(BYTE_ORDER_MARK)) {
    source.remove_prefix(BYTE_ORDER_MARK.size());
  }
  const std::size_t nul = source.find('\0');
  if (nul == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view before = source.substr(0, nul);
  const std::size_t line_start = before.rfind('\n') + 1;  // 0 when there is no newline
  const auto line = 1 + static_cast<std::uint64_t>(std::count(before.begin(), before.end(), '\n'));
  const std::string_view line_text = before.substr(line_start);
  const auto characters_before = static_cast<std::uint64_t>(std::count_if(
      line_text.begin(), line_text.end(), [](char c) { return !is_continuation_byte(c); }));
  const SourcePosition position{line, characters_before + 1};
  return Diagnostic{Phase::Lexer, DiagnosticKind::Syntax,
                    "source contains a NUL byte at " + position.text(), position};
}

std::optional<Diagnostic> token_diagnostic(const Token& token) {
  if (!is_unterminated_string(token)) return std::nullopt;
  return Diagnostic{Phase::Lexer, DiagnosticKind::Syntax, std::string(token.literal),
                    SourcePosition{token.line, token.column}};
}

Lexer::Lexer(std::string_view source)
    : source_(well_formed_source(source)), length_(source_.size() - END_PADDING) {
  read_char();
}

// The text is well-formed and holds no zero byte before the padding, so a zero lead byte is the
// end, where the byte index stays while the character index goes on growing.
inline void Lexer::read_char() {
  position_ = read_position_;
  ++read_position_;
  byte_ = next_byte_;
  const auto* bytes = reinterpret_cast<const unsigned char*>(source_.data()) + byte_;
  const unsigned char lead = bytes[0];
  if (lead < 0x80) {
    ch_ = lead;
    next_byte_ = byte_ + (lead != 0 ? 1 : 0);
  } else if (lead < 0xE0) {
    ch_ = (char32_t{lead & 0x1Fu} << 6) | (bytes[1] & 0x3Fu);
    next_byte_ = byte_ + 2;
  } else if (lead < 0xF0) {
    ch_ = (char32_t{lead & 0x0Fu} << 12) | (char32_t{bytes[1] & 0x3Fu} << 6) | (bytes[2] & 0x3Fu);
    next_byte_ = byte_ + 3;
  } else {
    ch_ = (char32_t{lead & 0x07u} << 18) | (char32_t{bytes[1] & 0x3Fu} << 12) |
          (char32_t{bytes[2] & 0x3Fu} << 6) | (bytes[3] & 0x3Fu);
    next_byte_ = byte_ + 4;
  }
  if (ch_ == '\n') {
    ++line_;
    newline_column_ = column_ + 1;
    column_ = 0;
  } else {
    ++column_;
  }
}

inline void Lexer::advance_on_line(std::uint64_t end, std::uint64_t count) {
  column_ += count - 1;
  read_position_ = position_ + count;
  next_byte_ = end;
  read_char();
}

char32_t Lexer::peek_byte(std::uint64_t ahead) const {
  return static_cast<unsigned char>(source_[next_byte_ + ahead]);
}

Lexer::Mark Lexer::mark() const { return Mark{line_, column_, position_, byte_}; }

std::string_view Lexer::text_between(std::uint64_t begin_byte, std::uint64_t end_byte) const {
  return std::string_view(source_.data() + begin_byte, end_byte - begin_byte);
}

std::string_view Lexer::keep(std::string text) { return kept_texts_.emplace_back(std::move(text)); }

void Lexer::skip_to_line_end() {
  if (ch_ == '\n' || ch_ == 0) {
    return;
  }
  std::uint64_t end = next_byte_;
  std::uint64_t count = 1;
  while (source_[end] != '\n' && source_[end] != 0) {
    count += is_continuation_byte(source_[end]) ? 0 : 1;
    ++end;
  }
  advance_on_line(end, count);
}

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

std::optional<Token> Lexer::line_start() {
  // Empty and comment-only lines have no indentation of their own.
  for (;;) {
    if (ch_ == '\n') {
      read_char();
    } else if (ch_ == '#') {
      skip_to_line_end();
    } else {
      break;
    }
  }
  const std::uint64_t line_offset = position_;
  if (ch_ == ' ') {
    std::uint64_t end = next_byte_;
    while (source_[end] == ' ') {
      ++end;
    }
    advance_on_line(end, end - byte_);
  }
  const std::uint64_t width = position_ - line_offset;
  // A carriage return ending an otherwise blank line is the blank line of a CRLF file; it must
  // not close the enclosing block.
  const bool blank_crlf_line = ch_ == '\r' && (peek_byte() == '\n' || peek_byte() == 0);
  if (ch_ == '\n' || ch_ == '#' || ch_ == 0 || blank_crlf_line) {
    return std::nullopt;
  }
  if (ch_ == '\t') {
    return Token{TokenKind::ILLEGAL, "tab character not allowed", line_, column_, position_};
  }
  if (width > indent_stack_.back()) {
    indent_stack_.push_back(width);
    return Token{TokenKind::INDENT, {}, line_, 1, line_offset};
  }
  if (width == indent_stack_.back()) {
    return std::nullopt;
  }
  std::uint64_t removed = 0;
  while (indent_stack_.size() > 1 && indent_stack_.back() > width) {
    indent_stack_.pop_back();
    ++removed;
  }
  if (indent_stack_.back() != width) {
    return Token{TokenKind::ILLEGAL, "indentation does not match any outer indentation level",
                 line_, column_, position_};
  }
  pending_dedents_ = removed - 1;
  return Token{TokenKind::DEDENT, {}, line_, 1, line_offset};
}

// Every call at the end closes one more level; a level closed while others stay open owes as
// many DEDENTs as levels remain, which the parser absorbs.
Token Lexer::end_of_input(Mark at) {
  if (indent_stack_.size() > 1) {
    indent_stack_.pop_back();
    if (indent_stack_.size() > 1) {
      pending_dedents_ = indent_stack_.size() - 2;
      return Token{TokenKind::DEDENT, {}, at.line, at.column, at.offset};
    }
  }
  return Token{TokenKind::EOF_, {}, at.line, at.column, at.offset};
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

// A quoted string ends on its own line; a line break inside it is written \n.
Token Lexer::quoted_string(char32_t quote, Mark at) {
  const std::uint64_t begin = next_byte_;
  read_char();
  while (ch_ != quote && ch_ != 0 && ch_ != '\n') {
    if (ch_ == '\\') {
      read_char();
    }
    read_char();
  }
  if (ch_ != quote) return unterminated_string(at);
  const std::string_view raw = std::string_view(source_).substr(begin, byte_ - begin);
  read_char();
  const bool has_escape = raw.find('\\') != std::string_view::npos;
  if (!has_interpolated_placeholder(raw)) {
    const std::string_view content = has_escape ? keep(process_escapes(raw)) : raw;
    return Token{TokenKind::STRING, content, at.line, at.column, at.offset};
  }
  std::string literal;
  literal.reserve(raw.size() + 3);
  literal.push_back('i');
  literal.push_back(static_cast<char>(quote));
  literal += has_escape ? process_escapes(raw) : std::string(raw);
  literal.push_back(static_cast<char>(quote));
  return Token{TokenKind::FSTRING, keep(std::move(literal)), at.line, at.column, at.offset};
}

Token Lexer::triple_quoted_string(char32_t quote, Mark at) {
  read_char();
  read_char();
  read_char();
  const std::uint64_t begin = byte_;
  while (!(ch_ == quote && peek_byte(0) == quote && peek_byte(1) == quote)) {
    if (ch_ == 0) return unterminated_string(at);
    read_char();
  }
  const std::string_view content = text_between(begin, byte_);
  read_char();
  read_char();
  read_char();
  if (!has_interpolated_placeholder(content)) {
    return Token{TokenKind::TRIPLE_STRING, content, at.line, at.column, at.offset};
  }
  std::string literal = "i";
  literal.append(3, static_cast<char>(quote));
  literal += content;
  literal.append(3, static_cast<char>(quote));
  return Token{TokenKind::FSTRING, keep(std::move(literal)), at.line, at.column, at.offset};
}

// The literal keeps the source text as written; the code generator takes it apart.
Token Lexer::interpolated_string(char32_t quote, Mark at) {
  read_char();
  read_char();
  while (ch_ != quote && ch_ != 0 && ch_ != '\n') {
    if (ch_ == '\\') {
      read_char();
    }
    read_char();
  }
  if (ch_ != quote) return unterminated_string(at);
  const std::string_view literal = text_between(at.byte, byte_ + 1);
  read_char();
  return Token{TokenKind::FSTRING, literal, at.line, at.column, at.offset};
}

Token Lexer::triple_interpolated_string(char32_t quote, Mark at) {
  for (int i = 0; i < 4; ++i) {
    read_char();
  }
  while (!(ch_ == quote && peek_byte(0) == quote && peek_byte(1) == quote)) {
    if (ch_ == 0) return unterminated_string(at);
    read_char();
  }
  const std::string_view literal = text_between(at.byte, byte_ + 3);
  read_char();
  read_char();
  read_char();
  return Token{TokenKind::FSTRING, literal, at.line, at.column, at.offset};
}

// The rest of the line (or, for a triple-quoted string, of the input) is consumed with it.
Token Lexer::unterminated_string(Mark at) {
  std::string message(UNTERMINATED_STRING);
  message += std::to_string(at.line) + ":" + std::to_string(at.column);
  return Token{TokenKind::ILLEGAL, keep(std::move(message)), at.line, at.column, at.offset};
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
