// Calls: built-in functions, string functions, the program's functions and classes, methods,
// function values, and tasks started with `orv`.
//
// A call is first resolved to a target from its callee's shape and the program's definitions,
// then written from the texts of its inputs (the callee value or receiver, then the arguments)
// in the form that the generation mode asks for.
//
// The file is longer than most because every call form, and the `type(x) == T` tests that read
// a call of the built-in type, start from that one private resolution.

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "ast/overloaded.h"
#include "ast/walk.h"
#include "codegen/expression_writer.h"
#include "semantic/builtins.h"

namespace orvalite::codegen {
namespace {

enum class TargetKind {
  // The built-in functions that have calls of their own shape; name: the runtime function.
  Print,
  Input,
  Len,
  Range,
  Enumerate,
  Zip,
  Open,
  Converting,        // name: the runtime function
  Calling,           // name: the runtime function, which takes the context first
  StringFunction,    // name: the runtime function; the receiver, if any, comes first
  Constructor,       // name: the class
  EnumMember,        // name: the enum; the member whose value the argument gives
  ErrorKind,         // name: the kind
  // name: the Go text of the test, a tester function that the receiver (the value tested) is
  // passed to, or the whole text when there is no receiver
  TypeTest,
  Function,          // name: the Go function
  Value,             // the receiver is the called value
  SelfMethod,        // name: the Go method
  Method,            // name: the Go method; the receiver is the object
  DispatchedMethod,  // name: the generated function that calls the method; the receiver first
  ModuleFunction,    // name: the runtime's function; the receiver is the module's name
  ImportedFunction,  // name: the runtime's function; the receiver is the imported member's name
  // name: the Go text of a runtime call before the call's own arguments, which end it (a
  // super() call that finds no method to call)
  RuntimeCall,
  // The calls whose arguments the run binds: the inputs are the receiver, then the slice of
  // positional arguments and the slice of keyword names and values taking turns.
  ValueWithKeywords,   // the receiver is the called value
  MethodWithKeywords,  // name: the Go method; the receiver is the object
  BuiltinWithKeywords, // name: the built-in function's name
};

struct CallTarget {
  TargetKind kind;
  std::string name;
  // Evaluated before the arguments and passed to the call: the called value or the object.
  const ast::Expression* receiver = nullptr;
  // A capitalized called name gives one value in every mode (statement generation writes
  // `return Point(1, 2)` with ", nil" after it).
  bool one_value_everywhere = false;
  // The call's first argument is self, which the target takes as its receiver
  // (`Base.init(self, x)`).
  bool passes_self = false;
  // For a call of a Function, SelfMethod or Constructor that the analyzer bound: its binding,
  // and the Go variable of the callee's runtime.Signature, which holds the defaults.
  const semantic::CallBinding* binding = nullptr;
  std::string signature = {};
};

// The analyzer's binding of the call, if it made one.
const semantic::CallBinding* binding_of(const CodeGenerator& generator,
                                        const ast::CallExpression& call) {
  const auto found = generator.model.call_bindings.find(&call);
  return found == generator.model.call_bindings.end() ? nullptr : &found->second;
}

// Gives the target of a call of the method the analyzer's binding of the call, when it bound
// the call to that method.
bool bind(const CodeGenerator& generator, const ast::CallExpression& call,
          const semantic::ClassMethod& method, CallTarget& target) {
  const semantic::CallBinding* binding = binding_of(generator, call);
  if (binding == nullptr || binding->callee != method.definition) return false;
  target.binding = binding;
  target.signature = method_signature_name(method.owner, method.name);
  return true;
}

bool has_other_count(const CodeGenerator& generator, const std::string& key, std::size_t count) {
  const auto found = generator.info.parameter_counts.find(key);
  return found != generator.info.parameter_counts.end() && found->second != count;
}

// The target of a call of a built-in function, string function or error kind.
std::optional<CallTarget> builtin_target(std::string_view name) {
  const builtins::Builtin* builtin = builtins::find(name);
  if (builtin == nullptr) return std::nullopt;
  const auto runtime = [&](TargetKind kind) {
    return CallTarget{kind, std::string(builtin->runtime_function)};
  };
  switch (builtin->kind) {
    case builtins::Kind::Print:
      return runtime(TargetKind::Print);
    case builtins::Kind::Input:
      return runtime(TargetKind::Input);
    case builtins::Kind::Len:
      return runtime(TargetKind::Len);
    case builtins::Kind::Range:
      return runtime(TargetKind::Range);
    case builtins::Kind::Enumerate:
      return runtime(TargetKind::Enumerate);
    case builtins::Kind::Zip:
      return runtime(TargetKind::Zip);
    case builtins::Kind::Open:
      return runtime(TargetKind::Open);
    case builtins::Kind::Converting:
      return runtime(TargetKind::Converting);
    case builtins::Kind::Calling:
      return runtime(TargetKind::Calling);
    case builtins::Kind::StringFunction:
      return runtime(TargetKind::StringFunction);
    case builtins::Kind::ErrorKind:
      return CallTarget{TargetKind::ErrorKind, std::string(name)};
    case builtins::Kind::TypeTest:
      return CallTarget{TargetKind::TypeTest, std::string(name)};
    case builtins::Kind::Super:
    case builtins::Kind::ExceptOnlyKind:
      break;
  }
  return std::nullopt;
}

// A call of isinstance tests its first argument with a tester of the types it names; a call of
// issubclass is known from its types.
CallTarget type_test_target(CodeGenerator& generator, const ast::CallExpression& call) {
  const semantic::TypeTests& tests = generator.model.type_tests;
  if (const auto found = tests.instance_types.find(&call); found != tests.instance_types.end()) {
    return {TargetKind::TypeTest, generator.instance_testers.function_for(found->second),
            &call.arguments.front()};
  }
  const bool result = tests.subclass_results.at(&call);
  return {TargetKind::TypeTest, result ? "func() bool { return true }()" : "func() bool { return false }()"};
}

CallTarget resolve_named(CodeGenerator& generator, bool in_main, const ast::CallExpression& call,
                         const std::string& name) {
  const ast::Expression* callee = &*call.function;
  // A name that only `from module import name` binds, for a function the runtime has of its own.
  if (const auto found = generator.info.imported.find(name);
      found != generator.info.imported.end() && call.arguments.size() == 1 &&
      call.only_positional() &&
      !(!in_main && generator.context.declares(name))) {
    if (const char* function = direct_module_function(found->second.module, found->second.member)) {
      return {TargetKind::ImportedFunction, function, callee};
    }
  }
  // A variable holding a function, then the program's own definitions, then the built-ins.
  if (names_variable(generator, name, in_main)) return {TargetKind::Value, {}, callee};
  if (generator.info.functions.contains(name)) {
    const auto written = generator.info.written_function_named.find(name);
    const bool plain = written == generator.info.written_function_named.end() ||
                       semantic::takes_plain_parameters(*written->second);
    if (const semantic::CallBinding* binding = binding_of(generator, call)) {
      CallTarget target{TargetKind::Function, go_function_name(name)};
      target.binding = binding;
      target.signature = function_signature_name(name);
      return target;
    }
    if (!call.only_positional() || !plain ||
        has_other_count(generator, name, call.arguments.size())) {
      return {TargetKind::Value, {}, callee};
    }
    return {TargetKind::Function, go_function_name(name)};
  }
  if (const auto found = generator.info.classes.find(name); found != generator.info.classes.end()) {
    const std::optional<semantic::ClassMethod> init =
        found->second.method_from(name, "__init__", false, generator.info.classes);
    if (const semantic::CallBinding* binding = binding_of(generator, call);
        binding != nullptr && init && binding->callee == init->definition) {
      CallTarget target{TargetKind::Constructor, name};
      target.binding = binding;
      target.signature = method_signature_name(init->owner, init->name);
      return target;
    }
    if (!call.only_positional() ||
        (init && !semantic::takes_plain_parameters(*init->definition))) {
      return {TargetKind::Value, {}, callee};
    }
    return {TargetKind::Constructor, name};
  }
  if (generator.info.enums.contains(name)) return {TargetKind::EnumMember, name};
  // A protocol is no value that can be called; the runtime reports it.
  if (generator.info.protocols.contains(name)) return {TargetKind::Value, {}, callee};
  if (auto builtin = builtin_target(name)) {
    if (builtin->kind == TargetKind::TypeTest) return type_test_target(generator, call);
    return *builtin;
  }
  if (starts_upper_case(name)) return {TargetKind::Constructor, name};
  return {TargetKind::Function, go_function_name(name)};
}

// The class after which a call of `super` inside a method looks for the method it calls:
// `super()` looks after the class that defines the method being written, `super(B, self)` after
// B. Absent when the call is no such call of the built-in.
std::optional<std::string> super_start(const CodeGenerator& generator, bool in_main,
                                       const ast::Expression& object) {
  const auto* call = std::get_if<ast::CallExpression>(&object.node);
  if (call == nullptr || !generator.context.current_class()) return std::nullopt;
  const auto* callee = std::get_if<ast::Identifier>(&call->function->node);
  if (callee == nullptr || callee->value != "super" || names_variable(generator, "super", in_main) ||
      generator.info.functions.contains("super") || generator.info.classes.contains("super")) {
    return std::nullopt;
  }
  if (call->arguments.empty()) return generator.context.method_owner();
  const auto* start = call->arguments.size() == 2
                          ? std::get_if<ast::Identifier>(&call->arguments[0].node)
                          : nullptr;
  if (start == nullptr || !std::holds_alternative<ast::SelfExpression>(call->arguments[1].node)) {
    return std::nullopt;
  }
  return start->value;
}

// A call of `method` found from a class in the order of self's class: the Go method of self that
// runs it, or, where none is found or the count of arguments is not the method's, the runtime's
// failure (or for a constructor above every class of the program, the error's or object's
// constructor).
CallTarget inherited_call(CodeGenerator& generator, const std::optional<semantic::ClassMethod>& method,
                          const std::string& name, const ast::CallExpression& call,
                          std::size_t count) {
  const std::string& receiver = *generator.context.current_class();
  const ClassDefinition& described = generator.info.classes.at(receiver);
  if (!method) {
    if (name != "init" && name != "__init__") {
      return {TargetKind::RuntimeCall, "runtime.NoSuperMethod(" + quote_text(name)};
    }
    return {TargetKind::RuntimeCall,
            described.is_error ? "runtime.InitErrorArgs(&self.exceptionArgs" : "runtime.ObjectInit("};
  }
  if (CallTarget target{TargetKind::SelfMethod,
                        generator.method_for(*generator.context.current_class(), *method)};
      bind(generator, call, *method, target)) {
    return target;
  }
  const std::size_t arity = generator.info.classes.at(method->owner).method_arity.at(method->name);
  if (arity != count) {
    return {TargetKind::RuntimeCall, "runtime.WrongArity(" +
                                         quote_text(method->owner + "." + method->name) + ", " +
                                         std::to_string(arity)};
  }
  return {TargetKind::SelfMethod, generator.method_for(receiver, *method)};
}

CallTarget resolve_method(CodeGenerator& generator, bool in_main, const ast::CallExpression& call,
                          const ast::MemberExpression& member) {
  const std::string& name = member.property.value;
  const ast::Expression* object = &*member.object;
  if (const std::optional<std::string> start = super_start(generator, in_main, *object)) {
    const ClassDefinition& described = generator.info.classes.at(*generator.context.current_class());
    return inherited_call(generator, described.method_from(*start, name, true, generator.info.classes),
                          name, call, call.arguments.size());
  }
  if (const auto* class_name = std::get_if<ast::Identifier>(&object->node);
      class_name != nullptr && generator.info.classes.contains(class_name->value) &&
      !names_variable(generator, class_name->value, in_main)) {
    // `Base.init(self, x)` inside a method of a class that inherits from Base: Base's method,
    // for self.
    if (generator.context.current_class() && !call.arguments.empty() &&
        std::holds_alternative<ast::SelfExpression>(call.arguments.front().node)) {
      const ClassDefinition& described =
          generator.info.classes.at(*generator.context.current_class());
      if (std::optional<semantic::ClassMethod> method =
              described.method_from(class_name->value, name, false, generator.info.classes)) {
        CallTarget target = inherited_call(generator, method, name, call, call.arguments.size() - 1);
        target.passes_self = true;
        return target;
      }
    }
    // `Bag.items(b)`: the method read through its class, called with the instance first.
    return {TargetKind::Value, {}, &*call.function};
  }
  if (std::holds_alternative<ast::SelfExpression>(object->node) &&
      generator.context.current_class()) {
    // The class's own methods come first, even those named like a string function.
    const std::string& class_name = *generator.context.current_class();
    const auto found = generator.info.classes.find(class_name);
    if (found != generator.info.classes.end() && found->second.methods.contains(name)) {
      const std::optional<semantic::ClassMethod> method =
          found->second.method_from(class_name, name, false, generator.info.classes);
      if (CallTarget target{TargetKind::SelfMethod, go_method_name(name)};
          method && bind(generator, call, *method, target)) {
        return target;
      }
      const bool plain = !method || semantic::takes_plain_parameters(*method->definition);
      if (call.only_positional() && plain &&
          !has_other_count(generator, class_name + "." + name, call.arguments.size())) {
        return {TargetKind::SelfMethod, go_method_name(name)};
      }
      if (!call.only_positional() || !plain) {
        return {TargetKind::MethodWithKeywords, go_method_name(name), object};
      }
    }
  }
  // `dict.fromkeys(keys, value)`, the one class method of a built-in type, where no name of the
  // program stands for dict.
  if (const auto* type = std::get_if<ast::Identifier>(&object->node);
      type != nullptr && type->value == "dict" && name == "fromkeys" &&
      !names_variable(generator, type->value, in_main) &&
      !generator.info.functions.contains(type->value) &&
      !generator.info.classes.contains(type->value)) {
    return {TargetKind::Converting, "DictFromkeys"};
  }
  if (!call.only_positional()) {
    return {TargetKind::MethodWithKeywords, go_method_name(name), object};
  }
  // A module's function, through a name that only the import of that module binds.
  if (const auto* module = std::get_if<ast::Identifier>(&object->node);
      module != nullptr && call.arguments.size() == 1) {
    const auto found = generator.info.imported.find(module->value);
    if (found != generator.info.imported.end() && found->second.member.empty()) {
      if (const char* function = direct_module_function(found->second.module, name)) {
        return {TargetKind::ModuleFunction, function, object};
      }
    }
  }
  if (const std::string_view* function = string_method_function(name)) {
    return {TargetKind::StringFunction, std::string(*function), object};
  }
  std::string dispatcher = generator.dispatchers.function_for(name, call.arguments.size());
  if (!dispatcher.empty()) return {TargetKind::DispatchedMethod, std::move(dispatcher), object};
  return {TargetKind::Method, go_method_name(name), object};
}

// Whether the target is a built-in function called by its name, which the runtime calls with
// keyword arguments by that name.
bool takes_its_arguments_as_built_in(TargetKind kind) {
  switch (kind) {
    case TargetKind::Print:
    case TargetKind::Input:
    case TargetKind::Len:
    case TargetKind::Range:
    case TargetKind::Enumerate:
    case TargetKind::Zip:
    case TargetKind::Open:
    case TargetKind::Converting:
    case TargetKind::Calling:
      return true;
    default:
      return false;
  }
}

CallTarget resolve_call(CodeGenerator& generator, bool in_main, const ast::CallExpression& call) {
  CallTarget target = [&]() -> CallTarget {
    if (const auto* name = std::get_if<ast::Identifier>(&call.function->node)) {
      return resolve_named(generator, in_main, call, name->value);
    }
    if (const auto* member = std::get_if<ast::MemberExpression>(&call.function->node)) {
      return resolve_method(generator, in_main, call, *member);
    }
    // A call of any other value: the result of a call, an element of a list, ...
    return {TargetKind::Value, {}, &*call.function};
  }();
  if (target.kind == TargetKind::Value && !call.only_positional()) {
    target.kind = TargetKind::ValueWithKeywords;
  }
  const auto* builtin = std::get_if<ast::Identifier>(&call.function->node);
  if (builtin != nullptr && takes_its_arguments_as_built_in(target.kind) &&
      !call.only_positional()) {
    target = {TargetKind::BuiltinWithKeywords, builtin->value};
  }
  const auto* name = std::get_if<ast::Identifier>(&call.function->node);
  target.one_value_everywhere = name != nullptr && starts_upper_case(name->value);
  return target;
}

// The inputs of a call as its Go text writes them: the receiver (when the target takes one),
// then the arguments. Each is the program's own expression, written in place, or a text that
// stands in for it (a task's saved values, the parameters of a function value).
class CallInputs {
 public:
  CallInputs(CodeGenerator& generator, bool in_main, const ast::Expression* receiver,
             std::span<const ast::Expression> arguments)
      : generator_(&generator),
        in_main_(in_main),
        receiver_(receiver),
        arguments_(arguments),
        has_receiver_(receiver != nullptr) {}
  CallInputs(std::optional<std::string_view> receiver, std::span<const std::string> texts)
      : receiver_text_(receiver.value_or("")),
        argument_texts_(texts),
        has_receiver_(receiver.has_value()) {}

