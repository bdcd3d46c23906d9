#pragma once

// The classes of ASCII characters that the lexer's scans test, for the files of src/lexer alone.

#include <array>
#include <cstdint>

namespace orvalite {

enum CharClass : std::uint8_t {
  IDENT_START = 1,
  IDENT_PART = 2,
  DIGIT = 4,
  BLANK = 8,
};

// Indexed by byte; bytes of non-ASCII characters have no class.
inline constexpr std::array<std::uint8_t, 256> CHAR_CLASSES = [] {
  std::array<std::uint8_t, 256> classes{};
  for (char c = 'a'; c <= 'z'; ++c) {
    classes[c] = IDENT_START | IDENT_PART;
    classes[c - 'a' + 'A'] = IDENT_START | IDENT_PART;
  }
  classes['_'] = IDENT_START | IDENT_PART;
  for (char c = '0'; c <= '9'; ++c) {
    classes[c] = IDENT_PART | DIGIT;
  }
  for (char c : {' ', '\t', '\r'}) {
    classes[c] = BLANK;
  }
  return classes;
}();

inline bool has_class(char32_t c, CharClass char_class) {
  return c < 0x80 && (CHAR_CLASSES[c] & char_class) != 0;
}

inline bool has_class(char byte, CharClass char_class) {
  return (CHAR_CLASSES[static_cast<unsigned char>(byte)] & char_class) != 0;
}

inline bool is_quote(char32_t c) { return c == '"' || c == '\''; }

inline bool is_continuation_byte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace orvalite
