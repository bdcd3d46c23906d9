// Which reads of a variable may find nothing bound to it: a name assigned only in a branch that
// did not run, a loop variable after a loop that never ran. The walk follows the paths through
// the statements and knows, at each read, the names bound on every path that reaches it.

#include <algorithm>
#include <span>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "ast/overloaded.h"
#include "ast/walk.h"
#include "semantic/blocks.h"
#include "semantic/scopes.h"

namespace orvalite::semantic {
namespace {

// The candidates bound on every path to a point, as a sorted list; `reachable` is false past a
// return, raise, break or continue, where every name counts as bound.
struct Bound {
  std::vector<std::string_view> names;
  bool reachable = true;

  bool holds(std::string_view name) const {
    return !reachable || std::binary_search(names.begin(), names.end(), name);
  }
  void add(std::string_view name) {
    const auto at = std::lower_bound(names.begin(), names.end(), name);
    if (at == names.end() || *at != name) names.insert(at, name);
  }
  // What is bound after either of two paths.
  static Bound either(const Bound& a, const Bound& b) {
    if (!a.reachable) return b;
    if (!b.reachable) return a;
    Bound both;
    std::set_intersection(a.names.begin(), a.names.end(), b.names.begin(), b.names.end(),
                          std::back_inserter(both.names));
    return both;
  }
};

class BoundWalk {
 public:
  // `in_function`: the statements are a function's, whose nested definitions read its locals
  // whenever they are called; the top level's definitions read top-level variables, which
  // their reads check.
  BoundWalk(const NameViews& candidates, bool in_function)
      : candidates_(candidates), in_function_(in_function) {}

  UnboundReads run(std::span<const ast::Statement> statements) {
    Bound bound;
    walk(statements, bound);
    UnboundReads result;
    std::vector<std::string_view> checked;
    for (const auto& [read, proven] : reads_) {
      if (proven.bound) {
        result.proven.push_back(read);
      } else if (!nested_.contains(proven.name)) {
        checked.push_back(proven.name);
      }
    }
    std::sort(result.proven.begin(), result.proven.end());
    result.checked = NameViews(std::move(checked));
    return result;
  }

 private:
  struct Read {
    std::string_view name;
    bool bound;
  };

  void bind(std::string_view name, Bound& bound) {
    if (candidates_.contains(name)) bound.add(name);
  }

  void read(const ast::Identifier& name, const Bound& bound) {
    if (!candidates_.contains(name.value)) return;
    const bool holds = bound.holds(name.value);
    const auto [found, first] = reads_.try_emplace(&name, Read{name.value, holds});
    if (!first) found->second.bound = found->second.bound && holds;
  }

  void reads(const ast::Expression& expression, const Bound& bound) {
    std::visit(
        Overloaded{
            [&](const ast::Identifier& node) { read(node, bound); },
            [&](const ast::FStringLiteral& node) {
              ast::for_each_placeholder_expression(
                  node, [&](const ast::Expression& inner) { reads(inner, bound); });
            },
            [&](const ast::PrefixExpression& node) { reads(*node.right, bound); },
            [&](const ast::InfixExpression& node) {
              reads(*node.left, bound);
              reads(*node.right, bound);
            },
            [&](const ast::CallExpression& node) {
              reads(*node.function, bound);
              ast::for_each_argument(node,
                                     [&](const ast::Expression& argument) { reads(argument, bound); });
            },
            [&](const ast::OneOf<ast::ListLiteral, ast::TupleLiteral, ast::SetLiteral> auto& node) {
              for (const ast::Expression& element : node.elements) reads(element, bound);
            },
            [&](const ast::DictLiteral& node) {
              for (const ast::DictPair& pair : node.pairs) {
                reads(pair.key, bound);
                reads(pair.value, bound);
              }
            },
            [&](const ast::IndexExpression& node) {
              reads(*node.left, bound);
              reads(*node.index, bound);
            },
            [&](const ast::OneOf<ast::OrvExpression, ast::AwaitExpression> auto& node) {
              reads(*node.expression, bound);
            },
            [&](const ast::MemberExpression& node) { reads(*node.object, bound); },
            // The generator checks no read of a comprehension's own variables; nor those of a
            // lambda, which reads when it runs, in the scope it was made in, which already
            // holds every name the analyzer lets it read.
            [&](const ast::OneOf<ast::SliceExpression, ast::ConditionalExpression,
                                 ast::ComparisonChain, ast::Comprehension> auto& node) {
              ast::for_each_operand(
                  node, [&](const ast::Expression& operand) { reads(operand, bound); });
            },
            [&](const ast::LambdaExpression& node) { reads(*node.body, bound); },
            [](const ast::OneOf<ast::IntegerLiteral, ast::FloatLiteral, ast::StringLiteral,
                                ast::BooleanLiteral, ast::NoneLiteral, ast::SelfExpression> auto&) {
            },
        },
        expression.node);
  }

