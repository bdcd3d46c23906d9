// Names that can only hold what an import binds, so that calls of module functions through them
// are written as direct calls.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "codegen/blocks.h"
#include "codegen/generator.h"

namespace orvalite::codegen {
namespace {

// Collects the imports outside definitions (`imports`) and every other binding of a name
// anywhere in the program (`others`): assignments, loop, `as` and match names, parameters and
// definitions, and imports inside definitions.
struct ImportScan {
  NameMap<ImportedName> imports;
  NameSet others;

  void other(std::string_view name) { others.emplace(name); }

  void import(const ast::ImportStatement& node, bool in_definition) {
    const auto bind = [&](const std::string& name, ImportedName imported) {
      if (in_definition) {
        other(name);
        return;
      }
      const auto [found, first] = imports.emplace(name, imported);
      // Two imports that bind one name to different things: the name holds either.
      if (!first && (found->second.module != imported.module ||
                     found->second.member != imported.member)) {
        other(name);
      }
    };
    if (node.names.empty()) {
      bind(node.alias ? *node.alias : node.module, {node.module, {}});
      return;
    }
    for (const std::string& name : node.names) {
      // What `*` binds is left to the names that the rest of the program is checked against.
      if (name != "*") bind(name, {node.module, name});
    }
  }

  // A method's name binds nothing; a function's does.
  void function(const ast::FunctionStatement& node, bool is_method) {
    if (!is_method) other(node.name.value);
    for (const ast::Parameter& parameter : node.parameters) other(parameter.name.value);
    statements(node.body.statements, true);
  }

  void statements(std::span<const ast::Statement> block, bool in_definition) {
    for (const ast::Statement& statement : block) {
      std::visit(
          [&](const auto& node) {
            using Node = std::decay_t<decltype(node)>;
            if constexpr (std::is_same_v<Node, ast::ImportStatement>) {
              import(node, in_definition);
            } else if constexpr (std::is_same_v<Node, ast::FunctionStatement>) {
              function(node, false);
            } else if constexpr (std::is_same_v<Node, ast::ClassStatement>) {
              other(node.name.value);
              for (const ast::FunctionStatement& method : node.methods) function(method, true);
            } else if constexpr (std::is_same_v<Node, ast::EnumStatement> ||
                                 std::is_same_v<Node, ast::ProtocolStatement>) {
              other(node.name.value);
            } else {
              // The statement's own bindings; those of the blocks inside it come below.
              for_each_binding(statement, true, true, [&](std::string_view name, bool direct) {
                if (direct || std::is_same_v<Node, ast::ForStatement> ||
                    std::is_same_v<Node, ast::WithStatement> ||
                    std::is_same_v<Node, ast::TryStatement> ||
                    std::is_same_v<Node, ast::MatchStatement>) {
                  other(name);
                }
              });
            }
          },
          statement.node);
      if (is_definition(statement)) continue;
      for_each_block(statement, [&](std::span<const ast::Statement> inner) {
        statements(inner, in_definition);
      });
    }
  }
};

}  // namespace

NameMap<ImportedName> known_imports(const ast::Program& program) {
  ImportScan scan;
  scan.statements(program.statements, false);
  std::erase_if(scan.imports, [&](const auto& entry) { return scan.others.contains(entry.first); });
  return std::move(scan.imports);
}

const char* direct_module_function(std::string_view module, std::string_view member) {
  static constexpr std::array<std::pair<std::string_view, const char*>, 13> MATH = {{
      {"sqrt", "runtime.MathSqrt"},
      {"fabs", "runtime.MathFabs"},
      {"exp", "runtime.MathExp"},
      {"log2", "runtime.MathLog2"},
      {"log10", "runtime.MathLog10"},
      {"sin", "runtime.MathSin"},
      {"cos", "runtime.MathCos"},
      {"tan", "runtime.MathTan"},
      {"asin", "runtime.MathAsin"},
      {"acos", "runtime.MathAcos"},
      {"atan", "runtime.MathAtan"},
      {"degrees", "runtime.MathDegrees"},
      {"radians", "runtime.MathRadians"},
  }};
  if (module != "math") return nullptr;
  for (const auto& [name, function] : MATH) {
    if (name == member) return function;
  }
  return nullptr;
}

}  // namespace orvalite::codegen
