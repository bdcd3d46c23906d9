#include "lexer/lexer.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace orvalite {

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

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

// Each maximal ill-formed piece becomes one U+FFFD, so a lead byte followed by a bad byte does
// not swallow that byte.
std::vector<char32_t> decode_source(std::string_view source) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(source.data());
  const std::size_t size = source.size();
  std::vector<char32_t> chars;
  chars.reserve(size);
  std::size_t i = 0;
  if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    i = 3;
  }
  while (i < size) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      if (lead == 0) {
        break;
      }
      chars.push_back(lead);
      ++i;
      continue;
    }
    const auto* form =
        std::find_if(LEAD_BYTES.begin(), LEAD_BYTES.end(),
                     [lead](const LeadByte& b) { return lead >= b.first && lead <= b.last; });
    if (form == LEAD_BYTES.end()) {
      chars.push_back(REPLACEMENT_CHARACTER);
      ++i;
      continue;
    }
    // The payload bits of the lead byte: 5, 4 or 3 of them for lengths 2, 3 and 4.
    char32_t value = lead & (0x7F >> form->length);
    std::size_t used = 1;
    for (; used < form->length; ++used) {
      if (i + used >= size) {
        break;
      }
      const unsigned char next = bytes[i + used];
      const unsigned char min = used == 1 ? form->second_min : 0x80;
      const unsigned char max = used == 1 ? form->second_max : 0xBF;
      if (next < min || next > max) {
        break;
      }
      value = (value << 6) | (next & 0x3F);
    }
    chars.push_back(used == form->length ? value : REPLACEMENT_CHARACTER);
    i += used;
  }
  return chars;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

bool is_quote(char32_t c) { return c == '"' || c == '\''; }

// A `{` not doubled into `{{` makes a plain string an interpolated one.
bool has_lone_brace(std::span<const char32_t> raw) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '{') {
      if (i + 1 < raw.size() && raw[i + 1] == '{') {
        ++i;
      } else {
        return true;
      }
    }
  }
  return false;
}

// Unknown escapes and a trailing backslash keep their backslash.
std::string process_escapes(std::span<const char32_t> raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size()) {
      char escaped = 0;
      switch (raw[i + 1]) {
        case 'n':
          escaped = '\n';
          break;
        case 'r':
          escaped = '\r';
          break;
        case 't':
          escaped = '\t';
          break;
        case '\\':
          escaped = '\\';
          break;
        case '"':
          escaped = '"';
          break;
        case '\'':
          escaped = '\'';
          break;
        default:
          break;
      }
      if (escaped != 0) {
        out.push_back(escaped);
        ++i;
        continue;
      }
    }
    append_utf8(out, raw[i]);
  }
  return out;
}

struct Operator {
  std::string_view text;
  TokenKind kind;
};

// Two-character operators are tried before the one-character ones.
constexpr Operator TWO_CHAR_OPERATORS[] = {
    {"==", TokenKind::EQ},    {"!=", TokenKind::NOT_EQ}, {"<=", TokenKind::LT_EQ},
    {">=", TokenKind::GT_EQ}, {"->", TokenKind::ARROW},  {"//", TokenKind::FLOOR_DIV},
    {"**", TokenKind::POWER},
};

constexpr Operator ONE_CHAR_OPERATORS[] = {
    {"=", TokenKind::ASSIGN},   {"+", TokenKind::PLUS},     {"-", TokenKind::MINUS},
    {"*", TokenKind::ASTERISK}, {"/", TokenKind::SLASH},    {"%", TokenKind::PERCENT},
    {"<", TokenKind::LT},       {">", TokenKind::GT},       {"$", TokenKind::DOLLAR},
    {"@", TokenKind::AT},       {",", TokenKind::COMMA},    {":", TokenKind::COLON},
    {".", TokenKind::DOT},      {"(", TokenKind::LPAREN},   {")", TokenKind::RPAREN},
    {"[", TokenKind::LBRACKET}, {"]", TokenKind::RBRACKET}, {"{", TokenKind::LBRACE},
    {"}", TokenKind::RBRACE},
};

