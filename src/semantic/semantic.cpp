#include "semantic/semantic.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "ast/name_hash.h"
#include "ast/overloaded.h"
#include "ast/walk.h"
#include "semantic/blocks.h"
#include "semantic/builtins.h"
#include "semantic/call_binding.h"
#include "semantic/checks.h"
#include "semantic/classes.h"
#include "semantic/definitions.h"
#include "semantic/scopes.h"
#include "semantic/suggestions.h"

namespace orvalite {
namespace {

// A constant is a name made only of ASCII capitals, digits and underscores, with at least one
// capital: `_` and `__` are throwaway names, not constants.
bool is_constant_name(std::string_view name) {
  const auto is_capital = [](char c) { return c >= 'A' && c <= 'Z'; };
  return std::any_of(name.begin(), name.end(), is_capital) &&
         std::all_of(name.begin(), name.end(), [&](char c) {
           return is_capital(c) || (c >= '0' && c <= '9') || c == '_';
         });
}

// The state of one analysis: the messages so far and the scope stack. Whether a name is a
// constant follows from the name alone, so a scope records only which names it holds: each name
// the program uses has one entry for the walk, telling how many open scopes hold it and which of
// them is innermost, and each scope lists the entries it declared, to undo them when it closes.
// Names are views of the tree, of the built-in table or of names the walk made, all of which
// outlive it; no scope allocates once its names have been seen.
class Walk {
 public:
  // Records in the model the names that each placeholder reads, what the calls of isinstance
  // and issubclass test, the calls whose arguments it binds and the variables of each
  // comprehension; the model's definitions are collected already.
  Walk(const std::unordered_map<std::string, bool>& builtins, semantic::ProgramModel& model)
      : definitions_(model.definitions),
        placeholder_reads_(model.placeholder_reads),
        type_tests_(model.type_tests),
        model_(model) {
    for (const auto& [name, is_constant] : builtins) declare(name);
    builtins_declared_ = true;
  }

  std::vector<Diagnostic> run(const ast::Program& program) {
    // Most names a large program declares are its top-level definitions: room for one per
    // top-level statement spares rehashing the table again and again as it fills.
    bindings_.reserve(bindings_.size() + program.statements.size());
    // Top-level functions may be called before their definition, and function bodies may use
    // the top-level classes wherever they stand (two classes can use each other); nothing else
    // may be used early.
    for (const auto& statement : program.statements) {
      if (const auto* function = std::get_if<ast::FunctionStatement>(&statement.node)) {
        declare(function->name.value);
      } else if (const auto* definition = std::get_if<ast::ClassStatement>(&statement.node)) {
        top_level_classes_.insert(definition->name.value);
      }
    }
    for (const auto& statement : program.statements) note_error_kinds(statement);
    // A variable that a function declares global may be bound by that function alone, and is
    // known everywhere, as the function may run before any other code reads it.
    for (const auto& statement : program.statements) declare_globals(statement);
    for (const auto& statement : program.statements) analyze(statement);
    check_self_calls();
    return std::move(errors_);
  }

  // The statements and `self` found where they cannot stand, in the order that the generated
  // file holds their code: the classes' methods first, then the top-level functions, then the
  // top-level code.
  std::vector<Diagnostic> take_misplaced() {
    std::stable_sort(misplaced_.begin(), misplaced_.end(),
                     [](const Misplaced& a, const Misplaced& b) { return a.place < b.place; });
    std::vector<Diagnostic> refusals;
    refusals.reserve(misplaced_.size());
    for (Misplaced& found : misplaced_) refusals.push_back(std::move(found.diagnostic));
    return refusals;
  }

 private:
  struct Binding {
    // How many open scopes hold the name.
    std::size_t scopes = 0;
    // The depth of the innermost of them (the global scope is depth 1).
    std::size_t innermost = 0;
  };

  // Where the code of a statement stands in the generated file.
  enum class CodePlace { Class, Function, TopLevel };
  struct Misplaced {
    CodePlace place;
    Diagnostic diagnostic;
  };

  void report_misplaced(std::string_view what, const ast::NodeToken& token) {
    const SourcePosition position = token.position();
    const CodePlace place = class_depth_ > 0      ? CodePlace::Class
                            : function_depth_ > 0 ? CodePlace::Function
                                                  : CodePlace::TopLevel;
    misplaced_.push_back({place, Diagnostic{Phase::Semantic, DiagnosticKind::Misplaced,
                                            std::string(what) + " at " + position.text(),
                                            position}});
  }

  // What a closing scope puts back for one name it declared.
  struct Undo {
    Binding* binding;
    std::size_t innermost;
  };

  // Records the names that an `except` clause may use besides the built-in kinds: the classes
  // defined anywhere in the program, and the kinds its error contexts give by name. A kind
  // computed at run time could be any name, and then no clause is checked.
  void note_error_kinds(const ast::Statement& statement) {
    std::visit(
        Overloaded{
            [this](const ast::ClassStatement& node) {
              program_kinds_.insert(node.name.value);
              program_classes_.insert(node.name.value);
            },
            [this](const ast::ErrorContextStatement& node) {
              if (!node.context.kind) return;
              const auto* kind = std::get_if<ast::StringLiteral>(&node.context.kind->node);
              if (kind != nullptr) {
                program_kinds_.insert(kind->value);
              } else {
                computed_kinds_ = true;
              }
            },
            [](const ast::OneOf<
                ast::AssignStatement, ast::ReturnStatement, ast::ExpressionStatement,
                ast::FunctionStatement, ast::WithStatement, ast::TryStatement, ast::RaiseStatement,
                ast::IfStatement, ast::ForStatement, ast::WhileStatement, ast::BreakStatement,
                ast::ContinueStatement, ast::MatchStatement, ast::ImportStatement,
                ast::EnumStatement, ast::ProtocolStatement, ast::PassStatement, ast::ScopeStatement,
                ast::AssertStatement> auto&) {},
        },
        statement.node);
    ast::for_each_block(statement, [this](std::span<const ast::Statement> block) {
      for (const ast::Statement& inner : block) note_error_kinds(inner);
    });
  }

