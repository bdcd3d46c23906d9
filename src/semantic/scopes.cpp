// The scopes of a program: the top-level variables, and for each function and method that is
// written, the names it binds, the top-level variables it hides and the facts of its locals.

#include "semantic/scopes.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <variant>

#include "ast/overloaded.h"
#include "ast/walk.h"
#include "semantic/blocks.h"

namespace orvalite::semantic {
namespace {

// The top-level variables that the code of the written functions and methods uses: each name
// it reads or assigns that is a top-level variable and not one of its own, a parameter or one
// of its own variables (or of a function around it), as the generator writes it.
class GlobalUses {
 public:
  explicit GlobalUses(const NameSet& variables) : variables_(variables) {}

  NameSet run(const Definitions& definitions) {
    for (const ast::FunctionStatement* function : definitions.written_functions) {
      function_body(*function);
    }
    for (const std::string& name : definitions.class_names) {
      for (const ast::FunctionStatement* method : definitions.classes.at(name).written_methods) {
        function_body(*method);
      }
    }
    return std::move(uses_);
  }

 private:
  void function_body(const ast::FunctionStatement& function) {
    const std::size_t mark = hiding_.size();
    for (const ast::Parameter& parameter : function.parameters) {
      if (parameter.name.value != "self") hiding_.push_back(parameter.name.value);
    }
    for (std::string_view name : own_variables(function)) hiding_.push_back(name);
    statements(function.body.statements);
    hiding_.resize(mark);
  }

  void defaults(const std::vector<ast::Parameter>& parameters) {
    ast::for_each_default(parameters, [&](const ast::Expression& value) { expression(value); });
  }

  void use(std::string_view name) {
    if (!variables_.contains(name)) return;
    for (std::string_view hidden : hiding_) {
      if (hidden == name) return;
    }
    uses_.emplace(name);
  }

  void statements(std::span<const ast::Statement> block) {
    for (const ast::Statement& statement : block) this->statement(statement);
  }

  void statement(const ast::Statement& statement) {
    std::visit(
        Overloaded{
            [&](const ast::AssignStatement& node) {
              expression(node.value);
              ast::for_each_target_expression(
                  node.target, [&](const ast::Expression& read) { expression(read); });
              ast::for_each_bound_name(node.target, [&](const ast::Identifier& name) {
                if (name.value != "_") use(name.value);
              });
            },
            [&](const ast::OneOf<ast::ReturnStatement, ast::RaiseStatement> auto& node) {
              if (node.value) expression(*node.value);
            },
            [&](const ast::ExpressionStatement& node) { expression(node.expression); },
            // A nested definition's defaults are evaluated where it stands.
            [&](const ast::FunctionStatement& node) {
              defaults(node.parameters);
              function_body(node);
            },
            [&](const ast::ErrorContextStatement& node) {
              expression(node.context.message);
              if (node.context.kind) expression(*node.context.kind);
              this->statement(*node.body);
            },
            [&](const ast::WithStatement& node) {
              expression(node.context);
              statements(node.body.statements);
            },
            // An except clause names its error kind as text.
            [&](const ast::TryStatement& node) {
              statements(node.body.statements);
              for (const ast::ExceptClause& clause : node.handlers) {
                statements(clause.body.statements);
              }
              if (node.else_body) statements(node.else_body->statements);
              if (node.finally_body) statements(node.finally_body->statements);
            },
            [&](const ast::IfStatement& node) {
              expression(*node.condition);
              statements(node.consequence.statements);
              for (const ast::ElifClause& clause : node.elif_clauses) {
                expression(clause.condition);
                statements(clause.body.statements);
              }
              if (node.alternative) statements(node.alternative->statements);
            },
            [&](const ast::ForStatement& node) {
              expression(*node.iterable);
              ast::for_each_block(node, [&](ast::Statements block) { statements(block); });
            },
            [&](const ast::WhileStatement& node) {
              expression(node.condition);
              ast::for_each_block(node, [&](ast::Statements block) { statements(block); });
            },
            // The cases after one that matches everything are never written.
            [&](const ast::MatchStatement& node) {
              expression(node.subject);
              for (const ast::MatchCase& match_case : node.cases) {
                ast::for_each_case_part(
                    match_case, [&](const ast::Identifier& name) { use(name.value); },
                    [&](const ast::Expression& value) { expression(value); });
                statements(match_case.body.statements);
                if (ast::is_irrefutable(match_case)) break;
              }
            },
            [&](const ast::AssertStatement& node) {
              expression(node.condition);
              if (node.message) expression(*node.message);
            },
            [&](const ast::ScopeStatement& node) {
              for (const ast::Identifier& name : node.names) use(name.value);
            },
            [&](const ast::EnumStatement& node) {
              for (const ast::EnumMember& member : node.members) {
                if (member.value) expression(*member.value);
              }
            },
            // A nested class's methods are written on their own, as every class's are; their
            // defaults are evaluated where the class stands.
            [&](const ast::ClassStatement& node) {
              for (const ast::FunctionStatement& method : node.methods) defaults(method.parameters);
            },
            [](const ast::OneOf<ast::BreakStatement, ast::ContinueStatement,
                                ast::ImportStatement, ast::ProtocolStatement,
                                ast::PassStatement> auto&) {},
        },
        statement.node);
  }