  void walk(std::span<const ast::Statement> statements, Bound& bound) {
    for (const ast::Statement& statement : statements) walk_statement(statement, bound);
  }

  void walk_statement(const ast::Statement& statement, Bound& bound) {
    std::visit([&](const auto& node) { on(node, statement, bound); }, statement.node);
  }

  void on(const ast::AssignStatement& node, const ast::Statement&, Bound& bound) {
    reads(node.value, bound);
    store(node.target, bound);
  }
  void on(const ast::ExpressionStatement& node, const ast::Statement&, Bound& bound) {
    reads(node.expression, bound);
  }
  void on(const ast::ReturnStatement& node, const ast::Statement&, Bound& bound) {
    if (node.value) reads(*node.value, bound);
    bound.reachable = false;
  }
  void on(const ast::RaiseStatement& node, const ast::Statement&, Bound& bound) {
    if (node.value) reads(*node.value, bound);
    bound.reachable = false;
  }
  void on(const ast::BreakStatement&, const ast::Statement&, Bound& bound) {
    bound.reachable = false;
  }
  void on(const ast::ContinueStatement&, const ast::Statement&, Bound& bound) {
    bound.reachable = false;
  }
  void on(const ast::FunctionStatement& node, const ast::Statement& statement, Bound& bound) {
    ast::for_each_default(node.parameters,
                          [&](const ast::Expression& value) { reads(value, bound); });
    if (in_function_) nested_walk(statement);
    bind(node.name.value, bound);
  }
  void on(const ast::ClassStatement& node, const ast::Statement& statement, Bound& bound) {
    for (const ast::FunctionStatement& method : node.methods) {
      ast::for_each_default(method.parameters,
                            [&](const ast::Expression& value) { reads(value, bound); });
    }
    if (in_function_) nested_walk(statement);
  }
  void on(const ast::EnumStatement&, const ast::Statement&, Bound&) {}
  void on(const ast::ProtocolStatement&, const ast::Statement&, Bound&) {}
  void on(const ast::ImportStatement&, const ast::Statement& statement, Bound& bound) {
    for_each_binding(statement, false, false,
                     [&](std::string_view name, bool) { bind(name, bound); });
  }
  void on(const ast::ErrorContextStatement& node, const ast::Statement&, Bound& bound) {
    reads(node.context.message, bound);
    if (node.context.kind) reads(*node.context.kind, bound);
    walk_statement(*node.body, bound);
  }
  void on(const ast::WithStatement& node, const ast::Statement&, Bound& bound) {
    reads(node.context, bound);
    if (node.target) bind(node.target->value, bound);
    walk(node.body.statements, bound);
  }
  void on(const ast::IfStatement& node, const ast::Statement&, Bound& bound) {
    reads(*node.condition, bound);
    for (const ast::ElifClause& clause : node.elif_clauses) reads(clause.condition, bound);
    Bound after = branch(node.consequence.statements, bound);
    for (const ast::ElifClause& clause : node.elif_clauses) {
      after = Bound::either(after, branch(clause.body.statements, bound));
    }
    after = Bound::either(after,
                          node.alternative ? branch(node.alternative->statements, bound) : bound);
    bound = std::move(after);
  }
  // A loop's body may run no time at all: nothing it binds is bound after it.
  // Nor does the else block after it run when the body breaks.
  void on(const ast::WhileStatement& node, const ast::Statement&, Bound& bound) {
    reads(node.condition, bound);
    branch(node.body.statements, bound);
    if (node.else_body) branch(node.else_body->statements, bound);
  }
  void on(const ast::ForStatement& node, const ast::Statement&, Bound& bound) {
    reads(*node.iterable, bound);
    Bound inside = bound;
    store(node.target, inside);
    walk(node.body.statements, inside);
    if (node.else_body) branch(node.else_body->statements, bound);
  }
  void on(const ast::PassStatement&, const ast::Statement&, Bound&) {}
  void on(const ast::ScopeStatement&, const ast::Statement&, Bound&) {}
  void on(const ast::AssertStatement& node, const ast::Statement&, Bound& bound) {
    reads(node.condition, bound);
    if (node.message) reads(*node.message, bound);
  }
  // An error may stop the body anywhere: a handler sees only what was bound before the try,
  // and so does the finally body.
  void on(const ast::TryStatement& node, const ast::Statement&, Bound& bound) {
    Bound after = branch(node.body.statements, bound);
    if (node.else_body) walk(node.else_body->statements, after);
    for (const ast::ExceptClause& clause : node.handlers) {
      Bound handled = bound;
      if (clause.name) bind(clause.name->value, handled);
      walk(clause.body.statements, handled);
      after = Bound::either(after, handled);
    }
    if (node.finally_body) {
      branch(node.finally_body->statements, bound);
      walk(node.finally_body->statements, after);
    }
    bound = std::move(after);
  }
  void on(const ast::MatchStatement& node, const ast::Statement&, Bound& bound) {
    reads(node.subject, bound);
    Bound after;
    after.reachable = false;
    bool exhaustive = false;
    for (const ast::MatchCase& match_case : node.cases) {
      Bound inside = bound;
      // The guard is read with the pattern's names bound.
      ast::for_each_pattern_part(
          match_case.pattern, [&](const ast::Identifier& name) { bind(name.value, inside); },
          [&](const ast::Expression& value) { reads(value, bound); });
      if (match_case.guard) reads(*match_case.guard, inside);
      if (ast::is_irrefutable(match_case)) exhaustive = true;
      walk(match_case.body.statements, inside);
      after = Bound::either(after, inside);
    }
    bound = exhaustive ? std::move(after) : Bound::either(after, bound);
  }

