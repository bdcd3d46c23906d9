#include <algorithm>
#include <map>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "codegen/generator.h"

namespace orvalite::codegen {

std::string go_type(const ast::TypeAnnotation& annotation) {
  const std::string& name = annotation.name;
  const auto& arguments = annotation.type_arguments;
  if (name == "int") return "int64";
  if (name == "float") return "float64";
  if (name == "str" || name == "string") return "string";
  if (name == "bool") return "bool";
  if (name == "list") return arguments.empty() ? "[]any" : "[]" + go_type(arguments[0]);
  if (name == "dict") {
    if (arguments.size() < 2) return "map[string]any";
    return "map[" + go_type(arguments[0]) + "]" + go_type(arguments[1]);
  }
  return "any";
}

namespace {

// The value of an enum member as a Go constant, when it has one: see ast::constant_integer.
// Any other member is a variable, computed where the enum stands in the program.
std::optional<std::int64_t> constant_member_value(const ast::EnumMember& member) {
  if (!member.value) return std::nullopt;
  return ast::constant_integer(*member.value);
}

}  // namespace

void CodeGenerator::emit_enum(const ast::EnumStatement& definition) {
  const std::string& name = definition.name.value;
  const std::string type_name = go_identifier(name);
  writer.emit_line_then_blank("type " + type_name + " int64");
  // A member whose value is not a constant integer cannot be a Go constant of the enum's type:
  // it becomes a variable holding that value.
  std::vector<const ast::EnumMember*> variables;
  writer.emit_line("const (");
  writer.indent();
  for (const ast::EnumMember& member : definition.members) {
    const std::optional<std::int64_t> constant = constant_member_value(member);
    if (!constant) {
      variables.push_back(&member);
      continue;
    }
    writer.emit_line(enum_member_constant(name, member.name) + " " + type_name + " = " + type_name +
                     "(" + std::to_string(*constant) + ")");
  }
  writer.dedent();
  writer.emit_line_then_blank(")");
  for (const ast::EnumMember* member : variables) {
    writer.emit_line("var " + enum_member_constant(name, member->name) + " any");
  }
  if (!variables.empty()) writer.emit_line("");
  writer.emit_line("var " + enum_names_table(name) + " = map[" + type_name + "]string{");
  writer.indent();
  // Members that share a value (aliases) would be duplicate keys, which Go rejects: the first
  // member of a value names it.
  std::unordered_set<std::int64_t> named_values;
  for (const ast::EnumMember& member : definition.members) {
    const std::optional<std::int64_t> constant = constant_member_value(member);
    if (!constant || !named_values.insert(*constant).second) continue;
    writer.emit_line(enum_member_constant(name, member.name) + ": \"" + member.name + "\",");
  }
  writer.dedent();
  writer.emit_line_then_blank("}");
}

void CodeGenerator::emit_enum_values(const ast::EnumStatement& definition, bool in_main) {
  const std::string& name = definition.name.value;
  for (std::size_t i = 0; i < definition.members.size(); ++i) {
    const ast::EnumMember& member = definition.members[i];
    if (constant_member_value(member)) continue;
    const std::uint64_t enclosing_line = writer.source_line();
    if (member.value) writer.set_source_line(ast::token_of(*member.value).line);
    writer.begin_line();
    writer.write_pieces(enum_member_constant(name, member.name), " = ");
    if (member.value) {
      generate_expression(*member.value, in_main);
    } else {
      // One more than the last integer among the members before it, latest first.
      writer.write("runtime.Must(runtime.EnumNext(");
      append_quoted(writer.text(), member.name);
      for (std::size_t j = i; j-- > 0;) {
        writer.write_pieces(", ", enum_member_constant(name, definition.members[j].name));
      }
      writer.write("))");
    }
    writer.end_line();
    writer.set_source_line(enclosing_line);
  }
}

void CodeGenerator::emit_protocol(const ast::ProtocolStatement& definition) {
  writer.emit_line("type " + go_identifier(definition.name.value) + " interface {");
  writer.indent();
  std::unordered_set<std::string> written;
  for (const ast::ProtocolMethod& method : definition.methods) {
    std::string method_name = go_identifier(method.name);
    if (!written.insert(method_name).second) continue;  // Go rejects a repeated method
    std::string line = method_name + "(ctx *runtime.Ctx";
    for (const ast::Parameter& parameter : method.parameters) {
      if (parameter.name.value == "self") continue;
      line += ", " + go_identifier(parameter.name.value) + " " +
              (parameter.type_annotation ? go_type(*parameter.type_annotation) : "any");
    }
    line += ")";
    line += method.return_type ? " (" + go_type(*method.return_type) + ")" : " any";
    writer.emit_line(line);
  }
  writer.dedent();
  writer.emit_line_then_blank("}");
}

// The slot field of an attribute: lower-case, so it can never clash with a method's Go name.
std::string slot_field(std::string_view attribute) { return "a_" + std::string(attribute); }

std::optional<std::size_t> CodeGenerator::self_slot(const std::string& name) const {
  const std::optional<std::string>& current_class = context.current_class();
  if (!current_class) return std::nullopt;
  const auto found_class = info.classes.find(*current_class);
  if (found_class == info.classes.end()) return std::nullopt;
  const auto found = found_class->second.slot_index.find(name);
  if (found == found_class->second.slot_index.end()) return std::nullopt;
  return found->second;
}

void CodeGenerator::emit_class(const ast::ClassStatement& definition) {
  const std::string& name = definition.name.value;
  // Attributes that the methods never assign through self live in attrs, made when the first
  // one is set; `assigned` tells which slots hold a value yet. An error class keeps the
  // arguments its instances are made with.
  const ClassDefinition& described = info.classes.at(name);
  writer.emit_pieces("type ", GoName{name}, " struct {");
  writer.indent();
  writer.emit_line("attrs map[string]any");
  if (!described.slots.empty()) {
    writer.emit_pieces("assigned [", (described.slots.size() + 63) / 64, "]uint64");
    for (const std::string& slot : described.slots) writer.emit_pieces(slot_field(slot), " any");
  }
  if (described.is_error) writer.emit_line("exceptionArgs []any");
  writer.dedent();
  writer.emit_line_then_blank("}");
  if (!described.bases.empty()) {
    // What the class inherits from, for `except` clauses that name one of them: a class without
    // bases is only the kind of error of its own name.
    writer.begin_line();
    writer.write_pieces("func init() { runtime.RegisterClass((*", GoName{name}, ")(nil)");
    for (const std::string& ancestor : described.mro) {
      writer.write(", ");
      append_quoted(writer.text(), ancestor);
    }
    writer.write(") }");
    writer.end_line();
    writer.emit_line("");
  }

  // The runtime looks for the methods that operations call only in a program that has some.
  static constexpr std::string_view OPERATION_METHODS[] = {
      "__eq__",  "__lt__",  "__le__",          "__gt__",          "__ge__",
      "__len__", "__bool__", "__getitem__", "__contains__", "__iter__"};
  const bool has_operation_methods =
      std::any_of(described.resolved_methods.begin(), described.resolved_methods.end(),
                  [](const semantic::ClassMethod& method) {
                    return std::find(std::begin(OPERATION_METHODS), std::end(OPERATION_METHODS),
                                     method.name) != std::end(OPERATION_METHODS);
                  });
  if (has_operation_methods) writer.emit_line_then_blank("func init() { runtime.UseHooks() }");
  // The signatures of the class's own methods, and of every method its instances have, by
  // the name the runtime finds it by.
  for (const ast::FunctionStatement* method : described.written_methods) {
    if (!has_signature(*this, *method)) continue;
    writer.emit_pieces("var ", method_signature_name(name, method->name.value), " = ",
                       signature_text(name + "." + std::string(python_method_name(method->name.value)),
                                      *method, true));
  }
  for (const semantic::ClassMethod& method : described.resolved_methods) {
    if (!has_signature(*this, *method.definition)) continue;
    writer.emit_line_then_blank("func init() { runtime.DefineMethod(" +
                                quote_text(name + "." + method.name) + ", " +
                                method_signature_name(method.owner, method.name) + ") }");
  }

  writer.emit_pieces("func ", constructor_name(name), "(ctx *runtime.Ctx, args ...any) *",
                     GoName{name}, " {");
  writer.indent();
  const std::optional<semantic::ClassMethod> init =
      described.method_from(name, "__init__", false, info.classes);
  // The arguments arrive as a list, so their count is checked here, with the message a call of
  // the constructor with the wrong count deserves. An error class without a constructor of its
  // own takes any arguments, as Python's errors do.
  std::vector<std::string> parameters;
  if (init) {
    for (const ast::Parameter& parameter : init->definition->parameters) {
      if (parameter.name.value != "self") parameters.push_back(parameter.name.value);
    }
  }
  if (init || !described.is_error) {
    writer.emit_pieces("if len(args) != ", parameters.size(), " {");
    writer.indent();
    writer.begin_line();
    writer.write("runtime.CheckArgs(");
    append_quoted(writer.text(), name);
    writer.write(", []string{");
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      if (i > 0) writer.write(", ");
      append_quoted(writer.text(), parameters[i]);
    }
    writer.write("}, len(args))");
    writer.end_line();
    writer.dedent();
    writer.emit_line("}");
  }
  writer.emit_pieces("obj := &", GoName{name}, "{}");
  if (described.is_error) writer.emit_line("obj.exceptionArgs = append([]any(nil), args...)");
  if (init) {
    writer.begin_line();
    writer.write_pieces("if _, err := obj.", method_for(name, *init), "(ctx");
    for (std::size_t i = 0; i < parameters.size(); ++i) writer.write_pieces(", args[", i, "]");
    writer.write("); err != nil {");
    writer.end_line();
    writer.indent();
    writer.emit_line("panic(err)");
    writer.dedent();
    writer.emit_line("}");
  }
  writer.emit_line("return obj");
  writer.dedent();
  writer.emit_line_then_blank("}");

