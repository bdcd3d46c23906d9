// What a function's own code, or the program's top level, does with its variables, decided
// before it is written: which variables only ever hold ints, and which loop variables nothing
// reads.
//
// The file is longer than most because each of its scans (the locals' facts, the function's own
// variables) is built on the one private collection of the names that expressions read.

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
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

// The arithmetic operators of int_arithmetic: on two ints each gives an int or raises.
constexpr std::string_view INT_OPERATORS[] = {"+", "+=", "-", "*", "//", "%", "&", "|", "^", "<<", ">>"};

bool is_int_operator(std::string_view op) {
  return std::find(std::begin(INT_OPERATORS), std::end(INT_OPERATORS), op) !=
         std::end(INT_OPERATORS);
}

}  // namespace

bool is_length_call(const ast::CallExpression& call) {
  const auto* callee = std::get_if<ast::Identifier>(&call.function->node);
  return callee != nullptr && callee->value == "len" && call.arguments.size() == 1 &&
         call.only_positional();
}

namespace {

// A table from names to values, searched as a list while it is short: a function binds and
// reads few names, and a scan runs for every function, so that allocating hash nodes would cost
// more than the search. Only the top level of a large program grows an index.
template <typename Value>
class NameTable {
 public:
  // The value of the name, added with Value{} when it is new; and whether it is new.
  std::pair<Value*, bool> find_or_add(std::string_view name) {
    if (Value* found = find(name)) return {found, false};
    entries_.emplace_back(name, Value{});
    if (!index_.empty() || entries_.size() > LIST_LIMIT) {
      if (index_.empty()) {
        for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
      } else {
        index_.emplace(name, entries_.size() - 1);
      }
    }
    return {&entries_.back().second, true};
  }
  Value* find(std::string_view name) {
    return const_cast<Value*>(static_cast<const NameTable*>(this)->find(name));
  }
  const Value* find(std::string_view name) const {
    if (!index_.empty()) {
      const auto found = index_.find(name);
      return found == index_.end() ? nullptr : &entries_[found->second].second;
    }
    for (const auto& entry : entries_) {
      if (entry.first == name) return &entry.second;
    }
    return nullptr;
  }
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  static constexpr std::size_t LIST_LIMIT = 16;
  std::vector<std::pair<std::string_view, Value>> entries_;
  std::unordered_map<std::string_view, std::size_t> index_;
};

struct Nothing {};
using NameList = NameTable<Nothing>;

// The names whose reads a scan records: the reads of any other name decide nothing, and most
// names are told apart by their length alone.
class Watched {
 public:
  void add(std::string_view name) {
    names_.find_or_add(name);
    lengths_ |= length_bit(name);
  }
  bool contains(std::string_view name) const {
    return (lengths_ & length_bit(name)) != 0 && names_.contains(name);
  }
  bool empty() const { return names_.empty(); }

 private:
  static std::uint64_t length_bit(std::string_view name) {
    return std::uint64_t{1} << std::min<std::size_t>(name.size(), 63);
  }
  NameList names_;
  std::uint64_t lengths_ = 0;
};

// The watched names that expressions read, the placeholders of interpolated strings included;
// with `loops`, also those read where no loop binding them encloses the read (in `outside`).
// Names are views of the tree. With `pairs`, a read `v[0]` or `v[1]` of one of those names
// inside a loop binding it is recorded in `halves` instead.
struct Reads {
  const Watched* watched;
  NameList names = {};
  const std::vector<std::string_view>* loops = nullptr;
  NameList outside = {};
  const Watched* pairs = nullptr;
  NameList halves = {};

  // Whether `index` is a read of a half of a pair, which it records.
  bool add_half(const ast::IndexExpression& index) {
    if (pairs == nullptr || loops == nullptr) return false;
    const auto* name = std::get_if<ast::Identifier>(&index.left->node);
    const auto* position = std::get_if<ast::IntegerLiteral>(&index.index->node);
    if (name == nullptr || position == nullptr || (position->value != 0 && position->value != 1) ||
        !pairs->contains(name->value) ||
        std::find(loops->begin(), loops->end(), name->value) == loops->end()) {
      return false;
    }
    halves.find_or_add(name->value);
    return true;
  }

