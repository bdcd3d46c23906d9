/*
 * Checks how split_fstring cuts a string token's literal into text and placeholder parts, and
 * which errors it returns. For the tables of pieces, split_of makes the token, pieces_of flattens
 * the returned variants into Piece values, and these are compared with pieces built by text and
 * hole. Those cases compare tree shapes; the ParsePlaceholder cases compare whole dumps, positions
 * included. The error table compares messages, and the two tests at the end cover the depth
 * argument and how parse_source merges placeholder errors with its own.
 */
#include "parser/fstring.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "ast/dump.h"
#include "ast/overloaded.h"
#include "parser/parser.h"

namespace orvalite {
namespace {

// A dump without the line:column of its nodes, to compare an expression with the one its text
// parses to where it stands alone.
std::string shape_of(const ast::Expression& expression) {
  // The leading blank is part of the match, so "(ident 1:4 x)" becomes "(ident x)". Being static,
  // the pattern is compiled once, on the first call.
  static const std::regex POSITION(" [0-9]+:[0-9]+");
  return std::regex_replace(ast::dump(expression), POSITION, "");
}

// One expected piece: literal text, or a placeholder with where its brace stands. A
// placeholder's expression is written as the text it parses from, and a format spec as written,
// each field in it as {shape} (see shape_of).
struct Piece {
  // Literal text keeps these defaults, place 0:0 included, on the expected and the actual side
  // alike, so two text pieces are equal when their text is.
  bool is_placeholder = false;
  std::string text;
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

// Line and column are those of the opening brace. The spec is compared as plain text, so a field
// in it has to be passed already dumped, as in ">{(ident w)}". An expression that does not parse
// becomes a marker text, which avoids reading an empty optional and shows up in the failure
// output.
Piece hole(const std::string& expression, std::uint64_t line, std::uint64_t column,
           std::string format_spec = "", std::string conversion = "") {
  const std::optional<ast::Expression> parsed = parse_expression_text(expression);
  return {.is_placeholder = true,
          .text = parsed ? shape_of(*parsed) : "<not an expression: " + expression + ">",
          .conversion = std::move(conversion),
          .format_spec = std::move(format_spec),
          .line = line,
          .column = column};
}

// GoogleTest finds this by argument-dependent lookup and prints both lists with it when they
// differ, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Piece& piece) {
  if (!piece.is_placeholder) return out << "text(\"" << piece.text << "\")";
  return out << "hole(" << piece.text << " at " << piece.line << ":" << piece.column << " spec \""
             << piece.format_spec << "\" conversion \"" << piece.conversion << "\")";
}

// The last argument of split_fstring is the number of expression levels around the literal; zero
// means that it stands inside no other expression.
FStringSplit split_of(const std::string& value, std::uint64_t line, std::uint64_t column) {
  return split_fstring(Token{TokenKind::FSTRING, value, line, column, 0}, 0);
}

// Writes a parsed spec back in the notation hole expects: the spec of "{x:>{w}.{p + 1}f}" gives
// ">{(ident w)}.{(infix + (ident p) (int 1))}f".
std::string format_spec_text(const std::vector<ast::FormatSpecPart>& parts) {
  std::string spec;
  for (const ast::FormatSpecPart& part : parts) {
    std::visit(Overloaded{
                   [&](const ast::FStringText& literal) { spec += literal.value; },
                   [&](const ast::FormatSpecField& field) {
                     spec += "{" + shape_of(*field.expression) + "}";
                   },
               },
               part);
  }
  return spec;
}

std::vector<Piece> pieces_of(const std::string& value, std::uint64_t line, std::uint64_t column) {
  const FStringSplit split = split_of(value, line, column);
  // An unexpected error fails the case, but the pieces are still collected and compared. An ASSERT
  // is not possible in a function that returns a value.
  EXPECT_EQ(messages_of(split.errors), std::vector<std::string>{}) << value;
  std::vector<Piece> pieces;
  for (const ast::FStringPart& part : split.parts) {
    std::visit(Overloaded{
                   [&](const ast::FStringText& literal) { pieces.push_back(text(literal.value)); },
                   [&](const ast::FStringPlaceholder& placeholder) {
                     // The place is that of the opening brace, not of the expression: in f"Hello
                     // {name}!" with the f in column 7, the quote is 8, the text 9 to 14 and the
                     // brace 15.
                     pieces.push_back({.is_placeholder = true,
                                       .text = shape_of(*placeholder.expression),
                                       .conversion = placeholder.conversion,
                                       .format_spec = format_spec_text(placeholder.format_spec),
                                       .line = placeholder.token.line,
                                       .column = placeholder.token.column});
                   },
               },
               part);
  }
  return pieces;
}

struct Case {
  // Becomes the end of the test's name, so it must be unique within its table and made of letters,
  // digits and underscores.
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

// The body starts two columns after an f, but one column after a plain string's place, because the
// i in the value takes no column: {name} is 3:12 from 3:5. After a line break in the body the
// column starts at 1 again, which puts {x} at 5:3. In the triple-quoted f form a backslash stays
// as written. Text on both sides of an empty placeholder joins into one piece.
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

// A doubled brace gives one character of text but takes two columns. In f"{{{x}}}" the first two
// braces are text, the third, in column 5, opens the placeholder, the next closing one ends it and
// the last two are text again. An opening brace that is not closed stays text and the scan goes on
// behind it, so "{a {b}" still yields b at column 6.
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

// The spec starts at the first colon outside quotes and brackets, and a conversion is a bang with
// r, s or a in front of it. So the colon in d['a:b'] belongs to the expression and the bang in
// {x:!<5} to the spec. Behind the colon, blanks and quotes are ordinary characters.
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
        Case{"quote_in_spec_is_a_fill", "f\"{x:'^5}\"", 1, 1, {hole("x", 1, 3, "'^5")}},
        Case{"empty_spec", "f\"{x:}\"", 1, 1, {hole("x", 1, 3)}},
        // Fields in a format spec are expressions too.
        Case{"spec_fields",
             "f\"{x:>{w}.{p + 1}f}\"",
             1,
             1,
             {hole("x", 1, 3, ">{(ident w)}.{(infix + (ident p) (int 1))}f")}},
        Case{"spec_field_after_conversion",
             "f\"{x!r:{w}}\"",
             1,
             1,
             {hole("x", 1, 3, "{(ident w)}", "r")}}),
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

// Each placeholder's expression, and each field of its format spec, is parsed, and its tokens
// stand where they are in the source.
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
  FStringSplit split = split_of(c.value, c.line, c.column);
  EXPECT_EQ(messages_of(split.errors), std::vector<std::string>{});
  // Has the same place as the token made in split_of, so the root of the dump shows where the
  // literal starts.
  const Token token{TokenKind::FSTRING, c.value, c.line, c.column, 0};
  const ast::Expression literal = ast::FStringLiteral{token, std::move(split.parts)};
  EXPECT_EQ(ast::dump(literal), c.expected_dump);
}

// In f"\t{a(b)}" from 2:3 the escape takes columns 5 and 6, so the brace is 2:7 and a is 2:8. An
// infix node stands at its operator and a call at its parenthesis, so both lie behind their first
// operand.
INSTANTIATE_TEST_SUITE_P(
    Expressions, ParsePlaceholder,
    testing::Values(
        ParsedCase{"precedence", "f\"{a + b * c}\"", 1, 1,
                   "(fstring 1:1 (placeholder 1:3 (infix 1:6 + (ident 1:4 a) (infix 1:10 * "
                   "(ident 1:8 b) (ident 1:12 c)))))"},
        ParsedCase{"after_an_escape", "f\"\\t{a(b)}\"", 2, 3,
                   "(fstring 2:3 \"\\t\" (placeholder 2:7 (call 2:9 (ident 2:8 a) "
                   "(ident 2:10 b))))"},
        ParsedCase{"on_a_later_line", "f\"\"\"ab\n  {x + y.z}\"\"\"", 3, 5,
                   "(fstring 3:5 \"ab\\n  \" (placeholder 4:3 (infix 4:6 + (ident 4:4 x) "
                   "(member 4:9 (ident 4:8 y) (ident 4:10 z)))))"},
        ParsedCase{"conversion_and_spec_fields", "f\"{x!r:>{w}.{p}}\"", 1, 1,
                   "(fstring 1:1 (placeholder 1:3 (ident 1:4 x) !r (spec \">\" (ident 1:10 w) "
                   "\".\" (ident 1:14 p))))"},
        // An f-string inside a placeholder moves with it, its own placeholders included.
        ParsedCase{"nested_fstring", "f\"a{f'{b:{c}}' + d}\"", 2, 5,
                   "(fstring 2:5 \"a\" (placeholder 2:8 (infix 2:20 + (fstring 2:9 (placeholder "
                   "2:11 (ident 2:12 b) (spec (ident 2:15 c)))) (ident 2:22 d))))"}),
    [](const auto& info) { return std::string(info.param.name); });

// A placeholder that is not one expression is reported at its opening brace, with its text, and
// leaves no part.
struct ErrorCase {
  const char* name;
  std::string value;
  std::uint64_t line;
  std::uint64_t column;
  std::vector<std::string> expected_errors;
};

class PlaceholderErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(PlaceholderErrors, NameThePlaceholder) {
  const ErrorCase& c = GetParam();
  EXPECT_EQ(messages_of(split_of(c.value, c.line, c.column).errors), c.expected_errors);
}

std::string invalid(const std::string& position, const std::string& text) {
  return "invalid expression in interpolated string at " + position + ": " + text;
}

// An unknown conversion letter stays in the expression, so {x!z:>2} fails on x!z. A bad spec field
// is reported with its own text but at the brace of the placeholder around it: 1:3 for n + in
// {x:>{n +}}. Unlike the empty {}, which vanishes, {:>5} is an error because a spec needs an
// expression.
INSTANTIATE_TEST_SUITE_P(
    Placeholders, PlaceholderErrors,
    testing::Values(
        ErrorCase{"not_one_expression", "f\"{a b}\"", 1, 1, {invalid("1:3", "a b")}},
        ErrorCase{"unfinished_operator", "f\"ok {a +} rest\"", 1, 1, {invalid("1:6", "a +")}},
        ErrorCase{"unknown_conversion_stays", "f\"{x!z:>2}\"", 1, 1, {invalid("1:3", "x!z")}},
        ErrorCase{"spec_without_expression", "f\"{:>5}\"", 1, 1, {invalid("1:3", "")}},
        ErrorCase{"spec_field", "f\"{x:>{n +}}\"", 1, 1, {invalid("1:3", "n +")}},
        ErrorCase{"each_one_reported",
                  "f\"{a +} {ok} {b c}\"",
                  3,
                  7,
                  {invalid("3:9", "a +"), invalid("3:20", "b c")}},
        ErrorCase{"on_a_later_line", "f'''top\n  {x +}'''", 4, 1, {invalid("5:3", "x +")}},
        ErrorCase{"plain_string", "i\"n = {n +}\"", 1, 5, {invalid("1:10", "n +")}},
        ErrorCase{"nested_fstring", "f\"{f'{x +}'}\"", 1, 1, {invalid("1:3", "f'{x +}'")}}),
    [](const auto& info) { return std::string(info.param.name); });

// A placeholder's expression is as deep as the expressions around the literal and its own
// nesting together, and is held to the parser's limit for that whole depth.
TEST(SplitFStringDepth, CountsTheEnclosingExpressions) {
  // "(x)" takes two levels, one for the parentheses and one for x. Under MAX_NESTING - 2 enclosing
  // levels it just reaches the limit; one more goes past it, and the placeholder is then reported
  // as an invalid expression.
  const Token token{TokenKind::FSTRING, "f\"{(x)}\"", 1, 1, 0};
  EXPECT_EQ(messages_of(split_fstring(token, Parser::MAX_NESTING - 2).errors),
            std::vector<std::string>{});
  EXPECT_EQ(messages_of(split_fstring(token, Parser::MAX_NESTING - 1).errors),
            std::vector<std::string>{invalid("1:3", "(x)")});
}

// The parser reports the placeholders of every string among its own messages, in order.
TEST(ParseFString, ReportsBadPlaceholdersAsParseErrors) {
  const ParseResult result = parse_source(
      "total = 3\nprint(f\"{total +}\")\nx = \"n: {x y}\" + f\"{x:>{w +}}\"\ny = )\n");
  // The parentheses around the vector keep the preprocessor from splitting the macro's argument at
  // the commas inside the braces.
  EXPECT_EQ(messages_of(result.errors), (std::vector<std::string>{
                               invalid("2:9", "total +"),
                               invalid("3:9", "x y"),
                               invalid("3:20", "w +"),
                               "unmatched ')' at 4:5",
                           }));
  ASSERT_EQ(result.errors.size(), 4u);
  // A placeholder error has the phase and kind of a parser syntax error, and its position agrees
  // with the 3:9 in its message.
  EXPECT_EQ(result.errors[1].phase, Phase::Parser);
  EXPECT_EQ(result.errors[1].kind, DiagnosticKind::Syntax);
  EXPECT_EQ(result.errors[1].position, (SourcePosition{3, 9}));
}

}  // namespace
}  // namespace orvalite
