// What a function's own code, or the program's top level, does with its variables, decided
// before it is written: which variables only ever hold ints, and which loop variables nothing
// reads.

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "codegen/blocks.h"
#include "codegen/generator.h"

namespace orvalite::codegen {
namespace {

// The arithmetic operators of int_arithmetic: on two ints each gives an int or raises.
constexpr std::string_view INT_OPERATORS[] = {"+", "-", "*", "//", "%"};

bool is_int_operator(std::string_view op) {
  return std::find(std::begin(INT_OPERATORS), std::end(INT_OPERATORS), op) !=
         std::end(INT_OPERATORS);
}

}  // namespace

bool is_length_call(const ast::CallExpression& call) {
  const auto* callee = std::get_if<ast::Identifier>(&call.function->node);
  return callee != nullptr && callee->value == "len" && call.arguments.size() == 1;
}

namespace {

// Every name an expression reads, and the raw text of each interpolated string in it (whose
// placeholders read names too; their text is searched rather than parsed).
struct Reads {
  std::vector<std::string_view> names;
  std::vector<std::string_view> interpolated;

  bool mention(std::string_view name) const {
    return std::find(names.begin(), names.end(), name) != names.end() ||
           std::any_of(interpolated.begin(), interpolated.end(), [&](std::string_view text) {
             return text.find(name) != std::string_view::npos;
           });
  }
};

void collect_reads(const ast::Expression& expression, Reads& reads);

void collect_reads(const std::vector<ast::Expression>& expressions, Reads& reads) {
  for (const ast::Expression& expression : expressions) collect_reads(expression, reads);
}

void collect_reads(const ast::Expression& expression, Reads& reads) {
  std::visit(
      [&](const auto& node) {
        using Node = std::decay_t<decltype(node)>;
        if constexpr (std::is_same_v<Node, ast::Identifier>) {
          reads.names.push_back(node.value);
        } else if constexpr (std::is_same_v<Node, ast::FStringLiteral>) {
          reads.interpolated.push_back(node.value);
        } else if constexpr (std::is_same_v<Node, ast::PrefixExpression>) {
          collect_reads(*node.right, reads);
        } else if constexpr (std::is_same_v<Node, ast::InfixExpression>) {
          collect_reads(*node.left, reads);
          collect_reads(*node.right, reads);
        } else if constexpr (std::is_same_v<Node, ast::CallExpression>) {
          collect_reads(*node.function, reads);
          collect_reads(node.arguments, reads);
        } else if constexpr (std::is_same_v<Node, ast::ListLiteral>) {
          collect_reads(node.elements, reads);
        } else if constexpr (std::is_same_v<Node, ast::DictLiteral>) {
          for (const ast::DictPair& pair : node.pairs) {
            collect_reads(pair.key, reads);
            collect_reads(pair.value, reads);
          }
        } else if constexpr (std::is_same_v<Node, ast::IndexExpression>) {
          collect_reads(*node.left, reads);
          collect_reads(*node.index, reads);
        } else if constexpr (std::is_same_v<Node, ast::OrvExpression> ||
                             std::is_same_v<Node, ast::AwaitExpression>) {
          collect_reads(*node.expression, reads);
        } else if constexpr (std::is_same_v<Node, ast::MemberExpression>) {
          collect_reads(*node.object, reads);
        }
      },
      expression.node);
}

// The reads of the expressions a statement holds itself, not those of its blocks.
void collect_statement_reads(const ast::Statement& statement, Reads& reads) {
  std::visit(
      [&](const auto& node) {
        using Node = std::decay_t<decltype(node)>;
        if constexpr (std::is_same_v<Node, ast::AssignStatement>) {
          collect_reads(node.value, reads);
        } else if constexpr (std::is_same_v<Node, ast::AttributeAssignStatement>) {
          collect_reads(*node.object, reads);
          collect_reads(node.value, reads);
        } else if constexpr (std::is_same_v<Node, ast::ReturnStatement> ||
                             std::is_same_v<Node, ast::RaiseStatement>) {
          if (node.value) collect_reads(*node.value, reads);
        } else if constexpr (std::is_same_v<Node, ast::ExpressionStatement>) {
          collect_reads(node.expression, reads);
        } else if constexpr (std::is_same_v<Node, ast::ErrorContextStatement>) {
          collect_reads(node.context.message, reads);
          if (node.context.kind) collect_reads(*node.context.kind, reads);
        } else if constexpr (std::is_same_v<Node, ast::WithStatement>) {
          collect_reads(node.context, reads);
        } else if constexpr (std::is_same_v<Node, ast::TryStatement>) {
          for (const ast::ExceptClause& clause : node.handlers) {
            if (clause.exception_type) reads.names.push_back(clause.exception_type->value);
          }
        } else if constexpr (std::is_same_v<Node, ast::IfStatement>) {
          collect_reads(*node.condition, reads);
          for (const ast::ElifClause& clause : node.elif_clauses) {
            collect_reads(clause.condition, reads);
          }
        } else if constexpr (std::is_same_v<Node, ast::ForStatement>) {
          collect_reads(*node.iterable, reads);
        } else if constexpr (std::is_same_v<Node, ast::WhileStatement>) {
          collect_reads(node.condition, reads);
        } else if constexpr (std::is_same_v<Node, ast::MatchStatement>) {
          collect_reads(node.subject, reads);
          for (const ast::MatchCase& match_case : node.cases) {
            if (const auto* literal = std::get_if<ast::LiteralPattern>(&match_case.pattern)) {
              collect_reads(literal->value, reads);
            }
          }
        } else if constexpr (std::is_same_v<Node, ast::EnumStatement>) {
          for (const ast::EnumMember& member : node.members) {
            if (member.value) collect_reads(*member.value, reads);
          }
        }
      },
      statement.node);
}

// Everything a definition nested in the function mentions: what it reads and binds, and its
// parameters. A local mentioned there is shared with a Go closure and keeps its plain form.
void collect_nested_mentions(const ast::Statement& statement, Reads& mentions) {
  collect_statement_reads(statement, mentions);
  for_each_binding(statement, false, true,
                   [&](std::string_view name, bool) { mentions.names.push_back(name); });
  if (const auto* function = std::get_if<ast::FunctionStatement>(&statement.node)) {
    for (const ast::Parameter& parameter : function->parameters) {
      mentions.names.push_back(parameter.name.value);
    }
  }
  if (const auto* definition = std::get_if<ast::ClassStatement>(&statement.node)) {
    for (const ast::FunctionStatement& method : definition->methods) {
      for (const ast::Parameter& parameter : method.parameters) {
        mentions.names.push_back(parameter.name.value);
      }
    }
  }
  for_each_block(statement, [&](std::span<const ast::Statement> block) {
    for (const ast::Statement& inner : block) collect_nested_mentions(inner, mentions);
  });
}

// How the function's own code binds one name.
struct NameUse {
  // The values of its assignments, each with the top-level statement it is in.
  std::vector<std::pair<const ast::Expression*, std::size_t>> assigned;
  bool bound_otherwise = false;      // by anything but a plain assignment
  bool bound_by_loop = false;        // as a loop variable
  bool bound_by_other_loop = false;  // as the variable of a loop over anything but range(...)
  bool first_direct = false;         // its first binding is a top-level assignment
  std::size_t first_statement = 0;
};

class LocalsScan {
 public:
  LocalsScan(std::span<const ast::Parameter> parameters, std::span<const ast::Statement> statements,
             KnownBuiltins builtins)
      : builtins_(builtins) {
    for (const ast::Parameter& parameter : parameters) {
      uses_[parameter.name.value].bound_otherwise = true;
    }
    for (std::size_t i = 0; i < statements.size(); ++i) scan(statements[i], i, true);
    // A local of the name hides the built-in.
    if (uses_.contains("range")) builtins_.range = false;
    if (uses_.contains("len")) builtins_.len = false;
  }

