/*
 * Turns what a built program depends on into a cache key, decides whether a cached file may be
 * run, and trims the cache folder to its limit. run_cache_key passes one Sha256 object through the
 * add_ helpers in a fixed order, so reordering fields gives other keys. Pruning tells executables
 * from temporaries by the form of their names alone.
 */
#include "orvalite/run_cache.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "orvalite/cli.h"
#include "orvalite/go_build.h"
#include "orvalite/platform.h"
#include "orvalite/runtime_dir.h"
#include "orvalite/sha256.h"

namespace orvalite {

namespace {

// One hour, in the nanoseconds of modified_ns; a younger temporary may belong to a build still
// under way.
constexpr std::int64_t STALE_TEMPORARY_NS = std::int64_t{3600} * 1000000000;

// Every field is preceded by its length, so that no two different sequences of fields hash
// the same bytes.
void add_field(Sha256& hash, std::string_view field) {
  // "ab", "c" hashes as 2:ab1:c, while "a", "bc" hashes as 1:a2:bc.
  hash.update(std::to_string(field.size()));
  hash.update(":");
  hash.update(field);
}

void add_identity(Sha256& hash, const std::string& path) {
  // The file's metadata stands for its contents, so a large binary is not read on each run.
  auto info = platform::target_info(path);
  if (const auto* entry = std::get_if<platform::EntryInfo>(&info)) {
    add_field(hash, path);
    add_field(hash, std::to_string(entry->device) + "/" + std::to_string(entry->inode) + "/" +
                        std::to_string(entry->size) + "/" + std::to_string(entry->modified_ns));
  } else {
    add_field(hash, "missing " + path);
  }
}

void add_runtime_files(Sha256& hash) {
  const std::string folder = locate_runtime_dir();
  add_field(hash, folder);
  auto names = platform::list_folder(folder);
  if (!std::holds_alternative<std::vector<std::string>>(names)) return;
  std::vector<std::string>& sorted = std::get<std::vector<std::string>>(names);
  // The hash depends on the order of its fields, so the names are sorted to keep the listing's
  // order out of the key.
  std::sort(sorted.begin(), sorted.end());
  for (const std::string& name : sorted) {
    // Go leaves _test.go files out of a normal build, so editing one keeps the key.
    const bool go_source = name.ends_with(".go") && !name.ends_with("_test.go");
    if (!go_source && name != "go.mod" && name != "go.sum") continue;
    auto text = platform::read_file(platform::join(folder, name));
    add_field(hash, name);
    if (const auto* content = std::get_if<std::string>(&text)) add_field(hash, *content);
  }
}

void add_toolchain(Sha256& hash) {
  const auto found = platform::find_all_in_path("go");
  if (found.empty()) {
    add_field(hash, "no go");
  } else {
    std::error_code error;
    // Links are resolved so that pointing `go` at another toolchain changes the key; if that
    // fails, the path as found is used.
    const auto resolved = std::filesystem::canonical(found.front(), error);
    add_identity(hash, error ? found.front() : resolved.string());
  }
  // Whether cgo builds the program, and with which C compiler.
  add_field(hash, c_compiler_found() ? "cgo" : "no cgo");
  for (const char* name : {"GOROOT", "GOOS", "GOARCH", "GOAMD64", "GOEXPERIMENT", "CC"}) {
    const char* value = std::getenv(name);
    // The "=" keeps a variable set to nothing ("=") apart from an unset one ("-").
    add_field(hash, value == nullptr ? std::string("-") : std::string("=") + value);
  }
  const std::string settings = trusted_go_settings_file();
  auto text = platform::read_file(settings);
  if (const auto* content = std::get_if<std::string>(&text)) add_field(hash, *content);
}

bool is_key(const std::string& name) {
  // A SHA-256 digest is 32 bytes, hence 64 hexadecimal digits.
  return name.size() == 64 &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

std::string run_cache_key(const std::string& source, const std::string& directive_path,
                          const std::string& text) {
  Sha256 hash;
  add_field(hash, "orvalite run cache 1");
  add_field(hash, VERSION);
  if (auto self = platform::executable_path(); auto* path = std::get_if<std::string>(&self)) {
    add_identity(hash, *path);
  }
  add_runtime_files(hash);
  add_toolchain(hash);
  add_field(hash, source);
  add_field(hash, directive_path);
  add_field(hash, text);
  return hash.hex_digest();
}

bool usable_cached_executable(const std::string& path) {
  auto info = platform::entry_info(path);
  const auto* entry = std::get_if<platform::EntryInfo>(&info);
  // 022 are the write bits of group and others, 0100 the owner's execute bit: 0700 passes, 0775
  // does not.
  return entry != nullptr && entry->kind == platform::EntryInfo::Kind::File &&
         entry->owner == platform::current_user() && (entry->mode & 022) == 0 &&
         (entry->mode & 0100) != 0;
}

void prune_run_cache(const std::string& folder, const std::string& keep) {
  auto names = platform::list_folder(folder);
  if (!std::holds_alternative<std::vector<std::string>>(names)) return;
  // Without a clock the time is 0, which makes ages negative, so no temporary dated after 1970
  // looks stale.
  const std::int64_t now_ns = static_cast<std::int64_t>(platform::now_ms().value_or(0)) * 1000000;
  struct Entry {
    std::string path;
    platform::EntryInfo info;
  };
  std::vector<Entry> executables;
  std::uint64_t total = 0;
  for (const std::string& name : std::get<std::vector<std::string>>(names)) {
    const std::string path = platform::join(folder, name);
    auto info = platform::entry_info(path);
    const auto* entry = std::get_if<platform::EntryInfo>(&info);
    if (entry == nullptr || entry->kind != platform::EntryInfo::Kind::File) continue;
    if (is_key(name)) {
      total += entry->size;
      executables.push_back({path, *entry});
    } else if (now_ns - entry->modified_ns > STALE_TEMPORARY_NS) {
      platform::remove_file(path);
    }
  }
  std::sort(executables.begin(), executables.end(), [](const Entry& a, const Entry& b) {
    // Oldest modification first; a run counts as a use only if it renews that time.
    return a.info.modified_ns < b.info.modified_ns;
  });
  for (const Entry& entry : executables) {
    // With three files of 100 MiB, the total of 300 exceeds 256, the oldest goes, and the loop
    // stops at 200.
    if (total <= RUN_CACHE_BYTES) break;
    if (entry.path == keep) continue;
    // A result that tests false means the file was removed; after a failure the total stays and
    // the next oldest is tried.
    if (!platform::remove_file(entry.path)) total -= entry.info.size;
  }
}

}  // namespace orvalite
