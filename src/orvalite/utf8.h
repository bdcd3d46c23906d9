#pragma once

// UTF-8 checks for text that comes from outside: source files, tool output, file-system paths.

#include <string>
#include <string_view>

namespace orvalite {

bool is_valid_utf8(std::string_view bytes);

// The bytes as text, with every invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace orvalite