  void declare_globals(const ast::Statement& statement) {
    const auto* declaration = std::get_if<ast::ScopeStatement>(&statement.node);
    if (declaration != nullptr && declaration->token.kind == TokenKind::GLOBAL) {
      for (const ast::Identifier& name : declaration->names) declare(name.value);
    }
    ast::for_each_block(statement, [this](std::span<const ast::Statement> block) {
      for (const ast::Statement& inner : block) declare_globals(inner);
    });
  }

  // An `except` clause that names no error kind would never match: most often a misspelling.
  void check_except_kind(const ast::Identifier& kind) {
    const builtins::Builtin* builtin = builtins::find(kind.value);
    if (computed_kinds_ || program_kinds_.contains(kind.value) ||
        (builtin != nullptr && builtins::is_error_kind(builtin->kind))) {
      return;
    }
    report(DiagnosticKind::Undefined,
           "unknown error kind '" + kind.value + "' in except clause at " +
               kind.token.position().text(),
           kind.token);
    std::vector<std::string_view> kinds(program_kinds_.begin(), program_kinds_.end());
    for (const builtins::Builtin& known : builtins::TABLE) {
      if (builtins::is_error_kind(known.kind)) kinds.push_back(known.name);
    }
    std::sort(kinds.begin(), kinds.end());
    if (auto meant = semantic::closest_name(kind.value, kinds)) {
      errors_.back().hint = "did you mean '" + *meant + "'?";
    }
  }

  // The message is the whole text shown: only some of the analyzer's name their position.
  void report(DiagnosticKind kind, std::string message, const ast::NodeToken& token) {
    errors_.push_back(Diagnostic{Phase::Semantic, kind, std::move(message), token.position()});
  }

  void declare(std::string_view name) {
    if (!frames_.empty()) frames_.back().bound.insert(name);
    Binding& binding = bindings_[name];
    if (binding.scopes > 0 && binding.innermost == depth_) {
      if (depth_ == 1 && builtins_declared_) rebound_globals_.insert(name);
      return;
    }
    declared_.push_back({&binding, binding.innermost});
    ++binding.scopes;
    binding.innermost = depth_;
  }

  void push_scope() {
    scope_starts_.push_back(declared_.size());
    ++depth_;
  }

  void pop_scope() {
    const std::size_t start = scope_starts_.back();
    scope_starts_.pop_back();
    for (std::size_t i = declared_.size(); i-- > start;) {
      --declared_[i].binding->scopes;
      declared_[i].binding->innermost = declared_[i].innermost;
    }
    declared_.resize(start);
    --depth_;
  }

