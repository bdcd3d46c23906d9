// build_with_go against a fake toolchain: a script named `go` first on PATH that logs how it was
// started and fails with a given error text, so the build folder, the environment, retries and
// classification are checked without Go.

#include "orvalite/go_build.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "helpers.h"
#include "orvalite/runtime_dir.h"

namespace orvalite {
namespace {

namespace fs = std::filesystem;
using testing::ScopedCwd;
using testing::ScopedEnv;
using testing::TempDir;

// One line of the fake toolchain's log.
struct GoCall {
  // The fields follow the order of the fake script's printf, which separates them with '|';
  // calls() fills them by position, so a change to one needs the same change in the other.
  std::string working_dir;
  std::string args;
  std::string cache;
  // This is GOTMPDIR as the script saw it, which the tests use as the path of the build folder.
  std::string temp;
  std::string rest;  // GOWORK GOFLAGS GOENV CGO_ENABLED
};

// Fixture that points the build at the fake toolchain. A test chooses how the script ends through
// the FAKE_GO_ variables, runs build(), then reads what Go was given back through calls().
class FakeGo : public ::testing::Test {
 protected:
  // PATH holds nothing but the scratch bin folder, so neither a real Go nor a real C compiler of
  // the machine can be picked up. GOCACHE, GOENV and CC are unset so that the settings of whoever
  // runs the tests do not change the expected values.
  FakeGo()
      : path_(std::string("PATH"), dir_.file("bin")),
        tmp_("TMPDIR", dir_.file("tmp")),
        cache_home_("XDG_CACHE_HOME", dir_.file("cache")),
        go_cache_("GOCACHE", std::nullopt),
        go_env_("GOENV", std::nullopt),
        cc_("CC", std::nullopt),
        log_("FAKE_GO_LOG", dir_.file("go.log")),
        cwd_(dir_.file("work")) {}

  // Static and given the folder as an argument because it runs while the fixture's members are
  // still being initialised. The work folder has to exist before cwd_ enters it.
  static std::string prepare(const TempDir& dir) {
    // The script names cp and chmod by full path because PATH has only bin in it. Its $3 is the
    // value of -o and $6 the main.go path, as "-ldflags=-s -w" arrives as one argument. The log
    // line is appended before any way of ending, so killed and failing runs are counted too. With
    // no FAKE_GO_KILLED, FAKE_GO_STDERR or FAKE_GO_CREATE it exits 0 and creates no executable.
    testing::write_script(
        dir.file("bin/go"),
        "printf '%s|%s|%s|%s|%s %s %s %s\\n' \"$(pwd -P)\" \"$*\" \"$GOCACHE\" \"$GOTMPDIR\" "
        "\"$GOWORK\" \"$GOFLAGS\" \"$GOENV\" \"$CGO_ENABLED\" >>\"$FAKE_GO_LOG\"\n"
        "/bin/cp \"$6\" \"$FAKE_GO_LOG.main.go\"\n"
        "printf '%s' \"$TMPDIR\" >\"$FAKE_GO_LOG.tmpdir\"\n"
        "if [ -n \"$FAKE_GO_KILLED\" ]; then kill -KILL $$; fi\n"
        "if [ -n \"$FAKE_GO_STDERR\" ]; then printf '%s' \"$FAKE_GO_STDERR\" >&2; "
        "exit 1; fi\n"
        "if [ -n \"$FAKE_GO_CREATE\" ]; then echo built >\"$3\"; /bin/chmod 755 \"$3\"; fi\n");
    platform::create_dirs(dir.file("tmp"));
    platform::create_dirs(dir.file("work"));
    return dir.file("work");
  }

  // Parses the log into one entry for each start of the script, oldest first.
  std::vector<GoCall> calls() const {
    std::vector<GoCall> found;
    auto text = platform::read_file(dir_.file("go.log"));
    // No log means the script was never started, which callers see as an empty list.
    if (!std::holds_alternative<std::string>(text)) return found;
    const std::string& all = std::get<std::string>(text);
    // Each record ends in the newline that printf writes, and stepping past it is what brings
    // start to the end of the text.
    for (std::size_t start = 0; start < all.size();) {
      const std::size_t end = all.find('\n', start);
      std::vector<std::string> fields;
      std::string line = all.substr(start, end - start);
      // Splits at '|' and keeps empty fields: "a||b" gives "a", "" and "b". At the last field bar
      // is npos, so the length passed to substr reaches to the end of the line.
      for (std::size_t at = 0;;) {
        const std::size_t bar = line.find('|', at);
        fields.push_back(line.substr(at, bar - at));
        if (bar == std::string::npos) break;
        at = bar + 1;
      }
      // A value that itself held a '|' would give more than five fields, and its line would be
      // left out of the count.
      if (fields.size() == 5)
        found.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
      start = end + 1;
    }
    return found;
  }