  void add(std::string_view name) {
    if (!watched->contains(name)) return;
    names.find_or_add(name);
    if (loops != nullptr && std::find(loops->begin(), loops->end(), name) == loops->end()) {
      outside.find_or_add(name);
    }
  }
  bool mention(std::string_view name) const { return names.contains(name); }
};

void collect_reads(const ast::Expression& expression, Reads& reads);

// The reads of an expression, each of the whole variable even where it reads `v[0]` or `v[1]`.
void collect_whole_reads(const ast::Expression& expression, Reads& reads) {
  Reads whole{reads.watched};
  collect_reads(expression, whole);
  for (const auto& [name, nothing] : whole.names) reads.add(name);
}

void collect_interpolated_reads(const ast::FStringLiteral& literal, Reads& reads) {
  for (const ast::FStringPart& part : literal.parts) {
    std::visit(Overloaded{
                   [](const ast::FStringText&) {},
                   [&reads](const ast::FStringPlaceholder& placeholder) {
                     collect_reads(*placeholder.expression, reads);
                     for (const ast::FormatSpecPart& spec_part : placeholder.format_spec) {
                       std::visit(Overloaded{
                                      [](const ast::FStringText&) {},
                                      [&reads](const ast::FormatSpecField& field) {
                                        // No loop's pair is split for a field.
                                        collect_whole_reads(*field.expression, reads);
                                      },
                                  },
                                  spec_part);
                     }
                   },
               },
               part);
  }
}

void collect_reads(const std::vector<ast::Expression>& expressions, Reads& reads) {
  for (const ast::Expression& expression : expressions) collect_reads(expression, reads);
}

void collect_reads(const ast::Expression& expression, Reads& reads) {
  std::visit(
      Overloaded{
          [&](const ast::Identifier& node) { reads.add(node.value); },
          [&](const ast::FStringLiteral& node) { collect_interpolated_reads(node, reads); },
          [&](const ast::PrefixExpression& node) { collect_reads(*node.right, reads); },
          [&](const ast::InfixExpression& node) {
            collect_reads(*node.left, reads);
            collect_reads(*node.right, reads);
          },
          [&](const ast::CallExpression& node) {
            collect_reads(*node.function, reads);
            ast::for_each_argument(
                node, [&](const ast::Expression& argument) { collect_reads(argument, reads); });
          },
          [&](const ast::OneOf<ast::ListLiteral, ast::TupleLiteral, ast::SetLiteral> auto& node) {
            collect_reads(node.elements, reads);
          },
          [&](const ast::DictLiteral& node) {
            for (const ast::DictPair& pair : node.pairs) {
              collect_reads(pair.key, reads);
              collect_reads(pair.value, reads);
            }
          },
          [&](const ast::IndexExpression& node) {
            if (reads.add_half(node)) return;
            collect_reads(*node.left, reads);
            collect_reads(*node.index, reads);
          },
          [&](const ast::OneOf<ast::OrvExpression, ast::AwaitExpression> auto& node) {
            collect_reads(*node.expression, reads);
          },
          [&](const ast::MemberExpression& node) { collect_reads(*node.object, reads); },
          // A lambda's parameters, and a comprehension's variables, count as reads of the
          // names they hide, which only keeps those plain.
          [&](const ast::OneOf<ast::SliceExpression, ast::ConditionalExpression,
                               ast::ComparisonChain, ast::Comprehension> auto& node) {
            ast::for_each_operand(
                node, [&](const ast::Expression& operand) { collect_reads(operand, reads); });
          },
          // A lambda's body runs later, maybe after a loop has moved on: what it reads is read
          // whole, no loop's pair split for it.
          [&](const ast::LambdaExpression& node) { collect_whole_reads(*node.body, reads); },
          [](const ast::OneOf<ast::IntegerLiteral, ast::FloatLiteral, ast::StringLiteral,
                              ast::BooleanLiteral, ast::NoneLiteral, ast::SelfExpression> auto&) {},
      },
      expression.node);
}

void collect_default_reads(const ast::FunctionStatement& function, Reads& reads) {
  ast::for_each_default(function.parameters,
                        [&](const ast::Expression& value) { collect_reads(value, reads); });
}

// The reads of the expressions a statement holds itself, not those of its blocks.
void collect_statement_reads(const ast::Statement& statement, Reads& reads) {
  std::visit(
      Overloaded{
          [&](const ast::AssignStatement& node) {
            collect_reads(node.value, reads);
            ast::for_each_target_expression(
                node.target, [&](const ast::Expression& read) { collect_reads(read, reads); });
          },
          [&](const ast::OneOf<ast::ReturnStatement, ast::RaiseStatement> auto& node) {
            if (node.value) collect_reads(*node.value, reads);
          },
          [&](const ast::ExpressionStatement& node) { collect_reads(node.expression, reads); },
          [&](const ast::ErrorContextStatement& node) {
            collect_reads(node.context.message, reads);
            if (node.context.kind) collect_reads(*node.context.kind, reads);
          },
          [&](const ast::WithStatement& node) { collect_reads(node.context, reads); },
          [&](const ast::TryStatement& node) {
            for (const ast::ExceptClause& clause : node.handlers) {
              if (clause.exception_type) reads.add(clause.exception_type->value);
            }
          },
          [&](const ast::IfStatement& node) {
            collect_reads(*node.condition, reads);
            for (const ast::ElifClause& clause : node.elif_clauses) {
              collect_reads(clause.condition, reads);
            }
          },
          [&](const ast::ForStatement& node) { collect_reads(*node.iterable, reads); },
          [&](const ast::WhileStatement& node) { collect_reads(node.condition, reads); },
          [&](const ast::MatchStatement& node) {
            collect_reads(node.subject, reads);
            for (const ast::MatchCase& match_case : node.cases) {
              ast::for_each_case_part(
                  match_case, [](const ast::Identifier&) {},
                  [&](const ast::Expression& value) { collect_reads(value, reads); });
            }
          },
          [&](const ast::AssertStatement& node) {
            collect_reads(node.condition, reads);
            if (node.message) collect_reads(*node.message, reads);
          },
          // The names a declaration makes the enclosing scope's are mentioned by it.
          [&](const ast::ScopeStatement& node) {
            for (const ast::Identifier& name : node.names) reads.add(name.value);
          },
          [&](const ast::EnumStatement& node) {
            for (const ast::EnumMember& member : node.members) {
              if (member.value) collect_reads(*member.value, reads);
            }
          },
          // A definition's parameters and body are its own, but its defaults are evaluated
          // where it stands; the rest hold no expression.
          [&](const ast::FunctionStatement& node) { collect_default_reads(node, reads); },
          [&](const ast::ClassStatement& node) {
            for (const ast::FunctionStatement& method : node.methods) {
              collect_default_reads(method, reads);
            }
          },
          [](const ast::OneOf<ast::BreakStatement, ast::ContinueStatement, ast::ImportStatement,
                              ast::ProtocolStatement, ast::PassStatement> auto&) {},
      },
      statement.node);
}

// Everything a definition nested in the function mentions: what it reads and binds, and its
// parameters. A local mentioned there is shared with a Go closure and keeps its plain form.
void collect_nested_mentions(const ast::Statement& statement, Reads& mentions) {
  collect_statement_reads(statement, mentions);
  for_each_binding(statement, false, true,
                   [&](std::string_view name, bool) { mentions.add(name); });
  if (const auto* function = std::get_if<ast::FunctionStatement>(&statement.node)) {
    for (const ast::Parameter& parameter : function->parameters) {
      mentions.add(parameter.name.value);
    }
  }
  if (const auto* definition = std::get_if<ast::ClassStatement>(&statement.node)) {
    for (const ast::FunctionStatement& method : definition->methods) {
      for (const ast::Parameter& parameter : method.parameters) {
        mentions.add(parameter.name.value);
      }
    }
  }
  for_each_block(statement, [&](std::span<const ast::Statement> block) {
    for (const ast::Statement& inner : block) collect_nested_mentions(inner, mentions);
  });
}

// How the function's own code binds one name.
struct NameUse {
  std::size_t assignments = 0;       // how many plain assignments bind it
  std::size_t last_assignment = 0;   // the last of them in LocalsScan::assignments_
  bool bound_otherwise = false;      // by anything but a plain assignment
  bool bound_by_loop = false;        // as a loop variable
  bool bound_by_other_loop = false;  // as the variable of a loop over anything but range(...)
  // As the variable of a loop over anything but enumerate(...) or zip(xs, ys).
  bool bound_by_other_than_pairs = false;
  bool first_direct = false;  // its first binding is a top-level assignment
  std::size_t first_statement = 0;
};

// A plain assignment, with the top-level statement it is in; `earlier` links to the one
// before it of the same name (its position + 1, 0 for none).
struct Assignment {
  const ast::Expression* value;
  std::size_t statement;
  std::size_t earlier;
};

// One scan of a function's code or of the top level.
class LocalsScan {
 public:
  // `generated`, for the top level, holds the top-level variables that the code written so far
  // (every top-level function and class) uses; those definitions are not scanned again.
  // `globals`, for a function, are the top-level variables: a function's assignment to one of
  // them writes that variable, so it is no local of the function.
  void run(std::span<const ast::Parameter> parameters, std::span<const ast::Statement> statements,
           KnownBuiltins builtins, const NameSet* generated, const NameSet* globals) {
    builtins_ = builtins;
    generated_ = generated;
    for (const ast::Parameter& parameter : parameters) {
      uses_.find_or_add(parameter.name.value).first->bound_otherwise = true;
    }
    for (std::size_t i = 0; i < statements.size(); ++i) bind_names(statements[i], i, true);
    if (globals != nullptr) {
      for (const auto& [name, use] : uses_) {
        if (globals->contains(name)) uses_.find(name)->bound_otherwise = true;
      }
    }
    // A local of the name hides the built-in.
    if (uses_.contains("range")) builtins_.range = false;
    if (uses_.contains("len")) builtins_.len = false;
    if (uses_.contains("enumerate")) builtins_.enumerate = false;
    if (uses_.contains("zip")) builtins_.zip = false;
    // Only the reads of loop variables and of names assigned only ints can decide anything;
    // the code's own reads matter for loop variables alone, and definitions only mention.
    // Where a variable of loops over a range is read decides whether it is an int; of any
    // other loop variable, only whether anything reads it, which its first read settles.
    for (const auto& [name, use] : uses_) {
      if (use.bound_by_loop || (!use.bound_otherwise && use.first_direct)) watched_.add(name);
      if (use.bound_by_loop) loop_variables_.push_back(name);
      every_read_matters_ = every_read_matters_ || (use.bound_by_loop && !use.bound_by_other_loop);
      if (is_pair_candidate(use)) {
        pairs_.add(name);
        every_read_matters_ = true;
      }
    }
    if (watched_.empty()) return;
    for (const ast::Statement& statement : statements) {
      if (reads_settled()) break;
      read_names(statement);
    }
    for (const ast::Statement* definition : definitions_) {
      if (std::holds_alternative<ast::EnumStatement>(definition->node)) {
        collect_statement_reads(*definition, nested_);
        continue;
      }
      for_each_block(*definition, [&](std::span<const ast::Statement> block) {
        for (const ast::Statement& inner : block) collect_nested_mentions(inner, nested_);
      });
    }
  }

