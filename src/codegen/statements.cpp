// Statements: one StatementWriter writes every kind of statement as Go. Its cases share the
// writer's state (the line being built, the closures and loops around the statement), so the
// class stays whole in this file although it runs past 600 lines; what it learns of a statement
// list before writing it is in statement_scans.cpp.

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ast/overloaded.h"
#include "ast/walk.h"
#include "codegen/expression_writer.h"
#include "codegen/generator.h"
#include "codegen/statement_scans.h"
#include "semantic/blocks.h"

namespace orvalite::codegen {

using semantic::for_each_binding;

using Statements = std::span<const ast::Statement>;
using FlowKind = FunctionContext::FlowFrame::Kind;

namespace {

constexpr int RETURN_CODE = 1;
// The temporary that holds the value an element assignment stores while its target is
// evaluated. It starts with the mark that no name of the program holds (see NAME_MARK).
constexpr std::string_view STORED_VALUE = "\uA78Fvalue";
constexpr int BREAK_CODE = 2;
constexpr int CONTINUE_CODE = 3;

}  // namespace

namespace {

class StatementWriter {
 public:
  StatementWriter(CodeGenerator& generator, bool in_main)
      : g_(generator), out_(generator.writer), in_main_(in_main) {}

  // A list of statements; a long one in pieces, each a Go closure called on the spot (see
  // LONG_BLOCK_WEIGHT).
  void statements(std::span<const ast::Statement* const> list) {
    std::size_t weight = 0;
    for (const ast::Statement* statement : list) weight += weight_of(*statement);
    if (weight <= LONG_BLOCK_WEIGHT) {
      for (const ast::Statement* statement : list) this->statement(*statement);
      return;
    }
    const bool enclosing_runs_once = std::exchange(g_.runs_once, true);
    for (std::size_t start = 0; start < list.size();) {
      std::size_t end = start;
      std::size_t piece = 0;
      while (end < list.size() && (end == start || piece + weight_of(*list[end]) <= PIECE_WEIGHT)) {
        piece += weight_of(*list[end]);
        ++end;
      }
      ControlCodes codes;
      for (std::size_t i = start; i < end; ++i) collect_codes(Statements(list[i], 1), false, codes);
      closure(codes, [&] {
        for (std::size_t i = start; i < end; ++i) this->statement(*list[i]);
      });
      start = end;
    }
    g_.runs_once = enclosing_runs_once;
  }

  void statement(const ast::Statement& statement) {
    const std::uint64_t enclosing_line = out_.source_line();
    out_.set_source_line(token_of(statement).line);
    std::visit(Overloaded{
                   [&](const ast::AssignStatement& node) { write(node); },
                   [&](const ast::ReturnStatement& node) { write(node); },
                   [&](const ast::ExpressionStatement& node) { write(node); },
                   [&](const ast::FunctionStatement& node) { write(node); },
                   [&](const ast::ErrorContextStatement& node) { write(node); },
                   [&](const ast::WithStatement& node) { write(node); },
                   [&](const ast::TryStatement& node) { write(node); },
                   [&](const ast::RaiseStatement& node) { write(node); },
                   [&](const ast::IfStatement& node) { write(node); },
                   [&](const ast::ForStatement& node) { write(node); },
                   [&](const ast::WhileStatement& node) { write(node); },
                   [&](const ast::BreakStatement& node) { write(node); },
                   [&](const ast::ContinueStatement& node) { write(node); },
                   [&](const ast::MatchStatement& node) { write(node); },
                   [&](const ast::ImportStatement& node) { write(node); },
                   [&](const ast::EnumStatement& node) { g_.emit_enum_values(node, in_main_); },
                   [&](const ast::AssertStatement& node) { write(node); },
                   // What a declaration means is in the model.
                   [](const ast::OneOf<ast::PassStatement, ast::ScopeStatement> auto&) {},
                   [&](const ast::ClassStatement& node) { write(node); },
                   // Type definitions are declared at the top level of the file.
                   [](const ast::ProtocolStatement&) {},
               },
               statement.node);
    out_.set_source_line(enclosing_line);
  }

 private:
  void block(Statements statements) {
    if (!is_long_block(statements)) {
      for (const ast::Statement& statement : statements) this->statement(statement);
      return;
    }
    std::vector<const ast::Statement*> list;
    list.reserve(statements.size());
    for (const ast::Statement& statement : statements) list.push_back(&statement);
    this->statements(list);
  }

  // A Go text already written, such as a temporary's name, is its own text.
  static const std::string& text(const std::string& go_text) { return go_text; }

  std::string text(const ast::Expression& expression) {
    return g_.expression_text(expression, in_main_);
  }

  // The Go bool of an expression's truth, as a piece of a line.
  struct Condition {
    const ast::Expression& expression;
  };
  // The Go int64 of int arithmetic, as a piece of a line.
  struct IntValue {
    const ast::Expression& expression;
  };

  // Appends one piece of a line: an expression in mode "normal", a Condition, an IntValue or a
  // GlobalName, written straight into the text, or any piece that GoWriter::write_pieces takes.
  void put(const ast::Expression& piece) { g_.generate_expression(piece, in_main_); }
  void put(Condition piece) { g_.generate_condition(piece.expression, in_main_); }
  void put(IntValue piece) { g_.generate_int_value(piece.expression, in_main_); }
  void put(GlobalName piece) { g_.append_global_variable(out_.text(), piece.name); }
  template <typename Piece>
  void put(const Piece& piece) {
    out_.write_pieces(piece);
  }

  // One line made of pieces, written in order without building its text first.
  template <typename... Pieces>
  void line(const Pieces&... pieces) {
    out_.begin_line();
    (put(pieces), ...);
    out_.end_line();
  }

  // What a binding of `name` assigns to. The target's text comes before the value's, but the
  // value is read as the variables stood before the binding, so the target is decided first and
  // recorded (`complete`) only after the value is written.
  enum class Target { Global, Discard, Local, NewLocal };