  for (const semantic::ClassMethod& method : described.resolved_methods) {
    emit_method(name, method, go_method_name(method.name));
  }
}

void CodeGenerator::emit_method(const std::string& receiver, const semantic::ClassMethod& method,
                                const std::string& go_name) {
  FunctionContext enclosing = std::exchange(context, FunctionContext({}, {}, receiver, method.owner));
  writer.begin_line();
  writer.write_pieces("func (self *", GoName{receiver}, ") ", go_name, "(ctx *runtime.Ctx");
  for (const ast::Parameter& parameter : method.definition->parameters) {
    if (parameter.name.value != "self") {
      writer.write_pieces(", ", GoName{parameter.name.value}, " any");
    }
  }
  writer.write(") (any, error) {");
  writer.end_line();
  writer.indent();
  generate_function_body(*method.definition);
  writer.dedent();
  writer.emit_line_then_blank("}");
  context = std::move(enclosing);
}

std::string CodeGenerator::method_for(const std::string& receiver,
                                      const semantic::ClassMethod& method) {
  const ClassDefinition& described = info.classes.at(receiver);
  for (const semantic::ClassMethod& resolved : described.resolved_methods) {
    if (resolved.definition == method.definition) return go_method_name(method.name);
  }
  std::string go_name = inherited_method_name(method.owner, method.name);
  if (requested_methods.insert(receiver + "." + go_name).second) {
    pending_methods.push_back({receiver, method, go_name});
  }
  return go_name;
}

