// Any bytes at all go through the lexer and the parser, and the tree they give is written out
// by the tree dump, which walks every node. The driver rejects invalid UTF-8 before lexing, but
// the lexer and parser are a library and must answer any input with a tree or messages: never a
// crash, a hang or a read outside the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ast/dump.h"
#include "parser/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const orvalite::ParseResult parsed = orvalite::parse_source(source);
  (void)orvalite::ast::dump(parsed.program);
  return 0;
}
