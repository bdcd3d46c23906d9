// The parameters of definitions as the running program knows them (runtime.Signature), for the
// calls the analyzer could not bind, and the defaults each definition evaluates where it runs.

#include <string>
#include <string_view>

#include "codegen/generator.h"

namespace orvalite::codegen {

// Beyond definitions whose parameters are not plain, the model can ask for signatures on all of
// them. For a written function, a true result makes generate declare the signature and value
// variables and an init that joins them.
bool has_signature(const CodeGenerator& generator, const ast::FunctionStatement& definition) {
  return generator.model.names_parameters_at_run_time ||
         !semantic::takes_plain_parameters(definition);
}

// Decides whether generate keeps a function or class definition among the statements of the Go
// main, where its defaults are evaluated.
bool has_defaults(const ast::FunctionStatement& definition) {
  for (const ast::Parameter& parameter : definition.parameters) {
    if (parameter.default_value) return true;
  }
  return false;
}

std::string_view python_method_name(std::string_view method) {
  return method == "init" ? "__init__" : method;
}

// Built on go_function_name, so `main` yields `orvaliteMain`, the mark and `sig`.
std::string function_signature_name(std::string_view function) {
  return go_function_name(function) + std::string(NAME_MARK) + "sig";
}

std::string function_value_name(std::string_view function) {
  return go_function_name(function) + std::string(NAME_MARK) + "value";
}

std::string method_signature_name(std::string_view class_name, std::string_view method) {
  return go_identifier(class_name) + std::string(NAME_MARK) + go_method_name(method) +
         std::string(NAME_MARK) + "sig";
}

// For a non-method `f(a, b=1, *args, c, **kw)` the numbers written are 2, 2, 4, followed by all
// five names in order: two positional parameters, then the places of `args` and `kw`.
std::string signature_text(std::string_view display, const ast::FunctionStatement& definition,
                           bool is_method) {
  std::size_t positional = 0;
  // Stays -1 when the definition has no such parameter, since 0 is a valid place.
  long var_args = -1;
  long var_keywords = -1;
  std::string names;
  long place = 0;
  for (const ast::Parameter& parameter : definition.parameters) {
    // The receiver is recognised by address and takes no place, so the first parameter after it is
    // place 0.
    if (is_method && &parameter == &definition.parameters.front()) continue;
    switch (parameter.kind) {
      case ast::ParameterKind::Positional:
        ++positional;
        break;
      case ast::ParameterKind::VarPositional:
        var_args = place;
        break;
      case ast::ParameterKind::VarKeyword:
        var_keywords = place;
        break;
      case ast::ParameterKind::KeywordOnly:
        break;
    }
    names += ", ";
    append_quoted(names, parameter.name.value);
    ++place;
  }
  std::string text = "runtime.NewSignature(";
  append_quoted(text, display);
  text += is_method ? ", true, " : ", false, ";
  text += std::to_string(positional) + ", " + std::to_string(var_args) + ", " +
          std::to_string(var_keywords) + names + ")";
  return text;
}

// Places are counted as in signature_text, receiver skipped, so each index into Defaults matches
// the parameter's name there; change both together.
void CodeGenerator::emit_defaults(const ast::FunctionStatement& definition,
                                  std::string_view signature, bool is_method, bool in_main) {
  std::size_t place = 0;
  for (const ast::Parameter& parameter : definition.parameters) {
    if (is_method && &parameter == &definition.parameters.front()) continue;
    if (parameter.default_value) {
      writer.begin_line();
      writer.write_pieces(signature, ".Defaults[", place, "] = ");
      generate_expression(*parameter.default_value, in_main);
      writer.end_line();
    }
    // Advances for parameters without a default too: `f(a, b=1)` writes only `Defaults[1]`.
    ++place;
  }
}

}  // namespace orvalite::codegen
