// The mistakes a newcomer makes, each with the whole report the compiler gives for it: the
// message, its place, the source line and the caret under the fault, with a hint where there is
// one. The reports come from the real compiler, before any Go is built.

#include <gtest/gtest.h>

#include <string>

#include "helpers.h"

namespace orvalite {
namespace {

using testing::Invocation;
using testing::TempDir;

struct Mistake {
  const char* name;
  std::string source;
  std::string report;
};

std::string compile_errors(const std::string& source,
                           std::vector<std::pair<std::string, std::string>> env = {}) {
  TempDir dir;
  dir.write("prog.orv", source);
  const platform::ChildResult compiled =
      testing::run_orvalite(Invocation{{"compile", "prog.orv"}, std::move(env), dir.path()});
  EXPECT_EQ(compiled.status, 1);
  EXPECT_EQ(compiled.stdout_text, "");
  return compiled.stderr_text;
}

class Mistakes : public ::testing::TestWithParam<Mistake> {};

TEST_P(Mistakes, AreReportedWithTheirPlace) {
  EXPECT_EQ(compile_errors(GetParam().source), GetParam().report);
}

const Mistake MISTAKES[] = {
    {"MissingColon",
     "items = []\n\ndef add(item)\n",
     "Parsing errors:\n"
     "  expected next token to be :, got NEWLINE instead at 3:14\n"
     "    --> prog.orv:3:14\n"
     "     |\n"
     "   3 | def add(item)\n"
     "     |              ^ add ':' at the end of the header\n"
     "Error: parsing failed\n"},
    // The colon belongs after the header, not after the comment that ends its line.
    {"MissingColonBeforeAComment",
     "while True  # forever\n",
     "Parsing errors:\n"
     "  expected next token to be :, got NEWLINE instead at 1:11\n"
     "    --> prog.orv:1:11\n"
     "     |\n"
     "   1 | while True  # forever\n"
     "     |           ^ add ':' at the end of the header\n"
     "Error: parsing failed\n"},
    // What another Python writes is answered with this one's form.
    {"PrintWithoutParentheses",
     "print \"x\"\n",
     "Parsing errors:\n"
     "  expected end of line after statement, got STRING at 1:7\n"
     "    --> prog.orv:1:7\n"
     "     |\n"
     "   1 | print \"x\"\n"
     "     |       ^ call print with parentheses: print(\"x\")\n"
     "Error: parsing failed\n"},
    {"ElseIf",
     "x = 1\nif x:\n    x = 2\nelse if x > 1:\n    x = 3\n",
     "Parsing errors:\n"
     "  expected next token to be :, got IF instead at 4:6\n"
     "    --> prog.orv:4:6\n"
     "     |\n"
     "   4 | else if x > 1:\n"
     "     |      ^ write 'elif' for 'else if'\n"
     "Error: parsing failed\n"},
    {"Yield",
     "def g():\n    yield 1\n",
     "Parsing errors:\n"
     "  expected end of line after statement, got NUMBER at 2:11\n"
     "    --> prog.orv:2:11\n"
     "     |\n"
     "   2 |     yield 1\n"
     "     |           ^ there are no generators: append the values to a list and return it\n"
     "Error: parsing failed\n"},
    {"UndefinedName",
     "height = 3\nprint(hieght)\n",
     "Semantic errors:\n"
     "  undefined variable: hieght\n"
     "    --> prog.orv:2:7\n"
     "     |\n"
     "   2 | print(hieght)\n"
     "     |       ^ did you mean 'height'?\n"
     "Error: semantic analysis failed\n"},
    // The names of an enclosing function and the built-ins are candidates, and a change of case
    // costs less than another letter; a name too far from every one gets no suggestion.
    {"UndefinedNameInAFunction",
     "def f(count):\n    return Count + lenn([1]) + q\n",
     "Semantic errors:\n"
     "  undefined variable: Count\n"
     "    --> prog.orv:2:12\n"
     "     |\n"
     "   2 |     return Count + lenn([1]) + q\n"
     "     |            ^ did you mean 'count'?\n"
     "  undefined variable: lenn\n"
     "    --> prog.orv:2:20\n"
     "     |\n"
     "   2 |     return Count + lenn([1]) + q\n"
     "     |                    ^ did you mean 'len'?\n"
     "  undefined variable: q\n"
     "    --> prog.orv:2:32\n"
     "     |\n"
     "   2 |     return Count + lenn([1]) + q\n"
     "     |                                ^\n"
     "Error: semantic analysis failed\n"},
    {"UnknownModule",
     "import maths\n",
     "Semantic errors:\n"
     "  no module named 'maths' at 1:1\n"
     "    --> prog.orv:1:1\n"
     "     |\n"
     "   1 | import maths\n"
     "     | ^ did you mean 'math'?\n"
     "Error: semantic analysis failed\n"},
    {"MethodTheClassLacks",
     "class C:\n    def total(self):\n        return 1\n    def m(self):\n        return self.totl()\n",
     "Semantic errors:\n"
     "  'C' object has no attribute 'totl' at 5:21\n"
     "    --> prog.orv:5:21\n"
     "     |\n"
     "   5 |         return self.totl()\n"
     "     |                     ^ did you mean 'total'?\n"
     "Error: semantic analysis failed\n"},
    {"ConstantAssignedAgain",
     "LIMIT = 3\ndef f():\n    LIMIT = 4\n",
     "Semantic errors:\n"
     "  cannot reassign constant 'LIMIT' - constants (ALL_CAPS) are immutable\n"
     "    --> prog.orv:3:5\n"
     "     |\n"
     "   1 | LIMIT = 3\n"
     "     | ^ 'LIMIT' is defined here\n"
     "   3 |     LIMIT = 4\n"
     "     |     ^\n"
     "Error: semantic analysis failed\n"},
    // A tab before the fault is shown as four spaces, and the caret moves as far.
    {"TabBeforeTheCaret",
     "x = [1,\t\tzz]\n",
     "Semantic errors:\n"
     "  undefined variable: zz\n"
     "    --> prog.orv:1:10\n"
     "     |\n"
     "   1 | x = [1,        zz]\n"
     "     |                ^\n"
     "Error: semantic analysis failed\n"},
    // Columns count characters: an accented letter is one column, a CJK character two.
    {"NonAsciiTextBeforeTheCaret",
     "s = \"caf\xC3\xA9 \xE6\xBC\xA2\xE5\xAD\x97\" + zz\n",
     "Semantic errors:\n"
     "  undefined variable: zz\n"
     "    --> prog.orv:1:17\n"
     "     |\n"
     "   1 | s = \"caf\xC3\xA9 \xE6\xBC\xA2\xE5\xAD\x97\" + zz\n"
     "     |                   ^\n"
     "Error: semantic analysis failed\n"},
    {"LineNumbersOfSeveralDigits",
     std::string(99, '\n') + "print(zz)\n",
     "Semantic errors:\n"
     "  undefined variable: zz\n"
     "      --> prog.orv:100:7\n"
     "       |\n"
     "   100 | print(zz)\n"
     "       |       ^\n"
     "Error: semantic analysis failed\n"},
    // A long line is shown around the caret.
    {"LongLine",
     "x = \"" + std::string(200, 'a') + "\" + zz\n",
     "Semantic errors:\n"
     "  undefined variable: zz\n"
     "    --> prog.orv:1:210\n"
     "     |\n"
     "   1 | ..." + std::string(56, 'a') + "\" + zz\n"
     "     | " + std::string(63, ' ') + "^\n"
     "Error: semantic analysis failed\n"},
    // The generator's refusals are the driver's one-line errors, followed by their place.
    {"GeneratorRefusal",
     "def f():\n    break\n",
     "Error: Code generation error: 'break' outside loop at 2:5\n"
     "    --> prog.orv:2:5\n"
     "     |\n"
     "   2 |     break\n"
     "     |     ^\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, Mistakes, ::testing::ValuesIn(MISTAKES),
                         [](const ::testing::TestParamInfo<Mistake>& info) {
                           return std::string(info.param.name);
                         });

// Where the colour rule says colour (here forced), the caret and its label are painted.
TEST(MistakeColours, CaretAndLabelArePaintedWhenColourIsOn) {
  const std::string report = compile_errors("if x\n", {{"CLICOLOR_FORCE", "1"}});
  EXPECT_NE(report.find("     |     \x1b[1;31m^ add ':' at the end of the header\x1b[0m\n"),
            std::string::npos)
      << report;
}

}  // namespace
}  // namespace orvalite
