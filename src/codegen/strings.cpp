// String literals and interpolated strings as Go text.

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "ast/overloaded.h"
#include "codegen/expression_writer.h"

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

}  // namespace

std::string quote_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  append_quoted(out, text);
  return out;
}

void append_quoted(std::string& out, std::string_view text) {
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
}

// Go's interpreted string literal holds the same value as the source string; every character
// that Go source cannot hold raw is escaped, so the file always builds.
void escape_string_literal(std::string& out, std::string_view value) { append_quoted(out, value); }

void ExpressionWriter::format_spec(const std::vector<ast::FormatSpecPart>& parts) {
  // A format spec may hold fields of its own ("{x:>{width}}"), formatted as str() formats them and
  // joined with the literal parts of the format spec at run time.
  std::string literal;
  // Whether a part is written, so that the next one is joined to it with " + ".
  bool written = false;
  for (const ast::FormatSpecPart& part : parts) {
    std::visit(Overloaded{
                   [&](const ast::FStringText& text) { literal += text.value; },
                   [&](const ast::FormatSpecField& field) {
                     if (!literal.empty()) {
                       if (written) out_ += " + ";
                       append_quoted(out_, literal);
                       literal.clear();
                       written = true;
                     }
                     if (written) out_ += " + ";
                     out_ += "runtime.Format(";
                     expression(*field.expression);
                     out_ += ", \"\")";
                     written = true;
                   },
               },
               part);
  }
  if (!written || !literal.empty()) {
    if (written) out_ += " + ";
    append_quoted(out_, literal);
  }
}

void ExpressionWriter::interpolated(const ast::FStringLiteral& literal) {
  const bool has_values =
      std::any_of(literal.parts.begin(), literal.parts.end(), [](const ast::FStringPart& part) {
        return std::holds_alternative<ast::FStringPlaceholder>(part);
      });
  // With values, the literal text as a format with one "%s" per value; without, the text alone.
  std::string text;
  for (const ast::FStringPart& part : literal.parts) {
    std::visit(Overloaded{
                   [&](const ast::FStringText& literal_text) {
                     if (!has_values) {
                       text += literal_text.value;
                       return;
                     }
                     for (const char c : literal_text.value) {
                       if (c == '%') text += '%';
                       text += c;
                     }
                   },
                   [&](const ast::FStringPlaceholder&) { text += "%s"; },
               },
               part);
  }
  if (!has_values) {
    append_quoted(out_, text);
    return;
  }
  out_ += "fmt.Sprintf(";
  append_quoted(out_, text);
  for (const ast::FStringPart& part : literal.parts) {
    std::visit(Overloaded{
                   [](const ast::FStringText&) {},
                   [&](const ast::FStringPlaceholder& placeholder) {
                     // A conversion turns the value into a text first, which the format spec
                     // then lays out.
                     out_ += ", runtime.Format(";
                     if (placeholder.conversion.empty()) {
                       expression(*placeholder.expression);
                     } else {
                       out_ += "runtime.Convert(";
                       expression(*placeholder.expression);
                       out_ += ", '" + placeholder.conversion + "')";
                     }
                     out_ += ", ";
                     format_spec(placeholder.format_spec);
                     out_ += ')';
                   },
               },
               part);
  }
  out_ += ')';
}

}  // namespace orvalite::codegen
