#pragma once

// Turning generated Go text into an executable with the Go toolchain, in a private build folder.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orvalite/console.h"
#include "orvalite/errors.h"

namespace orvalite {

inline constexpr int MAX_BUILD_ATTEMPTS = 3;
// The compiler flags of the program's own package (the runtime's are left as they are, so that
// its cached build serves): no debugging information, which the link would strip anyway and
// which took the Go compiler more than half of its memory on a large program.
inline constexpr const char* GO_COMPILE_FLAGS = "-gcflags=-dwarf=false";
// The linker flags of every program: no symbol table and no debugging information. Tracebacks
// need neither; they read the function and line tables, which stay.
inline constexpr const char* GO_LINK_FLAGS = "-ldflags=-s -w";
// The same for a program built with cgo, whose float functions come from the C library: the
// system linker links it, statically too.
inline constexpr const char* GO_CGO_LINK_FLAGS =
    "-ldflags=-s -w -linkmode=external -extldflags=-static";

// Whether the C compiler that cgo runs ($CC, else gcc) is found. Programs that use the C
// library's float functions are built with cgo only then, so that a machine without one still
// builds them, with Go's float functions.
bool c_compiler_found();

// Whether a failed attempt is a transient file lock worth another attempt.
bool should_retry_build(std::string_view go_errors, int attempt);

// The message for a failed build, from the toolchain's standard error text.
std::string classify_build_failure(std::string_view go_errors, const std::string& executable_path);

// The variables set for `go build` on top of the user's environment: the build cache (the
// user's own GOCACHE, or the compiler's in the user's cache folder), its temporary files in the
// build folder, no workspace file, module mode, cgo as chosen, and the user's Go settings file
// only when it is the user's own.
Result<std::vector<std::pair<std::string, std::string>>> go_environment(
    const std::string& build_folder, bool cgo);

// The Go settings file that `go` would read (GOENV, else the user's configuration folder) when
// it belongs to the user and nobody else can write to it; otherwise "off", so that `go` reads
// none.
std::string trusted_go_settings_file();

// Where a build puts the executable and what it prints on the way.
struct BuildOutput {
  // Prints one progress line, or the success line, where they go.
  void say(std::string_view line) const { print_line_to(progress, line); }

  // Where the executable goes, and the name the success line shows.
  std::string target;
  std::string shown_name;
  bool verbose = false;
  bool keep_temp = false;
  // Whether a quiet build prints its success line.
  bool announce = true;
  // Where the progress lines and the success line go.
  Channel progress = Channel::Output;
  // Whether the program reaches the float functions that the C library gives: only then is it
  // built with cgo (when a C compiler is found) and linked by the system linker.
  bool c_float_library = false;
};

// Writes main.go into a fresh private folder (under TMPDIR), runs `go build` in the runtime
// folder, and moves the executable to the target in one step; the folder is removed afterwards
// unless keep_temp. Prints the progress lines (verbose), the kept-in or clean-up line and the
// success line.
Status build_with_go(const std::string& go_text, const BuildOutput& build);

}  // namespace orvalite