  // Runs the build with stdout captured; returns the outcome and the printed text, with the
  // build folder's path written as {folder}.
  std::pair<Status, std::string> build(const std::string& output, bool verbose, bool keep_temp,
                                       bool c_float_library = false) {
    // The script appends, so the old log goes first; calls() then tells of this build alone, even
    // when a test builds several times.
    platform::remove_file(dir_.file("go.log"));
    ::testing::internal::CaptureStdout();
    // The build gets both the full path, which shows up in error messages, and the name as the
    // user typed it, which shows up in the success lines.
    BuildOutput target{work(output), output, verbose, keep_temp};
    target.c_float_library = c_float_library;
    Status result = build_with_go("package main\n", target);
    std::string printed = ::testing::internal::GetCapturedStdout();
    const auto logged = calls();
    // The folder's name differs from run to run and is known only from the log. When Go was not
    // started the text is returned as printed.
    if (!logged.empty()) {
      // Searches from the beginning again after each replacement, which ends because "{folder}"
      // does not contain the path.
      for (std::size_t at; (at = printed.find(logged.back().temp)) != std::string::npos;) {
        printed.replace(at, logged.back().temp.size(), "{folder}");
      }
    }
    return {std::move(result), printed};
  }

  // The full path of a name in the folder the build is started from.
  std::string work(const std::string& name) const { return dir_.file("work/" + name); }

  // The build folders left in TMPDIR.
  std::vector<std::string> build_folders() const {
    std::vector<std::string> names;
    // Lists whatever is there, not just names that look like build folders, so an empty result
    // proves that nothing at all was left behind.
    for (const auto& entry : fs::directory_iterator(dir_.file("tmp"))) {
      names.push_back(entry.path().string());
    }
    return names;
  }

