// The real compiler and the real Go toolchain: compile and run from a scratch working directory.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "helpers.h"

namespace orvalite {
namespace {

using testing::Invocation;
using testing::TempDir;

// The product is worked out by the built program, so "hello 42" in its output shows that it really
// ran; the number 42 does not occur in the source.
const char* const HELLO = "def main():\n    print(\"hello\", 6 * 7)\n";

// Sources and executables live in dir_, which is also the working folder. Build folders appear in
// tmp_ and the executables kept by "run" in cache_, so each test can check exactly what a command
// left in each place. The tests start real builds and are skipped where no Go is found.
class EndToEnd : public testing::ScratchTest {
 protected:
  void SetUp() override {
    if (platform::find_all_in_path("go").empty()) GTEST_SKIP() << "no Go toolchain on PATH";
  }

  // Runs a compiled program from the scratch folder.
  platform::ChildResult program(const std::string& name, std::vector<std::string> args = {}) {
    // Gets no extra environment: a compiled program is started on its own, without the cache
    // settings that the compiler is given.
    return testing::run_binary(dir_.file(name), Invocation{std::move(args), {}, dir_.path()});
  }

  // A copy of the compiler in {scratch}/{folder}/bin, so that its runtime lookup finds only
  // what the test puts beside it.
  std::string relocated_compiler(const std::string& folder) {
    const std::string copy = dir_.file(folder + "/bin/orvalite");
    // The folder has to exist before the copy is made into it.
    platform::create_dirs(dir_.file(folder + "/bin"));
    // The copy reports an error as a true value, hence EXPECT_FALSE. ASSERT is not possible in a
    // function that returns a value, so a failure is recorded and the test goes on.
    EXPECT_FALSE(platform::copy_file(ORVALITE_BINARY, copy));
    return copy;
  }
};

TEST_F(EndToEnd, QuietCompileLeavesOnlyTheExecutable) {
  dir_.write("hello.orv", HELLO);
  const auto compiled = orvalite({"compile", "hello.orv"});
  // Both streams are compared before the status is asserted, so a failed build shows its messages
  // before the test stops.
  EXPECT_EQ(compiled.stderr_text, "");
  EXPECT_EQ(compiled.stdout_text, "Compiled successfully: hello\n");
  ASSERT_EQ(compiled.status, 0);
  // The full listing is compared, so a leftover Go file or temporary output would fail here.
  EXPECT_EQ(entries(), (std::vector<std::string>{"hello", "hello.orv"}));
  EXPECT_EQ(program("hello").stdout_text, "hello 42\n");
}

// The source name has two dots to show that only the last extension is dropped: without --out,
// a.b.orval becomes a.b.
TEST_F(EndToEnd, VerboseCompileWithOutputNameAndKeptFiles) {
  dir_.write("a.b.orval", HELLO);
  const auto compiled = orvalite({"compile", "a.b.orval", "-v", "--out", "app", "--keep-temp"});
  const std::string folder = tmp_.path() + "/orvalite-build-\\w{6}";
  // regex_match has to cover the whole output, so this pins the order of the phases and rules out
  // extra lines. Only the random ending of the build folder's name is left open, as six word
  // characters.
  EXPECT_TRUE(std::regex_match(compiled.stdout_text,
                               std::regex("Compiling a\\.b\\.orval to app\n"
                                          "Lexical analysis\\.\\.\\.\n"
                                          "Parsing\\.\\.\\.\n"
                                          "Semantic analysis\\.\\.\\.\n"
                                          "Generating Go code\\.\\.\\.\n"
                                          "Generated Go code: " + folder + "/main\\.go\n"
                                          "Compiling with Go\\.\\.\\.\n"
                                          "Temporary Go files kept in: " + folder + "\n"
                                          "Successfully compiled to: app\n")))
      << compiled.stdout_text;
  ASSERT_EQ(compiled.status, 0) << compiled.stderr_text;
  // Asserted because front() on an empty list is undefined.
  ASSERT_EQ(temporary_entries().size(), 1u);
  EXPECT_TRUE(platform::exists(tmp_.file(temporary_entries().front() + "/main.go")));
  EXPECT_EQ(program("app").stdout_text, "hello 42\n");
  // Cleared by hand so that the check after the second compile sees only what that compile leaves.
  platform::remove_tree(tmp_.file(temporary_entries().front()));

  const auto default_name = orvalite({"compile", "-v", "a.b.orval"});
  // Searches only for the closing lines, since the phases before them were compared above.
  EXPECT_TRUE(std::regex_search(default_name.stdout_text,
                                std::regex("\nCleaning up temporary files in " + folder +
                                           "\nSuccessfully compiled to: a\\.b\n$")))
      << default_name.stdout_text;
  EXPECT_EQ(temporary_entries(), std::vector<std::string>{});
  EXPECT_EQ(entries(), (std::vector<std::string>{"a.b", "a.b.orval", "app"}));
}

// With -v, the last phase printed shows how far the compiler got: a missing source stops after the
// "Compiling" line, and a syntax error stops after "Parsing...", with no semantic analysis.
TEST_F(EndToEnd, SourceAndPhaseFailures) {
  // The byte 0xff cannot occur in valid UTF-8, so the source is refused for its encoding although
  // its syntax is fine.
  dir_.write("bad.orv", "def main():\n    print(\"\xff\")\n");
  dir_.write("syntax.orv", "def greet(name==\"world\"):\n    print(name)\n");
  // Two unknown names, to show that analysis goes on after the first. Columns count from 1: four
  // spaces and "print(" take ten, so each name is reported at column 11.
  dir_.write("names.orv", "def main():\n    print(hieght)\n    print(total)\n");
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"compile", "-v", "missing.orv"},
       "Compiling missing.orv to missing\n",
       "Error: cannot read source 'missing.orv': No such file or directory\n"},
      {{"run", "missing.orv"},
       "",
       "Error: cannot read source 'missing.orv': No such file or directory\n"},
      {{"compile", "bad.orv"}, "", "Error: stream did not contain valid UTF-8\n"},
      {{"compile", "-v", "syntax.orv"},
       "Compiling syntax.orv to syntax\nLexical analysis...\nParsing...\n",
       "Parsing errors:\n"
       "  expected next token to be ), got == instead at 1:15\n"
       "    --> syntax.orv:1:15\n"
       "     |\n"
       "   1 | def greet(name==\"world\"):\n"
       "     |               ^\n"
       "Error: parsing failed\n"},
      {{"run", "names.orv", "x"},
       "",
       "Semantic errors:\n"
       "  undefined variable: hieght\n"
       "    --> names.orv:2:11\n"
       "     |\n"
       "   2 |     print(hieght)\n"
       "     |           ^\n"
       "  undefined variable: total\n"
       "    --> names.orv:3:11\n"
       "     |\n"
       "   3 |     print(total)\n"
       "     |           ^\n"
       "Error: semantic analysis failed\n"},
  };
  for (const Case& c : cases) {
    const auto result = orvalite(c.args);
    EXPECT_EQ(result.status, 1) << c.args[1];
    EXPECT_EQ(result.stdout_text, c.out);
    EXPECT_EQ(result.stderr_text, c.err);
  }
  // Nothing is written before code generation.
  EXPECT_EQ(entries(), (std::vector<std::string>{"bad.orv", "names.orv", "syntax.orv"}));
  EXPECT_EQ(temporary_entries(), std::vector<std::string>{});
}

