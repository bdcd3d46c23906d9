#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ast/overloaded.h"
#include "ast/walk.h"
#include "codegen/generator.h"
#include "semantic/blocks.h"

namespace orvalite::codegen {

using semantic::for_each_binding;

// A directive ends at the end of its line, so a path with a newline cannot be written in one.
CodeGenerator::CodeGenerator(const semantic::ProgramModel& model,
                             GenerateOptions generate_options)
    : options(std::move(generate_options)),
      writes_directives(!options.source_path.empty() &&
                        options.source_path.find('\n') == std::string::npos),
      directive_start("//line " + options.source_path + ":"),
      info(model.definitions) {}

void CodeGenerator::emit_line(std::string_view text) {
  begin_line();
  write(text);
  end_line();
}

void CodeGenerator::emit_line_then_blank(std::string_view text) {
  emit_line(text);
  emit_line("");
}

void CodeGenerator::begin_line() {
  // Go counts the lines after a directive on from its line, so each line of a statement's text
  // gets one; Go reads a directive only at the start of a line, whatever the indentation.
  if (writes_directives && source_line != 0 && source_line != directive_line) {
    // Appended piece by piece: most lines get a directive, and this is the generator's most
    // frequent text.
    output += directive_start;
    char digits[24];
    char* const end = std::to_chars(digits, digits + 20, source_line).ptr;
    *end = '\n';
    output.append(digits, end + 1);
    ++lines_written;
    directive_line = source_line;
  }
  output.append(indent, '\t');
}

void CodeGenerator::emit_go_position() {
  if (directive_line == 0) return;
  output += "//line main.go:";
  append_number(output, lines_written + 2);
  output += '\n';
  ++lines_written;
  directive_line = 0;
}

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
  output.clear();
  // The Go text is about a hundred bytes per source line; room for it up front spares copying it
  // as it grows.
  if (!program.statements.empty()) {
    output.reserve(128 * std::size_t{ast::token_of(program.statements.back()).line} + 4096);
  }
  lines_written = 0;
  indent = 0;
  failures.clear();
  global_names.clear();
  global_fields.clear();
  dispatchers.clear();
  dispatcher_numbers.clear();
  field_accessors.clear();
  field_accessor_numbers.clear();
  type_testers.clear();
  type_tester_numbers.clear();

  // The statements of the Go main: all but the definitions of functions, classes and protocols.
  std::vector<const ast::Statement*> top_level;
  // The top-level variables first bound inside a block, which may be read before anything is
  // bound to them.
  std::vector<std::string_view> first_bound_inside;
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
                     for_each_binding(statement, true, true,
                                      [&](const std::string& name, bool direct) {
                                        if (global_names.insert(name).second && !direct)
                                          first_bound_inside.push_back(name);
                                      });
                   },
               },
               statement.node);
  }
  top_level_unbound =
      analyze_unbound_reads(program.statements, NameViews(std::move(first_bound_inside)), false);
  check_top_level_names();
  auto unhidden = [&](std::string_view name) {
    return !global_names.contains(name) && !info.functions.contains(name) &&
           !info.classes.contains(name) && !info.enums.contains(name) &&
           !info.protocols.contains(name);
  };
  builtins = {unhidden("range"), unhidden("len"), unhidden("enumerate"), unhidden("zip")};

  emit_line_then_blank("package main");
  emit_line("import (");
  ++indent;
  emit_line("\"orvalite/runtime\"");
  emit_line("\"fmt\"");
  emit_line("\"os\"");
  --indent;
  emit_line_then_blank(")");
  emit_line("var _ = fmt.Sprintf");
  emit_line_then_blank("var _ = os.Exit");

  for (const ast::EnumStatement* definition : info.enum_definitions) emit_enum(*definition);
  for (const ast::ProtocolStatement* definition : info.protocol_definitions) {
    emit_protocol(*definition);
  }
  for (const ast::ClassStatement* definition : info.class_definitions) emit_class(*definition);

  for (const ast::FunctionStatement* function : info.written_functions) {
    declared_locals.clear();
    begin_line();
    write_pieces("func ", go_function_name(function->name.value), "(ctx *runtime.Ctx");
    for (const ast::Parameter& parameter : function->parameters) {
      write_pieces(", ", GoName{parameter.name.value}, " any");
    }
    write(") (any, error) {");
    end_line();
    ++indent;
    // The Go main calls main only when the program has not called it already.
    if (function->name.value == "main") emit_line("runtime.EnterMain()");
    generate_function_body(*function);
    --indent;
    emit_line_then_blank("}");
  }

  declared_locals.clear();
  locals = analyze_top_level(program, builtins, global_fields);
  bound_int_globals.clear();
  emit_line("func main() {");
  ++indent;
  emit_line("// Initialize concurrency context");
  emit_line("ctx := runtime.NewCtx()");
  emit_line_then_blank("defer ctx.Cancel()");
  for (std::string_view name : top_level_unbound.checked) {
    emit_pieces(GlobalName{name}, " = runtime.Unbound");
  }
  if (!top_level.empty()) {
    emit_line("// Execute top-level statements");
    generate_statements(top_level, true);
    emit_go_position();
    emit_line("");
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
    emit_line("// Call user's main function");
    emit_line("if runtime.MainEntered() {");
    emit_line("} else if result, err := orvaliteMain(ctx); err != nil {");
    ++indent;
    emit_line("panic(err)");
    --indent;
    emit_line("} else if exitCode, ok := result.(int64); ok {");
    ++indent;
    emit_line("ctx.Exit(int(exitCode))");
    --indent;
    emit_line("}");
  }
  --indent;
  emit_line("}");

  // The top-level variables, as fields of one struct: a read or a write is a plain memory
  // access, and no field name can clash with a declaration of the program.
  emit_line("");
  if (global_fields.empty()) {
    emit_line("var globals struct{}");
  } else {
    emit_line("var globals struct {");
    ++indent;
    for (const std::string& name : global_fields) {
      begin_line();
      write("v_");
      write(name);
      write(locals.int_locals.contains(name) ? " int64" : " any");
      end_line();
    }
    --indent;
    emit_line("}");
  }
  emit_method_dispatchers();
  emit_field_accessors();
  emit_type_testers();

  if (!failures.empty()) return std::move(failures);
  return std::move(output);
}

}  // namespace orvalite::codegen
