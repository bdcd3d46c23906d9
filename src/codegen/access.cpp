// Indexing and attributes: of self through its slots, of classes, enums and modules by name,
// and of any other object through the runtime.

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ast/overloaded.h"
#include "codegen/expression_writer.h"

namespace orvalite::codegen {

void ExpressionWriter::index(const ast::IndexExpression& index) {
  // The object and the index are evaluated once each, in source order; a string index looks up
  // a dictionary key, any other index a position.
  if (const auto* name = std::get_if<ast::Identifier>(&index.left->node);
      name != nullptr && !generator_.comprehension_loop(name->value)) {
    const auto* position = std::get_if<ast::IntegerLiteral>(&index.index->node);
    if (position != nullptr && (position->value == 0 || position->value == 1)) {
      if (const std::optional<int> walker = generator_.context.pair_walker(name->value)) {
        out_ += "_loop";
        append_number(out_, *walker);
        out_ += position->value == 0 ? ".First" : ".Second";
        return;
      }
    }
  }
  if (on_int_locals(*index.index)) {
    out_ += "runtime.IndexInt(";
    expression(*index.left);
    out_ += ", ";
    int_value(*index.index);
    out_ += ')';
    return;
  }
  checked_operation("runtime.Must", "Index", *index.left, *index.index);
}

void ExpressionWriter::slice(const ast::SliceExpression& slice) {
  // The object first, then the bounds in order; a bound not written is None.
  out_ += "runtime.Must(runtime.Slice(";
  expression(*slice.object);
  for (const ast::OptionalBox<ast::Expression>* bound : {&slice.start, &slice.stop, &slice.step}) {
    out_ += ", ";
    if (*bound) {
      expression(**bound);
    } else {
      out_ += "nil";
    }
  }
  out_ += "))";
}

void ExpressionWriter::member(const ast::MemberExpression& member) {
  const std::string& name = member.property.value;
  // `type(x).__name__` and `x.__class__.__name__` are the name of x's type, which type() gives.
  if (name == "__name__") {
    if (const ast::Expression* typed = typed_operand(generator_, in_main_, *member.object)) {
      out_ += "runtime.Must(runtime.TypeName(";
      expression(*typed);
      out_ += "))";
      return;
    }
  }
  if (const auto* object = std::get_if<ast::Identifier>(&member.object->node);
      object != nullptr && !names_variable(generator_, object->value, in_main_)) {
    if (const auto found = generator_.info.enums.find(object->value);
        found != generator_.info.enums.end()) {
      bool is_member = false;
      for (const auto& candidate : found->second) is_member = is_member || candidate == name;
      if (!is_member) {
        generator_.fail_at(DiagnosticKind::Undefined,
                           "'" + object->value + "' has no member '" + name + "'",
                           member.property.token);
      }
      out_ += enum_member_constant(object->value, name);
      return;
    }
    if (const auto found = generator_.info.classes.find(object->value);
        found != generator_.info.classes.end()) {
      // A method read through its class is a function that takes the instance first.
      if (!found->second.methods.contains(name)) {
        generator_.fail_at(DiagnosticKind::Undefined,
                           "class '" + object->value + "' has no method '" + name + "'",
                           member.property.token);
      }
      out_ += "runtime.ClassMethod((*";
      append_go_identifier(out_, object->value);
      out_ += ")(nil), ";
      out_ += quote_text(object->value);
      out_ += ", ";
      out_ += quote_text(name);
      out_ += ')';
      return;
    }
  }
  if (const auto* self_node = std::get_if<ast::SelfExpression>(&member.object->node)) {
    if (const std::optional<std::size_t> slot = generator_.self_slot(name)) {
      // A slot not assigned yet reads as the attribute that the instance lacks: a method of
      // that name, or an AttributeError.
      out_ += "runtime.SlotValue(";
      self(*self_node);
      out_ += '.';
      out_ += slot_field(name);
      out_ += ", ";
      self(*self_node);
      out_ += ".assigned[";
      append_number(out_, static_cast<std::int64_t>(*slot / 64));
      out_ += "]&(1<<";
      append_number(out_, static_cast<std::int64_t>(*slot % 64));
      out_ += ") != 0, ";
      self(*self_node);
      out_ += ", ";
      out_ += quote_text(name);
      out_ += ')';
      return;
    }
  }
  if (const std::string accessor =
          generator_.field_accessors.function_for(name, FieldAccessors::Access::Read);
      !accessor.empty()) {
    out_ += accessor;
    out_ += '(';
    expression(*member.object);
    out_ += ')';
    return;
  }
  if (const std::string_view* function = string_method_function(name);
      function != nullptr && !std::holds_alternative<ast::SelfExpression>(member.object->node)) {
    // A string's method of that name is a string function, bound to the string.
    out_ += "runtime.GetFunctionField(";
    expression(*member.object);
    out_ += ", ";
    out_ += quote_text(name);
    out_ += ", runtime.";
    out_ += *function;
    out_ += ')';
    return;
  }
  out_ += "runtime.GetField(";
  expression(*member.object);
  out_ += ", ";
  out_ += quote_text(name);
  out_ += ')';
}

void ExpressionWriter::self(const ast::SelfExpression&) {
  out_ += "self";
}

}  // namespace orvalite::codegen
