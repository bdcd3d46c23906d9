#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "codegen/blocks.h"
#include "codegen/generator.h"

namespace orvalite::codegen {

// A directive ends at the end of its line, so a path with a newline cannot be written in one.
CodeGenerator::CodeGenerator(GenerateOptions generate_options)
    : options(std::move(generate_options)),
      writes_directives(!options.source_path.empty() &&
                        options.source_path.find('\n') == std::string::npos),
      directive_start("//line " + options.source_path + ":") {}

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

void CodeGenerator::fail(std::string message) {
  if (!error) error = CompilerError{CodeGenError{std::move(message)}};
}

void CodeGenerator::fail_at(std::string_view message, const ast::NodeToken& token) {
  fail(std::string(message) + " at " + std::to_string(token.line) + ":" +
       std::to_string(token.column));
}

namespace {

// Type definitions anywhere in the program, in order of appearance: Go declares methods only at
// the top level of a file, so nested ones are written there too. A name that an earlier type
// definition has taken goes to `found.repeated`, which check_top_level_names refuses.
// `every_class` receives all classes, each after the classes nested in it.
void collect_type_definitions(std::span<const ast::Statement> statements,
                              CodeGenerator::TypeDefinitions& found, ProgramInfo& info,
                              std::vector<const ast::ClassStatement*>& every_class) {
  const auto taken = [&](const std::string& name) {
    return info.enums.contains(name) || info.protocols.contains(name) ||
           info.classes.contains(name);
  };
  for (const ast::Statement& statement : statements) {
    if (const auto* definition = std::get_if<ast::EnumStatement>(&statement.node)) {
      if (taken(definition->name.value)) {
        found.repeated.push_back(&statement);
      } else {
        found.enums.push_back(definition);
        auto& members = info.enums[definition->name.value];
        for (const ast::EnumMember& member : definition->members) members.push_back(member.name);
      }
    } else if (const auto* definition = std::get_if<ast::ProtocolStatement>(&statement.node)) {
      if (taken(definition->name.value)) {
        found.repeated.push_back(&statement);
      } else {
        info.protocols.insert(definition->name.value);
        found.protocols.push_back(definition);
      }
    } else if (const auto* definition = std::get_if<ast::ClassStatement>(&statement.node)) {
      if (taken(definition->name.value)) {
        found.repeated.push_back(&statement);
      } else {
        found.classes.push_back(definition);
        info.classes.emplace(definition->name.value, describe_class(*definition));
        info.class_names.push_back(definition->name.value);
      }
    }
    for_each_block(statement, [&](std::span<const ast::Statement> block) {
      collect_type_definitions(block, found, info, every_class);
    });
    if (const auto* definition = std::get_if<ast::ClassStatement>(&statement.node)) {
      every_class.push_back(definition);
    }
  }
}

bool calls_main(const ast::Expression& expression);

bool any_calls_main(const std::vector<ast::Expression>& expressions) {
  for (const ast::Expression& expression : expressions) {
    if (calls_main(expression)) return true;
  }
  return false;
}

bool calls_main(const ast::Expression& expression) {
  return std::visit(
      [](const auto& node) -> bool {
        using Node = std::decay_t<decltype(node)>;
        if constexpr (std::is_same_v<Node, ast::CallExpression>) {
          const auto* callee = std::get_if<ast::Identifier>(&node.function->node);
          return (callee && callee->value == "main") || calls_main(*node.function) ||
                 any_calls_main(node.arguments);
        } else if constexpr (std::is_same_v<Node, ast::PrefixExpression>) {
          return calls_main(*node.right);
        } else if constexpr (std::is_same_v<Node, ast::InfixExpression>) {
          return calls_main(*node.left) || calls_main(*node.right);
        } else if constexpr (std::is_same_v<Node, ast::ListLiteral>) {
          return any_calls_main(node.elements);
        } else if constexpr (std::is_same_v<Node, ast::DictLiteral>) {
          for (const ast::DictPair& pair : node.pairs) {
            if (calls_main(pair.key) || calls_main(pair.value)) return true;
          }
          return false;
        } else if constexpr (std::is_same_v<Node, ast::IndexExpression>) {
          return calls_main(*node.left) || calls_main(*node.index);
        } else if constexpr (std::is_same_v<Node, ast::OrvExpression> ||
                             std::is_same_v<Node, ast::AwaitExpression>) {
          return calls_main(*node.expression);
        } else if constexpr (std::is_same_v<Node, ast::MemberExpression>) {
          return calls_main(*node.object);
        } else {
          return false;
        }
      },
      expression.node);
}

// Whether the top-level code calls `main` itself (a habit from other languages), in which case
// the Go `main` must not call it a second time. Function bodies do not count.
bool top_level_calls_main(std::span<const ast::Statement> statements) {
  for (const ast::Statement& statement : statements) {
    bool found = std::visit(
        [](const auto& node) -> bool {
          using Node = std::decay_t<decltype(node)>;
          if constexpr (std::is_same_v<Node, ast::ExpressionStatement>) {
            return calls_main(node.expression);
          } else if constexpr (std::is_same_v<Node, ast::AssignStatement> ||
                               std::is_same_v<Node, ast::AttributeAssignStatement>) {
            return calls_main(node.value);
          } else if constexpr (std::is_same_v<Node, ast::ReturnStatement> ||
                               std::is_same_v<Node, ast::RaiseStatement>) {
            return node.value && calls_main(*node.value);
          } else if constexpr (std::is_same_v<Node, ast::IfStatement>) {
            if (calls_main(*node.condition)) return true;
            for (const ast::ElifClause& clause : node.elif_clauses) {
              if (calls_main(clause.condition)) return true;
            }
            return false;
          } else if constexpr (std::is_same_v<Node, ast::WhileStatement>) {
            return calls_main(node.condition);
          } else if constexpr (std::is_same_v<Node, ast::ForStatement>) {
            return calls_main(*node.iterable);
          } else if constexpr (std::is_same_v<Node, ast::MatchStatement>) {
            return calls_main(node.subject);
          } else if constexpr (std::is_same_v<Node, ast::WithStatement>) {
            return calls_main(node.context);
          } else {
            return false;
          }
        },
        statement.node);
    if (found) return true;
    if (is_definition(statement)) continue;
    bool nested = false;
    for_each_block(statement, [&](std::span<const ast::Statement> block) {
      nested = nested || top_level_calls_main(block);
    });
    if (nested) return true;
  }
  return false;
}

}  // namespace

void CodeGenerator::note_definitions(const ast::Program& program) {
  std::vector<const ast::ClassStatement*> every_class;
  collect_type_definitions(program.statements, definitions, info, every_class);
  note_parameter_counts(program, every_class);
  info.imported = known_imports(program);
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

std::string position_text(const ast::NodeToken& token) {
  return std::to_string(token.line) + ":" + std::to_string(token.column);
}

}  // namespace

void CodeGenerator::check_top_level_names(
    std::span<const ast::FunctionStatement* const> functions) {
  using Kind = TopLevelOwner::Kind;
  // The names that the generator makes itself hold NAME_MARK, which no source name does: only
  // the program's own names can meet, when two definitions share one.
  std::vector<TopLevelOwner> owners;
  owners.reserve(functions.size() + definitions.classes.size() + definitions.protocols.size() +
                 definitions.enums.size() + definitions.repeated.size());
  for (const ast::FunctionStatement* function : functions) {
    if (function) owners.push_back({Kind::Function, &function->name});
  }
  for (const ast::ClassStatement* definition : definitions.classes) {
    owners.push_back({Kind::Class, &definition->name});
  }
  for (const ast::ProtocolStatement* definition : definitions.protocols) {
    owners.push_back({Kind::Protocol, &definition->name});
  }
  for (const ast::EnumStatement* definition : definitions.enums) {
    owners.push_back({Kind::Enum, &definition->name});
  }
  for (const ast::Statement* statement : definitions.repeated) {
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
      fail_at("second definition of " + owner.describe() + " (a class, enum or protocol is " +
                  "defined once; the first definition is at " +
                  position_text(earlier.name->token) + ")",
              token);
    } else {
      fail_at(owner.describe() + " has the same name as " + earlier.describe() + " (defined at " +
                  position_text(earlier.name->token) + ")",
              token);
    }
  }
}

std::variant<std::string, CompilerError> CodeGenerator::generate(const ast::Program& program) {
  output.clear();
  // The Go text is about a hundred bytes per source line; room for it up front spares copying it
  // as it grows.
  if (!program.statements.empty()) {
    output.reserve(128 * std::size_t{ast::token_of(program.statements.back()).line} + 4096);
  }
  lines_written = 0;
  indent = 0;
  error.reset();
  info = ProgramInfo{};
  definitions = TypeDefinitions{};
  global_names.clear();
  global_fields.clear();
  dispatchers.clear();
  dispatcher_numbers.clear();
  field_accessors.clear();
  field_accessor_numbers.clear();
  type_testers.clear();
  type_tester_numbers.clear();
  parameter_counts.clear();

  // Sort the top-level statements. A function defined twice is written once, as its last
  // definition: Go rejects a second declaration, and the later one is what calls reach.
  std::vector<const ast::FunctionStatement*> functions;  // null where redefined later
  std::unordered_map<std::string_view, std::size_t, ast::NameHash> function_index;
  // Room for as many functions and classes as there are top-level statements: a large
  // program's tables are made once instead of rehashed again and again as they fill.
  function_index.reserve(program.statements.size());
  info.functions.reserve(program.statements.size());
  info.classes.reserve(program.statements.size());
  std::vector<const ast::Statement*> top_level;
  // The top-level variables first bound inside a block, which may be read before anything is
  // bound to them.
  std::vector<std::string_view> first_bound_inside;
  bool has_main = false;
  for (const ast::Statement& statement : program.statements) {
    if (const auto* function = std::get_if<ast::FunctionStatement>(&statement.node)) {
      if (function->name.value == "main") has_main = true;
      auto [earlier, first] = function_index.emplace(function->name.value, functions.size());
      if (!first) {
        functions[earlier->second] = nullptr;
        earlier->second = functions.size();
      }
      functions.push_back(function);
      info.functions.insert(function->name.value);
    } else if (!std::holds_alternative<ast::ClassStatement>(statement.node) &&
               !std::holds_alternative<ast::ProtocolStatement>(statement.node)) {
      top_level.push_back(&statement);
      for_each_binding(statement, true, true, [&](const std::string& name, bool direct) {
        if (global_names.insert(name).second && !direct) first_bound_inside.push_back(name);
      });
    }
  }
  top_level_unbound =
      analyze_unbound_reads(program.statements, NameViews(std::move(first_bound_inside)), false);
  note_definitions(program);
  check_top_level_names(functions);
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

  for (const ast::EnumStatement* definition : definitions.enums) emit_enum(*definition);
  for (const ast::ProtocolStatement* definition : definitions.protocols) emit_protocol(*definition);
  for (const ast::ClassStatement* definition : definitions.classes) emit_class(*definition);

  for (const ast::FunctionStatement* function : functions) {
    if (!function) continue;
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
  if (has_main && !top_level_calls_main(program.statements)) {
    // main is called with no arguments, so it can take none.
    const ast::FunctionStatement* main_function = functions[function_index.at("main")];
    if (!main_function->parameters.empty()) {
      fail_at("'main' is called with no arguments and cannot take parameters",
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

  if (error) return *error;
  return std::move(output);
}

}  // namespace orvalite::codegen
