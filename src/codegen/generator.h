#pragma once

// The code generator's state and the functions that its source files share. program.cpp,
// statements.cpp and types.cpp write the file, statements and type declarations; the files of
// expression_writer.h write expressions, calls and string literals.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "ast/ast.h"
#include "ast/name_hash.h"
#include "codegen/codegen.h"
#include "codegen/function_context.h"
#include "codegen/generated_functions.h"
#include "codegen/go_writer.h"
#include "diagnostics/diagnostic.h"
#include "semantic/model.h"

namespace orvalite::codegen {

// How a call is written: "normal" gives its value, raising its error through runtime.Must (or a
// closure for a value of another type); "statement" writes a Go statement that makes the call for
// its effect and panics with its error; "orv" writes the bare two-result call (a task body or a
// returned call).
enum class GenerationMode { Normal, Statement, Orv };

using semantic::ClassDefinition;
using semantic::FunctionLocals;
using semantic::ImportedName;
using semantic::KnownBuiltins;
using semantic::NameMap;
using semantic::NameSet;
using semantic::NameViews;
using semantic::UnboundReads;

// A top-level variable, as a piece of a line of a statement.
struct GlobalName {
  std::string_view name;
};

class CodeGenerator {
 public:
  // The generator reads the model, which must outlive it.
  CodeGenerator(const semantic::ProgramModel& model, GenerateOptions options);

  // The whole main.go text, or every failure met, in the order met.
  std::variant<std::string, std::vector<Diagnostic>> generate(const ast::Program& program);

  // Records a generation failure whose message is the whole text shown. The walk goes on, and
  // the failures are returned after it instead of the Go text.
  void fail(DiagnosticKind kind, std::string message, SourcePosition position);

  // ---- Statements, program layout and type declarations (program.cpp, statements.cpp,
  // types.cpp). ----
  void generate_statement(const ast::Statement& statement, bool in_main);
  void generate_block(const ast::BlockStatement& block, bool in_main);
  // Statements in order: a long list in pieces (see LONG_BLOCK_WEIGHT).
  void generate_statements(std::span<const ast::Statement* const> statements, bool in_main);
  // The lines inside a Go function made from a definition (a top-level function, a method or a
  // nested definition): parameters other than `self` become locals, names first bound inside a
  // nested block are declared at the top, and "return nil, nil" ends it unless its last
  // statement returns.
  void generate_function_body(const ast::FunctionStatement& function);
  // Go declarations of the three kinds of type definition, at the current indentation.
  void emit_enum(const ast::EnumStatement& definition);
  // The lines that give an enum's members that are not constants their values, where the enum
  // stands in the program: computed in order, after what the code above it has done.
  void emit_enum_values(const ast::EnumStatement& definition, bool in_main);
  void emit_protocol(const ast::ProtocolStatement& definition);
  // A class's struct, its constructor and a Go method for each method its instances have.
  void emit_class(const ast::ClassStatement& definition);
  // The Go method `go_name` of instances of `receiver` that runs `method`, whose self is such an
  // instance: an inherited method is written again for each class that inherits it.
  void emit_method(const std::string& receiver, const semantic::ClassMethod& method,
                   const std::string& go_name);
  // The Go method of an instance of `receiver` that runs `method`: the one of the method's name
  // where that is what the instance has, else one of its own for the definition, written by
  // emit_pending_methods (`super().name()` and `Base.name(self)` call methods that the class
  // overrides).
  std::string method_for(const std::string& receiver, const semantic::ClassMethod& method);
  void emit_pending_methods();
  // The lines that set the defaults of a definition's parameters in its runtime.Signature
  // `signature`, where the definition stands (signatures.cpp).
  void emit_defaults(const ast::FunctionStatement& definition, std::string_view signature,
                     bool is_method, bool in_main);
  // Records "{message} at {line}:{column}" as a generation failure.
  void fail_at(DiagnosticKind kind, std::string_view message, const ast::NodeToken& token);

  // The methods that method_for has asked for and emit_pending_methods has not written yet,
  // and every one asked for, by "receiver.go_name".
  struct PendingMethod {
    std::string receiver;
    semantic::ClassMethod method;
    std::string go_name;
  };
  std::vector<PendingMethod> pending_methods;
  std::unordered_set<std::string> requested_methods;

