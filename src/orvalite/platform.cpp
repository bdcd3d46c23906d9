#include "orvalite/platform.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>

extern char** environ;

namespace orvalite::platform {

namespace fs = std::filesystem;

namespace {

IoError last_error() { return IoError::from_errno(errno); }

IoError from_code(const std::error_code& error) { return IoError::from_errno(error.value()); }

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Descriptor() { close(); }

  int get() const { return fd_; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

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

// Reads both captured streams together until each reaches its end, so that a child filling one
// pipe never blocks while the other is being read.
IoStatus drain(Descriptor& out, Descriptor& err, std::string& out_text, std::string& err_text) {
  char buffer[65536];
  while (out.get() >= 0 || err.get() >= 0) {
    pollfd fds[2] = {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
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

// Ignores SIGINT and SIGQUIT for its lifetime, as a shell does while it waits for a job.
class InterruptShield {
 public:
  explicit InterruptShield(bool active) : active_(active) {
    if (!active_) return;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &saved_int_);
    sigaction(SIGQUIT, &ignore, &saved_quit_);
  }
  InterruptShield(const InterruptShield&) = delete;
  InterruptShield& operator=(const InterruptShield&) = delete;
  ~InterruptShield() {
    if (!active_) return;
    sigaction(SIGINT, &saved_int_, nullptr);
    sigaction(SIGQUIT, &saved_quit_, nullptr);
  }

 private:
  bool active_;
  struct sigaction saved_int_ = {};
  struct sigaction saved_quit_ = {};
};

// In the forked child: sends errno to the parent through `report` and ends.
[[noreturn]] void report_start_failure(int report) {
  const int code = errno;
  ssize_t ignored = write(report, &code, sizeof code);
  (void)ignored;
  _exit(127);
}

// In the forked child: only async-signal-safe calls until exec.
[[noreturn]] void exec_child(const ChildProcess& child, const char* program, char** argv,
                             char** envp, int stdin_fd, int stdout_fd, int stderr_fd, int report) {
  if (child.shield_from_interrupts) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
  }
  if (child.working_dir && chdir(child.working_dir->c_str()) != 0) report_start_failure(report);
  if (stdin_fd >= 0 && dup2(stdin_fd, STDIN_FILENO) < 0) report_start_failure(report);
  if (stdout_fd >= 0 && dup2(stdout_fd, STDOUT_FILENO) < 0) report_start_failure(report);
  if (stderr_fd >= 0 && dup2(stderr_fd, STDERR_FILENO) < 0) report_start_failure(report);
  execve(program, argv, envp);
  report_start_failure(report);
}

}  // namespace

IoResult<std::string> executable_path() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return last_error();
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

IoResult<std::string> current_dir() {
  std::error_code error;
  fs::path path = fs::current_path(error);
  if (error) return from_code(error);
  return path.string();
}

std::string temp_dir() {
  std::error_code error;
  fs::path path = fs::temp_directory_path(error);
  if (error) return "/tmp";
  return path.string();
}

std::string join(const std::string& head, const std::string& tail) {
  return (fs::path(head) / tail).string();
}

std::optional<std::string> parent_dir(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  if (parent.empty() || parent == fs::path(path)) return std::nullopt;
  return parent.string();
}

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool is_directory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool same_file(const std::string& first, const std::string& second) {
  struct stat a;
  struct stat b;
  return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

IoResult<std::string> read_file(const std::string& path) {
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return last_error();
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(file.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return last_error();
    if (count == 0) return content;
    content.append(buffer, static_cast<std::size_t>(count));
  }
}

IoStatus write_file(const std::string& path, const std::string& content) {
  Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (file.get() < 0) return last_error();
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t count = write(file.get(), content.data() + written, content.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return last_error();
    written += static_cast<std::size_t>(count);
  }
  return std::nullopt;
}

IoStatus create_dirs(const std::string& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) return from_code(error);
  return std::nullopt;
}

IoStatus remove_file(const std::string& path) {
  if (unlink(path.c_str()) != 0) return last_error();
  return std::nullopt;
}

IoStatus remove_tree(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return last_error();
  std::error_code error;
  fs::remove_all(path, error);
  if (error) return from_code(error);
  return std::nullopt;
}

IoStatus copy_file(const std::string& from, const std::string& to) {
  std::error_code error;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  if (error) return from_code(error);
  return std::nullopt;
}

IoStatus copy_tree(const std::string& from, const std::string& to) {
  if (auto failure = create_dirs(to)) return failure;
  std::error_code error;
  fs::directory_iterator entries(from, error);
  if (error) return from_code(error);
  for (const fs::directory_entry& entry : entries) {
    const std::string source = entry.path().string();
    const std::string target = join(to, entry.path().filename().string());
    IoStatus failure = is_directory(source) ? copy_tree(source, target) : copy_file(source, target);
    if (failure) return failure;
  }
  return std::nullopt;
}

void sleep_ms(std::uint64_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::optional<std::uint64_t> now_ms() {
  const auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  if (since_epoch.count() < 0) return std::nullopt;
  return static_cast<std::uint64_t>(since_epoch.count());
}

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

IoResult<ChildResult> run_child(const ChildProcess& child) {
  if (child.argv.empty()) return IoError::from_errno(EINVAL);
  auto program = resolve_program(child.argv.front());
  if (auto* failure = std::get_if<IoError>(&program)) return *failure;

  std::vector<std::string> argv_texts = child.argv;
  std::vector<std::string> env_texts = child_environment(child.extra_env);
  std::vector<char*> argv = c_strings(argv_texts);
  std::vector<char*> envp = c_strings(env_texts);

  Descriptor empty_input;
  if (child.stdin_mode == Stdin::Empty) {
    empty_input = Descriptor(open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (empty_input.get() < 0) return last_error();
  }
  Pipe out_pipe;
  Pipe err_pipe;
  if (child.output_mode == Output::Capture) {
    auto out = make_pipe();
    if (auto* failure = std::get_if<IoError>(&out)) return *failure;
    auto err = make_pipe();
    if (auto* failure = std::get_if<IoError>(&err)) return *failure;
    out_pipe = std::move(std::get<Pipe>(out));
    err_pipe = std::move(std::get<Pipe>(err));
  }
  auto report = make_pipe();
  if (auto* failure = std::get_if<IoError>(&report)) return *failure;
  Pipe start_report = std::move(std::get<Pipe>(report));

  InterruptShield shield(child.shield_from_interrupts);
  const pid_t pid = fork();
  if (pid < 0) return last_error();
  if (pid == 0) {
    exec_child(child, std::get<std::string>(program).c_str(), argv.data(), envp.data(),
               empty_input.get(), out_pipe.write_end.get(), err_pipe.write_end.get(),
               start_report.write_end.get());
  }
  start_report.write_end.close();
  out_pipe.write_end.close();
  err_pipe.write_end.close();

  int start_error = 0;
  ssize_t count;
  do {
    count = read(start_report.read_end.get(), &start_error, sizeof start_error);
  } while (count < 0 && errno == EINTR);
  if (count == static_cast<ssize_t>(sizeof start_error)) {
    wait_for(pid);
    return IoError::from_errno(start_error);
  }

  ChildResult result;
  IoStatus read_failure;
  if (child.output_mode == Output::Capture) {
    read_failure =
        drain(out_pipe.read_end, err_pipe.read_end, result.stdout_text, result.stderr_text);
  }
  auto status = wait_for(pid);
  if (auto* failure = std::get_if<IoError>(&status)) return *failure;
  if (read_failure) return *read_failure;
  result.status = std::get<int>(status);
  return result;
}

}  // namespace orvalite::platform
