#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/token.h"

namespace orvalite {

// Turns source text into tokens on demand. The text is decoded once into Unicode scalar values;
// positions count characters. Problems become ILLEGAL tokens.
//
// A byte-order mark at the very start is dropped, the first U+0000 ends the input, and a byte
// sequence that is not UTF-8 becomes U+FFFD (and so an ILLEGAL token), so any bytes can be lexed.
class Lexer {
 public:
  explicit Lexer(std::string_view source);

  // The next token; EOF (repeatedly) once the input and the pending DEDENTs are used up.
  Token next_token();

 private:
  // Where a token starts: line and column from 1, offset into the character array.
  struct Mark {
    std::uint64_t line;
    std::uint64_t column;
    std::uint64_t offset;
  };

  void read_char();
  // The character `ahead` places after the current one; 0 past the end.
  char32_t peek_char(std::uint64_t ahead = 0) const;
  Mark mark() const;
  // The source text of the characters [begin, end), clamped to the input, as UTF-8.
  std::string text_between(std::uint64_t begin, std::uint64_t end) const;
  void skip_to_line_end();

  std::optional<Token> line_start();
  Token end_of_input(Mark at);
  Token identifier(Mark at);
  Token number(Mark at);
  Token quoted_string(char32_t quote, Mark at);
  Token triple_quoted_string(char32_t quote, Mark at);
  Token interpolated_string(char32_t quote, Mark at);
  Token triple_interpolated_string(char32_t quote, Mark at);
  Token operator_or_illegal(Mark at);

  std::vector<char32_t> chars_;
  std::uint64_t position_ = 0;
  std::uint64_t read_position_ = 0;
  char32_t ch_ = 0;
  std::uint64_t line_ = 1;
  std::uint64_t column_ = 0;
  // Open indentation widths, strictly increasing; the bottom 0 is never removed.
  std::vector<std::uint64_t> indent_stack_{0};
  std::uint64_t pending_dedents_ = 0;
  bool at_line_start_ = false;
};

}  // namespace orvalite
