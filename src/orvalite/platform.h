#pragma once

// The operating-system services the driver needs, over the C++ standard library and POSIX.
// Failures come back as IoError values carrying the system's error code.

#include <sys/types.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "orvalite/errors.h"

namespace orvalite::platform {

// Appended to an output name to form an executable's file name; POSIX executables have none.
inline constexpr const char* EXECUTABLE_SUFFIX = "";

// The file name of this compiler's executable.
inline constexpr const char* COMPILER_EXECUTABLE = "orvalite";

// A value or the I/O error that replaced it.
template <typename T>
using IoResult = std::variant<T, IoError>;

// Success, or the I/O error of the step that failed.
using IoStatus = std::optional<IoError>;

// The full path of the running executable, as raw bytes.
IoResult<std::string> executable_path();
IoResult<std::string> current_dir();
// The system's folder for temporary files (TMPDIR, else /tmp).
std::string temp_dir();

// Joins two paths; an absolute `tail` replaces `head`.
std::string join(const std::string& head, const std::string& tail);
// Everything before the last separator; absent when the path has no parent folder.
std::optional<std::string> parent_dir(const std::string& path);

// Whether reading the entry's metadata (following links) succeeds.
bool exists(const std::string& path);
bool is_directory(const std::string& path);
// Whether both paths name the same existing file (links followed).
bool same_file(const std::string& first, const std::string& second);

IoResult<std::string> read_file(const std::string& path);
// Reads a source file: only a regular file (a link to one is followed), of at most `limit`
// bytes; anything else fails with EINVAL (not a regular file) or EFBIG (too large).
IoResult<std::string> read_regular_file(const std::string& path, std::uint64_t limit);
// Creates or truncates the file and writes all of `content`.
IoStatus write_file(const std::string& path, const std::string& content);
// Creates a new file with `mode` and writes all of `content`. An entry already at the path, a
// link included, is never opened: the call fails with EEXIST instead.
IoStatus write_new_file(const std::string& path, const std::string& content, mode_t mode);

// What lstat tells about an entry: a link is reported as a link, never followed.
struct EntryInfo {
  enum class Kind { File, Folder, Link, Other } kind = Kind::Other;
  uid_t owner = 0;
  mode_t mode = 0;  // the permission bits, sticky bit included
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};
IoResult<EntryInfo> entry_info(const std::string& path);
// The same, with links followed.
IoResult<EntryInfo> target_info(const std::string& path);
// The effective user id of this process.
uid_t current_user();
// Creates a folder with mode 0700 (less the umask's bits never matter: the mode is set
// explicitly); an entry already there is left as it is and is no error.
IoStatus make_private_folder(const std::string& path);
// Creates a fresh folder `{parent}/{prefix}XXXXXX` with mode 0700 (mkdtemp) and returns its path.
IoResult<std::string> make_unique_folder(const std::string& parent, const std::string& prefix);
// The names in a folder, "." and ".." left out.
IoResult<std::vector<std::string>> list_folder(const std::string& path);
// Sets the entry's modification time to now.
IoStatus touch(const std::string& path);
// Puts the file `from` at `to` in one step, replacing whatever entry is at `to` (a link is
// replaced, never followed). Across file systems the content is first copied to a new file of
// a unique name beside `to`, with `from`'s permissions, and that is renamed.
IoStatus move_into_place(const std::string& from, const std::string& to);

IoStatus create_dirs(const std::string& path);
IoStatus remove_file(const std::string& path);
// Removes a file or a folder with everything in it; a missing entry is an error.
IoStatus remove_tree(const std::string& path);
// Copies the file's content and permissions, replacing an existing target.
IoStatus copy_file(const std::string& from, const std::string& to);
// Copies a folder: creates the target, then copies every entry, folders recursively. The first
// failure ends the copy; what was copied stays.
IoStatus copy_tree(const std::string& from, const std::string& to);

void sleep_ms(std::uint64_t milliseconds);
// Milliseconds since 1970-01-01 00:00:00 UTC; absent when the clock is set before that.
std::optional<std::uint64_t> now_ms();

// Every executable file named `name` in the folders of PATH, in order, as full paths.
std::vector<std::string> find_all_in_path(const std::string& name);

enum class Stdin { Empty, Inherit };
enum class Output { Capture, Inherit };

struct ChildProcess {
  // argv[0] is the program: a path when it holds a '/', otherwise searched on PATH.
  std::vector<std::string> argv;
  // The file to start, when argv[0] is only the name the program is shown.
  std::optional<std::string> executable;
  std::optional<std::string> working_dir;
  // Set for the child only, replacing inherited values of the same name.
  std::vector<std::pair<std::string, std::string>> extra_env;
  Stdin stdin_mode = Stdin::Inherit;
  Output output_mode = Output::Inherit;
  // A child in a process group of its own (the Go toolchain and the processes it starts) is
  // sent every ending signal that the compiler gets. A child in the compiler's group (a program
  // on the terminal) gets the terminal's own signals directly, and only those sent to the
  // compiler by another process are passed on.
  bool own_process_group = false;
};

struct ChildResult {
  // The exit status, or 128 + the signal number for a child killed by a signal.
  int status = 0;
  std::string stdout_text;
  std::string stderr_text;
};

// The signals that end the compiler: INT, TERM, HUP and QUIT.
inline constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// From here on an ending signal no longer stops the compiler at once: it is passed on to the
// running child (see ChildProcess::own_process_group) and recorded, so that the compiler can
// wait for the child, remove its temporary files and end with 128 + the signal's number.
void forward_ending_signals();
// The first ending signal that was sent to the compiler (not one meant for its program alone).
std::optional<int> received_signal();

// Starts the child (never through a shell), waits for it and reads captured output to the end.
// Fails when the program cannot be found or started, or with EINTR, without starting it, once
// an ending signal has been received.
IoResult<ChildResult> run_child(const ChildProcess& child);

// The stack the compiler's phases run on: they walk the syntax tree recursively, and a chain of
// operators nests it as deep as it is long (up to Parser::MAX_CHAIN_LINKS).
inline constexpr std::size_t COMPILER_STACK_BYTES = std::size_t{1} << 30;

// Runs `work` on a thread of its own whose stack holds `stack_bytes`, and waits for it; an
// exception it throws is thrown again here. When no such thread can be made, the work runs on
// the calling thread.
void run_with_stack(std::size_t stack_bytes, const std::function<void()>& work);

}  // namespace orvalite::platform
