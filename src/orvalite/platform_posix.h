#pragma once

// What the files of the platform layer share, for them alone: errno as an IoError, and a
// descriptor that closes itself.

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "orvalite/errors.h"

namespace orvalite::platform {

inline IoError last_error() { return IoError::from_errno(errno); }

inline IoError from_code(const std::error_code& error) {
  return IoError::from_errno(error.value());
}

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
  // Closes now; the result tells whether the last writes reached the file.
  int close() {
    const int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return result;
  }

 private:
  int fd_ = -1;
};

}  // namespace orvalite::platform
