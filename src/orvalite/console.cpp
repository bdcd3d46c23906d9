/*
 * Builds coloured text and writes it out line by line. The paint function asks colour_enabled,
 * which runs colour_wanted once and keeps the answer for the life of the process. The print
 * functions end in write_line and add no colour themselves, so callers hand them text that is
 * already painted.
 */
#include "orvalite/console.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvalite {

namespace {

const char* sequence(Style style) {
  switch (style) {
    case Style::Progress:
      return "\x1b[36m";
    case Style::ProgressBold:
      return "\x1b[1;36m";
    case Style::ErrorBold:
      return "\x1b[1;31m";
    case Style::SuccessBold:
      return "\x1b[1;32m";
    case Style::Warning:
      return "\x1b[33m";
    case Style::WarningBold:
      return "\x1b[1;33m";
  }
  return "";
}

void write_line(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

}  // namespace

bool colour_wanted(const char* clicolor_force, const char* no_color, const char* clicolor,
                   bool stdout_is_terminal) {
  // This test comes first, so CLICOLOR_FORCE=1 beats NO_COLOR, while CLICOLOR_FORCE=0 falls
  // through as if it were unset.
  if (clicolor_force != nullptr && std::strcmp(clicolor_force, "0") != 0) return true;
  if (no_color != nullptr) return false;
  if (clicolor != nullptr && std::strcmp(clicolor, "0") == 0) return false;
  return stdout_is_terminal;
}

bool colour_enabled() {
  // The terminal test looks at standard output only, so with output sent to a file even text
  // painted for standard error is plain unless colour is forced. Environment changes after the
  // first call have no effect.
  static const bool enabled = colour_wanted(std::getenv("CLICOLOR_FORCE"), std::getenv("NO_COLOR"),
                                            std::getenv("CLICOLOR"), isatty(STDOUT_FILENO) == 1);
  return enabled;
}

std::string paint(std::string_view text, Style style) {
  if (!colour_enabled()) return std::string(text);
  std::string out = sequence(style);
  out += text;
  out += "\x1b[0m";
  return out;
}

void print_line(std::string_view text) { write_line(stdout, text); }

void print_error_line(std::string_view text) { write_line(stderr, text); }

void print_line_to(Channel channel, std::string_view text) {
  write_line(channel == Channel::Output ? stdout : stderr, text);
}

void report_failure(std::string_view text, const std::vector<std::string>& details) {
  std::string line = paint("Error", Style::ErrorBold);
  line += ": ";
  line += text;
  print_error_line(line);
  for (const std::string& detail : details) print_error_line(detail);
}

}  // namespace orvalite
