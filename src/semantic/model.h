#pragma once

// The model of a program that the analyzer hands the generator: what the program defines and
// what it decides about names, computed once, so that the generator only reads it. The model
// borrows the syntax tree it describes, which must outlive it.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "ast/ast.h"
#include "ast/name_hash.h"

namespace orvalite::semantic {

// A set of names that a view of a name can look up without a string made for it.
using NameSet = std::unordered_set<std::string, ast::NameHash, std::equal_to<>>;
template <typename Value>
using NameMap = std::unordered_map<std::string, Value, ast::NameHash, std::equal_to<>>;

// A method that instances of a class have: its definition, and the class that defines it (the
// class itself, or one it inherits the method from).
struct ClassMethod {
  std::string name;
  const ast::FunctionStatement* definition;
  std::string owner;
};

struct ClassDefinition {
  // The classes of the program, protocols and built-in error kinds that the class names as its
  // bases, in order (`object`, which every class inherits from, left out).
  std::vector<std::string> bases;
  // Python's method resolution order: the class itself, then everything it inherits from, each
  // once, ending before `object`. A class without bases has only itself.
  std::vector<std::string> mro;
  // Whether a built-in error kind is among the mro: the instances keep the arguments they are
  // made with, which e.args and str(e) show, as Python's errors do.
  bool is_error = false;
  // The methods that instances have, own and inherited.
  std::unordered_set<std::string> methods;
  // The class's own methods that are written, in order: of a method defined twice, the later
  // definition, which replaces the earlier one, where the earlier one stood.
  std::vector<const ast::FunctionStatement*> written_methods;
  // Every method that instances have, in order: the class's own written methods, then those
  // inherited from each class of the mro in turn that no class before it defines.
  std::vector<ClassMethod> resolved_methods;
  // The parameter count (without self) of each method that instances have; of a method defined
  // twice, the later definition's, as it replaces the earlier one.
  std::unordered_map<std::string, std::size_t> method_arity;
  // The attributes that the methods instances have assign through self: those of the classes
  // of the mro from the last to the first, each in order of first appearance.
  std::vector<std::string> slots;
  std::unordered_map<std::string, std::size_t> slot_index;

  // The method `name` as a class of the program that is `from` or comes after it in `mro`
  // defines it (with `after`, only the classes after `from`): what `from.name` (`after` false)
  // and `super().name` inside a method of `from` (`after` true) call on an instance of this
  // class. The constructor is found as `init` or `__init__`, whichever a class defines
  // (`__init__` where it defines both). Absent when no such class defines it.
  std::optional<ClassMethod> method_from(std::string_view from, std::string_view name, bool after,
                                         const NameMap<ClassDefinition>& classes) const;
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
  NameMap<const ast::FunctionStatement*> written_function_named;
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

// A set of names that are views of the tree, kept sorted: the few int variables of a function,
// which every name the generator writes is looked up in, are found by comparing, not hashing.
class NameViews {
 public:
  NameViews() = default;
  explicit NameViews(std::vector<std::string_view> names) : names_(std::move(names)) {
    std::sort(names_.begin(), names_.end());
    names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
  }
  bool contains(std::string_view name) const {
    return std::binary_search(names_.begin(), names_.end(), name);
  }
  bool empty() const { return names_.empty(); }
  auto begin() const { return names_.begin(); }
  auto end() const { return names_.end(); }

 private:
  std::vector<std::string_view> names_;
};

// The built-ins whose calls the analysis of locals relies on, each true when nothing at the
// program's top level takes its name.
struct KnownBuiltins {
  bool range = true;
  bool len = true;
  bool enumerate = true;
  bool zip = true;
};

// The reads that may find nothing bound to their variable: a name assigned only in a branch
// that did not run, a loop variable after a loop that never ran.
struct UnboundReads {
  // The variables that some read may find unbound: they start as runtime.Unbound, and such a
  // read checks for it.
  NameViews checked;
  // The reads (their Identifier nodes) that find their variable bound on every path, sorted.
  std::vector<const void*> proven;

