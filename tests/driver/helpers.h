#pragma once

// Scratch folders, environment and working-directory changes undone at scope end, and starting
// the real compiler executable.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orvalite/platform.h"

namespace orvalite::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return platform::join(path_, name); }
  // Writes a file below the folder, creating its parent folders.
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

// Sets (or, with nullopt, unsets) one environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// Changes the working directory for the scope.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& dir);
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;
  ~ScopedCwd();

 private:
  std::string saved_;
};

// Writes an executable shell script.
void write_script(const std::string& path, const std::string& body);

struct Invocation {
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> env;
  std::optional<std::string> cwd;
};

// Runs `binary` with the arguments and extra environment, standard input empty, output captured.
// The colour variables of the test's own environment are not passed on.
platform::ChildResult run_binary(const std::string& binary, const Invocation& invocation);

// The compiler built from this tree.
platform::ChildResult run_orvalite(const Invocation& invocation);

// The environment that keeps a compiler's temporary files in `tmp` and its caches in `cache`.
// Go's build cache stays the one of the user running the tests (given as GOCACHE, so that it
// is the user's own), to spare each test a build of the runtime from nothing.
std::vector<std::pair<std::string, std::string>> scratch_caches(const TempDir& tmp,
                                                                const TempDir& cache);

// A test of the real compiler: a working folder, and a temporary folder and cache folder of the
// test's own (see scratch_caches) so that what the compiler leaves in them can be checked.
class ScratchTest : public ::testing::Test {
 protected:
  // Whatever the compiler left in the temporary folder.
  std::vector<std::string> temporary_entries() const;
  // The names in the working folder, sorted.
  std::vector<std::string> entries() const;
  // The compiler run in the working folder with the test's own caches, and `env` after them.
  platform::ChildResult orvalite(std::vector<std::string> args,
                                 std::vector<std::pair<std::string, std::string>> env = {});

  TempDir dir_;
  TempDir tmp_;
  TempDir cache_;
  const std::vector<std::pair<std::string, std::string>> caches_ = scratch_caches(tmp_, cache_);
};

// Whether the Go toolchain and the runtime module are present for end-to-end builds.
bool go_toolchain_ready();

}  // namespace orvalite::testing