void CodeGenerator::emit_pending_methods() {
  // Writing one may ask for more, which join the list.
  for (std::size_t i = 0; i < pending_methods.size(); ++i) {
    const PendingMethod pending = pending_methods[i];
    emit_method(pending.receiver, pending.method, pending.go_name);
  }
  pending_methods.clear();
}

std::string InstanceTesters::function_for(const std::vector<std::string>& types) {
  const auto [found, added] = numbers_.emplace(types, tested_.size() + 1);
  if (added) tested_.push_back(types);
  return "_isa" + std::to_string(found->second);
}

void InstanceTesters::emit(GoWriter& writer) const {
  // The Go types of the values of each built-in type.
  static const std::unordered_map<std::string, std::vector<std::string>> VALUE_TYPES = {
      {"int", {"int64", "bool"}}, {"float", {"float64"}},         {"str", {"string"}},
      {"bool", {"bool"}},         {"list", {"*[]any", "[]any"}}, {"dict", {"*runtime.Dict"}},
      {"tuple", {"*runtime.Tuple"}}, {"set", {"*runtime.Set"}},
  };
  for (std::size_t number = 1; number <= tested_.size(); ++number) {
    const std::vector<std::string>& types = tested_[number - 1];
    writer.emit_line("");
    writer.emit_pieces("func _isa", number, "(v any) bool {");
    writer.indent();
    // Each Go type once: Go refuses a type switch that names one twice.
    std::vector<std::string> cases;
    const auto add_case = [&](std::string go_type) {
      if (std::find(cases.begin(), cases.end(), go_type) == cases.end()) {
        cases.push_back(std::move(go_type));
      }
    };
    std::vector<std::string_view> error_kinds;
    bool any_value = false;
    for (const std::string& type : types) {
      if (type == "object") any_value = true;
      if (const auto found = VALUE_TYPES.find(type); found != VALUE_TYPES.end()) {
        for (const std::string& go_type : found->second) add_case(go_type);
        continue;
      }
      if (!definitions_->classes.contains(type) && type != "object") error_kinds.push_back(type);
      for (const std::string& class_name : definitions_->class_names) {
        const std::vector<std::string>& mro = definitions_->classes.at(class_name).mro;
        if (std::find(mro.begin(), mro.end(), type) != mro.end()) {
          add_case("*" + go_identifier(class_name));
        }
      }
    }
    if (any_value) {
      writer.emit_line("return true");
    } else {
      writer.emit_line("v = runtime.Raised(v)");
      if (!cases.empty()) {
        std::string joined;
        for (const std::string& text : cases) joined += (joined.empty() ? "" : ", ") + text;
        writer.emit_line("switch v.(type) {");
        writer.emit_line("case " + joined + ":");
        writer.indent();
        writer.emit_line("return true");
        writer.dedent();
        writer.emit_line("}");
      }
      std::string returned = "return false";
      for (std::string_view kind : error_kinds) {
        returned += " || runtime.IsErrorKind(v, " + quote_text(kind) + ")";
      }
      writer.emit_line(returned);
    }
    writer.dedent();
    writer.emit_line("}");
  }
}

}  // namespace orvalite::codegen