// All three builds would produce "hello" in the same folder, so the two checks at the end cover
// each of them.
TEST_F(EndToEnd, ToolchainFailuresLeaveNothingBehind) {
  dir_.write("hello.orv", HELLO);
  platform::create_dirs(dir_.file("empty"));
  // PATH names a folder that exists but holds nothing, so the compiler cannot find Go even though
  // the test itself did.
  const auto no_go = orvalite({"compile", "hello.orv"}, {{"PATH", dir_.file("empty")}});
  EXPECT_EQ(no_go.stderr_text,
            "Error: Failed to execute Go compiler: No such file or directory (os error 2)\n");
  EXPECT_EQ(no_go.status, 1);

  // Neither beside the compiler nor in the working directory: Go looks in the working directory.
  auto lonely_env = caches_;
  const auto lonely = testing::run_binary(
      relocated_compiler("lonely"), Invocation{{"compile", "hello.orv"}, lonely_env, dir_.path()});
  EXPECT_EQ(lonely.stderr_text,
            "Error: Orvalite runtime modules not found. Try reinstalling Orvalite.\n");
  EXPECT_EQ(lonely.status, 1);

  // A runtime module that does not compile: Go's own report follows the prefix.
  const std::string broken = relocated_compiler("broken");
  // A valid go.mod lets Go accept the module, so that the build fails on the package's code and
  // not on a missing module.
  dir_.write("broken/runtime/go.mod", "module orvalite/runtime\n\ngo 1.19\n");
  // The parameter list is never closed, which is a syntax error in Go.
  dir_.write("broken/runtime/broken.go", "package runtime\n\nfunc Broken( {\n");
  const auto failed = testing::run_binary(
      broken, Invocation{{"compile", "-v", "hello.orv"}, caches_, dir_.path()});
  EXPECT_EQ(failed.status, 1);
  // Go's wording may differ between releases, so only the compiler's own prefix and the "#
  // package" heading that Go prints above a package's errors are compared.
  EXPECT_TRUE(failed.stderr_text.starts_with("Error: Compilation failed: internal error: "))
      << failed.stderr_text;
  EXPECT_NE(failed.stderr_text.find("Go said:\n# orvalite/runtime\n"), std::string::npos)
      << failed.stderr_text;
  EXPECT_NE(failed.stdout_text.find("Compiling with Go...\nGo build output: # orvalite/runtime\n"),
            std::string::npos)
      << failed.stdout_text;
  EXPECT_EQ(temporary_entries(), std::vector<std::string>{});
  EXPECT_FALSE(platform::exists(dir_.file("hello")));
}

