#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ast/overloaded.h"
#include "ast/walk.h"
#include "codegen/generator.h"

namespace orvalite::codegen {

CodeGenerator::CodeGenerator(const semantic::ProgramModel& model,
                             GenerateOptions generate_options)
    : options(std::move(generate_options)),
      writer(options.source_path),
      top_level_unbound(model.top_level.unbound),
      builtins(model.top_level.builtins),
      model(model),
      info(model.definitions),
      dispatchers(info),
      field_accessors(info),
      type_testers(info),
      instance_testers(info) {}

void CodeGenerator::fail(DiagnosticKind kind, std::string message, SourcePosition position) {
  failures.push_back(Diagnostic{Phase::CodeGen, kind, std::move(message), position});
}

void CodeGenerator::fail_at(DiagnosticKind kind, std::string_view message,
                            const ast::NodeToken& token) {
  const SourcePosition position = token.position();
  fail(kind, std::string(message) + " at " + position.text(), position);
}

std::variant<std::string, std::vector<Diagnostic>> CodeGenerator::generate(
    const ast::Program& program) {
  // The Go text is about a hundred bytes per source line; room for it up front spares copying it
  // as it grows.
  writer.reset(program.statements.empty()
                   ? 0
                   : 128 * std::size_t{ast::token_of(program.statements.back()).line} + 4096);
  failures.clear();
  global_names = model.top_level.variables;
  global_fields.clear();
  dispatchers = MethodDispatchers(info);
  field_accessors = FieldAccessors(info);
  type_testers = TypeTesters(info);
  instance_testers = InstanceTesters(info);
  pending_methods.clear();
  requested_methods.clear();

  // The statements of the Go main: all but the definitions of functions, classes and protocols.
  std::vector<const ast::Statement*> top_level;
  for (const ast::Statement& statement : program.statements) {
    std::visit(Overloaded{
                   // Written as Go functions and types; the defaults of their parameters are
                   // evaluated where they stand.
                   [&](const ast::FunctionStatement& node) {
                     if (has_defaults(node) && info.written_function_named.at(node.name.value) == &node) {
                       top_level.push_back(&statement);
                     }
                   },
                   [&](const ast::ClassStatement& node) {
                     for (const ast::FunctionStatement& method : node.methods) {
                       if (has_defaults(method)) {
                         top_level.push_back(&statement);
                         break;
                       }
                     }
                   },
                   [](const ast::ProtocolStatement&) {},
                   [&](const ast::OneOf<
                       ast::AssignStatement, ast::ReturnStatement,
                       ast::ExpressionStatement, ast::ErrorContextStatement, ast::WithStatement,
                       ast::TryStatement, ast::RaiseStatement, ast::IfStatement, ast::ForStatement,
                       ast::WhileStatement, ast::BreakStatement, ast::ContinueStatement,
                       ast::MatchStatement, ast::ImportStatement, ast::EnumStatement,
                       ast::PassStatement, ast::ScopeStatement, ast::AssertStatement> auto&) {
                     top_level.push_back(&statement);
                   },
               },
               statement.node);
  }

  writer.emit_line_then_blank("package main");
  writer.emit_line("import (");
  writer.indent();
  writer.emit_line("\"orvalite/runtime\"");
  writer.emit_line("\"fmt\"");
  writer.emit_line("\"os\"");
  writer.dedent();
  writer.emit_line_then_blank(")");
  writer.emit_line("var _ = fmt.Sprintf");
  writer.emit_line_then_blank("var _ = os.Exit");

  for (const ast::EnumStatement* definition : info.enum_definitions) emit_enum(*definition);
  for (const ast::ProtocolStatement* definition : info.protocol_definitions) {
    emit_protocol(*definition);
  }
  for (const ast::ClassStatement* definition : info.class_definitions) emit_class(*definition);
  emit_pending_methods();

  for (const ast::FunctionStatement* function : info.written_functions) {
    context = FunctionContext();
    if (has_signature(*this, *function)) {
      // Made before main runs; the value refers to the function, which may refer to the value,
      // so it is set in init rather than where it is declared.
      const std::string& name = function->name.value;
      writer.emit_pieces("var ", function_signature_name(name), " = ",
                         signature_text(name, *function, false));
      writer.emit_pieces("var ", function_value_name(name), " *runtime.Function");
      writer.emit_line_then_blank("func init() { " + function_value_name(name) +
                                  " = runtime.NewFunction(" + function_signature_name(name) +
                                  ", " + go_function_name(name) + ") }");
    }
    writer.begin_line();
    writer.write_pieces("func ", go_function_name(function->name.value), "(ctx *runtime.Ctx");
    for (const ast::Parameter& parameter : function->parameters) {
      writer.write_pieces(", ", GoName{parameter.name.value}, " any");
    }
    writer.write(") (any, error) {");
    writer.end_line();
    writer.indent();
    // The Go main calls main only when the program has not called it already.
    if (function->name.value == "main") writer.emit_line("runtime.EnterMain()");
    generate_function_body(*function);
    writer.dedent();
    writer.emit_line_then_blank("}");
  }

  context = FunctionContext({}, model.top_level.locals, std::nullopt);
  writer.emit_line("func main() {");
  writer.indent();
  writer.emit_line("// Initialize concurrency context");
  writer.emit_line("ctx := runtime.NewCtx()");
  writer.emit_line_then_blank("defer ctx.Cancel()");
  for (std::string_view name : top_level_unbound.checked) {
    writer.begin_line();
    append_global_variable(writer.text(), name);
    writer.write(" = runtime.Unbound");
    writer.end_line();
  }
  if (!top_level.empty()) {
    writer.emit_line("// Execute top-level statements");
    generate_statements(top_level, true);
    writer.emit_go_position();
    writer.emit_line("");
  }
  if (info.main_function != nullptr && !info.top_level_calls_main) {
    // An error is raised again so that the deferred Cancel reports it with its error contexts;
    // an exit status goes through the context, which first waits for the program's tasks.
    // A function that the top level called may have called main already, and main then does
    // not run a second time.
    writer.emit_line("// Call user's main function");
    writer.emit_line("if runtime.MainEntered() {");
    writer.emit_line("} else if result, err := orvaliteMain(ctx); err != nil {");
    writer.indent();
    writer.emit_line("panic(err)");
    writer.dedent();
    writer.emit_line("} else if exitCode, ok := result.(int64); ok {");
    writer.indent();
    writer.emit_line("ctx.Exit(int(exitCode))");
    writer.dedent();
    writer.emit_line("}");
  }
  writer.dedent();
  writer.emit_line("}");

  // The top-level variables, as fields of one struct: a read or a write is a plain memory
  // access, and no field name can clash with a declaration of the program.
  writer.emit_line("");
  if (global_fields.empty()) {
    writer.emit_line("var globals struct{}");
  } else {
    writer.emit_line("var globals struct {");
    writer.indent();
    for (const std::string& name : global_fields) {
      writer.begin_line();
      writer.write("v_");
      writer.write(name);
      writer.write(context.locals().int_locals.contains(name) ? " int64" : " any");
      writer.end_line();
    }
    writer.dedent();
    writer.emit_line("}");
  }
  dispatchers.emit(writer);
  field_accessors.emit(writer);
  type_testers.emit(writer);
  instance_testers.emit(writer);

  if (!failures.empty()) return std::move(failures);
  return writer.take();
}

}  // namespace orvalite::codegen
