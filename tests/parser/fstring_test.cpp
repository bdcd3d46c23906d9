#include "parser/fstring.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "ast/dump.h"

namespace orvalite {
namespace {

// One expected piece: literal text, or a placeholder with where its brace stands.
struct Piece {
  bool is_placeholder = false;
  std::string text;
  bool parses = true;
  std::string conversion;
  std::string format_spec;
  std::uint64_t line = 0;
  std::uint64_t column = 0;

  bool operator==(const Piece&) const = default;
};

Piece text(std::string value) {
  Piece piece;
  piece.text = std::move(value);
  return piece;
}

Piece hole(std::string expression, std::uint64_t line, std::uint64_t column,
           std::string format_spec = "", std::string conversion = "") {
  return {.is_placeholder = true,
          .text = std::move(expression),
          .parses = true,
          .conversion = std::move(conversion),
          .format_spec = std::move(format_spec),
          .line = line,
          .column = column};
}

Piece broken(std::string expression, std::uint64_t line, std::uint64_t column,
             std::string format_spec = "") {
  Piece piece = hole(std::move(expression), line, column, std::move(format_spec));
  piece.parses = false;
  return piece;
}

std::ostream& operator<<(std::ostream& out, const Piece& piece) {
  if (!piece.is_placeholder) return out << "text(\"" << piece.text << "\")";
  return out << "hole(\"" << piece.text << "\" " << (piece.parses ? "parses" : "broken") << " at "
             << piece.line << ":" << piece.column << " spec \"" << piece.format_spec
             << "\" conversion \"" << piece.conversion << "\")";
}

ast::FStringLiteral literal_of(const std::string& value, std::uint64_t line, std::uint64_t column) {
  return {.token = Token{TokenKind::FSTRING, value, line, column, 0}, .value = value};
}

std::vector<Piece> pieces_of(const std::string& value, std::uint64_t line, std::uint64_t column) {
  std::vector<Piece> pieces;
  for (const auto& piece : split_fstring(literal_of(value, line, column))) {
    if (const auto* literal_text = std::get_if<std::string>(&piece)) {
      pieces.push_back(text(*literal_text));
      continue;
    }
    const auto& placeholder = std::get<FStringPlaceholder>(piece);
    pieces.push_back({.is_placeholder = true,
                      .text = placeholder.text,
                      .parses = placeholder.expression.has_value(),
                      .conversion = placeholder.conversion,
                      .format_spec = placeholder.format_spec,
                      .line = placeholder.line,
                      .column = placeholder.column});
  }
  return pieces;
}

struct Case {
  const char* name;
  std::string value;  // the token literal, prefix and quotes included
  std::uint64_t line;
  std::uint64_t column;  // of the `f`, or of the opening quote of a plain string
  std::vector<Piece> expected;
};

class SplitFString : public testing::TestWithParam<Case> {};

TEST_P(SplitFString, GivesPieces) {
  const Case& c = GetParam();
  EXPECT_EQ(pieces_of(c.value, c.line, c.column), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SplitFString,
    testing::Values(
        Case{"f_quoted",
             "f\"Hello {name}!\"",
             1,
             7,
             {text("Hello "), hole("name", 1, 15), text("!")}},
        Case{"f_single_quotes", "f'{a}{b}'", 2, 1, {hole("a", 2, 3), hole("b", 2, 6)}},
        Case{"plain_quoted", "i\"Hello {name}\"", 3, 5, {text("Hello "), hole("name", 3, 12)}},
        Case{"f_triple_raw", "f\"\"\"a\\n{x}\"\"\"", 1, 1, {text("a\\n"), hole("x", 1, 8)}},
        Case{"plain_triple_across_lines",
             "i'''top\n  {x} end'''",
             4,
             9,
             {text("top\n  "), hole("x", 5, 3), text(" end")}},
        Case{"no_placeholder", "f\"no placeholders\"", 1, 1, {text("no placeholders")}},
        Case{"empty_body", "f\"\"", 1, 1, {}},
        Case{"empty_placeholders_vanish", "f\"a{}b{  }c\"", 1, 1, {text("abc")}},
        Case{"white_space_trimmed",
             "f\"{ x }|{\u00a0y\u3000}\"",
             1,
             1,
             {hole("x", 1, 3), text("|"), hole("y", 1, 9)}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Braces, SplitFString,
    testing::Values(
        Case{"doubled", "f\"{{literal}} {x}\"", 1, 1, {text("{literal} "), hole("x", 1, 15)}},
        Case{"doubled_around_placeholder",
             "f\"{{{x}}}\"",
             1,
             1,
             {text("{"), hole("x", 1, 5), text("}")}},
        Case{"dict_text_around_placeholder",
             "f\"{{'count': {n}}}\"",
             1,
             1,
             {text("{'count': "), hole("n", 1, 14), text("}")}},
        Case{"lone_closing", "f\"a}b\"", 1, 1, {text("a}b")}},
        Case{"unclosed_opening", "f\"a{b\"", 1, 1, {text("a{b")}},
        Case{"opening_at_end", "f\"ab{\"", 1, 1, {text("ab{")}},
        Case{"unclosed_then_placeholder", "f\"{a {b}\"", 1, 1, {text("{a "), hole("b", 1, 6)}},
        Case{"quoted_braces", "f\"{'{'}{'}'}\"", 1, 1, {hole("'{'", 1, 3), hole("'}'", 1, 8)}},
        // A plain string keeps the fields of str.format as they are written.
        Case{"plain_keeps_format_fields",
             "i\"{} {n} {0:>{}} {!r}\"",
             1,
             1,
             {text("{} "), hole("n", 1, 5), text(" {0:>{}} {!r}")}},
        Case{"nested_dict_in_placeholder",
             "f\"{ {'k': 1}['k'] }\"",
             1,
             1,
             {hole("{'k': 1}['k']", 1, 3)}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    SpecsAndConversions, SplitFString,
    testing::Values(
        Case{"precision", "f\"{x:.2f}\"", 1, 1, {hole("x", 1, 3, ".2f")}},
        Case{"spec_kept_as_written", "f\"{x: >8}\"", 1, 1, {hole("x", 1, 3, " >8")}},
        Case{"method_call_with_spec",
             "f\"{ln.amount():>10,.2f}\"",
             1,
             1,
             {hole("ln.amount()", 1, 3, ">10,.2f")}},
        Case{"quoted_expression_with_spec", "f\"{'item':<8}\"", 1, 1, {hole("'item'", 1, 3, "<8")}},
        Case{"colon_in_quotes", "f\"{d['a:b']}\"", 1, 1, {hole("d['a:b']", 1, 3)}},
        Case{"colon_in_brackets", "f\"{xs[f(1)]:>3}\"", 1, 1, {hole("xs[f(1)]", 1, 3, ">3")}},
        Case{"repr", "f\"{x!r}\"", 1, 1, {hole("x", 1, 3, "", "r")}},
        Case{"repr_then_spec", "f\"{x !r:>10}\"", 1, 1, {hole("x", 1, 3, ">10", "r")}},
        Case{"str_conversion_is_kept", "f\"{x!s:>6}\"", 1, 1, {hole("x", 1, 3, ">6", "s")}},
        Case{"bang_fill_is_no_conversion", "f\"{x:!<5}\"", 1, 1, {hole("x", 1, 3, "!<5")}},
        Case{"not_equal_is_no_conversion", "f\"{a != b}\"", 1, 1, {hole("a != b", 1, 3)}},
        Case{"ascii", "f\"{x!a:>2}\"", 1, 1, {hole("x", 1, 3, ">2", "a")}},
        Case{"unknown_conversion_stays", "f\"{x!z:>2}\"", 1, 1, {broken("x!z", 1, 3, ">2")}},
        Case{"quote_in_spec_is_a_fill", "f\"{x:'^5}\"", 1, 1, {hole("x", 1, 3, "'^5")}},
        Case{"not_one_expression", "f\"{a b}\"", 1, 1, {broken("a b", 1, 3)}},
        Case{"spec_without_expression", "f\"{:>5}\"", 1, 1, {broken("", 1, 3, ">5")}}),
    [](const auto& info) { return std::string(info.param.name); });

// In the `f` form the body is the source text: escapes mean what they mean in any quoted string,
// and positions count the source characters. A plain string arrives with escapes resolved.
INSTANTIATE_TEST_SUITE_P(
    Escapes, SplitFString,
    testing::Values(
        Case{"f_line_break", "f\"a\\n{x}\"", 1, 1, {text("a\n"), hole("x", 1, 6)}},
        Case{"f_tab_quote_backslash",
             "f\"\\t\\\"\\\\{x}\"",
             1,
             1,
             {text("\t\"\\"), hole("x", 1, 9)}},
        Case{"f_unknown_escape_stays", "f\"\\q{x}\"", 1, 1, {text("\\q"), hole("x", 1, 5)}},
        Case{"f_escaped_quotes_in_placeholder",
             "f\"{d[\\\"k\\\"]}\"",
             1,
             1,
             {hole("d[\"k\"]", 1, 3)}},
        Case{"plain_resolved_line_break", "i\"a\nb{x}\"", 1, 1, {text("a\nb"), hole("x", 1, 5)}},
        Case{"columns_count_characters",
             "f\"\u00e9\u00e9 {x}\"",
             1,
             1,
             {text("\u00e9\u00e9 "), hole("x", 1, 6)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The last placeholder's expression is parsed, and its tokens stand where they are in the source.
struct ParsedCase {
  const char* name;
  std::string value;
  std::uint64_t line;
  std::uint64_t column;
  std::string expected_dump;
};

class ParsePlaceholder : public testing::TestWithParam<ParsedCase> {};

TEST_P(ParsePlaceholder, PlacesTokensInTheSource) {
  const ParsedCase& c = GetParam();
  const auto pieces = split_fstring(literal_of(c.value, c.line, c.column));
  ASSERT_FALSE(pieces.empty());
  const auto& placeholder = std::get<FStringPlaceholder>(pieces.back());
  ASSERT_TRUE(placeholder.expression.has_value());
  EXPECT_EQ(ast::dump(*placeholder.expression), c.expected_dump);
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, ParsePlaceholder,
    testing::Values(
        ParsedCase{"precedence", "f\"{a + b * c}\"", 1, 1,
                   "(infix 1:6 + (ident 1:4 a) (infix 1:10 * (ident 1:8 b) (ident 1:12 c)))"},
        ParsedCase{"after_an_escape", "f\"\\t{a(b)}\"", 2, 3,
                   "(call 2:9 (ident 2:8 a) (ident 2:10 b))"},
        ParsedCase{"on_a_later_line", "f\"\"\"ab\n  {x + y.z}\"\"\"", 3, 5,
                   "(infix 4:6 + (ident 4:4 x) (member 4:9 (ident 4:8 y) (ident 4:10 z)))"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalite
