// The real compiler executable started with a command line: standard output, standard error and
// exit status of the paths that need no compilation.

#include <gtest/gtest.h>

#include <filesystem>

#include "helpers.h"

namespace orvalite {
namespace {

using testing::Invocation;
using testing::run_orvalite;

// How a stream is checked: exactly, by a part it must contain, or that it is empty.
struct Expect {
  // Emptiness has no kind of its own: it is Exact with an empty text. Contains would not do for
  // that, since every string contains the empty one.
  enum Kind { Exact, Contains } kind;
  std::string text;
};
Expect exactly(std::string text) { return {Expect::Exact, std::move(text)}; }
Expect containing(std::string text) { return {Expect::Contains, std::move(text)}; }
// Copied into the rows of the table below. It is built before main starts, so it is ready when a
// test body runs.
const Expect nothing = exactly("");

// Uses EXPECT, not ASSERT, so a mismatch on one stream is recorded and the other stream and the
// remaining rows are still checked.
void check(const char* stream, const std::string& actual, const Expect& expect,
           const std::string& label) {
  // The whole stream must match, final newline included, so a stray extra line fails too.
  if (expect.kind == Expect::Exact) {
    EXPECT_EQ(actual, expect.text) << label << " " << stream;
  } else {
    // A match at the very start gives position 0, so the result has to be compared with npos and
    // cannot be read as true or false.
    EXPECT_NE(actual.find(expect.text), std::string::npos)
        << label << " " << stream << " lacks \"" << expect.text << "\" in:\n"
        << actual;
  }
}

// The path as the system reports the running executable: links in the build path resolved.
const std::string BANNER =
    "Orvalite v0.7.0\n"
    "Created By: Orvalite contributors\n"
    "https://orvalite.example.org - Small scripts, native programs\n"
    "Installation Path: " +
    std::filesystem::canonical(ORVALITE_BINARY).string() + "\n";

// Each row starts one process and compares its status and both streams. The rows pin three
// statuses: 0 for a version request, 2 for a command line that cannot be understood, and 1 for no
// command at all or a source with the wrong extension. The test creates none of the sources it
// names, so the expected answers must come without reading them.
TEST(CommandLine, ExitStatusesAndMessages) {
  struct Case {
    std::vector<std::string> args;
    int status;
    Expect out;
    Expect err;
    // The default lets a row end after its fourth value; only the last row sets a variable.
    std::vector<std::pair<std::string, std::string>> env = {};
  };
  const std::string no_command = "Error: No command provided. Use 'orvalite --help' for usage.\n";
  // A row holds one expectation per stream, so two separate parts of one message take two rows, as
  // the pair for a bare "compile" does. The last three rows pin the extension rule: .ORV in
  // capitals does not count, nor does a file called just ".orv", and CLICOLOR_FORCE puts the
  // colour escapes around the word Error while the rest of the message stays the same.
  const Case cases[] = {
      {{}, 1, nothing, exactly(no_command)},
      {{"-V"}, 0, exactly(BANNER), nothing},
      {{"--version"}, 0, exactly("orvalite 0.7.0\n"), nothing},
      // The version wins: the compile that follows is not run, so no extension error appears.
      {{"-V", "compile", "prog.txt"}, 0, exactly(BANNER), nothing},
      {{"--version", "run", "missing.orv", "a"}, 0, exactly("orvalite 0.7.0\n"), nothing},
      {{"-V", "--version"}, 0, exactly(BANNER), nothing},
      {{"compile"}, 2, nothing, containing("SOURCE is required")},
      {{"compile"}, 2, nothing, containing("Usage: orvalite compile [OPTIONS] SOURCE")},
      {{"compile", "-V"}, 2, nothing, containing("Usage: orvalite compile")},
      {{"compile", "p.orv", "-V"}, 2, nothing, containing("not expected: -V")},
      {{"compile", "p.orv", "--output", "x"}, 2, nothing, containing("--output")},
      {{"compile", "p.orv", "-o"}, 2, nothing, containing("OUTPUT")},
      {{"compile", "p.orv", "-k"}, 2, nothing, containing("-k")},
      {{"--output"}, 2, nothing, containing("Usage: orvalite")},
      // A mistyped sub-command is named with the one that was probably meant: a letter swapped,
      // missing, extra or changed, in any case; a word far from every command gets no guess.
      {{"complie", "x.orv"},
       2,
       nothing,
       exactly("error: unknown command 'complie'; did you mean 'compile'?\n"
               "Usage: orvalite [OPTIONS] [SUBCOMMAND]\n"
               "Run with --help for more information.\n")},
      {{"-V", "rn", "x.orv"}, 2, nothing, containing("unknown command 'rn'; did you mean 'run'?")},
      {{"chekc", "a.orv", "b.orv"}, 2, nothing, containing("did you mean 'check'?")},
      {{"fnt", "a.orv"}, 2, nothing, containing("did you mean 'fmt'?")},
      {{"Install"}, 2, nothing, containing("did you mean 'install'?")},
      {{"uninstal"}, 2, nothing, containing("did you mean 'uninstall'?")},
      {{"help", "compiel"},
       2,
       nothing,
       containing("unknown command 'compiel'; did you mean 'compile'?\n"
                  "Usage: orvalite help [OPTIONS] [COMMAND...]")},
      {{"frobnicate"}, 2, nothing, exactly("error: unknown command 'frobnicate'\n"
                                           "Usage: orvalite [OPTIONS] [SUBCOMMAND]\n"
                                           "Run with --help for more information.\n")},
      {{"x"}, 2, nothing, exactly("error: unknown command 'x'\n"
                                  "Usage: orvalite [OPTIONS] [SUBCOMMAND]\n"
                                  "Run with --help for more information.\n")},
      {{"check"}, 2, nothing, containing("Usage: orvalite check [OPTIONS] SOURCE...")},
      {{"install", "extra"}, 2, nothing, containing("not expected: extra")},
      {{"uninstall", "--force"}, 2, nothing, containing("--force")},
      {{"run"}, 2, nothing, containing("SOURCE is required")},
      {{"run", "p.orv", "--bogus"}, 2, nothing, containing("--bogus")},
      {{"compile", "prog.ORV"},
       1,
       nothing,
       exactly("Error: source file must have .orv or .orval extension\n")},
      {{"run", ".orv", "-v", "x"},
       1,
       nothing,
       exactly("Error: source file must have .orv or .orval extension\n")},
      {{"compile", "prog.txt"},
       1,
       nothing,
       exactly("\x1b[1;31mError\x1b[0m: source file must have .orv or .orval extension\n"),
       {{"CLICOLOR_FORCE", "1"}}},
  };
  for (const Case& c : cases) {
    // All rows fail at the same source lines, so the label is what tells them apart: the arguments
    // compile, p.orv and -o give "orvalite compile p.orv -o".
    std::string label = "orvalite";
    for (const std::string& arg : c.args) label += " " + arg;
    // The values are the arguments, the extra environment and the working folder. These rows need
    // no folder of their own, hence nullopt.
    const auto result = run_orvalite(Invocation{c.args, c.env, std::nullopt});
    // Standard error is added to the message because it usually explains an unexpected status.
    EXPECT_EQ(result.status, c.status) << label << "\n" << result.stderr_text;
    check("stdout", result.stdout_text, c.out, label);
    check("stderr", result.stderr_text, c.err, label);
  }
}

// Compares pages by fragments, so wording outside the listed parts may change freely. Asking for
// help is a success: the page goes to standard output, standard error stays empty and the status
// is 0.
TEST(CommandLine, HelpPages) {
  struct Case {
    std::vector<std::string> args;
    // Each part must occur somewhere in the page; the order of the parts among themselves is not
    // checked.
    std::vector<std::string> parts;
  };
  // A part that spans several lines also pins the order of those lines and the width of the
  // columns: moving "run" above "compile", or shifting the descriptions by one space, breaks the
  // match. The command list stops after "help ", which leaves the description of that command
  // open.
  const std::vector<std::string> top = {
      "Orvalite Programming Language",
      "-V                          Show the version banner\n"
      "  --version                   Print the version on one line\n",
      "compile                     Compile an Orvalite source file to an executable\n"
      "  run                         Compile and run an Orvalite source file\n"
      "  check                       Check Orvalite source files for errors, without building "
      "them\n"
      "  fmt                         Lay out Orvalite source files in the canonical layout\n"
      "  install                     Install Orvalite to the system (requires admin)\n"
      "  uninstall                   Uninstall Orvalite from the system (requires admin)\n"
      "  help ",
      "Examples:\n"
      "  orvalite compile hello.orv -o greeter\n"
      "  orvalite run args.orv one \"two words\"\n"
      "  orvalite check main.orv tools.orv\n"
      "  orvalite fmt --check *.orv\n"
      "  sudo orvalite install\n"
      "  sudo orvalite uninstall\n"
      "  orvalite help compile\n"};
  // The spaces before --keep-temp matter: they show that the option has no short form, because
  // "-k,--keep-temp" would not contain this part. The test above expects -k to be refused.
  const std::vector<std::string> compile = {"Compile an Orvalite source file to an executable",
                                            "Usage: orvalite compile [OPTIONS] SOURCE",
                                            "Source file to compile (.orv or .orval)",
                                            "-o,--out OUTPUT",
                                            "Output binary name (default: source file stem)",
                                            "-v,--verbose",
                                            "Enable verbose output",
                                            "  --keep-temp ",
                                            "Keep temporary Go files for debugging",
                                            "Example:\n  orvalite compile hello.orv -o greeter\n"};
  const std::vector<std::string> run = {"Usage: orvalite run [OPTIONS] SOURCE [ARGS...]",
                                        "Source file to run (.orv or .orval)",
                                        "Arguments to pass to the program", "-v,--verbose",
                                        "Example:\n  orvalite run args.orv one \"two words\"\n"};
  const std::vector<std::string> check = {"Usage: orvalite check [OPTIONS] SOURCE...",
                                          "Source files to check (.orv or .orval)",
                                          "Example:\n  orvalite check main.orv tools.orv\n"};
  // Several rows share one list, which holds the different ways of asking for a page to the same
  // content. In the row with p.orv, -h comes after the source and still brings up the page of
  // "run" instead of starting a program.
  const Case cases[] = {
      {{"-h"}, top},
      {{"--help"}, top},
      {{"help"}, top},
      {{"compile", "--help"}, compile},
      {{"help", "compile"}, compile},
      {{"run", "-h"}, run},
      {{"run", "p.orv", "-h"}, run},
      {{"check", "--help"}, check},
      {{"help", "check"}, check},
      {{"help", "fmt"},
       {"Usage: orvalite fmt [OPTIONS] SOURCE...", "--check",
        "List the files whose layout would change, and change none",
        "Example:\n  orvalite fmt --check *.orv\n"}},
      {{"help", "install"}, {"Usage: orvalite install [OPTIONS]", "Example:\n  sudo orvalite install\n"}},
      {{"help", "uninstall"}, {"Example:\n  sudo orvalite uninstall\n"}},
      {{"help", "help"}, {"Example:\n  orvalite help compile\n"}},
  };
  for (const Case& c : cases) {
    const auto result = run_orvalite(Invocation{c.args, {}, std::nullopt});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.stderr_text, "");
    for (const std::string& part : c.parts) {
      // front() needs at least one argument, which each row has. For the "help" rows it prints
      // only "help", so the page shown after it tells which row failed.
      EXPECT_NE(result.stdout_text.find(part), std::string::npos)
          << c.args.front() << ": lacks \"" << part << "\" in:\n"
          << result.stdout_text;
    }
  }
  // A name that is no command gets the usage status 2, not a fallback to the general page.
  EXPECT_EQ(run_orvalite(Invocation{{"help", "nothing"}, {}, std::nullopt}).status, 2);
  // Every page says "an Orvalite source file", never "a Orvalite".
  for (const char* page : {"compile", "run", "check", "fmt", "install", "uninstall", "help"}) {
    const auto result = run_orvalite(Invocation{{"help", page}, {}, std::nullopt});
    // Here npos is the wanted result: the phrase must be absent.
    EXPECT_EQ(result.stdout_text.find("a Orvalite"), std::string::npos) << result.stdout_text;
  }
}

}  // namespace
}  // namespace orvalite