  // What storing to a target reads, before it binds its names.
  void store(const ast::Target& target, Bound& bound) {
    ast::for_each_target_expression(target,
                                    [&](const ast::Expression& read) { reads(read, bound); });
    ast::for_each_bound_name(target, [&](const ast::Identifier& name) { bind(name.value, bound); });
  }

  Bound branch(std::span<const ast::Statement> statements, const Bound& bound) {
    Bound inside = bound;
    walk(statements, inside);
    return inside;
  }

  // A nested definition runs whenever it is called: the candidates its code reads are left
  // out of the checks (a closure shares the variable and reads None before any binding).
  void nested_walk(const ast::Statement& statement) {
    for_each_block(statement, [&](std::span<const ast::Statement> block) {
      BoundWalk inner(candidates_, true);
      Bound none;
      inner.walk(block, none);
      for (const auto& [read, use] : inner.reads_) nested_.insert(std::string(use.name));
      for (const std::string& name : inner.nested_) nested_.insert(name);
    });
  }

  const NameViews& candidates_;
  bool in_function_;
  std::unordered_map<const void*, Read> reads_;
  NameSet nested_;
};

}  // namespace

UnboundReads analyze_unbound_reads(std::span<const ast::Statement> statements,
                                   const NameViews& candidates, bool in_function) {
  if (candidates.empty()) return {};
  return BoundWalk(candidates, in_function).run(statements);
}

}  // namespace orvalite::semantic
