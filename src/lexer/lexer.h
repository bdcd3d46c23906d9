#pragma once

#include <string_view>
#include <vector>

#include "lexer/token.h"

namespace orvalite {

// Turns source text into tokens on demand. The text is decoded once into Unicode scalar values;
// positions count characters. Problems become ILLEGAL tokens.
class Lexer {
 public:
  explicit Lexer(std::string_view source);

  // The next token; EOF (repeatedly) once the input and the pending DEDENTs are used up.
  Token next_token();

 private:
  std::vector<char32_t> chars_;
  // Implementation state follows (position, indentation stack, pending tokens, ...).
};

}  // namespace orvalite
