#include <string>
#include <string_view>
#include <unordered_set>

#include "codegen/generator.h"

namespace orvalite::codegen {

namespace {

// Go keywords, the predeclared names that generated code relies on, the names that the generated
// file declares itself, and the temporaries of templates that enclose user code: a user name
// equal to one of them would change or break the Go text around it.
const std::unordered_set<std::string_view>& reserved_go_names() {
  static const std::unordered_set<std::string_view> names = {
      "break",    "case",    "chan",        "const",     "continue",   "default",
      "defer",    "else",    "fallthrough", "for",       "func",       "go",
      "goto",     "if",      "import",      "interface", "map",        "package",
      "range",    "return",  "select",      "struct",    "switch",     "type",
      "var",      "any",     "bool",        "int",       "int64",      "float64",
      "string",   "error",   "nil",         "true",      "false",      "panic",
      "make",     "recover", "len",         "append",    "ctx",        "fmt",
      "os",       "runtime", "globals",     "init",      "main",       "orvaliteMain",
      "r",        "err",     "ok",          "result",    "strKey",     "l",
      "f",        "v",       "left",        "right",     "wrappedErr", "_matchSubject",
      "exitCode", "_inElse", "_pending",
  };
  return names;
}

// The numbered temporaries of the control-code closures and loop labels (`_res1`, `_loop2`).
bool is_numbered_temporary(std::string_view name) {
  for (std::string_view prefix : {"_res", "_err", "_ctl", "_loop"}) {
    if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
        name.substr(prefix.size()).find_first_not_of("0123456789") == std::string_view::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string go_identifier(std::string_view name) {
  std::string text(name);
  if (reserved_go_names().contains(name) || is_numbered_temporary(name)) text += '_';
  return text;
}

std::string go_function_name(std::string_view name) {
  if (name == "main") return "orvaliteMain";
  return go_identifier(name);
}

}  // namespace orvalite::codegen