  // Numbers the labels and walker variables of loops, across the file.
  int label_count = 0;
  // Whether the statement being written stands in a long statement list (see
  // LONG_BLOCK_WEIGHT) outside every loop of it, so that it runs once each time the list does.
  // Its arithmetic is then one runtime call an operation rather than a chain (runtime.AddN...),
  // whose inlined code cost the Go compiler about 2 ms and 100 KB a line of such a list.
  bool runs_once = false;

  // ---- Expressions, calls and strings (see expression_writer.h). ----
  // Appends the Go text of an expression to the current line.
  void generate_expression(const ast::Expression& expression, bool in_main,
                           GenerationMode mode = GenerationMode::Normal);
  // Appends the Go results of `return {value}` in a function returning (any, error) to the
  // current line: a call in its bare two-result form, any other value followed by ", nil".
  void generate_returned(const ast::Expression& value, bool in_main);
  // The Go text of an expression, without touching the output.
  std::string expression_text(const ast::Expression& expression, bool in_main,
                              GenerationMode mode = GenerationMode::Normal);
  // Appends the Go bool of an expression's truth, for the condition of an if or a while.
  void generate_condition(const ast::Expression& expression, bool in_main);
  // Appends the Go int64 of int arithmetic (see ExpressionWriter::int_value).
  void generate_int_value(const ast::Expression& expression, bool in_main);
  // Whether the expression is int arithmetic that reads an int local, which generate_int_value
  // writes as a Go int64.
  bool is_int_value(const ast::Expression& expression, bool in_main);

  // The slot of self's attribute `name` in the class being written, if it has one.
  std::optional<std::size_t> self_slot(const std::string& name) const;

  // Appends the Go text of the top-level variable `name`: a field of the struct `globals`, which
  // the file declares after main with every field that the program uses.
  void append_global_variable(std::string& out, std::string_view name);

  // ---- State shared by all of the above. ----
  GenerateOptions options;
  GoWriter writer;
  // Where the code being written stands in its function, or in the top level while main is.
  FunctionContext context;
  // The reads of variables, in the expression being written, that are read through
  // runtime.Pin (see PinnedReads in evaluation_order.cpp); `pinning` while one is written.
  std::vector<const void*> pinned_reads;
  bool pinning = false;
  // The reads of top-level variables in the top-level statements that may find them unbound;
  // a function's read of one of the `checked` variables always checks.
  const UnboundReads& top_level_unbound;
  // The built-ins that nothing at the top level of the program hides.
  const KnownBuiltins& builtins;
  // The top-level variables that the code being written sees.
  NameSet global_names;
  // The top-level variables whose fields of `globals` the text written so far uses, sorted as
  // the fields are declared.
  std::set<std::string, std::less<>> global_fields;
  // The analyzer's model of the program, and what the program defines.
  const semantic::ProgramModel& model;
  const semantic::Definitions& info;
  std::vector<Diagnostic> failures;
  // The variables of the comprehensions being written, innermost last, each with the number of
  // the Go loop whose value it is; a lambda's parameter inside a comprehension hides those of its
  // name, with no loop (0).
  std::vector<std::pair<std::string_view, int>> comprehension_names;
  // The Go loop whose value the name reads, when it is a variable of a comprehension around the
  // code being written.
  std::optional<int> comprehension_loop(std::string_view name) const {
    for (auto entry = comprehension_names.rbegin(); entry != comprehension_names.rend(); ++entry) {
      if (entry->first == name) {
        if (entry->second == 0) return std::nullopt;
        return entry->second;
      }
    }
    return std::nullopt;
  }

  // The functions that the file declares after main for what the code written so far uses.
  MethodDispatchers dispatchers;
  FieldAccessors field_accessors;
  TypeTesters type_testers;
  InstanceTesters instance_testers;
};

// Go evaluates the calls of a statement in order, but may read a plain variable operand after
// calls that follow it: while one of these lives, the reads that come before code that may run
// (see EarlyReads in evaluation_order.cpp) in the expressions of one Go statement, in the order
// the language evaluates them, are written through runtime.Pin, a call, so that each is made
// where it stands. An expression written inside another is covered by the outer one's reads.
class PinnedReads {
 public:
  PinnedReads(CodeGenerator& generator, std::span<const ast::Expression* const> expressions);
  PinnedReads(CodeGenerator& generator, const ast::Expression& expression);
  ~PinnedReads();
  PinnedReads(const PinnedReads&) = delete;
  PinnedReads& operator=(const PinnedReads&) = delete;

