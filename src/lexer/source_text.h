#pragma once

// The source text as the lexer holds it, for the files of src/lexer alone.

#include <cstddef>
#include <string>
#include <string_view>

namespace orvalite {

inline constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Zero bytes after the text: a scan stops at the first zero, and a peek up to two bytes past
// the next character stays inside the string.
inline constexpr std::size_t END_PADDING = 4;

// The source as the lexer reads it: without a leading byte-order mark, cut at the first zero
// byte, each maximal ill-formed piece replaced by U+FFFD (so a lead byte followed by a bad byte
// does not swallow that byte), then END_PADDING zero bytes.
std::string well_formed_source(std::string_view source);

}  // namespace orvalite
