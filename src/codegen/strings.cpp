// String literals and interpolated strings as Go text.

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "codegen/expression_writer.h"
#include "parser/fstring.h"
#include "parser/parser.h"

namespace orvalite::codegen {
namespace {

constexpr std::string_view HEX_DIGITS = "0123456789abcdef";

void append_hex(std::string& out, std::uint32_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    out += HEX_DIGITS[(value >> shift) & 0xF];
  }
}

// Characters written as escapes: those Go source cannot hold (NUL, a byte-order mark) and those
// a reader of the Go text would not see (controls, format and separator characters other than
// the blank, unassigned and private code points, combining marks).
bool needs_escape(UChar32 c) {
  if (c < 0x80) return c < 0x20 || c == 0x7F;
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR:
      return true;
    default:
      return u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND) != 0;
  }
}

// A printable ASCII character that a Go string literal holds as it is.
bool is_plain_ascii(char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

std::string invalid_placeholder(const FStringPlaceholder& placeholder, std::string_view text) {
  return "invalid expression in interpolated string at " + std::to_string(placeholder.line) + ":" +
         std::to_string(placeholder.column) + ": " + std::string(text);
}

}  // namespace

std::string quote_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t offset = 0;
  while (offset < length) {
    // Most text is printable ASCII, which stays as it is: copied a run at a time.
    std::int32_t run_end = offset;
    while (run_end < length && is_plain_ascii(text[static_cast<std::size_t>(run_end)])) ++run_end;
    if (run_end > offset) {
      out.append(text.substr(static_cast<std::size_t>(offset),
                             static_cast<std::size_t>(run_end - offset)));
      offset = run_end;
      continue;
    }
    const std::int32_t start = offset;
    UChar32 c = 0;
    U8_NEXT(text.data(), offset, length, c);
    if (c < 0) {
      // Bytes that are not UTF-8 keep their value as byte escapes.
      for (std::int32_t i = start; i < offset; ++i) {
        out += "\\x";
        append_hex(out, static_cast<unsigned char>(text[static_cast<std::size_t>(i)]), 2);
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\n':
        out += "\\n";
        continue;
      default:
        break;
    }
    if (!needs_escape(c)) {
      out.append(
          text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
    } else if (c < 0x80) {
      out += "\\x";
      append_hex(out, static_cast<std::uint32_t>(c), 2);
    } else if (c <= 0xFFFF) {
      out += "\\u";
      append_hex(out, static_cast<std::uint32_t>(c), 4);
    } else {
      out += "\\U";
      append_hex(out, static_cast<std::uint32_t>(c), 8);
    }
  }
  out += '"';
  return out;
}

// Go's interpreted string literal holds the same value as the source string; every character
// that Go source cannot hold raw is escaped, so the file always builds.
std::string escape_string_literal(std::string_view value) { return quote_text(value); }

std::string ExpressionWriter::format_spec_text(std::string_view prefix,
                                               const FStringPlaceholder& placeholder) {
  // A format spec may hold fields of its own ("{x:>{width}}"), formatted as str() formats them and
  // joined with the literal parts of the format spec at run time.
  const std::string_view spec = placeholder.format_spec;
  std::string text;
  std::string literal(prefix);
  std::size_t i = 0;
  while (i < spec.size()) {
    const std::size_t open = spec.find('{', i);
    if (open == std::string_view::npos) break;
    std::size_t close = open + 1;
    for (int depth = 1; close < spec.size(); ++close) {
      depth += spec[close] == '{' ? 1 : spec[close] == '}' ? -1 : 0;
      if (depth == 0) break;
    }
    if (close >= spec.size()) break;
    literal += spec.substr(i, open - i);
    const std::string_view field = spec.substr(open + 1, close - open - 1);
    const std::optional<ast::Expression> expression = parse_expression_text(field);
    if (!expression) {
      generator_.fail(invalid_placeholder(placeholder, field));
      return "\"\"";
    }
    if (!literal.empty()) text += quote_text(std::exchange(literal, {})) + " + ";
    text += "runtime.Format(" + text_of(*expression) + ", \"\") + ";
    i = close + 1;
  }
  literal += spec.substr(std::min(i, spec.size()));
  if (text.empty()) return quote_text(literal);
  if (literal.empty()) return text.substr(0, text.size() - 3);
  return text + quote_text(literal);
}

void ExpressionWriter::interpolated(const ast::FStringLiteral& literal) {
  // The literal text alone, and the same text as a format with one "%s" per placeholder.
  std::string plain;
  std::string format;
  std::string values;
  for (const auto& piece : fstring_pieces(literal)) {
    if (const auto* text = std::get_if<std::string>(&piece)) {
      plain += *text;
      for (const char c : *text) {
        if (c == '%') format += '%';
        format += c;
      }
      continue;
    }
    const auto& placeholder = std::get<FStringPlaceholder>(piece);
    if (!placeholder.expression) {
      generator_.fail(invalid_placeholder(placeholder, placeholder.text));
      continue;
    }
    // The conversion travels to the runtime in the format text: "!r", or "!r:{spec}".
    std::string prefix;
    if (placeholder.conversion == "r") prefix = placeholder.format_spec.empty() ? "!r" : "!r:";
    format += "%s";
    values += ", runtime.Format(";
    values += text_of(*placeholder.expression);
    values += ", ";
    values += format_spec_text(prefix, placeholder);
    values += ')';
  }
  if (values.empty()) {
    out_ += quote_text(plain);
    return;
  }
  out_ += "fmt.Sprintf(";
  out_ += quote_text(format);
  out_ += values;
  out_ += ')';
}

}  // namespace orvalite::codegen
