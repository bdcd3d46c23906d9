#pragma once

// From a source file to an executable: reading the source, every phase, and the Go build.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orvalite/errors.h"
#include "orvalite/go_build.h"
#include "orvalite/source_picture.h"

namespace orvalite {

// The largest source the compiler reads.
inline constexpr std::uint64_t MAX_SOURCE_BYTES = std::uint64_t{256} * 1024 * 1024;

// The extension of the path's file name: the text after its last dot, when that dot is not the
// file name's first character. ".." has none.
std::optional<std::string> source_extension(const std::string& source);

// The output name used without -o: the file name without its last dot and extension, or
// "output" when that is not valid text.
std::string default_output_name(const std::string& source);

// The path that the generated line directives name: absolute, with "/./" where the name the
// user gave starts, so that a traceback shows that name; empty when it is not valid UTF-8.
std::string directive_path(const std::string& source);

// Checks the extension and reads the source: a regular file of at most MAX_SOURCE_BYTES, in
// UTF-8. Returns its text.
Result<std::string> read_source(const std::string& source);

// The messages of the diagnostics under their heading, on standard error, each followed by the
// picture of its place in the source; a long list is cut short.
void print_error_block(const char* heading, const std::vector<Diagnostic>& diagnostics,
                       const SourceText& source);

// Every phase from the source text to the Go text, run on the compiler's large stack, in memory
// only. Error lists of the parser and the analyzer are printed here; every other failure is
// returned.
Result<std::string> go_text_of(const std::string& source, const std::string& text, bool verbose);

// Parses, analyzes, generates Go and builds it into the target. Error lists of the parser and
// the analyzer are printed here; every other failure is returned for the entry point to print.
Status build_program(const std::string& source, const std::string& text,
                     BuildOutput output);

// The compile command: checks the output name, reads the source and builds the executable.
Status compile_source(const std::string& source, const std::optional<std::string>& output,
                      bool verbose, bool keep_temp);

}  // namespace orvalite
