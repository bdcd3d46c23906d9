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
      info(model.definitions) {}

void CodeGenerator::fail(DiagnosticKind kind, std::string message, SourcePosition position) {
  failures.push_back(Diagnostic{Phase::CodeGen, kind, std::move(message), position});
}

void CodeGenerator::fail_at(DiagnosticKind kind, std::string_view message,
                            const ast::NodeToken& token) {
  const SourcePosition position = token.position();
  fail(kind, std::string(message) + " at " + position.text(), position);
}

namespace {

// A definition that takes a name at the top of the Go file; put into words only when two of
// them take one name.
struct TopLevelOwner {
  enum class Kind { Function, Class, Protocol, Enum };
  Kind kind;
  const ast::Identifier* name;

  std::string describe() const {
    const std::string quoted = "'" + name->value + "'";
    switch (kind) {
      case Kind::Function:
        return "function " + quoted;
      case Kind::Class:
        return "class " + quoted;
      case Kind::Protocol:
        return "protocol " + quoted;
      case Kind::Enum:
        return "enum " + quoted;
    }
    return quoted;
  }
};

}  // namespace

void CodeGenerator::check_top_level_names() {
  using Kind = TopLevelOwner::Kind;
  // The names that the generator makes itself hold NAME_MARK, which no source name does: only
  // the program's own names can meet, when two definitions share one.
  std::vector<TopLevelOwner> owners;
  owners.reserve(info.written_functions.size() + info.class_definitions.size() +
                 info.protocol_definitions.size() + info.enum_definitions.size() +
                 info.repeated.size());
  for (const ast::FunctionStatement* function : info.written_functions) {
    owners.push_back({Kind::Function, &function->name});
  }
  for (const ast::ClassStatement* definition : info.class_definitions) {
    owners.push_back({Kind::Class, &definition->name});
  }
  for (const ast::ProtocolStatement* definition : info.protocol_definitions) {
    owners.push_back({Kind::Protocol, &definition->name});
  }
  for (const ast::EnumStatement* definition : info.enum_definitions) {
    owners.push_back({Kind::Enum, &definition->name});
  }
  for (const ast::Statement* statement : info.repeated) {
    if (const auto* definition = std::get_if<ast::ClassStatement>(&statement->node)) {
      owners.push_back({Kind::Class, &definition->name});
    } else if (const auto* definition = std::get_if<ast::EnumStatement>(&statement->node)) {
      owners.push_back({Kind::Enum, &definition->name});
    } else if (const auto* definition = std::get_if<ast::ProtocolStatement>(&statement->node)) {
      owners.push_back({Kind::Protocol, &definition->name});
    }
  }
  // In the order of the source, so that a clash is reported where the later definition stands.
  std::sort(owners.begin(), owners.end(), [](const TopLevelOwner& a, const TopLevelOwner& b) {
    return std::pair(a.name->token.line, a.name->token.column) <
           std::pair(b.name->token.line, b.name->token.column);
  });
  std::unordered_map<std::string_view, const TopLevelOwner*, ast::NameHash> by_name;
  by_name.reserve(owners.size());
  for (const TopLevelOwner& owner : owners) {
    const ast::NodeToken& token = owner.name->token;
    const auto [found, first] = by_name.emplace(owner.name->value, &owner);
    if (first) continue;
    const TopLevelOwner& earlier = *found->second;
    if (earlier.kind == owner.kind) {
      fail_at(DiagnosticKind::Duplicate,
              "second definition of " + owner.describe() + " (a class, enum or protocol is " +
                  "defined once; the first definition is at " +
                  earlier.name->token.position().text() + ")",
              token);
    } else {
      fail_at(DiagnosticKind::Duplicate,
              owner.describe() + " has the same name as " + earlier.describe() + " (defined at " +
                  earlier.name->token.position().text() + ")",
              token);
    }
  }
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
  dispatchers.clear();
  dispatcher_numbers.clear();
  field_accessors.clear();
  field_accessor_numbers.clear();
  type_testers.clear();
  type_tester_numbers.clear();

  // The statements of the Go main: all but the definitions of functions, classes and protocols.
  std::vector<const ast::Statement*> top_level;
  for (const ast::Statement& statement : program.statements) {
    std::visit(Overloaded{
                   // Written as Go functions and types.
                   [](const ast::OneOf<ast::FunctionStatement, ast::ClassStatement,
                                       ast::ProtocolStatement> auto&) {},
                   [&](const ast::OneOf<
                       ast::AssignStatement, ast::AttributeAssignStatement, ast::ReturnStatement,
                       ast::ExpressionStatement, ast::ErrorContextStatement, ast::WithStatement,
                       ast::TryStatement, ast::RaiseStatement, ast::IfStatement, ast::ForStatement,
                       ast::WhileStatement, ast::BreakStatement, ast::ContinueStatement,
                       ast::MatchStatement, ast::ImportStatement, ast::EnumStatement> auto&) {
                     top_level.push_back(&statement);
                   },
               },
               statement.node);
  }
  check_top_level_names();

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

  for (const ast::FunctionStatement* function : info.written_functions) {
    declared_locals.clear();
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

  declared_locals.clear();
  locals = model.top_level.locals;
  bound_int_globals.clear();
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
    // main is called with no arguments, so it can take none.
    const ast::FunctionStatement* main_function = info.main_function;
    if (!main_function->parameters.empty()) {
      fail_at(DiagnosticKind::Misplaced,
              "'main' is called with no arguments and cannot take parameters",
              main_function->parameters.front().name.token);
    }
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
      writer.write(locals.int_locals.contains(name) ? " int64" : " any");
      writer.end_line();
    }
    writer.dedent();
    writer.emit_line("}");
  }
  emit_method_dispatchers();
  emit_field_accessors();
  emit_type_testers();

  if (!failures.empty()) return std::move(failures);
  return writer.take();
}

}  // namespace orvalite::codegen
