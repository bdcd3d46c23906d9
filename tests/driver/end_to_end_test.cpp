// The real compiler and the real Go toolchain: compile and run from a scratch working directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "helpers.h"

namespace orvalite {
namespace {

using testing::Invocation;
using testing::TempDir;

const char* const HELLO = "def main():\n    print(\"hello\", 6 * 7)\n";

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (platform::find_all_in_path("go").empty()) GTEST_SKIP() << "no Go toolchain on PATH";
  }

  platform::ChildResult orvalite(std::vector<std::string> args,
                                 std::vector<std::pair<std::string, std::string>> env = {}) {
    return testing::run_orvalite(Invocation{std::move(args), std::move(env), dir_.path()});
  }

  // Runs a compiled program from the scratch folder.
  platform::ChildResult program(const std::string& name, std::vector<std::string> args = {}) {
    return testing::run_binary(dir_.file(name), Invocation{std::move(args), {}, dir_.path()});
  }

  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // A copy of the compiler in {scratch}/{folder}/bin, so that its runtime lookup finds only
  // what the test puts beside it.
  std::string relocated_compiler(const std::string& folder) {
    const std::string copy = dir_.file(folder + "/bin/orvalite");
    platform::create_dirs(dir_.file(folder + "/bin"));
    EXPECT_FALSE(platform::copy_file(ORVALITE_BINARY, copy));
    return copy;
  }

  TempDir dir_;
};

TEST_F(EndToEnd, QuietCompileLeavesOnlyTheExecutable) {
  dir_.write("hello.orv", HELLO);
  const auto compiled = orvalite({"compile", "hello.orv"});
  EXPECT_EQ(compiled.stderr_text, "");
  EXPECT_EQ(compiled.stdout_text, "Compiled successfully: hello\n");
  ASSERT_EQ(compiled.status, 0);
  EXPECT_EQ(entries(), (std::vector<std::string>{"hello", "hello.orv"}));
  EXPECT_EQ(program("hello").stdout_text, "hello 42\n");
}

TEST_F(EndToEnd, VerboseCompileWithOutputNameAndKeptFiles) {
  dir_.write("a.b.orval", HELLO);
  const auto compiled = orvalite({"compile", "a.b.orval", "-v", "--out", "app", "--keep-temp"});
  EXPECT_EQ(compiled.stdout_text,
            "Compiling a.b.orval to app\n"
            "Lexical analysis...\n"
            "Parsing...\n"
            "Semantic analysis...\n"
            "Generating Go code...\n"
            "Generated Go code: .orval_build/main.go\n"
            "Compiling with Go...\n"
            "Temporary Go files kept in: .orval_build\n"
            "Successfully compiled to: app\n");
  ASSERT_EQ(compiled.status, 0) << compiled.stderr_text;
  EXPECT_TRUE(platform::exists(dir_.file(".orval_build/main.go")));
  EXPECT_EQ(program("app").stdout_text, "hello 42\n");

  const auto default_name = orvalite({"compile", "-v", "a.b.orval"});
  EXPECT_NE(default_name.stdout_text.find("Cleaning up temporary files in .orval_build\n"
                                          "Successfully compiled to: a.b\n"),
            std::string::npos)
      << default_name.stdout_text;
  EXPECT_FALSE(platform::exists(dir_.file(".orval_build")));
  EXPECT_TRUE(platform::exists(dir_.file("a.b")));
}

TEST_F(EndToEnd, SourceAndPhaseFailures) {
  dir_.write("bad.orv", "def main():\n    print(\"\xff\")\n");
  dir_.write("syntax.orv", "def greet(name=\"world\"):\n    print(name)\n");
  dir_.write("names.orv", "def main():\n    print(hieght)\n    print(total)\n");
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"compile", "-v", "missing.orv"},
       "Compiling missing.orv to missing\n",
       "Error: No such file or directory (os error 2)\n"},
      {{"compile", "bad.orv"}, "", "Error: stream did not contain valid UTF-8\n"},
      {{"compile", "-v", "syntax.orv"},
       "Compiling syntax.orv to syntax\nLexical analysis...\nParsing...\n",
       "Parsing errors:\n"
       "  expected next token to be ), got = instead at 1:15\n"
       "  no prefix parse function for = found at 1:15\n"
       "  no prefix parse function for ) found at 1:23\n"
       "  no prefix parse function for : found at 1:24\n"
       "  no prefix parse function for INDENT found at 2:1\n"
       "Error: parsing failed\n"},
      {{"run", "names.orv", "x"},
       "",
       "Semantic errors:\n"
       "  undefined variable: hieght\n"
       "  undefined variable: total\n"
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
}