  FunctionLocals result() {
    std::vector<std::string_view> unread;
    std::vector<std::string_view> pairs;
    for (const auto& [name, use] : uses_) {
      if (own_reads_.mention(name) || mentioned_elsewhere(name)) continue;
      if (own_reads_.halves.contains(name)) {
        if (is_pair_candidate(use) && !nested_loop_variables_.contains(name)) {
          pairs.push_back(name);
        }
        continue;
      }
      if (use.bound_by_loop && !use.bound_otherwise && use.assignments == 0) {
        unread.push_back(name);
      }
    }
    FunctionLocals locals;
    locals.unread_loop_variables = NameViews(std::move(unread));
    locals.pair_loop_variables = NameViews(std::move(pairs));
    std::sort(pair_unpacking_loops_.begin(), pair_unpacking_loops_.end());
    locals.pair_unpacking_loops = std::move(pair_unpacking_loops_);
    // Start from every name assigned only ints it could hold, and every variable of loops over
    // a range that is read inside those loops alone (so that the int it was last given is never
    // seen where a variable left unbound would be), then drop those whose values read a name
    // that is not one of them, until none is dropped.
    NameTable<const NameUse*> candidates;
    for (const auto& [name, use] : uses_) {
      const bool counter = builtins_.range && name != "_" && use.bound_by_loop &&
                           !use.bound_by_other_loop && !use.bound_otherwise &&
                           use.assignments == 0 && !locals.unread_loop_variables.contains(name) &&
                           !own_reads_.outside.contains(name) && !mentioned_elsewhere(name);
      // `_` is the name of what a program discards.
      const bool assigned_ints = name != "_" && !use.bound_otherwise && !use.bound_by_loop &&
                                 use.first_direct && use.assignments != 0 &&
                                 !mentioned_elsewhere(name);
      if (counter || assigned_ints) *candidates.find_or_add(name).first = &use;
    }
    if (candidates.empty()) return locals;
    // Drop the candidates that some value rules out, and check the rest again, until a whole
    // pass drops none: there are few candidates, and chains of them are short.
    NameList dropped;
    for (bool again = true; again;) {
      again = false;
      for (const auto& [name, use] : candidates) {
        if (dropped.contains(name) || holds_ints(*use, candidates, dropped)) continue;
        dropped.find_or_add(name);
        again = true;
      }
    }
    std::vector<std::string_view> ints;
    for (const auto& [name, use] : candidates) {
      if (!dropped.contains(name)) ints.push_back(name);
    }
    locals.int_locals = NameViews(std::move(ints));
    return locals;
  }

