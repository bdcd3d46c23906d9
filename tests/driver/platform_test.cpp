// The POSIX platform layer: child processes and file-system helpers.

#include "orvalite/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "helpers.h"

namespace orvalite::platform {
namespace {

using orvalite::testing::ScopedEnv;
using orvalite::testing::TempDir;
using orvalite::testing::write_script;

// Unwraps the result for tests that expect the child to start. A start failure is recorded without
// ending the test, and the empty result returned then lets the caller's own checks run, where
// std::get on the wrong alternative would throw.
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
  // With `sh -c`, the word after the script becomes $0, so the odd word arrives as $1. printf ends
  // each of its three fields with a bar.
  child.working_dir = dir.path();
  child.extra_env = {{"ORV_EXTRA", "set"}};
  // `cat` copies its input until the end. Empty input ends at once, so nothing may follow the last
  // bar in the expected text.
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
  // grep prints each matching entry, so the one expected line also shows that the old value is not
  // left beside the new one.
  child.argv = {"sh", "-c", "env | grep '^ORV_EXTRA='"};
  child.extra_env = {{"ORV_EXTRA", "new"}};
  child.output_mode = Output::Capture;
  EXPECT_EQ(run_ok(child).stdout_text, "ORV_EXTRA=new\n");
}

TEST(Child, LargeOutputOnBothStreamsDoesNotBlock) {
  ChildProcess child;
  // Standard error is filled first, with far more than a pipe holds by default (64 KiB on Linux).
  // A parent that read standard output to its end before turning to standard error would wait
  // forever: the shell could not get past the first `head`, and standard output would stay open.
  child.argv = {"sh", "-c", "head -c 300000 /dev/zero >&2; head -c 200000 /dev/zero"};
  child.output_mode = Output::Capture;
  const ChildResult result = run_ok(child);
  EXPECT_EQ(result.stdout_text.size(), 200000u);
  EXPECT_EQ(result.stderr_text.size(), 300000u);
}

TEST(Child, SignalGivesShellStatus) {
  ChildProcess child;
  // $$ is the shell's own process id, so the child is ended by SIGTERM and has no exit code of its
  // own. The status is then 128 plus the signal's number, here 143.
  child.argv = {"sh", "-c", "kill -TERM $$"};
  EXPECT_EQ(run_ok(child).status, 128 + 15);
}

TEST(Child, ShownNameAndExecutableDiffer) {
  ChildProcess child;
  // The first word names no real program, so the test passes only if `executable` decides what is
  // started. The shell takes $0 from the word after the script, hence "zero" in the output and not
  // "shown-name".
  child.argv = {"shown-name", "-c", "printf '%s|%s' \"$0\" \"$1\"", "zero", "one"};
  child.executable = "/bin/sh";
  child.output_mode = Output::Capture;
  EXPECT_EQ(run_ok(child).stdout_text, "zero|one");
}

TEST(Child, StartFailuresAreIoErrors) {
  TempDir dir;
  struct Case {
    ChildProcess child;
    const char* display;
  };
  // The four cases fail at different points: a bare name looked up in PATH, a path with a slash, a
  // working folder that does not exist for a program that does, and a file without execute
  // permission. Each must come back as an IoError with the system's text, not as a child's exit
  // status.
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
  // A returned value is an error, so false means success. The folder "out" does not exist yet,
  // which means the copy has to create the target's parents too.
  ASSERT_FALSE(copy_tree(dir.file("src"), dir.file("out/copy")));
  EXPECT_EQ(std::get<std::string>(read_file(dir.file("out/copy/sub/deep/b.txt"))), "b");
  EXPECT_EQ(std::get<std::string>(read_file(dir.file("out/copy/a.txt"))), "a");
  EXPECT_TRUE(copy_tree(dir.file("nothing"), dir.file("out/x")).has_value());

  EXPECT_FALSE(remove_tree(dir.file("out")));
  EXPECT_FALSE(exists(dir.file("out")));
  // Removing a tree that is already gone is an error, not a silent success.
  ASSERT_TRUE(remove_tree(dir.file("out")).has_value());
  EXPECT_EQ(remove_tree(dir.file("out"))->display(), "No such file or directory (os error 2)");

  write_script(dir.file("one/tool"), "");
  create_dirs(dir.file("two"));
  write_script(dir.file("two/tool"), "");
  dir.write("three/tool", "not executable");
  // The first folder's "tool" lacks execute permission and must be skipped. The matches keep the
  // order of PATH, and the empty entry between the two colons adds none.
  ScopedEnv path("PATH", dir.file("three") + ":" + dir.file("one") + "::" + dir.file("two"));
  EXPECT_EQ(find_all_in_path("tool"),
            (std::vector<std::string>{dir.file("one/tool"), dir.file("two/tool")}));
}

TEST(Files, NewFilesNeverOpenWhatIsThere) {
  TempDir dir;
  const std::string victim = dir.write("victim", "keep\n");
  std::filesystem::create_symlink(victim, dir.file("link"));
  std::filesystem::create_symlink(dir.file("nowhere"), dir.file("dangling"));
  for (const char* name : {"victim", "link", "dangling"}) {
    // A link counts as an existing entry even when its target is missing, so all three names give
    // EEXIST. The checks after the loop show that nothing was written through "link" and nothing
    // created through "dangling".
    auto failure = write_new_file(dir.file(name), "planted\n", 0600);
    ASSERT_TRUE(failure.has_value()) << name;
    EXPECT_EQ(failure->code, EEXIST) << name;
  }
  EXPECT_EQ(std::get<std::string>(read_file(victim)), "keep\n");
  EXPECT_FALSE(exists(dir.file("nowhere")));
  ASSERT_FALSE(write_new_file(dir.file("fresh"), "new\n", 0600));
  EXPECT_EQ(std::get<EntryInfo>(entry_info(dir.file("fresh"))).mode, 0600u);

  auto made = make_unique_folder(dir.path(), "build-");
  ASSERT_TRUE(std::holds_alternative<std::string>(made));
  const EntryInfo folder = std::get<EntryInfo>(entry_info(std::get<std::string>(made)));
  EXPECT_EQ(folder.kind, EntryInfo::Kind::Folder);
  EXPECT_EQ(folder.mode, 0700u);
  // The same prefix in the same parent must give a new name on each call.
  EXPECT_NE(std::get<std::string>(make_unique_folder(dir.path(), "build-")),
            std::get<std::string>(made));
}

TEST(Files, SourcesAreRegularFilesWithinTheLimit) {
  TempDir dir;
  const std::string small = dir.write("small", "12345");
  std::filesystem::create_symlink(small, dir.file("link"));
  // The limit is inclusive, as 5 bytes pass with a limit of 5, and a link to a regular file is
  // followed.
  EXPECT_EQ(std::get<std::string>(read_regular_file(dir.file("link"), 5)), "12345");
  struct Case {
    std::string path;
    std::uint64_t limit;
    int code;
  };
  // One byte over the limit (5 against 4) gives EFBIG. /dev/zero has no end to read to, so it must
  // be refused for its kind; a folder has an error code of its own.
  const Case cases[] = {
      {small, 4, EFBIG}, {"/dev/zero", 1 << 20, EINVAL}, {dir.path(), 1 << 20, EISDIR},
      {dir.file("missing"), 1 << 20, ENOENT}};
  for (const Case& c : cases) {
    auto result = read_regular_file(c.path, c.limit);
    ASSERT_TRUE(std::holds_alternative<IoError>(result)) << c.path;
    EXPECT_EQ(std::get<IoError>(result).code, c.code) << c.path;
  }
}

// Within one file system a rename; across two (the scratch folder and /dev/shm, when that is a
// file system of its own) a copy beside the target, renamed over it. Either way a link at the
// target is replaced, not followed, and the permissions go with the file.
TEST(Files, MoveIntoPlaceReplacesInOneStep) {
  TempDir dir;
  TempDir other;
  std::vector<std::string> sources = {dir.path()};
  // A rename cannot cross devices, so only a differing device number adds a second round. Without
  // one, or if the folder cannot be made, the loop covers the rename alone.
  if (exists("/dev/shm") && std::get<EntryInfo>(target_info("/dev/shm")).device !=
                                std::get<EntryInfo>(target_info(dir.path())).device) {
    auto shm = make_unique_folder("/dev/shm", "orvalite-test-");
    if (auto* path = std::get_if<std::string>(&shm)) sources.push_back(*path);
  }
  for (const std::string& source_dir : sources) {
    const std::string victim = dir.write("victim", "keep\n");
    const std::string target = other.file("program");
    // In the second round the target is the regular file left by the first, and it has to go
    // before the link can be created. Removing a missing path is no error, so the first round
    // passes as well.
    std::filesystem::remove(target);
    std::filesystem::create_symlink(victim, target);
    const std::string source = join(source_dir, "built");
    ASSERT_FALSE(write_file(source, "program text\n"));
    // An unusual mode, unlikely to come from defaults, so finding it on the target shows that it
    // was carried over.
    chmod(source.c_str(), 0751);
    ASSERT_FALSE(move_into_place(source, target)) << source_dir;
    EXPECT_EQ(std::get<std::string>(read_file(victim)), "keep\n");
    const EntryInfo moved = std::get<EntryInfo>(entry_info(target));
    EXPECT_EQ(moved.kind, EntryInfo::Kind::File);
    EXPECT_EQ(moved.mode, 0751u) << source_dir;
    EXPECT_EQ(std::get<std::string>(read_file(target)), "program text\n");
    EXPECT_FALSE(exists(source));
    // The target must be the folder's only entry: a temporary copy left beside it would show up
    // here.
    EXPECT_EQ(std::get<std::vector<std::string>>(list_folder(other.path())),
              std::vector<std::string>{"program"});
    // No TempDir owns this folder, so it is removed by hand.
    if (source_dir != dir.path()) remove_tree(source_dir);
  }
}

TEST(Paths, JoinAndParent) {
  EXPECT_EQ(join("/a/b", "c"), "/a/b/c");
  // An absolute second path replaces the first. Below, a bare name and the root have no parent,
  // which is nullopt and not an empty string.
  EXPECT_EQ(join("/a/b", "/abs"), "/abs");
  EXPECT_EQ(parent_dir("/a/b/orvalite"), "/a/b");
  EXPECT_EQ(parent_dir("orvalite"), std::nullopt);
  EXPECT_EQ(parent_dir("/"), std::nullopt);
}

}  // namespace
}  // namespace orvalite::platform
