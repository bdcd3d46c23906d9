// The model's scopes: the facts about variables that the generator reads to write faster Go, for
// the program's top level and for each function.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "parser/parser.h"
#include "semantic/semantic.h"

namespace orvalite::semantic {
namespace {

using Names = std::vector<std::string>;

template <typename Views>
Names names(const Views& views) {
  Names result;
  for (std::string_view name : views) result.emplace_back(name);
  std::sort(result.begin(), result.end());
  return result;
}

// The facts of one program: of its top level, or of its first top-level function.
struct ScopeCase {
  std::string source;
  bool of_function;
  Names int_locals;
  Names unread_loop_variables = {};
  Names pair_loop_variables = {};
  Names unbound_checked = {};
  Names hidden_globals = {};
};

TEST(ModelScopes, FactsOfTheTopLevelAndOfFunctions) {
  const std::vector<ScopeCase> cases = {
      // Counters and sums of ints are ints; a loop over a range gives ints.
      {"n = 0\nfor i in range(3):\n    n = n + i\nprint(n)\n", false, {"i", "n"}},
      // A top-level variable that a function uses keeps its general form.
      {"n = 0\ndef f():\n    return n\nn = n + 1\n", false, {}},
      // A function's own variable of that name is no use of it.
      {"n = 0\ndef f():\n    n = 2\n    return n\nn = n + 1\n", false, {"n"}},
      {"def f(items):\n    for x in range(3):\n        print(1)\n    return items\n",
       true,
       {},
       {"x"}},
      {"def f(xs):\n    for p in enumerate(xs):\n        print(p[0], p[1])\n", true, {}, {}, {"p"}},
      // Bound only in a branch, so a read may find it unbound.
      {"def f(c):\n    if c:\n        v = 1\n    print(v)\n", true, {}, {}, {}, {"v"}},
      {"def f(c):\n    v = 0\n    if c:\n        v = 1\n    print(v)\n", true, {"v"}},
      // A top-level variable assigned by a function before it reads it is the function's own.
      {"x = 1\ndef f():\n    x = 2\n    print(x)\nf()\n", true, {"x"}, {}, {}, {}, {"x"}},
      {"x = 1\ndef f():\n    x = x + 2\n    print(x)\nf()\n", true, {}},
      // A name bound by unpacking may take a value of any kind, even if it is given ints too;
      // a loop that unpacks its pairs binds no pair variable.
      {"def f(xs):\n    a = 0\n    b = 1\n    a, b = xs\n    return a + b\n", true, {}},
      {"def f(xs):\n    n = 0\n    for i, x in enumerate(xs):\n        n = n + 1\n    return n\n",
       true,
       {"n"}},
      // A parameter hides the built-in `len`, so its calls give no int.
      {"def f(len):\n    k = len(3)\n    return k\n", true, {}},
      // A name declared global is the top-level variable, never a hidden one nor an int local
      // of the function, even where the function assigns it first; a loop of it sets it too.
      {"x = 0\ndef f():\n    global x\n    x = 5\n    for x in range(2):\n        pass\n",
       true, {}},
      // A variable that a nested function changes through nonlocal stays a plain value.
      {"def f():\n    n = 0\n    def g():\n        nonlocal n\n        n = n + 1\n    g()\n"
       "    return n\n",
       true, {}},
  };
  for (const ScopeCase& c : cases) {
    const ParseResult parsed = parse_source(c.source);
    ASSERT_TRUE(parsed.errors.empty()) << c.source;
    const Analysis analysis = analyze(parsed.program);
    const ProgramModel& model = analysis.model;
    const FunctionLocals* locals = &model.top_level.locals;
    Names hidden;
    if (c.of_function) {
      const ast::FunctionStatement* function = nullptr;
      for (const ast::Statement& statement : parsed.program.statements) {
        function = std::get_if<ast::FunctionStatement>(&statement.node);
        if (function != nullptr) break;
      }
      ASSERT_NE(function, nullptr) << c.source;
      const FunctionScope& scope = model.scope_of(*function);
      locals = &scope.locals;
      hidden = names(scope.hidden_globals);
    }
    EXPECT_EQ(names(locals->int_locals), c.int_locals) << c.source;
    EXPECT_EQ(names(locals->unread_loop_variables), c.unread_loop_variables) << c.source;
    EXPECT_EQ(names(locals->pair_loop_variables), c.pair_loop_variables) << c.source;
    EXPECT_EQ(names(locals->unbound.checked), c.unbound_checked) << c.source;
    EXPECT_EQ(hidden, c.hidden_globals) << c.source;
  }
}

// A read of a top-level variable bound only inside a branch checks it; reads that every path
// reaches after a binding do not.
TEST(ModelScopes, TopLevelReadsThatMayFindTheirVariableUnbound) {
  const ParseResult parsed = parse_source("if input():\n    v = 1\nprint(v)\nv = 2\nprint(v)\n");
  ASSERT_TRUE(parsed.errors.empty());
  const Analysis analysis = analyze(parsed.program);
  const UnboundReads& unbound = analysis.model.top_level.unbound;
  EXPECT_EQ(names(unbound.checked), Names{"v"});
  const auto read_of = [&](std::size_t statement) {
    const auto& call = std::get<ast::CallExpression>(
        std::get<ast::ExpressionStatement>(parsed.program.statements[statement].node)
            .expression.node);
    return static_cast<const void*>(&std::get<ast::Identifier>(call.arguments[0].node));
  };
  EXPECT_TRUE(unbound.needs_check("v", read_of(1)));
  EXPECT_FALSE(unbound.needs_check("v", read_of(3)));
}

// A variable that only a function binds, through global, is a top-level variable that the
// top-level code may read before anything bound it.
TEST(ModelScopes, VariableThatOnlyAFunctionBindsThroughGlobal) {
  const ParseResult parsed = parse_source("def f():\n    global g\n    g = 1\nf()\nprint(g)\n");
  ASSERT_TRUE(parsed.errors.empty());
  const Analysis analysis = analyze(parsed.program);
  EXPECT_TRUE(analysis.model.top_level.variables.contains("g"));
  EXPECT_EQ(names(analysis.model.top_level.unbound.checked), Names{"g"});
}

TEST(ModelScopes, EveryWrittenFunctionAndMethodHasAScope) {
  const ParseResult parsed = parse_source(
      "def f():\n"
      "    def g():\n"
      "        return 1\n"
      "    return g\n"
      "class C:\n"
      "    def m(self):\n"
      "        return 1\n"
      "if True:\n"
      "    def h():\n"
      "        return 2\n");
  ASSERT_TRUE(parsed.errors.empty());
  // f, g, m and h.
  EXPECT_EQ(analyze(parsed.program).model.functions.size(), 4u);
}

// The names each placeholder reads: its expression's and its format spec's fields', a nested
// placeholder's for the placeholder around it too; a member name or `self` reads no variable.
TEST(ModelScopes, NamesReadInEachPlaceholder) {
  const std::vector<std::pair<std::string, std::vector<Names>>> cases = {
      {"x = 1\nprint(f\"{x} and {x + 1}\")\n", {{"x"}, {"x"}}},
      {"w = 3\nv = 2\nprint(f\"{v:>{w}}\")\n", {{"v", "w"}}},
      {"p = 1\nprint(f\"{p.real} {{text}}\")\n", {{"p"}}},
      {"a = 1\nb = 2\nprint(f\"{f'{a}' + str(b)}\")\n", {{"a"}, {"a", "str", "b"}}},
      {"print(f\"{1 + 2}\")\n", {{}}},
  };
  for (const auto& [source, expected] : cases) {
    const ParseResult parsed = parse_source(source);
    ASSERT_TRUE(parsed.errors.empty()) << source;
    const Analysis analysis = analyze(parsed.program);
    std::vector<Names> reads;
    for (const auto& [placeholder, names] : analysis.model.placeholder_reads) {
      reads.emplace_back(names.begin(), names.end());
    }
    std::sort(reads.begin(), reads.end());
    std::vector<Names> sorted_expected = expected;
    std::sort(sorted_expected.begin(), sorted_expected.end());
    EXPECT_EQ(reads, sorted_expected) << source;
  }
}

}  // namespace
}  // namespace orvalite::semantic
