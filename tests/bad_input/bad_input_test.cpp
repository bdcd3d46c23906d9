// Whatever it is given, the compiler answers with a clear message and status, finishes in bounded
// memory and never damages the user's source. Each case runs the real compiler in a scratch
// folder; a case that compiles also runs the program it produced.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../driver/helpers.h"

namespace orvalite {
namespace {

namespace fs = std::filesystem;
using testing::Invocation;
using testing::TempDir;

constexpr std::size_t MEGABYTE = 1024 * 1024;

// A program of `depth` prefix minus signs before 1, printed: the deepest expression nesting.
std::string nested_signs(int depth) {
  return "def main():\n    x = " + std::string(depth, '-') + "1\n    print(x)\n";
}

std::string nested_parentheses(int depth) {
  return "def main():\n    x = " + std::string(depth, '(') + "1" + std::string(depth, ')') +
         "\n    print(x)\n";
}

// `depth` if-blocks inside main, the innermost printing 1.
std::string nested_blocks(int depth) {
  std::string text = "def main():\n";
  for (int level = 1; level < depth; ++level) {
    text += std::string(4 * level, ' ') + "if True:\n";
  }
  return text + std::string(4 * depth, ' ') + "print(1)\n";
}

// At least `size` bytes of real statements in main, then a name nobody defined: lexing, parsing
// and analysis all walk the whole text before the one message.
std::string statements_of_size(std::size_t size) {
  const std::string line = "    total = total + 12345\n";
  std::string text = "def main():\n    total = 0\n";
  text.reserve(size + line.size() + 64);
  while (text.size() < size) text += line;
  return text + "    print(missing)\n";
}

std::string comments_of_size(std::size_t size) {
  const std::string line = "# " + std::string(60, 'c') + "\n\n";
  std::string text = "def main():\n    print(\"after the comments\")\n";
  text.reserve(size + line.size());
  while (text.size() < size) text += line;
  return text;
}

// What each case prepares in the scratch folder besides the source.
enum class Setup {
  None,
  OldBuildFolderIsALink,  // .orval_build, where builds once wrote, links to the folder victim
  OutputParentIsAFile,    // a regular file named blocker stands where -o wants a folder
  OutputIsAFolder,        // a folder named folder stands where -o names the executable
  DataFileAtOutput,       // a data file named hello stands where the executable goes
};

// The text `count` times over.
std::string repeated(std::string_view text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

struct BadInputCase {
  const char* name;
  std::string source_name;
  std::function<std::string()> source;
  // "{source}" stands for the source file's name, the compiler running in the source's folder;
  // "{path}" for its path from the scratch folder, the compiler running there.
  std::vector<std::string> args;
  int status;
  std::string stdout_text;
  // The whole standard error; a text that does not end in a line end is only its start (the rest
  // is the Go toolchain's own words).
  std::string stderr_text;
  // For a successful compile: the executable (relative to the folder the compiler ran in) and
  // what it prints.
  std::optional<std::string> executable;
  std::string program_output;
  Setup setup = Setup::None;
  // The peak memory the compiler may use, as a multiple of the source size (plus a base for the
  // compiler and the Go build themselves); 0 leaves it unchecked.
  std::size_t memory_per_source_byte = 0;
};

void PrintTo(const BadInputCase& c, std::ostream* out) { *out << c.name; }

const std::string INVALID_UTF8 = "Error: stream did not contain valid UTF-8\n";
const std::string HELLO = "def main():\n    print(\"hello\")\n";

std::vector<BadInputCase> cases() {
  return {
      {"EmptyFileIsAnEmptyProgram",
       "empty.orv",
       [] { return std::string(); },
       {"compile", "{source}"},
       0,
       "Compiled successfully: empty\n",
       "",
       "empty",
       ""},
      // A zero byte would end the text the lexer reads, and whatever follows it would be lost.
      {"NulBytesAreRefused",
       "nul.orv",
       [] { return std::string(4096, '\0'); },
       {"compile", "{source}"},
       1,
       "",
       "Parsing errors:\n"
       "  source contains a NUL byte at 1:1\n"
       "    --> nul.orv:1:1\n"
       "     |\n"
       "   1 | " + repeated("\xEF\xBF\xBD", 100) + "...\n"
       "     | ^\n"
       "Error: parsing failed\n",
       std::nullopt,
       ""},
      {"TextAfterANulByteIsNotDropped",
       "after_nul.orv",
       [] {
         return std::string("def main():\n    print(1)\n    s = \"\xC3\xA9") + '\0' +
                "\"\n    check_licence()\n";
       },
       {"compile", "{source}"},
       1,
       "",
       "Parsing errors:\n"
       "  source contains a NUL byte at 3:11\n"
       "    --> after_nul.orv:3:11\n"
       "     |\n"
       "   3 |     s = \"\xC3\xA9\xEF\xBF\xBD\"\n"
       "     |           ^\n"
       "Error: parsing failed\n",
       std::nullopt,
       ""},
      {"ByteOrderMarkAndCrlfLines",
       "bom.orv",
       [] {
         return std::string(
             "\xEF\xBB\xBF"
             "def main():\r\n    print(2)\r\n\r\n    print(3)\r\n");
       },
       {"compile", "{source}"},
       0,
       "Compiled successfully: bom\n",
       "",
       "bom",
       "2\n3\n"},
      {"StrayContinuationByte",
       "cont.orv",
       [] { return std::string("x = 1\n\x80\n"); },
       {"compile", "{source}"},
       1,
       "",
       INVALID_UTF8,
       std::nullopt,
       ""},
      {"OverlongEncoding",
       "overlong.orv",
       [] { return std::string("s = \"\xC0\xAF\"\n"); },
       {"compile", "{source}"},
       1,
       "",
       INVALID_UTF8,
       std::nullopt,
       ""},
      {"EncodedSurrogate",
       "surrogate.orv",
       [] { return std::string("s = \"\xED\xA0\x80\"\n"); },
       {"compile", "{source}"},
       1,
       "",
       INVALID_UTF8,
       std::nullopt,
       ""},
      {"SequenceCutByTheEndOfFile",
       "cut.orv",
       [] { return HELLO + "# \xE2\x82"; },
       {"compile", "{source}"},
       1,
       "",
       INVALID_UTF8,
       std::nullopt,
       ""},
      {"InvalidUtf8ThroughRun",
       "run_bad.orv",
       [] { return HELLO + "\xFF"; },
       {"run", "{source}"},
       1,
       "",
       INVALID_UTF8,
       std::nullopt,
       ""},
      {"FiftyMegabytesOfStatements",
       "big.orv",
       [] { return statements_of_size(50 * MEGABYTE); },
       {"compile", "{source}"},
       1,
       "",
       "Semantic errors:\n"
       "  undefined variable: missing\n"
       "          --> big.orv:2016495:11\n"
       "           |\n"
       "   2016495 |     print(missing)\n"
       "           |           ^\n"
       "Error: semantic analysis failed\n",
       std::nullopt,
       "",
       Setup::None,
       80},
      {"FiftyMegabytesOfComments",
       "comments.orv",
       [] { return comments_of_size(50 * MEGABYTE); },
       {"compile", "{source}"},
       0,
       "Compiled successfully: comments\n",
       "",
       "comments",
       "after the comments\n",
       Setup::None,
       8},
      // Go spends kilobytes on each element of a composite literal: a literal this size must
      // still build in bounded memory.
      {"MillionElementListLiteral",
       "million.orv",
       [] {
         std::string text = "xs = [0";
         for (int i = 1; i < 1000000; ++i) text += ", " + std::to_string(i);
         return text + "]\nprint(len(xs), xs[999999])\n";
       },
       {"compile", "{source}"},
       0,
       "Compiled successfully: million\n",
       "",
       "million",
       "1000000 999999\n",
       Setup::None,
       80},
      {"OneMegabyteLine",
       "line.orv",
       [] { return "def main():\n    print(len(\"" + std::string(MEGABYTE, 'a') + "\"))\n"; },
       {"compile", "{source}"},
       0,
       "Compiled successfully: line\n",
       "",
       "line",
       "1048576\n"},
      {"DeepestExpressionCompiles",
       "signs.orv",
       [] { return nested_signs(990); },
       {"compile", "{source}"},
       0,
       "Compiled successfully: signs\n",
       "",
       "signs",
       "1\n"},
      {"DeepestParenthesesCompile",
       "parens.orv",
       [] { return nested_parentheses(990); },
       {"compile", "{source}"},
       0,
       "Compiled successfully: parens\n",
       "",
       "parens",
       "1\n"},
      {"DeepestBlocksCompile",
       "blocks.orv",
       [] { return nested_blocks(990); },
       {"compile", "{source}"},
       0,
       "Compiled successfully: blocks\n",
       "",
       "blocks",
       "1\n"},
      {"ExpressionNestedTooDeeply",
       "deep_signs.orv",
       [] { return nested_signs(1001); },
       {"compile", "{source}"},
       1,
       "",
       "Parsing errors:\n"
       "  expression nested too deeply at 2:1009\n"
       "    --> deep_signs.orv:2:1009\n"
       "     |\n"
       "   2 | ...-------------------------------------------------------------1\n"
       "     |                                                                ^\n"
       "Error: parsing failed\n",
       std::nullopt,
       ""},
      {"BlockNestedTooDeeply",
       "deep_blocks.orv",
       [] { return nested_blocks(1002); },
       {"compile", "{source}"},
       1,
       "",
       std::string("Parsing errors:\n") +
       "  block nested too deeply at 1001:4001\n" +
       "       --> deep_blocks.orv:1001:4001\n" +
       "        |\n" +
       "   1001 | ..." + std::string(60, ' ') + "if True:\n" +
       "        |" + std::string(64, ' ') + "^\n" +
       "  block nested too deeply at 1002:4005\n" +
       "       --> deep_blocks.orv:1002:4005\n" +
       "        |\n" +
       "   1002 | ..." + std::string(60, ' ') + "if True:\n" +
       "        |" + std::string(64, ' ') + "^\n" +
       "  block nested too deeply at 1003:4009\n" +
       "       --> deep_blocks.orv:1003:4009\n" +
       "        |\n" +
       "   1003 | ..." + std::string(60, ' ') + "print(1)\n" +
       "        |" + std::string(64, ' ') + "^\n" +
       "Error: parsing failed\n",
       std::nullopt,
       ""},
      {"PathWithBlanksQuotesAndLetters",
       "d\xC3\xAF"
       "r 'q' \"w\"/pr\xC3\xB6g r\xC3\xA4m 'q' \"w\".orv",
       [] { return HELLO; },
       {"compile", "{source}"},
       0,
       "Compiled successfully: pr\xC3\xB6g r\xC3\xA4m 'q' \"w\"\n",
       "",
       "pr\xC3\xB6g r\xC3\xA4m 'q' \"w\"",
       "hello\n"},
      {"FolderWithBlanksQuotesAndLettersInThePath",
       "d\xC3\xAF"
       "r 'q' \"w\"/pr\xC3\xB6g.orv",
       [] { return HELLO; },
       {"compile", "{path}"},
       0,
       "Compiled successfully: pr\xC3\xB6g\n",
       "",
       "pr\xC3\xB6g",
       "hello\n"},
      {"OutputInMissingFolders",
       "hello.orv",
       [] { return HELLO; },
       {"compile", "{source}", "-o", "new/sub/app"},
       0,
       "Compiled successfully: new/sub/app\n",
       "",
       "new/sub/app",
       "hello\n"},
      {"OutputBelowARegularFile",
       "hello.orv",
       [] { return HELLO; },
       {"compile", "{source}", "-o", "blocker/app"},
       1,
       "",
       "Error: cannot write executable 'blocker/app': Not a directory\n",
       std::nullopt,
       "",
       Setup::OutputParentIsAFile},
      // Go would replace the source with the executable, or write "main" into the folder.
      {"OutputNamingTheSource",
       "hello.orv",
       [] { return HELLO; },
       {"compile", "{source}", "-o", "hello.orv"},
       1,
       "",
       "Error: output 'hello.orv' is the source file itself\n",
       std::nullopt,
       ""},
      {"OutputNamingAFolder",
       "hello.orv",
       [] { return HELLO; },
       {"compile", "{source}", "-o", "folder"},
       1,
       "",
       "Error: output 'folder' is a folder; name a file with -o\n",
       std::nullopt,
       "",
       Setup::OutputIsAFolder},
      {"EmptyOutputNameIsTheWorkingFolder",
       "hello.orv",
       [] { return HELLO; },
       {"compile", "{source}", "-o", ""},
       1,
       "",
       "Error: output '' is a folder; name a file with -o\n",
       std::nullopt,
       ""},
      {"OldBuildFolderLinkIsNeverFollowed",
       "hello.orv",
       [] { return HELLO; },
       {"compile", "{source}"},
       0,
       "Compiled successfully: hello\n",
       "",
       "hello",
       "hello\n",
       Setup::OldBuildFolderIsALink},
      {"DataFileIsNotReplaced",
       "hello.orv",
       [] { return HELLO; },
       {"compile", "{source}"},
       1,
       "",
       "Error: 'hello' exists and is not an executable; name it with -o to replace it\n",
       std::nullopt,
       "",
       Setup::DataFileAtOutput},
      {"DataFileNamedByTheOutputIsReplaced",
       "hello.orv",
       [] { return HELLO; },
       {"compile", "{source}", "-o", "hello"},
       0,
       "Compiled successfully: hello\n",
       "",
       "hello",
       "hello\n",
       Setup::DataFileAtOutput},
      {"OutputIsADevice",
       "hello.orv",
       [] { return HELLO; },
       {"compile", "{source}", "-o", "/dev/full"},
       1,
       "",
       "Error: cannot write executable '/dev/full': it is not a regular file\n",
       std::nullopt,
       ""},
      {"OutputNameTooLong",
       "hello.orv",
       [] { return HELLO; },
       {"compile", "{source}", "-o", std::string(300, 'x')},
       1,
       "",
       "Error: cannot write executable '" + std::string(300, 'x') + "': File name too long\n",
       std::nullopt,
       ""},
      {"SourceIsAFolder",
       "folder.orv/",
       [] { return std::string(); },
       {"compile", "folder.orv"},
       1,
       "",
       "Error: cannot read source 'folder.orv': Is a directory\n",
       std::nullopt,
       ""},
      {"MissingSource",
       "present.orv",
       [] { return HELLO; },
       {"compile", "absent.orv"},
       1,
       "",
       "Error: cannot read source 'absent.orv': No such file or directory\n",
       std::nullopt,
       ""},
  };
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The largest resident size, in bytes, of any child this test process has waited for (the
// compiler and, through it, the Go toolchain). CTest runs each case in a process of its own; when
// several run in one process, an earlier child's peak can hide a later one's.
std::size_t peak_child_memory() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadInput, AnswersWithItsMessageAndKeepsTheSource) {
  const BadInputCase& c = GetParam();
  if (!testing::go_toolchain_ready()) GTEST_SKIP() << "no Go toolchain or runtime module";
  TempDir dir;
  const std::string source = c.source();
  const bool source_is_folder = c.source_name.back() == '/';
  std::string source_path = dir.file(c.source_name);
  if (source_is_folder) {
    source_path.pop_back();
    fs::create_directories(source_path);
  } else {
    source_path = dir.write(c.source_name, source);
  }
  const fs::path source_dir = fs::path(source_path).parent_path();
  const auto modified = fs::last_write_time(source_path);
  switch (c.setup) {
    case Setup::None:
      break;
    case Setup::OldBuildFolderIsALink:
      fs::create_directory(source_dir / "victim");
      fs::create_directory_symlink(source_dir / "victim", source_dir / ".orval_build");
      break;
    case Setup::DataFileAtOutput:
      dir.write(fs::relative(source_dir / "hello", dir.path()).string(), "notes\n");
      break;
    case Setup::OutputParentIsAFile:
      dir.write(fs::relative(source_dir / "blocker", dir.path()).string(), "in the way\n");
      break;
    case Setup::OutputIsAFolder:
      fs::create_directory(source_dir / "folder");
      break;
  }

  fs::path work_dir = source_dir;
  std::vector<std::string> args;
  for (const std::string& arg : c.args) {
    if (arg == "{source}") {
      args.push_back(fs::path(source_path).filename().string());
    } else if (arg == "{path}") {
      args.push_back(c.source_name);
      work_dir = dir.path();
    } else {
      args.push_back(arg);
    }
  }
  const std::size_t earlier_peak = peak_child_memory();
  const platform::ChildResult compiled =
      testing::run_orvalite(Invocation{args, {}, work_dir.string()});

  EXPECT_EQ(compiled.status, c.status);
  EXPECT_EQ(compiled.stdout_text, c.stdout_text);
  if (c.stderr_text.ends_with('\n')) {
    EXPECT_EQ(compiled.stderr_text, c.stderr_text);
  } else {
    EXPECT_TRUE(compiled.stderr_text.starts_with(c.stderr_text)) << compiled.stderr_text;
  }
  const std::size_t memory_bound = 256 * MEGABYTE + c.memory_per_source_byte * source.size();
  if (c.memory_per_source_byte != 0 && earlier_peak < memory_bound) {
    const std::size_t peak = peak_child_memory();
    RecordProperty("peak_bytes", std::to_string(peak));
    std::cout << "peak memory " << peak / MEGABYTE << " MiB for " << source.size() / MEGABYTE
              << " MiB of source\n";
    EXPECT_LT(peak, memory_bound);
  }

  if (c.setup == Setup::OldBuildFolderIsALink) {
    EXPECT_TRUE(fs::is_empty(source_dir / "victim"));
  }
  if (c.setup == Setup::DataFileAtOutput && compiled.status != 0) {
    EXPECT_EQ(read_all((source_dir / "hello").string()), "notes\n");
  }
  if (compiled.status != 0) {
    EXPECT_FALSE(fs::exists(work_dir / "main")) << "a refused compile wrote an executable";
    EXPECT_FALSE(fs::exists(work_dir / "folder" / "main"))
        << "a refused compile wrote an executable";
  }

  // The source is neither changed nor removed, whatever the command did.
  ASSERT_TRUE(fs::exists(source_path));
  if (!source_is_folder) {
    EXPECT_TRUE(read_all(source_path) == source) << "the source was changed";
    EXPECT_EQ(fs::last_write_time(source_path), modified);
  }

  if (c.executable) {
    const std::string program = (work_dir / *c.executable).string();
    ASSERT_TRUE(fs::is_regular_file(program)) << program;
    const platform::ChildResult ran =
        testing::run_binary(program, Invocation{{}, {}, work_dir.string()});
    EXPECT_EQ(ran.status, 0) << ran.stderr_text;
    EXPECT_EQ(ran.stdout_text, c.program_output);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<BadInputCase>& info) {
                           return std::string(info.param.name);
                         });

// Past the nesting limit the line reports once: its closing parentheses follow from the one
// fault, and a hundred thousand of them give no more messages.
TEST(BadInputMessages, OneNestingMistakeGivesOneMessage) {
  if (!testing::go_toolchain_ready()) GTEST_SKIP() << "no Go toolchain or runtime module";
  TempDir dir;
  constexpr int DEPTH = 100000;
  std::string calls;
  for (int i = 0; i < DEPTH; ++i) calls += "f(";
  dir.write("deep.orv",
            "def main():\n    x = " + calls + "1" + std::string(DEPTH, ')') + "\n    print(x)\n");
  const platform::ChildResult compiled =
      testing::run_orvalite(Invocation{{"compile", "deep.orv"}, {}, dir.path()});
  EXPECT_EQ(compiled.status, 1);
  std::vector<std::string> lines;
  std::istringstream text(compiled.stderr_text);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u + 5u) << compiled.stderr_text.substr(0, 2000);
  EXPECT_EQ(lines.front(), "Parsing errors:");
  EXPECT_TRUE(lines[1].starts_with("  expression nested too deeply at 2:")) << lines[1];
  EXPECT_EQ(lines.back(), "Error: parsing failed");
}

// Runs the compiler as the unprivileged user nobody, which a test running as root uses as a
// second local user; nullopt when the test does not run as root or nobody cannot start it.
std::optional<platform::ChildResult> as_nobody(const std::vector<std::string>& args,
                                               const std::vector<std::pair<std::string, std::string>>& env,
                                               const std::string& cwd) {
  const std::string setpriv = "/usr/bin/setpriv";
  if (geteuid() != 0 || !fs::exists(setpriv)) return std::nullopt;
  std::vector<std::string> command = {"--reuid=65534", "--regid=65534", "--clear-groups"};
  std::vector<std::string> probe = command;
  probe.insert(probe.end(), {"test", "-x", ORVALITE_BINARY});
  if (testing::run_binary(setpriv, Invocation{probe, {}, cwd}).status != 0) return std::nullopt;
  command.push_back(ORVALITE_BINARY);
  command.insert(command.end(), args.begin(), args.end());
  return testing::run_binary(setpriv, Invocation{command, env, cwd});
}

// A working folder the compiler may not write to: compile says which file it cannot write, and
// run, which builds elsewhere, works. Permission bits do not stop root, so a run as root drops
// to the unprivileged user first.
TEST(BadInputFolder, WorkingFolderNotWritable) {
  if (!testing::go_toolchain_ready()) GTEST_SKIP() << "no Go toolchain or runtime module";
  TempDir dir;
  const std::string work = dir.file("work");
  dir.write("work/hello.orv", HELLO);
  fs::create_directories(dir.file("cache"));
  const bool root = geteuid() == 0;
  if (root) chown(dir.file("cache").c_str(), 65534, 65534);
  fs::permissions(dir.path(),
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(work, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  const std::vector<std::pair<std::string, std::string>> env = {
      {"XDG_CACHE_HOME", dir.file("cache")}};
  auto compiler = [&](const std::vector<std::string>& args) {
    if (root) return as_nobody(args, env, work);
    fs::permissions(work, fs::perms::owner_write, fs::perm_options::remove);
    auto result = testing::run_orvalite(Invocation{args, env, work});
    fs::permissions(work, fs::perms::owner_write, fs::perm_options::add);
    return std::optional(result);
  };
  const auto compiled = compiler({"compile", "hello.orv"});
  if (!compiled) GTEST_SKIP() << "running as root, and the unprivileged user cannot start the compiler";
  EXPECT_EQ(compiled->status, 1);
  EXPECT_EQ(compiled->stdout_text, "");
  EXPECT_EQ(compiled->stderr_text, "Error: cannot write executable 'hello': Permission denied\n");
  const auto ran = compiler({"run", "hello.orv"});
  ASSERT_TRUE(ran);
  EXPECT_EQ(ran->status, 0) << ran->stderr_text;
  EXPECT_EQ(ran->stdout_text, "hello\n");
  EXPECT_EQ(read_all(work + "/hello.orv"), HELLO);
  EXPECT_EQ(std::vector<std::string>{"hello.orv"},
            std::get<std::vector<std::string>>(platform::list_folder(work)));
}

// A cache folder that another user made, where the victim's cache would be, could hand the
// victim that user's programs or Go archives: it is refused, and nothing is built or run.
TEST(SecondUser, CacheFolderOfAnotherUserIsRefused) {
  if (!testing::go_toolchain_ready()) GTEST_SKIP() << "no Go toolchain or runtime module";
  TempDir dir;
  dir.write("hello.orv", HELLO);
  fs::create_directories(dir.file("shared/orvalite"));
  fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  const std::vector<std::pair<std::string, std::string>> env = {
      {"XDG_CACHE_HOME", dir.file("shared")}};
  const auto compiled = as_nobody({"compile", "hello.orv", "-o", "/tmp/never"}, env, dir.path());
  if (!compiled) GTEST_SKIP() << "needs root, to act as a second user";
  const std::string refused = "Error: refusing cache folder '" + dir.file("shared/orvalite") +
                              "': it belongs to another user\n";
  EXPECT_EQ(compiled->stderr_text, refused);
  EXPECT_EQ(compiled->status, 1);
  const auto ran = as_nobody({"run", "hello.orv"}, env, dir.path());
  EXPECT_EQ(ran->stderr_text, refused);
  EXPECT_EQ(ran->status, 1);
  EXPECT_TRUE(fs::is_empty(dir.file("shared/orvalite")));
}

// A Go settings file of another user could change what go builds (here the target machine,
// so that the program could not start): it is not read.
TEST(SecondUser, GoSettingsOfAnotherUserAreNotRead) {
  if (!testing::go_toolchain_ready()) GTEST_SKIP() << "no Go toolchain or runtime module";
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant a file of a second user";
  TempDir dir;
  dir.write("hello.orv", HELLO);
  const std::string settings = dir.write("planted/env", "GOARCH=arm64\n");
  chown(settings.c_str(), 65534, 65534);
  const auto compiled =
      testing::run_orvalite(Invocation{{"compile", "hello.orv"}, {{"GOENV", settings}}, dir.path()});
  ASSERT_EQ(compiled.status, 0) << compiled.stderr_text;
  EXPECT_EQ(testing::run_binary(dir.file("hello"), Invocation{{}, {}, dir.path()}).stdout_text,
            "hello\n");
}

// Only a regular file of at most 256 MB is read as a source; a link to one is followed.
TEST(BadInputSource, NotARegularFileOrTooLarge) {
  TempDir dir;
  fs::create_symlink("/dev/zero", dir.file("zero.orv"));
  ASSERT_EQ(mkfifo(dir.file("pipe.orv").c_str(), 0600), 0);
  {
    std::ofstream big(dir.file("big.orv"));
  }
  fs::resize_file(dir.file("big.orv"), 256 * MEGABYTE + 1);
  struct Case {
    const char* source;
    const char* reason;
  };
  const Case cases[] = {
      {"zero.orv", "not a regular file"},
      {"pipe.orv", "not a regular file"},
      {"big.orv", "larger than the limit of 256 MB"},
  };
  for (const Case& c : cases) {
    for (const char* command : {"compile", "run"}) {
      const auto result = testing::run_orvalite(Invocation{{command, c.source}, {}, dir.path()});
      EXPECT_EQ(result.status, 1) << c.source;
      EXPECT_EQ(result.stderr_text,
                std::string("Error: cannot read source '") + c.source + "': " + c.reason + "\n");
    }
  }
}

// A compiler held to 400 MB of address space runs out of memory in the front end of 20 MB of
// statements: it says so in one line, with status 1, instead of aborting.
TEST(BadInputSource, OutOfMemoryIsReported) {
  TempDir dir;
  dir.write("big.orv", statements_of_size(20 * MEGABYTE));
  const auto result = testing::run_binary(
      "/bin/bash",
      Invocation{{"-c", "ulimit -v 400000; exec \"$0\" compile big.orv", ORVALITE_BINARY}, {},
                 dir.path()});
  EXPECT_EQ(result.stderr_text, "Error: out of memory\n");
  EXPECT_EQ(result.status, 1);
}

// A generated Go file that the disk cannot take is the driver's failure to write it, named with
// the file, and not a fault of code generation; its build folder goes with it. A limit on the
// size of files the compiler may write fails the write as a full disk would.
TEST(BadInputDisk, GeneratedFileThatCannotBeWritten) {
  TempDir dir;
  TempDir tmp;
  std::string program = "def main():\n";
  for (int line = 0; line < 400; ++line) program += "    print(12345)\n";
  dir.write("long.orv", program);
  const auto result = testing::run_binary(
      "/bin/bash",
      Invocation{{"-c", "ulimit -f 8; trap '' XFSZ; exec \"$0\" compile long.orv", ORVALITE_BINARY},
                 {{"TMPDIR", tmp.path()}},
                 dir.path()});
  EXPECT_EQ(result.status, 1);
  const std::string written = "Error: cannot write generated Go file '" + tmp.path() + "/";
  EXPECT_EQ(result.stderr_text.substr(0, written.size()), written) << result.stderr_text;
  EXPECT_TRUE(result.stderr_text.ends_with("/main.go': File too large\n")) << result.stderr_text;
  EXPECT_TRUE(fs::is_empty(tmp.path()));
  EXPECT_FALSE(fs::exists(dir.file("long")));
}

}  // namespace
}  // namespace orvalite