 private:
  CodeGenerator& generator_;
  bool outermost_;
};

// The Go compiler takes time that grows faster than the length of a function whose body holds
// many temporaries (a function of 12,000 lines, most of them calls, took 45 s to build): a
// statement list of more statements than this, counting those nested in it, is written in
// pieces of about PIECE_WEIGHT statements, each a Go closure called on the spot, which the Go
// compiler builds one at a time.
constexpr std::size_t LONG_BLOCK_WEIGHT = 200;
constexpr std::size_t PIECE_WEIGHT = 100;
// Whether a statement list is written in pieces.
bool is_long_block(std::span<const ast::Statement> statements);

using semantic::is_length_call;

// The runtime's function of one argument that `module.member(x)` calls directly
// ("runtime.MathSqrt", with methods Call(module, x) and CallBound(member, x)), if it has one.
const char* direct_module_function(std::string_view module, std::string_view member);

// The Go field of a class's slot for `attribute`.
std::string slot_field(std::string_view attribute);

// The letter (U+A78F) that the generated file's own names are made with. Source names are ASCII,
// so no name of the program holds it, and each kind of made name puts it where no other kind
// does: no two names, whatever the program calls its definitions, can be the same Go name.
inline constexpr std::string_view NAME_MARK = "\uA78F";

// A user name as a Go identifier: names that clash with Go keywords, predeclared names or the
// generated code's own names get NAME_MARK at the end ("len" is "lenꞏ").
std::string go_identifier(std::string_view name);
// Whether go_identifier leaves a name as it is.
bool is_go_identifier_as_written(std::string_view name);
// The Go name of a top-level function: `main` is "orvaliteMain", any other name go_identifier's.
std::string go_function_name(std::string_view name);
// Whether go_function_name leaves a name as it is.
bool is_go_function_name_as_written(std::string_view name);
// A method name as its Go method name, exported so that the runtime finds it: a name starting
// with a lower-case ASCII letter gets that letter in upper case ("area" is "Area"), any other
// name "M" and NAME_MARK before it ("Area" is "MꞏArea", "_bump" is "Mꞏ_bump"). The built-in
// types' methods are called by the first form, which the runtime reverses for messages.
std::string go_method_name(std::string_view name);
// The Go method that runs a method of `owner` for an instance of a class that has another
// method of that name: "ꞏBaseꞏarea".
std::string inherited_method_name(std::string_view owner, std::string_view method);
// The Go function that makes an instance of a class: "Itemꞏꞏnew".
std::string constructor_name(std::string_view class_name);
// The Go constant of an enum member, "ColorꞏRED", and the table of the enum's member names,
// "Colorꞏꞏnames".
std::string enum_member_constant(std::string_view enum_name, std::string_view member);
std::string enum_names_table(std::string_view enum_name);
// signatures.cpp: whether the running program is to know a definition's parameters, as a
// runtime.Signature (its parameters are more than names, or some call binds at run time).
bool has_signature(const CodeGenerator& generator, const ast::FunctionStatement& definition);
bool has_defaults(const ast::FunctionStatement& definition);
// The Go variables of a top-level function's signature and of its value (a runtime.Function),
// and of a method's signature.
std::string function_signature_name(std::string_view function);
std::string function_value_name(std::string_view function);
std::string method_signature_name(std::string_view class_name, std::string_view method);
// The name Python gives a method in its messages: the constructor `init` is `__init__`.
std::string_view python_method_name(std::string_view method);
// The runtime.NewSignature call that makes a definition's signature; a method's leaves self out.
std::string signature_text(std::string_view display, const ast::FunctionStatement& definition,
                           bool is_method);

// The Go type of a written type annotation (`list[int]` is "[]int64"; unknown names are "any").
std::string go_type(const ast::TypeAnnotation& annotation);

// Go string literal texts. escape_string_literal appends the literal of a string literal's
// value, in quote_text's form.
void escape_string_literal(std::string& out, std::string_view value);
std::string quote_text(std::string_view text);
// Appends quote_text(text).
void append_quoted(std::string& out, std::string_view text);

}  // namespace orvalite::codegen