  void expression(const ast::Expression& expression) {
    std::visit(
        Overloaded{
            [&](const ast::Identifier& node) { use(node.value); },
            [&](const ast::FStringLiteral& node) { placeholders(node); },
            [&](const ast::PrefixExpression& node) { this->expression(*node.right); },
            [&](const ast::InfixExpression& node) {
              this->expression(*node.left);
              this->expression(*node.right);
            },
            [&](const ast::CallExpression& node) {
              this->expression(*node.function);
              ast::for_each_argument(
                  node, [&](const ast::Expression& argument) { this->expression(argument); });
            },
            [&](const ast::OneOf<ast::ListLiteral, ast::TupleLiteral, ast::SetLiteral> auto& node) {
              for (const ast::Expression& element : node.elements) this->expression(element);
            },
            [&](const ast::DictLiteral& node) {
              for (const ast::DictPair& pair : node.pairs) {
                this->expression(pair.key);
                this->expression(pair.value);
              }
            },
            [&](const ast::IndexExpression& node) {
              this->expression(*node.left);
              this->expression(*node.index);
            },
            [&](const ast::OneOf<ast::OrvExpression, ast::AwaitExpression> auto& node) {
              this->expression(*node.expression);
            },
            [&](const ast::MemberExpression& node) { this->expression(*node.object); },
            // A name of a lambda's parameter or a comprehension's variable that is also a
            // top-level variable is counted as a use of it, which only keeps a field.
            [&](const ast::OneOf<ast::SliceExpression, ast::ConditionalExpression,
                                 ast::ComparisonChain, ast::Comprehension> auto& node) {
              ast::for_each_operand(
                  node, [&](const ast::Expression& operand) { this->expression(operand); });
            },
            [&](const ast::LambdaExpression& node) { this->expression(*node.body); },
            [](const ast::OneOf<ast::IntegerLiteral, ast::FloatLiteral, ast::StringLiteral,
                                ast::BooleanLiteral, ast::NoneLiteral, ast::SelfExpression> auto&) {
            },
        },
        expression.node);
  }

  void placeholders(const ast::FStringLiteral& literal) {
    for (const ast::FStringPart& part : literal.parts) {
      std::visit(Overloaded{
                     [](const ast::FStringText&) {},
                     [&](const ast::FStringPlaceholder& placeholder) {
                       expression(*placeholder.expression);
                       for (const ast::FormatSpecPart& spec_part : placeholder.format_spec) {
                         std::visit(Overloaded{
                                        [](const ast::FStringText&) {},
                                        [&](const ast::FormatSpecField& field) {
                                          expression(*field.expression);
                                        },
                                    },
                                    spec_part);
                       }
                     },
                 },
                 part);
    }
  }

  const NameSet& variables_;
  // The parameters and own variables of the functions being walked, innermost last.
  std::vector<std::string_view> hiding_;
  NameSet uses_;
};

class ScopeBuilder {
 public:
  ScopeBuilder(ProgramModel& model, NameSet globals)
      : model_(model), globals_(std::move(globals)) {}

  // A function or method, and the functions nested in it, with the top-level variables that
  // it sees in `globals_`.
  void function(const ast::FunctionStatement& function) {
    FunctionScope scope;
    NameSet bound;
    // A variable that a nested function assigns through `nonlocal` may be bound after that
    // function's definition: it is declared at the top of the body, as the definition's code
    // must see it.
    NameSet reached = nonlocal_names(function.body.statements);
    for (const ast::Statement& statement : function.body.statements) {
      for_each_binding(statement, true, true, [&](std::string_view name, bool direct) {
        if (bound.emplace(name).second) {
          scope.first_bindings.emplace_back(name, direct && !reached.contains(name));
        }
      });
    }
    // The function's own variables hide the top-level ones of their names while it runs.
    if (!scope.first_bindings.empty()) {
      for (std::string_view name : own_variables(function)) {
        if (const auto found = globals_.find(name); found != globals_.end()) {
          scope.hidden_globals.push_back(name);
          globals_.erase(found);
        }
      }
      // A function that binds no name has no locals to type (many methods only set fields).
      scope.locals = analyze_locals(function, model_.top_level.builtins, globals_);
      std::vector<std::string_view> candidates;
      for (const auto& [name, direct] : scope.first_bindings) {
        if (name == "_" || globals_.contains(name) || is_parameter(function, name) ||
            scope.locals.int_locals.contains(name)) {
          continue;
        }
        candidates.push_back(name);
      }
      scope.locals.unbound =
          analyze_unbound_reads(function.body.statements, NameViews(std::move(candidates)), true);
    }
    const std::vector<std::string_view> hidden = scope.hidden_globals;
    model_.functions.insert_or_assign(&function, std::move(scope));
    nested_functions(function.body.statements);
    for (std::string_view name : hidden) globals_.emplace(name);
  }

