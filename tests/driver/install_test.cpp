// install and uninstall through a compiler built to install into the build tree, with HOME in a
// scratch folder. Every step shares that one installation folder, so a single test walks them
// all in sequence (tests may run in parallel processes).

#include <gtest/gtest.h>

#include "helpers.h"

namespace orvalite {
namespace {

using testing::Invocation;
using testing::TempDir;

// These are built from one another and initialised from top to bottom, so their order must stay.
const std::string INSTALL_DIR = ORVALITE_SANDBOX_INSTALL_DIR;
const std::string BIN_DIR = INSTALL_DIR + "/bin";
const std::string INSTALLED = BIN_DIR + "/orvalite";
const std::string RESTART = "\nPlease restart your terminal for PATH changes to take effect.\n";

// Fixture with one scratch folder for HOME and the compiler copies; the installation folder itself
// lies outside it and is cleared before and after the test.
class Installation : public ::testing::Test {
 protected:
  void SetUp() override {
    // An earlier run that was cut short may have left an installation, and the test's first step
    // expects none.
    platform::remove_tree(INSTALL_DIR);
    platform::create_dirs(dir_.file("home"));
    // Two programs stand ahead of the installed one in PATH. Only the one named exactly orvalite
    // may appear in the warning; orvalite-helper checks that a common beginning is not enough.
    testing::write_script(dir_.file("shadow/orvalite"), "");
    testing::write_script(dir_.file("shadow/orvalite-helper"), "");
    path_ = dir_.file("shadow") + ":" + BIN_DIR + ":/usr/local/bin:/usr/bin:/bin";
  }
  void TearDown() override { platform::remove_tree(INSTALL_DIR); }

  // A copy of the sandbox compiler in {scratch}/{folder}, with the repository's runtime beside
  // it when asked.
  std::string compiler_in(const std::string& folder, bool with_runtime) {
    const std::string copy = dir_.file(folder + "/orvalite");
    platform::create_dirs(dir_.file(folder));
    // The copy functions return a failure if there is one, so false means success.
    EXPECT_FALSE(platform::copy_file(ORVALITE_SANDBOX_BINARY, copy));
    if (with_runtime) {
      EXPECT_FALSE(platform::copy_tree(std::string(ORVALITE_SOURCE_DIR) + "/runtime",
                                       dir_.file(folder + "/runtime")));
    }
    return copy;
  }

  // Runs one command of the given compiler with the scratch HOME and the fixture's PATH, so that
  // the profile of whoever runs the tests is not touched.
  platform::ChildResult start(const std::string& compiler, const std::string& command,
                              const std::string& home) {
    return testing::run_binary(
        compiler, Invocation{{command}, {{"HOME", home}, {"PATH", path_}}, dir_.path()});
  }

  std::string profile() const {
    auto text = platform::read_file(dir_.file("home/.profile"));
    // A missing profile gives "(none)", which differs from an empty one.
    return std::holds_alternative<std::string>(text) ? std::get<std::string>(text) : "(none)";
  }

  TempDir dir_;
  std::string path_;
};

TEST_F(Installation, InstallTwiceUseUninstallAndFailures) {
  const std::string home = dir_.file("home");
  // Uninstalling when nothing is installed is reported but still exits with 0.
  const auto nothing = start(ORVALITE_SANDBOX_BINARY, "uninstall", home);
  EXPECT_EQ(nothing.status, 0);
  EXPECT_EQ(nothing.stdout_text,
            "Uninstalling Orvalite...\nOrvalite is not installed at the default location.\n");

  // Existing content, so that later checks can show that install appends to the profile and
  // uninstall takes away only its own line.
  dir_.write("home/.profile", "umask 022\n");
  // Without a runtime folder beside it the compiler warns on standard error, yet installs its
  // executable and succeeds.
  const auto bare = start(compiler_in("bare", false), "install", home);
  EXPECT_EQ(bare.status, 0) << bare.stderr_text;
  EXPECT_EQ(bare.stderr_text,
            "Warning: runtime folder not found next to orvalite\n"
            "Make sure the runtime folder is in the same directory as this executable.\n");
  // Shared by both installs compared below. BIN_DIR is in PATH as well, but the installed compiler
  // is not listed as shadowing itself.
  const std::string closing =
      "\nWarning: Other orvalite files found in PATH:\n"
      "  - " +
      dir_.file("shadow/orvalite") +
      "\n"
      "These may shadow the installed version. Consider removing them.\n"
      "Installation complete!\n"
      "Orvalite has been installed to: " +
      BIN_DIR + "\n" + RESTART;
  EXPECT_EQ(bare.stdout_text, "Installing Orvalite...\nCopying orvalite...\n" + closing);
  EXPECT_TRUE(platform::exists(INSTALLED));
  EXPECT_FALSE(platform::exists(INSTALL_DIR + "/runtime"));
  const std::string path_line = "export PATH=\"$PATH:" + BIN_DIR + "\"\n";
  EXPECT_EQ(profile(), "umask 022\n" + path_line);

  const std::string full = compiler_in("full", true);
  ASSERT_EQ(start(full, "install", home).status, 0);
  // A file that the new runtime does not have. It must be gone after the next install, which shows
  // that the folder is replaced and not merged.
  platform::write_file(INSTALL_DIR + "/runtime/stale.go", "package runtime\n");
  const auto again = start(full, "install", home);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.stderr_text, "");
  // The PATH line is already there: nothing is said about it.
  EXPECT_EQ(again.stdout_text,
            "Installing Orvalite...\nRemoving previous installation...\nCopying orvalite...\n"
            "Copying runtime files...\n" +
                closing);
  EXPECT_TRUE(platform::exists(INSTALL_DIR + "/runtime/go.mod"));
  EXPECT_FALSE(platform::exists(INSTALL_DIR + "/runtime/stale.go"));
  // Three installs have run by now and the PATH line is still there once.
  EXPECT_EQ(profile(), "umask 022\n" + path_line);

