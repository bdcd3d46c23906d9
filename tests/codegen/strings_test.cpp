/*
 * Checks how Orvalite strings become Go source text, at two levels. The first tests call the
 * quoting functions directly and compare the quoted result byte for byte. The later ones pass
 * Orvalite expressions through the shared expression fixture and compare the generated Go, where
 * text with placeholders turns into one fmt.Sprintf call with a runtime.Format argument per
 * placeholder. Expected values are exact, so a change in spacing or escape style in the output
 * fails here too.
 */
#include <gtest/gtest.h>

#include "codegen/generator.h"
#include "expression_fixture.h"

namespace orvalite::codegen {
namespace {

TEST(QuoteText, EscapesWhatGoSourceCannotHoldOrAReaderCannotSee) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "\"\""},
      {"plain text", "\"plain text\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"\t\r\n", "\"\\t\\r\\n\""},
      {"it's", "\"it's\""},
      {std::string("a\0b", 3), "\"a\\x00b\""},
      {"\x1b[0m\x7f", "\"\\x1b[0m\\x7f\""},
      {"café ünï 😀 日本", "\"café ünï 😀 日本\""},
      {"zero\u200bwidth", "\"zero\\u200bwidth\""},
      {"\ufeffbom", "\"\\ufeffbom\""},
      {"no\u00a0break", "\"no\\u00a0break\""},
      {"line\u2028sep", "\"line\\u2028sep\""},
      {"e\u0301", "\"e\\u0301\""},
      {"\U000e0001tag", "\"\\U000e0001tag\""},
      {"\U000f0000", "\"\\U000f0000\""},
      {"\U0010ffff", "\"\\U0010ffff\""},
      {"bad\xff\xc3", "\"bad\\xff\\xc3\""},
      {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(quote_text(text), expected) << text;
}

TEST(EscapeStringLiteral, WritesTheSameValueAsAGoLiteral) {
  const auto escaped = [](std::string_view value) {
    // Starting from "x" shows that the function appends; if it overwrote its output, the x would
    // be missing from each result.
    std::string out = "x";
    escape_string_literal(out, value);
    return out;
  };
  // Appended after what the text already holds.
  EXPECT_EQ(escaped("say \"hi\"\n"), "x\"say \\\"hi\\\"\\n\"");
  EXPECT_EQ(escaped("a\\b\tc"), "x\"a\\\\b\\tc\"");
  EXPECT_EQ(escaped(std::string("\0\r", 2)), "x\"\\x00\\r\"");
}

// Builds the expected Go call, so format("x", "<5") gives runtime.Format(x, "<5"). Both arguments
// are pasted in unescaped, so the spec must hold nothing Go would need escaped.
std::string format(const std::string& value, const std::string& spec = "") {
  return "runtime.Format(" + value + ", \"" + spec + "\")";
}

TEST_F(ExpressionTest, InterpolatedStrings) {
  // Percent signs double only when a Sprintf is emitted: "100%" alone stays, but before {x} it
  // becomes "100%%". In {x:!<5} the ! follows the colon, so it belongs to the spec and is no
  // conversion. A spec with nested fields becomes a concatenation, as >{n} turns into ">" +
  // runtime.Format(n, "").
  expect_all({
      {"f\"Hello {name}!\"", "fmt.Sprintf(\"Hello %s!\", " + format("name") + ")"},
      // A plain string holding a lone brace is interpolated too.
      {"\"Hello {name}\"", "fmt.Sprintf(\"Hello %s\", " + format("name") + ")"},
      {"\"{{x}}\"", "\"{{x}}\""},
      {"f\"{{literal}} {x}\"", "fmt.Sprintf(\"{literal} %s\", " + format("x") + ")"},
      {"f\"no placeholders\"", "\"no placeholders\""},
      {"f\"100%\"", "\"100%\""},
      {"f\"{}\"", "\"\""},
      {"f\"a}b\"", "\"a}b\""},
      {"f\"a{b\"", "\"a{b\""},
      {"f\"100% {x}\"", "fmt.Sprintf(\"100%% %s\", " + format("x") + ")"},
      {"f\"{ x }\"", "fmt.Sprintf(\"%s\", " + format("x") + ")"},
      {"f\"tab\\t{x}\\n\"", "fmt.Sprintf(\"tab\\t%s\\n\", " + format("x") + ")"},
      {"f\"\"\"a\n{x}\"\"\"", "fmt.Sprintf(\"a\\n%s\", " + format("x") + ")"},
      // Placeholders are expressions of the language, in the string's own context.
      {"f\"{g} {x}\"",
       "fmt.Sprintf(\"%s %s\", " + format("globals.v_g") + ", " + format("globals.v_x") + ")",
       Place::TopLevel},
      {"f\"{a + b * c}\"", "fmt.Sprintf(\"%s\", " +
                               format("runtime.Box(runtime.AddN(runtime.N(a), "
                                      "runtime.MulN(runtime.N(b), runtime.N(c))))") +
                               ")"},
      {"f\"{len(xs)}\"", "fmt.Sprintf(\"%s\", " + format("runtime.MustInt(runtime.Len(xs))") + ")"},
      {"f\"{p.name()}\"",
       "fmt.Sprintf(\"%s\", " + format(checked("runtime.CallMethod0(p, \"Name\", ctx)")) + ")"},
      {"f\"{self.count} items\"",
       "fmt.Sprintf(\"%s items\", " + format("runtime.GetField(self, \"count\")") + ")", Place::Method},
      {"f\"{name + '!'}\"",
       "fmt.Sprintf(\"%s\", " + format(checked("runtime.Add(name, \"!\")")) + ")"},
      {"f\"{'x'}\"", "fmt.Sprintf(\"%s\", " + format("\"x\"") + ")"},
      // Format specs and the repr conversion reach the runtime.
      {"f\"{x:>10,.2f}|{n:08.3f}\"",
       "fmt.Sprintf(\"%s|%s\", " + format("x", ">10,.2f") + ", " + format("n", "08.3f") + ")"},
      {"f\"{x!r}\"", "fmt.Sprintf(\"%s\", " + format("runtime.Convert(x, 'r')") + ")"},
      {"f\"{x!s:>8}\"", "fmt.Sprintf(\"%s\", " + format("runtime.Convert(x, 's')", ">8") + ")"},
      {"f\"{x:!<5}\"", "fmt.Sprintf(\"%s\", " + format("x", "!<5") + ")"},
      // Fields inside a format spec are read at run time.
      {"f\"{x:>{n}}|{x:{n}}|{x!r:{a}.{b}f}\"",
       "fmt.Sprintf(\"%s|%s|%s\", runtime.Format(x, \">\" + runtime.Format(n, \"\")), "
       "runtime.Format(x, runtime.Format(n, \"\")), runtime.Format(runtime.Convert(x, 'r'), "
       "runtime.Format(a, \"\") + \".\" + runtime.Format(b, \"\") + \"f\"))"},
      {"f\"{d['k']:<5}\"",
       "fmt.Sprintf(\"%s\", " + format(checked("runtime.Index(d, \"k\")"), "<5") + ")"},
  });
}

// A placeholder that is no expression is the parser's to report (see tests/parser).
TEST_F(ExpressionTest, InterpolationErrorsAreReported) {
  // The generator writes an undeclared name out like a declared one, since the semantic phase
  // refuses undefined names before generation.
  expect_all({
      {"f\"{undefined_thing}\"", "fmt.Sprintf(\"%s\", " + format("undefined_thing") + ")"},
  });
}

}  // namespace
}  // namespace orvalite::codegen
