// Quoted strings, plain and interpolated, and the reading of their text that the parser shares.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lexer/char_classes.h"
#include "lexer/lexer.h"
#include "lexer/reading.h"

namespace orvalite {

namespace {

// The message of a string whose closing quote is missing: this, followed by the line and column
// of the opening quote (or of the `f`).
constexpr std::string_view UNTERMINATED_STRING = "unterminated string starting at ";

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

// A quoted string ends on its own line; a line break inside it is written \n.
bool Lexer::read_to_closing_quote(char32_t quote) {
  while (ch_ != quote && ch_ != 0 && ch_ != '\n') {
    if (ch_ == '\\') {
      read_char();
    }
    read_char();
  }
  return ch_ == quote;
}

bool Lexer::read_to_closing_triple_quote(char32_t quote) {
  while (!(ch_ == quote && peek_byte(0) == quote && peek_byte(1) == quote)) {
    if (ch_ == 0) return false;
    read_char();
  }
  return true;
}

Token Lexer::quoted_string(char32_t quote, Mark at) {
  const std::uint64_t begin = next_byte_;
  read_char();
  if (!read_to_closing_quote(quote)) return unterminated_string(at);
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

// The text between three quotes, from the first of them to past the last; absent when the
// closing ones are missing.
std::optional<std::string_view> Lexer::triple_quoted_text(char32_t quote) {
  read_char();
  read_char();
  read_char();
  const std::uint64_t begin = byte_;
  if (!read_to_closing_triple_quote(quote)) return std::nullopt;
  const std::string_view content = text_between(begin, byte_);
  read_char();
  read_char();
  read_char();
  return content;
}

Token Lexer::triple_quoted_string(char32_t quote, Mark at) {
  const std::optional<std::string_view> text = triple_quoted_text(quote);
  if (!text) return unterminated_string(at);
  const std::string_view content = *text;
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
  if (!read_to_closing_quote(quote)) return unterminated_string(at);
  const std::string_view literal = text_between(at.byte, byte_ + 1);
  read_char();
  return Token{TokenKind::FSTRING, literal, at.line, at.column, at.offset};
}

Token Lexer::triple_interpolated_string(char32_t quote, Mark at) {
  for (int i = 0; i < 4; ++i) {
    read_char();
  }
  if (!read_to_closing_triple_quote(quote)) return unterminated_string(at);
  const std::string_view literal = text_between(at.byte, byte_ + 3);
  read_char();
  read_char();
  read_char();
  return Token{TokenKind::FSTRING, literal, at.line, at.column, at.offset};
}

// r"..." keeps every backslash as written and is never interpolated: the text of a regular
// expression or a Windows path. A backslash still keeps the quote after it inside the string.
Token Lexer::raw_string(Mark at) {
  read_char();
  const char32_t quote = ch_;
  if (peek_byte(0) == quote && peek_byte(1) == quote) {
    const std::optional<std::string_view> text = triple_quoted_text(quote);
    if (!text) return unterminated_string(at);
    return Token{TokenKind::TRIPLE_STRING, *text, at.line, at.column, at.offset};
  }
  const std::uint64_t begin = next_byte_;
  read_char();
  if (!read_to_closing_quote(quote)) return unterminated_string(at);
  const std::string_view content = std::string_view(source_).substr(begin, byte_ - begin);
  read_char();
  return Token{TokenKind::STRING, content, at.line, at.column, at.offset};
}

// The rest of the line (or, for a triple-quoted string, of the input) is consumed with it.
Token Lexer::unterminated_string(Mark at) {
  std::string message(UNTERMINATED_STRING);
  message += std::to_string(at.line) + ":" + std::to_string(at.column);
  ++faults_;
  return Token{TokenKind::ILLEGAL, keep(std::move(message)), at.line, at.column, at.offset, true};
}

std::optional<Diagnostic> token_diagnostic(const Token& token) {
  if (!is_lexer_fault(token)) return std::nullopt;
  return Diagnostic{Phase::Lexer, DiagnosticKind::Syntax, std::string(token.literal),
                    SourcePosition{token.line, token.column}};
}

}  // namespace orvalite
