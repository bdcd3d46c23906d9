/*
 * Turns a command line into an exit status. The words are parsed first, and a finished parse, a
 * version request or a missing command returns before signal forwarding is set up. Otherwise
 * dispatch hands the command to its implementation and folds the result into one Outcome, which
 * entry reads only after checking for a received signal.
 */
#include "orvalite/entry.h"

#include <cstdio>
#include <new>
#include <vector>

#include "orvalite/check.h"
#include "orvalite/cli.h"
#include "orvalite/fmt.h"
#include "orvalite/console.h"
#include "orvalite/install.h"
#include "ast/overloaded.h"
#include "orvalite/pipeline.h"
#include "orvalite/platform.h"
#include "orvalite/run.h"
#include "orvalite/utf8.h"

namespace orvalite {

namespace {

// A finished sub-command: the exit status to end with, or the failure to report.
using Outcome = std::variant<int, BoxedError>;

// A Status holds a value only on failure, so an empty one becomes exit status 0.
Outcome from_status(Status status) {
  if (status) return std::move(*status);
  return 0;
}

Outcome dispatch(const Command& command, const InstallLayout& layout) {
  // std::visit needs the same return type from each lambda, hence the written Outcome where the
  // body would yield something else. A new alternative in Command needs a lambda here too.
  return std::visit(Overloaded{
                        [](const CompileCommand& c) {
                          return from_status(
                              compile_source(c.source, c.output, c.verbose, c.keep_temp));
                        },
                        [](const RunCommand& c) -> Outcome {
                          auto ran = run_source(c.source, c.verbose, c.args);
                          if (auto* failure = std::get_if<BoxedError>(&ran))
                            return std::move(*failure);
                          // The int from run_source becomes the compiler's own exit status unless
                          // a signal was received.
                          return std::get<int>(ran);
                        },
                        [](const CheckCommand& c) -> Outcome { return check_sources(c.sources); },
                        [](const FormatCommand& c) -> Outcome {
                          return format_sources(c.sources, c.check_only);
                        },
                        [&](const InstallCommand&) { return from_status(install(layout)); },
                        [&](const UninstallCommand&) { return from_status(uninstall(layout)); },
                    },
                    command);
}

}  // namespace

int entry(int argc, char** argv, const std::string& install_dir) {
  // Skips the program name; with argc 0 the range is empty instead of starting past its end.
  const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto parsed = parse_command_line(words);
  if (auto* finished = std::get_if<ParseExit>(&parsed)) return finished->status;
  const Args& args = std::get<Args>(parsed);

  if (args.version == VersionRequest::Line) {
    const std::string line = version_line();
    std::fwrite(line.data(), 1, line.size(), stdout);
    return 0;
  }
  if (args.version == VersionRequest::Banner) {
    auto executable = platform::executable_path();
    std::optional<std::string> path;
    // A failed lookup is no error here: path stays empty and the banner is built without it.
    if (auto* found = std::get_if<std::string>(&executable)) path = lossy_utf8(*found);
    const std::string banner = version_banner(path);
    std::fwrite(banner.data(), 1, banner.size(), stdout);
    return 0;
  }
  if (!args.command) {
    report_failure("No command provided. Use 'orvalite --help' for usage.");
    return 1;
  }
  // From here an ending signal lets the command finish its child and remove its temporary
  // files; the compiler then ends with 128 + the signal's number and no message of its own.
  platform::forward_ending_signals();
  Outcome outcome = 0;
  try {
    outcome = dispatch(*args.command, InstallLayout{install_dir});
  } catch (const std::bad_alloc&) {
    report_failure("out of memory");
    return 1;
  }
  // This must come before the failure check: a build cut short returns the failure "interrupted",
  // which would otherwise be printed. SIGINT, number 2, gives 130.
  if (auto signal = platform::received_signal()) return 128 + *signal;
  if (auto* failure = std::get_if<BoxedError>(&outcome)) {
    report_failure(failure->display(), failure->details());
    return 1;
  }
  return std::get<int>(outcome);
}

}  // namespace orvalite
