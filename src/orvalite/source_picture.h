#pragma once

// The place of a compile error as the user reads it: the file, line and column, the source line
// and a caret under the column, with the hint beside the caret.
//
//     --> todo.orv:3:14
//      |
//    3 | def add(item)
//      |              ^ add ':' at the end of the header

#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/diagnostic.h"

namespace orvalite {

// The source that diagnostics point into: its name as the user gave it, and its text.
struct SourceText {
  std::string_view name;
  std::string_view text;
};

// How many terminal columns a character takes: two for the wide characters of East Asian
// scripts and emoji, none for a combining mark, one for the others.
int display_width(char32_t character);

// The lines that follow a diagnostic's message: none when it has no position. The caret and
// the labels are painted as the colour rule says.
std::vector<std::string> source_picture(const Diagnostic& diagnostic, const SourceText& source);

}  // namespace orvalite
