#pragma once

// The run cache: executables that `orvalite run` built, kept in the user's cache folder under
// "run" and named by a key of everything an executable depends on, so that running an
// unchanged program again skips the build.

#include <cstdint>
#include <string>

namespace orvalite {

// The most the cached executables may take together; the least recently run go first.
inline constexpr std::uint64_t RUN_CACHE_BYTES = std::uint64_t{256} * 1024 * 1024;

// The key of a program: a SHA-256 over the source text and the names the generated program
// shows (the source as given, the path of its line directives), the compiler (its version and
// the identity of its executable file), the runtime folder's files, and the Go toolchain (the
// identity of the `go` found on PATH, whether cgo and which C compiler build with it, and the
// settings that change what they build).
std::string run_cache_key(const std::string& source, const std::string& directive_path,
                          const std::string& text);

// Whether the entry is a cached executable that may be run: a regular file (not a link) of the
// user's, writable by nobody else.
bool usable_cached_executable(const std::string& path);

// Removes the least recently used entries of the cache folder until they fit in
// RUN_CACHE_BYTES, never `keep`; also temporary files that a killed copy left behind.
void prune_run_cache(const std::string& folder, const std::string& keep);

}  // namespace orvalite