 private:
  // Whether every assignment of a name gives int arithmetic of the candidates not dropped.
  bool holds_ints(const NameUse& use, const NameTable<const NameUse*>& candidates,
                  const NameList& dropped) const {
    for (std::size_t at = use.assignments == 0 ? 0 : use.last_assignment + 1; at != 0;) {
      const Assignment& assignment = assignments_[at - 1];
      if (!int_arithmetic(*assignment.value, assignment.statement, candidates, dropped)) {
        return false;
      }
      at = assignment.earlier;
    }
    return true;
  }

  // Whether an expression is whole numbers, calls of the built-in len and the names of `ints`
  // combined by the int operators, each name bound by a top-level statement before
  // `statement` (or a loop variable, read only inside its loop), so that it is declared, with
  // its Go type, before the expression is written.
  bool int_arithmetic(const ast::Expression& expression, std::size_t statement,
                      const NameTable<const NameUse*>& candidates, const NameList& dropped) const {
    if (std::holds_alternative<ast::IntegerLiteral>(expression.node)) return true;
    if (const auto* call = std::get_if<ast::CallExpression>(&expression.node)) {
      return builtins_.len && is_length_call(*call);
    }
    if (const auto* name = std::get_if<ast::Identifier>(&expression.node)) {
      const auto* found = candidates.find(name->value);
      return found != nullptr && !dropped.contains(name->value) &&
             ((*found)->bound_by_loop || (*found)->first_statement < statement);
    }
    if (const auto* prefix = std::get_if<ast::PrefixExpression>(&expression.node)) {
      return prefix->op != "not" && int_arithmetic(*prefix->right, statement, candidates, dropped);
    }
    if (const auto* infix = std::get_if<ast::InfixExpression>(&expression.node)) {
      return is_int_operator(infix->op) &&
             int_arithmetic(*infix->left, statement, candidates, dropped) &&
             int_arithmetic(*infix->right, statement, candidates, dropped);
    }
    return false;
  }

