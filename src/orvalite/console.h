#pragma once

// Every message the driver prints goes through here, so that the colour rule is applied in one
// place and each line is flushed before a child process can write to the same console.

#include <string>
#include <string_view>
#include <vector>

namespace orvalite {

// The roles a coloured piece of text plays.
enum class Style {
  Progress,      // cyan
  ProgressBold,  // bold cyan
  ErrorBold,     // bold red
  SuccessBold,   // bold green
  Warning,       // yellow
  WarningBold,   // bold yellow
};

// The colour rule: a CLICOLOR_FORCE other than "0" switches colour on; otherwise NO_COLOR (set
// at all) or CLICOLOR "0" switch it off; otherwise colour follows whether standard output is a
// terminal. A null pointer means the variable is not set.
bool colour_wanted(const char* clicolor_force, const char* no_color, const char* clicolor,
                   bool stdout_is_terminal);

// The rule applied to this process's environment and standard output, decided once.
bool colour_enabled();

// `text` wrapped in the style's ANSI sequences and a reset, or unchanged when colour is off.
std::string paint(std::string_view text, Style style);

// Write `text` and a newline to standard output / standard error, then flush.
void print_line(std::string_view text);
void print_error_line(std::string_view text);

// Where the compiler's own progress and success lines go: standard output for `compile`, and
// standard error for `run`, whose standard output is the program's.
enum class Channel { Output, Error };
void print_line_to(Channel channel, std::string_view text);

// The failure line of the entry point: the word "Error" in bold red, ": " and the text, then the
// lines that show where in the source the failure is.
void report_failure(std::string_view text, const std::vector<std::string>& details = {});

}  // namespace orvalite
