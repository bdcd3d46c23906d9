/*
 * Turns the words of the command line into the command to carry out or into an exit status,
 * printing help pages and usage errors on the way. The arguments of a program to be run are cut
 * off first, then an unknown sub-command is looked for, and only then does CLI11 parse what is
 * left into the variables of one Definition, from which the result is filled. One table of
 * sub-commands supplies the descriptions, the examples and the names that a misspelt word is
 * compared with.
 */
#include "orvalite/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string_view>
#include <iostream>

namespace orvalite {

namespace {

constexpr const char* AUTHOR = "Orvalite contributors";
constexpr const char* HOMEPAGE = "https://orvalite.example.org";
constexpr const char* TAGLINE = "Small scripts, native programs";

// A lone `-` is an ordinary word. `--` does count as an option word, so code that gives it a
// meaning has to test for it separately.
bool is_option_word(const std::string& word) { return word.size() > 1 && word.front() == '-'; }

// Each sub-command's one-line description and the example its help page ends with.
struct SubcommandText {
  const char* name;
  const char* description;
  const char* example;
};

// Each name that configure passes to add_subcommand needs a row here. The order of the rows is the
// order of the examples on the main help page, and it decides which of two equally close names is
// suggested.
constexpr SubcommandText SUBCOMMANDS[] = {
    {"compile", "Compile an Orvalite source file to an executable",
     "orvalite compile hello.orv -o greeter"},
    {"run", "Compile and run an Orvalite source file", "orvalite run args.orv one \"two words\""},
    {"check", "Check Orvalite source files for errors, without building them",
     "orvalite check main.orv tools.orv"},
    {"fmt", "Lay out Orvalite source files in the canonical layout", "orvalite fmt --check *.orv"},
    {"install", "Install Orvalite to the system (requires admin)", "sudo orvalite install"},
    {"uninstall", "Uninstall Orvalite from the system (requires admin)",
     "sudo orvalite uninstall"},
    {"help", "Print this help or the help of the given sub-command", "orvalite help compile"},
};

const SubcommandText& text_of(std::string_view name) {
  for (const SubcommandText& text : SUBCOMMANDS) {
    // With a string_view on one side this compares the characters, not the addresses.
    if (text.name == name) return text;
  }
  // Reached only when a name in the code has no row in the table, which no input can cause. As
  // configure runs on every parse, such a slip shows at the first start.
  std::abort();
}

std::vector<std::string> subcommand_names() {
  std::vector<std::string> names;
  for (const SubcommandText& text : SUBCOMMANDS) names.emplace_back(text.name);
  return names;
}

// The command definition and the variables its options fill in.
struct Definition {
  // The options of app write into the other members by reference, so a Definition has to stay
  // where it is once configure has run.
  CLI::App app{"Orvalite Programming Language", "orvalite"};
  // These point to sub-commands that app owns, and are null until configure sets them.
  CLI::App* compile = nullptr;
  CLI::App* run = nullptr;
  CLI::App* check = nullptr;
  CLI::App* fmt = nullptr;
  CLI::App* install = nullptr;
  CLI::App* uninstall = nullptr;
  CLI::App* help = nullptr;
  CompileCommand compile_values;
  RunCommand run_values;
  CheckCommand check_values;
  FormatCommand fmt_values;
  // Kept apart from compile_values, whose output is set only when the option was given.
  std::string compile_output;
  std::vector<std::string> help_topic;
  bool show_banner = false;
  bool show_version = false;
};

CLI::App* add_subcommand(CLI::App& app, std::string_view name) {
  const SubcommandText& text = text_of(name);
  CLI::App* sub = app.add_subcommand(text.name, text.description);
  sub->footer(std::string("Example:\n  ") + text.example);
  return sub;
}

void configure(Definition& d) {
  // The minimum of zero lets `orvalite -V` parse without a sub-command. With the maximum of one,
  // the second word of `help compile` is an argument of help and not another sub-command.
  d.app.require_subcommand(0, 1);
  d.app.add_flag("-V", d.show_banner, "Show the version banner");
  d.app.add_flag("--version", d.show_version, "Print the version on one line");
  std::string examples = "Examples:";
  for (const SubcommandText& text : SUBCOMMANDS) examples += std::string("\n  ") + text.example;
  d.app.footer(examples);

  d.compile = add_subcommand(d.app, "compile");
  d.compile
      ->add_option("SOURCE", d.compile_values.source, "Source file to compile (.orv or .orval)")
      ->required()
      ->type_name("");
  d.compile
      ->add_option("-o,--out", d.compile_output, "Output binary name (default: source file stem)")
      ->type_name("OUTPUT");
  d.compile->add_flag("-v,--verbose", d.compile_values.verbose, "Enable verbose output");
  d.compile->add_flag("--keep-temp", d.compile_values.keep_temp,
                      "Keep temporary Go files for debugging");

  d.run = add_subcommand(d.app, "run");
  d.run->add_option("SOURCE", d.run_values.source, "Source file to run (.orv or .orval)")
      ->required()
      ->type_name("");
  d.run->add_flag("-v,--verbose", d.run_values.verbose, "Enable verbose output");
  // The program arguments are cut off before parsing (split_run_arguments); the option only
  // documents them.
  d.run->add_option("ARGS", d.run_values.args, "Arguments to pass to the program")->type_name("");

  d.check = add_subcommand(d.app, "check");
  d.check->add_option("SOURCE", d.check_values.sources, "Source files to check (.orv or .orval)")
      ->required()
      ->type_name("");

  d.fmt = add_subcommand(d.app, "fmt");
  d.fmt->add_option("SOURCE", d.fmt_values.sources, "Source files to format (.orv or .orval)")
      ->required()
      ->type_name("");
  d.fmt->add_flag("--check", d.fmt_values.check_only,
                  "List the files whose layout would change, and change none");

  d.install = add_subcommand(d.app, "install");
  d.uninstall = add_subcommand(d.app, "uninstall");

  d.help = add_subcommand(d.app, "help");
  d.help->add_option("COMMAND", d.help_topic, "Sub-command to describe")->type_name("");
}

// The sub-command the parser was inside when it stopped, for the usage line of an error.
const CLI::App& innermost(const CLI::App& app) {
  // Called without a filter, get_subcommands gives those met on the command line. There is at most
  // one, so the loop returns in its first round or not at all.
  for (const CLI::App* sub : app.get_subcommands()) return innermost(*sub);
  return app;
}

// The name shown in a help page's usage line: "orvalite" or "orvalite compile".
std::string display_name(const CLI::App& app) {
  if (app.get_parent() == nullptr) return app.get_name();
  return display_name(*app.get_parent()) + " " + app.get_name();
}

// The help page of exactly this command; the parser's own help() would describe a sub-command
// that was given on the command line instead.
std::string help_page(const CLI::App& app) {
  return app.get_formatter()->make_help(&app, display_name(app), CLI::AppFormatMode::Normal);
}

// Cuts the usage line out of the whole help page, so that both show the same text. Gives an empty
// string when the page has no such line.
std::string usage_of(const CLI::App& app) {
  const std::string help = help_page(app);
  const std::size_t start = help.find("Usage:");
  if (start == std::string::npos) return "";
  const std::size_t end = help.find('\n', start);
  return help.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A usage error: the message and the usage line of the command it concerns, on standard error.
ParseExit syntax_error(const std::string& message, const CLI::App& app) {
  std::cerr << "error: " << message << "\n"
            << usage_of(app) << "\n"
            << "Run with --help for more information.\n"
            << std::flush;
  return ParseExit{2};
}

// "unknown command 'complie'; did you mean 'compile'?"
std::string unknown_command(const std::string& word) {
  std::string message = "unknown command '" + word + "'";
  if (auto meant = closest_word(word, subcommand_names())) {
    message += "; did you mean '" + *meant + "'?";
  }
  return message;
}

// The first word that is not a top-level option names the sub-command; every top-level option
// is a flag, so no value can come between.
std::optional<std::string> unknown_subcommand(const std::vector<std::string>& words) {
  // Runs before the parser, so that a misspelt name gets an answer with a suggestion. The first
  // word that is no option decides: what follows a known name is left to that sub-command, and
  // options alone are no error.
  const std::vector<std::string> names = subcommand_names();
  for (const std::string& word : words) {
    if (is_option_word(word)) continue;
    if (std::find(names.begin(), names.end(), word) != names.end()) return std::nullopt;
    return word;
  }
  return std::nullopt;
}

// `help` alone describes the whole command; `help compile` describes compile.
std::variant<Args, ParseExit> answer_help(Definition& d) {
  const CLI::App* topic = &d.app;
  if (!d.help_topic.empty()) {
    const CLI::App* named = nullptr;
    // The empty filter asks for every sub-command defined, not just the one being parsed, which
    // here is help itself.
    for (const CLI::App* sub : d.app.get_subcommands({})) {
      if (sub->get_name() == d.help_topic.front()) named = sub;
    }
    // The option takes any number of words so that a surplus one is answered here: `help compile
    // run` complains of 'run'.
    if (d.help_topic.size() > 1) {
      return syntax_error("unrecognized sub-command '" + d.help_topic.back() + "'", *d.help);
    }
    if (named == nullptr) return syntax_error(unknown_command(d.help_topic.front()), *d.help);
    topic = named;
  }
  std::cout << help_page(*topic) << std::flush;
  return ParseExit{0};
}

}  // namespace

// Separates what orvalite parses from what the program receives, since the parser would otherwise
// take the program's `-v` for its own. `run -v a.orv x -v` splits into `run -v a.orv` and `x -v`.
RunSplit split_run_arguments(const std::vector<std::string>& words) {
  RunSplit split;
  std::size_t at = 0;
  // Top-level words: only flags come before the sub-command's name.
  while (at < words.size() && is_option_word(words[at]) && words[at] != "--") ++at;
  // For any other command all the words go to the parser and the program's list stays empty.
  if (at == words.size() || words[at] != "run") return RunSplit{words, {}};
  ++at;
  bool source_seen = false;
  bool positional_only = false;
  for (; at < words.size(); ++at) {
    const std::string& word = words[at];
    // The first `--` stays with the parsed words and makes each later word positional. In `run
    // a.orv -- -v` the program therefore gets `-v`, and a second `--` would reach it as well.
    if (!positional_only && word == "--") {
      positional_only = true;
      continue;
    }
    // An option counts as orvalite's own even after the source, up to the first program argument
    // or `--`.
    if (!positional_only && is_option_word(word)) continue;
    // The second positional word is the first program argument, and everything from it on is
    // passed along unread.
    if (source_seen) break;
    source_seen = true;
  }
  split.parsed.assign(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(at));
  split.program_args.assign(words.begin() + static_cast<std::ptrdiff_t>(at), words.end());
  return split;
}

std::variant<Args, ParseExit> parse_command_line(const std::vector<std::string>& words) {
  RunSplit split = split_run_arguments(words);
  Definition d;
  configure(d);

  if (auto unknown = unknown_subcommand(split.parsed)) {
    return syntax_error(unknown_command(*unknown), d.app);
  }
  // The pointers refer to the strings in split.parsed, which must stay unchanged until parsing is
  // over. The first entry is the program name, which the parser skips.
  std::vector<const char*> argv = {"orvalite"};
  for (const std::string& word : split.parsed) argv.push_back(word.c_str());
  try {
    d.app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so its handler has to come first, or a request for help
    // would end as a usage error.
    std::cout << help_page(innermost(d.app)) << std::flush;
    return ParseExit{0};
  } catch (const CLI::ParseError& error) {
    return syntax_error(error.what(), innermost(d.app));
  }

  Args args;
  // The banner wins over the version line, and both win over a sub-command given with them. The
  // words have been parsed by now, so a usage error among them is reported first.
  if (d.show_banner) {
    args.version = VersionRequest::Banner;
    return args;
  }
  if (d.show_version) {
    args.version = VersionRequest::Line;
    return args;
  }
  if (d.help->parsed()) return answer_help(d);
  if (d.compile->parsed()) {
    // Counting the option tells an absent one from a given one, and leaves output unset when the
    // name is to be derived from the source.
    if (d.compile->count("--out") > 0) d.compile_values.output = d.compile_output;
    args.command = d.compile_values;
  } else if (d.run->parsed()) {
    // The program's arguments come from the split, never from the parser.
    d.run_values.args = split.program_args;
    args.command = d.run_values;
  } else if (d.check->parsed()) {
    args.command = d.check_values;
  } else if (d.fmt->parsed()) {
    args.command = d.fmt_values;
  } else if (d.install->parsed()) {
    args.command = InstallCommand{};
  } else if (d.uninstall->parsed()) {
    args.command = UninstallCommand{};
  }
  return args;
}

std::string version_banner(const std::optional<std::string>& executable) {
  std::string banner = "Orvalite v" + std::string(VERSION) + "\n";
  banner += "Created By: " + std::string(AUTHOR) + "\n";
  banner += std::string(HOMEPAGE) + " - " + TAGLINE + "\n";
  banner += "Installation Path: " + executable.value_or("Unknown") + "\n";
  return banner;
}

std::string version_line() { return "orvalite " + std::string(VERSION) + "\n"; }

namespace {

// Folds ASCII letters only, whatever the locale, and leaves other bytes as they are.
char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Edits that turn one word into the other: a letter inserted, removed or changed, or two
// neighbouring letters swapped.
std::size_t edit_distance(const std::string& from, const std::string& to) {
  // The cell at (i, j) holds the fewest edits that turn the first i letters of one word into the
  // first j of the other. The extra row and column stand for the empty beginning.
  const std::size_t columns = to.size() + 1;
  std::vector<std::size_t> table((from.size() + 1) * columns);
  auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return table[i * columns + j]; };
  // Reaching the empty word takes one removal for each letter, and starting from it one insertion
  // for each.
  for (std::size_t i = 0; i <= from.size(); ++i) at(i, 0) = i;
  for (std::size_t j = 0; j <= to.size(); ++j) at(0, j) = j;
  for (std::size_t i = 1; i <= from.size(); ++i) {
    for (std::size_t j = 1; j <= to.size(); ++j) {
      const bool same = folded(from[i - 1]) == folded(to[j - 1]);
      // In order: remove a letter, insert one, or keep or change the last one.
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + (same ? 0 : 1)});
      // A swap looks back two letters in both words. For 'complie' and 'compile' it makes the
      // distance 1, where changing both letters would cost 2.
      if (i > 1 && j > 1 && folded(from[i - 1]) == folded(to[j - 2]) &&
          folded(from[i - 2]) == folded(to[j - 1])) {
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
      }
    }
  }
  return at(from.size(), to.size());
}

}  // namespace

std::optional<std::string> closest_word(const std::string& word,
                                        const std::vector<std::string>& candidates) {
  constexpr std::size_t MAX_EDITS = 2;
  std::optional<std::string> best;
  // Starting one above the limit lets the single comparison below enforce it too.
  std::size_t best_distance = MAX_EDITS + 1;
  for (const std::string& candidate : candidates) {
    const std::size_t distance = edit_distance(word, candidate);
    // The strict comparison keeps the earlier of two equally close candidates. The distance must
    // also be below the word's length, or a short word would match by being rewritten: 'in' is two
    // edits from 'run' and gets no suggestion.
    if (distance < best_distance && distance < word.size()) {
      best = candidate;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace orvalite