  // Whether a name is bound only as the variable of loops over the built-in enumerate or zip of
  // two iterables.
  bool is_pair_candidate(const NameUse& use) const {
    return builtins_.enumerate && builtins_.zip && use.bound_by_loop &&
           !use.bound_by_other_than_pairs && !use.bound_otherwise && use.assignments == 0;
  }

  // Whether a definition nested in the code, or code written before, mentions the name.
  bool mentioned_elsewhere(std::string_view name) const {
    return nested_.mention(name) || (generated_ != nullptr && generated_->contains(name));
  }

  // The first pass: how each name is bound, and where the definitions nested in the code are.
  void bind_names(const ast::Statement& statement, std::size_t top, bool direct) {
    if (std::holds_alternative<ast::EnumStatement>(statement.node)) {
      // Enum members are computed when the program starts, before any variable is bound.
      definitions_.push_back(&statement);
      return;
    }
    if (is_definition(statement)) {
      // A function of the top level is a Go function of its own, whatever variable shares its
      // name; its code has been written already (see `generated_`).
      if (direct && generated_ != nullptr) return;
      for_each_binding(statement, direct, false, [&](std::string_view name, bool) {
        bind(name, top, false).bound_otherwise = true;
      });
      definitions_.push_back(&statement);
      return;
    }
    std::visit(
        Overloaded{
            [&](const ast::AssignStatement& node) {
              const auto* name = std::get_if<ast::Identifier>(&node.target.node);
              if (name == nullptr) {
                bind_unpacked(node.target, top, direct);
                return;
              }
              NameUse& use = bind(name->value, top, direct);
              if (node.type_annotation) {
                use.bound_otherwise = true;
              } else {
                assignments_.push_back(
                    {&node.value, top, use.assignments == 0 ? 0 : use.last_assignment + 1});
                ++use.assignments;
                use.last_assignment = assignments_.size() - 1;
              }
            },
            [&](const ast::ForStatement& node) {
              const auto* variable = std::get_if<ast::Identifier>(&node.target.node);
              if (variable == nullptr) {
                bind_unpacked(node.target, top, false);
                const auto* pair = std::get_if<ast::TupleTarget>(&node.target.node);
                if (pair != nullptr && pair->elements.size() == 2 && !pair->starred &&
                    is_pair_call(*node.iterable)) {
                  pair_unpacking_loops_.push_back(&node);
                }
                return;
              }
              NameUse& use = bind(variable->value, top, false);
              use.bound_by_loop = true;
              use.bound_by_other_loop = use.bound_by_other_loop || !is_range_call(*node.iterable);
              use.bound_by_other_than_pairs =
                  use.bound_by_other_than_pairs || !is_pair_call(*node.iterable);
            },
            [&](const ast::WithStatement& node) {
              if (node.target) bind(node.target->value, top, false).bound_otherwise = true;
            },
            [&](const ast::TryStatement& node) {
              for (const ast::ExceptClause& clause : node.handlers) {
                if (clause.name) bind(clause.name->value, top, false).bound_otherwise = true;
              }
            },
            [&](const ast::MatchStatement& node) {
              for (const ast::MatchCase& match_case : node.cases) {
                ast::for_each_pattern_part(
                    match_case.pattern,
                    [&](const ast::Identifier& name) {
                      bind(name.value, top, false).bound_otherwise = true;
                    },
                    [](const ast::Expression&) {});
              }
            },
            [&](const ast::ImportStatement&) {
              for_each_binding(statement, false, false, [&](std::string_view name, bool) {
                bind(name, top, false).bound_otherwise = true;
              });
            },
            // A variable of another scope keeps the form that scope gives it.
            [&](const ast::ScopeStatement& node) {
              for (const ast::Identifier& name : node.names) {
                bind(name.value, top, false).bound_otherwise = true;
              }
            },
            // Definitions and enums are taken above; the rest bind nothing.
            [](const ast::OneOf<ast::FunctionStatement, ast::ClassStatement, ast::EnumStatement,
                                ast::ReturnStatement, ast::ExpressionStatement,
                                ast::ErrorContextStatement, ast::RaiseStatement, ast::IfStatement,
                                ast::WhileStatement, ast::BreakStatement, ast::ContinueStatement,
                                ast::ProtocolStatement, ast::PassStatement,
                                ast::AssertStatement> auto&) {},
        },
        statement.node);
    for_each_block(statement, [&](std::span<const ast::Statement> block) {
      for (const ast::Statement& inner : block) bind_names(inner, top, false);
    });
  }

