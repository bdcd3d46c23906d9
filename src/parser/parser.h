#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.h"
#include "lexer/lexer.h"

namespace orvalite {

// Builds the syntax tree from the lexer's tokens with a two-token window (current and next),
// collecting messages instead of stopping.
class Parser {
 public:
  explicit Parser(Lexer lexer);

  ast::Program parse_program();
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  Lexer lexer_;
  std::vector<std::string> errors_;
  // Implementation state follows (current and next token, nesting depth, ...).
};

struct ParseResult {
  ast::Program program;
  std::vector<std::string> errors;
};

// Lexes and parses a whole source text.
ParseResult parse_source(std::string_view source);

}  // namespace orvalite
