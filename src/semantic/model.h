#pragma once

// The model of a program that the analyzer hands the generator: what the program defines and
// what it decides about names, computed once, so that the generator only reads it. The model
// borrows the syntax tree it describes, which must outlive it.

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ast/ast.h"
#include "ast/name_hash.h"

namespace orvalite::semantic {

// A set of names that a view of a name can look up without a string made for it.
using NameSet = std::unordered_set<std::string, ast::NameHash, std::equal_to<>>;
template <typename Value>
using NameMap = std::unordered_map<std::string, Value, ast::NameHash, std::equal_to<>>;

struct ClassDefinition {
  std::unordered_set<std::string> methods;
  // The parameter count (without self) of each method; of a method defined twice, the later
  // definition's, as it replaces the earlier one.
  std::unordered_map<std::string, std::size_t> method_arity;
  // The attributes that the class's methods assign through self, in order of first appearance.
  std::vector<std::string> slots;
  std::unordered_map<std::string, std::size_t> slot_index;
};

// What an import binds to a name: the module, or one of its members.
struct ImportedName {
  std::string module;
  std::string member;  // empty for the module itself
};

// Every definition of the program. Type definitions anywhere in the program count, as Go
// declares them at the top level of the file.
struct Definitions {
  // The top-level functions, and those of them that are written, in order: a function defined
  // twice is written once, as its last definition, which is what calls reach.
  NameSet functions;
  std::vector<const ast::FunctionStatement*> written_functions;
  // The written definition of `main`, if the program has one.
  const ast::FunctionStatement* main_function = nullptr;
  // Whether the top-level code calls `main` itself, so that the program must not call it again.
  bool top_level_calls_main = false;

  NameMap<ClassDefinition> classes;
  std::vector<std::string> class_names;     // in order of definition
  NameMap<std::vector<std::string>> enums;  // enum -> member names
  NameSet protocols;
  // The type definitions that are declared, in order of appearance; a later one whose name an
  // earlier type definition has taken is in `repeated` instead, never declared.
  std::vector<const ast::EnumStatement*> enum_definitions;
  std::vector<const ast::ProtocolStatement*> protocol_definitions;
  std::vector<const ast::ClassStatement*> class_definitions;
  std::vector<const ast::Statement*> repeated;

  // How many parameters each top-level function ("f") and each method ("Class.method", without
  // self) takes, so that a call with another count can be left to the run, which reports it. Of
  // classes with one name, the first that a walk of the tree finishes counts (a class nested in
  // another's method is finished before the class around it).
  NameMap<std::size_t> parameter_counts;

  // The names that nothing but imports outside definitions binds, all binding the same thing:
  // each holds that, or None while no import has run.
  NameMap<ImportedName> imported;
};

struct ProgramModel {
  Definitions definitions;
};

}  // namespace orvalite::semantic
