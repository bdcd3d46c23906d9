// `orvalite check` through the real compiler: what compile reports for a source, without the Go
// build.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "helpers.h"

namespace orvalite {
namespace {

using testing::Invocation;

const char* const GOOD =
    "class Counter:\n"
    "    def init(self, start):\n"
    "        self.count = start\n"
    "\n"
    "def main():\n"
    "    c = Counter(2)\n"
    "    print(f\"{c.count:>4}\", [1, 2], {\"a\": 1})\n";
// One program for each stage that can refuse a program without Go: the parser, the analyzer,
// and the checks the generator still makes.
const char* const BROKEN = "def greet(name==\"world\"):\n    print(\"hello\", name)\n";
const char* const UNDEFINED = "def area(w, h):\n    return w * hieght\n";
const char* const MISPLACED = "total = 3\nprint(f\"{total}\")\nbreak\nreturn total\n";
const char* const OPEN_STRING = "print(\"no end)\n";

class Check : public testing::ScratchTest {
 protected:
  void SetUp() override {
    dir_.write("good.orv", GOOD);
    dir_.write("also_good.orval", GOOD);
    dir_.write("broken.orv", BROKEN);
    dir_.write("undefined.orv", UNDEFINED);
    dir_.write("misplaced.orv", MISPLACED);
    dir_.write("open_string.orv", OPEN_STRING);
    dir_.write("notes.txt", GOOD);
    platform::create_dirs(dir_.file("folder.orv"));
  }
};

// Every failure that compile finds before the Go build is reported by check in the same words,
// on the same stream, with the same status.
TEST_F(Check, ReportsWhatCompileReports) {
  for (const std::string source : {"broken.orv", "undefined.orv", "misplaced.orv",
                                   "open_string.orv", "missing.orv", "notes.txt", "folder.orv"}) {
    const auto checked = orvalite({"check", source});
    const auto compiled = orvalite({"compile", source});
    EXPECT_EQ(checked.status, 1) << source;
    EXPECT_EQ(checked.status, compiled.status) << source;
    EXPECT_NE(checked.stderr_text, "") << source;
    EXPECT_EQ(checked.stderr_text, compiled.stderr_text) << source;
    EXPECT_EQ(checked.stdout_text, "") << source;
  }
}

// A program that passes is not built: no Go is needed, and nothing is written to the working
// folder or the temporary folder.
TEST_F(Check, PassesWithoutGoAndWritesNothing) {
  const std::vector<std::string> before = entries();
  const auto result = orvalite({"check", "good.orv", "also_good.orval"}, {{"PATH", "/nowhere"}});
  EXPECT_EQ(result.status, 0) << result.stderr_text;
  EXPECT_EQ(result.stdout_text, "");
  EXPECT_EQ(result.stderr_text, "");
  EXPECT_EQ(entries(), before);
  EXPECT_TRUE(temporary_entries().empty());
}

// Every source is checked, in order; with several, the line that ends a source's report names
// it.
TEST_F(Check, ChecksEverySourceAndNamesEachFailure) {
  const auto result = orvalite({"check", "good.orv", "broken.orv", "missing.orv", "good.orv",
                                "undefined.orv", "misplaced.orv"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.stdout_text, "");
  EXPECT_EQ(result.stderr_text,
            "Parsing errors:\n"
            "  expected next token to be ), got == instead at 1:15\n"
            "    --> broken.orv:1:15\n"
            "     |\n"
            "   1 | def greet(name==\"world\"):\n"
            "     |               ^\n"
            "Error: broken.orv: parsing failed\n"
            "Error: missing.orv: cannot read source 'missing.orv': No such file or directory\n"
            "Semantic errors:\n"
            "  undefined variable: hieght\n"
            "    --> undefined.orv:2:16\n"
            "     |\n"
            "   2 |     return w * hieght\n"
            "     |                ^\n"
            "Error: undefined.orv: semantic analysis failed\n"
            "Error: misplaced.orv: Code generation error: 'break' outside loop at 3:1\n"
            "    --> misplaced.orv:3:1\n"
            "     |\n"
            "   3 | break\n"
            "     | ^\n");
}

}  // namespace
}  // namespace orvalite
