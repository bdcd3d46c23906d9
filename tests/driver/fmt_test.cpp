// `orvalite fmt` through the real compiler: files rewritten in place, or listed with --check.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "helpers.h"

namespace orvalite {
namespace {

using testing::Invocation;

const char* const UGLY = "x=1\nif x>0 :\n  print( x ,-x)   # show\n";
const char* const NEAT = "x = 1\nif x > 0:\n    print(x, -x)  # show\n";
const char* const BROKEN = "def greet(name==\"world\"):\n    print(\"hello\", name)\n";

class Fmt : public testing::ScratchTest {
 protected:
  platform::ChildResult orvalite(std::vector<std::string> args) {
    return testing::run_orvalite(Invocation{std::move(args), caches_, dir_.path()});
  }

  std::string text(const std::string& name) {
    return std::get<std::string>(platform::read_file(dir_.file(name)));
  }
};

TEST_F(Fmt, CheckListsTheFilesItWouldChangeAndChangesNone) {
  dir_.write("ugly.orv", UGLY);
  dir_.write("neat.orv", NEAT);
  dir_.write("also_ugly.orval", UGLY);
  const auto listed = orvalite({"fmt", "--check", "ugly.orv", "neat.orv", "also_ugly.orval"});
  EXPECT_EQ(listed.status, 1);
  EXPECT_EQ(listed.stdout_text, "ugly.orv\nalso_ugly.orval\n");
  EXPECT_EQ(listed.stderr_text, "");
  EXPECT_EQ(text("ugly.orv"), UGLY);
  const auto clean = orvalite({"fmt", "--check", "neat.orv"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.stdout_text, "");
}

// The file keeps its permissions, and a link stays a link to the file it names.
TEST_F(Fmt, RewritesInPlaceThroughLinks) {
  dir_.write("ugly.orv", UGLY);
  ASSERT_EQ(chmod(dir_.file("ugly.orv").c_str(), 0640), 0);
  dir_.write("target/linked.orv", UGLY);
  std::filesystem::create_symlink("target/linked.orv", dir_.file("link.orv"));
  const auto result = orvalite({"fmt", "ugly.orv", "link.orv"});
  EXPECT_EQ(result.status, 0) << result.stderr_text;
  EXPECT_EQ(result.stdout_text + result.stderr_text, "");
  EXPECT_EQ(text("ugly.orv"), NEAT);
  EXPECT_EQ(text("target/linked.orv"), NEAT);
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.file("link.orv")));
  struct stat info {};
  ASSERT_EQ(stat(dir_.file("ugly.orv").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(orvalite({"fmt", "--check", "ugly.orv", "link.orv"}).status, 0);
  // Nothing but the files themselves is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                          std::filesystem::directory_iterator()),
            3);
}

// A program that does not parse is reported as compile reports it and left as it is.
TEST_F(Fmt, LeavesAProgramThatDoesNotParse) {
  dir_.write("broken.orv", BROKEN);
  dir_.write("ugly.orv", UGLY);
  const auto compiled = orvalite({"compile", "broken.orv"});
  const auto alone = orvalite({"fmt", "broken.orv"});
  EXPECT_EQ(alone.status, 1);
  EXPECT_EQ(alone.stderr_text, compiled.stderr_text);
  const auto both = orvalite({"fmt", "broken.orv", "ugly.orv"});
  EXPECT_EQ(both.status, 1);
  EXPECT_NE(both.stderr_text.find("Error: broken.orv: parsing failed\n"), std::string::npos)
      << both.stderr_text;
  EXPECT_EQ(text("broken.orv"), BROKEN);
  EXPECT_EQ(text("ugly.orv"), NEAT);
  EXPECT_EQ(orvalite({"fmt", "missing.orv"}).stderr_text,
            "Error: cannot read source 'missing.orv': No such file or directory\n");
}

}  // namespace
}  // namespace orvalite
