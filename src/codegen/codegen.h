#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ast/ast.h"
#include "diagnostics/diagnostic.h"
#include "semantic/model.h"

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

// The whole text of main.go for a program, from the analyzer's model of it, or every failure
// met in writing it. The program is one the analyzer has neither errors nor refusals for.
// Nothing is written to disk here: the driver writes the file.
std::variant<std::string, std::vector<Diagnostic>> generate_go(
    const ast::Program& program, const semantic::ProgramModel& model,
    const GenerateOptions& options);

// Whether generated Go reaches the runtime's float functions that come from the C library when
// the program is built with cgo: `**` and the math module. Only such a program pays for cgo and
// the system linker; every other one gives the same results without them.
bool uses_c_float_library(std::string_view go_text);

}  // namespace orvalite
