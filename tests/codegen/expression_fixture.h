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
  ExpressionTest() : generator(GenerateOptions{"prog.orv"}) {
    // Locals of the function being written; `type` and `result` clash with Go names.
    generator.declared_locals = {"x",   "xs", "d", "a", "b", "c",        "t",    "items", "name",
                                 "obj", "s",  "n", "p", "f", "handlers", "type", "shadow"};
    generator.global_names = {"g", "CURRENCY", "shadow", "math"};
    generator.info.functions = {"compute", "main", "insert", "Build", "pair"};
    ClassInfo& point = generator.info.classes["Point"];
    point.methods = {"area", "count", "init"};
    point.method_arity = {{"Area", 0}, {"Count", 0}, {"Init", 0}};
    point.slots = {"x", "y"};
    point.slot_index = {{"x", 0}, {"y", 1}};
    generator.info.class_names = {"Point"};
    generator.info.enums["Color"] = {"Red", "GREEN"};
    generator.parameter_counts = {{"pair", 2}, {"Point.area", 0}, {"Point.count", 0}};
  }

  // The Go text of one expression of the language, or the generation failure's message.
  std::string text(const std::string& source, Place place = Place::Function,
                   GenerationMode mode = GenerationMode::Normal) {
    const std::optional<ast::Expression> expression = parse_expression_text(source);
    if (!expression) return "<parse failure>";
    generator.current_class =
        place == Place::Method ? std::optional<std::string>("Point") : std::nullopt;
    std::string written = generator.expression_text(*expression, place == Place::TopLevel, mode);
    return failure().value_or(written);
  }

  std::string returned(const std::string& source) {
    const std::optional<ast::Expression> expression = parse_expression_text(source);
    if (!expression) return "<parse failure>";
    generator.output.clear();
    generator.generate_returned(*expression, false);
    return generator.output;
  }

  std::optional<std::string> failure() const {
    if (!generator.error) return std::nullopt;
    return "error: " + std::get<CodeGenError>(generator.error->value).message;
  }

  void expect_all(const std::vector<ExpressionCase>& cases) {
    for (const auto& c : cases) {
      generator.error.reset();
      EXPECT_EQ(text(c.source, c.place, c.mode), c.expected) << c.source;
    }
  }

  CodeGenerator generator;
};

// The checked form of a call that gives (value, error).
inline std::string checked(const std::string& call) { return "runtime.Must(" + call + ")"; }

}  // namespace orvalite::codegen