  // The functions defined in a list of statements and the blocks inside it, but not inside
  // those functions or inside classes.
  void nested_functions(std::span<const ast::Statement> statements) {
    for (const ast::Statement& statement : statements) {
      if (const auto* nested = std::get_if<ast::FunctionStatement>(&statement.node)) {
        function(*nested);
      } else if (!std::holds_alternative<ast::ClassStatement>(statement.node)) {
        for_each_block(statement,
                       [&](std::span<const ast::Statement> block) { nested_functions(block); });
      }
    }
  }

 private:
  // A parameter other than self is a local of the function from its start.
  static bool is_parameter(const ast::FunctionStatement& function, std::string_view name) {
    for (const ast::Parameter& parameter : function.parameters) {
      if (parameter.name.value == name && name != "self") return true;
    }
    return false;
  }

  // The names that the functions defined in `statements`, at any depth, declare nonlocal.
  static NameSet nonlocal_names(std::span<const ast::Statement> statements) {
    NameSet names;
    const auto walk = [&](const auto& self, std::span<const ast::Statement> list) -> void {
      for (const ast::Statement& statement : list) {
        if (const auto* nested = std::get_if<ast::FunctionStatement>(&statement.node)) {
          for_each_scope_statement(nested->body.statements,
                                   [&](const ast::ScopeStatement& declaration) {
                                     if (declaration.token.kind != TokenKind::NONLOCAL) return;
                                     for (const ast::Identifier& name : declaration.names) {
                                       names.emplace(name.value);
                                     }
                                   });
        }
        if (std::holds_alternative<ast::ClassStatement>(statement.node)) continue;
        for_each_block(statement, [&](std::span<const ast::Statement> block) { self(self, block); });
      }
    };
    walk(walk, statements);
    return names;
  }

  ProgramModel& model_;
  NameSet globals_;
};

// The names that functions and methods anywhere in the program declare global: top-level
// variables, which such a function may be the only one to bind.
void add_declared_globals(std::span<const ast::Statement> statements, bool in_definition,
                          NameSet& names) {
  for (const ast::Statement& statement : statements) {
    const auto* declaration = std::get_if<ast::ScopeStatement>(&statement.node);
    if (declaration != nullptr && in_definition && declaration->token.kind == TokenKind::GLOBAL) {
      for (const ast::Identifier& name : declaration->names) names.emplace(name.value);
    }
    for_each_block(statement, [&](std::span<const ast::Statement> block) {
      add_declared_globals(block, in_definition || is_definition(statement), names);
    });
  }
}

}  // namespace

void model_scopes(const ast::Program& program, ProgramModel& model) {
  const Definitions& definitions = model.definitions;
  TopLevelScope& top = model.top_level;
  // The top-level variables first bound inside a block, which may be read before anything is
  // bound to them.
  std::vector<std::string_view> first_bound_inside;
  for (const ast::Statement& statement : program.statements) {
    if (std::holds_alternative<ast::FunctionStatement>(statement.node) ||
        std::holds_alternative<ast::ClassStatement>(statement.node) ||
        std::holds_alternative<ast::ProtocolStatement>(statement.node)) {
      continue;
    }
    for_each_binding(statement, true, true, [&](std::string_view name, bool direct) {
      if (top.variables.emplace(name).second && !direct) first_bound_inside.push_back(name);
    });
  }
  NameSet declared_globals;
  add_declared_globals(program.statements, false, declared_globals);
  for (const std::string& name : declared_globals) {
    if (const auto [variable, added] = top.variables.insert(name); added) {
      first_bound_inside.push_back(*variable);
    }
  }
  top.unbound =
      analyze_unbound_reads(program.statements, NameViews(std::move(first_bound_inside)), false);
  const auto unhidden = [&](std::string_view name) {
    return !top.variables.contains(name) && !definitions.functions.contains(name) &&
           !definitions.classes.contains(name) && !definitions.enums.contains(name) &&
           !definitions.protocols.contains(name);
  };
  top.builtins = {unhidden("range"), unhidden("len"), unhidden("enumerate"), unhidden("zip")};

  ScopeBuilder scopes(model, top.variables);
  for (const std::string& name : definitions.class_names) {
    for (const ast::FunctionStatement* method : definitions.classes.at(name).written_methods) {
      scopes.function(*method);
    }
  }
  for (const ast::FunctionStatement* function : definitions.written_functions) {
    scopes.function(*function);
  }
  // Functions defined inside the top-level statements' blocks.
  for (const ast::Statement& statement : program.statements) {
    if (is_definition(statement)) continue;
    for_each_block(statement,
                   [&](std::span<const ast::Statement> block) { scopes.nested_functions(block); });
  }
  top.locals = analyze_top_level(program, top.builtins, GlobalUses(top.variables).run(definitions));
}

}  // namespace orvalite::semantic
