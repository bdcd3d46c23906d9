#pragma once

// The command line of `orvalite`: the parsed record and the parser that fills it.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvalite {

inline constexpr const char* VERSION = "0.7.0";

struct CompileCommand {
  std::string source;
  std::optional<std::string> output;
  bool verbose = false;
  bool keep_temp = false;
};

struct RunCommand {
  std::string source;
  bool verbose = false;
  std::vector<std::string> args;
};

struct CheckCommand {
  std::vector<std::string> sources;
};

struct FormatCommand {
  std::vector<std::string> sources;
  bool check_only = false;
};

struct InstallCommand {};
struct UninstallCommand {};

using Command =
    std::variant<CompileCommand, RunCommand, CheckCommand, FormatCommand, InstallCommand,
                 UninstallCommand>;

// What -V (the banner) and --version (one line) ask for; either one wins over a sub-command.
enum class VersionRequest { None, Banner, Line };

struct Args {
  VersionRequest version = VersionRequest::None;
  std::optional<Command> command;
};

// The words of a command line (program name excluded) cut where `run`'s program arguments start:
// `parsed` goes to the argument parser, `program_args` to the program unchanged.
struct RunSplit {
  std::vector<std::string> parsed;
  std::vector<std::string> program_args;
};

// Once `run` has its SOURCE, the first further word that is not one of its options (and every
// word after a `--`) starts the program's arguments; from there on no word is an option.
RunSplit split_run_arguments(const std::vector<std::string>& words);

// A finished command line: the parser already printed help (status 0) or a usage error with its
// usage line (status 2).
struct ParseExit {
  int status = 0;
};

// Parses the words after the program name. Help goes to standard output, syntax errors and usage
// to standard error.
std::variant<Args, ParseExit> parse_command_line(const std::vector<std::string>& words);

// The four lines printed by -V; `executable` is the running program's path, if known.
std::string version_banner(const std::optional<std::string>& executable);

// The line printed by --version: "orvalite 0.7.0".
std::string version_line();

// Of the candidates, the one closest to `word` by edit distance (a swap of two neighbouring
// letters counts as one edit, and letter case is ignored), when it is close enough to be what
// was meant: at most two edits, and fewer edits than the word has letters.
std::optional<std::string> closest_word(const std::string& word,
                                        const std::vector<std::string>& candidates);

}  // namespace orvalite