  // The order of these members matters. The folder comes first, prepare() fills it through the
  // initialiser of work_dir_, and only then do the variables and the working directory change.
  // Destruction runs backwards, so the working directory is left and the environment restored
  // before the folder is deleted.
  TempDir dir_;
  const std::string work_dir_ = prepare(dir_);
  ScopedEnv path_;
  ScopedEnv tmp_;
  ScopedEnv cache_home_;
  ScopedEnv go_cache_;
  ScopedEnv go_env_;
  ScopedEnv cc_;
  ScopedEnv log_;
  ScopedCwd cwd_;
};

// A Status that tests true carries an error; success is the empty one. Turning both into text lets
// a mismatch show the actual message.
std::string failure_text(const Status& result) {
  return result ? result->display() : "(succeeded)";
}

TEST_F(FakeGo, LockedFileIsRetriedThreeTimesThenReported) {
  // This text speaks of copying a.out and is retried; the "open x" case of the next test has the
  // same denial but gets a single attempt.
  ScopedEnv text("FAKE_GO_STDERR", "copying /tmp/b001/exe/a.out: Access is denied.");
  auto [result, printed] = build("app", true, false);
  EXPECT_EQ(failure_text(result),
            "Cannot create '" + work("app") +
                "' - Windows file access issue.\nTry running as administrator or temporarily "
                "disabling real-time protection.");
  EXPECT_EQ(calls().size(), 3u);
  // The fake error has no newline at its end, so the one expected here is added by the build.
  const std::string output = "Go build output: copying /tmp/b001/exe/a.out: Access is denied.\n";
  // The first attempt is not announced, so three attempts give two retry lines.
  EXPECT_EQ(printed, "Generated Go code: {folder}/main.go\nCompiling with Go...\n" + output +
                         "Retry attempt 2/3...\n" + output + "Retry attempt 3/3...\n" + output);
  EXPECT_EQ(build_folders(), std::vector<std::string>{});
}

TEST_F(FakeGo, OtherFailuresAreReportedAfterOneAttemptAndLeaveNothing) {
  struct Case {
    const char* go_errors;
    std::string message;
  };
  // Each text stands for one class of failure. An unrecognised one is quoted in full as an
  // internal error, while the different signs of exhausted memory all end in the same single line,
  // even when a goroutine trace follows.
  const Case cases[] = {
      {"open x: Access is denied.",
       "Cannot create '" + work("app") +
           "' - Windows file access issue.\nTry running as administrator or temporarily "
           "disabling real-time protection."},
      {"main.go:3:8: no required module provides package orvalite/runtime",
       "Orvalite runtime modules not found. Try reinstalling Orvalite."},
      {"main.go:9:2: undefined: foo\n",
       "Compilation failed: internal error: the generated Go did not build, which is a fault of "
       "the compiler and not of your program.\nPlease report it with the program (--keep-temp "
       "keeps the generated Go). Go said:\nmain.go:9:2: undefined: foo\n"},
      {"# command-line-arguments\n/usr/lib/go/pkg/tool/linux_amd64/compile: signal: killed\n",
       "go build was killed, most likely because it ran out of memory"},
      // A step that ran out of memory by itself gives the same one line, without Go's trace.
      {"# command-line-arguments\nruntime: out of memory: cannot allocate 4194304-byte block "
       "(1995440128 in use)\nfatal error: out of memory\n\ngoroutine 1 [running]:\n"
       "runtime.throw({0x1, 0x2})\n\t/usr/lib/go/src/runtime/panic.go:1047 +0x5d\n",
       "go build was killed, most likely because it ran out of memory"},
      {"fatal error: out of memory\n",
       "go build was killed, most likely because it ran out of memory"},
      {"fork/exec /usr/lib/go/pkg/tool/linux_amd64/link: cannot allocate memory\n",
       "go build was killed, most likely because it ran out of memory"},
  };
  for (const Case& c : cases) {
    // Set inside the loop, so the variable is restored before the next case sets its own text.
    ScopedEnv text("FAKE_GO_STDERR", c.go_errors);
    auto [result, printed] = build("app", false, false);
    EXPECT_EQ(failure_text(result), c.message);
    EXPECT_EQ(calls().size(), 1u) << c.go_errors;
    // Without verbose nothing goes to standard output; Go's text reaches the user only through the
    // returned error.
    EXPECT_EQ(printed, "");
    EXPECT_EQ(build_folders(), std::vector<std::string>{});
    EXPECT_FALSE(platform::exists(work("app")));
  }
}

TEST_F(FakeGo, AKilledToolchainRanOutOfMemory) {
  // The script kills itself with SIGKILL and writes no error text, so the signal is the only thing
  // the message can be derived from.
  ScopedEnv killed("FAKE_GO_KILLED", "1");
  auto [result, printed] = build("app", false, false);
  EXPECT_EQ(failure_text(result), "go build was killed, most likely because it ran out of memory");
  EXPECT_EQ(build_folders(), std::vector<std::string>{});
}

TEST_F(FakeGo, BuildsInAPrivateFolderWithItsOwnEnvironment) {
  ScopedEnv create("FAKE_GO_CREATE", "1");
  auto [result, printed] = build("app", false, false);
  ASSERT_EQ(failure_text(result), "(succeeded)");
  EXPECT_EQ(printed, "Compiled successfully: app\n");
  const auto logged = calls();
  ASSERT_EQ(logged.size(), 1u);
  const GoCall& call = logged.front();
  // The script logs `pwd -P`, which has links resolved, so the expected folder must be made
  // canonical as well.
  EXPECT_EQ(call.working_dir, fs::canonical(locate_runtime_dir()).string());
  EXPECT_TRUE(std::regex_match(call.temp, std::regex(dir_.file("tmp") + "/orvalite-build-\\w{6}")))
      << call.temp;
  // The script's $* joins arguments with spaces, so the single argument "-ldflags=-s -w" looks
  // like two here.
  EXPECT_EQ(call.args,
            "build -o " + call.temp + "/program -gcflags=-dwarf=false -ldflags=-s -w " + call.temp + "/main.go");
  EXPECT_EQ(call.cache, dir_.file("cache/orvalite/go-build"));
  // In order: GOWORK=off, GOFLAGS=-mod=mod, GOENV=off and CGO_ENABLED=0.
  EXPECT_EQ(call.rest, "off -mod=mod off 0");
  EXPECT_EQ(std::get<std::string>(platform::read_file(dir_.file("go.log.main.go"))),
            "package main\n");
  // Go's own TMPDIR is the build folder too, so its temporary files disappear together with it.
  EXPECT_EQ(std::get<std::string>(platform::read_file(dir_.file("go.log.tmpdir"))), call.temp);
  // The script wrote "built" to program in the build folder; finding it here shows that the result
  // was brought to the requested path.
  EXPECT_EQ(std::get<std::string>(platform::read_file(work("app"))), "built\n");
  EXPECT_EQ(build_folders(), std::vector<std::string>{});
  // The fixture creates none of these three folders, so their modes are the build's doing; each
  // level must be closed to group and others.
  for (const char* folder : {"cache", "cache/orvalite", "cache/orvalite/go-build"}) {
    struct stat info;
    ASSERT_EQ(stat(dir_.file(folder).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
  }
}

// A program that uses the C library's float functions is built with cgo when a C compiler is at
// hand, and linked statically by the system linker; without one, and for every other program,
// by Go alone.
TEST_F(FakeGo, CgoOnlyForTheFloatLibraryWithACCompiler) {
  ScopedEnv create("FAKE_GO_CREATE", "1");
  // The space at either end makes this match whole arguments only. A plain build has the folder's
  // path straight after "-s -w", so it does not match.
  const std::string cgo_args = " -ldflags=-s -w -linkmode=external -extldflags=-static ";
  // A gcc that does nothing is enough, since the fake Go never calls it; it only has to be found
  // in PATH.
  testing::write_script(dir_.file("bin/gcc"), "exit 0\n");
  ASSERT_EQ(failure_text(build("app", false, false, true).first), "(succeeded)");
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls().front().rest, "off -mod=mod off 1");
  EXPECT_NE(calls().front().args.find(cgo_args), std::string::npos) << calls().front().args;

  // The gcc script is still in place, so the flag for the float library is all that differs from
  // the build above.
  ASSERT_EQ(failure_text(build("app", false, false, false).first), "(succeeded)");
  EXPECT_EQ(calls().front().rest, "off -mod=mod off 0");
  EXPECT_EQ(calls().front().args.find(cgo_args), std::string::npos) << calls().front().args;

  // CC may carry options after the program's name. Here the program does not exist, and the build
  // falls back to Go alone even though gcc is still in PATH.
  ScopedEnv missing_cc("CC", dir_.file("no-such-cc") + " -m64");
  ASSERT_EQ(failure_text(build("app", false, false, true).first), "(succeeded)");
  EXPECT_EQ(calls().front().rest, "off -mod=mod off 0");
  EXPECT_EQ(calls().front().args.find(cgo_args), std::string::npos) << calls().front().args;
}

TEST_F(FakeGo, ExecutableReplacesALinkWithoutFollowingIt) {
  ScopedEnv create("FAKE_GO_CREATE", "1");
  dir_.write("victim", "keep me\n");
  // The output path is a link to another file. Writing through it would overwrite the victim, so
  // the link itself has to be replaced by a regular file.
  fs::create_symlink(dir_.file("victim"), work("app"));
  auto [result, printed] = build("app", false, false);
  ASSERT_EQ(failure_text(result), "(succeeded)");
  EXPECT_EQ(std::get<std::string>(platform::read_file(dir_.file("victim"))), "keep me\n");
  EXPECT_FALSE(fs::is_symlink(work("app")));
  EXPECT_EQ(std::get<std::string>(platform::read_file(work("app"))), "built\n");
}

TEST_F(FakeGo, TheUsersOwnGoSettingsAreKept) {
  ScopedEnv create("FAKE_GO_CREATE", "1");
  // Go looks for its settings in go/env below the user's configuration folder, which
  // XDG_CONFIG_HOME names.
  const std::string settings = dir_.write("config/go/env", "GOPROXY=off\n");
  ScopedEnv config("XDG_CONFIG_HOME", dir_.file("config"));
  ScopedEnv own_cache("GOCACHE", dir_.file("own-cache"));
  struct Case {
    mode_t mode;
    std::string goenv;
  };
  // A settings file that only its owner can write is passed on by path; one that everybody can
  // write is switched off with GOENV=off.
  const Case cases[] = {{0600, settings}, {0666, "off"}};
  for (const Case& c : cases) {
    // Set with chmod because the mode of a newly created file would depend on the umask.
    chmod(settings.c_str(), c.mode);
    auto [result, printed] = build("app", false, false);
    ASSERT_EQ(failure_text(result), "(succeeded)");
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls().front().cache, dir_.file("own-cache"));
    EXPECT_EQ(calls().front().rest, "off -mod=mod " + c.goenv + " 0") << c.mode;
  }
  // With a GOCACHE of the user's own, the compiler's default cache folder is not even created.
  EXPECT_FALSE(platform::exists(dir_.file("cache/orvalite/go-build")));
}

// Folders the compiler keeps files in that someone else could change are refused before Go
// starts. Files of another user can only be made by root.
TEST_F(FakeGo, CacheFoldersThatOthersControlAreRefused) {
  ScopedEnv create("FAKE_GO_CREATE", "1");
  const std::string cache = dir_.file("cache/orvalite");
  struct Case {
    std::function<void()> plant;
    std::string message;
    bool needs_root;
  };
  // Each plant function puts one unacceptable folder in place, and the message must name that very
  // folder: the cache, the go-build folder below it, or the temporary folder.
  const Case cases[] = {
      {[&] { fs::create_directory_symlink(dir_.file("elsewhere"), cache); },
       "refusing cache folder '" + cache + "': it is a link", false},
      {[&] {
         // The mode is widened afterwards because create_directories is subject to the umask.
         fs::create_directories(cache);
         chmod(cache.c_str(), 0777);
       },
       "refusing cache folder '" + cache + "': other users can write to it", false},
      {[&] {
         fs::create_directories(cache);
         chown(cache.c_str(), 65534, 65534);
       },
       "refusing cache folder '" + cache + "': it belongs to another user", true},
      {[&] {
         fs::create_directories(cache + "/go-build");
         chown((cache + "/go-build").c_str(), 65534, 65534);
       },
       "refusing cache folder '" + cache + "/go-build': it belongs to another user", true},
      {[&] { chmod(dir_.file("tmp").c_str(), 0777); },
       "refusing temporary folder '" + dir_.file("tmp") + "': other users can write to it", false},
  };
  for (const Case& c : cases) {
    // Giving a folder to another user needs root, so these cases are passed over for an ordinary
    // user.
    if (c.needs_root && geteuid() != 0) continue;
    // The end of each pass deletes the cache folder, so it is made anew here; for the folder that
    // still exists the call does nothing.
    fs::create_directories(dir_.file("elsewhere"));
    fs::create_directories(dir_.file("cache"));
    c.plant();
    auto [result, printed] = build("app", false, false);
    EXPECT_EQ(failure_text(result), c.message);
    // build() deleted the old log, so an empty list proves that the refusal came before Go was
    // started.
    EXPECT_EQ(calls().size(), 0u) << c.message;
    EXPECT_FALSE(platform::exists(work("app")));
    fs::remove_all(dir_.file("cache"));
    // The last case opens the temporary folder to everybody; left like that, it would be refused
    // in any case added after it.
    chmod(dir_.file("tmp").c_str(), 0755);
  }
}

TEST_F(FakeGo, SuccessLinesAndKeptBuildFolder) {
  ScopedEnv create("FAKE_GO_CREATE", "1");
  struct Case {
    const char* output;
    bool verbose;
    bool keep_temp;
    std::string printed;
  };
  const std::string verbose_start = "Generated Go code: {folder}/main.go\nCompiling with Go...\n";
  // The two modes word their success line differently, and a kept folder is announced in both, but
  // its removal only in verbose mode.
  const Case cases[] = {
      {"app", false, true, "Temporary Go files kept in: {folder}\nCompiled successfully: app\n"},
      {"app.bin", true, false,
       verbose_start +
           "Cleaning up temporary files in {folder}\nSuccessfully compiled to: app.bin\n"},
      {"app", true, true,
       verbose_start + "Temporary Go files kept in: {folder}\nSuccessfully compiled to: app\n"},
  };
  for (const Case& c : cases) {
    auto [result, printed] = build(c.output, c.verbose, c.keep_temp);
    EXPECT_EQ(failure_text(result), "(succeeded)");
    EXPECT_EQ(printed, c.printed);
    ASSERT_EQ(calls().size(), 1u);
    // The generated source must still exist exactly when keeping was asked for.
    EXPECT_EQ(platform::exists(calls().front().temp + "/main.go"), c.keep_temp) << c.printed;
    fs::remove_all(calls().front().temp);
  }
}

TEST_F(FakeGo, SuccessWithoutExecutableIsAFailure) {
  // No FAKE_GO_ control variable is set, so the script exits 0 without writing a program, and the
  // build has to notice that by itself.
  auto [result, printed] = build("app", false, false);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(failure_text(result), "Compilation appeared to succeed but '" + calls().front().temp +
                                      "/program' was not created.");
  EXPECT_EQ(build_folders(), std::vector<std::string>{});
}

TEST_F(FakeGo, MissingToolchain) {
  // Replaces the fixture's PATH with the empty temporary folder, where no go can be found; error 2
  // is the system's "No such file or directory".
  ScopedEnv path("PATH", dir_.file("tmp"));
  auto [result, printed] = build("app", false, false);
  EXPECT_EQ(failure_text(result),
            "Failed to execute Go compiler: No such file or directory (os error 2)");
}

}  // namespace
}  // namespace orvalite
