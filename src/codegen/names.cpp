#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "codegen/generator.h"

namespace orvalite::codegen {

namespace {

// Go keywords, the predeclared names that generated code relies on, the names that the generated
// file declares itself, and the temporaries of templates that enclose user code: a user name
// equal to one of them would change or break the Go text around it.
constexpr auto RESERVED_GO_NAMES = std::to_array<std::string_view>({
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
    "exitCode", "_inElse", "_pending",    "uint64",     "_depth",
});

// For each first byte, bit n is set when a reserved name of n bytes starts with it: most user
// names are told apart by that alone, before any string is compared.
constexpr std::array<std::uint32_t, 128> RESERVED_FIRST_BYTE_LENGTHS = [] {
  std::array<std::uint32_t, 128> lengths{};
  for (std::string_view name : RESERVED_GO_NAMES) {
    lengths[static_cast<unsigned char>(name.front())] |= std::uint32_t{1} << name.size();
  }
  return lengths;
}();

bool is_reserved_go_name(std::string_view name) {
  const auto first = name.empty() ? 0 : static_cast<unsigned char>(name.front());
  if (first >= 128 || name.size() >= 32 ||
      (RESERVED_FIRST_BYTE_LENGTHS[first] >> name.size() & 1) == 0) {
    return false;
  }
  static const std::unordered_set<std::string_view, ast::NameHash> names(RESERVED_GO_NAMES.begin(),
                                                                         RESERVED_GO_NAMES.end());
  return names.contains(name);
}

// The numbered temporaries of the control-code closures, loop labels, method dispatchers and
// attribute accessors and type tests, and the operands of chained comparisons (`_res1`,
// `_loop2`, `_call3`, `_arg1`, `_get4`, `_set5`, `_is6`, `_cmp7`).
bool is_numbered_temporary(std::string_view name) {
  for (std::string_view prefix : {"_res", "_err", "_ctl", "_loop", "_call", "_arg", "_get", "_set", "_is", "_cmp"}) {
    if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
        name.substr(prefix.size()).find_first_not_of("0123456789") == std::string_view::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool is_go_identifier_as_written(std::string_view name) {
  return !is_reserved_go_name(name) && !(name.starts_with('_') && is_numbered_temporary(name));
}

void append_go_identifier(std::string& out, std::string_view name) {
  out += name;
  if (!is_go_identifier_as_written(name)) out += NAME_MARK;
}

std::string go_method_name(std::string_view name) {
  std::string text;
  if (!name.empty() && name.front() >= 'a' && name.front() <= 'z') {
    text += static_cast<char>(name.front() - 'a' + 'A');
    text += name.substr(1);
  } else {
    text += "M";
    text += NAME_MARK;
    text += name;
  }
  return text;
}

std::string inherited_method_name(std::string_view owner, std::string_view method) {
  std::string text(NAME_MARK);
  text += owner;
  text += NAME_MARK;
  text += method;
  return text;
}

std::string constructor_name(std::string_view class_name) {
  std::string text(class_name);
  text += NAME_MARK;
  text += NAME_MARK;
  text += "new";
  return text;
}

std::string enum_member_constant(std::string_view enum_name, std::string_view member) {
  std::string text(enum_name);
  text += NAME_MARK;
  text += member;
  return text;
}

std::string enum_names_table(std::string_view enum_name) {
  std::string text(enum_name);
  text += NAME_MARK;
  text += NAME_MARK;
  text += "names";
  return text;
}

std::string go_identifier(std::string_view name) {
  std::string text;
  append_go_identifier(text, name);
  return text;
}

void append_number(std::string& out, std::int64_t value) {
  char digits[20];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

std::string go_function_name(std::string_view name) {
  if (name == "main") return "orvaliteMain";
  return go_identifier(name);
}

bool is_go_function_name_as_written(std::string_view name) {
  return name != "main" && is_go_identifier_as_written(name);
}

}  // namespace orvalite::codegen