  // The second pass: where the code itself reads the watched names.
  bool reads_settled() const {
    return !every_read_matters_ &&
           std::all_of(loop_variables_.begin(), loop_variables_.end(),
                       [&](std::string_view name) { return own_reads_.mention(name); });
  }

  void read_names(const ast::Statement& statement) {
    if (is_definition(statement) || std::holds_alternative<ast::EnumStatement>(statement.node) ||
        reads_settled()) {
      return;
    }
    collect_statement_reads(statement, own_reads_);
    const auto* loop = std::get_if<ast::ForStatement>(&statement.node);
    // Only a loop of one variable may walk its pairs by halves.
    const auto* variable = loop != nullptr ? std::get_if<ast::Identifier>(&loop->target.node) : nullptr;
    if (variable != nullptr) {
      // Inside a loop of the same variable, the inner loop's pairs replace the outer one's.
      if (std::find(enclosing_loops_.begin(), enclosing_loops_.end(), variable->value) !=
          enclosing_loops_.end()) {
        nested_loop_variables_.find_or_add(variable->value);
      }
      enclosing_loops_.push_back(variable->value);
    }
    for_each_block(statement, [&](std::span<const ast::Statement> block) {
      for (const ast::Statement& inner : block) read_names(inner);
    });
    if (variable != nullptr) enclosing_loops_.pop_back();
  }

