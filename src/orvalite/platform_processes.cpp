// Child processes, the search of PATH for programs, and the ending signals passed on to a
// running child.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string_view>

#include "orvalite/platform.h"
#include "orvalite/platform_posix.h"

extern char** environ;

namespace orvalite::platform {

namespace fs = std::filesystem;

namespace {

struct Pipe {
  Descriptor read_end;
  Descriptor write_end;
};

IoResult<Pipe> make_pipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return last_error();
  return Pipe{Descriptor(fds[0]), Descriptor(fds[1])};
}

bool is_executable_file(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

IoResult<std::string> resolve_program(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  auto found = find_all_in_path(program);
  if (found.empty()) return IoError::from_errno(ENOENT);
  return found.front();
}

std::vector<std::string> child_environment(
    const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& [extra_name, value] : extra) replaced = replaced || extra_name == name;
    if (!replaced) env.emplace_back(text);
  }
  for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
  return env;
}

std::vector<char*> c_strings(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The state the signal handler reads: the running child, and whether it has a group of its own.
volatile sig_atomic_t received_ending_signal = 0;
volatile sig_atomic_t running_child = 0;
volatile sig_atomic_t running_child_has_group = 0;
// Which ending signals have the handler; one that was ignored when the compiler started (as
// under nohup) stays ignored, for the compiler and its children.
bool handled[std::size(ENDING_SIGNALS)] = {};

void on_ending_signal(int number, siginfo_t* info, void*) {
  const pid_t child = running_child;
  // The terminal sends its signals to the whole foreground group: a child in the compiler's own
  // group has its copy already, and it alone decides what the signal means.
  if (child != 0 && !running_child_has_group && info != nullptr && info->si_code == SI_KERNEL) {
    return;
  }
  if (received_ending_signal == 0) received_ending_signal = number;
  if (child != 0) kill(running_child_has_group ? -child : child, number);
}

sigset_t ending_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : ENDING_SIGNALS) sigaddset(&set, number);
  return set;
}

// Blocks the ending signals for its lifetime, so that starting and reaping a child are not cut
// in two by the handler.
class SignalBlock {
 public:
  SignalBlock() {
    const sigset_t set = ending_signal_set();
    sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;
  ~SignalBlock() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  const sigset_t& saved() const { return saved_; }

 private:
  sigset_t saved_;
};

// After an ending signal, a child with a group of its own that has ended may leave processes of
// its group behind that ignore the signal and hold the captured pipes open: they are killed,
// since what they would still do belongs to a build that is being abandoned.
void end_abandoned_group(pid_t pid) {
  siginfo_t info = {};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
      info.si_pid == pid) {
    kill(-pid, SIGKILL);
  }
}