  // Running a program needs the Go toolchain, so this step is left out where there is none.
  if (!platform::find_all_in_path("go").empty()) {
    dir_.write("work/hello.orv", "def main():\n    print(\"installed\")\n");
    const auto ran = testing::run_binary(
        INSTALLED, Invocation{{"run", "hello.orv"}, {{"HOME", home}}, dir_.file("work")});
    EXPECT_EQ(ran.status, 0) << ran.stderr_text;
    EXPECT_EQ(ran.stdout_text, "installed\n");
  }

  // The installed compiler installing itself keeps its executable.
  const auto itself = start(INSTALLED, "install", home);
  EXPECT_EQ(itself.status, 0) << itself.stderr_text;
  // Removing the previous installation would delete the very executable that is running and about
  // to be copied, so that step must not be announced here.
  EXPECT_EQ(itself.stdout_text.find("Removing previous installation..."), std::string::npos);
  EXPECT_TRUE(platform::exists(INSTALLED));
  EXPECT_TRUE(platform::exists(INSTALL_DIR + "/runtime/go.mod"));

  // The uninstall is run by the copy in the scratch folder, so the running executable is not among
  // the files it removes.
  const auto removed = start(full, "uninstall", home);
  EXPECT_EQ(removed.status, 0);
  EXPECT_EQ(removed.stdout_text,
            "Uninstalling Orvalite...\nRemoving installation files...\n"
            "Uninstallation complete!\n" +
                RESTART);
  EXPECT_FALSE(platform::exists(INSTALL_DIR));
  // The profile is back to exactly what it held before the first install.
  EXPECT_EQ(profile(), "umask 022\n");

  const std::string compiler = dir_.file("bare/orvalite");
  struct Case {
    std::string home;
    std::string warning;
  };
  // A folder named .profile makes the file impossible to read as text, which gives the system's
  // error 21.
  platform::create_dirs(dir_.file("odd/.profile"));
  // An empty HOME is treated like a missing one.
  const Case cases[] = {
      {"", "HOME is not set"},
      {dir_.file("odd"), "Is a directory (os error 21)"},
  };
  for (const Case& c : cases) {
    const auto result = start(compiler, "install", c.home);
    // Failing to change PATH does not fail the install; the user is warned and told which folder
    // to add by hand.
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.stderr_text.find(
                  "\nWarning: Could not add to PATH automatically: " + c.warning + "\n"),
              std::string::npos)
        << result.stderr_text;
    EXPECT_NE(result.stdout_text.find("Please add '" + BIN_DIR + "' to your PATH manually.\n"),
              std::string::npos)
        << result.stdout_text;
  }

  // A file where the installation folder belongs makes creating bin fail.
  platform::remove_tree(INSTALL_DIR);
  // A plain file takes the folder's place, so this failure occurs even when the tests run as root.
  platform::write_file(INSTALL_DIR, "");
  const auto blocked = start(compiler, "install", dir_.file("home"));
  // Here the install itself fails: the status is 1 and the output stops after its first line.
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.stderr_text,
            "Error: Installation requires administrator privileges.\n"
            "Run it again as root, for example with sudo.\n");
  EXPECT_EQ(blocked.stdout_text, "Installing Orvalite...\n");
}

}  // namespace
}  // namespace orvalite
