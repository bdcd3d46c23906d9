// Line directives: with a source path, Go gives every line of a statement's text that
// statement's source line and the generated code outside statements its own line in main.go;
// nothing else in the text changes.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "codegen/codegen.h"
#include "parser/parser.h"
#include "semantic/semantic.h"

namespace orvalite {
namespace {

const char* const PROGRAM =
    "class Counter:\n"
    "    def init(self):\n"
    "        self.n = 0\n"
    "    def bump(self, by):\n"
    "        if by > 0:\n"
    "            self.n = self.n + by\n"
    "        return self.n\n"
    "\n"
    "def main():\n"
    "    c = Counter()\n"
    "    for i in range(3):\n"
    "        try:\n"
    "            return c.bump(i)\n"
    "        except ValueError:\n"
    "            print(\"bad\")\n"
    "\n"
    "print(\"top\")\n";

const std::string PATH = "/home/user/./prog.orv";

std::string generated(const std::string& source_path) {
  ParseResult parsed = parse_source(PROGRAM);
  EXPECT_TRUE(parsed.errors.empty());
  const Analysis analysis = analyze(parsed.program);
  auto text = generate_go(parsed.program, analysis.model, GenerateOptions{"prog.orv", source_path});
  if (auto* failures = std::get_if<std::vector<Diagnostic>>(&text)) {
    return "error: " + failures->front().message;
  }
  return std::get<std::string>(text);
}

// A generated line and the position that Go gives it after the directives before it.
struct PlacedLine {
  std::string text;
  std::string position;
};

// The lines that are not directives, each with its position as Go counts it: a directive
// "//line FILE:N" makes the next line FILE:N, and each line after it one more.
std::vector<PlacedLine> placed_lines(const std::string& text) {
  std::vector<PlacedLine> placed;
  std::string file = "main.go";
  int line = 1;
  std::istringstream in(text);
  for (std::string current; std::getline(in, current); ++line) {
    if (current.starts_with("//line ")) {
      std::size_t colon = current.rfind(':');
      file = current.substr(7, colon - 7);
      line = std::stoi(current.substr(colon + 1)) - 1;
      continue;
    }
    placed.push_back({current, file + ":" + std::to_string(line)});
  }
  return placed;
}

TEST(LineDirectives, EveryLineOfAStatementsTextIsAtItsSourceLine) {
  std::vector<PlacedLine> placed = placed_lines(generated(PATH));
  auto position_of = [&](std::string_view fragment) {
    std::string found;
    for (const PlacedLine& line : placed) {
      if (line.text.find(fragment) == std::string::npos) continue;
      found += (found.empty() ? "" : " ") + line.position;
    }
    return found;
  };
  EXPECT_EQ(position_of("self.a_n = "), PATH + ":3 " + PATH + ":6");
  EXPECT_EQ(position_of("self.assigned[0] |= 1 << 0"), PATH + ":3 " + PATH + ":6");
  EXPECT_EQ(position_of("if runtime.MustBool(runtime.Greater("), PATH + ":5");
  EXPECT_EQ(position_of("Counterꞏꞏnew(ctx)"), PATH + ":10");
  // A return inside a try is several Go lines; the call is not on the first of them.
  EXPECT_EQ(position_of("_call1(c, ctx, runtime.Int(i))"), PATH + ":13");
  EXPECT_EQ(position_of("ExceptionMatches(r, \"ValueError\")"), PATH + ":12");
  EXPECT_EQ(position_of("runtime.Print(\"bad\")"), PATH + ":15");
  EXPECT_EQ(position_of("runtime.Print(\"top\")"), PATH + ":17");
}

TEST(LineDirectives, GeneratedCodeOutsideStatementsIsAtItsOwnLines) {
  std::vector<PlacedLine> placed = placed_lines(generated(PATH));
  std::vector<PlacedLine> plain = placed_lines(generated(""));
  ASSERT_EQ(placed.size(), plain.size());
  for (std::size_t i = 0; i < placed.size(); ++i) {
    // The directives are extra lines only.
    EXPECT_EQ(placed[i].text, plain[i].text);
    const std::string& text = placed[i].text;
    if (text.starts_with("func ") || text.find("obj := &Counter") != std::string::npos ||
        text.find("ctx.Cancel()") != std::string::npos ||
        text.find(":= orvaliteMain(ctx)") != std::string::npos) {
      EXPECT_TRUE(placed[i].position.starts_with("main.go:"))
          << text << " at " << placed[i].position;
    }
  }
}

TEST(LineDirectives, NoneForAPathThatADirectiveCannotHold) {
  EXPECT_EQ(generated("/home/user/./odd\nname.orv"), generated(""));
}

}  // namespace
}  // namespace orvalite