// Reads both captured streams together until each reaches its end, so that a child filling one
// pipe never blocks while the other is being read.
IoStatus drain(Descriptor& out, Descriptor& err, std::string& out_text, std::string& err_text,
               pid_t pid, bool own_group) {
  char buffer[65536];
  while (out.get() >= 0 || err.get() >= 0) {
    pollfd fds[2] = {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
    const bool abandoning = own_group && received_ending_signal != 0;
    if (abandoning) end_abandoned_group(pid);
    const int ready = poll(fds, 2, abandoning ? 100 : -1);
    if (ready == 0) continue;
    if (ready < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      Descriptor& source = i == 0 ? out : err;
      std::string& target = i == 0 ? out_text : err_text;
      const ssize_t count = read(source.get(), buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return last_error();
      if (count == 0) {
        source.close();
      } else {
        target.append(buffer, static_cast<std::size_t>(count));
      }
    }
  }
  return std::nullopt;
}

IoResult<int> wait_for(pid_t pid) {
  int raw = 0;
  while (waitpid(pid, &raw, 0) < 0) {
    if (errno != EINTR) return last_error();
  }
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return WEXITSTATUS(raw);
}

// Waits for the running child to end, then forgets it before reaping it: until it is reaped its
// process id cannot be taken by another process, so the handler never signals a stranger.
IoResult<int> wait_for_running_child(pid_t pid) {
  siginfo_t info;
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0) {
    if (errno != EINTR) break;
  }
  {
    SignalBlock block;
    running_child = 0;
    running_child_has_group = 0;
  }
  return wait_for(pid);
}

// In the forked child: sends errno to the parent through `report` and ends.
[[noreturn]] void report_start_failure(int report) {
  const int code = errno;
  ssize_t ignored = write(report, &code, sizeof code);
  (void)ignored;
  _exit(127);
}

// In the forked child: only async-signal-safe calls until exec.
// The ending signals are blocked on entry: their handlers are reset before they are unblocked,
// so that one arriving now ends the child instead of being lost in the compiler's handler.
[[noreturn]] void exec_child(const ChildProcess& child, const char* program, char** argv,
                             char** envp, int stdin_fd, int stdout_fd, int stderr_fd, int report,
                             const sigset_t& mask) {
  for (std::size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) {
    if (handled[i]) signal(ENDING_SIGNALS[i], SIG_DFL);
  }
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  if (child.own_process_group && setpgid(0, 0) != 0) report_start_failure(report);
  if (child.working_dir && chdir(child.working_dir->c_str()) != 0) report_start_failure(report);
  if (stdin_fd >= 0 && dup2(stdin_fd, STDIN_FILENO) < 0) report_start_failure(report);
  if (stdout_fd >= 0 && dup2(stdout_fd, STDOUT_FILENO) < 0) report_start_failure(report);
  if (stderr_fd >= 0 && dup2(stderr_fd, STDERR_FILENO) < 0) report_start_failure(report);
  execve(program, argv, envp);
  report_start_failure(report);
}

// The descriptors the child's standard streams are set to: /dev/null for an empty input, and a
// pipe for each captured output. One that stays -1 is inherited.
struct ChildStreams {
  Descriptor empty_input;
  Pipe out;
  Pipe err;
};

IoResult<ChildStreams> open_streams(const ChildProcess& child) {
  ChildStreams streams;
  if (child.stdin_mode == Stdin::Empty) {
    streams.empty_input = Descriptor(open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (streams.empty_input.get() < 0) return last_error();
  }
  if (child.output_mode == Output::Capture) {
    auto out = make_pipe();
    if (auto* failure = std::get_if<IoError>(&out)) return *failure;
    auto err = make_pipe();
    if (auto* failure = std::get_if<IoError>(&err)) return *failure;
    streams.out = std::move(std::get<Pipe>(out));
    streams.err = std::move(std::get<Pipe>(err));
  }
  return streams;
}

// Forks the child, which starts `program` or sends errno through `report`, and records it as
// the running child for the signal handler.
IoResult<pid_t> start_child(const ChildProcess& child, const char* program, char** argv,
                            char** envp, const ChildStreams& streams, const Pipe& report) {
  SignalBlock block;
  if (received_ending_signal != 0) return IoError::from_errno(EINTR);
  const pid_t pid = fork();
  if (pid < 0) return last_error();
  if (pid == 0) {
    exec_child(child, program, argv, envp, streams.empty_input.get(), streams.out.write_end.get(),
               streams.err.write_end.get(), report.write_end.get(), block.saved());
  }
  // Set on both sides, so that the group exists before either goes on.
  if (child.own_process_group) setpgid(pid, pid);
  running_child = pid;
  running_child_has_group = child.own_process_group ? 1 : 0;
  return pid;
}

// The errno the child sent when it could not start its program; absent when the program
// started, since exec closes the pipe's write end.
std::optional<int> read_start_failure(const Descriptor& report) {
  int start_error = 0;
  ssize_t count;
  do {
    count = read(report.get(), &start_error, sizeof start_error);
  } while (count < 0 && errno == EINTR);
  if (count == static_cast<ssize_t>(sizeof start_error)) return start_error;
  return std::nullopt;
}

}  // namespace

std::vector<std::string> find_all_in_path(const std::string& name) {
  std::vector<std::string> found;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return found;
  const std::string cwd = [] {
    auto dir = current_dir();
    return std::holds_alternative<std::string>(dir) ? std::get<std::string>(dir) : ".";
  }();
  std::string_view rest(path);
  for (;;) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    // An empty entry stands for the working directory.
    const std::string dir = entry.empty() ? std::string(".") : std::string(entry);
    const std::string candidate = join(dir, name);
    if (is_executable_file(candidate)) {
      found.push_back(candidate.front() == '/' ? candidate : (fs::path(cwd) / candidate).string());
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return found;
}

void forward_ending_signals() {
  struct sigaction action = {};
  action.sa_sigaction = on_ending_signal;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  // While one is being passed on, the others wait: the child is signalled in order.
  action.sa_mask = ending_signal_set();
  for (std::size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) {
    struct sigaction previous = {};
    sigaction(ENDING_SIGNALS[i], nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;
    sigaction(ENDING_SIGNALS[i], &action, nullptr);
    handled[i] = true;
  }
}

std::optional<int> received_signal() {
  const int number = received_ending_signal;
  if (number == 0) return std::nullopt;
  return number;
}

IoResult<ChildResult> run_child(const ChildProcess& child) {
  if (child.argv.empty()) return IoError::from_errno(EINVAL);
  auto program = resolve_program(child.executable.value_or(child.argv.front()));
  if (auto* failure = std::get_if<IoError>(&program)) return *failure;

  std::vector<std::string> argv_texts = child.argv;
  std::vector<std::string> env_texts = child_environment(child.extra_env);
  std::vector<char*> argv = c_strings(argv_texts);
  std::vector<char*> envp = c_strings(env_texts);

  auto opened = open_streams(child);
  if (auto* failure = std::get_if<IoError>(&opened)) return *failure;
  ChildStreams streams = std::move(std::get<ChildStreams>(opened));
  auto report = make_pipe();
  if (auto* failure = std::get_if<IoError>(&report)) return *failure;
  Pipe start_report = std::move(std::get<Pipe>(report));

  auto started = start_child(child, std::get<std::string>(program).c_str(), argv.data(),
                             envp.data(), streams, start_report);
  if (auto* failure = std::get_if<IoError>(&started)) return *failure;
  const pid_t pid = std::get<pid_t>(started);
  start_report.write_end.close();
  streams.out.write_end.close();
  streams.err.write_end.close();

  if (const std::optional<int> start_error = read_start_failure(start_report.read_end)) {
    wait_for_running_child(pid);
    return IoError::from_errno(*start_error);
  }

  ChildResult result;
  IoStatus read_failure;
  if (child.output_mode == Output::Capture) {
    read_failure = drain(streams.out.read_end, streams.err.read_end, result.stdout_text,
                         result.stderr_text, pid, child.own_process_group);
  }
  auto status = wait_for_running_child(pid);
  if (auto* failure = std::get_if<IoError>(&status)) return *failure;
  if (read_failure) return *read_failure;
  result.status = std::get<int>(status);
  return result;
}

}  // namespace orvalite::platform
