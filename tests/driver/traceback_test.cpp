// The source name in the frames of an uncaught error's report is the name given to the
// compiler, however it was given; a name that Go source cannot hold still compiles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpers.h"

namespace orvalite {
namespace {

using testing::Invocation;

const char* const FAILING = "def half(n):\n    return 1 // n\n\ndef main():\n    half(0)\n";

struct NamedSource {
  std::string given;
  std::string shown;
};

TEST(Traceback, FramesNameTheSourceAsGiven) {
  if (platform::find_all_in_path("go").empty()) GTEST_SKIP() << "no Go toolchain on PATH";
  testing::TempDir dir;
  const std::string absolute = dir.file("abs.orv");
  const std::string invalid_utf8 = "bad\xff.orv";
  for (const NamedSource& source : std::vector<NamedSource>{
           {"sub dir/prog.orv", "sub dir/prog.orv"},
           {"./here.orv", "./here.orv"},
           {"sub dir/../up.orv", "sub dir/../up.orv"},
           {absolute, absolute},
           // Without directives the report has no frames.
           {invalid_utf8, ""},
       }) {
    dir.write(source.given.starts_with("/") ? "abs.orv" : source.given, FAILING);
    const auto compiled =
        testing::run_orvalite(Invocation{{"compile", source.given, "-o", "prog"}, {}, dir.path()});
    ASSERT_EQ(compiled.status, 0) << source.given << ": " << compiled.stderr_text;
    const auto run = testing::run_binary(dir.file("prog"), Invocation{{}, {}, dir.path()});
    std::string expected = "Runtime error: ZeroDivisionError: integer division or modulo by zero\n";
    if (!source.shown.empty()) {
      expected += "  at " + source.shown + ":5 in main\n  at " + source.shown + ":2 in half\n" +
                  "    return 1 // n\n";
    }
    EXPECT_EQ(run.stderr_text, expected) << source.given;
    EXPECT_EQ(run.status, 1);
  }
}

}  // namespace
}  // namespace orvalite