  Target target_of(const std::string& name) const {
    if (in_main_) return Target::Global;
    if (name == "_") return Target::Discard;
    if (g_.context.declares(name)) return Target::Local;
    if (g_.global_names.contains(name)) return Target::Global;
    return Target::NewLocal;
  }

  // The Go text before the value; a first binding in a function declares a Go local.
  void write_target(Target target, const std::string& name) {
    switch (target) {
      case Target::Global:
        put(GlobalName{name});
        out_.write(" = ");
        return;
      case Target::Discard:
        out_.write("_ = ");
        return;
      case Target::Local:
        put(GoName{name});
        out_.write(" = ");
        return;
      case Target::NewLocal:
        out_.write("var ");
        put(GoName{name});
        out_.write(" any = ");
        return;
    }
  }

  // Records the binding; a new Go local gets a use, as the program may never read it and Go
  // rejects an unread local.
  void complete(Target target, const std::string& name) {
    if (in_main_) g_.global_names.insert(name);
    if (target != Target::NewLocal) return;
    g_.context.declare(name);
    line("_ = ", GoName{name});
  }

  template <typename... Value>
  void bind(const std::string& name, const Value&... value) {
    const Target target = target_of(name);
    out_.begin_line();
    write_target(target, name);
    (put(value), ...);
    out_.end_line();
    complete(target, name);
  }

  std::string read(const ast::Identifier& name) {
    return g_.expression_text(ast::Expression(name), in_main_);
  }

  void write(const ast::AssignStatement& node) {
    std::visit(Overloaded{
                   [&](const ast::Identifier& name) { assign(name.value, node.value); },
                   [&](const ast::AttributeTarget& target) { store_attribute(target, node.value); },
                   [&](const ast::ElementTarget& target) { assign(target, node.value); },
                   [&](const ast::TupleTarget& target) { unpack(target, node.value); },
               },
               node.target.node);
  }

  // An unpacking computes its whole value, then stores its values one by one, each target's own
  // object and index read just before its store, as Python does. `a, b = b, a` puts its elements
  // into temporaries and makes no tuple; any other value gives its values through the runtime,
  // which checks their count.
  void unpack(const ast::TupleTarget& target, const ast::Expression& value) {
    const auto* tuple = std::get_if<ast::TupleLiteral>(&value.node);
    if (tuple == nullptr || target.starred || tuple->elements.size() != target.elements.size()) {
      unpack_values(target, value);
      return;
    }
    const int n = ++g_.label_count;
    for (std::size_t i = 0; i < tuple->elements.size(); ++i) {
      line(unpacked_name(n, i), " := any(", tuple->elements[i], ")");
    }
    for (std::size_t i = 0; i < target.elements.size(); ++i) {
      store(target.elements[i], unpacked_name(n, i));
    }
  }

  // The values of `whole` are all read before any is stored: the runtime may hand back the
  // elements of the very list being unpacked, which a store could change (`xs[1], xs[0] = xs`).
  template <typename Whole>
  void unpack_values(const ast::TupleTarget& target, const Whole& whole) {
    const int n = ++g_.label_count;
    const std::string values = unpacked_name(n, std::nullopt);
    const std::size_t count = target.elements.size();
    const std::string call = target.starred ? "runtime.UnpackStarred(" : "runtime.Unpack(";
    const std::string counts =
        target.starred ? std::to_string(*target.starred) + ", " +
                             std::to_string(count - 1 - *target.starred)
                       : std::to_string(count);
    if (count == 0) {
      line("_ = ", call, whole, ", ", counts, ")");
      return;
    }
    line(values, " := ", call, whole, ", ", counts, ")");
    out_.begin_line();
    for (std::size_t i = 0; i < count; ++i) out_.write_pieces(i > 0 ? ", " : "", unpacked_name(n, i));
    out_.write(" := ");
    for (std::size_t i = 0; i < count; ++i) out_.write_pieces(i > 0 ? ", " : "", values, "[", i, "]");
    out_.end_line();
    for (std::size_t i = 0; i < count; ++i) store(target.elements[i], unpacked_name(n, i));
  }

  static std::string unpacked_name(int n, std::optional<std::size_t> element) {
    std::string name = "_unpack" + std::to_string(n);
    if (element) name += "_" + std::to_string(*element);
    return name;
  }

  // Stores the Go value `value` (a temporary of an unpacking) to a target.
  void store(const ast::Target& target, const std::string& value) {
    std::visit(Overloaded{
                   [&](const ast::Identifier& name) { bind(name.value, value); },
                   [&](const ast::AttributeTarget& attribute) { store_attribute(attribute, value); },
                   [&](const ast::ElementTarget& element) { store_element(element, value); },
                   [&](const ast::TupleTarget& inner) { unpack_values(inner, value); },
               },
               target.node);
  }

  void assign(const std::string& name, const ast::Expression& value) {
    if (!g_.context.locals().int_locals.contains(name)) {
      bind(name, value);
      return;
    }
    const Target target = target_of(name);
    if (target == Target::Global) {
      line(GlobalName{name}, " = ", IntValue{value});
      g_.context.bind_int_global(name);
    } else if (target == Target::NewLocal) {
      line("var ", GoName{name}, " int64 = ", IntValue{value});
    } else {
      line(GoName{name}, " = ", IntValue{value});
    }
    complete(target, name);
  }

  template <typename Value>
  void store_attribute(const ast::AttributeTarget& target, const Value& value) {
    const std::optional<std::size_t> slot =
        std::holds_alternative<ast::SelfExpression>(target.object->node)
            ? g_.self_slot(target.attribute.value)
            : std::nullopt;
    if (slot) {
      // The value first: an assignment whose value fails leaves the attribute as it was.
      const std::string self = text(*target.object);
      line(self, ".", slot_field(target.attribute.value), " = ", value);
      line(self, ".assigned[", *slot / 64, "] |= 1 << ", *slot % 64);
    } else {
      // The value's text is made before the object's, as it always has been: the numbering of
      // the method dispatchers that both may call follows that order.
      const std::string value_text = text(value);
      const std::string accessor =
          g_.field_accessors.function_for(target.attribute.value, FieldAccessors::Access::Write);
      if (!accessor.empty()) {
        line(accessor, "(", *target.object, ", ", value_text, ")");
      } else {
        line("runtime.SetField(", *target.object, ", \"", target.attribute.value, "\", ",
             value_text, ")");
      }
    }
  }

  // The language evaluates the value, then the object, then the index. Where any of them may
  // run code of the program, the value is computed first into a temporary of a block of its
  // own; otherwise the order cannot be seen and the store is one call.
  void assign(const ast::ElementTarget& target, const ast::Expression& value) {
    if (!may_run_code(value) && !may_run_code(*target.object) && !may_run_code(*target.index)) {
      store_element(target, value);
      return;
    }
    out_.emit_line("{");
    out_.indent();
    line("var ", STORED_VALUE, " any = ", value);
    store_element(target, std::string_view(STORED_VALUE));
    out_.dedent();
    out_.emit_line("}");
  }

  // `object[index] = value` as one call: an index known to be an int takes the int path.
  template <typename Value>
  void store_element(const ast::ElementTarget& target, const Value& value) {
    const std::array<const ast::Expression*, 2> evaluated{&*target.object, &*target.index};
    PinnedReads pinned(g_, std::span<const ast::Expression* const>(evaluated));
    if (const std::optional<std::int64_t> position = ast::constant_integer(*target.index)) {
      line("runtime.SetItemInt(", *target.object, ", int64(", *position, "), ", value, ")");
    } else if (g_.is_int_value(*target.index, in_main_)) {
      line("runtime.SetItemInt(", *target.object, ", ", IntValue{*target.index}, ", ", value, ")");
    } else {
      line("runtime.SetItem(", *target.object, ", ", *target.index, ", ", value, ")");
    }
  }

  void write(const ast::ReturnStatement& node) {
    if (const FunctionContext::FlowFrame* closure = innermost_closure()) {
      const int n = closure->number;
      line("_ctl", n, " = ", RETURN_CODE);
      if (node.value) line("_res", n, ", _err", n, " = ", *node.value, ", nil");
      out_.emit_line("return");
      return;
    }
    // The results are computed before the call's depth is given back (see runtime.Enter).
    if (node.value) {
      out_.begin_line();
      out_.write("return runtime.Leave(");
      g_.generate_returned(*node.value, false);
      out_.write(")");
      out_.end_line();
    } else {
      out_.emit_line("return runtime.Leave(nil, nil)");
    }
  }

  void write(const ast::ExpressionStatement& node) {
    if (std::holds_alternative<ast::CallExpression>(node.expression.node)) {
      out_.begin_line();
      g_.generate_expression(node.expression, in_main_, GenerationMode::Statement);
      out_.end_line();
    } else {
      line("_ = any(", node.expression, ")");
    }
  }

  // A definition inside a block is a Go function value bound to its name, so that it can be
  // called where it is visible and can call itself.
  void write(const ast::FunctionStatement& node) {
    const std::string& name = node.name.value;
    if (const auto written = g_.info.written_function_named.find(name);
        written != g_.info.written_function_named.end() && written->second == &node) {
      // A top-level function is a Go function of the file; here it only evaluates its defaults.
      g_.emit_defaults(node, function_signature_name(name), false, in_main_);
      return;
    }
    if (!in_main_ && name != "_" && !g_.context.declares(name) && !g_.global_names.contains(name)) {
      line("var ", GoName{name}, " any");
      line("_ = ", GoName{name});
      g_.context.declare(name);
    }
    const Target target = target_of(name);
    // A definition whose calls the run binds is a runtime.Function of its signature, made
    // with its defaults each time the definition runs.
    const bool bound_at_run_time = has_signature(g_, node);
    const std::string signature = "signature" + std::string(NAME_MARK);
    if (bound_at_run_time) {
      out_.emit_line("{");
      out_.indent();
      line(signature, " := ", signature_text(name, node, false));
      g_.emit_defaults(node, signature, false, in_main_);
    }
    out_.begin_line();
    write_target(target, name);
    if (bound_at_run_time) out_.write_pieces("runtime.NewFunction(", signature, ", ");
    out_.write("func(ctx *runtime.Ctx");
    for (const ast::Parameter& parameter : node.parameters) {
      out_.write_pieces(", ", GoName{parameter.name.value}, " any");
    }
    out_.write(") (any, error) {");
    out_.end_line();
    if (in_main_) g_.global_names.insert(name);
    out_.indent();
    g_.generate_function_body(node);
    out_.dedent();
    out_.emit_line(bound_at_run_time ? "})" : "}");
    if (bound_at_run_time) {
      out_.dedent();
      out_.emit_line("}");
    }
  }

  // A class's methods evaluate their defaults where the class stands.
  void write(const ast::ClassStatement& node) {
    const auto described = g_.info.classes.find(node.name.value);
    if (described == g_.info.classes.end()) return;
    for (const ast::FunctionStatement* method : described->second.written_methods) {
      // A class defined again under a name taken already is never declared.
      const bool of_this_class =
          std::any_of(node.methods.begin(), node.methods.end(),
                      [&](const ast::FunctionStatement& own) { return &own == method; });
      if (!of_this_class) return;
      if (has_signature(g_, *method)) {
        g_.emit_defaults(*method, method_signature_name(node.name.value, method->name.value),
                         true, in_main_);
      }
    }
  }

  // Type definitions are written at the top of the file (Go has no method declarations inside
  // functions).

  void write(const ast::IfStatement& node) {
    line("if ", Condition{*node.condition}, " {");
    nested(node.consequence.statements);
    for (const ast::ElifClause& clause : node.elif_clauses) {
      line("} else if ", Condition{clause.condition}, " {");
      nested(clause.body.statements);
    }
    if (node.alternative) {
      out_.emit_line("} else {");
      nested(node.alternative->statements);
    }
    out_.emit_line("}");
  }

