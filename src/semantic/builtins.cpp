/*
 * Finds a built-in by name through a hash index of the constant table, built once, on the first
 * call.
 */
#include "semantic/builtins.h"

#include <unordered_map>

#include "ast/name_hash.h"

namespace orvalite::builtins {

const Builtin* find(std::string_view name) {
  static const std::unordered_map<std::string_view, const Builtin*, ast::NameHash> by_name = [] {
    std::unordered_map<std::string_view, const Builtin*, ast::NameHash> entries;
    entries.reserve(TABLE.size());
    // Pointers into TABLE stay valid for the whole run, so callers may keep them.
    for (const Builtin& builtin : TABLE) entries.emplace(builtin.name, &builtin);
    return entries;
  }();
  const auto found = by_name.find(name);
  return found == by_name.end() ? nullptr : found->second;
}

}  // namespace orvalite::builtins
