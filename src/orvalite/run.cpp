/*
 * Runs a source file as if it were a script. The text is read first, because the cache key that
 * names the executable is computed from it along with the source path and its directive path. A
 * usable cached executable is started directly; otherwise one is built at that same path. The
 * program's exit status is the result, while failures to read, build or start it are errors.
 */
#include "orvalite/run.h"

#include <cerrno>

#include "orvalite/console.h"
#include "orvalite/pipeline.h"
#include "orvalite/platform.h"
#include "orvalite/run_cache.h"
#include "orvalite/user_cache.h"

namespace orvalite {

namespace {

Status build_into_cache(const std::string& source, const std::string& text,
                        const std::string& cache, const std::string& executable, bool verbose) {
  if (verbose) {
    print_error_line(paint("Compiling", Style::ProgressBold) + " " + source + " to " + executable);
  }
  if (auto failure =
          build_program(source, text,
                        BuildOutput{executable, executable, verbose, false, false, Channel::Error})) {
    return failure;
  }
  // Reached only after a successful build; a failed one returns before the cache is pruned.
  prune_run_cache(cache, executable);
  return std::nullopt;
}

}  // namespace

Result<int> run_source(const std::string& source, bool verbose,
                       const std::vector<std::string>& args) {
  auto read = read_source(source);
  if (auto* failure = std::get_if<BoxedError>(&read)) return std::move(*failure);
  const std::string& text = std::get<std::string>(read);
  auto folder = user_cache_folder("run");
  if (auto* failure = std::get_if<BoxedError>(&folder)) return std::move(*failure);
  const std::string& cache = std::get<std::string>(folder);
  const std::string executable =
      platform::join(cache, run_cache_key(source, directive_path(source), text));

  // The program sees the source as its own path, as a script does.
  platform::ChildProcess program;
  program.argv.push_back(source);
  program.argv.insert(program.argv.end(), args.begin(), args.end());
  // run_child prefers this over argv.front(), so the source path is only what the program sees.
  program.executable = executable;
  // A cached executable that another run removes (to keep the cache in its bound) just before
  // this one starts it is built again, once.
  for (int attempt = 1;; ++attempt) {
    // The second attempt skips this check and always builds.
    if (attempt == 1 && usable_cached_executable(executable)) {
      platform::touch(executable);
      if (verbose) print_error_line("Reusing the executable built before: " + executable);
    } else if (auto failure = build_into_cache(source, text, cache, executable, verbose)) {
      return std::move(*failure);
    }
    if (verbose) print_error_line(paint("Running...", Style::ProgressBold));
    auto finished = platform::run_child(program);
    if (auto* failure = std::get_if<IoError>(&finished)) {
      // A second ENOENT is reported instead of retried, so the loop ends after two attempts at
      // most.
      if (attempt == 1 && failure->code == ENOENT) continue;
      return BoxedError(MessageError{"cannot start '" + executable + "': " + failure->text});
    }
    // A program ended by a signal yields 128 plus its number, so signal 9 gives 137.
    return std::get<platform::ChildResult>(finished).status;
  }
}

}  // namespace orvalite