  void nested(Statements statements) {
    out_.indent();
    block(statements);
    out_.dedent();
  }

  int loop_label(Statements body) {
    if (!breaks_inside_match(body, false, false)) return 0;
    int label = ++g_.label_count;
    line("_loop", label, ":");
    return label;
  }

  void loop_body(Statements body, int label) {
    g_.context.enter_flow({FlowKind::Loop, label, loop_flag_});
    loop_flag_ = 0;
    block(body);
    g_.context.leave_flow();
  }

  // Go has no else of loops: a loop whose body can break out of it sets a flag when it does, and
  // the else block runs unless the flag is set. The flag is declared before the loop and its
  // label.
  template <typename Loop>
  void with_else(const Loop& node, const std::function<void()>& loop) {
    int flag = 0;
    if (node.else_body) {
      ControlCodes codes;
      collect_codes(node.body.statements, false, codes);
      if (codes.breaks) {
        flag = ++g_.label_count;
        line("_broke", flag, " := false");
      }
    }
    loop_flag_ = flag;
    const bool enclosing_runs_once = std::exchange(g_.runs_once, false);
    loop();
    g_.runs_once = enclosing_runs_once;
    if (!node.else_body) return;
    if (flag != 0) {
      line("if !_broke", flag, " {");
    } else {
      out_.emit_line("{");
    }
    nested(node.else_body->statements);
    out_.emit_line("}");
  }

  // A loop's code runs many times: its arithmetic is written in chains (see runs_once).
  void write(const ast::WhileStatement& node) {
    with_else(node, [&] {
      int label = loop_label(node.body.statements);
      line("for ", Condition{node.condition}, " {");
      out_.indent();
      loop_body(node.body.statements, label);
      out_.dedent();
      out_.emit_line("}");
    });
  }

  void write(const ast::ForStatement& node) {
    with_else(node, [&] { write_loop(node); });
  }

  void write(const ast::AssertStatement& node) {
    line("if !(", Condition{node.condition}, ") {");
    out_.indent();
    if (node.message) {
      line("panic(runtime.NewError(\"AssertionError\", ", *node.message, "))");
    } else {
      out_.emit_line("panic(runtime.NewError(\"AssertionError\"))");
    }
    out_.dedent();
    out_.emit_line("}");
  }

  void write_loop(const ast::ForStatement& node) {
    const auto* variable = std::get_if<ast::Identifier>(&node.target.node);
    if (variable == nullptr) {
      write_unpacking_loop(node);
      return;
    }
    int label = loop_label(node.body.statements);
    const std::string& name = variable->value;
    // The runtime walks the iterable (a range without making its list); the loop's Go variable
    // is one for the whole loop, as the language's loop variable is.
    const int walker = ++g_.label_count;
    const bool scoped_local = name != "_" && !in_main_ && !g_.context.declares(name) &&
                              !g_.global_names.contains(name);
    // A variable that nothing reads gets no value: the loop only counts its elements.
    const bool unread = name == "_" || g_.context.locals().unread_loop_variables.contains(name);
    // A variable that only ever holds ints is given each number of the range unboxed.
    const bool counter = g_.context.locals().int_locals.contains(name);
    // range(...), enumerate(...) and zip(...) are walked by the loop itself, which makes no
    // range and no list of pairs;
    // a variable read only as the pair's [0] and [1] reads the loop's halves of it.
    const char* function = loop_start(g_, in_main_, *node.iterable);
    const bool pairs =
        function != nullptr && !unread && g_.context.locals().pair_loop_variables.contains(name);
    const std::string_view next =
        unread ? ".Advance(); {"
               : (counter ? ".NextInt(); {" : (pairs ? ".NextPair(); {" : ".Next(); {"));
    const std::string_view value = counter ? ".Int" : ".Value";
    const std::string start = loop_walker(node, function);
    if (scoped_local) {
      line("for _loop", walker, ", ", GoName{name}, " := ", start, ", any(nil); _loop", walker,
           next);
    } else {
      line("for _loop", walker, " := ", start, "; _loop", walker, next);
    }
    out_.indent();
    if (unread || pairs) {
      // Nothing reads it, or only its halves, so nothing is assigned.
    } else if (in_main_) {
      g_.global_names.insert(name);
      if (counter) g_.context.bind_int_global(name);
      line(GlobalName{name}, " = _loop", walker, value);
    } else if (target_of(name) == Target::Global) {
      line(GlobalName{name}, " = _loop", walker, value);
    } else {
      line(GoName{name}, " = _loop", walker, value);
    }
    if (scoped_local) {
      line("_ = ", GoName{name});
      g_.context.declare(name);
    }
    g_.context.enter_pair_loop({name, walker, pairs});
    loop_body(node.body.statements, label);
    g_.context.leave_pair_loop();
    if (scoped_local) g_.context.undeclare(name);
    out_.dedent();
    out_.emit_line("}");
  }

  // The runtime's walker of the loop's iterable: loop_start's function of the call's arguments,
  // or Iterate of the value.
  std::string loop_walker(const ast::ForStatement& node, const char* function) {
    if (function == nullptr) return "runtime.Iterate(" + text(*node.iterable) + ")";
    std::string start = function;
    start += '(';
    const auto& call = std::get<ast::CallExpression>(node.iterable->node);
    for (std::size_t i = 0; i < call.arguments.size(); ++i) {
      if (i > 0) start += ", ";
      start += text(call.arguments[i]);
    }
    start += ')';
    return start;
  }

