// Writes a Go file that refers to every runtime function the built-in table names, each as a
// value of the function type that the generated code calls it as. check_runtime.sh compiles it
// against the runtime, so a table entry naming a function the runtime lacks, or one whose
// signature the generated calls do not fit, fails the test; running it imports every module that
// programs may import.

#include <iostream>
#include <string_view>

#include "semantic/builtins.h"

namespace {

using orvalite::builtins::Kind;

// The Go type of the kind's runtime functions; empty for the kinds that name none.
std::string_view go_function_type(Kind kind) {
  switch (kind) {
    case Kind::Print:
      return "func(...any)";
    case Kind::Input:
    case Kind::Range:
    case Kind::Enumerate:
    case Kind::Zip:
      return "func(...any) any";
    case Kind::Len:
      return "func(...any) (int64, error)";
    case Kind::Open:
      return "func(...any) (*runtime.File, error)";
    case Kind::Converting:
    case Kind::StringFunction:
      return "func(...any) (any, error)";
    case Kind::Calling:
      return "func(*runtime.Ctx, ...any) (any, error)";
    case Kind::TypeTest:
    case Kind::Super:
    case Kind::ErrorKind:
    case Kind::ExceptOnlyKind:
      break;
  }
  return {};
}

}  // namespace

int main() {
  std::cout << "package main\n\nimport \"orvalite/runtime\"\n\nvar (\n";
  for (const auto& builtin : orvalite::builtins::TABLE) {
    const std::string_view type = go_function_type(builtin.kind);
    if (type.empty()) continue;
    std::cout << "\t_ " << type << " = runtime." << builtin.runtime_function << '\n';
  }
  // Running it imports each module the analyzer accepts: a module the runtime lacks panics.
  std::cout << ")\n\nfunc main() {\n\tfor _, name := range []string{";
  for (std::string_view module : orvalite::builtins::MODULES) std::cout << '"' << module << "\", ";
  std::cout << "} {\n\t\truntime.Import(name)\n\t}\n}\n";
  return std::cout.good() ? 0 : 1;
}