// Kind of each ASCII character that is a one-character operator, ILLEGAL for the rest.
constexpr std::array<TokenKind, 128> ONE_CHAR_KINDS = [] {
  std::array<TokenKind, 128> kinds{};
  kinds.fill(TokenKind::ILLEGAL);
  for (const Operator& op : ONE_CHAR_OPERATORS) {
    kinds[static_cast<unsigned char>(op.text[0])] = op.kind;
  }
  return kinds;
}();

}  // namespace

Lexer::Lexer(std::string_view source) : chars_(decode_source(source)) { read_char(); }

void Lexer::read_char() {
  ch_ = read_position_ < chars_.size() ? chars_[read_position_] : 0;
  position_ = read_position_;
  ++read_position_;
  if (ch_ == '\n') {
    ++line_;
    column_ = 0;
  } else {
    ++column_;
  }
}

char32_t Lexer::peek_char(std::uint64_t ahead) const {
  const std::uint64_t index = read_position_ + ahead;
  return index < chars_.size() ? chars_[index] : 0;
}

Lexer::Mark Lexer::mark() const { return Mark{line_, column_, position_}; }

std::string Lexer::text_between(std::uint64_t begin, std::uint64_t end) const {
  end = std::min<std::uint64_t>(end, chars_.size());
  std::string out;
  if (begin >= end) {
    return out;
  }
  out.reserve(end - begin);
  for (std::uint64_t i = begin; i < end; ++i) {
    append_utf8(out, chars_[i]);
  }
  return out;
}

void Lexer::skip_to_line_end() {
  while (ch_ != '\n' && ch_ != 0) {
    read_char();
  }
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
    while (ch_ == ' ' || ch_ == '\t' || ch_ == '\r') {
      read_char();
    }
    if (ch_ != '#') {
      break;
    }
    skip_to_line_end();
  }

  const Mark at = mark();
  if (ch_ == 0) {
    return end_of_input(at);
  }
  if (ch_ == '\n') {
    at_line_start_ = true;
    read_char();
    return Token{TokenKind::NEWLINE, "\n", at.line, at.column, at.offset};
  }
  if (is_quote(ch_)) {
    if (peek_char(0) == ch_ && peek_char(1) == ch_) {
      return triple_quoted_string(ch_, at);
    }
    return quoted_string(ch_, at);
  }
  if (ch_ == 'f' && is_quote(peek_char(0))) {
    const char32_t quote = peek_char(0);
    if (peek_char(1) == quote && peek_char(2) == quote) {
      return triple_interpolated_string(quote, at);
    }
    return interpolated_string(quote, at);
  }
  if (is_ascii_letter(ch_) || ch_ == '_') {
    return identifier(at);
  }
  if (is_ascii_digit(ch_)) {
    return number(at);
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
  std::uint64_t width = 0;
  while (ch_ == ' ') {
    read_char();
    ++width;
  }
  // A carriage return ending an otherwise blank line is the blank line of a CRLF file; it must
  // not close the enclosing block.
  const bool blank_crlf_line = ch_ == '\r' && (peek_char() == '\n' || peek_char() == 0);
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
  std::string text;
  while (is_ascii_letter(ch_) || is_ascii_digit(ch_) || ch_ == '_') {
    text.push_back(static_cast<char>(ch_));
    read_char();
  }
  const TokenKind kind = lookup_identifier(text);
  return Token{kind, std::move(text), at.line, at.column, at.offset};
}

Token Lexer::number(Mark at) {
  std::string text;
  while (is_ascii_digit(ch_)) {
    text.push_back(static_cast<char>(ch_));
    read_char();
  }
  if (ch_ == '.' && is_ascii_digit(peek_char())) {
    text.push_back('.');
    read_char();
    while (is_ascii_digit(ch_)) {
      text.push_back(static_cast<char>(ch_));
      read_char();
    }
  }
  return Token{TokenKind::NUMBER, std::move(text), at.line, at.column, at.offset};
}

