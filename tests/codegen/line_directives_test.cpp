// Line directives: with a source path, every statement's Go text is preceded by a directive
// naming its source line, generated code between functions names the generated file's own
// lines, and nothing else in the text changes.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "codegen/codegen.h"
#include "parser/parser.h"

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
    "        c.bump(i)\n"
    "    print(c.bump(1))\n"
    "\n"
    "print(\"top\")\n";

const std::string PATH = "/home/user/./prog.orv";

std::string generated(const std::string& source_path) {
  ParseResult parsed = parse_source(PROGRAM);
  EXPECT_TRUE(parsed.errors.empty());
  auto text = generate_go(parsed.program, GenerateOptions{"prog.orv", source_path});
  if (auto* failure = std::get_if<CompilerError>(&text)) return "error: " + failure->display();
  return std::get<std::string>(text);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LineDirectives, StandBeforeEveryStatementAndChangeNothingElse) {
  std::vector<std::string> source_lines;
  std::vector<std::string> go_lines;
  for (const std::string& line : lines_of(generated(PATH))) {
    if (line.starts_with("//line " + PATH + ":")) {
      source_lines.push_back(line.substr(line.rfind(':') + 1));
    } else if (!line.starts_with("//line main.go:")) {
      go_lines.push_back(line);
    }
  }
  EXPECT_EQ(source_lines,
            (std::vector<std::string>{"3", "5", "6", "7", "10", "11", "12", "13", "15"}));
  EXPECT_EQ(go_lines, lines_of(generated("")));
}

TEST(LineDirectives, GeneratedCodeBetweenFunctionsNamesItsOwnLines) {
  std::vector<std::string> lines = lines_of(generated(PATH));
  int resets = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with("//line main.go:")) continue;
    ++resets;
    // The directive gives the number of the line after it.
    EXPECT_EQ(lines[i], "//line main.go:" + std::to_string(i + 2));
  }
  // After each of the three function bodies and after the top-level statements.
  EXPECT_EQ(resets, 4);
}

TEST(LineDirectives, NoneForAPathThatADirectiveCannotHold) {
  EXPECT_EQ(generated("/home/user/./odd\nname.orv"), generated(""));
}

}  // namespace
}  // namespace orvalite