  static bool is_range_call(const ast::Expression& iterable) {
    const auto* call = std::get_if<ast::CallExpression>(&iterable.node);
    if (call == nullptr || !call->only_positional()) return false;
    const auto* callee = std::get_if<ast::Identifier>(&call->function->node);
    return callee != nullptr && callee->value == "range";
  }

  // enumerate(xs), enumerate(xs, start) or zip(xs, ys), whose loops can give each pair as its
  // two halves.
  static bool is_pair_call(const ast::Expression& iterable) {
    const auto* call = std::get_if<ast::CallExpression>(&iterable.node);
    if (call == nullptr || !call->only_positional()) return false;
    const auto* callee = std::get_if<ast::Identifier>(&call->function->node);
    if (callee == nullptr) return false;
    const std::size_t count = call->arguments.size();
    return (callee->value == "enumerate" && (count == 1 || count == 2)) ||
           (callee->value == "zip" && count == 2);
  }

  // The names of an unpacking (or of a target that binds none) take values of any kind: none of
  // them is proven an int.
  void bind_unpacked(const ast::Target& target, std::size_t top, bool direct) {
    ast::for_each_bound_name(target, [&](const ast::Identifier& name) {
      bind(name.value, top, direct).bound_otherwise = true;
    });
  }

  NameUse& bind(std::string_view name, std::size_t top, bool direct) {
    auto [use, first] = uses_.find_or_add(name);
    if (first) {
      use->first_direct = direct;
      use->first_statement = top;
    }
    return *use;
  }

  KnownBuiltins builtins_;
  const NameSet* generated_ = nullptr;
  NameTable<NameUse> uses_;
  std::vector<Assignment> assignments_;
  std::vector<const void*> pair_unpacking_loops_;
  // The definitions (and enums) in the code, whose bodies only mention names.
  std::vector<const ast::Statement*> definitions_;
  Watched watched_;
  // The variables of the loops around the statement being read.
  std::vector<std::string_view> enclosing_loops_;
  // The loop variables, and whether every read of the watched names must be seen.
  std::vector<std::string_view> loop_variables_;
  bool every_read_matters_ = false;
  // The loop variables whose reads as halves of a pair are told apart, and the variables of
  // loops inside loops of the same variable.
  Watched pairs_;
  NameList nested_loop_variables_;
  Reads own_reads_{&watched_, {}, &enclosing_loops_, {}, &pairs_};
  Reads nested_{&watched_};
};

// The variables a function's own code binds that are its own: those bound as a loop variable,
// an `as` name, a match capture, an import or a nested definition, and those assigned before
// anything in the function reads them. A name that the function reads before it assigns it
// (`calls = calls + 1`) is the top-level variable of that name, when there is one.
class OwnVariables {
 public:
  std::vector<std::string_view> run(std::span<const ast::Statement> statements) {
    for (const ast::Statement& statement : statements) {
      for_each_binding(statement, true, true,
                       [&](std::string_view name, bool) { watched_.add(name); });
    }
    if (watched_.empty()) return {};
    // A name declared global or nonlocal is the other scope's wherever the body binds it.
    for_each_scope_statement(statements, [&](const ast::ScopeStatement& declaration) {
      for (const ast::Identifier& name : declaration.names) declared_.find_or_add(name.value);
    });
    walk(statements);
    std::vector<std::string_view> own;
    for (const auto& [name, nothing] : own_) own.push_back(name);
    return own;
  }

