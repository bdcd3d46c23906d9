// The driver's pure rules: error texts, the colour rule, UTF-8 checks, source names, the run
// argument split, the Go failure classification and the install helpers.

#include <gtest/gtest.h>

#include <cerrno>

#include "orvalite/cli.h"
#include "orvalite/console.h"
#include "orvalite/errors.h"
#include "orvalite/go_build.h"
#include "orvalite/install.h"
#include "orvalite/pipeline.h"
#include "orvalite/utf8.h"

namespace orvalite {
namespace {

TEST(ErrorTexts, DisplayAndDebugOfEveryVariant) {
  struct Case {
    CompilerError error;
    const char* display;
    const char* debug;
  };
  // The display text carries the message as it is, line breaks included, while the debug text
  // quotes it and escapes quotes and line breaks. An error made from an errno value shows its
  // number in both, in different forms.
  const Case cases[] = {
      {{CodeGenError{"a \"q\"\nb"}},
       "Code generation error: a \"q\"\nb",
       "CodeGenError { message: \"a \\\"q\\\"\\nb\" }"},
      {{RuntimeError{"r"}}, "Runtime error: r", "RuntimeError { message: \"r\" }"},
      {{IoErrorVariant{IoError::from_errno(ENOENT)}},
       "IO error: No such file or directory (os error 2)",
       "IoError(Os { code: 2, message: \"No such file or directory\" })"},
      {{CompilationError{"c"}}, "Compilation error: c", "CompilationError { message: \"c\" }"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.display(), c.display);
    EXPECT_EQ(c.error.debug(), c.debug);
  }
}

TEST(ErrorTexts, CauseAndBoxedKinds) {
  const CompilerError io{IoErrorVariant{IoError::from_errno(EACCES)}};
  // Only the IO variant has a cause, the system error inside it. BoxedError hands on that same
  // answer, and has none for a plain message.
  ASSERT_NE(io.cause(), nullptr);
  EXPECT_EQ(io.cause()->display(), "Permission denied (os error 13)");
  EXPECT_EQ(CompilerError{CodeGenError{"x"}}.cause(), nullptr);

  EXPECT_EQ(BoxedError(io).display(), "IO error: Permission denied (os error 13)");
  ASSERT_NE(BoxedError(io).cause(), nullptr);
  // An error made from text has no errno value, so no "(os error N)" is added.
  EXPECT_EQ(BoxedError(IoError::with_text("stream did not contain valid UTF-8")).display(),
            "stream did not contain valid UTF-8");
  EXPECT_EQ(BoxedError(MessageError{"two\nlines"}).display(), "two\nlines");
  EXPECT_EQ(BoxedError(MessageError{"m"}).cause(), nullptr);
}

TEST(Colour, RuleOrder) {
  struct Case {
    const char* force;
    const char* no_color;
    const char* clicolor;
    bool terminal;
    bool on;
  };
  // The settings are weighed from left to right. A force value of "1" wins over everything after
  // it, even without a terminal, but "0" does not switch colour off: the terminal then decides.
  // NO_COLOR counts when set, even to an empty string. CLICOLOR set to "0" switches colour off,
  // while "1" still needs a terminal.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, true, true}, {nullptr, nullptr, nullptr, false, false},
      {"1", nullptr, nullptr, false, true},    {"1", "1", "0", false, true},
      {"0", nullptr, nullptr, true, true},     {"0", nullptr, nullptr, false, false},
      {nullptr, "", nullptr, true, false},     {nullptr, nullptr, "0", true, false},
      {nullptr, nullptr, "1", false, false},   {nullptr, nullptr, "1", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colour_wanted(c.force, c.no_color, c.clicolor, c.terminal), c.on)
        << (c.force ? c.force : "-") << " " << (c.no_color ? c.no_color : "-") << " "
        << (c.clicolor ? c.clicolor : "-") << " " << c.terminal;
  }
}

TEST(Utf8, ValidityAndReplacement) {
  EXPECT_TRUE(is_valid_utf8("plain \xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80"));
  // In order: a byte that never occurs in UTF-8, an overlong form, a sequence cut short, a
  // surrogate, and a code point above U+10FFFF.
  for (const char* bad : {"\xFF", "\xC0\xAF", "\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    EXPECT_FALSE(is_valid_utf8(bad)) << bad;
  }
  // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
  // one. The bad byte becomes U+FFFD, three bytes long.
  EXPECT_EQ(lossy_utf8("a\xFF"
                       "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(lossy_utf8("\xC3\xBC"), "\xC3\xBC");
}

TEST(SourceNames, ExtensionAndDefaultOutput) {
  struct Case {
    const char* source;
    std::optional<std::string> extension;
    const char* output;
  };
  // The extension starts after the last dot, so "a.b.orval" gives "a.b". A leading dot starts
  // none, and "trail." has an empty extension, which differs from having none. A name that is not
  // valid UTF-8 falls back to "output", though its extension is still found.
  const Case cases[] = {
      {"hello.orv", "orv", "hello"},  {"dir.d/a.b.orval", "orval", "a.b"},
      {"prog.ORV", "ORV", "prog"},    {".orv", std::nullopt, ".orv"},
      {"dir/..", std::nullopt, ".."}, {"noext", std::nullopt, "noext"},
      {"trail.", "", "trail"},        {"bad\xFF.orv", "orv", "output"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(source_extension(c.source), c.extension) << c.source;
    EXPECT_EQ(default_output_name(c.source), c.output) << c.source;
  }
}

TEST(RunSplit, ProgramArgumentsStartAfterSource) {
  using Words = std::vector<std::string>;
  struct Case {
    Words words;
    Words parsed;
    Words program;
  };
  // Only `run` splits its words. Options right after the source stay with the compiler until the
  // first plain word: in the second case the first "-v" is parsed, while the later "-v" and "--"
  // go to the program. A "--" after the source stays in `parsed` and ends the options; one before
  // it lets the source start with a dash.
  const Case cases[] = {
      {{"run", "p.orv"}, {"run", "p.orv"}, {}},
      {{"run", "p.orv", "-v", "a", "-v", "--", "b"},
       {"run", "p.orv", "-v"},
       {"a", "-v", "--", "b"}},
      {{"-V", "run", "-v", "p.orv", "x"}, {"-V", "run", "-v", "p.orv"}, {"x"}},
      {{"run", "p.orv", "--", "-v"}, {"run", "p.orv", "--"}, {"-v"}},
      {{"run", "--", "-p.orv", "a"}, {"run", "--", "-p.orv"}, {"a"}},
      {{"run", "p.orv", "--bogus", "a"}, {"run", "p.orv", "--bogus"}, {"a"}},
      {{"compile", "p.orv", "-v", "x"}, {"compile", "p.orv", "-v", "x"}, {}},
      {{"help", "run", "a"}, {"help", "run", "a"}, {}},
  };
  for (const Case& c : cases) {
    const RunSplit split = split_run_arguments(c.words);
    EXPECT_EQ(split.parsed, c.parsed);
    EXPECT_EQ(split.program_args, c.program);
  }
}

TEST(GoBuild, RetryAndClassification) {
  const std::string lock = "copying /tmp/x: Access is denied.";
  // A retry needs both parts of the message, the copying and the denied access, and stops after
  // the third attempt.
  EXPECT_TRUE(should_retry_build(lock, 1));
  EXPECT_TRUE(should_retry_build(lock, 2));
  EXPECT_FALSE(should_retry_build(lock, 3));
  EXPECT_FALSE(should_retry_build("Access is denied.", 1));
  EXPECT_FALSE(should_retry_build("copying", 1));

  const std::string access =
      "Cannot create '/w/app' - Windows file access issue.\nTry running as administrator or "
      "temporarily disabling real-time protection.";
  const std::string missing = "Orvalite runtime modules not found. Try reinstalling Orvalite.";
  // The message expected when no known cause matches. `place` is empty or " at " with a source
  // position, and the whole of Go's output follows.
  const auto internal = [](const std::string& place) {
    return "Compilation failed: internal error" + place +
           ": the generated Go did not build, which is a fault of the compiler and not of your "
           "program.\nPlease report it with the program (--keep-temp keeps the generated Go). Go "
           "said:\n";
  };
  struct Case {
    const char* go_errors;
    std::string message;
  };
  // Denied access is tested before the missing module, as the second case holds both texts, and
  // the match depends on case: "access is denied" counts as an internal error. A position in
  // main.go is not reported as a place. A source position may hold spaces in its path and may lack
  // the column, as in "app.orval:4".
  const Case cases[] = {
      {"open: Access is denied.", access},
      {"Access is denied; no required module provides package orvalite/runtime", access},
      {"main.go:3:2: no required module provides package orvalite/runtime; to add it", missing},
      {"main.go:3:2: package orvalite/runtime is not in GOROOT (/usr/lib/go/src)", missing},
      {"access is denied", internal("") + "access is denied"},
      {"main.go:5:1: syntax error\n", internal("") + "main.go:5:1: syntax error\n"},
      // The generated code's line directives give the source's place, which the first line names.
      {"# app\nsub dir/app.orv:12:7: undefined: foo\napp.orv:3: x\n",
       internal(" at sub dir/app.orv:12:7") + "# app\nsub dir/app.orv:12:7: undefined: foo\napp.orv:3: x\n"},
      {"app.orval:4: syntax error\n", internal(" at app.orval:4") + "app.orval:4: syntax error\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(classify_build_failure(c.go_errors, "/w/app"), c.message);
}

TEST(Install, ProfileLines) {
  const std::string bin = "/opt/orv/bin";
  const std::string line = "export PATH=\"$PATH:/opt/orv/bin\"\n";
  EXPECT_EQ(profile_with_path("", bin), line);
  // A last line without a line break gets one first, or the export would be glued to "umask 022".
  EXPECT_EQ(profile_with_path("umask 022", bin), "umask 022\n" + line);
  // A profile that already puts the folder on PATH in its own way needs no change, which is
  // nullopt.
  EXPECT_EQ(profile_with_path("PATH=/opt/orv/bin:$PATH\n", bin), std::nullopt);
  // Each copy of the exact export line goes. A PATH line written differently stays, as does a
  // missing final line break.
  EXPECT_EQ(profile_without_path("a\n" + line + "b\n" + line, bin), "a\nb\n");
  EXPECT_EQ(profile_without_path("PATH=/opt/orv/bin:$PATH\nc", bin), "PATH=/opt/orv/bin:$PATH\nc");
}

TEST(Install, ShadowingCompilers) {
  // The installed compiler itself, the same path in capitals and a file with another ending are
  // all left out, so one path remains.
  const std::vector<std::string> found = {"/usr/local/orvalite/bin/orvalite",
                                          "/USR/LOCAL/ORVALITE/BIN/ORVALITE",
                                          "/home/u/bin/orvalite", "/home/u/bin/orvalite.sh"};
  EXPECT_EQ(shadowing_compilers(found, "/usr/local/orvalite/bin/orvalite"),
            std::vector<std::string>{"/home/u/bin/orvalite"});
}

TEST(Banner, UnknownPath) {
  // Only the end is compared, so the check does not depend on the text before it.
  EXPECT_TRUE(version_banner(std::nullopt).ends_with("\nInstallation Path: Unknown\n"));
}

}  // namespace
}  // namespace orvalite