  // The names that may be read here, in order, for a suggestion in place of one that may not.
  std::vector<std::string_view> visible_names() const {
    std::vector<std::string_view> names;
    for (const auto& [name, binding] : bindings_) {
      if (binding.scopes > 0) names.push_back(name);
    }
    if (function_depth_ > 0) names.insert(names.end(), top_level_classes_.begin(), top_level_classes_.end());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The is_constant flag of the name when an open scope holds it; absent when none does.
  std::optional<bool> lookup(std::string_view name) const {
    const auto found = bindings_.find(name);
    if (found == bindings_.end() || found->second.scopes == 0) return std::nullopt;
    return is_constant_name(name);
  }

  // Whether the name, where it is read, stands for the built-in of that name: no scope of the
  // program binds it.
  bool names_builtin(std::string_view name) const {
    const auto found = bindings_.find(name);
    return found != bindings_.end() && found->second.scopes == 1 &&
           found->second.innermost == 1 && !rebound_globals_.contains(name);
  }

  void analyze(const ast::Statement& statement) {
    std::visit([this](const auto& node) { on(node); }, statement.node);
  }

  void analyze(const ast::Expression& expression) {
    std::visit([this](const auto& node) { on(node); }, expression.node);
  }

  void analyze(const ast::BlockStatement& block) {
    for (const auto& statement : block.statements) analyze(statement);
  }

  // A block with its own scope, holding `name` (when given) and everything the block binds.
  void analyze_scoped(const ast::BlockStatement& block, const std::string* name) {
    push_scope();
    if (name != nullptr) declare(*name);
    analyze(block);
    pop_scope();
  }

  // A method's self is its receiver, which a function defined inside the method reads as it
  // reads the method's other names: a parameter of that name would hide it.
  void analyze_function(const ast::FunctionStatement& function, bool is_method = false) {
    if (!is_method && method_depth_ > 0) {
      for (const auto& parameter : function.parameters) {
        if (parameter.name.value == "self") {
          report_misplaced("a function defined inside a method cannot take 'self'",
                           parameter.name.token);
          break;
        }
      }
    }
    // The defaults are evaluated where the definition runs, in the scope around it.
    ast::for_each_default(function.parameters,
                          [&](const ast::Expression& value) { analyze(value); });
    push_scope();
    ++function_depth_;
    if (is_method) ++method_depth_;
    // A loop around a definition is not around its body.
    const std::size_t loop_depth = std::exchange(loop_depth_, 0);
    frames_.push_back({&function, {}, {}, {}});
    for (const auto& parameter : function.parameters) declare(parameter.name.value);
    analyze(function.body);
    frames_.pop_back();
    loop_depth_ = loop_depth;
    if (is_method) --method_depth_;
    --function_depth_;
    pop_scope();
  }

  // ---- Statements ----

  void on(const ast::AssignStatement& node) {
    analyze(node.value);
    store(node.target);
  }

  // What storing to a target reads, then the names it binds: a constant's name is bound once.
  void store(const ast::Target& target) {
    ast::for_each_target_expression(target, [&](const ast::Expression& read) { analyze(read); });
    if (const auto* attribute = std::get_if<ast::AttributeTarget>(&target.node)) {
      assigned_attributes_.insert(attribute->attribute.value);
    }
    ast::for_each_bound_name(target, [&](const ast::Identifier& name) {
      if (lookup(name.value).value_or(false)) {
        report(DiagnosticKind::Misplaced,
               "cannot reassign constant '" + name.value + "' - constants (ALL_CAPS) are immutable",
               name.token);
        note_constant_definition(name.value);
      } else if (is_constant_name(name.value)) {
        constant_definitions_.try_emplace(name.value, name.token.position());
      }
      declare(name.value);
    });
  }

  // An import of a module that does not exist would fail where it runs, unless a `try` around it
  // is there to catch that, as in Python's way of testing for an optional module.
  void check_module(const ast::ImportStatement& node) {
    if (import_guards_ > 0 || builtins::is_module(node.module)) return;
    report(DiagnosticKind::Undefined,
           "no module named '" + node.module + "' at " + node.token.position().text(), node.token);
    if (auto meant = semantic::closest_name(node.module, builtins::MODULES)) {
      errors_.back().hint = "did you mean '" + *meant + "'?";
    }
  }

  // A constant assigned again also shows where it was defined.
  void note_constant_definition(const std::string& name) {
    const auto found = constant_definitions_.find(name);
    if (found == constant_definitions_.end()) return;
    errors_.back().related = RelatedPlace{found->second, "'" + name + "' is defined here"};
  }

  void on(const ast::ReturnStatement& node) {
    if (function_depth_ == 0) report_misplaced("'return' outside function", node.token);
    if (node.value) analyze(*node.value);
  }

  void on(const ast::RaiseStatement& node) {
    if (node.value) analyze(*node.value);
  }

  void on(const ast::ExpressionStatement& node) { analyze(node.expression); }

  // A top-level definition's name was declared by the pre-pass; a nested one's is known from its
  // definition on, inside its own body too, so that it can call itself.
  void on(const ast::FunctionStatement& node) {
    declare(node.name.value);
    analyze_function(node);
  }

  void on(const ast::ErrorContextStatement& node) {
    analyze(node.context.message);
    if (node.context.kind) analyze(*node.context.kind);
    analyze(*node.body);
  }

  void on(const ast::WithStatement& node) {
    analyze(node.context);
    analyze_scoped(node.body, node.target ? &node.target->value : nullptr);
  }

  void on(const ast::TryStatement& node) {
    const bool catches_import_errors =
        std::any_of(node.handlers.begin(), node.handlers.end(), [](const ast::ExceptClause& handler) {
          if (!handler.exception_type) return true;
          const std::string& kind = handler.exception_type->value;
          return kind == "ImportError" || kind == "ModuleNotFoundError" || kind == "Exception" ||
                 kind == "BaseException";
        });
    if (catches_import_errors) ++import_guards_;
    analyze(node.body);
    if (catches_import_errors) --import_guards_;
    for (const auto& handler : node.handlers) {
      if (handler.exception_type) check_except_kind(*handler.exception_type);
      analyze_scoped(handler.body, handler.name ? &handler.name->value : nullptr);
    }
    if (node.else_body) analyze(*node.else_body);
    if (node.finally_body) analyze(*node.finally_body);
  }

  void on(const ast::IfStatement& node) {
    analyze(*node.condition);
    analyze(node.consequence);
    for (const auto& clause : node.elif_clauses) {
      analyze(clause.condition);
      analyze(clause.body);
    }
    if (node.alternative) analyze(*node.alternative);
  }

  void on(const ast::ForStatement& node) {
    analyze(*node.iterable);
    ++loop_depth_;
    // The loop's names are known in its body alone; names unpacked are stored as an assignment
    // stores them.
    push_scope();
    if (const auto* variable = std::get_if<ast::Identifier>(&node.target.node)) {
      declare(variable->value);
    } else {
      store(node.target);
    }
    analyze(node.body);
    pop_scope();
    --loop_depth_;
    if (node.else_body) analyze(*node.else_body);
  }

  void on(const ast::WhileStatement& node) {
    analyze(node.condition);
    ++loop_depth_;
    analyze(node.body);
    --loop_depth_;
    if (node.else_body) analyze(*node.else_body);
  }

  void on(const ast::PassStatement&) {}

  void on(const ast::AssertStatement& node) {
    analyze(node.condition);
    if (node.message) analyze(*node.message);
  }

  // A declaration holds for the whole function body, so that a use of the name before it would
  // mean the function's own variable there and the other scope's after.
  void on(const ast::ScopeStatement& node) {
    const bool global = node.token.kind == TokenKind::GLOBAL;
    const std::string what = global ? "global" : "nonlocal";
    if (frames_.empty()) {
      if (!global) {
        report(DiagnosticKind::Misplaced, "nonlocal declaration not allowed at module level",
               node.token);
      }
      return;
    }
    FunctionFrame& frame = frames_.back();
    for (const ast::Identifier& name : node.names) {
      const auto earlier = frame.declared.find(name.value);
      if (earlier != frame.declared.end() && earlier->second == global) continue;
      if (earlier != frame.declared.end()) {
        report(DiagnosticKind::Misplaced, "name '" + name.value + "' is nonlocal and global",
               name.token);
      } else if (is_parameter(*frame.function, name.value)) {
        report(DiagnosticKind::Misplaced, "name '" + name.value + "' is parameter and " + what,
               name.token);
      } else if (frame.bound.contains(name.value)) {
        report(DiagnosticKind::Misplaced,
               "name '" + name.value + "' is assigned to before " + what + " declaration",
               name.token);
      } else if (frame.used.contains(name.value)) {
        report(DiagnosticKind::Misplaced,
               "name '" + name.value + "' is used prior to " + what + " declaration",
               name.token);
      } else if (!global && !enclosing_function_binds(name.value)) {
        report(DiagnosticKind::Undefined, "no binding for nonlocal '" + name.value + "' found",
               name.token);
      }
      frame.declared.emplace(name.value, global);
      declare(name.value);
    }
  }
  void on(const ast::BreakStatement& node) {
    if (loop_depth_ == 0) report_misplaced("'break' outside loop", node.token);
  }
  void on(const ast::ContinueStatement& node) {
    if (loop_depth_ == 0) report_misplaced("'continue' outside loop", node.token);
  }

  void on(const ast::ClassStatement& node) {
    declare(node.name.value);
    ++class_depth_;
    open_classes_.push_back(&node);
    for (const auto& method : node.methods) analyze_function(method, true);
    open_classes_.pop_back();
    --class_depth_;
  }

  // A method called on self that the class neither defines nor inherits, and that no field of
  // it holds, would fail when it runs: refused, with the closest method's name. A class that
  // inherits from anything but the program's classes is left to the run, and so is a name that
  // the program assigns as an attribute anywhere.
  void check_self_calls() {
    for (const SelfCall& call : self_calls_) {
      const auto found = definitions_.classes.find(call.owner->name.value);
      if (found == definitions_.classes.end() || assigned_attributes_.contains(call.name->value)) {
        continue;
      }
      const semantic::ClassDefinition& definition = found->second;
      const bool only_program_classes =
          std::all_of(definition.mro.begin(), definition.mro.end(),
                      [this](const std::string& base) { return definitions_.classes.contains(base); });
      if (!only_program_classes || definition.methods.contains(call.name->value) ||
          definition.slot_index.contains(call.name->value)) {
        continue;
      }
      report(DiagnosticKind::Undefined,
             "'" + call.owner->name.value + "' object has no attribute '" + call.name->value +
                 "' at " + call.name->token.position().text(),
             call.name->token);
      std::vector<std::string_view> methods(definition.methods.begin(), definition.methods.end());
      std::sort(methods.begin(), methods.end());
      if (auto meant = semantic::closest_name(call.name->value, methods)) {
        errors_.back().hint = "did you mean '" + *meant + "'?";
      }
    }
  }

  // The names a case's pattern binds are known in its guard and its body.
  void on(const ast::MatchStatement& node) {
    analyze(node.subject);
    for (const auto& match_case : node.cases) {
      push_scope();
      check_pattern(match_case.pattern);
      std::vector<std::string_view> names;
      bind_pattern(match_case.pattern, names);
      if (match_case.guard) analyze(*match_case.guard);
      analyze(match_case.body);
      pop_scope();
    }
  }

  // Declares the names a pattern binds, each once (`names` are those bound so far), and reads
  // its values. Every alternative binds the same names, which count once.
  void bind_pattern(const ast::Pattern& pattern, std::vector<std::string_view>& names) {
    if (const auto* alternatives = std::get_if<ast::OrPattern>(&pattern.node)) {
      std::vector<std::string_view> first;
      for (const ast::Pattern& alternative : alternatives->alternatives) {
        std::vector<std::string_view> bound = names;
        bind_pattern(alternative, bound);
        if (&alternative == &alternatives->alternatives.front()) first = std::move(bound);
      }
      names = std::move(first);
      return;
    }
    const auto bind = [&](const ast::Identifier& name) {
      if (std::find(names.begin(), names.end(), name.value) != names.end()) {
        report(DiagnosticKind::Duplicate,
               "multiple assignments to name '" + name.value + "' in pattern", name.token);
      }
      names.push_back(name.value);
      declare(name.value);
    };
    std::visit(Overloaded{
                   [&](const ast::LiteralPattern& node) { analyze(node.value); },
                   [&](const ast::IdentifierPattern& node) { bind(node.name); },
                   [&](const ast::StarPattern& node) {
                     if (node.name) bind(*node.name);
                   },
                   [&](const ast::SequencePattern& node) {
                     for (const ast::Pattern& element : node.elements) bind_pattern(element, names);
                   },
                   [&](const ast::ClassPattern& node) {
                     for (const ast::Pattern& positional : node.positional) {
                       bind_pattern(positional, names);
                     }
                     for (const ast::KeywordPattern& attribute : node.attributes) {
                       bind_pattern(*attribute.pattern, names);
                     }
                   },
                   [&](const ast::AsPattern& node) {
                     bind_pattern(*node.pattern, names);
                     bind(node.name);
                   },
                   [](const ast::OneOf<ast::WildcardPattern, ast::OrPattern> auto&) {},
               },
               pattern.node);
  }

  // Python's refusals of patterns that cannot mean what they say.
  void check_pattern(const ast::Pattern& pattern) {
    std::visit(
        Overloaded{
            [&](const ast::OrPattern& node) {
              std::optional<std::vector<std::string_view>> first_names;
              for (std::size_t i = 0; i < node.alternatives.size(); ++i) {
                const ast::Pattern& alternative = node.alternatives[i];
                check_pattern(alternative);
                if (i + 1 < node.alternatives.size() && ast::is_irrefutable(alternative)) {
                  report_unreachable(alternative);
                  return;
                }
                std::vector<std::string_view> names;
                ast::for_each_pattern_part(
                    alternative, [&](const ast::Identifier& name) { names.push_back(name.value); },
                    [](const ast::Expression&) {});
                std::sort(names.begin(), names.end());
                if (!first_names) {
                  first_names = std::move(names);
                } else if (names != *first_names) {
                  report(DiagnosticKind::Misplaced, "alternative patterns bind different names",
                         node.token);
                  return;
                }
              }
            },
            [&](const ast::SequencePattern& node) {
              for (const ast::Pattern& element : node.elements) check_pattern(element);
            },
            [&](const ast::ClassPattern& node) {
              const std::string& name = node.class_name.value;
              const bool built_in = is_pattern_type(name);
              if (!built_in && !program_classes_.contains(name)) {
                report(DiagnosticKind::Unsupported,
                       "a class pattern matches instances of a class of the program or of int, "
                       "float, str, bool, list, dict, tuple or set, and '" +
                           name + "' is none",
                       node.class_name.token);
              } else if (const std::size_t accepted = built_in ? 1 : 0;
                         node.positional.size() > accepted) {
                // A class of the program names no attributes for positions (Python's
                // __match_args__); a built-in type's one position is the value itself.
                report(DiagnosticKind::Unsupported,
                       name + "() accepts " + std::to_string(accepted) + " positional sub-pattern" +
                           (accepted == 1 ? "" : "s") + " (" +
                           std::to_string(node.positional.size()) + " given)",
                       node.token);
              }
              for (const ast::Pattern& positional : node.positional) check_pattern(positional);
              for (const ast::KeywordPattern& attribute : node.attributes) {
                check_pattern(*attribute.pattern);
              }
            },
            [&](const ast::AsPattern& node) { check_pattern(*node.pattern); },
            [](const ast::OneOf<ast::LiteralPattern, ast::WildcardPattern, ast::IdentifierPattern,
                                ast::StarPattern> auto&) {},
        },
        pattern.node);
  }

  void report_unreachable(const ast::Pattern& pattern) {
    std::visit(Overloaded{
                   [&](const ast::IdentifierPattern& node) {
                     report(DiagnosticKind::Misplaced,
                            "name capture '" + node.name.value +
                                "' makes remaining patterns unreachable",
                            node.name.token);
                   },
                   [&](const ast::WildcardPattern& node) {
                     report(DiagnosticKind::Misplaced,
                            "wildcard makes remaining patterns unreachable", node.token);
                   },
                   [&](const ast::OneOf<ast::OrPattern, ast::AsPattern> auto& node) {
                     report(DiagnosticKind::Misplaced,
                            "alternative pattern makes remaining patterns unreachable",
                            node.token);
                   },
                   [](const ast::OneOf<ast::LiteralPattern, ast::StarPattern,
                                       ast::SequencePattern, ast::ClassPattern> auto&) {},
               },
               pattern.node);
  }
  void on(const ast::ImportStatement& node) {
    // Which names a module has is known only when the program runs, so `*` cannot say which
    // names it binds; csv's two are known.
    if (node.names.size() == 1 && node.names[0] == "*" && node.module != "csv") {
      report(DiagnosticKind::Unsupported,
             "'from " + node.module + " import *' is not supported: import the names " +
                 "you use, as in 'from " + node.module + " import name, other', or '" +
                 "import " + node.module + "', at " + node.token.position().text(),
             node.token);
      return;
    }
    check_module(node);
    if (node.names.size() == 1 && node.names[0] == "*") {
      declare("Reader");
      declare("Writer");
    } else if (node.token.kind == TokenKind::FROM) {
      for (const auto& name : node.names) declare(name);
    } else {
      declare(node.alias ? *node.alias : node.module);
    }
  }

  // Members are read as `Enum.Member`, which names no variable.
  void on(const ast::EnumStatement& node) {
    // A member's written value is an expression of the program and reads names like any other;
    // the counter's own values are plain integers.
    for (const auto& member : node.members) {
      if (member.value && !std::holds_alternative<ast::IntegerLiteral>(member.value->node)) {
        analyze(*member.value);
      }
    }
    declare(node.name.value);
  }

  void on(const ast::ProtocolStatement& node) { declare(node.name.value); }

  // ---- Expressions ----

  void on(const ast::Identifier& node) {
    if (placeholder_names_ != nullptr) placeholder_names_->push_back(node.value);
    if (!frames_.empty()) frames_.back().used.insert(node.value);
    if (lookup(node.value)) return;
    if (function_depth_ > 0 && top_level_classes_.contains(node.value)) return;
    report(DiagnosticKind::Undefined, "undefined variable: " + node.value, node.token);
    if (auto meant = semantic::closest_name(node.value, visible_names())) {
      errors_.back().hint = "did you mean '" + *meant + "'?";
    }
  }

  void on(const ast::PrefixExpression& node) { analyze(*node.right); }

  void on(const ast::InfixExpression& node) {
    analyze(*node.left);
    analyze(*node.right);
  }

  void on(const ast::CallExpression& node) {
    const auto* callee = std::get_if<ast::Identifier>(&node.function->node);
    const builtins::Builtin* builtin =
        callee != nullptr && names_builtin(callee->value) ? builtins::find(callee->value) : nullptr;
    if (builtin != nullptr && builtin->kind == builtins::Kind::TypeTest) {
      type_test(node, callee->value);
      return;
    }
    if (builtin != nullptr && builtin->kind == builtins::Kind::Super) check_super(node);
    // The call of super that `super().name(...)` calls a method of.
    if (const auto* method = std::get_if<ast::MemberExpression>(&node.function->node)) {
      called_super_ = std::get_if<ast::CallExpression>(&method->object->node);
      if (method_depth_ > 0 && !open_classes_.empty() &&
          std::holds_alternative<ast::SelfExpression>(method->object->node)) {
        self_calls_.push_back({open_classes_.back(), &method->property});
      }
    }
    analyze(*node.function);
    ast::for_each_argument(node, [&](const ast::Expression& argument) { analyze(argument); });
    bind_arguments(node);
  }

  // The definition that a call names, by its shape: a top-level function, a class (its
  // constructor) or a method of self; whether the name is hidden is the generator's to know,
  // which uses the binding only for a call of that definition.
  struct Callee {
    const ast::FunctionStatement* definition = nullptr;
    bool is_method = false;
    // The arguments before those that bind to the parameters: the self of `Base.name(self)`.
    std::size_t skipped_arguments = 0;
  };
  Callee callee_of(const ast::CallExpression& call) const {
    const semantic::Definitions& definitions = model_.definitions;
    const auto method_of = [&](std::string_view class_name, std::string_view method, bool after,
                               std::size_t skipped) -> Callee {
      const auto found = definitions.classes.find(class_name);
      if (found == definitions.classes.end()) return {};
      const std::optional<semantic::ClassMethod> resolved =
          found->second.method_from(class_name, method, after, definitions.classes);
      if (!resolved) return {};
      return {resolved->definition, true, skipped};
    };
    if (const auto* name = std::get_if<ast::Identifier>(&call.function->node)) {
      if (const auto found = definitions.written_function_named.find(name->value);
          found != definitions.written_function_named.end()) {
        return {found->second, false, 0};
      }
      return method_of(name->value, "init", false, 0);
    }
    const auto* member = std::get_if<ast::MemberExpression>(&call.function->node);
    if (member == nullptr || open_classes_.empty()) return {};
    const std::string& method = member->property.value;
    if (std::holds_alternative<ast::SelfExpression>(member->object->node)) {
      return method_of(open_classes_.back()->name.value, method, false, 0);
    }
    // `super().name(...)`, `super(B, self).name(...)` and `Base.name(self, ...)`.
    if (const auto* super = std::get_if<ast::CallExpression>(&member->object->node)) {
      const auto* callee = std::get_if<ast::Identifier>(&super->function->node);
      if (callee == nullptr || callee->value != "super") return {};
      if (super->arguments.empty()) {
        return method_of(open_classes_.back()->name.value, method, true, 0);
      }
      const auto* start = std::get_if<ast::Identifier>(&super->arguments.front().node);
      return start != nullptr ? method_of(start->value, method, true, 0) : Callee{};
    }
    const auto* base = std::get_if<ast::Identifier>(&member->object->node);
    if (base != nullptr && !call.arguments.empty() &&
        std::holds_alternative<ast::SelfExpression>(call.arguments.front().node)) {
      return method_of(base->value, method, false, 1);
    }
    return {};
  }

  void bind_arguments(const ast::CallExpression& call) {
    const Callee callee = callee_of(call);
    if (callee.definition != nullptr &&
        (!call.keywords.empty() || !semantic::takes_plain_parameters(*callee.definition))) {
      if (auto binding = semantic::bind_call(call, *callee.definition, callee.is_method,
                                             callee.skipped_arguments)) {
        model_.call_bindings.insert_or_assign(&call, std::move(*binding));
        return;
      }
    }
    if (call.keywords.empty()) return;
    // The built-ins take their keywords by name in the runtime, and a method of no class of the
    // program is one of a built-in value.
    if (const auto* name = std::get_if<ast::Identifier>(&call.function->node)) {
      if (callee.definition == nullptr && !model_.definitions.classes.contains(name->value) &&
          !model_.definitions.functions.contains(name->value) &&
          builtins::find(name->value) != nullptr) {
        return;
      }
    }
    if (const auto* member = std::get_if<ast::MemberExpression>(&call.function->node)) {
      const bool program_method = std::any_of(
          model_.definitions.classes.begin(), model_.definitions.classes.end(),
          [&](const auto& entry) { return entry.second.methods.contains(member->property.value); });
      if (!program_method && callee.definition == nullptr) return;
    }
    model_.names_parameters_at_run_time = true;
  }

  // super() stands before the method it calls, inside a method; super(B, self) names the class
  // after which the method is looked for.
  void check_super(const ast::CallExpression& node) {
    if (method_depth_ == 0) {
      report_misplaced("'super()' outside method", node.token);
    } else if (&node != called_super_) {
      report(DiagnosticKind::Unsupported,
             "super() stands only before the method it calls, as in super().init(...), at " +
                 node.token.position().text(),
             node.token);
    } else if (!node.arguments.empty()) {
      const auto* start = node.arguments.size() == 2
                              ? std::get_if<ast::Identifier>(&node.arguments[0].node)
                              : nullptr;
      if (start == nullptr || !definitions_.classes.contains(start->value) ||
          !std::holds_alternative<ast::SelfExpression>(node.arguments[1].node)) {
        report(DiagnosticKind::Unsupported,
               "super() takes no arguments, or a class and self, at " +
                   node.token.position().text(),
               node.token);
      }
    }
  }

  // isinstance(value, T) and issubclass(T, U) name their types, which the model records; an
  // argument that names no type is refused with Python's words for it.
  void type_test(const ast::CallExpression& node, std::string_view function) {
    const bool instance = function == "isinstance";
    if (node.arguments.size() != 2) {
      report(DiagnosticKind::Misplaced,
             std::string(function) + " expected 2 arguments, got " +
                 std::to_string(node.arguments.size()) + " at " + node.token.position().text(),
             node.token);
      return;
    }
    std::vector<std::string> types;
    if (!add_type_names(node.arguments[1], true, types)) {
      report(DiagnosticKind::Unsupported,
             std::string(function) + "() arg 2 must be a " +
                 (instance ? "type, a tuple of types" : "class, a tuple of classes") +
                 ", or a union at " + ast::token_of(node.arguments[1]).position().text(),
             ast::token_of(node.arguments[1]));
      return;
    }
    if (instance) {
      analyze(node.arguments[0]);
      type_tests_.instance_types[&node] = std::move(types);
      return;
    }
    std::vector<std::string> first;
    if (!add_type_names(node.arguments[0], false, first)) {
      report(DiagnosticKind::Unsupported,
             "issubclass() arg 1 must be a class at " +
                 ast::token_of(node.arguments[0]).position().text(),
             ast::token_of(node.arguments[0]));
      return;
    }
    bool result = false;
    for (const std::string& base : types) {
      result = result || semantic::is_subtype(definitions_, first.front(), base);
    }
    type_tests_.subclass_results[&node] = result;
  }

  // Adds the types that an expression names: a name of a type, or where a tuple may stand, a
  // tuple of them (tuples inside it too, as in Python). False when it names anything else.
  bool add_type_names(const ast::Expression& expression, bool tuple, std::vector<std::string>& types) {
    if (const auto* names = std::get_if<ast::TupleLiteral>(&expression.node); names && tuple) {
      for (const ast::Expression& element : names->elements) {
        if (!add_type_names(element, true, types)) return false;
      }
      return true;
    }
    const auto* name = std::get_if<ast::Identifier>(&expression.node);
    if (name == nullptr || !semantic::is_type_name(definitions_, name->value) ||
        (lookup(name->value) && !names_builtin(name->value) &&
         !definitions_.classes.contains(name->value))) {
      return false;
    }
    types.push_back(name->value);
    return true;
  }

  void on(const ast::OneOf<ast::ListLiteral, ast::TupleLiteral, ast::SetLiteral> auto& node) {
    for (const auto& element : node.elements) analyze(element);
  }

  void on(const ast::DictLiteral& node) {
    for (const auto& pair : node.pairs) {
      analyze(pair.key);
      analyze(pair.value);
    }
  }

  void on(const ast::IndexExpression& node) {
    analyze(*node.left);
    analyze(*node.index);
  }

  void on(const ast::OrvExpression& node) { analyze(*node.expression); }
  void on(const ast::AwaitExpression& node) { analyze(*node.expression); }

  // The member name after the dot is the object's business, never a variable.
  void on(const ast::MemberExpression& node) { analyze(*node.object); }

  void on(const ast::OneOf<ast::SliceExpression, ast::ConditionalExpression, ast::ComparisonChain> auto& node) {
    ast::for_each_operand(node, [this](const ast::Expression& operand) { analyze(operand); });
  }

  // A lambda's body sees its parameters and, as a nested definition's does, the names around it.
  void on(const ast::LambdaExpression& node) {
    push_scope();
    ++function_depth_;
    for (const ast::Parameter& parameter : node.parameters) declare(parameter.name.value);
    analyze(*node.body);
    --function_depth_;
    pop_scope();
  }

  // A comprehension is a scope of its own: each clause's variable is known from its clause on,
  // and the first iterable, read before any is bound, reads the names around it.
  void on(const ast::Comprehension& node) {
    push_scope();
    std::vector<std::string_view> variables;
    for (const ast::ComprehensionClause& clause : node.clauses) {
      analyze(clause.iterable);
      declare(clause.variable.value);
      if (std::find(variables.begin(), variables.end(), clause.variable.value) ==
          variables.end()) {
        variables.push_back(clause.variable.value);
      }
      for (const ast::Expression& condition : clause.conditions) analyze(condition);
    }
    analyze(*node.element);
    if (node.value) analyze(*node.value);
    pop_scope();
    model_.comprehension_scopes.insert_or_assign(&node, std::move(variables));
  }

  // Placeholders, and the fields inside their format specs, are expressions in the string's own
  // scope.
  void on(const ast::FStringLiteral& node) {
    for (const ast::FStringPart& part : node.parts) {
      std::visit(Overloaded{
                     [](const ast::FStringText&) {},
                     [this](const ast::FStringPlaceholder& placeholder) {
                       // A placeholder inside another's expression reads for both.
                       std::vector<std::string_view>* enclosing = placeholder_names_;
                       std::vector<std::string_view> names;
                       placeholder_names_ = &names;
                       analyze(*placeholder.expression);
                       for (const ast::FormatSpecPart& spec_part : placeholder.format_spec) {
                         std::visit(Overloaded{
                                        [](const ast::FStringText&) {},
                                        [this](const ast::FormatSpecField& field) {
                                          analyze(*field.expression);
                                        },
                                    },
                                    spec_part);
                       }
                       placeholder_names_ = enclosing;
                       if (enclosing != nullptr) {
                         enclosing->insert(enclosing->end(), names.begin(), names.end());
                       }
                       placeholder_reads_.insert_or_assign(&placeholder, std::move(names));
                     },
                 },
                 part);
    }
  }

  void on(const ast::SelfExpression& node) {
    if (method_depth_ == 0) report_misplaced("'self' outside method", node.token);
  }
  void on(const ast::IntegerLiteral&) {}
  void on(const ast::FloatLiteral&) {}
  void on(const ast::StringLiteral&) {}
  void on(const ast::BooleanLiteral&) {}
  void on(const ast::NoneLiteral&) {}

  // The built-in types a class pattern may name, whose one positional pattern fits the value.
  static bool is_pattern_type(std::string_view name) {
    for (std::string_view type : {"int", "float", "str", "bool", "list", "dict", "tuple", "set"}) {
      if (name == type) return true;
    }
    return false;
  }

  static bool is_parameter(const ast::FunctionStatement& function, std::string_view name) {
    return std::any_of(function.parameters.begin(), function.parameters.end(),
                       [&](const ast::Parameter& parameter) {
                         return parameter.name.value == name && name != "self";
                       });
  }

  // Whether a function around the innermost one binds the name, anywhere in its body: the
  // variable that `nonlocal` names.
  bool enclosing_function_binds(std::string_view name) const {
    for (std::size_t i = frames_.size() - 1; i-- > 0;) {
      const FunctionFrame& frame = frames_[i];
      const auto declared = frame.declared.find(name);
      if (declared != frame.declared.end()) return !declared->second;
      if (is_parameter(*frame.function, name)) return true;
      bool binds = false;
      for (const ast::Statement& statement : frame.function->body.statements) {
        semantic::for_each_binding(statement, true, true, [&](std::string_view bound, bool) {
          binds = binds || bound == name;
        });
      }
      if (binds) return true;
    }
    return false;
  }

  // What the analysis knows of each function body being walked, innermost last: the names its
  // own code has bound and read so far, and those it declared global (true) or nonlocal.
  struct FunctionFrame {
    const ast::FunctionStatement* function;
    std::unordered_set<std::string_view, ast::NameHash> bound;
    std::unordered_set<std::string_view, ast::NameHash> used;
    std::unordered_map<std::string_view, bool, ast::NameHash> declared;
  };
  std::vector<FunctionFrame> frames_;

  std::vector<Diagnostic> errors_;
  const semantic::Definitions& definitions_;
  semantic::PlaceholderReads& placeholder_reads_;
  semantic::TypeTests& type_tests_;
  // The call of super that the call being walked calls a method of, if any.
  const ast::CallExpression* called_super_ = nullptr;
  // Whether the built-in names are declared, after which a name that the global scope holds
  // already and is declared again there is one that the program binds.
  bool builtins_declared_ = false;
  std::unordered_set<std::string_view, ast::NameHash> rebound_globals_;
  semantic::ProgramModel& model_;
  // The names read by the placeholder being walked, if any.
  std::vector<std::string_view>* placeholder_names_ = nullptr;
  std::unordered_map<std::string_view, Binding, ast::NameHash> bindings_;
  // The declarations of the open scopes in order, and where each scope's own begin.
  std::vector<Undo> declared_;
  std::vector<std::size_t> scope_starts_;
  // How many scopes are open, and how many of them are function bodies.
  std::size_t depth_ = 1;
  std::size_t function_depth_ = 0;
  // How many of the open function bodies are methods, and how many class definitions are open.
  std::size_t method_depth_ = 0;
  std::size_t class_depth_ = 0;
  // The classes whose methods are being read, innermost last.
  std::vector<const ast::ClassStatement*> open_classes_;
  // The calls of a method on self, checked once every attribute assignment is known.
  struct SelfCall {
    const ast::ClassStatement* owner;
    const ast::Identifier* name;
  };
  std::vector<SelfCall> self_calls_;
  std::unordered_set<std::string> assigned_attributes_;
  // The loops open in the innermost function body (or at the top level).
  std::size_t loop_depth_ = 0;
  std::vector<Misplaced> misplaced_;
  // Classes of the program and kinds named by its error contexts, which `except` may name.
  std::unordered_set<std::string> program_kinds_;
  std::unordered_set<std::string> program_classes_;
  bool computed_kinds_ = false;
  // The classes defined at the top level, which every function body knows.
  std::unordered_set<std::string_view, ast::NameHash> top_level_classes_;
  // How many `try` statements around the code being read catch a failed import.
  int import_guards_ = 0;
  // Where each constant (an ALL_CAPS name) was first assigned.
  std::unordered_map<std::string, SourcePosition> constant_definitions_;
};

}  // namespace

SemanticAnalyzer::SemanticAnalyzer() {
  for (const builtins::Builtin& builtin : builtins::TABLE) {
    if (builtins::is_program_name(builtin.kind)) {
      builtin_scope_.emplace(builtin.name, is_constant_name(builtin.name));
    }
  }
}

Analysis SemanticAnalyzer::analyze(const ast::Program& program) {
  Analysis analysis;
  analysis.model.definitions = semantic::collect_definitions(program);
  std::vector<Diagnostic> inheritance = semantic::resolve_inheritance(analysis.model.definitions);
  Walk walk(builtin_scope_, analysis.model);
  analysis.errors = walk.run(program);
  analysis.refusals = semantic::check_definitions(analysis.model.definitions);
  for (Diagnostic& fault : inheritance) analysis.refusals.push_back(std::move(fault));
  for (Diagnostic& misplaced : walk.take_misplaced()) {
    analysis.refusals.push_back(std::move(misplaced));
  }
  semantic::model_scopes(program, analysis.model);
  return analysis;
}

Analysis analyze(const ast::Program& program) { return SemanticAnalyzer().analyze(program); }

}  // namespace orvalite