// A go.work in a folder above the runtime would take part in every build: it is not read.
TEST_F(EndToEnd, WorkspaceFileAboveTheRuntimeIsIgnored) {
  dir_.write("hello.orv", HELLO);
  const std::string compiler = relocated_compiler("installed");
  // Asserted because without the runtime the compile would fail for a reason that has nothing to
  // do with go.work.
  ASSERT_FALSE(platform::copy_tree(std::string(ORVALITE_SOURCE_DIR) + "/runtime",
                                   dir_.file("installed/runtime")));
  // Go looks for go.work in the parent folders too, and this one sits above installed/runtime. It
  // names a folder that does not exist, so a build that took it into account would fail.
  dir_.write("go.work", "go 1.19\n\nuse ./planted\n");
  const auto compiled =
      testing::run_binary(compiler, Invocation{{"compile", "hello.orv"}, caches_, dir_.path()});
  EXPECT_EQ(compiled.stderr_text, "");
  ASSERT_EQ(compiled.status, 0);
  EXPECT_EQ(program("hello").stdout_text, "hello 42\n");
}

TEST_F(EndToEnd, RunPassesArgumentsAndStatusAndReusesItsBuild) {
  // The status is the argument count plus one, so it shows both that the arguments arrived and
  // that the program's own status is passed on.
  dir_.write("echo.orv",
             "import sys\n\n"
             "def main():\n"
             "    i = 0\n"
             "    while i < len(sys.argv):\n"
             "        print(sys.argv[i])\n"
             "        i = i + 1\n"
             "    return len(sys.argv) + 1\n");
  const std::string cached = cache_.path() + "/orvalite/run/[0-9a-f]{64}";
  // The program sees echo.orv, first, -v, -- and "two words", five in all, so the status is 6.
  // After the first program argument, -v and -- are no longer the compiler's.
  const auto ran = orvalite({"run", "echo.orv", "first", "-v", "--", "two words"});
  EXPECT_EQ(ran.status, 6) << ran.stderr_text;
  EXPECT_TRUE(std::regex_match(ran.stdout_text,
                               std::regex("echo\\.orv\nfirst\n-v\n--\ntwo words\n")))
      << ran.stdout_text;
  EXPECT_EQ(entries(), std::vector<std::string>{"echo.orv"});
  EXPECT_EQ(temporary_entries(), std::vector<std::string>{});

  // Unchanged: the same executable runs again, without a build.
  const auto verbose = orvalite({"run", "echo.orv", "-v", "x"});
  // Here -v comes directly after the source and is taken by the compiler. The program sees only
  // echo.orv and x: 2 + 1 = 3.
  EXPECT_EQ(verbose.status, 3);
  // The compiler's own lines go to standard error: standard output is the program's alone.
  EXPECT_EQ(verbose.stdout_text, "echo.orv\nx\n");
  EXPECT_TRUE(std::regex_match(verbose.stderr_text,
                               std::regex("Reusing the executable built before: " + cached +
                                          "\nRunning\\.\\.\\.\n")))
      << verbose.stderr_text;
  EXPECT_EQ(entries(), std::vector<std::string>{"echo.orv"});

  // Same name, new text: the cache must go by more than the file name, or the old program would
  // run again.
  dir_.write("echo.orv", HELLO);
  const auto changed = orvalite({"run", "echo.orv"});
  EXPECT_EQ(changed.status, 0);
  EXPECT_EQ(changed.stdout_text, "hello 42\n");
  // The entry of the old text stays beside the new one, which makes two.
  EXPECT_EQ(std::get<std::vector<std::string>>(platform::list_folder(cache_.file("orvalite/run")))
                .size(),
            2u);
}

