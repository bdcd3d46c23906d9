// Attribute reads and writes on objects other than self: a generated function per attribute
// name that goes straight to the slot of an instance of a class that has one, and through the
// runtime for anything else.

#include <string>

#include "codegen/expression_writer.h"
#include "codegen/generated_functions.h"
#include "codegen/generator.h"

namespace orvalite::codegen {

std::string FieldAccessors::function_for(const std::string& name, Access access) {
  const std::string prefix = access == Access::Read ? "_get" : "_set";
  const std::string key = prefix + name;
  if (const auto found = numbers_.find(key); found != numbers_.end()) {
    return found->second == 0 ? "" : prefix + std::to_string(found->second);
  }
  bool has_slot = false;
  for (const auto& [class_name, described] : definitions_->classes) {
    has_slot = has_slot || described.slot_index.contains(name);
  }
  if (!has_slot) {
    // Remembered as well, so that each such access does not look through every class again.
    numbers_.emplace(key, 0);
    return "";
  }
  accessors_.push_back({name, access});
  numbers_.emplace(key, accessors_.size());
  return prefix + std::to_string(accessors_.size());
}

void FieldAccessors::emit(GoWriter& writer) const {
  for (std::size_t number = 1; number <= accessors_.size(); ++number) {
    const Accessor& accessor = accessors_[number - 1];
    const bool read = accessor.access == Access::Read;
    writer.emit_line("");
    if (read) {
      writer.emit_pieces("func _get", number, "(obj any) any {");
    } else {
      writer.emit_pieces("func _set", number, "(obj any, value any) {");
    }
    writer.indent();
    writer.emit_line("switch o := obj.(type) {");
    for (const std::string& class_name : definitions_->class_names) {
      const semantic::ClassDefinition& described = definitions_->classes.at(class_name);
      const auto slot = described.slot_index.find(accessor.name);
      if (slot == described.slot_index.end()) continue;
      const std::size_t word = slot->second / 64;
      const std::size_t bit = slot->second % 64;
      writer.emit_pieces("case *", GoName{class_name}, ":");
      writer.indent();
      if (read) {
        // A slot that holds no value yet is read by the runtime, which finds a method of that
        // name or raises AttributeError.
        writer.emit_pieces("if o.assigned[", word, "]&(1<<", bit, ") != 0 {");
        writer.indent();
        writer.emit_pieces("return o.", slot_field(accessor.name));
        writer.dedent();
        writer.emit_line("}");
      } else {
        writer.emit_pieces("o.", slot_field(accessor.name), " = value");
        writer.emit_pieces("o.assigned[", word, "] |= 1 << ", bit);
        writer.emit_line("return");
      }
      writer.dedent();
    }
    writer.emit_line("}");
    writer.begin_line();
    // A string's method named like a string function is that function, bound to the string.
    const std::string_view* function = read ? string_method_function(accessor.name) : nullptr;
    writer.write(!read                 ? "runtime.SetField(obj, "
                 : function != nullptr ? "return runtime.GetFunctionField(obj, "
                                       : "return runtime.GetField(obj, ");
    append_quoted(writer.text(), accessor.name);
    if (function != nullptr) writer.write_pieces(", runtime.", *function);
    writer.write(read ? ")" : ", value)");
    writer.end_line();
    writer.dedent();
    writer.emit_line("}");
  }
}

}  // namespace orvalite::codegen
