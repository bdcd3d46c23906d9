#include "orvalite/run.h"

#include "orvalite/console.h"
#include "orvalite/pipeline.h"
#include "orvalite/platform.h"

namespace orvalite {

Result<int> run_source(const std::string& source, bool verbose,
                       const std::vector<std::string>& args) {
  const auto now = platform::now_ms();
  if (!now) {
    return BoxedError(
        MessageError{"the system clock is set before 1970-01-01; cannot name the program"});
  }
  auto compiled = compile_source(source, ".orval_run_" + std::to_string(*now), verbose, false);
  if (auto* failure = std::get_if<BoxedError>(&compiled)) return std::move(*failure);
  const std::string& executable = std::get<std::string>(compiled);

  if (verbose) print_line(paint("Running...", Style::ProgressBold));
  platform::ChildProcess program;
  program.argv.push_back(executable);
  program.argv.insert(program.argv.end(), args.begin(), args.end());
  program.shield_from_interrupts = true;
  auto finished = platform::run_child(program);
  if (auto* failure = std::get_if<IoError>(&finished)) return BoxedError(*failure);
  platform::remove_file(executable);
  return std::get<platform::ChildResult>(finished).status;
}

}  // namespace orvalite
