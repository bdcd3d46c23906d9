// What the program defines: its functions, its type definitions anywhere in the tree with the
// slots and method arities of each class, the parameter counts of its functions and methods, and
// the names that only imports bind.

#include "semantic/definitions.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ast/overloaded.h"
#include "ast/walk.h"
#include "semantic/blocks.h"

namespace orvalite::semantic {
namespace {

// Adds the attributes that `statements` assign through self, and those of nested blocks and
// nested functions (which share the method's self), to the class's slots. A nested class has
// a self of its own.
void collect_slots(std::span<const ast::Statement> statements, ClassDefinition& described) {
  for (const ast::Statement& statement : statements) {
    if (const auto* assign = std::get_if<ast::AssignStatement>(&statement.node)) {
      const auto* attribute = std::get_if<ast::AttributeTarget>(&assign->target.node);
      if (attribute != nullptr &&
          std::holds_alternative<ast::SelfExpression>(attribute->object->node) &&
          described.slot_index.emplace(attribute->attribute.value, described.slots.size()).second) {
        described.slots.push_back(attribute->attribute.value);
      }
    }
    if (std::holds_alternative<ast::ClassStatement>(statement.node)) continue;
    for_each_block(statement,
                   [&](std::span<const ast::Statement> block) { collect_slots(block, described); });
  }
}

std::size_t arity_without_self(const ast::FunctionStatement& method) {
  std::size_t arity = 0;
  for (const ast::Parameter& parameter : method.parameters) {
    arity += parameter.name.value != "self" ? 1 : 0;
  }
  return arity;
}

ClassDefinition describe_class(const ast::ClassStatement& definition) {
  ClassDefinition described;
  NameMap<std::size_t> written_index;
  for (const ast::FunctionStatement& method : definition.methods) {
    auto [earlier, first] =
        written_index.emplace(method.name.value, described.written_methods.size());
    if (!first) {
      described.written_methods[earlier->second] = nullptr;
      earlier->second = described.written_methods.size();
    }
    described.written_methods.push_back(&method);
    described.methods.insert(method.name.value);
    described.method_arity[method.name.value] = arity_without_self(method);
    collect_slots(method.body.statements, described);
  }
  std::erase(described.written_methods, nullptr);
  return described;
}

// Type definitions anywhere in the program, in order of appearance. A name that an earlier type
// definition has taken goes to `repeated`. `every_class` receives all classes, each after the
// classes nested in it.
void collect_type_definitions(std::span<const ast::Statement> statements, Definitions& found,
                              std::vector<const ast::ClassStatement*>& every_class) {
  const auto taken = [&](const std::string& name) {
    return found.enums.contains(name) || found.protocols.contains(name) ||
           found.classes.contains(name);
  };
  for (const ast::Statement& statement : statements) {
    if (const auto* definition = std::get_if<ast::EnumStatement>(&statement.node)) {
      if (taken(definition->name.value)) {
        found.repeated.push_back(&statement);
      } else {
        found.enum_definitions.push_back(definition);
        auto& members = found.enums[definition->name.value];
        for (const ast::EnumMember& member : definition->members) members.push_back(member.name);
      }
    } else if (const auto* definition = std::get_if<ast::ProtocolStatement>(&statement.node)) {
      if (taken(definition->name.value)) {
        found.repeated.push_back(&statement);
      } else {
        found.protocols.insert(definition->name.value);
        found.protocol_definitions.push_back(definition);
      }
    } else if (const auto* definition = std::get_if<ast::ClassStatement>(&statement.node)) {
      if (taken(definition->name.value)) {
        found.repeated.push_back(&statement);
      } else {
        found.class_definitions.push_back(definition);
        found.classes.emplace(definition->name.value, describe_class(*definition));
        found.class_names.push_back(definition->name.value);
      }
    }
    for_each_block(statement, [&](std::span<const ast::Statement> block) {
      collect_type_definitions(block, found, every_class);
    });
    if (const auto* definition = std::get_if<ast::ClassStatement>(&statement.node)) {
      every_class.push_back(definition);
    }
  }
}

void note_parameter_counts(const ast::Program& program,
                           std::span<const ast::ClassStatement* const> every_class,
                           NameMap<std::size_t>& counts) {
  std::size_t entries = program.statements.size();
  for (const ast::ClassStatement* definition : every_class) entries += definition->methods.size();
  counts.reserve(entries);
  for (const auto& statement : program.statements) {
    if (const auto* function = std::get_if<ast::FunctionStatement>(&statement.node)) {
      counts[function->name.value] = function->parameters.size();
    }
  }
  // Classes are declared at the top level wherever they stand, so every one counts. Recorded
  // from the last to the first, so that the first one's counts stay.
  for (auto definition = every_class.rbegin(); definition != every_class.rend(); ++definition) {
    for (const auto& method : (*definition)->methods) {
      counts[(*definition)->name.value + "." + method.name.value] = arity_without_self(method);
    }
  }
}

bool calls_main(const ast::Expression& expression);

bool any_calls_main(const std::vector<ast::Expression>& expressions) {
  for (const ast::Expression& expression : expressions) {
    if (calls_main(expression)) return true;
  }
  return false;
}

bool calls_main(const ast::Expression& expression) {
  return std::visit(
      Overloaded{
          [](const ast::CallExpression& node) {
            const auto* callee = std::get_if<ast::Identifier>(&node.function->node);
            bool keyword_calls_main = false;
            for (const ast::KeywordArgument& keyword : node.keywords) {
              keyword_calls_main = keyword_calls_main || calls_main(keyword.value);
            }
            return (callee && callee->value == "main") || calls_main(*node.function) ||
                   any_calls_main(node.arguments) || keyword_calls_main;
          },
          [](const ast::PrefixExpression& node) { return calls_main(*node.right); },
          [](const ast::InfixExpression& node) {
            return calls_main(*node.left) || calls_main(*node.right);
          },
          [](const ast::OneOf<ast::ListLiteral, ast::TupleLiteral, ast::SetLiteral> auto& node) {
            return any_calls_main(node.elements);
          },
          [](const ast::DictLiteral& node) {
            for (const ast::DictPair& pair : node.pairs) {
              if (calls_main(pair.key) || calls_main(pair.value)) return true;
            }
            return false;
          },
          [](const ast::IndexExpression& node) {
            return calls_main(*node.left) || calls_main(*node.index);
          },
          [](const ast::OneOf<ast::OrvExpression, ast::AwaitExpression> auto& node) {
            return calls_main(*node.expression);
          },
          [](const ast::MemberExpression& node) { return calls_main(*node.object); },
          [](const ast::OneOf<ast::SliceExpression, ast::ConditionalExpression,
                              ast::ComparisonChain, ast::Comprehension> auto& node) {
            bool found = false;
            ast::for_each_operand(
                node, [&](const ast::Expression& operand) { found = found || calls_main(operand); });
            return found;
          },
          // A lambda's body runs when the lambda is called, as a function's does.
          [](const ast::LambdaExpression&) { return false; },
          // A placeholder's call of main is not looked for.
          [](const ast::OneOf<ast::Identifier, ast::IntegerLiteral, ast::FloatLiteral,
                              ast::StringLiteral, ast::FStringLiteral, ast::BooleanLiteral,
                              ast::NoneLiteral, ast::SelfExpression> auto&) { return false; },
      },
      expression.node);
}

// Whether the top-level code calls `main` itself (a habit from other languages). Function
// bodies do not count.
bool top_level_calls_main(std::span<const ast::Statement> statements) {
  for (const ast::Statement& statement : statements) {
    const bool found = std::visit(
        Overloaded{
            [](const ast::ExpressionStatement& node) { return calls_main(node.expression); },
            [](const ast::AssignStatement& node) {
              bool found = calls_main(node.value);
              ast::for_each_target_expression(node.target, [&](const ast::Expression& read) {
                found = found || calls_main(read);
              });
              return found;
            },
            [](const ast::OneOf<ast::ReturnStatement, ast::RaiseStatement> auto& node) {
              return node.value && calls_main(*node.value);
            },
            [](const ast::IfStatement& node) {
              if (calls_main(*node.condition)) return true;
              for (const ast::ElifClause& clause : node.elif_clauses) {
                if (calls_main(clause.condition)) return true;
              }
              return false;
            },
            [](const ast::WhileStatement& node) { return calls_main(node.condition); },
            [](const ast::ForStatement& node) { return calls_main(*node.iterable); },
            [](const ast::MatchStatement& node) { return calls_main(node.subject); },
            [](const ast::WithStatement& node) { return calls_main(node.context); },
            [](const ast::AssertStatement& node) {
              return calls_main(node.condition) || (node.message && calls_main(*node.message));
            },
            // The error context's message and kind, the handlers' kinds and the enum members'
            // values are not looked into.
            [](const ast::OneOf<ast::FunctionStatement, ast::ErrorContextStatement,
                                ast::TryStatement, ast::BreakStatement, ast::ContinueStatement,
                                ast::ClassStatement, ast::ImportStatement, ast::EnumStatement,
                                ast::ProtocolStatement, ast::PassStatement,
                                ast::ScopeStatement> auto&) { return false; },
        },
        statement.node);
    if (found) return true;
    if (is_definition(statement)) continue;
    bool nested = false;
    for_each_block(statement, [&](std::span<const ast::Statement> block) {
      nested = nested || top_level_calls_main(block);
    });
    if (nested) return true;
  }
  return false;
}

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
      if (!first &&
          (found->second.module != imported.module || found->second.member != imported.member)) {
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

  // The statement's own bindings; those of the blocks inside it are found by the walk.
  void own_bindings(const ast::Statement& statement, bool only_direct) {
    for_each_binding(statement, true, true, [&](std::string_view name, bool direct) {
      if (direct || !only_direct) other(name);
    });
  }

  void statements(std::span<const ast::Statement> block, bool in_definition) {
    for (const ast::Statement& statement : block) {
      std::visit(
          Overloaded{
              [&](const ast::ImportStatement& node) { import(node, in_definition); },
              [&](const ast::FunctionStatement& node) { function(node, false); },
              [&](const ast::ClassStatement& node) {
                other(node.name.value);
                for (const ast::FunctionStatement& method : node.methods) function(method, true);
              },
              [&](const ast::OneOf<ast::EnumStatement, ast::ProtocolStatement> auto& node) {
                other(node.name.value);
              },
              // These bind names of their own: a loop variable, an `as` name, a capture.
              [&](const ast::OneOf<ast::ForStatement, ast::WithStatement, ast::TryStatement,
                                   ast::MatchStatement> auto&) { own_bindings(statement, false); },
              [&](const ast::OneOf<ast::AssignStatement,
                                   ast::ReturnStatement, ast::ExpressionStatement,
                                   ast::ErrorContextStatement, ast::RaiseStatement,
                                   ast::IfStatement, ast::WhileStatement, ast::BreakStatement,
                                   ast::ContinueStatement, ast::PassStatement,
                                   ast::ScopeStatement, ast::AssertStatement> auto&) {
                own_bindings(statement, true);
              },
          },
          statement.node);
      if (is_definition(statement)) continue;
      for_each_block(statement, [&](std::span<const ast::Statement> inner) {
        statements(inner, in_definition);
      });
    }
  }
};

NameMap<ImportedName> known_imports(const ast::Program& program) {
  ImportScan scan;
  scan.statements(program.statements, false);
  std::erase_if(scan.imports, [&](const auto& entry) { return scan.others.contains(entry.first); });
  return std::move(scan.imports);
}

}  // namespace

Definitions collect_definitions(const ast::Program& program) {
  Definitions found;
  // Room for as many functions and classes as there are top-level statements: a large
  // program's tables are made once instead of rehashed again and again as they fill.
  found.functions.reserve(program.statements.size());
  found.classes.reserve(program.statements.size());
  NameMap<std::size_t> written_index;
  written_index.reserve(program.statements.size());
  for (const ast::Statement& statement : program.statements) {
    const auto* function = std::get_if<ast::FunctionStatement>(&statement.node);
    if (function == nullptr) continue;
    auto [earlier, first] =
        written_index.emplace(function->name.value, found.written_functions.size());
    if (!first) {
      found.written_functions[earlier->second] = nullptr;
      earlier->second = found.written_functions.size();
    }
    found.written_functions.push_back(function);
    found.functions.insert(function->name.value);
  }
  if (const auto main = written_index.find("main"); main != written_index.end()) {
    found.main_function = found.written_functions[main->second];
    found.top_level_calls_main = top_level_calls_main(program.statements);
  }
  found.written_function_named.reserve(written_index.size());
  for (const auto& [name, index] : written_index) {
    found.written_function_named.emplace(name, found.written_functions[index]);
  }
  std::erase(found.written_functions, nullptr);

  std::vector<const ast::ClassStatement*> every_class;
  collect_type_definitions(program.statements, found, every_class);
  note_parameter_counts(program, every_class, found.parameter_counts);
  found.imported = known_imports(program);
  return found;
}

}  // namespace orvalite::semantic
