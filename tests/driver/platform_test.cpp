// The POSIX platform layer: child processes and file-system helpers.

#include "orvalite/platform.h"

#include <gtest/gtest.h>

#include "helpers.h"

namespace orvalite::platform {
namespace {

using orvalite::testing::ScopedEnv;
using orvalite::testing::TempDir;
using orvalite::testing::write_script;

ChildResult run_ok(const ChildProcess& child) {
  auto result = run_child(child);
  if (auto* failure = std::get_if<IoError>(&result)) {
    ADD_FAILURE() << failure->display();
    return {};
  }
  return std::get<ChildResult>(result);
}

TEST(Child, CapturesBothStreamsWithArgumentsEnvAndWorkingDir) {
  TempDir dir;
  ChildProcess child;
  // A word with shell syntax must reach the program unchanged.
  child.argv = {"sh", "-c",
                "printf '%s|%s|%s|' \"$1\" \"$ORV_EXTRA\" \"$PWD\"; cat; echo err >&2; exit 7",
                "sh", "$(x) 'a b'; *"};
  child.working_dir = dir.path();
  child.extra_env = {{"ORV_EXTRA", "set"}};
  child.stdin_mode = Stdin::Empty;
  child.output_mode = Output::Capture;
  const ChildResult result = run_ok(child);
  EXPECT_EQ(result.status, 7);
  EXPECT_EQ(result.stdout_text, "$(x) 'a b'; *|set|" + dir.path() + "|");
  EXPECT_EQ(result.stderr_text, "err\n");
}

TEST(Child, ExtraEnvironmentReplacesInheritedValue) {
  ScopedEnv inherited("ORV_EXTRA", "old");
  ChildProcess child;
  child.argv = {"sh", "-c", "env | grep '^ORV_EXTRA='"};
  child.extra_env = {{"ORV_EXTRA", "new"}};
  child.output_mode = Output::Capture;
  EXPECT_EQ(run_ok(child).stdout_text, "ORV_EXTRA=new\n");
}

TEST(Child, LargeOutputOnBothStreamsDoesNotBlock) {
  ChildProcess child;
  child.argv = {"sh", "-c", "head -c 300000 /dev/zero >&2; head -c 200000 /dev/zero"};
  child.output_mode = Output::Capture;
  const ChildResult result = run_ok(child);
  EXPECT_EQ(result.stdout_text.size(), 200000u);
  EXPECT_EQ(result.stderr_text.size(), 300000u);
}

TEST(Child, SignalGivesShellStatus) {
  ChildProcess child;
  child.argv = {"sh", "-c", "kill -TERM $$"};
  EXPECT_EQ(run_ok(child).status, 128 + 15);
}

TEST(Child, ShieldedWaitOutlivesAnInterrupt) {
  // The child interrupts its parent, as Ctrl-C reaches the whole foreground group; a shielded
  // parent keeps waiting and gets the child's own status.
  ChildProcess child;
  child.argv = {"sh", "-c", "kill -INT $PPID; exit 4"};
  child.shield_from_interrupts = true;
  EXPECT_EQ(run_ok(child).status, 4);
}

TEST(Child, StartFailuresAreIoErrors) {
  TempDir dir;
  struct Case {
    ChildProcess child;
    const char* display;
  };
  ChildProcess unknown;
  unknown.argv = {"orvalite-no-such-program"};
  ChildProcess bad_path;
  bad_path.argv = {dir.file("missing")};
  ChildProcess bad_dir;
  bad_dir.argv = {"true"};
  bad_dir.working_dir = dir.file("missing");
  ChildProcess not_executable;
  not_executable.argv = {dir.write("plain", "x")};
  const Case cases[] = {
      {unknown, "No such file or directory (os error 2)"},
      {bad_path, "No such file or directory (os error 2)"},
      {bad_dir, "No such file or directory (os error 2)"},
      {not_executable, "Permission denied (os error 13)"},
  };
  for (const Case& c : cases) {
    auto result = run_child(c.child);
    ASSERT_TRUE(std::holds_alternative<IoError>(result)) << c.child.argv[0];
    EXPECT_EQ(std::get<IoError>(result).display(), c.display);
  }
}

TEST(Files, CopyTreeRemoveTreeAndPathSearch) {
  TempDir dir;
  dir.write("src/a.txt", "a");
  dir.write("src/sub/deep/b.txt", "b");
  ASSERT_FALSE(copy_tree(dir.file("src"), dir.file("out/copy")));
  EXPECT_EQ(std::get<std::string>(read_file(dir.file("out/copy/sub/deep/b.txt"))), "b");
  EXPECT_EQ(std::get<std::string>(read_file(dir.file("out/copy/a.txt"))), "a");
  EXPECT_TRUE(copy_tree(dir.file("nothing"), dir.file("out/x")).has_value());

  EXPECT_FALSE(remove_tree(dir.file("out")));
  EXPECT_FALSE(exists(dir.file("out")));
  ASSERT_TRUE(remove_tree(dir.file("out")).has_value());
  EXPECT_EQ(remove_tree(dir.file("out"))->display(), "No such file or directory (os error 2)");

  write_script(dir.file("one/tool"), "");
  create_dirs(dir.file("two"));
  write_script(dir.file("two/tool"), "");
  dir.write("three/tool", "not executable");
  ScopedEnv path("PATH", dir.file("three") + ":" + dir.file("one") + "::" + dir.file("two"));
  EXPECT_EQ(find_all_in_path("tool"),
            (std::vector<std::string>{dir.file("one/tool"), dir.file("two/tool")}));
}

TEST(Paths, JoinAndParent) {
  EXPECT_EQ(join("/a/b", "c"), "/a/b/c");
  EXPECT_EQ(join("/a/b", "/abs"), "/abs");
  EXPECT_EQ(parent_dir("/a/b/orvalite"), "/a/b");
  EXPECT_EQ(parent_dir("orvalite"), std::nullopt);
  EXPECT_EQ(parent_dir("/"), std::nullopt);
}

}  // namespace
}  // namespace orvalite::platform