// A cached executable that someone else could have changed is never run: it is built again and
// replaced (a link among them, whose target stays as it was).
TEST_F(EndToEnd, RunCacheEntriesOthersCouldChangeAreBuiltAgain) {
  dir_.write("hello.orv", HELLO);
  // This run fills the cache; the single entry it leaves is the one that each case below replaces.
  ASSERT_EQ(orvalite({"run", "hello.orv"}).stdout_text, "hello 42\n");
  const std::string run_cache = cache_.file("orvalite/run");
  const auto names = std::get<std::vector<std::string>>(platform::list_folder(run_cache));
  ASSERT_EQ(names.size(), 1u);
  const std::string entry = run_cache + "/" + names.front();
  // Prints something other than the real program, so the output alone tells which of the two ran.
  const std::string planted = "#!/bin/sh\necho planted\n";
  const std::string elsewhere = dir_.write("elsewhere/planted", planted);
  // The target is executable and not writable by others, so its permissions give no reason to
  // refuse it: being reached through a link has to be enough.
  chmod(elsewhere.c_str(), 0755);
  struct Case {
    const char* name;
    std::function<void()> plant;
    bool needs_root;
  };
  const Case cases[] = {
      {"writable by others",
       [&] {
         platform::remove_file(entry);
         platform::write_file(entry, planted);
         // Set explicitly because the umask may strip the write bits when the file is created.
         chmod(entry.c_str(), 0777);
       },
       false},
      {"a link",
       [&] {
         // create_symlink throws if the name is already taken, so the old entry goes first.
         platform::remove_file(entry);
         std::filesystem::create_symlink(elsewhere, entry);
       },
       false},
      {"another user's",
       [&] {
         platform::remove_file(entry);
         platform::write_file(entry, planted);
         // The permissions are as they should be, which leaves the owner as the only reason to
         // refuse the file.
         chmod(entry.c_str(), 0755);
         chown(entry.c_str(), 65534, 65534);
       },
       true},
  };
  for (const Case& c : cases) {
    // Only root may give a file to another user, so for anyone else this case is left out while
    // the others still run.
    if (c.needs_root && geteuid() != 0) continue;
    // Each round relies on the one before it having put a proper executable back at the same path.
    c.plant();
    const auto ran = orvalite({"run", "hello.orv"});
    EXPECT_EQ(ran.stdout_text, "hello 42\n") << c.name;
    const auto info = std::get<platform::EntryInfo>(platform::entry_info(entry));
    EXPECT_EQ(info.kind, platform::EntryInfo::Kind::File) << c.name;
    EXPECT_EQ(info.owner, geteuid()) << c.name;
    // 022 masks the write bits of group and others: 0755 leaves 0, while the planted 0777 would
    // leave 022.
    EXPECT_EQ(info.mode & 022, 0u) << c.name;
  }
  // Shows that the link itself was replaced; a build written through it would have overwritten
  // this file.
  EXPECT_EQ(std::get<std::string>(platform::read_file(elsewhere)), planted);
}

}  // namespace
}  // namespace orvalite