  FunctionLocals result() const {
    FunctionLocals locals;
    for (const auto& [name, use] : uses_) {
      if (own_reads_.mention(name) || nested_.mention(name)) continue;
      if (use.bound_by_loop && !use.bound_otherwise && use.assigned.empty()) {
        locals.unread_loop_variables.emplace(name);
      }
    }
    // Start from every name assigned only ints it could hold, and every variable of loops over
    // a range that is read inside those loops alone (so that the int it was last given is never
    // seen where a variable left unbound would be), then drop those whose values read a name
    // that is not one of them, until none is dropped.
    std::unordered_map<std::string_view, const NameUse*> candidates;
    for (const auto& [name, use] : uses_) {
      if (builtins_.range && name != "_" && use.bound_by_loop && !use.bound_by_other_loop &&
          !use.bound_otherwise && use.assigned.empty() &&
          !locals.unread_loop_variables.contains(name) && !outside_loops_.mention(name) &&
          !nested_.mention(name)) {
        candidates.emplace(name, &use);
      }
      // `_` is the name of what a program discards.
      if (name != "_" && !use.bound_otherwise && !use.bound_by_loop && use.first_direct &&
          !use.assigned.empty() && !nested_.mention(name)) {
        candidates.emplace(name, &use);
      }
    }
    for (bool dropped = true; dropped;) {
      dropped = false;
      for (auto it = candidates.begin(); it != candidates.end();) {
        const NameUse& use = *it->second;
        const bool holds_ints =
            std::all_of(use.assigned.begin(), use.assigned.end(), [&](const auto& assignment) {
              return int_arithmetic(*assignment.first, assignment.second, candidates);
            });
        if (holds_ints) {
          ++it;
        } else {
          it = candidates.erase(it);
          dropped = true;
        }
      }
    }
    for (const auto& [name, use] : candidates) locals.int_locals.emplace(name);
    return locals;
  }

