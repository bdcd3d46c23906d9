// build_with_go against a fake toolchain: a script named `go` first on PATH that logs how it was
// started and fails with a given error text, so retries and classification run without Go.

#include "orvalite/go_build.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "helpers.h"
#include "orvalite/runtime_dir.h"

namespace orvalite {
namespace {

using testing::ScopedCwd;
using testing::ScopedEnv;
using testing::TempDir;

class FakeGo : public ::testing::Test {
 protected:
  FakeGo()
      : path_(std::string("PATH"), dir_.file("bin")),
        tmp_("TMPDIR", dir_.file("tmp")),
        log_("FAKE_GO_LOG", dir_.file("go.log")),
        cwd_(dir_.file("work")) {}

  static std::string prepare(const TempDir& dir) {
    testing::write_script(
        dir.file("bin/go"),
        "printf '%s|%s|%s|%s\\n' \"$(pwd -P)\" \"$*\" \"$GOCACHE\" \"$GOTMPDIR\" "
        ">>\"$FAKE_GO_LOG\"\n"
        "if [ -n \"$FAKE_GO_STDERR\" ]; then printf '%s' \"$FAKE_GO_STDERR\" >&2; "
        "exit 1; fi\n"
        "if [ -n \"$FAKE_GO_CREATE\" ]; then : >\"$3\"; fi\n");
    platform::create_dirs(dir.file("tmp"));
    dir.write("work/.orval_build/main.go", "package main\n");
    return dir.file("work");
  }

  std::vector<std::string> log_lines() const {
    std::vector<std::string> lines;
    auto text = platform::read_file(dir_.file("go.log"));
    if (!std::holds_alternative<std::string>(text)) return lines;
    const std::string& all = std::get<std::string>(text);
    for (std::size_t start = 0; start < all.size();) {
      const std::size_t end = all.find('\n', start);
      lines.push_back(all.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }

  // Runs the build with stdout captured; returns the result and the printed text.
  std::pair<Result<std::string>, std::string> build(const std::string& output, bool verbose,
                                                    bool keep_temp) {
    ::testing::internal::CaptureStdout();
    Result<std::string> result = build_with_go(output, ".orval_build/main.go", verbose, keep_temp);
    return {std::move(result), ::testing::internal::GetCapturedStdout()};
  }

  std::string work(const std::string& name) const { return dir_.file("work/" + name); }

  TempDir dir_;
  const std::string work_dir_ = prepare(dir_);
  ScopedEnv path_;
  ScopedEnv tmp_;
  ScopedEnv log_;
  ScopedCwd cwd_;
};

std::string failure_text(const Result<std::string>& result) {
  if (const auto* failure = std::get_if<BoxedError>(&result)) return failure->display();
  return "(succeeded)";
}

TEST_F(FakeGo, LockedFileIsRetriedThreeTimesThenReported) {
  ScopedEnv text("FAKE_GO_STDERR", "copying /tmp/b001/exe/a.out: Access is denied.");
  auto [result, printed] = build("app", true, false);
  EXPECT_EQ(failure_text(result),
            "Cannot create '" + work("app") +
                "' - Windows file access issue.\nTry running as administrator or temporarily "
                "disabling real-time protection.");
  EXPECT_EQ(log_lines().size(), 3u);
  const std::string output = "Go build output: copying /tmp/b001/exe/a.out: Access is denied.\n";
  EXPECT_EQ(printed, "Generated Go code: .orval_build/main.go\nCompiling with Go...\n" + output +
                         "Retry attempt 2/3...\n" + output + "Retry attempt 3/3...\n" + output);
  EXPECT_TRUE(platform::exists(work(".orval_build/main.go")));
}

TEST_F(FakeGo, OtherFailuresAreReportedAfterOneAttempt) {
  struct Case {
    const char* go_errors;
    std::string message;
  };
  const Case cases[] = {
      {"open x: Access is denied.", "Cannot create '" + work("app") + "' - Windows file access"},
      {"main.go:3:8: no required module provides package orvalite/runtime",
       "Orvalite runtime modules not found. Try reinstalling Orvalite."},
      {"main.go:9:2: undefined: foo\n", "Compilation failed: main.go:9:2: undefined: foo\n"},
  };
  for (const Case& c : cases) {
    platform::remove_file(dir_.file("go.log"));
    ScopedEnv text("FAKE_GO_STDERR", c.go_errors);
    auto [result, printed] = build("app", false, false);
    EXPECT_TRUE(failure_text(result).starts_with(c.message)) << failure_text(result);
    EXPECT_EQ(log_lines().size(), 1u) << c.go_errors;
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(platform::exists(work(".orval_build/main.go")));
  }
}

TEST_F(FakeGo, CommandLineEnvironmentAndWorkingDirectory) {
  ScopedEnv create("FAKE_GO_CREATE", "1");
  auto [result, printed] = build("app", false, false);
  ASSERT_EQ(failure_text(result), "(succeeded)");
  EXPECT_EQ(std::get<std::string>(result), work("app"));
  EXPECT_EQ(printed, "Compiled successfully: app\n");
  const std::string runtime = std::filesystem::canonical(locate_runtime_dir()).string();
  EXPECT_EQ(log_lines(),
            std::vector<std::string>{runtime + "|build -o " + work("app") + " " +
                                     work(".orval_build/main.go") + "|" +
                                     dir_.file("tmp/orvalite-gocache") + "|" + dir_.file("tmp")});
  EXPECT_FALSE(platform::exists(work(".orval_build")));
}

TEST_F(FakeGo, SuccessLinesAndBuildFolder) {
  ScopedEnv create("FAKE_GO_CREATE", "1");
  struct Case {
    const char* output;
    bool verbose;
    bool keep_temp;
    std::string printed;
    bool folder_kept;
  };
  const std::string verbose_start =
      "Generated Go code: .orval_build/main.go\nCompiling with Go...\n";
  const Case cases[] = {
      {"app", false, true, "Temporary Go files kept in: .orval_build\nCompiled successfully: app\n",
       true},
      {"app.bin", true, false,
       verbose_start +
           "Cleaning up temporary files in .orval_build\nSuccessfully compiled to: app.bin\n",
       false},
      {"app", true, true,
       verbose_start + "Temporary Go files kept in: .orval_build\nSuccessfully compiled to: app\n",
       true},
  };
  for (const Case& c : cases) {
    dir_.write("work/.orval_build/main.go", "package main\n");
    auto [result, printed] = build(c.output, c.verbose, c.keep_temp);
    EXPECT_EQ(failure_text(result), "(succeeded)");
    EXPECT_EQ(printed, c.printed);
    EXPECT_EQ(platform::exists(work(".orval_build/main.go")), c.folder_kept) << c.printed;
  }
}

TEST_F(FakeGo, SuccessWithoutExecutableIsAFailure) {
  auto [result, printed] = build("app", false, false);
  EXPECT_EQ(failure_text(result),
            "Compilation appeared to succeed but '" + work("app") + "' was not created.");
  EXPECT_TRUE(platform::exists(work(".orval_build/main.go")));
}

TEST_F(FakeGo, MissingToolchain) {
  ScopedEnv path("PATH", dir_.file("tmp"));
  auto [result, printed] = build("app", false, false);
  EXPECT_EQ(failure_text(result),
            "Failed to execute Go compiler: No such file or directory (os error 2)");
}

}  // namespace
}  // namespace orvalite
