#pragma once

// The driver's error values: CompilerError (a failure of a step of the compilation), IoError (an
// operating-system failure), MessageError (a text only) and BoxedError, which owns any of them.

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace orvalite {

// An operating-system I/O error: an errno code with the system's message, or an error that
// carries its own text (code absent), such as a source that is not valid UTF-8.
struct IoError {
  std::optional<int> code;
  std::string text;

  static IoError from_errno(int code);
  static IoError with_text(std::string text);

  std::string display() const;
  std::string debug() const;
};

// The phases report Diagnostic values (diagnostics/diagnostic.h); the driver prints the parser's
// and the analyzer's itself, and the generator's first one becomes a CodeGenError.
struct CodeGenError {
  std::string message;
};
struct RuntimeError {
  std::string message;
};
struct IoErrorVariant {
  IoError error;
};
struct CompilationError {
  std::string message;
};

// The variant order is the variant number.
struct CompilerError {
  std::variant<CodeGenError, RuntimeError, IoErrorVariant, CompilationError> value;

  std::string display() const;
  std::string debug() const;
  // The IoError variant exposes its I/O error; every other variant has no cause.
  const IoError* cause() const;
};

struct MessageError {
  std::string text;
};

class BoxedError {
 public:
  BoxedError(CompilerError error) : error_(std::move(error)) {}
  BoxedError(IoError error) : error_(std::move(error)) {}
  BoxedError(MessageError error) : error_(std::move(error)) {}

  std::string display() const;
  const IoError* cause() const;

  // The lines printed under the failure's own: the place in the source that it concerns.
  const std::vector<std::string>& details() const { return details_; }
  BoxedError&& with_details(std::vector<std::string> details) && {
    details_ = std::move(details);
    return std::move(*this);
  }

 private:
  std::variant<CompilerError, IoError, MessageError> error_;
  std::vector<std::string> details_;
};

// A value or the failure that replaced it.
template <typename T>
using Result = std::variant<T, BoxedError>;

// Success, or the failure that ended the operation.
using Status = std::optional<BoxedError>;

}  // namespace orvalite
