#include "orvalite/go_build.h"

#include <csignal>
#include <cstdlib>
#include <optional>

#include "orvalite/console.h"
#include "orvalite/platform.h"
#include "orvalite/runtime_dir.h"
#include "orvalite/user_cache.h"
#include "orvalite/utf8.h"

namespace orvalite {

namespace {

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// What the kernel's out-of-memory killer does to the toolchain (to go build itself, or to the
// compile step that go build then reports as "signal: killed"): the only kill that a build
// meets unless the user sends it.
constexpr std::string_view BUILD_KILLED =
    "go build was killed, most likely because it ran out of memory";
constexpr int KILLED_STATUS = 128 + SIGKILL;

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// A fresh private folder for one build, removed with everything in it when the build is over
// unless it is to be kept.
class BuildFolder {
 public:
  explicit BuildFolder(std::string path) : path_(std::move(path)) {}
  BuildFolder(const BuildFolder&) = delete;
  BuildFolder& operator=(const BuildFolder&) = delete;
  ~BuildFolder() {
    if (!kept_) platform::remove_tree(path_);
  }

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return platform::join(path_, name); }
  void keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};

Result<std::string> make_build_folder() {
  auto parent = temporary_parent_folder();
  if (auto* failure = std::get_if<BoxedError>(&parent)) return std::move(*failure);
  const std::string& temp = std::get<std::string>(parent);
  auto made = platform::make_unique_folder(temp, "orvalite-build-");
  if (auto* failure = std::get_if<IoError>(&made)) {
    return BoxedError(
        MessageError{"cannot create a build folder in '" + temp + "': " + failure->text});
  }
  return std::get<std::string>(made);
}

// Runs the toolchain, with the retries of a locked output file.
Status run_go(const platform::ChildProcess& go, const BuildOutput& build) {
  for (int attempt = 1;; ++attempt) {
    if (build.verbose && attempt > 1) {
      build.say("Retry attempt " + std::to_string(attempt) + "/" +
                 std::to_string(MAX_BUILD_ATTEMPTS) + "...");
    }
    auto outcome = platform::run_child(go);
    if (auto* failure = std::get_if<IoError>(&outcome)) {
      return BoxedError(MessageError{"Failed to execute Go compiler: " + failure->display()});
    }
    const platform::ChildResult& finished = std::get<platform::ChildResult>(outcome);
    if (finished.status == 0) return std::nullopt;
    const std::string go_errors = lossy_utf8(finished.stderr_text);
    if (build.verbose) build.say("Go build output: " + go_errors);
    if (platform::received_signal()) return BoxedError(MessageError{"interrupted"});
    if (finished.status == KILLED_STATUS) {
      return BoxedError(MessageError{std::string(BUILD_KILLED)});
    }
    if (should_retry_build(go_errors, attempt)) {
      platform::sleep_ms(1000);
      continue;
    }
    return BoxedError(MessageError{classify_build_failure(go_errors, build.target)});
  }
}

// The place "prog.orv:3:5" or "prog.orv:3" that a line of Go's report starts with (the generated
// code carries line directives), or nothing.
std::optional<std::string> source_place(std::string_view line) {
  for (std::string_view extension : {".orv:", ".orval:"}) {
    const std::size_t at = line.find(extension);
    if (at == std::string_view::npos) continue;
    std::size_t end = at + extension.size();
    const auto digits = [&] {
      const std::size_t first = end;
      while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
      return end > first;
    };
    if (!digits() || end == line.size() || line[end] != ':') continue;
    const std::size_t line_end = end;
    ++end;
    if (!digits() || end == line.size() || line[end] != ':') end = line_end;
    return std::string(line.substr(0, end));
  }
  return std::nullopt;
}

// " at prog.orv:3:5" for the first line of Go's report that names a place of the source, or
// nothing when none does.
std::string first_source_place(std::string_view go_errors) {
  while (!go_errors.empty()) {
    const std::size_t newline = go_errors.find('\n');
    if (auto place = source_place(go_errors.substr(0, newline))) return " at " + *place;
    if (newline == std::string_view::npos) break;
    go_errors.remove_prefix(newline + 1);
  }
  return "";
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
  // A compile or link step that ran out of memory ends with Go's own trace of thousands of
  // lines; the user learns what a killed build tells.
  if (contains(go_errors, "signal: killed") || contains(go_errors, "fatal error: out of memory") ||
      contains(go_errors, "runtime: out of memory") ||
      contains(go_errors, "cannot allocate memory")) {
    return std::string(BUILD_KILLED);
  }
  return "Compilation failed: internal error" + first_source_place(go_errors) +
         ": the generated Go did not build, which is a fault of the compiler and not of your "
         "program.\nPlease report it with the program (--keep-temp keeps the generated Go). Go "
         "said:\n" +
         std::string(go_errors);
}

std::string trusted_go_settings_file() {
  std::string file;
  if (auto chosen = environment("GOENV")) {
    file = *chosen;
  } else if (auto config = environment("XDG_CONFIG_HOME"); config && config->front() == '/') {
    file = platform::join(*config, "go/env");
  } else if (auto home = environment("HOME")) {
    file = platform::join(*home, ".config/go/env");
  } else {
    return "off";
  }
  auto info = platform::target_info(file);
  const auto* entry = std::get_if<platform::EntryInfo>(&info);
  if (entry == nullptr || entry->kind != platform::EntryInfo::Kind::File ||
      entry->owner != platform::current_user() || (entry->mode & 022) != 0) {
    return "off";
  }
  return file;
}

bool c_compiler_found() {
  const std::string chosen = environment("CC").value_or("gcc");
  const std::string program = chosen.substr(0, chosen.find(' '));
  if (program.find('/') != std::string::npos) return platform::exists(program);
  return !platform::find_all_in_path(program).empty();
}

Result<std::vector<std::pair<std::string, std::string>>> go_environment(
    const std::string& build_folder, bool cgo) {
  std::vector<std::pair<std::string, std::string>> variables;
  if (auto own = environment("GOCACHE")) {
    auto info = platform::entry_info(*own);
    const auto* entry = std::get_if<platform::EntryInfo>(&info);
    if (entry != nullptr && entry->owner != platform::current_user()) {
      return BoxedError(MessageError{"refusing Go build cache '" + *own +
                                     "' (GOCACHE): it belongs to another user"});
    }
  } else {
    auto cache = user_cache_folder("go-build");
    if (auto* failure = std::get_if<BoxedError>(&cache)) return std::move(*failure);
    variables.emplace_back("GOCACHE", std::get<std::string>(cache));
  }
  // Go's own temporary files, and those of the linker and the C compiler it runs (which read
  // TMPDIR), all go into the build folder, so that removing it removes them, also after a
  // signal ends the build halfway.
  variables.emplace_back("GOTMPDIR", build_folder);
  variables.emplace_back("TMPDIR", build_folder);
  variables.emplace_back("GOWORK", "off");
  variables.emplace_back("GOFLAGS", "-mod=mod");
  variables.emplace_back("GOENV", trusted_go_settings_file());
  variables.emplace_back("CGO_ENABLED", cgo ? "1" : "0");
  return variables;
}

Status build_with_go(const std::string& go_text, const BuildOutput& build) {
  auto made = make_build_folder();
  if (auto* failure = std::get_if<BoxedError>(&made)) return std::move(*failure);
  BuildFolder folder(std::get<std::string>(made));
  if (build.keep_temp) folder.keep();

  const std::string generated = folder.file("main.go");
  if (auto failure = platform::write_new_file(generated, go_text, 0600)) {
    return BoxedError(
        MessageError{"cannot write generated Go file '" + generated + "': " + failure->text});
  }
  if (build.verbose) {
    build.say("Generated Go code: " + generated);
    build.say(paint("Compiling with Go...", Style::Progress));
  }
  const bool cgo = build.c_float_library && c_compiler_found();
  auto variables = go_environment(folder.path(), cgo);
  if (auto* failure = std::get_if<BoxedError>(&variables)) return std::move(*failure);

  const std::string built = folder.file("program");
  platform::ChildProcess go;
  const char* link_flags = cgo ? GO_CGO_LINK_FLAGS : GO_LINK_FLAGS;
  go.argv = {"go", "build", "-o", built, GO_COMPILE_FLAGS, link_flags, generated};
  go.working_dir = locate_runtime_dir();
  go.extra_env = std::move(std::get<0>(variables));
  go.stdin_mode = platform::Stdin::Empty;
  go.output_mode = platform::Output::Capture;
  go.own_process_group = true;
  auto kept_line = [&] {
    if (build.keep_temp) build.say("Temporary Go files kept in: " + folder.path());
  };
  if (auto failure = run_go(go, build)) {
    kept_line();
    return failure;
  }
  if (!platform::exists(built)) {
    kept_line();
    return BoxedError(
        MessageError{"Compilation appeared to succeed but '" + built + "' was not created."});
  }
  // A signal that came as go build finished: the build is abandoned like one cut short, so that
  // no executable appears and no success line is printed by a compiler that then ends 128+N.
  if (platform::received_signal()) return BoxedError(MessageError{"interrupted"});

  const std::string cannot_write = "cannot write executable '" + build.shown_name + "': ";
  if (auto parent = platform::parent_dir(build.target); parent && !platform::exists(*parent)) {
    if (auto failure = platform::create_dirs(*parent)) {
      return BoxedError(MessageError{cannot_write + "cannot create its folder: " + failure->text});
    }
  }
  if (auto failure = platform::move_into_place(built, build.target)) {
    return BoxedError(MessageError{cannot_write + failure->text});
  }
  if (build.keep_temp) {
    kept_line();
  } else if (build.verbose) {
    build.say("Cleaning up temporary files in " + folder.path());
  }
  if (build.verbose) {
    build.say(paint("Successfully compiled to:", Style::SuccessBold) + " " + build.shown_name);
  } else if (build.announce) {
    build.say(paint("Compiled successfully:", Style::SuccessBold) + " " + build.shown_name);
  }
  return std::nullopt;
}

}  // namespace orvalite
