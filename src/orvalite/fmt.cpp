#include "orvalite/fmt.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "format/format.h"
#include "orvalite/console.h"
#include "orvalite/pipeline.h"
#include "orvalite/platform.h"
#include "orvalite/utf8.h"

namespace orvalite {

namespace {

// The new text replaces the file in one step: it is written to a new file beside the file the
// path leads to (a link is followed, and stays a link), with the file's permissions, and that
// is renamed over it, so that a reader sees the old text or the new one.
Status replace_text(const std::string& source, const std::string& text) {
  std::error_code error;
  const std::string target = std::filesystem::canonical(source, error).string();
  if (error) return BoxedError(MessageError{"cannot write '" + lossy_utf8(source) + "': " + error.message()});
  auto info = platform::target_info(target);
  if (auto* failure = std::get_if<IoError>(&info)) {
    return BoxedError(MessageError{"cannot write '" + lossy_utf8(source) + "': " + failure->text});
  }
  const std::string temporary = target + ".orvalite-fmt-" + std::to_string(getpid());
  const mode_t mode = std::get<platform::EntryInfo>(info).mode & 07777;
  if (auto failure = platform::write_new_file(temporary, text, mode)) {
    return BoxedError(MessageError{"cannot write '" + lossy_utf8(source) + "': " + failure->text});
  }
  if (auto failure = platform::move_into_place(temporary, target)) {
    platform::remove_file(temporary);
    return BoxedError(MessageError{"cannot write '" + lossy_utf8(source) + "': " + failure->text});
  }
  return std::nullopt;
}

// Whether the source's layout changed (or would change); the failure otherwise.
Result<bool> format_one(const std::string& source, bool check_only) {
  auto read = read_source(source);
  if (auto* failure = std::get_if<BoxedError>(&read)) return std::move(*failure);
  const std::string& text = std::get<std::string>(read);
  // The parser nests as deep as the program does, so it runs on the compiler's large stack.
  std::variant<std::string, std::vector<Diagnostic>, FormatFault> formatted;
  platform::run_with_stack(platform::COMPILER_STACK_BYTES,
                           [&] { formatted = format_source(text); });
  if (auto* errors = std::get_if<std::vector<Diagnostic>>(&formatted)) {
    print_error_block("Parsing errors:", *errors, SourceText{source, text});
    return BoxedError(MessageError{"parsing failed"});
  }
  if (auto* fault = std::get_if<FormatFault>(&formatted)) {
    return BoxedError(MessageError{fault->message + "; the file is left as it is"});
  }
  const std::string& laid_out = std::get<std::string>(formatted);
  if (laid_out == text) return false;
  if (!check_only) {
    if (auto failure = replace_text(source, laid_out)) return std::move(*failure);
  }
  return true;
}

}  // namespace

int format_sources(const std::vector<std::string>& sources, bool check_only) {
  int status = 0;
  for (const std::string& source : sources) {
    auto changed = format_one(source, check_only);
    if (auto* failure = std::get_if<BoxedError>(&changed)) {
      const std::string whose = sources.size() > 1 ? lossy_utf8(source) + ": " : "";
      report_failure(whose + failure->display());
      status = 1;
    } else if (std::get<bool>(changed) && check_only) {
      print_line(lossy_utf8(source));
      status = 1;
    }
  }
  return status;
}

}  // namespace orvalite
