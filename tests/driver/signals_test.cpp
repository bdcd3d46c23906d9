// An ending signal sent to the compiler, during a build or while its program runs: the child
// gets it, the compiler waits for the child, removes its temporary files and ends with
// 128 + the signal's number. Each case is a bash script that starts the compiler as a job
// (with job control on, so that the job does not ignore interrupts), waits until the child is
// at work, signals the compiler and reports what is left.

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "helpers.h"

namespace orvalite {
namespace {

using testing::Invocation;

struct Signal {
  const char* name;
  int number;
};
constexpr Signal SIGNALS[] = {{"INT", SIGINT}, {"TERM", SIGTERM}, {"HUP", SIGHUP}, {"QUIT", SIGQUIT}};

// Starts `command` as a job, waits for the file `ready` to appear (a build with a cold cache on a
// loaded machine can take a minute), sends the signal, and prints the compiler's status and
// whether the process whose id is in `watched` still lives (`find_watched`, when given, writes
// that file just before the signal). Each watched process is known by its id and its start
// time, read before the signal: on a busy machine an id that was freed can be given to another
// process, which is neither reported nor killed.
std::string signal_script(const std::string& command, const std::string& ready,
                          const std::string& watched, const char* signal,
                          const std::string& find_watched = "") {
  // The state and start time of a process: fields 3 and 22 of its stat line, counted after the
  // name in parentheses, which may hold spaces.
  const std::string state_and_start =
      "$(sed 's/^.*) //' /proc/$pid/stat 2>/dev/null | cut -d' ' -f1,20)";
  return "set -m\n" + command + " >out.txt 2>err.txt &\n"
         "job=$!\n"
         "for i in $(seq 1 2400); do [ -s " + ready + " ] && break; sleep 0.05; done\n" +
         find_watched +
         "for pid in $(cat " + watched + "); do\n"
         "  now=" + state_and_start + "\n"
         "  echo \"$pid ${now#* }\"\n"
         "done >watched.start\n"
         "kill -" + signal + " $job\n"
         "wait $job\n"
         "echo \"status $?\"\n"
         // A process that ended but is not yet reaped by its new parent counts as ended.
         "while read -r pid start; do\n"
         "  now=" + state_and_start + "\n"
         "  state=${now%% *}\n"
         "  if [ -n \"$state\" ] && [ \"$state\" != Z ] && [ \"${now#* }\" = \"$start\" ]; then\n"
         "    echo \"alive $pid\"; kill -KILL $pid\n"
         "  fi\n"
         "done <watched.start\n";
}

class Signals : public testing::ScratchTest {
 protected:
  void SetUp() override {
    if (!testing::go_toolchain_ready()) GTEST_SKIP() << "no Go toolchain or runtime module";
  }

  std::string bash(const std::string& script,
                   std::vector<std::pair<std::string, std::string>> env = {}) {
    env.insert(env.begin(), caches_.begin(), caches_.end());
    env.emplace_back("ORVALITE", ORVALITE_BINARY);
    const auto ran = testing::run_binary("/bin/bash", Invocation{{"-c", script}, env, dir_.path()});
    EXPECT_EQ(ran.status, 0) << ran.stderr_text;
    return ran.stdout_text;
  }
};

// The stand-in for go starts a process of its own and waits: both must end.
TEST_F(Signals, DuringTheBuildTheToolchainEndsAndNothingIsLeft) {
  dir_.write("hello.orv", "def main():\n    print(1)\n");
  testing::write_script(dir_.file("bin/go"),
                        "sleep 60 &\nprintf '%s\\n%s\\n' $! $$ >\"$WATCH.new\"\n"
                        "mv \"$WATCH.new\" \"$WATCH\"\nwait\n");
  for (const Signal& signal : SIGNALS) {
    platform::remove_file(dir_.file("watch.txt"));
    const std::string report =
        bash(signal_script("\"$ORVALITE\" compile hello.orv", "watch.txt", "watch.txt", signal.name),
             {{"PATH", dir_.file("bin") + ":/usr/bin:/bin"}, {"WATCH", dir_.file("watch.txt")}});
    EXPECT_EQ(report, "status " + std::to_string(128 + signal.number) + "\n") << signal.name;
    EXPECT_EQ(temporary_entries(), std::vector<std::string>{}) << signal.name;
    EXPECT_FALSE(platform::exists(dir_.file("hello"))) << signal.name;
    EXPECT_EQ(std::get<std::string>(platform::read_file(dir_.file("out.txt"))), "");
  }
}

// A signal that arrives as go build ends well: no executable, no success line.
TEST_F(Signals, AtTheEndOfTheBuildNoExecutableAppears) {
  dir_.write("hello.orv", "def main():\n    print(1)\n");
  testing::write_script(dir_.file("bin/go"), "echo built >\"$3\"\nkill -INT $PPID\n");
  const std::string report =
      bash("\"$ORVALITE\" compile hello.orv >out.txt 2>&1\necho \"status $?\"\ncat out.txt\nls\n",
           {{"PATH", dir_.file("bin") + ":/usr/bin:/bin"}});
  EXPECT_EQ(report, "status 130\nbin\nhello.orv\nout.txt\n");
  EXPECT_EQ(temporary_entries(), std::vector<std::string>{});
}

// The real toolchain, signalled once the build folder holds main.go: it ends with the compiler
// and writes nothing afterwards.
TEST_F(Signals, DuringARealBuildNoExecutableAppearsLater) {
  dir_.write("hello.orv", "def main():\n    print(1)\n");
  const std::string report = bash(
      "set -m\n\"$ORVALITE\" compile hello.orv >out.txt 2>&1 &\njob=$!\n"
      "for i in $(seq 1 600); do ls \"$TMPDIR\"/orvalite-build-*/main.go >/dev/null 2>&1 && break; "
      "sleep 0.01; done\n"
      "kill -TERM $job\nwait $job\necho \"status $?\"\nsleep 1\nls\n");
  EXPECT_EQ(report, "status 143\nhello.orv\nout.txt\n");
  EXPECT_EQ(temporary_entries(), std::vector<std::string>{});
}

// The program signals that it runs, then runs until it is stopped; the compiler and the program
// are found by a word in their arguments (which this script's own text holds too).
TEST_F(Signals, DuringTheRunTheProgramEnds) {
  dir_.write("loop.orv",
             "def main():\n"
             "    f = open(\"started.txt\", \"w\")\n"
             "    f.write(\"x\")\n"
             "    f.close()\n"
             "    n = 0\n"
             "    while True:\n"
             "        n = n + 1\n");
  for (const Signal& signal : SIGNALS) {
    platform::remove_file(dir_.file("started.txt"));
    const std::string word = std::string("orvalite-signal-test-") + signal.name;
    const std::string script = signal_script(
        "\"$ORVALITE\" run loop.orv " + word, "started.txt", "pids.txt", signal.name,
        "grep -l " + word + " /proc/[0-9]*/cmdline 2>/dev/null | cut -d/ -f3 | grep -vx $$ >pids.txt\n");
    EXPECT_EQ(bash(script), "status " + std::to_string(128 + signal.number) + "\n") << signal.name;
    EXPECT_EQ(temporary_entries(), std::vector<std::string>{}) << signal.name;
  }
}

}  // namespace
}  // namespace orvalite