  bool needs_check(std::string_view name, const void* read) const {
    return checked.contains(name) && !std::binary_search(proven.begin(), proven.end(), read);
  }
};

// What a function's own code (or the program's top level) does with its variables.
struct FunctionLocals {
  // Variables that only ever hold ints, each a Go int64. Either bound only by assignments at or
  // after an assignment that is a statement of the function's body (or of the program), of
  // whole numbers, calls of the built-in len and such variables combined by + - * // %; or
  // bound only as the variable of loops over the built-in range and read only inside those
  // loops. No nested definition (no function, for the top level) mentions one.
  NameViews int_locals;
  // Loop variables that nothing reads: the loop need not make a value of each element.
  NameViews unread_loop_variables;
  // Variables bound only by loops over the built-in enumerate (or zip of two iterables) and read
  // only as `v[0]` and `v[1]` inside those loops, which no nested definition mentions: the loop
  // need not make the pair.
  NameViews pair_loop_variables;
  // The loops (their ForStatement nodes, sorted) over the built-in enumerate, or zip of two
  // iterables, that unpack each pair into two targets (`for i, x in enumerate(xs):`): the loop
  // stores the pair's halves and makes no tuple.
  std::vector<const void*> pair_unpacking_loops;
  // The reads of its locals that may find them unbound. For a function, of every name its body
  // binds that is not an int, a parameter or a top-level variable; a nested function's names
  // that the function around it has declared already are the enclosing function's, and their
  // reads are not checked.
  UnboundReads unbound;
};

// The scope of a function's or method's body.
struct FunctionScope {
  // Each name that the body binds, in the order of its first binding, and whether that binding
  // is a statement of the body itself rather than of a block inside it. Views of the tree.
  std::vector<std::pair<std::string_view, bool>> first_bindings;
  // The top-level variables that the function's own variables of those names hide while its
  // code runs (see own_variables in locals.cpp).
  std::vector<std::string_view> hidden_globals;
  FunctionLocals locals;
};

// The scope of the program's top-level statements.
struct TopLevelScope {
  // Every name that a top-level statement (outside function, class and protocol definitions)
  // binds: the top-level variables.
  NameSet variables;
  // The reads of top-level variables in the top-level statements that may find them unbound; a
  // function's read of one of the `checked` variables always checks.
  UnboundReads unbound;
  // The built-ins that nothing at the top level hides.
  KnownBuiltins builtins;
  FunctionLocals locals;
};

// Where one parameter of a called definition takes its value from, in a call whose arguments
// the analyzer has bound to the parameters.
// An argument as written, positional or keyword.
struct ArgumentSlot {
  const ast::Expression* argument;
};
// The parameter's default (its place in the definition's parameters, self left out).
struct DefaultSlot {
  std::size_t parameter;
};
// `*args`: a tuple of the positional arguments left over, in order.
struct PackedSlot {
  std::vector<const ast::Expression*> arguments;
};
// `**kwargs`: a dict of the keyword arguments that name no parameter, in order.
struct KeywordsSlot {
  std::vector<std::pair<std::string_view, const ast::Expression*>> items;
};
using BoundSlot = std::variant<ArgumentSlot, DefaultSlot, PackedSlot, KeywordsSlot>;

// A call of a function, method of self or class that the analyzer bound as the run would: one
// slot for each parameter (self left out), so that the generated call passes them by place.
struct CallBinding {
  // The definition bound to: the generator uses the binding for a call of it alone.
  const ast::FunctionStatement* callee = nullptr;
  std::vector<BoundSlot> slots;
  // Whether the slots take the arguments in another order than the call writes them, so that
  // evaluating them in slot order would change what the program does.
  bool reordered = false;
};

// The calls that name a definition and either pass keyword arguments or call a definition whose
// parameters are more than names (a default, `*args`, `**kwargs`, keyword-only ones), bound to
// the definition's parameters. A call that is not here passes its arguments to the run, which
// binds them (or raises the TypeError Python raises).
using CallBindings = std::unordered_map<const ast::CallExpression*, CallBinding>;

// Whether a definition's parameters are only names, each taking one positional argument: its
// Go function is then called with the arguments as they are.
bool takes_plain_parameters(const ast::FunctionStatement& function);


// The names that each placeholder of an interpolated string reads, in its expression and in the
// fields of its format spec, in the order they are read; views of the tree.
using PlaceholderReads =
    std::unordered_map<const ast::FStringPlaceholder*, std::vector<std::string_view>>;

// What the calls of the built-ins isinstance and issubclass test, decided from the types they
// name: each a class of the program, a built-in error kind, or int, float, str, bool, list,
// tuple, dict, set or object.
struct TypeTests {
  // Of each call of isinstance, the types its second argument names: one, or those of a tuple.
  std::unordered_map<const ast::CallExpression*, std::vector<std::string>> instance_types;
  // Of each call of issubclass, whether its first type is one of its second or inherits from
  // one.
  std::unordered_map<const ast::CallExpression*, bool> subclass_results;
};

// The variables of each comprehension, in the order its clauses bind them, none twice: its own
// names, which only its clauses and element see and which hide any others of theirs; views of
// the tree.
using ComprehensionScopes =
    std::unordered_map<const ast::Comprehension*, std::vector<std::string_view>>;

struct ProgramModel {
  Definitions definitions;
  PlaceholderReads placeholder_reads;
  TypeTests type_tests;
  CallBindings call_bindings;
  // Whether some call passes keyword arguments to a value the analyzer does not know (a
  // function held in a variable, a method of an object of any class): then the running program
  // needs the parameters' names of every function and method.
  bool names_parameters_at_run_time = false;
  ComprehensionScopes comprehension_scopes;
  TopLevelScope top_level;
  // Of every function and method that is written.
  std::unordered_map<const ast::FunctionStatement*, FunctionScope> functions;

  const FunctionScope& scope_of(const ast::FunctionStatement& function) const {
    return functions.at(&function);
  }
};

// Whether a call is `len(x)`, by its shape: whether len is the built-in is known elsewhere.
bool is_length_call(const ast::CallExpression& call);

}  // namespace orvalite::semantic
