#pragma once

// Helpers of the code generator's tests: the Go text of a source program and pieces of it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "codegen/codegen.h"
#include "parser/parser.h"
#include "semantic/semantic.h"

namespace orvalite::testing_go {

// The whole main.go text of a source, or "error: {message}" when generation fails or the
// analyzer refuses the definitions, as the compiler reports both. The analyzer's other messages
// are not looked at: the generator writes what it is given.
inline std::string go_text(std::string_view source, std::string source_name = "prog.orv") {
  ParseResult parsed = parse_source(source);
  for (const Diagnostic& error : parsed.errors) ADD_FAILURE() << "parse error: " << error.message;
  const Analysis analysis = analyze(parsed.program);
  if (!analysis.refusals.empty()) {
    return "error: Code generation error: " + analysis.refusals.front().message;
  }
  auto generated =
      generate_go(parsed.program, analysis.model, GenerateOptions{std::move(source_name)});
  // The first failure, worded as the compiler prints it.
  if (auto* failures = std::get_if<std::vector<Diagnostic>>(&generated)) {
    return "error: Code generation error: " + failures->front().message;
  }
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

// A function's lines without those that keep its depth of calls for the recursion limit, which
// every function has and RecursionLimit checks: `runtime.Enter()`, the try statement's
// `_depth` lines, and `return runtime.Leave(X)`, shown as `return X`.
inline std::string without_depth_counting(const std::string& body) {
  std::string result;
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find('\n', start);
    if (end == std::string::npos) end = body.size();
    std::string_view line(body.data() + start, end - start);
    start = end + 1;
    const std::size_t code = line.find_first_not_of('\t');
    const std::string_view text = code == std::string_view::npos ? "" : line.substr(code);
    if (text == "runtime.Enter()" || text == "_depth := runtime.Depth()" ||
        text == "runtime.RestoreDepth(_depth)") {
      continue;
    }
    constexpr std::string_view LEAVE = "return runtime.Leave(";
    if (text.starts_with(LEAVE) && text.ends_with(')')) {
      result.append(line.substr(0, code));
      result += "return ";
      result.append(text.substr(LEAVE.size(), text.size() - LEAVE.size() - 1));
    } else {
      result.append(line);
    }
    result += '\n';
  }
  return result;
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
