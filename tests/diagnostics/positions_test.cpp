// Where each phase says a fault is, as the driver receives it. Several messages do not name
// their position in their text, so the position in the diagnostic is the only record of it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "codegen/codegen.h"
#include "diagnostics/diagnostic.h"
#include "parser/parser.h"
#include "semantic/semantic.h"

namespace orvalite {
namespace {

// The diagnostics of the first phase that refuses the source, as the driver runs the phases.
std::vector<Diagnostic> refusal(std::string_view source) {
  ParseResult parsed = parse_source(source);
  if (!parsed.errors.empty()) return parsed.errors;
  Analysis analysis = analyze(parsed.program);
  if (!analysis.errors.empty()) return analysis.errors;
  if (!analysis.refusals.empty()) return analysis.refusals;
  auto generated = generate_go(parsed.program, analysis.model, GenerateOptions{"prog.orv"});
  if (auto* failures = std::get_if<std::vector<Diagnostic>>(&generated)) return *failures;
  return {};
}

TEST(Diagnostics, EachPhaseGivesThePositionOfItsFirstFault) {
  struct Case {
    std::string_view source;
    Phase phase;
    DiagnosticKind kind;
    SourcePosition position;
  };
  using enum DiagnosticKind;
  const Case cases[] = {
      // The quote that opens the string.
      {"x = 1\ny = 'open\n", Phase::Lexer, Syntax, {2, 5}},
      {std::string_view("ab\0c", 4), Phase::Lexer, Syntax, {1, 3}},
      {"x = (1 +)\n", Phase::Parser, Syntax, {1, 9}},
      // The bracket left open.
      {"x = (1 +\n", Phase::Lexer, Syntax, {1, 5}},
      {"def f(a, a):\n    return a\n", Phase::Parser, Duplicate, {1, 10}},
      // The line ends where the colon should be.
      {"try:\n    x = 1\nexcept ValueError\n    x = 2\n", Phase::Parser, Syntax, {3, 18}},
      // The brace of the placeholder, inside the string.
      {"x = 1\nprint(f\"a {x +} b\")\n", Phase::Parser, Syntax, {2, 11}},
      // The name read, not the statement around it.
      {"x = 1\nprint(x, y)\n", Phase::Semantic, Undefined, {2, 10}},
      {"def f():\n    return z\n", Phase::Semantic, Undefined, {2, 12}},
      {"LIMIT = 1\nif True:\n    LIMIT = 2\n", Phase::Semantic, Misplaced, {3, 5}},
      {"def f():\n    break\n", Phase::Semantic, Misplaced, {2, 5}},
      {"enum E:\n    A\nprint(E.B)\n", Phase::CodeGen, Undefined, {3, 9}},
  };
  for (const Case& c : cases) {
    const std::vector<Diagnostic> diagnostics = refusal(c.source);
    ASSERT_FALSE(diagnostics.empty()) << c.source;
    const Diagnostic& first = diagnostics.front();
    EXPECT_EQ(first.phase, c.phase) << c.source;
    EXPECT_EQ(first.kind, c.kind) << c.source;
    EXPECT_EQ(first.position.text(), c.position.text()) << c.source << first.message;
  }
}

// The driver prints the generator's first failure; the later ones are reported too.
TEST(Diagnostics, GeneratorReportsEveryFailureInOrder) {
  const std::vector<Diagnostic> diagnostics =
      refusal("enum E:\n    A\nprint(E.B)\n\ndef g():\n    return E.C\n");
  ASSERT_EQ(diagnostics.size(), 2u);
  EXPECT_EQ(diagnostics[0].message, "'E' has no member 'C' at 6:14");
  EXPECT_EQ(diagnostics[1].message, "'E' has no member 'B' at 3:9");
}

}  // namespace
}  // namespace orvalite