TEST_F(EndToEnd, ToolchainFailuresKeepTheBuildFolder) {
  dir_.write("hello.orv", HELLO);
  platform::create_dirs(dir_.file("empty"));
  const auto no_go = orvalite({"compile", "hello.orv"}, {{"PATH", dir_.file("empty")}});
  EXPECT_EQ(no_go.stderr_text,
            "Error: Failed to execute Go compiler: No such file or directory (os error 2)\n");
  EXPECT_EQ(no_go.status, 1);
  EXPECT_TRUE(platform::exists(dir_.file(".orval_build/main.go")));
  platform::remove_tree(dir_.file(".orval_build"));

  // Neither beside the compiler nor in the working directory: Go looks in the working directory.
  const auto lonely = testing::run_binary(relocated_compiler("lonely"),
                                          Invocation{{"compile", "hello.orv"}, {}, dir_.path()});
  EXPECT_EQ(lonely.stderr_text,
            "Error: Orvalite runtime modules not found. Try reinstalling Orvalite.\n");
  EXPECT_EQ(lonely.status, 1);
  EXPECT_TRUE(platform::exists(dir_.file(".orval_build/main.go")));

  // A runtime module that does not compile: Go's own report follows the prefix.
  const std::string broken = relocated_compiler("broken");
  dir_.write("broken/runtime/go.mod", "module orvalite/runtime\n\ngo 1.19\n");
  dir_.write("broken/runtime/broken.go", "package runtime\n\nfunc Broken( {\n");
  const auto failed =
      testing::run_binary(broken, Invocation{{"compile", "-v", "hello.orv"}, {}, dir_.path()});
  EXPECT_EQ(failed.status, 1);
  EXPECT_TRUE(failed.stderr_text.starts_with("Error: Compilation failed: # orvalite/runtime\n"))
      << failed.stderr_text;
  EXPECT_NE(failed.stdout_text.find("Compiling with Go...\nGo build output: # orvalite/runtime\n"),
            std::string::npos)
      << failed.stdout_text;
  EXPECT_TRUE(platform::exists(dir_.file(".orval_build/main.go")));
}

TEST_F(EndToEnd, RunPassesArgumentsAndStatusAndCleansUp) {
  dir_.write("echo.orv",
             "import sys\n\n"
             "def main():\n"
             "    i = 1\n"
             "    while i < len(sys.argv):\n"
             "        print(sys.argv[i])\n"
             "        i = i + 1\n"
             "    return len(sys.argv) + 1\n");
  const auto ran = orvalite({"run", "echo.orv", "first", "-v", "--", "two words"});
  EXPECT_EQ(ran.status, 6) << ran.stderr_text;
  EXPECT_TRUE(
      std::regex_match(ran.stdout_text, std::regex("Compiled successfully: \\.orval_run_[0-9]+\n"
                                                   "first\n-v\n--\ntwo words\n")))
      << ran.stdout_text;
  EXPECT_EQ(entries(), std::vector<std::string>{"echo.orv"});

  const auto verbose = orvalite({"run", "echo.orv", "-v"});
  EXPECT_EQ(verbose.status, 2);
  EXPECT_TRUE(verbose.stdout_text.ends_with("\nRunning...\n")) << verbose.stdout_text;
  EXPECT_EQ(entries(), std::vector<std::string>{"echo.orv"});

  dir_.write("hello.orv", HELLO);
  const auto plain = orvalite({"run", "hello.orv"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_TRUE(plain.stdout_text.ends_with("\nhello 42\n")) << plain.stdout_text;
}

}  // namespace
}  // namespace orvalite
