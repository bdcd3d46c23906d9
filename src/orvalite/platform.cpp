// The platform layer, split by concern: this process (its executable, working folder, user,
// clock and a thread with a large stack) here, files and folders in platform_files.cpp, child
// processes and the ending signals in platform_processes.cpp.

#include "orvalite/platform.h"

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <system_error>
#include <thread>

#include "orvalite/platform_posix.h"

namespace orvalite::platform {

namespace fs = std::filesystem;

// readlink neither ends the text with a null nor reports that it was cut, so a result that fills
// the buffer counts as cut and is read again at twice the size. A path of 300 bytes fills the
// first 256, then fits in 512 and is trimmed to 300.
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

uid_t current_user() { return geteuid(); }

void sleep_ms(std::uint64_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::optional<std::uint64_t> now_ms() {
  const auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  if (since_epoch.count() < 0) return std::nullopt;
  return static_cast<std::uint64_t>(since_epoch.count());
}

namespace {

// Lives on the caller's stack and is shared with the thread by pointer, which holds because the
// caller joins the thread before returning.
struct StackWork {
  const std::function<void()>* work;
  std::exception_ptr failure;
};

void* run_stack_work(void* argument) {
  auto* stack_work = static_cast<StackWork*>(argument);
  try {
    (*stack_work->work)();
  } catch (...) {
    // An exception leaving a thread's start function would end the process, so it is kept for the
    // caller to rethrow after the join.
    stack_work->failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

void run_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  bool started = false;
  StackWork stack_work{&work, nullptr};
  if (pthread_attr_init(&attributes) == 0) {
    pthread_t thread;
    started = pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
              pthread_create(&thread, &attributes, run_stack_work, &stack_work) == 0;
    pthread_attr_destroy(&attributes);
    if (started) pthread_join(thread, nullptr);
  }
  // Here the thread never started, so the work has not run yet and runs just once; its exceptions
  // reach the caller directly.
  if (!started) {
    work();
    return;
  }
  if (stack_work.failure) std::rethrow_exception(stack_work.failure);
}

}  // namespace orvalite::platform
