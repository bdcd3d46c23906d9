// Paths, files and folders.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "orvalite/platform.h"
#include "orvalite/platform_posix.h"

namespace orvalite::platform {

namespace fs = std::filesystem;

// Falls back to /tmp when the library reports an error, for example when the folder named by the
// environment does not exist, so callers get a path rather than a failure to handle.
std::string temp_dir() {
  std::error_code error;
  fs::path path = fs::temp_directory_path(error);
  if (error) return "/tmp";
  return path.string();
}

// An absolute `tail` replaces `head`: "a" and "b" give "a/b", but "a" and "/b" give "/b".
std::string join(const std::string& head, const std::string& tail) {
  return (fs::path(head) / tail).string();
}

std::optional<std::string> parent_dir(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  // "/a/b" gives "/a". A bare "a" has an empty parent and "/" is its own parent; both give
  // nothing, so a caller climbing folder by folder comes to an end.
  if (parent.empty() || parent == fs::path(path)) return std::nullopt;
  return parent.string();
}

// Follows links, so a link whose target is gone counts as absent, as does a path that stat cannot
// reach.
bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool is_directory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool same_file(const std::string& first, const std::string& second) {
  struct stat a;
  struct stat b;
  // Inode numbers are unique only within one device, so both must match. Hard links and symbolic
  // links to one file compare as the same; a path that cannot be examined equals nothing.
  return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

namespace {

// Reads the descriptor to its end; more than `limit` bytes fail with EFBIG.
IoResult<std::string> read_to_end(int fd, std::uint64_t limit, std::size_t expected_size) {
  std::string content;
  // Only a reservation: the loop reads to the real end, so 0 serves when the size is unknown.
  content.reserve(expected_size);
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return last_error();
    if (count == 0) return content;
    // Checked before appending, so `content` never grows past the limit. With a limit of 10 and 8
    // bytes held, 2 more are accepted and 3 fail.
    if (content.size() + static_cast<std::size_t>(count) > limit) {
      return IoError::from_errno(EFBIG);
    }
    content.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace

IoResult<std::string> read_file(const std::string& path) {
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return last_error();
  return read_to_end(file.get(), UINT64_MAX, 0);
}

IoResult<std::string> read_regular_file(const std::string& path, std::uint64_t limit) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer before it can be refused.
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return last_error();
  struct stat info;
  // Asks the open descriptor, not the path, so the kind and size checked belong to the file that
  // is then read, even if the path is renamed meanwhile.
  if (fstat(file.get(), &info) != 0) return last_error();
  if (S_ISDIR(info.st_mode)) return IoError::from_errno(EISDIR);
  if (!S_ISREG(info.st_mode)) return IoError::from_errno(EINVAL);
  // Refuses before read_to_end reserves memory for the reported size.
  if (static_cast<std::uint64_t>(info.st_size) > limit) return IoError::from_errno(EFBIG);
  // A file that grows while it is read is held to the same limit.
  return read_to_end(file.get(), limit, static_cast<std::size_t>(info.st_size));
}

namespace {

// A single write may take only part of the data: if 4 of 10 bytes are accepted, the next call
// starts at offset 4 with 6 left. Empty content succeeds without a write.
IoStatus write_all(int fd, const std::string& content) {
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t count = write(fd, content.data() + written, content.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return last_error();
    written += static_cast<std::size_t>(count);
  }
  return std::nullopt;
}

// Kind::Link can only come from an lstat result, since stat reports the target. An entry that is
// no file, folder or link keeps the default kind.
EntryInfo info_of(const struct stat& status) {
  EntryInfo info;
  if (S_ISREG(status.st_mode)) {
    info.kind = EntryInfo::Kind::File;
  } else if (S_ISDIR(status.st_mode)) {
    info.kind = EntryInfo::Kind::Folder;
  } else if (S_ISLNK(status.st_mode)) {
    info.kind = EntryInfo::Kind::Link;
  }
  info.owner = status.st_uid;
  info.mode = status.st_mode & 07777;
  info.size = static_cast<std::uint64_t>(status.st_size);
  // Widened before multiplying, so the product is computed in 64 bits: 2 s and 5 ns give
  // 2000000005.
  info.modified_ns = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 +
                     status.st_mtim.tv_nsec;
  info.device = status.st_dev;
  info.inode = status.st_ino;
  return info;
}

// Copies `from` into a new file of a unique name in the folder of `to` and renames it onto `to`.
IoStatus copy_into_place(const std::string& from, const std::string& to) {
  // With O_NOFOLLOW a source that is itself a link fails here instead of having its target copied.
  Descriptor source(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (source.get() < 0) return last_error();
  struct stat status;
  if (fstat(source.get(), &status) != 0) return last_error();
  // The temporary file sits beside `to`, hence normally on the same file system, where rename
  // replaces `to` in one step. mkostemp overwrites the X's in this string, which later names the
  // file.
  std::string temporary = to + ".orvalite-XXXXXX";
  Descriptor target(mkostemp(temporary.data(), O_CLOEXEC));
  if (target.get() < 0) return last_error();
  // Takes the code by value because unlink may change errno before the error is built.
  auto failed = [&](int code) {
    unlink(temporary.c_str());
    return IoError::from_errno(code);
  };
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(source.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return failed(errno);
    if (count == 0) break;
    if (auto failure = write_all(target.get(), std::string(buffer, static_cast<std::size_t>(count)))) {
      return failed(failure->code.value_or(EIO));
    }
  }
  // mkostemp creates the file for its owner only, so the source's permissions are set explicitly,
  // unaffected by the umask. The mask drops the special bits: 04755 becomes 0755.
  if (fchmod(target.get(), status.st_mode & 0777) != 0) return failed(errno);
  // Closed before the rename, so that a write error reported only now leaves the old `to`
  // untouched.
  if (target.close() != 0) return failed(errno);
  if (rename(temporary.c_str(), to.c_str()) != 0) return failed(errno);
  return std::nullopt;
}

}  // namespace

IoStatus write_file(const std::string& path, const std::string& content) {
  Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (file.get() < 0) return last_error();
  return write_all(file.get(), content);
}

// O_EXCL makes an existing entry, even a dangling link, fail with EEXIST rather than be
// overwritten. The umask may narrow `mode`.
IoStatus write_new_file(const std::string& path, const std::string& content, mode_t mode) {
  Descriptor file(
      open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (file.get() < 0) return last_error();
  if (auto failure = write_all(file.get(), content)) return failure;
  if (file.close() != 0) return last_error();
  return std::nullopt;
}

// Describes a link itself, where target_info describes what it leads to.
IoResult<EntryInfo> entry_info(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return last_error();
  return info_of(status);
}

IoResult<EntryInfo> target_info(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return last_error();
  return info_of(status);
}

IoStatus make_private_folder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return last_error();
  return std::nullopt;
}

IoResult<std::string> make_unique_folder(const std::string& parent, const std::string& prefix) {
  std::string pattern = join(parent, prefix + "XXXXXX");
  // mkdtemp fills in the X's in place, so `pattern` holds the real folder name on return.
  if (mkdtemp(pattern.data()) == nullptr) return last_error();
  return pattern;
}

IoResult<std::vector<std::string>> list_folder(const std::string& path) {
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) return last_error();
  std::vector<std::string> names;
  while (const dirent* entry = readdir(folder)) {
    const std::string_view name = entry->d_name;
    // Copied at once, because the next readdir may overwrite the entry. The names carry no folder
    // part and come in no particular order.
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(folder);
  return names;
}

IoStatus touch(const std::string& path) {
  // A null time argument sets both access and modification time to now; a link is stamped itself,
  // not its target.
  if (utimensat(AT_FDCWD, path.c_str(), nullptr, AT_SYMLINK_NOFOLLOW) != 0) return last_error();
  return std::nullopt;
}

IoStatus move_into_place(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) == 0) return std::nullopt;
  // Only a move across file systems falls back to copying; other rename errors are returned as
  // they are.
  if (errno != EXDEV) return last_error();
  if (auto failure = copy_into_place(from, to)) return failure;
  // Removed only after the copy has its final name, so a failed copy leaves `from` in place.
  unlink(from.c_str());
  return std::nullopt;
}

IoStatus create_dirs(const std::string& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) return from_code(error);
  return std::nullopt;
}

IoStatus remove_file(const std::string& path) {
  if (unlink(path.c_str()) != 0) return last_error();
  return std::nullopt;
}

IoStatus remove_tree(const std::string& path) {
  struct stat info;
  // remove_all treats a missing path as success; this check turns it into an error. lstat also
  // finds a dangling link.
  if (lstat(path.c_str(), &info) != 0) return last_error();
  std::error_code error;
  fs::remove_all(path, error);
  if (error) return from_code(error);
  return std::nullopt;
}

IoStatus copy_file(const std::string& from, const std::string& to) {
  std::error_code error;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  if (error) return from_code(error);
  return std::nullopt;
}

// Merges into an existing `to`, overwriting files of the same name. is_directory follows links, so
// a linked folder is copied as a real one. The first failure ends the copy and leaves what was
// already copied.
IoStatus copy_tree(const std::string& from, const std::string& to) {
  if (auto failure = create_dirs(to)) return failure;
  std::error_code error;
  fs::directory_iterator entries(from, error);
  if (error) return from_code(error);
  for (const fs::directory_entry& entry : entries) {
    const std::string source = entry.path().string();
    const std::string target = join(to, entry.path().filename().string());
    IoStatus failure = is_directory(source) ? copy_tree(source, target) : copy_file(source, target);
    if (failure) return failure;
  }
  return std::nullopt;
}

}  // namespace orvalite::platform