  // `for a, b in ...`: each element is unpacked into the targets; a loop of enumerate or zip of
  // two unpacked into two stores the halves of each pair and makes no tuple. The names the loop
  // binds first are Go variables of the loop alone, as the language's loop names are.
  void write_unpacking_loop(const ast::ForStatement& node) {
    const auto& target = std::get<ast::TupleTarget>(node.target.node);
    int label = loop_label(node.body.statements);
    const int walker = ++g_.label_count;
    std::vector<std::string> scoped;
    if (!in_main_) {
      ast::for_each_bound_name(node.target, [&](const ast::Identifier& name) {
        if (name.value != "_" && !g_.context.declares(name.value) &&
            std::find(scoped.begin(), scoped.end(), name.value) == scoped.end()) {
          scoped.push_back(name.value);
        }
      });
    }
    const char* function = loop_start(g_, in_main_, *node.iterable);
    const auto& pair_loops = g_.context.locals().pair_unpacking_loops;
    const bool pairs = function != nullptr &&
                       std::binary_search(pair_loops.begin(), pair_loops.end(),
                                          static_cast<const void*>(&node));
    out_.begin_line();
    out_.write_pieces("for _loop", walker);
    for (const std::string& name : scoped) out_.write_pieces(", ", GoName{name});
    out_.write_pieces(" := ", loop_walker(node, function));
    for (std::size_t i = 0; i < scoped.size(); ++i) out_.write(", any(nil)");
    out_.write_pieces("; _loop", walker, pairs ? ".NextPair(); {" : ".Next(); {");
    out_.end_line();
    out_.indent();
    for (const std::string& name : scoped) {
      line("_ = ", GoName{name});
      g_.context.declare(name);
    }
    const std::string loop = "_loop" + std::to_string(walker);
    if (pairs) {
      store(target.elements[0], loop + ".First");
      store(target.elements[1], loop + ".Second");
    } else {
      unpack_values(target, loop + ".Value");
    }
    loop_body(node.body.statements, label);
    for (const std::string& name : scoped) g_.context.undeclare(name);
    out_.dedent();
    out_.emit_line("}");
  }

  bool names_variable(const std::string& name) const {
    return g_.global_names.contains(name) || (!in_main_ && g_.context.declares(name));
  }

  const FunctionContext::FlowFrame* innermost_closure() const {
    for (auto frame = g_.context.flow().rbegin(); frame != g_.context.flow().rend(); ++frame) {
      if (frame->kind == FlowKind::Closure) return &*frame;
    }
    return nullptr;
  }

  // Leaves the innermost closure with a control code.
  void hand_out(const FunctionContext::FlowFrame& closure, int code) {
    line("_ctl", closure.number, " = ", code);
    out_.emit_line("return");
  }

  void emit_break() {
    bool through_switch = false;
    for (auto frame = g_.context.flow().rbegin(); frame != g_.context.flow().rend(); ++frame) {
      switch (frame->kind) {
        case FlowKind::Closure:
          hand_out(*frame, BREAK_CODE);
          return;
        case FlowKind::Switch:
          through_switch = true;
          break;
        case FlowKind::Loop:
          if (frame->broke != 0) line("_broke", frame->broke, " = true");
          if (through_switch) {
            line("break _loop", frame->number);
          } else {
            out_.emit_line("break");
          }
          return;
      }
    }
  }

  void emit_continue() {
    for (auto frame = g_.context.flow().rbegin(); frame != g_.context.flow().rend(); ++frame) {
      if (frame->kind == FlowKind::Closure) {
        hand_out(*frame, CONTINUE_CODE);
        return;
      }
      if (frame->kind == FlowKind::Loop) {
        out_.emit_line("continue");
        return;
      }
    }
  }

  void write(const ast::BreakStatement&) { emit_break(); }
  void write(const ast::ContinueStatement&) { emit_continue(); }

  void write(const ast::RaiseStatement& node) {
    if (const auto* name = node.value ? std::get_if<ast::Identifier>(&node.value->node) : nullptr;
        name && g_.info.classes.contains(name->value) && !names_variable(name->value)) {
      // Raising a class raises a new instance of it.
      line("panic(", constructor_name(name->value), "(ctx))");
    } else if (node.value) {
      // The runtime checks that the value is an error; `raise None` is a TypeError.
      line("panic(runtime.Raise(", *node.value, "))");
    } else if (g_.context.in_except()) {
      out_.emit_line("panic(r)");
    } else {
      out_.emit_line(
          "panic(runtime.NewError(\"RuntimeError\", \"No active exception to reraise\"))");
    }
  }

  void write(const ast::MatchStatement& node) {
    std::span<const ast::MatchCase> cases = reachable_cases(node);
    bool uses_subject = std::any_of(cases.begin(), cases.end(), [](const ast::MatchCase& c) {
      return c.guard || !std::holds_alternative<ast::WildcardPattern>(c.pattern.node);
    });
    line(uses_subject ? "switch _matchSubject := " : "switch _ = ", node.subject, "; {");
    g_.context.enter_flow({FlowKind::Switch});
    for (const ast::MatchCase& match_case : cases) {
      const auto* capture = std::get_if<ast::IdentifierPattern>(&match_case.pattern.node);
      if (!match_case.guard && ast::is_irrefutable(match_case.pattern) &&
          (capture != nullptr ||
           std::holds_alternative<ast::WildcardPattern>(match_case.pattern.node))) {
        out_.emit_line("default:");
        out_.indent();
        if (capture != nullptr) bind(capture->name.value, "_matchSubject");
      } else if (std::optional<std::string> test =
                     match_case.guard ? std::nullopt : value_test(match_case.pattern,
                                                                  "_matchSubject")) {
        line("case ", *test, ":");
        out_.indent();
      } else {
        // A pattern that binds names or looks inside the subject, or has a guard, is tested by a
        // Go function that binds the names as it goes and then reads the guard.
        out_.emit_line("case func() bool {");
        out_.indent();
        pattern_test(match_case.pattern, "_matchSubject");
        if (match_case.guard) {
          line("return ", Condition{*match_case.guard});
        } else {
          out_.emit_line("return true");
        }
        out_.dedent();
        out_.emit_line("}():");
        out_.indent();
      }
      block(match_case.body.statements);
      out_.dedent();
    }
    g_.context.leave_flow();
    out_.emit_line("}");
  }