  std::size_t count() const {
    return generator_ != nullptr ? arguments_.size() : argument_texts_.size();
  }
  bool has_receiver() const { return has_receiver_; }

  void write_receiver(std::string& out) const {
    if (receiver_ != nullptr) {
      ExpressionWriter(*generator_, in_main_, out).expression(*receiver_);
    } else {
      out += receiver_text_;
    }
  }

  void write_argument(std::string& out, std::size_t i) const {
    if (generator_ != nullptr) {
      ExpressionWriter(*generator_, in_main_, out).expression(arguments_[i]);
    } else {
      out += argument_texts_[i];
    }
  }

  // The arguments separated by commas, with one before the first when text precedes them in
  // the list.
  void write_arguments(std::string& out, bool preceded) const {
    for (std::size_t i = 0; i < count(); ++i) {
      if (preceded || i > 0) out += ", ";
      write_argument(out, i);
    }
  }

  // The receiver, when there is one, then the arguments: one list.
  void write_receiver_and_arguments(std::string& out) const {
    if (has_receiver_) write_receiver(out);
    write_arguments(out, has_receiver_);
  }

 private:
  CodeGenerator* generator_ = nullptr;
  bool in_main_ = false;
  const ast::Expression* receiver_ = nullptr;
  std::span<const ast::Expression> arguments_;
  std::string_view receiver_text_;
  std::span<const std::string> argument_texts_;
  bool has_receiver_ = false;
};

CallInputs call_inputs(CodeGenerator& generator, bool in_main, const CallTarget& target,
                       const ast::CallExpression& call) {
  return CallInputs(generator, in_main, target.receiver,
                    std::span(call.arguments).subspan(target.passes_self ? 1 : 0));
}

std::string joined(const std::vector<std::string>& texts, std::string_view first = {}) {
  std::string text(first);
  for (const auto& argument : texts) {
    if (!text.empty()) text += ", ";
    text += argument;
  }
  return text;
}

// The Go text that stands for one argument expression of a call.
using ArgumentText = std::function<std::string(const ast::Expression&)>;

// The name of the called function in the messages of `*value` and `**value` that cannot be
// unpacked.
std::string called_name(const CodeGenerator& generator, const ast::CallExpression& call) {
  if (const auto* name = std::get_if<ast::Identifier>(&call.function->node)) {
    // Python names a function of the program with its module.
    return generator.info.functions.contains(name->value) ? "__main__." + name->value
                                                           : name->value;
  }
  if (const auto* member = std::get_if<ast::MemberExpression>(&call.function->node)) {
    return member->property.value;
  }
  return "function";
}

// The texts of a bound call's parameters, in order.
std::vector<std::string> bound_texts(const CallTarget& target, const ArgumentText& text) {
  std::vector<std::string> texts;
  texts.reserve(target.binding->slots.size());
  for (const semantic::BoundSlot& slot : target.binding->slots) {
    texts.push_back(std::visit(
        Overloaded{
            [&](const semantic::ArgumentSlot& bound) { return text(*bound.argument); },
            [&](const semantic::DefaultSlot& bound) {
              return target.signature + ".Defaults[" + std::to_string(bound.parameter) + "]";
            },
            [&](const semantic::PackedSlot& bound) {
              std::vector<std::string> elements;
              for (const ast::Expression* argument : bound.arguments) {
                elements.push_back(text(*argument));
              }
              return "runtime.NewTuple(" + joined(elements) + ")";
            },
            [&](const semantic::KeywordsSlot& bound) {
              std::vector<std::string> items;
              for (const auto& [name, argument] : bound.items) {
                items.push_back(quote_text(name));
                items.push_back(text(*argument));
              }
              return "runtime.DictOf(" + joined(items) + ")";
            },
        },
        slot));
  }
  return texts;
}

// The two inputs of a call whose arguments the run binds: the slice of positional arguments,
// each `*value` spread into it, and the slice of keyword names and values taking turns, each
// `**value`'s items spread into it.
std::vector<std::string> unbound_texts(const CodeGenerator& generator,
                                       const ast::CallExpression& call, const ArgumentText& text) {
  const std::string called = quote_text(called_name(generator, call));
  std::string positional = "[]any{";
  bool spread = false;
  for (std::size_t i = 0; i < call.arguments.size(); ++i) {
    const bool unpacked =
        std::binary_search(call.unpacked.begin(), call.unpacked.end(), i);
    const std::string argument = text(call.arguments[i]);
    if (unpacked) {
      if (!spread) positional += '}';
      positional = "append(" + positional + ", runtime.Unpacked(" + argument + ", " + called +
                   ")...)";
      spread = true;
    } else if (spread) {
      positional = "append(" + positional + ", " + argument + ")";
    } else {
      if (i > 0) positional += ", ";
      positional += argument;
    }
  }
  if (!spread) positional += '}';
  if (call.keywords.empty()) return {positional, "[]any(nil)"};
  std::string keywords = "[]any{";
  spread = false;
  bool first = true;
  for (const ast::KeywordArgument& keyword : call.keywords) {
    const std::string value = text(keyword.value);
    if (!keyword.name) {
      if (!spread) keywords += '}';
      keywords = "append(" + keywords + ", runtime.UnpackedKeywords(" + value + ", " + called +
                 ")...)";
      spread = true;
    } else if (spread) {
      keywords = "append(" + keywords + ", " + quote_text(keyword.name->value) + ", " + value + ")";
    } else {
      if (!first) keywords += ", ";
      keywords += quote_text(keyword.name->value) + ", " + value;
    }
    first = false;
  }
  if (!spread) keywords += '}';
  return {positional, keywords};
}

// Whether the target's inputs are texts made of the call's arguments, rather than the arguments
// written in place.
bool takes_argument_texts(const CallTarget& target) {
  return target.binding != nullptr || target.kind == TargetKind::ValueWithKeywords ||
         target.kind == TargetKind::MethodWithKeywords ||
         target.kind == TargetKind::BuiltinWithKeywords;
}

std::vector<std::string> argument_texts(const CodeGenerator& generator, const CallTarget& target,
                                        const ast::CallExpression& call, const ArgumentText& text) {
  return target.binding != nullptr ? bound_texts(target, text)
                                   : unbound_texts(generator, call, text);
}

// How the call's Go text gives its value.
enum class Results { Pair, One, Nothing };

struct CallShape {
  Results results;
  // For Pair: the Go type of the value and the variable that holds it in the wrapped form.
  std::string_view value_type = "any";
  std::string_view value_name = "result";
};

CallShape shape_of(TargetKind kind) {
  switch (kind) {
    case TargetKind::Print:
      return {Results::Nothing};
    case TargetKind::Input:
    case TargetKind::Range:
    case TargetKind::Enumerate:
    case TargetKind::Zip:
    case TargetKind::Constructor:
    case TargetKind::EnumMember:
    case TargetKind::ErrorKind:
    case TargetKind::TypeTest:
      return {Results::One};
    case TargetKind::Len:
      return {Results::Pair, "int64", "l"};
    case TargetKind::Open:
      return {Results::Pair, "*runtime.File", "f"};
    case TargetKind::Converting:
    case TargetKind::Calling:
      return {Results::Pair, "any", "r"};
    case TargetKind::StringFunction:
    case TargetKind::Function:
    case TargetKind::Value:
    case TargetKind::SelfMethod:
    case TargetKind::Method:
    case TargetKind::DispatchedMethod:
    case TargetKind::ModuleFunction:
    case TargetKind::ImportedFunction:
    case TargetKind::RuntimeCall:
    case TargetKind::ValueWithKeywords:
    case TargetKind::MethodWithKeywords:
    case TargetKind::BuiltinWithKeywords:
      break;
  }
  return {Results::Pair};
}

// The runtime's call of the method go_name on any object. Up to two arguments, a call of fixed
// count needs no argument slice.
void write_runtime_method_call(std::string& out, std::string_view go_name,
                               const CallInputs& inputs) {
  out += "runtime.CallMethod";
  if (inputs.count() <= 2) append_number(out, static_cast<std::int64_t>(inputs.count()));
  out += '(';
  inputs.write_receiver(out);
  out += ", ";
  append_quoted(out, go_name);
  out += ", ctx";
  inputs.write_arguments(out, true);
  out += ')';
}

// A call of a generated Go function, which takes the context first.
void write_context_call(std::string& out, std::string_view prefix, std::string_view function,
                        const CallInputs& inputs) {
  out += prefix;
  out += function;
  out += "(ctx";
  inputs.write_arguments(out, true);
  out += ')';
}

// A call of a function that takes the receiver, then the context.
void write_receiver_call(std::string& out, std::string_view function, const CallInputs& inputs) {
  out += function;
  out += '(';
  inputs.write_receiver(out);
  out += ", ctx";
  inputs.write_arguments(out, true);
  out += ')';
}

// Appends the Go text of the call itself, writing its inputs in place.
void write_call(std::string& out, const CallTarget& target, const CallInputs& inputs) {
  switch (target.kind) {
    case TargetKind::Print:
    case TargetKind::Input:
    case TargetKind::Len:
    case TargetKind::Range:
    case TargetKind::Enumerate:
    case TargetKind::Zip:
    case TargetKind::Open:
    case TargetKind::Converting:
      out += "runtime.";
      out += target.name;
      out += '(';
      break;
    case TargetKind::StringFunction:
      out += "runtime.";
      out += target.name;
      out += '(';
      inputs.write_receiver_and_arguments(out);
      out += ')';
      return;
    case TargetKind::Calling:
      write_context_call(out, "runtime.", target.name, inputs);
      return;
    case TargetKind::Constructor:
      write_context_call(out, "", constructor_name(target.name), inputs);
      return;
    case TargetKind::EnumMember:
      out += "func() any { if r, err := runtime.ToInt(";
      inputs.write_arguments(out, false);
      out += "); err != nil { panic(err) } else { return ";
      out += target.name;
      out += "(r.(int64)) } }()";
      return;
    case TargetKind::ErrorKind:
      out += "runtime.NewError(";
      append_quoted(out, target.name);
      inputs.write_arguments(out, true);
      out += ')';
      return;
    case TargetKind::Function:
      write_context_call(out, "", target.name, inputs);
      return;
    case TargetKind::Value:
      write_receiver_call(out, "runtime.CallValue", inputs);
      return;
    case TargetKind::SelfMethod:
      write_context_call(out, "self.", target.name, inputs);
      return;
    case TargetKind::Method:
      write_runtime_method_call(out, target.name, inputs);
      return;
    case TargetKind::DispatchedMethod:
      write_receiver_call(out, target.name, inputs);
      return;
    case TargetKind::TypeTest:
      out += target.name;
      if (inputs.has_receiver()) {
        out += '(';
        inputs.write_receiver(out);
        out += ')';
      }
      return;
    case TargetKind::RuntimeCall:
      out += target.name;
      inputs.write_arguments(out, target.name.back() != '(');
      out += ')';
      return;
    case TargetKind::ValueWithKeywords:
      write_receiver_call(out, "runtime.CallKeywords", inputs);
      return;
    case TargetKind::BuiltinWithKeywords:
      out += "runtime.CallBuiltinKeywords(";
      append_quoted(out, target.name);
      out += ", ctx";
      inputs.write_arguments(out, true);
      out += ')';
      return;
    case TargetKind::MethodWithKeywords:
      out += "runtime.CallMethodKeywords(";
      inputs.write_receiver(out);
      out += ", ";
      append_quoted(out, target.name);
      out += ", ctx";
      inputs.write_arguments(out, true);
      out += ')';
      return;
    case TargetKind::ModuleFunction:
    case TargetKind::ImportedFunction:
      // The module or member that the name holds is passed too: while no import has run, the
      // name holds None, and the call raises what the call through it would.
      out += target.name;
      out += target.kind == TargetKind::ModuleFunction ? ".Call(" : ".CallBound(";
      inputs.write_receiver_and_arguments(out);
      out += ')';
      return;
  }
  // The calls of the built-ins that take their arguments as they are.
  inputs.write_arguments(out, false);
  out += ')';
}

// Appends the call in the form its position needs: a value ("normal"), a Go statement that
// raises a failure ("statement"), or a (value, error) pair ("orv"). The call's own text goes
// where the form holds it.
void append_in_mode(std::string& out, const CallTarget& target, const CallInputs& inputs,
                    GenerationMode mode) {
  const CallShape call = shape_of(target.kind);
  switch (call.results) {
    case Results::Pair:
      if (mode == GenerationMode::Statement) {
        out += "if _, err := ";
        write_call(out, target, inputs);
        out += "; err != nil { panic(err) }";
      } else if (mode == GenerationMode::Orv && !target.one_value_everywhere) {
        write_call(out, target, inputs);
      } else if (call.value_type == "any" || call.value_type == "int64") {
        out += call.value_type == "any" ? "runtime.Must(" : "runtime.MustInt(";
        write_call(out, target, inputs);
        out += ')';
      } else {
        out += "func() ";
        out += call.value_type;
        out += " { if ";
        out += call.value_name;
        out += ", err := ";
        write_call(out, target, inputs);
        out += "; err != nil { panic(err) } else { return ";
        out += call.value_name;
        out += " } }()";
      }
      return;
    case Results::One:
      if (mode == GenerationMode::Orv && !target.one_value_everywhere) {
        out += "func() (any, error) { return ";
        write_call(out, target, inputs);
        out += ", nil }()";
      } else {
        write_call(out, target, inputs);
      }
      return;
    case Results::Nothing:
      if (mode == GenerationMode::Statement) {
        write_call(out, target, inputs);
      } else {
        out += mode == GenerationMode::Orv ? "func() (any, error) { " : "func() any { ";
        write_call(out, target, inputs);
        out += mode == GenerationMode::Orv ? "; return nil, nil }()" : "; return nil }()";
      }
      return;
  }
}

// Appends the call of `target` in `mode`, its inputs made of the call's arguments as the
// target takes them.
void write_call_of(ExpressionWriter& writer, std::string& out, const CallTarget& target,
                   const ast::CallExpression& call, GenerationMode mode) {
  if (!takes_argument_texts(target)) {
    append_in_mode(out, target, call_inputs(writer.generator(), writer.in_main(), target, call),
                   mode);
    return;
  }
  const std::string receiver = target.receiver != nullptr ? writer.text_of(*target.receiver) : "";
  const std::optional<std::string_view> receiver_text =
      target.receiver != nullptr ? std::optional<std::string_view>(receiver) : std::nullopt;
  bool runs_code = false;
  ast::for_each_argument(call, [&](const ast::Expression& argument) {
    runs_code = runs_code || may_run_code(argument);
  });
  if (target.binding == nullptr || !target.binding->reordered || !runs_code) {
    const std::vector<std::string> texts = argument_texts(
        writer.generator(), target, call, [&](const ast::Expression& argument) { return writer.text_of(argument); });
    append_in_mode(out, target, CallInputs(receiver_text, texts), mode);
    return;
  }
  // The arguments bind in another order than they are written, and evaluating one may change
  // what another reads: each is evaluated first, in the written order.
  std::vector<const ast::Expression*> written;
  std::string evaluated;
  ast::for_each_argument(call, [&](const ast::Expression& argument) {
    evaluated += "_arg" + std::to_string(written.size()) + " := " + writer.text_of(argument) + "; ";
    written.push_back(&argument);
  });
  const std::vector<std::string> texts = bound_texts(target, [&](const ast::Expression& argument) {
    const auto found = std::find(written.begin(), written.end(), &argument);
    return "_arg" + std::to_string(found - written.begin());
  });
  std::string inner;
  append_in_mode(inner, target, CallInputs(receiver_text, texts), mode);
  switch (mode) {
    case GenerationMode::Statement:
      out += "func() { " + evaluated + inner + " }()";
      return;
    case GenerationMode::Orv:
      if (!target.one_value_everywhere) {
        out += "func() (any, error) { " + evaluated + "return " + inner + " }()";
        return;
      }
      break;
    case GenerationMode::Normal:
      break;
  }
  out += "func() any { " + evaluated + "return " + inner + " }()";
}

}  // namespace

const std::string_view* string_method_function(std::string_view method) {
  const builtins::Builtin* builtin = builtins::find(method);
  if (builtin == nullptr || builtin->kind != builtins::Kind::StringFunction) return nullptr;
  return &builtin->runtime_function;
}

std::optional<std::string> named_value(const CodeGenerator& generator, const std::string& name) {
  std::optional<CallTarget> target;
  if (generator.info.classes.contains(name)) {
    target = CallTarget{TargetKind::Constructor, name};
  } else {
    target = builtin_target(name);
    if (!target) return std::nullopt;
    // `raise ValueError` raises the kind without a message.
    if (target->kind == TargetKind::ErrorKind) return "runtime.NewError(" + quote_text(name) + ")";
  }
  // A function value that passes its arguments on as the call would.
  static const std::vector<std::string> parameters = {"args..."};
  const CallInputs inputs(std::nullopt, parameters);
  target->one_value_everywhere = starts_upper_case(name);
  std::string body;
  append_in_mode(body, *target, inputs, GenerationMode::Orv);
  if (target->one_value_everywhere) body += ", nil";
  std::string value = "func(ctx *runtime.Ctx, args ...any) (any, error) { return " + body + " }";
  // A class whose constructor's calls the run binds is a function of that signature, which
  // hands the constructor every parameter by place.
  if (target->kind == TargetKind::Constructor) {
    const std::optional<semantic::ClassMethod> init = generator.info.classes.at(name).method_from(
        name, "__init__", false, generator.info.classes);
    if (init && has_signature(generator, *init->definition)) {
      return "runtime.NewFunction(" + method_signature_name(init->owner, init->name) + ", " +
             value + ")";
    }
  }
  return value;
}

bool starts_upper_case(std::string_view name) {
  if (name.empty()) return false;
  std::int32_t offset = 0;
  UChar32 first = 0;
  U8_NEXT(name.data(), offset, static_cast<std::int32_t>(name.size()), first);
  return first >= 0 && u_isUUppercase(first) && u_isUAlphabetic(first);
}

void ExpressionWriter::call(const ast::CallExpression& call, GenerationMode mode) {
  const CallTarget target = resolve_call(generator_, in_main_, call);
  if (target.kind == TargetKind::Print && mode == GenerationMode::Statement &&
      call.arguments.size() == 1 && call.only_positional()) {
    // A lone sum or awaited value is printed straight from the checked result.
    const ast::Expression& argument = call.arguments.front();
    const auto* sum = std::get_if<ast::InfixExpression>(&argument.node);
    if (sum != nullptr && sum->op == "+") {
      out_ += "if result, err := runtime.Add(";
      expression(*sum->left);
      out_ += ", ";
      expression(*sum->right);
      out_ += "); err != nil { panic(err) } else { runtime.Print(result) }";
      return;
    }
    if (const auto* awaited = std::get_if<ast::AwaitExpression>(&argument.node)) {
      out_ += "if result, err := runtime.Await(";
      expression(*awaited->expression);
      out_ += "); err != nil { panic(err) } else { runtime.Print(result) }";
      return;
    }
  }
  if (target.kind == TargetKind::Converting && target.name == "ToStr" &&
      mode == GenerationMode::Normal && call.arguments.size() == 1 && call.only_positional() &&
      on_int_locals(call.arguments.front())) {
    out_ += "runtime.IntText(";
    int_value(call.arguments.front());
    out_ += ')';
    return;
  }
  write_call_of(*this, out_, target, call, mode);
}

void ExpressionWriter::returned_call(const ast::CallExpression& call) {
  const CallTarget target = resolve_call(generator_, in_main_, call);
  write_call_of(*this, out_, target, call, GenerationMode::Orv);
  if (target.one_value_everywhere) out_ += ", nil";
}

void ExpressionWriter::task(const ast::OrvExpression& orv) {
  const auto* call_node = std::get_if<ast::CallExpression>(&orv.expression->node);
  if (call_node == nullptr) {
    out_ += "runtime.NewOrvTask(ctx, func() (any, error) { return ";
    returned(*orv.expression);
    out_ += " })";
    return;
  }
  // The called value, the receiver and the arguments are evaluated where the task starts, so
  // a task started in a loop sees that iteration's values; the task reads them from `_args`.
  const CallTarget target = resolve_call(generator_, in_main_, *call_node);
  std::vector<std::string> evaluated;
  if (target.receiver != nullptr) evaluated.push_back(text_of(*target.receiver));
  std::vector<std::string> slots;
  const auto slot = [](std::size_t i) { return "_args[" + std::to_string(i) + "]"; };
  if (target.binding != nullptr) {
    // Each argument is evaluated in the order the call writes it, and passed where it binds.
    std::vector<const ast::Expression*> written;
    ast::for_each_argument(*call_node, [&](const ast::Expression& argument) {
      written.push_back(&argument);
      evaluated.push_back(text_of(argument));
    });
    if (target.receiver != nullptr) slots.push_back(slot(0));
    const std::size_t first = evaluated.size() - written.size();
    for (std::string& text : bound_texts(target, [&](const ast::Expression& argument) {
           const auto found = std::find(written.begin(), written.end(), &argument);
           return slot(first + static_cast<std::size_t>(found - written.begin()));
         })) {
      slots.push_back(std::move(text));
    }
  } else if (takes_argument_texts(target)) {
    for (std::string& text : unbound_texts(generator_, *call_node, [&](const ast::Expression& argument) {
           return text_of(argument);
         })) {
      evaluated.push_back(std::move(text));
    }
    for (std::size_t i = 0; i < evaluated.size(); ++i) {
      slots.push_back(slot(i) + (i + 2 >= evaluated.size() ? ".([]any)" : ""));
    }
  } else {
    for (const auto& argument : call_node->arguments) evaluated.push_back(text_of(argument));
    for (std::size_t i = 0; i < evaluated.size(); ++i) slots.push_back(slot(i));
  }
  const bool has_receiver = target.receiver != nullptr;
  const CallInputs inputs(
      has_receiver ? std::optional<std::string_view>(slots.front()) : std::nullopt,
      std::span<const std::string>(slots).subspan(has_receiver ? 1 : 0));
  std::string body;
  append_in_mode(body, target, inputs, GenerationMode::Orv);
  if (target.one_value_everywhere) body += ", nil";
  if (slots.empty()) {
    out_ += "runtime.NewOrvTask(ctx, func() (any, error) { return " + body + " })";
    return;
  }
  out_ += "runtime.NewOrvTask(ctx, func() func() (any, error) { _args := []any{" +
          joined(evaluated) + "}; return func() (any, error) { return " + body + " } }())";
}

const char* loop_start(CodeGenerator& generator, bool in_main, const ast::Expression& iterable) {
  const auto* call = std::get_if<ast::CallExpression>(&iterable.node);
  if (call == nullptr || !std::holds_alternative<ast::Identifier>(call->function->node) ||
      !call->only_positional()) {
    return nullptr;
  }
  switch (resolve_call(generator, in_main, *call).kind) {
    case TargetKind::Range:
      return "runtime.IterateRange";
    case TargetKind::Enumerate:
      return "runtime.IterateEnumerate";
    case TargetKind::Zip:
      return "runtime.IterateZip";
    default:
      return nullptr;
  }
}

const ast::Expression* typed_operand(CodeGenerator& generator, bool in_main,
                                     const ast::Expression& expression) {
  if (const auto* member = std::get_if<ast::MemberExpression>(&expression.node)) {
    return member->property.value == "__class__" ? &*member->object : nullptr;
  }
  const auto* call = std::get_if<ast::CallExpression>(&expression.node);
  if (call == nullptr || call->arguments.size() != 1) return nullptr;
  const auto* callee = std::get_if<ast::Identifier>(&call->function->node);
  if (callee == nullptr || callee->value != "type") return nullptr;
  const CallTarget target = resolve_call(generator, in_main, *call);
  if (target.kind != TargetKind::Converting || target.name != "TypeName") return nullptr;
  return &call->arguments.front();
}

bool ExpressionWriter::type_test(const ast::InfixExpression& infix) {
  if (infix.op != "==" && infix.op != "!=") return false;
  const ast::Expression* tested = nullptr;
  const ast::StringLiteral* name = nullptr;
  for (const auto& [call_side, name_side] :
       {std::pair{&*infix.left, &*infix.right}, std::pair{&*infix.right, &*infix.left}}) {
    const auto* literal = std::get_if<ast::StringLiteral>(&name_side->node);
    if (literal == nullptr || !std::holds_alternative<ast::CallExpression>(call_side->node)) {
      continue;
    }
    tested = typed_operand(generator_, in_main_, *call_side);
    if (tested == nullptr) continue;
    name = literal;
    break;
  }
  if (tested == nullptr) return false;
  // type() of one argument cannot fail and gives a string, so comparing its name with a string
  // is a test of the value's type. The string literal has no effects of its own, so testing the
  // value first keeps the order in which the operands are evaluated.
  if (infix.op == "!=") out_ += '!';
  out_ += generator_.type_testers.function_for(name->value);
  out_ += '(';
  expression(*tested);
  out_ += ')';
  return true;
}

std::string TypeTesters::function_for(const std::string& type_name) {
  if (const auto found = numbers_.find(type_name); found != numbers_.end()) {
    return "_is" + std::to_string(found->second);
  }
  type_names_.push_back(type_name);
  numbers_.emplace(type_name, type_names_.size());
  return "_is" + std::to_string(type_names_.size());
}

void TypeTesters::emit(GoWriter& writer) const {
  for (std::size_t number = 1; number <= type_names_.size(); ++number) {
    const std::string& type_name = type_names_[number - 1];
    writer.emit_line("");
    writer.emit_pieces("func _is", number, "(v any) bool {");
    writer.indent();
    if (definitions_->classes.contains(type_name)) {
      // An instance of the class is found by its Go type alone.
      writer.emit_pieces("if _, ok := v.(*", GoName{type_name}, "); ok {");
      writer.indent();
      writer.emit_line("return true");
      writer.dedent();
      writer.emit_line("}");
    }
    writer.begin_line();
    writer.write("return runtime.HasTypeName(v, ");
    append_quoted(writer.text(), type_name);
    writer.write(")");
    writer.end_line();
    writer.dedent();
    writer.emit_line("}");
  }
}

namespace {

// Whether instances of the class have the method `name` with `arity` parameters that are only
// names, which a call of that many positional arguments passes as they are.
bool takes_arguments_as_they_are(const ClassDefinition& described, const std::string& name,
                                 std::size_t arity) {
  const auto method = described.method_arity.find(name);
  if (method == described.method_arity.end() || method->second != arity) return false;
  for (const semantic::ClassMethod& resolved : described.resolved_methods) {
    if (resolved.name == name) return semantic::takes_plain_parameters(*resolved.definition);
  }
  return true;
}

}  // namespace

std::string MethodDispatchers::function_for(const std::string& name, std::size_t arity) {
  const std::string key = name + "/" + std::to_string(arity);
  if (const auto found = numbers_.find(key); found != numbers_.end()) {
    return found->second == 0 ? "" : "_call" + std::to_string(found->second);
  }
  bool defined = false;
  for (const auto& [class_name, described] : definitions_->classes) {
    defined = defined || takes_arguments_as_they_are(described, name, arity);
  }
  if (!defined) {
    // Remembered as well, so that each such call (`items.append(x)`) does not look through
    // every class again.
    numbers_.emplace(key, 0);
    return "";
  }
  dispatchers_.push_back({name, go_method_name(name), arity});
  numbers_.emplace(key, dispatchers_.size());
  return "_call" + std::to_string(dispatchers_.size());
}

void MethodDispatchers::emit(GoWriter& writer) const {
  for (std::size_t number = 1; number <= dispatchers_.size(); ++number) {
    const Dispatcher& dispatcher = dispatchers_[number - 1];
    std::vector<std::string> arguments;
    std::string parameters;
    for (std::size_t i = 1; i <= dispatcher.arity; ++i) {
      arguments.push_back("_arg" + std::to_string(i));
      parameters += ", " + arguments.back() + " any";
    }
    writer.emit_line("");
    writer.emit_line("func _call" + std::to_string(number) + "(_arg0 any, ctx *runtime.Ctx" +
                     parameters + ") (any, error) {");
    writer.indent();
    writer.emit_line("switch o := _arg0.(type) {");
    for (const std::string& class_name : definitions_->class_names) {
      if (!takes_arguments_as_they_are(definitions_->classes.at(class_name), dispatcher.name,
                                       dispatcher.arity)) {
        continue;
      }
      writer.emit_line("case *" + go_identifier(class_name) + ":");
      writer.indent();
      writer.emit_line("return o." + dispatcher.go_name + "(" + joined(arguments, "ctx") + ")");
      writer.dedent();
    }
    writer.emit_line("}");
    std::string returned = "return ";
    write_runtime_method_call(returned, dispatcher.go_name, CallInputs("_arg0", arguments));
    writer.emit_line(returned);
    writer.dedent();
    writer.emit_line("}");
  }
}

}  // namespace orvalite::codegen