 private:
  // Whether an expression is whole numbers, calls of the built-in len and the names of `ints`
  // combined by the int operators, each name bound by a top-level statement before
  // `statement` (or a loop variable, read only inside its loop), so that it is declared, with
  // its Go type, before the expression is written.
  bool int_arithmetic(const ast::Expression& expression, std::size_t statement,
                      const std::unordered_map<std::string_view, const NameUse*>& ints) const {
    if (std::holds_alternative<ast::IntegerLiteral>(expression.node)) return true;
    if (const auto* call = std::get_if<ast::CallExpression>(&expression.node)) {
      return builtins_.len && is_length_call(*call);
    }
    if (const auto* name = std::get_if<ast::Identifier>(&expression.node)) {
      const auto found = ints.find(name->value);
      return found != ints.end() &&
             (found->second->bound_by_loop || found->second->first_statement < statement);
    }
    if (const auto* prefix = std::get_if<ast::PrefixExpression>(&expression.node)) {
      return (prefix->op == "-" || prefix->op == "+") &&
             int_arithmetic(*prefix->right, statement, ints);
    }
    if (const auto* infix = std::get_if<ast::InfixExpression>(&expression.node)) {
      return is_int_operator(infix->op) && int_arithmetic(*infix->left, statement, ints) &&
             int_arithmetic(*infix->right, statement, ints);
    }
    return false;
  }