  // The Go test of a pattern that binds no name and compares `subject` with values only: a
  // literal, or alternatives of such patterns; absent for any other pattern.
  std::optional<std::string> value_test(const ast::Pattern& pattern, std::string_view subject) {
    return std::visit(
        Overloaded{
            [&](const ast::LiteralPattern& node) -> std::optional<std::string> {
              return literal_test(node.value, subject);
            },
            [&](const ast::OrPattern& node) -> std::optional<std::string> {
              std::string test;
              for (const ast::Pattern& alternative : node.alternatives) {
                std::optional<std::string> one = value_test(alternative, subject);
                if (!one) return std::nullopt;
                test += test.empty() ? "" : " || ";
                test += *one;
              }
              return test;
            },
            [](const ast::OneOf<ast::WildcardPattern, ast::IdentifierPattern, ast::StarPattern,
                                ast::SequencePattern, ast::ClassPattern, ast::AsPattern> auto&)
                -> std::optional<std::string> { return std::nullopt; },
        },
        pattern.node);
  }

  // The test of a literal pattern: True, False and None match by identity (1 is no True), any
  // other literal by equality.
  std::string literal_test(const ast::Expression& literal, std::string_view subject) {
    const std::string text(subject);
    if (const auto* boolean = std::get_if<ast::BooleanLiteral>(&literal.node)) {
      return text + (boolean->value ? " == true" : " == false");
    }
    if (std::holds_alternative<ast::NoneLiteral>(literal.node)) return text + " == nil";
    return "func() bool { r, _ := runtime.Equal(" + text + ", " + this->text(literal) +
           "); return r }()";
  }

  // The lines, inside the Go function of a case's test, that return false when `subject` does
  // not fit the pattern and bind the names of the parts that fit.
  void pattern_test(const ast::Pattern& pattern, const std::string& subject) {
    std::visit(
        Overloaded{
            [&](const ast::LiteralPattern& node) { fail_unless(literal_test(node.value, subject)); },
            [](const ast::WildcardPattern&) {},
            [&](const ast::IdentifierPattern& node) { bind(node.name.value, subject); },
            [&](const ast::OrPattern& node) {
              if (std::optional<std::string> test = value_test(pattern, subject)) {
                fail_unless(*test);
                return;
              }
              // Each alternative in a function of its own, which binds its names when it fits.
              std::string_view opening = "if !(func() bool {";
              for (const ast::Pattern& alternative : node.alternatives) {
                out_.emit_line(opening);
                out_.indent();
                pattern_test(alternative, subject);
                out_.emit_line("return true");
                out_.dedent();
                opening = "}() || func() bool {";
              }
              out_.emit_line("}()) {");
              out_.indent();
              out_.emit_line("return false");
              out_.dedent();
              out_.emit_line("}");
            },
            // Only a sequence pattern holds one, and it takes it apart itself.
            [](const ast::StarPattern&) {},
            [&](const ast::SequencePattern& node) { sequence_test(node, subject); },
            [&](const ast::ClassPattern& node) {
              // An instance as isinstance finds one: of the class or of a class inheriting it.
              fail_unless(g_.instance_testers.function_for({node.class_name.value}) + "(" +
                          subject + ")");
              for (const ast::Pattern& positional : node.positional) {
                pattern_test(positional, subject);
              }
              for (const ast::KeywordPattern& attribute : node.attributes) {
                const std::string value = "_match" + std::to_string(++g_.label_count);
                line(value, ", found := runtime.MatchAttribute(", subject, ", ",
                     quote_text(attribute.attribute.value), ")");
                fail_unless("found");
                out_.emit_line("_ = " + value);
                pattern_test(*attribute.pattern, value);
              }
            },
            [&](const ast::AsPattern& node) {
              pattern_test(*node.pattern, subject);
              bind(node.name.value, subject);
            },
        },
        pattern.node);
  }

  void sequence_test(const ast::SequencePattern& pattern, const std::string& subject) {
    const auto star = std::find_if(
        pattern.elements.begin(), pattern.elements.end(),
        [](const ast::Pattern& element) {
          return std::holds_alternative<ast::StarPattern>(element.node);
        });
    const bool starred = star != pattern.elements.end();
    const std::string elements = "_match" + std::to_string(++g_.label_count);
    line(elements, ", ok := runtime.MatchSequence(", subject, ", ", pattern.elements.size(), ", ",
         starred ? "true" : "false", ")");
    fail_unless("ok");
    out_.emit_line("_ = " + elements);
    const std::size_t before = static_cast<std::size_t>(star - pattern.elements.begin());
    for (std::size_t i = 0; i < pattern.elements.size(); ++i) {
      const ast::Pattern& element = pattern.elements[i];
      if (!starred || i < before) {
        pattern_test(element, elements + "[" + std::to_string(i) + "]");
        continue;
      }
      const std::string after = std::to_string(pattern.elements.size() - 1 - i);
      if (i > before) {
        pattern_test(element, elements + "[len(" + elements + ")-" +
                                  std::to_string(pattern.elements.size() - i) + "]");
      } else if (const auto& rest = std::get<ast::StarPattern>(element.node).name) {
        bind(rest->value, "runtime.NewList(" + elements + "[" + std::to_string(before) + ":len(" +
                              elements + ")-" + after + "]...)");
      }
    }
  }

  void fail_unless(const std::string& test) {
    line("if !(", test, ") {");
    out_.indent();
    out_.emit_line("return false");
    out_.dedent();
    out_.emit_line("}");
  }

