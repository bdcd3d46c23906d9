#pragma once

// The operating-system services the driver needs, over the C++ standard library and POSIX.
// Failures come back as IoError values carrying the system's error code.

#include <cstdint>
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
// Creates or truncates the file and writes all of `content`.
IoStatus write_file(const std::string& path, const std::string& content);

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
  std::optional<std::string> working_dir;
  // Set for the child only, replacing inherited values of the same name.
  std::vector<std::pair<std::string, std::string>> extra_env;
  Stdin stdin_mode = Stdin::Inherit;
  Output output_mode = Output::Inherit;
  // While waiting, the compiler ignores the terminal's interrupt and quit signals (the child
  // keeps the default handling), so that it outlives a program stopped with Ctrl-C and can
  // clean up and pass its status on.
  bool shield_from_interrupts = false;
};

struct ChildResult {
  // The exit status, or 128 + the signal number for a child killed by a signal.
  int status = 0;
  std::string stdout_text;
  std::string stderr_text;
};

// Starts the child (never through a shell), waits for it and reads captured output to the end.
// Fails when the program cannot be found or started.
IoResult<ChildResult> run_child(const ChildProcess& child);

}  // namespace orvalite::platform
