#include "parser/fstring.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "parser/parser.h"

namespace orvalite {
namespace {

struct SourcePosition {
  std::uint64_t line = 0;
  std::uint64_t column = 0;
};

// The body of the literal as the program means it, in UTF-8, with the source position of the
// character each byte belongs to.
struct Body {
  std::string text;
  std::vector<SourcePosition> positions;

  void append(char byte, SourcePosition at) {
    text.push_back(byte);
    positions.push_back(at);
  }
};

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// What a backslash followed by `next` stands for in a quoted string; 0 when it is no escape and
// both characters stay.
char escaped_character(char next) {
  switch (next) {
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case '\\':
      return '\\';
    case '"':
      return '"';
    case '\'':
      return '\'';
    default:
      return 0;
  }
}

// How the characters of a body stand for the source text they came from.
enum class BodyForm {
  // As written: each character is one source character.
  raw,
  // As written, with the escapes of a quoted string still to resolve: each escape becomes its one
  // character, placed at its backslash.
  escaped,
  // Escapes already resolved by the lexer: the source is gone, so each character counts as one
  // column, a line feed included (it most often was a \n escape on the same line).
  resolved,
};

// Copies `raw` into a Body, counting lines and columns in characters from `start`.
Body read_body(std::string_view raw, SourcePosition start, BodyForm form) {
  Body body;
  body.text.reserve(raw.size());
  body.positions.reserve(raw.size());
  SourcePosition at = start;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char byte = raw[i];
    if (is_continuation_byte(byte)) {
      body.append(byte, body.positions.empty() ? at : body.positions.back());
      continue;
    }
    if (form == BodyForm::escaped && byte == '\\' && i + 1 < raw.size()) {
      if (const char escaped = escaped_character(raw[i + 1]); escaped != 0) {
        body.append(escaped, at);
        ++i;
        at.column += 2;
        continue;
      }
    }
    body.append(byte, at);
    if (byte == '\n' && form != BodyForm::resolved) {
      ++at.line;
      at.column = 1;
    } else {
      ++at.column;
    }
  }
  return body;
}

// The Unicode White_Space characters.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The character whose UTF-8 encoding starts at `text[begin]` and spans `length` bytes.
char32_t decode(std::string_view text, std::size_t begin, std::size_t length) {
  constexpr std::array<unsigned char, 5> LEAD_MASK = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t c =
      static_cast<unsigned char>(text[begin]) & LEAD_MASK[std::min<std::size_t>(length, 4)];
  for (std::size_t i = 1; i < length; ++i) {
    c = (c << 6) | (static_cast<unsigned char>(text[begin + i]) & 0x3F);
  }
  return c;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t length = 1;
    while (begin + length < text.size() && is_continuation_byte(text[begin + length])) ++length;
    if (!is_white_space(decode(text, begin, length))) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && is_continuation_byte(text[start])) --start;
    if (!is_white_space(decode(text, start, end - start))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

// Where the expression of a placeholder ends: the first ':' or conversion '!' (not "!=") that is
// outside brackets and string quotes; the text's size when there is none.
std::size_t expression_end(std::string_view text) {
  int depth = 0;
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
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
        ++depth;
        break;
      case ')':
      case ']':
      case '}':
        --depth;
        break;
      case ':':
        if (depth == 0) return i;
        break;
      case '!':
        if (depth == 0 && (i + 1 == text.size() || text[i + 1] != '=')) return i;
        break;
      default:
        break;
    }
  }
  return text.size();
}

// The inside of one non-empty placeholder, split into expression, conversion and format spec.
FStringPlaceholder read_placeholder(std::string_view inside, SourcePosition at) {
  const std::size_t end = expression_end(inside);
  std::string_view expression = inside.substr(0, end);
  // Empty, or the conversion and spec starting with '!', or the spec starting with ':'.
  std::string_view rest = inside.substr(end);
  std::string conversion;
  if (rest.starts_with('!')) {
    const std::size_t colon = std::min(rest.find(':'), rest.size());
    const std::string_view name = trim_white_space(rest.substr(1, colon - 1));
    if (name == "r") {
      conversion = std::string(name);
    } else if (name != "s") {
      // "!s" formats as str() does, which a placeholder does anyway; any other conversion stays
      // part of the text, which is then no expression.
      expression = inside.substr(0, end + colon);
    }
    rest = rest.substr(colon);
  }
  std::string text(trim_white_space(expression));
  std::optional<ast::Expression> parsed = parse_expression_text(text);
  return FStringPlaceholder{
      .text = std::move(text),
      .expression = std::move(parsed),
      .conversion = std::move(conversion),
      .format_spec = rest.empty() ? std::string() : std::string(rest.substr(1)),
      .line = at.line,
      .column = at.column,
  };
}

// The index of the '}' that closes the '{' at `open`, counting nested braces; absent when the
// body ends first.
std::optional<std::size_t> matching_brace(std::string_view text, std::size_t open) {
  int depth = 1;
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}' && --depth == 0) {
      return i;
    }
  }
  return std::nullopt;
}

std::vector<FStringPiece> split_body(const Body& body) {
  std::vector<FStringPiece> pieces;
  std::string literal;
  const std::string_view text = body.text;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const bool doubled = i + 1 < text.size() && text[i + 1] == c;
    if ((c == '{' || c == '}') && doubled) {
      literal.push_back(c);
      i += 2;
      continue;
    }
    if (c == '{') {
      if (const auto close = matching_brace(text, i)) {
        const std::string_view inside = text.substr(i + 1, *close - i - 1);
        if (!trim_white_space(inside).empty()) {
          if (!literal.empty()) pieces.emplace_back(std::exchange(literal, {}));
          pieces.emplace_back(read_placeholder(inside, body.positions[i]));
        }
        i = *close + 1;
        continue;
      }
    }
    literal.push_back(c);
    ++i;
  }
  if (!literal.empty()) pieces.emplace_back(std::move(literal));
  return pieces;
}

}  // namespace

std::vector<FStringPiece> split_fstring(const ast::FStringLiteral& literal) {
  const std::string_view value = literal.value;
  if (value.empty() || (value.front() != 'f' && value.front() != 'i')) {
    return {std::string(value)};
  }
  const bool written_with_f = value.front() == 'f';
  const std::string_view after_prefix = value.substr(1);
  for (const std::string_view quotes : {std::string_view("\"\"\""), std::string_view("'''")}) {
    if (value.size() >= 7 && after_prefix.starts_with(quotes) && value.ends_with(quotes)) {
      // Triple-quoted bodies are raw in both forms. The token stands at the `f`, or at the
      // first quote of a plain string.
      const SourcePosition start{literal.token.line,
                                 literal.token.column + (written_with_f ? 4 : 3)};
      return split_body(read_body(value.substr(4, value.size() - 7), start, BodyForm::raw));
    }
  }
  if (value.size() >= 3 && (value[1] == '"' || value[1] == '\'')) {
    // Written with `f`, the body is the source text, so its escapes are resolved here as for any
    // quoted string; a plain string arrives with its escapes resolved, so a placeholder's column
    // after an escape is one less per escape before it on the line.
    const SourcePosition start{literal.token.line, literal.token.column + (written_with_f ? 2 : 1)};
    const BodyForm form = written_with_f ? BodyForm::escaped : BodyForm::resolved;
    return split_body(read_body(value.substr(2, value.size() - 3), start, form));
  }
  return {std::string(value)};
}

}  // namespace orvalite