  // A Go closure called on the spot around `body`. When statements inside it return, break or
  // continue out of it, the closure returns a control code (and the returned value) and the code
  // after the call acts on it; its variables are numbered by closure depth.
  void closure(const ControlCodes& codes, const std::function<void()>& body) {
    if (!codes.any()) {
      out_.emit_line("func() {");
      out_.indent();
      body();
      out_.dedent();
      out_.emit_line("}()");
      return;
    }
    const FunctionContext::FlowFrame* outer = innermost_closure();
    const int n = outer ? outer->number + 1 : 1;
    if (codes.returns) {
      line("if _res", n, ", _err", n, ", _ctl", n, " := func() (_res", n, " any, _err", n,
           " error, _ctl", n, " int) {");
    } else {
      line("if _, _, _ctl", n, " := func() (_res", n, " any, _err", n, " error, _ctl", n,
           " int) {");
    }
    out_.indent();
    g_.context.enter_flow({FlowKind::Closure, n});
    body();
    g_.context.leave_flow();
    out_.emit_line("return");
    out_.dedent();
    std::string_view opening = "}(); ";
    auto branch = [&](int code, const std::function<void()>& action) {
      line(opening, "_ctl", n, " == ", code, " {");
      opening = "} else if ";
      out_.indent();
      action();
      out_.dedent();
    };
    if (codes.returns) {
      branch(RETURN_CODE, [&] {
        if (const FunctionContext::FlowFrame* enclosing = innermost_closure()) {
          const int m = enclosing->number;
          line("_ctl", m, " = ", RETURN_CODE);
          line("_res", m, ", _err", m, " = _res", n, ", _err", n);
          out_.emit_line("return");
        } else {
          line("return runtime.Leave(_res", n, ", _err", n, ")");
        }
      });
    }
    if (codes.breaks) branch(BREAK_CODE, [&] { emit_break(); });
    if (codes.continues) branch(CONTINUE_CODE, [&] { emit_continue(); });
    out_.emit_line("}");
  }

  void write(const ast::TryStatement& node) {
    ControlCodes codes;
    collect_codes(node.body.statements, false, codes);
    for (const ast::ExceptClause& clause : node.handlers) {
      collect_codes(clause.body.statements, false, codes);
    }
    if (node.else_body) collect_codes(node.else_body->statements, false, codes);
    if (node.finally_body) collect_codes(node.finally_body->statements, false, codes);
    closure(codes, [&] {
      // An error caught here leaves the calls it went through without their returns: the
      // handlers and the finally body run at the depth of calls where the try statement starts.
      out_.emit_line("_depth := runtime.Depth()");
      // Deferred first, so it runs last: after a handler, and also while an error that no
      // handler takes goes on.
      if (node.finally_body) {
        // A finally body that returns, breaks or continues drops the error in flight; one that
        // ends normally lets it go on.
        ControlCodes leaving;
        collect_codes(node.finally_body->statements, false, leaving);
        out_.emit_line("defer func() {");
        out_.indent();
        if (leaving.any()) out_.emit_line("_pending := recover()");
        out_.emit_line("runtime.RestoreDepth(_depth)");
        block(node.finally_body->statements);
        if (leaving.any()) {
          out_.emit_line("if _pending != nil {");
          out_.indent();
          out_.emit_line("panic(_pending)");
          out_.dedent();
          out_.emit_line("}");
        }
        out_.dedent();
        out_.emit_line("}()");
      }
      // An error of the else body is not one that the handlers take.
      bool guard_else = node.else_body && !node.handlers.empty();
      if (guard_else) out_.emit_line("_inElse := false");
      if (!node.handlers.empty() || !node.finally_body) handlers(node.handlers, guard_else);
      block(node.body.statements);
      if (node.else_body) {
        out_.emit_line("// else block");
        if (guard_else) out_.emit_line("_inElse = true");
        block(node.else_body->statements);
      }
    });
  }

  void handlers(const std::vector<ast::ExceptClause>& clauses, bool guard_else) {
    out_.emit_line("defer func() {");
    out_.indent();
    if (guard_else) {
      out_.emit_line("if _inElse {");
      out_.indent();
      out_.emit_line("return");
      out_.dedent();
      out_.emit_line("}");
    }
    out_.emit_line("if r := recover(); r != nil {");
    out_.indent();
    out_.emit_line("runtime.RestoreDepth(_depth)");
    std::string_view opening = "if ";
    for (const ast::ExceptClause& clause : clauses) {
      if (clause.exception_type) {
        line(opening, "err, ok := runtime.ExceptionMatches(r, \"", clause.exception_type->value,
             "\"); ok {");
        out_.indent();
        out_.emit_line("_ = err");
      } else {
        line(opening, "true {");
        out_.indent();
      }
      opening = "} else if ";
      // A typed clause binds the error it matched: inside an error context without a kind that
      // is the error raised within it, not the context's wrapper.
      if (clause.name) bind(clause.name->value, clause.exception_type ? "err" : "r");
      g_.context.enter_except();
      block(clause.body.statements);
      g_.context.leave_except();
      out_.emit_line("return");
      out_.dedent();
    }
    if (!clauses.empty()) {
      out_.emit_line("} else {");
      out_.indent();
      out_.emit_line("panic(r)");
      out_.dedent();
      out_.emit_line("}");
    }
    out_.dedent();
    out_.emit_line("}");
    out_.dedent();
    out_.emit_line("}()");
  }

  void write(const ast::WithStatement& node) {
    ControlCodes codes;
    collect_codes(node.body.statements, false, codes);
    out_.emit_line("// with statement - context manager");
    closure(codes, [&] {
      std::string closed;
      if (node.target && node.target->value != "_") {
        bind(node.target->value, node.context);
        closed = read(*node.target);
      } else {
        closed = text(node.context);
      }
      out_.emit_line("defer runtime.Close(" + closed + ")");
      block(node.body.statements);
    });
  }

  void write(const ast::ErrorContextStatement& node) {
    ControlCodes codes;
    collect_codes(Statements(&*node.body, 1), false, codes);
    std::string location =
        quote_text(g_.options.source_name + ":" + std::to_string(node.context.token.line));
    closure(codes, [&] {
      out_.emit_line("defer func() {");
      out_.indent();
      out_.emit_line("if r := recover(); r != nil {");
      out_.indent();
      std::string kind =
          node.context.kind ? "runtime.Text(" + text(*node.context.kind) + ")" : "\"Error\"";
      out_.emit_line("wrappedErr := runtime.NewPError(" + kind + ", " + text(node.context.message) +
                     ", " + location + ", r)");
      out_.emit_line("runtime.LogError(wrappedErr, " + location + ")");
      out_.emit_line("panic(wrappedErr)");
      out_.dedent();
      out_.emit_line("}");
      out_.dedent();
      out_.emit_line("}()");
      statement(*node.body);
    });
  }

