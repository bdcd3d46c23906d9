#include "orvalite/cli.h"

#include <CLI/CLI.hpp>
#include <cstddef>
#include <iostream>

namespace orvalite {

namespace {

constexpr const char* AUTHOR = "Orvalite contributors";
constexpr const char* HOMEPAGE = "https://orvalite.example.org";
constexpr const char* TAGLINE = "Small scripts, native programs";

bool is_option_word(const std::string& word) { return word.size() > 1 && word.front() == '-'; }

// The command definition and the variables its options fill in.
struct Definition {
  CLI::App app{"Orvalite Programming Language", "orvalite"};
  CLI::App* compile = nullptr;
  CLI::App* run = nullptr;
  CLI::App* install = nullptr;
  CLI::App* uninstall = nullptr;
  CLI::App* help = nullptr;
  CompileCommand compile_values;
  RunCommand run_values;
  std::string compile_output;
  std::vector<std::string> help_topic;
  bool show_version = false;
};

void configure(Definition& d) {
  d.app.require_subcommand(0, 1);
  d.app.add_flag("-V,--version", d.show_version, "Show version information");

  d.compile = d.app.add_subcommand("compile", "Compile a Orvalite source file to an executable");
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

  d.run = d.app.add_subcommand("run", "Compile and run a Orvalite source file");
  d.run->add_option("SOURCE", d.run_values.source, "Source file to run (.orv or .orval)")
      ->required()
      ->type_name("");
  d.run->add_flag("-v,--verbose", d.run_values.verbose, "Enable verbose output");
  // The program arguments are cut off before parsing (split_run_arguments); the option only
  // documents them.
  d.run->add_option("ARGS", d.run_values.args, "Arguments to pass to the program")->type_name("");

  d.install = d.app.add_subcommand("install", "Install Orvalite to the system (requires admin)");
  d.uninstall =
      d.app.add_subcommand("uninstall", "Uninstall Orvalite from the system (requires admin)");

  d.help = d.app.add_subcommand("help", "Print this help or the help of the given sub-command");
  d.help->add_option("COMMAND", d.help_topic, "Sub-command to describe")->type_name("");
}

// The sub-command the parser was inside when it stopped, for the usage line of an error.
const CLI::App& innermost(const CLI::App& app) {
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

// `help` alone describes the whole command; `help compile` describes compile.
std::variant<Args, ParseExit> answer_help(Definition& d) {
  const CLI::App* topic = &d.app;
  if (!d.help_topic.empty()) {
    CLI::App* named = nullptr;
    for (CLI::App* sub : {d.compile, d.run, d.install, d.uninstall, d.help}) {
      if (sub->get_name() == d.help_topic.front()) named = sub;
    }
    if (named == nullptr || d.help_topic.size() > 1) {
      return syntax_error("unrecognized sub-command '" + d.help_topic.back() + "'", *d.help);
    }
    topic = named;
  }
  std::cout << help_page(*topic) << std::flush;
  return ParseExit{0};
}

}  // namespace

RunSplit split_run_arguments(const std::vector<std::string>& words) {
  RunSplit split;
  std::size_t at = 0;
  // Top-level words: only flags come before the sub-command's name.
  while (at < words.size() && is_option_word(words[at]) && words[at] != "--") ++at;
  if (at == words.size() || words[at] != "run") return RunSplit{words, {}};
  ++at;
  bool source_seen = false;
  bool positional_only = false;
  for (; at < words.size(); ++at) {
    const std::string& word = words[at];
    if (!positional_only && word == "--") {
      positional_only = true;
      continue;
    }
    if (!positional_only && is_option_word(word)) continue;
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

  std::vector<const char*> argv = {"orvalite"};
  for (const std::string& word : split.parsed) argv.push_back(word.c_str());
  try {
    d.app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    std::cout << help_page(innermost(d.app)) << std::flush;
    return ParseExit{0};
  } catch (const CLI::ParseError& error) {
    return syntax_error(error.what(), innermost(d.app));
  }

  Args args;
  args.show_version = d.show_version;
  if (args.show_version) return args;
  if (d.help->parsed()) return answer_help(d);
  if (d.compile->parsed()) {
    if (d.compile->count("--out") > 0) d.compile_values.output = d.compile_output;
    args.command = d.compile_values;
  } else if (d.run->parsed()) {
    d.run_values.args = split.program_args;
    args.command = d.run_values;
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

}  // namespace orvalite
