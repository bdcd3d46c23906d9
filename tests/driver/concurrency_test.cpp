// Many compiles and runs at once in one working folder: each has its own build folder, and every
// executable is put in place in one step, so each one ends up holding its own program.

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include "helpers.h"

namespace orvalite {
namespace {

using testing::Invocation;

class Concurrency : public testing::ScratchTest {
 protected:
  void SetUp() override {
    if (!testing::go_toolchain_ready()) GTEST_SKIP() << "no Go toolchain or runtime module";
  }

  // Runs the script in the scratch folder and returns what it printed. A script starts dozens
  // of builds at once, each with a cold cache: the test runs of several checkouts on one machine
  // take turns through a lock of the user's, so that together they do not exhaust its memory.
  std::string bash(const std::string& script) {
    auto env = caches_;
    env.emplace_back("ORVALITE", ORVALITE_BINARY);
    const std::string lock = "/tmp/orvalite-concurrency-tests-" + std::to_string(getuid()) + ".lock";
    const auto ran = testing::run_binary(
        "/usr/bin/flock", Invocation{{lock, "/bin/bash", "-c", script}, env, dir_.path()});
    EXPECT_EQ(ran.status, 0) << ran.stderr_text;
    return ran.stdout_text;
  }
};

const char* const ECHO_FIRST =
    "import sys\n\ndef main():\n    print(\"run\", sys.argv[1])\n";

// The run cache is empty, so every run builds, and all of them put the same executable in
// place while others start it.
TEST_F(Concurrency, TwentyRunsOfOneProgram) {
  dir_.write("echo.orv", ECHO_FIRST);
  const std::string printed = bash(
      "for i in $(seq 1 20); do \"$ORVALITE\" run echo.orv $i >out.$i 2>&1 & done\nwait\n"
      "for i in $(seq 1 20); do echo \"$i: $(cat out.$i)\"; done\n");
  std::string expected;
  for (int i = 1; i <= 20; ++i) expected += std::to_string(i) + ": run " + std::to_string(i) + "\n";
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(std::get<std::vector<std::string>>(platform::list_folder(tmp_.path())).size(), 0u);
}

TEST_F(Concurrency, FortyCompilesEachOfTwoPrograms) {
  dir_.write("a.orv", "def main():\n    print(\"program a\")\n");
  dir_.write("b.orv", "def main():\n    print(\"program b\")\n");
  const std::string printed = bash(
      "for i in $(seq 1 40); do\n"
      "  \"$ORVALITE\" compile a.orv -o a$i >ca.$i 2>&1 &\n"
      "  \"$ORVALITE\" compile b.orv -o b$i >cb.$i 2>&1 &\n"
      "done\nwait\n"
      "for i in $(seq 1 40); do for p in a b; do\n"
      "  echo \"$p$i: $(cat c$p.$i) / $(./$p$i)\"\n"
      "done; done\n");
  std::string expected;
  for (int i = 1; i <= 40; ++i) {
    for (const char* p : {"a", "b"}) {
      const std::string name = p + std::to_string(i);
      expected += name + ": Compiled successfully: " + name + " / program " + p + "\n";
    }
  }
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(std::get<std::vector<std::string>>(platform::list_folder(tmp_.path())).size(), 0u);
}

}  // namespace
}  // namespace orvalite