  void write(const ast::ImportStatement& node) {
    if (node.names.empty()) {
      std::string alias = node.alias.value_or(node.module);
      out_.emit_line("// import " + node.module + " as " + alias);
      if (node.module != "csv") {
        bind(alias, "runtime.Import(" + quote_text(node.module) + ")");
        return;
      }
      const Target target = target_of(alias);
      out_.begin_line();
      write_target(target, alias);
      out_.write("struct {");
      out_.end_line();
      out_.indent();
      out_.emit_line("Reader func(string) (*runtime.CSVReader, error)");
      out_.emit_line("Writer func(string, []string) (*runtime.CSVWriter, error)");
      out_.dedent();
      out_.emit_line("}{");
      out_.indent();
      out_.emit_line("Reader: runtime.NewCSVReader,");
      out_.emit_line("Writer: runtime.NewCSVWriter,");
      out_.dedent();
      out_.emit_line("}");
      complete(target, alias);
      return;
    }
    std::string joined;
    for (const std::string& name : node.names) joined += (joined.empty() ? "" : ", ") + name;
    out_.emit_line("// from " + node.module + " import " + joined);
    if (node.names.size() == 1 && node.names[0] == "*") {
      if (node.module == "csv") {
        bind("Reader", "runtime.NewCSVReader");
        bind("Writer", "runtime.NewCSVWriter");
      }
      return;
    }
    for (const std::string& name : node.names) {
      if (node.module == "csv" && (name == "Reader" || name == "reader")) {
        bind(name, "runtime.NewCSVReader");
      } else if (node.module == "csv" && (name == "Writer" || name == "writer")) {
        bind(name, "runtime.NewCSVWriter");
      } else {
        bind(name, "runtime.ImportName(" + quote_text(node.module) + ", " + quote_text(name) + ")");
      }
    }
  }

  CodeGenerator& g_;
  GoWriter& out_;
  bool in_main_;
  // The flag of the loop about to be written, set when it breaks (see with_else); 0 for none.
  int loop_flag_ = 0;
};

}  // namespace

void CodeGenerator::generate_statement(const ast::Statement& statement, bool in_main) {
  StatementWriter(*this, in_main).statement(statement);
}

void CodeGenerator::generate_block(const ast::BlockStatement& block, bool in_main) {
  std::vector<const ast::Statement*> list;
  list.reserve(block.statements.size());
  for (const ast::Statement& statement : block.statements) list.push_back(&statement);
  generate_statements(list, in_main);
}

void CodeGenerator::generate_statements(std::span<const ast::Statement* const> statements,
                                        bool in_main) {
  StatementWriter(*this, in_main).statements(statements);
}

void CodeGenerator::generate_function_body(const ast::FunctionStatement& function) {
  const bool enclosing_runs_once = std::exchange(runs_once, false);
  const semantic::FunctionScope& scope = model.scope_of(function);
  // The function sees the locals of the code around it, and its parameters.
  NameSet declared = context.declared_locals();
  for (const ast::Parameter& parameter : function.parameters) {
    if (parameter.name.value != "self") declared.insert(parameter.name.value);
  }
  // The function's own variables hide the top-level ones of their names while it is written.
  std::vector<std::string> hidden_globals;
  for (std::string_view name : scope.hidden_globals) {
    if (const auto found = global_names.find(name); found != global_names.end()) {
      hidden_globals.push_back(*found);
      global_names.erase(found);
    }
  }
  // A name first bound inside a block, or as a loop variable, is declared at the top of the
  // function, so that it is still visible after that block or loop and can be set in several
  // branches. A long body is written in pieces, each a Go closure (see LONG_BLOCK_WEIGHT): every
  // local is then declared at the top, where all the pieces see it.
  const bool in_pieces = is_long_block(function.body.statements);
  std::vector<std::string_view> declared_first;
  for (const auto& [name, direct] : scope.first_bindings) {
    if ((direct && !in_pieces) || name == "_" || declared.contains(name) ||
        global_names.contains(name)) {
      continue;
    }
    declared_first.push_back(name);
  }
  // A local declared here may be read before anything is bound to it, an int one never; of a
  // nested function, only those that the function around it has not declared already.
  FunctionLocals locals = scope.locals;
  std::vector<std::string_view> checked;
  for (std::string_view name : declared_first) {
    if (locals.unbound.checked.contains(name)) checked.push_back(name);
  }
  locals.unbound.checked = NameViews(std::move(checked));
  for (std::string_view name : declared_first) {
    if (locals.int_locals.contains(name)) {
      writer.emit_pieces("var ", GoName{name}, " int64");
    } else if (locals.unbound.checked.contains(name)) {
      writer.emit_pieces("var ", GoName{name}, " any = runtime.Unbound");
    } else {
      writer.emit_pieces("var ", GoName{name}, " any");
    }
    writer.emit_pieces("_ = ", GoName{name});
    declared.emplace(name);
  }
  FunctionContext enclosing = std::exchange(
      context, FunctionContext(std::move(declared), std::move(locals), context.current_class(),
                                   context.method_owner()));

  // Every call of the program's functions counts towards the recursion limit.
  writer.emit_line("runtime.Enter()");
  generate_block(function.body, false);
  const auto& statements = function.body.statements;
  if (in_pieces || statements.empty() ||
      !std::holds_alternative<ast::ReturnStatement>(statements.back().node)) {
    writer.emit_line("return runtime.Leave(nil, nil)");
  }
  writer.emit_go_position();

  context = std::move(enclosing);
  runs_once = enclosing_runs_once;
  for (std::string& name : hidden_globals) global_names.insert(std::move(name));
}

}  // namespace orvalite::codegen
