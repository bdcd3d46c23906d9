#include "orvalite/go_build.h"

#include "orvalite/console.h"
#include "orvalite/platform.h"
#include "orvalite/runtime_dir.h"
#include "orvalite/utf8.h"

namespace orvalite {

namespace {

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

bool should_retry_build(std::string_view go_errors, int attempt) {
  return contains(go_errors, "Access is denied") && contains(go_errors, "copying") &&
         attempt < MAX_BUILD_ATTEMPTS;
}

std::string classify_build_failure(std::string_view go_errors, const std::string& executable_path) {
  if (contains(go_errors, "Access is denied")) {
    return "Cannot create '" + executable_path +
           "' - Windows file access issue.\nTry running as administrator or temporarily "
           "disabling real-time protection.";
  }
  // Inside a module Go names the missing package with the first text; outside any module (no
  // runtime folder was found) Go 1.19 reports the second.
  if (contains(go_errors, "no required module provides package") ||
      contains(go_errors, "package orvalite/runtime is not in GOROOT")) {
    return "Orvalite runtime modules not found. Try reinstalling Orvalite.";
  }
  return "Compilation failed: " + std::string(go_errors);
}

Result<std::string> build_with_go(const std::string& output_name, const std::string& generated_path,
                                  bool verbose, bool keep_temp) {
  if (verbose) {
    print_line("Generated Go code: " + generated_path);
    print_line(paint("Compiling with Go...", Style::Progress));
  }
  const std::string executable_name = output_name + platform::EXECUTABLE_SUFFIX;
  auto cwd = platform::current_dir();
  if (auto* failure = std::get_if<IoError>(&cwd)) return BoxedError(*failure);
  const std::string executable_path = platform::join(std::get<std::string>(cwd), executable_name);
  const std::string generated_full_path =
      platform::join(std::get<std::string>(cwd), generated_path);

  const std::string temp = platform::temp_dir();
  platform::ChildProcess go;
  go.argv = {"go", "build", "-o", executable_path, generated_full_path};
  go.working_dir = locate_runtime_dir();
  go.extra_env = {{"GOCACHE", platform::join(temp, GO_CACHE_DIR_NAME)}, {"GOTMPDIR", temp}};
  go.stdin_mode = platform::Stdin::Empty;
  go.output_mode = platform::Output::Capture;

  for (int attempt = 1;; ++attempt) {
    if (verbose && attempt > 1) {
      print_line("Retry attempt " + std::to_string(attempt) + "/" +
                 std::to_string(MAX_BUILD_ATTEMPTS) + "...");
    }
    auto outcome = platform::run_child(go);
    if (auto* failure = std::get_if<IoError>(&outcome)) {
      return BoxedError(MessageError{"Failed to execute Go compiler: " + failure->display()});
    }
    const platform::ChildResult& finished = std::get<platform::ChildResult>(outcome);
    if (finished.status == 0) break;
    const std::string go_errors = lossy_utf8(finished.stderr_text);
    if (verbose) print_line("Go build output: " + go_errors);
    if (should_retry_build(go_errors, attempt)) {
      platform::sleep_ms(1000);
      continue;
    }
    return BoxedError(MessageError{classify_build_failure(go_errors, executable_path)});
  }

  if (!platform::exists(executable_path)) {
    return BoxedError(MessageError{"Compilation appeared to succeed but '" + executable_path +
                                   "' was not created."});
  }
  if (keep_temp) {
    print_line(std::string("Temporary Go files kept in: ") + BUILD_DIR);
  } else {
    if (verbose) print_line(std::string("Cleaning up temporary files in ") + BUILD_DIR);
    platform::remove_tree(BUILD_DIR);
  }
  if (verbose) {
    print_line(paint("Successfully compiled to:", Style::SuccessBold) + " " + executable_name);
  } else {
    print_line(paint("Compiled successfully:", Style::SuccessBold) + " " + executable_name);
  }
  return lossy_utf8(executable_path);
}

}  // namespace orvalite