  void scan(const ast::Statement& statement, std::size_t top, bool direct) {
    if (std::holds_alternative<ast::EnumStatement>(statement.node)) {
      // Enum members are computed when the program starts, before any variable is bound.
      collect_statement_reads(statement, nested_);
      return;
    }
    if (is_definition(statement)) {
      for_each_binding(statement, direct, false, [&](std::string_view name, bool) {
        bind(name, top, false).bound_otherwise = true;
      });
      for_each_block(statement, [&](std::span<const ast::Statement> block) {
        for (const ast::Statement& inner : block) collect_nested_mentions(inner, nested_);
      });
      return;
    }
    Reads here;
    collect_statement_reads(statement, here);
    for (std::string_view name : here.names) {
      own_reads_.names.push_back(name);
      if (std::find(enclosing_loops_.begin(), enclosing_loops_.end(), name) ==
          enclosing_loops_.end()) {
        outside_loops_.names.push_back(name);
      }
    }
    for (std::string_view text : here.interpolated) {
      own_reads_.interpolated.push_back(text);
      outside_loops_.interpolated.push_back(text);
    }
    std::visit(
        [&](const auto& node) {
          using Node = std::decay_t<decltype(node)>;
          if constexpr (std::is_same_v<Node, ast::AssignStatement>) {
            NameUse& use = bind(node.name.value, top, direct);
            if (node.type_annotation) {
              use.bound_otherwise = true;
            } else {
              use.assigned.emplace_back(&node.value, top);
            }
          } else if constexpr (std::is_same_v<Node, ast::ForStatement>) {
            NameUse& use = bind(node.variable.value, top, false);
            use.bound_by_loop = true;
            use.bound_by_other_loop = use.bound_by_other_loop || !is_range_call(*node.iterable);
          } else if constexpr (std::is_same_v<Node, ast::WithStatement>) {
            if (node.target) bind(node.target->value, top, false).bound_otherwise = true;
          } else if constexpr (std::is_same_v<Node, ast::TryStatement>) {
            for (const ast::ExceptClause& clause : node.handlers) {
              if (clause.name) bind(clause.name->value, top, false).bound_otherwise = true;
            }
          } else if constexpr (std::is_same_v<Node, ast::MatchStatement>) {
            for (const ast::MatchCase& match_case : node.cases) {
              if (const auto* capture = std::get_if<ast::IdentifierPattern>(&match_case.pattern)) {
                bind(capture->name.value, top, false).bound_otherwise = true;
              }
            }
          } else if constexpr (std::is_same_v<Node, ast::ImportStatement>) {
            for_each_binding(statement, false, false, [&](std::string_view name, bool) {
              bind(name, top, false).bound_otherwise = true;
            });
          }
        },
        statement.node);
    const auto* loop = std::get_if<ast::ForStatement>(&statement.node);
    if (loop != nullptr) enclosing_loops_.push_back(loop->variable.value);
    for_each_block(statement, [&](std::span<const ast::Statement> block) {
      for (const ast::Statement& inner : block) scan(inner, top, false);
    });
    if (loop != nullptr) enclosing_loops_.pop_back();
  }

  static bool is_range_call(const ast::Expression& iterable) {
    const auto* call = std::get_if<ast::CallExpression>(&iterable.node);
    if (call == nullptr) return false;
    const auto* callee = std::get_if<ast::Identifier>(&call->function->node);
    return callee != nullptr && callee->value == "range";
  }

  NameUse& bind(std::string_view name, std::size_t top, bool direct) {
    auto [it, first] = uses_.try_emplace(name);
    if (first) {
      it->second.first_direct = direct;
      it->second.first_statement = top;
    }
    return it->second;
  }

  KnownBuiltins builtins_;
  std::unordered_map<std::string_view, NameUse> uses_;
  Reads own_reads_;
  Reads nested_;
  // The reads of each name that no loop binding that name encloses, and the variables of the
  // loops around the statement being scanned.
  Reads outside_loops_;
  std::vector<std::string_view> enclosing_loops_;
};

}  // namespace

FunctionLocals analyze_locals(const ast::FunctionStatement& function, KnownBuiltins builtins) {
  return LocalsScan(function.parameters, function.body.statements, builtins).result();
}

FunctionLocals analyze_top_level(const ast::Program& program, KnownBuiltins builtins) {
  return LocalsScan({}, program.statements, builtins).result();
}

}  // namespace orvalite::codegen
