// The run cache's pieces: its hash, and the pruning that keeps it within its bound.

#include "orvalite/run_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "helpers.h"
#include "orvalite/sha256.h"

namespace orvalite {
namespace {

namespace fs = std::filesystem;

std::string sha256(const std::string& text) {
  Sha256 hash;
  // Fed in uneven pieces, so that blocks are filled across calls.
  for (std::size_t at = 0; at < text.size(); at += 7) hash.update(std::string_view(text).substr(at, 7));
  return hash.hex_digest();
}

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: the length no longer fits in the first block.
  EXPECT_EQ(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(sha256(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Sparse files stand for large executables: their size counts, not the disk they take.
TEST(RunCache, PruningRemovesTheLeastRecentlyRunFirst) {
  testing::TempDir dir;
  auto entry = [&](char name, std::uint64_t megabytes, int age_seconds) {
    const std::string path = dir.write(std::string(64, name), "");
    fs::resize_file(path, megabytes << 20);
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(age_seconds));
    return path;
  };
  const std::string oldest = entry('a', 100, 300);
  const std::string older = entry('b', 100, 200);
  const std::string kept = entry('c', 100, 400);  // the one just built keeps its place
  const std::string newest = entry('d', 80, 100);
  const std::string stale = dir.write(std::string(64, 'e') + ".orvalite-Xy12ab", "");
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(2));
  const std::string fresh = dir.write(std::string(64, 'e') + ".orvalite-Zz34cd", "");

  prune_run_cache(dir.path(), kept);
  EXPECT_FALSE(fs::exists(oldest));
  EXPECT_FALSE(fs::exists(older));
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_TRUE(fs::exists(newest));
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));

  prune_run_cache(dir.path(), kept);
  EXPECT_TRUE(fs::exists(newest));
}

TEST(RunCache, OnlyTheUsersOwnExecutablesAreRun) {
  testing::TempDir dir;
  const std::string file = dir.write("program", "x");
  chmod(file.c_str(), 0755);
  EXPECT_TRUE(usable_cached_executable(file));
  chmod(file.c_str(), 0775);
  EXPECT_FALSE(usable_cached_executable(file));
  chmod(file.c_str(), 0644);
  EXPECT_FALSE(usable_cached_executable(file));
  chmod(file.c_str(), 0755);
  fs::create_symlink(file, dir.file("link"));
  EXPECT_FALSE(usable_cached_executable(dir.file("link")));
  EXPECT_FALSE(usable_cached_executable(dir.file("missing")));
}

}  // namespace
}  // namespace orvalite
