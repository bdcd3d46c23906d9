/*
 * Renders the driver's error values as text. For a CompilerError, display and debug visit the
 * variant and let a held IoError render itself; BoxedError passes display on to whichever error it
 * owns. The cause methods follow the same path but yield a pointer into the error object instead
 * of text.
 */
#include "orvalite/errors.h"

#include <cstring>
#include <string>

#include "ast/overloaded.h"

namespace orvalite {

namespace {

// The text between double quotes, with quotes, backslashes and line breaks escaped so that the
// debug text stays on one line.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      // Other bytes pass through unchanged, so multi-byte UTF-8 text survives.
      default:
        out += c;
    }
  }
  return out + "\"";
}

}  // namespace

// A later strerror call may overwrite its buffer, so the text is copied into the std::string at
// once.
IoError IoError::from_errno(int code) { return IoError{code, std::strerror(code)}; }

IoError IoError::with_text(std::string text) { return IoError{std::nullopt, std::move(text)}; }

std::string IoError::display() const {
  // Code 2 with the text "No such file" gives "No such file (os error 2)"; without a code the text
  // stands alone.
  if (!code) return text;
  return text + " (os error " + std::to_string(*code) + ")";
}

std::string IoError::debug() const {
  if (!code) return "Custom { error: " + quoted(text) + " }";
  return "Os { code: " + std::to_string(*code) + ", message: " + quoted(text) + " }";
}

std::string CompilerError::display() const {
  return std::visit(Overloaded{
                        [](const CodeGenError& e) { return "Code generation error: " + e.message; },
                        [](const RuntimeError& e) { return "Runtime error: " + e.message; },
                        [](const IoErrorVariant& e) { return "IO error: " + e.error.display(); },
                        [](const CompilationError& e) { return "Compilation error: " + e.message; },
                    },
                    value);
}

std::string CompilerError::debug() const {
  auto plain = [](const char* name, const std::string& message) {
    return std::string(name) + " { message: " + quoted(message) + " }";
  };
  return std::visit(
      Overloaded{
          [&](const CodeGenError& e) { return plain("CodeGenError", e.message); },
          [&](const RuntimeError& e) { return plain("RuntimeError", e.message); },
          [](const IoErrorVariant& e) { return "IoError(" + e.error.debug() + ")"; },
          [&](const CompilationError& e) { return plain("CompilationError", e.message); },
      },
      value);
}

const IoError* CompilerError::cause() const {
  // The pointer refers into this object, so it is valid only while the object lives and its value
  // is not replaced.
  if (const auto* io = std::get_if<IoErrorVariant>(&value)) return &io->error;
  return nullptr;
}

std::string BoxedError::display() const {
  return std::visit(Overloaded{
                        [](const CompilerError& e) { return e.display(); },
                        [](const IoError& e) { return e.display(); },
                        [](const MessageError& e) { return e.text; },
                    },
                    error_);
}

const IoError* BoxedError::cause() const {
  // An IoError owned directly is itself the failure, so only one wrapped in a CompilerError counts
  // as a cause. The return types are written out because a bare nullptr would give those lambdas a
  // different type, which std::visit rejects.
  return std::visit(Overloaded{
                        [](const CompilerError& e) { return e.cause(); },
                        [](const IoError&) -> const IoError* { return nullptr; },
                        [](const MessageError&) -> const IoError* { return nullptr; },
                    },
                    error_);
}

}  // namespace orvalite
