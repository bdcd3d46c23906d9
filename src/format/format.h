#pragma once

// The canonical layout of a program: `orvalite fmt`. Only the layout changes (indentation,
// spaces between tokens, blank lines, the place of comments); the tokens stay what they were.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "diagnostics/diagnostic.h"

namespace orvalite {

// A layout that would have changed the tokens, which is a fault of the formatter: the text is
// then left as it is.
struct FormatFault {
  std::string message;
};

// The source laid out canonically, or the parser's diagnostics when it does not parse (a
// program is formatted only when it parses, so that a mistake is not laid out as if meant).
// The result is lexed again and must give the source's tokens.
std::variant<std::string, std::vector<Diagnostic>, FormatFault> format_source(
    std::string_view source);

}  // namespace orvalite
