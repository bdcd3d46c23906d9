#pragma once

// How the lexer reads characters, defined here so that every file of src/lexer that scans has
// them inline: they run once for each character of the source.

#include <cstdint>
#include <string_view>

#include "lexer/lexer.h"

namespace orvalite {

// The text is well-formed and holds no zero byte before the padding, so a zero lead byte is the
// end, where the byte index stays while the character index goes on growing.
inline void Lexer::read_char() {
  position_ = read_position_;
  ++read_position_;
  byte_ = next_byte_;
  const auto* bytes = reinterpret_cast<const unsigned char*>(source_.data()) + byte_;
  const unsigned char lead = bytes[0];
  if (lead < 0x80) {
    ch_ = lead;
    next_byte_ = byte_ + (lead != 0 ? 1 : 0);
  } else if (lead < 0xE0) {
    ch_ = (char32_t{lead & 0x1Fu} << 6) | (bytes[1] & 0x3Fu);
    next_byte_ = byte_ + 2;
  } else if (lead < 0xF0) {
    ch_ = (char32_t{lead & 0x0Fu} << 12) | (char32_t{bytes[1] & 0x3Fu} << 6) | (bytes[2] & 0x3Fu);
    next_byte_ = byte_ + 3;
  } else {
    ch_ = (char32_t{lead & 0x07u} << 18) | (char32_t{bytes[1] & 0x3Fu} << 12) |
          (char32_t{bytes[2] & 0x3Fu} << 6) | (bytes[3] & 0x3Fu);
    next_byte_ = byte_ + 4;
  }
  if (ch_ == '\n') {
    ++line_;
    newline_column_ = column_ + 1;
    column_ = 0;
  } else {
    ++column_;
  }
}

inline void Lexer::advance_on_line(std::uint64_t end, std::uint64_t count) {
  column_ += count - 1;
  read_position_ = position_ + count;
  next_byte_ = end;
  read_char();
}

inline char32_t Lexer::peek_byte(std::uint64_t ahead) const {
  return static_cast<unsigned char>(source_[next_byte_ + ahead]);
}

inline Lexer::Mark Lexer::mark() const { return Mark{line_, column_, position_, byte_}; }

inline std::string_view Lexer::text_between(std::uint64_t begin_byte,
                                            std::uint64_t end_byte) const {
  return std::string_view(source_.data() + begin_byte, end_byte - begin_byte);
}

}  // namespace orvalite
