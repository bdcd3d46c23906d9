#pragma once

// compile_source: one source file through every phase to an executable.

#include <optional>
#include <string>

#include "orvalite/errors.h"

namespace orvalite {

// The extension of the path's file name: the text after its last dot, when that dot is not the
// file name's first character. ".." has none.
std::optional<std::string> source_extension(const std::string& source);

// The output name used without -o: the file name without its last dot and extension, or
// "output" when that is not valid text.
std::string default_output_name(const std::string& source);

// Checks the extension, reads the source, parses, analyzes, generates .orval_build/main.go and
// builds it; returns the executable's full path. Error lists of the parser and the analyzer are
// printed here; every other failure is returned for the entry point to print.
Result<std::string> compile_source(const std::string& source,
                                   const std::optional<std::string>& output, bool verbose,
                                   bool keep_temp);

}  // namespace orvalite
