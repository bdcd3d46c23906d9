#pragma once

// Splits the token of an interpolated string literal into literal text and placeholders. Each
// placeholder, and each field of its format spec, is lexed and parsed as one expression of the
// language, its tokens placed where they stand in the source, so that the tree holds it like any
// other expression.

#include <vector>

#include "ast/ast.h"
#include "diagnostics/diagnostic.h"
#include "lexer/token.h"

namespace orvalite {

struct FStringSplit {
  std::vector<ast::FStringPart> parts;
  // One for each placeholder that is not exactly one expression, or that holds a field in its
  // format spec that is not, in order, at the placeholder's opening brace; such a placeholder
  // leaves no part.
  std::vector<Diagnostic> errors;
};

// `token` is an FSTRING token; `depth` is how many expressions enclose it, which the nesting of
// its placeholders' expressions adds to.
FStringSplit split_fstring(const Token& token, int depth);

}  // namespace orvalite
