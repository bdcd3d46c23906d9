// The checks of a program's definitions whose faults Go would reject in the generated program:
// two definitions of one name, an enum member named twice, a method whose first parameter is not
// self, a `main` that takes parameters.

#include "semantic/checks.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "ast/name_hash.h"

namespace orvalite::semantic {

Diagnostic refusal(DiagnosticKind kind, std::string message, const ast::NodeToken& token) {
  const SourcePosition position = token.position();
  return Diagnostic{Phase::Semantic, kind, std::move(message) + " at " + position.text(), position};
}

namespace {

// A definition that takes a name at the top of the Go file; put into words only when two of
// them take one name.
struct TopLevelOwner {
  enum class Kind { Function, Class, Protocol, Enum };
  Kind kind;
  const ast::Identifier* name;

  std::string describe() const {
    const std::string quoted = "'" + name->value + "'";
    switch (kind) {
      case Kind::Function:
        return "function " + quoted;
      case Kind::Class:
        return "class " + quoted;
      case Kind::Protocol:
        return "protocol " + quoted;
      case Kind::Enum:
        return "enum " + quoted;
    }
    return quoted;
  }
};

// Two definitions that share a name (a class defined twice, a function and a class of one
// name). The names that the generator makes itself hold a mark that no source name does: only
// the program's own names can meet.
void check_top_level_names(const Definitions& definitions, std::vector<Diagnostic>& refusals) {
  using Kind = TopLevelOwner::Kind;
  std::vector<TopLevelOwner> owners;
  owners.reserve(definitions.written_functions.size() + definitions.class_definitions.size() +
                 definitions.protocol_definitions.size() + definitions.enum_definitions.size() +
                 definitions.repeated.size());
  for (const ast::FunctionStatement* function : definitions.written_functions) {
    owners.push_back({Kind::Function, &function->name});
  }
  for (const ast::ClassStatement* definition : definitions.class_definitions) {
    owners.push_back({Kind::Class, &definition->name});
  }
  for (const ast::ProtocolStatement* definition : definitions.protocol_definitions) {
    owners.push_back({Kind::Protocol, &definition->name});
  }
  for (const ast::EnumStatement* definition : definitions.enum_definitions) {
    owners.push_back({Kind::Enum, &definition->name});
  }
  for (const ast::Statement* statement : definitions.repeated) {
    if (const auto* definition = std::get_if<ast::ClassStatement>(&statement->node)) {
      owners.push_back({Kind::Class, &definition->name});
    } else if (const auto* definition = std::get_if<ast::EnumStatement>(&statement->node)) {
      owners.push_back({Kind::Enum, &definition->name});
    } else if (const auto* definition = std::get_if<ast::ProtocolStatement>(&statement->node)) {
      owners.push_back({Kind::Protocol, &definition->name});
    }
  }
  // In the order of the source, so that a clash is reported where the later definition stands.
  std::sort(owners.begin(), owners.end(), [](const TopLevelOwner& a, const TopLevelOwner& b) {
    return std::pair(a.name->token.line, a.name->token.column) <
           std::pair(b.name->token.line, b.name->token.column);
  });
  std::unordered_map<std::string_view, const TopLevelOwner*, ast::NameHash> by_name;
  by_name.reserve(owners.size());
  for (const TopLevelOwner& owner : owners) {
    const auto [found, first] = by_name.emplace(owner.name->value, &owner);
    if (first) continue;
    const TopLevelOwner& earlier = *found->second;
    const std::string earlier_position = earlier.name->token.position().text();
    if (earlier.kind == owner.kind) {
      refusals.push_back(refusal(DiagnosticKind::Duplicate,
                                 "second definition of " + owner.describe() +
                                     " (a class, enum or protocol is defined once; the first "
                                     "definition is at " +
                                     earlier_position + ")",
                                 owner.name->token));
    } else {
      refusals.push_back(refusal(DiagnosticKind::Duplicate,
                                 owner.describe() + " has the same name as " + earlier.describe() +
                                     " (defined at " + earlier_position + ")",
                                 owner.name->token));
    }
  }
}

void check_enum_members(const ast::EnumStatement& definition, std::vector<Diagnostic>& refusals) {
  std::unordered_set<std::string_view> member_names;
  for (const ast::EnumMember& member : definition.members) {
    if (!member_names.insert(member.name).second) {
      refusals.push_back(
          refusal(DiagnosticKind::Duplicate,
                  "duplicate member '" + member.name + "' in enum '" + definition.name.value + "'",
                  definition.token));
      return;
    }
  }
}

// The receiver of a method is the keyword self; a method that names its first parameter
// otherwise would have its arguments shifted by one.
void check_method_receivers(const ClassDefinition& described, std::vector<Diagnostic>& refusals) {
  for (const ast::FunctionStatement* method : described.written_methods) {
    if (!method->parameters.empty() && method->parameters.front().name.value != "self") {
      refusals.push_back(
          refusal(DiagnosticKind::Misplaced,
                  "the first parameter of method '" + method->name.value + "' must be self",
                  method->parameters.front().name.token));
      return;
    }
  }
}

}  // namespace

std::vector<Diagnostic> check_definitions(const Definitions& definitions) {
  std::vector<Diagnostic> refusals;
  check_top_level_names(definitions, refusals);
  for (const ast::EnumStatement* definition : definitions.enum_definitions) {
    check_enum_members(*definition, refusals);
  }
  for (const std::string& name : definitions.class_names) {
    check_method_receivers(definitions.classes.at(name), refusals);
  }
  // main is called with no arguments when the program does not call it itself, so it can then
  // take none.
  const ast::FunctionStatement* main_function = definitions.main_function;
  if (main_function != nullptr && !definitions.top_level_calls_main &&
      !main_function->parameters.empty()) {
    refusals.push_back(refusal(DiagnosticKind::Misplaced,
                               "'main' is called with no arguments and cannot take parameters",
                               main_function->parameters.front().name.token));
  }
  return refusals;
}

}  // namespace orvalite::semantic
