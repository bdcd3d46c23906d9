#pragma once

#include <string>
#include <variant>

#include "ast/ast.h"
#include "orvalite/errors.h"

namespace orvalite {

struct GenerateOptions {
  // The source file's name as the user gave it; error-context locations name it.
  std::string source_name;
  // The source file's absolute path, written in the line directives that make Go's own
  // messages and the runtime's tracebacks name source positions; empty writes none. The
  // runtime shows the part after the first "/./" as the file's name, so a name given relative
  // to the working directory is passed as "{working directory}/./{name}".
  std::string source_path = {};
};

// The whole text of main.go for a program, or a CodeGenError.
std::variant<std::string, CompilerError> generate_go(const ast::Program& program,
                                                     const GenerateOptions& options);

}  // namespace orvalite
