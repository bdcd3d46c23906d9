/*
 * Finds the folders for cached and temporary files, and returns a path or an error that says why a
 * folder was refused. The cache path is built from the outside in, each level created and checked
 * before the next is made inside it. The base gets the looser parent check, the levels below it
 * the strict private one.
 */
#include "orvalite/user_cache.h"

#include <cstdlib>

#include "orvalite/platform.h"

namespace orvalite {

namespace {

constexpr mode_t WRITABLE_BY_OTHERS = 022;
constexpr mode_t STICKY = 01000;

// An empty variable counts as unset, so a returned string has at least one character.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

Result<std::string> private_folder(const std::string& path) {
  if (auto failure = platform::make_private_folder(path)) {
    return BoxedError(MessageError{"cannot create cache folder '" + path + "': " +
                                   failure->text});
  }
  // Checking after creation judges the folder that is really there, whether just made or found.
  if (auto reason = untrusted_private_folder(path)) {
    return BoxedError(MessageError{"refusing cache folder '" + path + "': " + *reason});
  }
  return path;
}

}  // namespace

std::optional<std::string> untrusted_private_folder(const std::string& path) {
  // This looks at the entry itself, not at what a link leads to, so a link can be told apart and
  // refused.
  auto info = platform::entry_info(path);
  if (auto* failure = std::get_if<IoError>(&info)) return failure->text;
  const platform::EntryInfo& entry = std::get<platform::EntryInfo>(info);
  if (entry.kind == platform::EntryInfo::Kind::Link) return std::string("it is a link");
  if (entry.kind != platform::EntryInfo::Kind::Folder) return std::string("it is not a folder");
  if (entry.owner != platform::current_user()) return std::string("it belongs to another user");
  if ((entry.mode & WRITABLE_BY_OTHERS) != 0) return std::string("other users can write to it");
  return std::nullopt;
}

std::optional<std::string> untrusted_parent_folder(const std::string& path) {
  auto info = platform::target_info(path);
  if (auto* failure = std::get_if<IoError>(&info)) return failure->text;
  const platform::EntryInfo& entry = std::get<platform::EntryInfo>(info);
  if (entry.kind != platform::EntryInfo::Kind::Folder) return std::string("it is not a folder");
  if (entry.owner != platform::current_user() && entry.owner != 0) {
    return std::string("it belongs to another user");
  }
  // Mode 01777 passes thanks to the sticky bit, 0777 is refused, and 0755 has no such write bits
  // at all.
  if ((entry.mode & WRITABLE_BY_OTHERS) != 0 && (entry.mode & STICKY) == 0) {
    return std::string("other users can write to it");
  }
  return std::nullopt;
}

Result<std::string> user_cache_folder(const std::string& name) {
  std::optional<std::string> base = environment("XDG_CACHE_HOME");
  // A relative path would depend on the working directory, so it is dropped in favour of HOME.
  if (base && base->front() != '/') base.reset();
  if (!base) {
    const auto home = environment("HOME");
    if (!home) {
      return BoxedError(
          MessageError{"cannot find a cache folder: neither XDG_CACHE_HOME nor HOME is set"});
    }
    base = platform::join(*home, ".cache");
  }
  if (auto failure = platform::make_private_folder(*base)) {
    return BoxedError(MessageError{"cannot create cache folder '" + *base + "': " +
                                   failure->text});
  }
  if (auto reason = untrusted_parent_folder(*base)) {
    return BoxedError(MessageError{"refusing cache folder '" + *base + "': " + *reason});
  }
  auto folder = private_folder(platform::join(*base, "orvalite"));
  // An error must leave here, since std::get below would throw on it; an empty name asks for the
  // orvalite folder itself.
  if (name.empty() || std::holds_alternative<BoxedError>(folder)) return folder;
  return private_folder(platform::join(std::get<std::string>(folder), name));
}

Result<std::string> temporary_parent_folder() {
  // The folder is only checked, not created.
  const std::string folder = platform::temp_dir();
  if (auto reason = untrusted_parent_folder(folder)) {
    return BoxedError(MessageError{"refusing temporary folder '" + folder + "': " + *reason});
  }
  return folder;
}

}  // namespace orvalite