 private:
  void walk(std::span<const ast::Statement> statements) {
    for (const ast::Statement& statement : statements) {
      if (is_definition(statement)) {
        for_each_binding(statement, true, false, [&](std::string_view name, bool) { own(name); });
        // What a nested definition reads counts as read where it is defined.
        for_each_block(statement, [&](std::span<const ast::Statement> block) { read_all(block); });
        continue;
      }
      Reads reads{&watched_};
      collect_statement_reads(statement, reads);
      for (const auto& [name, nothing] : reads.names) seen_.find_or_add(name);
      std::visit(Overloaded{
                     [&](const ast::AssignStatement& node) {
                       ast::for_each_bound_name(node.target, [&](const ast::Identifier& name) {
                         if (!seen_.contains(name.value)) own(name.value);
                       });
                     },
                     [&](const ast::ForStatement& node) {
                       ast::for_each_bound_name(
                           node.target, [&](const ast::Identifier& name) { own(name.value); });
                     },
                     [&](const ast::WithStatement& node) {
                       if (node.target) own(node.target->value);
                     },
                     [&](const ast::TryStatement& node) {
                       for (const ast::ExceptClause& clause : node.handlers) {
                         if (clause.name) own(clause.name->value);
                       }
                     },
                     [&](const ast::MatchStatement& node) {
                       for (const ast::MatchCase& match_case : node.cases) {
                         ast::for_each_pattern_part(
                             match_case.pattern,
                             [&](const ast::Identifier& name) { own(name.value); },
                             [](const ast::Expression&) {});
                       }
                     },
                     [&](const ast::ImportStatement&) {
                       for_each_binding(statement, true, false,
                                        [&](std::string_view name, bool) { own(name); });
                     },
                     // Definitions are taken above; the rest bind nothing.
                     [](const ast::OneOf<
                         ast::FunctionStatement, ast::ClassStatement, ast::EnumStatement,
                         ast::ReturnStatement, ast::ExpressionStatement, ast::ErrorContextStatement,
                         ast::RaiseStatement, ast::IfStatement, ast::WhileStatement,
                         ast::BreakStatement, ast::ContinueStatement, ast::ProtocolStatement,
                         ast::PassStatement, ast::ScopeStatement, ast::AssertStatement> auto&) {},
                 },
                 statement.node);
      for_each_block(statement, [&](std::span<const ast::Statement> block) { walk(block); });
    }
  }

  void read_all(std::span<const ast::Statement> statements) {
    for (const ast::Statement& statement : statements) {
      Reads reads{&watched_};
      collect_statement_reads(statement, reads);
      for (const auto& [name, nothing] : reads.names) seen_.find_or_add(name);
      for_each_block(statement, [&](std::span<const ast::Statement> block) { read_all(block); });
    }
  }

  void own(std::string_view name) {
    seen_.find_or_add(name);
    if (!declared_.contains(name)) own_.find_or_add(name);
  }

  Watched watched_;
  NameList seen_;
  NameList own_;
  NameList declared_;
};

}  // namespace

std::vector<std::string_view> own_variables(const ast::FunctionStatement& function) {
  return OwnVariables().run(function.body.statements);
}

FunctionLocals analyze_locals(const ast::FunctionStatement& function, KnownBuiltins builtins,
                              const NameSet& globals) {
  LocalsScan scan;
  scan.run(function.parameters, function.body.statements, builtins, nullptr, &globals);
  return scan.result();
}

FunctionLocals analyze_top_level(const ast::Program& program, KnownBuiltins builtins,
                                 const NameSet& used_by_definitions) {
  LocalsScan scan;
  scan.run({}, program.statements, builtins, &used_by_definitions, nullptr);
  return scan.result();
}

}  // namespace orvalite::semantic
