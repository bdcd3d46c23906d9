#pragma once

// Helpers of the code generator's tests: the Go text of a source program and pieces of it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "codegen/codegen.h"
#include "parser/parser.h"

namespace orvalite::testing_go {

// The whole main.go text of a source, or "error: {message}" when generation fails.
inline std::string go_text(std::string_view source, std::string source_name = "prog.orv") {
  ParseResult parsed = parse_source(source);
  for (const std::string& message : parsed.errors) ADD_FAILURE() << "parse error: " << message;
  auto generated = generate_go(parsed.program, GenerateOptions{std::move(source_name)});
  if (auto* failure = std::get_if<CompilerError>(&generated)) return "error: " + failure->display();
  return std::get<std::string>(generated);
}

// The lines between the line that starts with `header` and the next "}" at the start of a line.
inline std::string body_of(const std::string& text, std::string_view header) {
  // Appending rather than `"\n" + std::string(header)`, which GCC 12 at -O3 warns about
  // (-Wrestrict) although nothing overlaps.
  std::string line_start = "\n";
  line_start += header;
  std::size_t start = text.find(line_start);
  if (start == std::string::npos) return "no line starts with " + std::string(header);
  start = text.find('\n', start + 1) + 1;
  std::size_t end = text.find("\n}\n", start - 1);
  return text.substr(start, end + 1 - start);
}

// Expected Go text written with four spaces for each leading tab, as the tests spell it.
inline std::string tabs(std::string_view text) {
  if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  std::string result;
  bool line_start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (line_start && text.substr(i, 4) == "    ") {
      result += '\t';
      i += 3;
      continue;
    }
    line_start = text[i] == '\n';
    result += text[i];
  }
  return result;
}

}  // namespace orvalite::testing_go
