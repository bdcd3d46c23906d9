#pragma once

// A generator inside a function of a small known program, for writing expression texts.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "codegen/generator.h"
#include "parser/parser.h"

namespace orvalite::codegen {

// Where an expression stands: inside a function or method, or among the top-level statements.
enum class Place { Function, Method, TopLevel };

struct ExpressionCase {
  std::string source;
  std::string expected;
  Place place = Place::Function;
  GenerationMode mode = GenerationMode::Normal;
};

inline void PrintTo(const ExpressionCase& c, std::ostream* os) { *os << c.source; }

class ExpressionTest : public ::testing::Test {
 protected:
  ExpressionTest() : generator(model, GenerateOptions{"prog.orv"}) {
    generator.global_names = {"g", "CURRENCY", "shadow", "math"};
    semantic::Definitions& definitions = model.definitions;
    definitions.functions = {"compute", "main", "insert", "Build", "pair"};
    ClassDefinition& point = definitions.classes["Point"];
    point.methods = {"area", "count", "init"};
    point.method_arity = {{"area", 0}, {"count", 0}, {"init", 0}};
    point.slots = {"x", "y"};
    point.slot_index = {{"x", 0}, {"y", 1}};
    definitions.class_names = {"Point"};
    definitions.enums["Color"] = {"Red", "GREEN"};
    definitions.parameter_counts = {{"pair", 2}, {"Point.area", 0}, {"Point.count", 0}};
  }

  // The Go text of one expression of the language, or the generation failure's message.
  std::string text(const std::string& source, Place place = Place::Function,
                   GenerationMode mode = GenerationMode::Normal) {
    const std::optional<ast::Expression> expression = parse_expression_text(source);
    if (!expression) return "<parse failure>";
    generator.context = FunctionContext(
        declared_locals, {},
        place == Place::Method ? std::optional<std::string>("Point") : std::nullopt);
    std::string written = generator.expression_text(*expression, place == Place::TopLevel, mode);
    return failure().value_or(written);
  }

  std::string returned(const std::string& source) {
    const std::optional<ast::Expression> expression = parse_expression_text(source);
    if (!expression) return "<parse failure>";
    generator.writer.reset(0);
    generator.context = FunctionContext(declared_locals, {}, std::nullopt);
    generator.generate_returned(*expression, false);
    return generator.writer.take();
  }

  std::optional<std::string> failure() const {
    if (generator.failures.empty()) return std::nullopt;
    return "error: " + generator.failures.front().message;
  }

  void expect_all(const std::vector<ExpressionCase>& cases) {
    for (const auto& c : cases) {
      generator.failures.clear();
      EXPECT_EQ(text(c.source, c.place, c.mode), c.expected) << c.source;
    }
  }

  // Locals of the function being written; `type` and `result` clash with Go names.
  semantic::NameSet declared_locals = {"x", "xs",    "d",        "a",    "b",     "c",
                                       "t", "items", "name",     "obj",  "s",     "n",
                                       "p", "f",     "handlers", "type", "shadow"};
  // What the generator knows of the program, which it reads as the test changes it.
  semantic::ProgramModel model;
  CodeGenerator generator;
};

// The checked form of a call that gives (value, error).
inline std::string checked(const std::string& call) { return "runtime.Must(" + call + ")"; }

}  // namespace orvalite::codegen
