#pragma once

// Splits an interpolated string literal into literal text and placeholders. Each placeholder is
// lexed and parsed as one expression of the language, so the analyzer checks its names and the
// generator writes it like any other expression.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ast/ast.h"

namespace orvalite {

struct FStringPlaceholder {
  // The placeholder's expression text as written, white space trimmed.
  std::string text;
  // Absent when the text is not exactly one expression. Its tokens carry their places in the
  // source file, as every other node's do.
  std::optional<ast::Expression> expression;
  // "r", "s" or "a" for a trailing "!r", "!s" or "!a", otherwise empty (any other conversion
  // stays in the text, which then is no expression).
  std::string conversion;
  // The format spec after ':' (for example ".2f" or ">8"), empty when there is none.
  std::string format_spec;
  // Position of the placeholder's opening brace in the source. A plain string (prefix "i")
  // arrives with its escapes resolved, so there each escape before the brace counts as one
  // character and a line break inside the quotes as one column.
  std::uint64_t line = 0;
  std::uint64_t column = 0;
};

// Literal text as the program means it (escapes and doubled braces resolved), or a placeholder.
using FStringPiece = std::variant<std::string, FStringPlaceholder>;

std::vector<FStringPiece> split_fstring(const ast::FStringLiteral& literal);

// A field inside a placeholder's format spec ("{width}" in "{x:>{width}}"): its text, and its
// expression when the text is exactly one.
struct FormatSpecField {
  std::string_view text;
  std::optional<ast::Expression> expression;
};

// A format spec as its literal parts and fields, in order. A '{' without its '}' is literal
// text, and so is everything after it.
using FormatSpecPart = std::variant<std::string_view, FormatSpecField>;
std::vector<FormatSpecPart> split_format_spec(std::string_view spec);

namespace ast {
struct FStringSplit {
  std::vector<FStringPiece> pieces;
};
}  // namespace ast

// The literal's split, made on the first call and kept with the literal for later ones, so that
// the analyzer and the generator parse each placeholder once between them.
const std::vector<FStringPiece>& fstring_pieces(const ast::FStringLiteral& literal);

}  // namespace orvalite