// An unterminated quoted string is not an error: it runs to the end of the input.
Token Lexer::quoted_string(char32_t quote, Mark at) {
  const std::uint64_t begin = position_ + 1;
  read_char();
  while (ch_ != quote && ch_ != 0) {
    if (ch_ == '\\') {
      read_char();
    }
    read_char();
  }
  const std::uint64_t end = std::min<std::uint64_t>(position_, chars_.size());
  const std::span<const char32_t> raw(chars_.data() + begin, end - begin);
  read_char();
  std::string content = process_escapes(raw);
  if (!has_lone_brace(raw)) {
    return Token{TokenKind::STRING, std::move(content), at.line, at.column, at.offset};
  }
  std::string literal;
  literal.reserve(content.size() + 3);
  literal.push_back('i');
  append_utf8(literal, quote);
  literal += content;
  append_utf8(literal, quote);
  return Token{TokenKind::FSTRING, std::move(literal), at.line, at.column, at.offset};
}

Token Lexer::triple_quoted_string(char32_t quote, Mark at) {
  read_char();
  read_char();
  read_char();
  const std::uint64_t begin = position_;
  while (!(ch_ == quote && peek_char(0) == quote && peek_char(1) == quote)) {
    if (ch_ == 0) {
      return Token{TokenKind::ILLEGAL, "unclosed triple-quoted string", at.line, at.column,
                   at.offset};
    }
    read_char();
  }
  const std::span<const char32_t> raw(chars_.data() + begin, position_ - begin);
  std::string content = text_between(begin, position_);
  read_char();
  read_char();
  read_char();
  if (!has_lone_brace(raw)) {
    return Token{TokenKind::TRIPLE_STRING, std::move(content), at.line, at.column, at.offset};
  }
  std::string literal = "i";
  literal.append(3, static_cast<char>(quote));
  literal += content;
  literal.append(3, static_cast<char>(quote));
  return Token{TokenKind::FSTRING, std::move(literal), at.line, at.column, at.offset};
}

// The literal keeps the source text as written; the code generator takes it apart.
Token Lexer::interpolated_string(char32_t quote, Mark at) {
  read_char();
  read_char();
  while (ch_ != quote && ch_ != 0) {
    if (ch_ == '\\') {
      read_char();
    }
    read_char();
  }
  if (ch_ == 0) {
    return Token{TokenKind::ILLEGAL, text_between(at.offset, position_), at.line, at.column,
                 at.offset};
  }
  std::string literal = text_between(at.offset, position_ + 1);
  read_char();
  return Token{TokenKind::FSTRING, std::move(literal), at.line, at.column, at.offset};
}

Token Lexer::triple_interpolated_string(char32_t quote, Mark at) {
  for (int i = 0; i < 4; ++i) {
    read_char();
  }
  while (!(ch_ == quote && peek_char(0) == quote && peek_char(1) == quote)) {
    if (ch_ == 0) {
      return Token{TokenKind::ILLEGAL, text_between(at.offset, position_), at.line, at.column,
                   at.offset};
    }
    read_char();
  }
  std::string literal = text_between(at.offset, position_ + 3);
  read_char();
  read_char();
  read_char();
  return Token{TokenKind::FSTRING, std::move(literal), at.line, at.column, at.offset};
}

Token Lexer::operator_or_illegal(Mark at) {
  const char32_t next = peek_char();
  for (const Operator& op : TWO_CHAR_OPERATORS) {
    if (ch_ == static_cast<unsigned char>(op.text[0]) &&
        next == static_cast<unsigned char>(op.text[1])) {
      read_char();
      read_char();
      return Token{op.kind, std::string(op.text), at.line, at.column, at.offset};
    }
  }
  const TokenKind kind = ch_ < ONE_CHAR_KINDS.size() ? ONE_CHAR_KINDS[ch_] : TokenKind::ILLEGAL;
  std::string literal;
  append_utf8(literal, ch_);
  read_char();
  return Token{kind, std::move(literal), at.line, at.column, at.offset};
}

}  // namespace orvalite
