/*
 * Gives the driver tests their isolation and starts the compiler under test. Each scoped object
 * records the old state in its constructor and puts it back in its destructor, so nested ones must
 * end in the reverse order of their creation. The environment and working directory belong to the
 * whole process, so these changes are also seen by code called directly and by children that
 * inherit them. Failures in the helpers are mostly recorded as test failures, after which the code
 * carries on.
 */
#include "helpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace orvalite::testing {

TempDir::TempDir() {
  // mkdtemp overwrites the X characters in place, so the string must be a modifiable local and
  // holds the real name afterwards.
  std::string pattern = platform::join(platform::temp_dir(), "orvalite-driver-test-XXXXXX");
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary folder";
  // Resolved, so that it equals the working directory the system reports from inside it.
  path_ = std::filesystem::canonical(pattern).string();
}

TempDir::~TempDir() { platform::remove_tree(path_); }

std::string TempDir::write(const std::string& name, const std::string& content) const {
  const std::string path = file(name);
  if (auto parent = platform::parent_dir(path)) platform::create_dirs(*parent);
  if (auto failure = platform::write_file(path, content)) ADD_FAILURE() << failure->display();
  return path;
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  // saved_ stays empty only if the variable did not exist. One that was set to "" is saved as
  // such, so the destructor can tell whether to restore or to unset.
  if (const char* old = std::getenv(name_.c_str())) saved_ = old;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (saved_) {
    setenv(name_.c_str(), saved_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedCwd::ScopedCwd(const std::string& dir) {
  // std::get throws if the current folder cannot be determined, so the scope never begins without
  // a place to return to.
  saved_ = std::get<std::string>(platform::current_dir());
  if (chdir(dir.c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir;
}

ScopedCwd::~ScopedCwd() {
  if (chdir(saved_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << saved_;
}

void write_script(const std::string& path, const std::string& body) {
  if (auto parent = platform::parent_dir(path)) platform::create_dirs(*parent);
  if (auto failure = platform::write_file(path, "#!/bin/sh\n" + body)) {
    ADD_FAILURE() << failure->display();
  }
  // The file must be executable to be started by name through PATH, as the fake go is.
  chmod(path.c_str(), 0755);
}

platform::ChildResult run_binary(const std::string& binary, const Invocation& invocation) {
  // These are removed from the test process itself for the length of the call, since the child
  // inherits its environment. A test that wants colour passes the variable in invocation.env.
  ScopedEnv force("CLICOLOR_FORCE", std::nullopt);
  ScopedEnv no_color("NO_COLOR", std::nullopt);
  ScopedEnv clicolor("CLICOLOR", std::nullopt);
  platform::ChildProcess child;
  child.argv.push_back(binary);
  child.argv.insert(child.argv.end(), invocation.args.begin(), invocation.args.end());
  child.extra_env = invocation.env;
  child.working_dir = invocation.cwd;
  child.stdin_mode = platform::Stdin::Empty;
  child.output_mode = platform::Output::Capture;
  auto result = platform::run_child(child);
  // Only a failure to start is recorded here. A non-zero exit status is an ordinary result that
  // the caller checks.
  if (auto* failure = std::get_if<IoError>(&result)) {
    ADD_FAILURE() << "cannot start " << binary << ": " << failure->display();
    return {};
  }
  return std::get<platform::ChildResult>(result);
}

platform::ChildResult run_orvalite(const Invocation& invocation) {
  return run_binary(ORVALITE_BINARY, invocation);
}

std::vector<std::pair<std::string, std::string>> scratch_caches(const TempDir& tmp,
                                                                const TempDir& cache) {
  std::vector<std::pair<std::string, std::string>> env = {{"TMPDIR", tmp.path()},
                                                          {"XDG_CACHE_HOME", cache.path()}};
  std::string shared;
  // The first variable that exists decides. With no GOCACHE and XDG_CACHE_HOME=/c the result is
  // /c/orvalite/go-build; with only HOME=/h it is /h/.cache/orvalite/go-build.
  if (const char* own = std::getenv("GOCACHE")) {
    shared = own;
  } else if (const char* base = std::getenv("XDG_CACHE_HOME")) {
    shared = std::string(base) + "/orvalite/go-build";
  } else if (const char* home = std::getenv("HOME")) {
    shared = std::string(home) + "/.cache/orvalite/go-build";
  }
  // With none of the three set, no GOCACHE is passed.
  if (!shared.empty()) env.emplace_back("GOCACHE", shared);
  return env;
}

std::vector<std::string> ScratchTest::temporary_entries() const {
  return std::get<std::vector<std::string>>(platform::list_folder(tmp_.path()));
}

std::vector<std::string> ScratchTest::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so sorting is what lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

platform::ChildResult ScratchTest::orvalite(std::vector<std::string> args,
                                            std::vector<std::pair<std::string, std::string>> env) {
  // The caches go in front, so the caller's own variables come after them in the list.
  env.insert(env.begin(), caches_.begin(), caches_.end());
  return run_orvalite(Invocation{std::move(args), std::move(env), dir_.path()});
}

bool go_toolchain_ready() {
  // Both are needed: a go somewhere in PATH, and the runtime module in the source tree.
  return !platform::find_all_in_path("go").empty() &&
         platform::exists(std::string(ORVALITE_SOURCE_DIR) + "/runtime/go.mod");
}

}  // namespace orvalite::testing
