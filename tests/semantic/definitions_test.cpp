// The model's definitions: what the generator reads of the functions, classes, enums,
// protocols and imports of a program.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "parser/parser.h"
#include "semantic/semantic.h"

namespace orvalite::semantic {
namespace {

TEST(ParameterCounts, CountFunctionsAndMethodsWithoutSelf) {
  const ParseResult parsed = parse_source(
      "def f(a, b):\n"
      "    return a\n"
      "class C:\n"
      "    def m(self, x):\n"
      "        return x\n"
      "    def n(self):\n"
      "        return 1\n"
      "if True:\n"
      "    class D:\n"
      "        def k(self, a, b, c):\n"
      "            return a\n");
  ASSERT_TRUE(parsed.errors.empty());
  const NameMap<std::size_t> expected = {{"f", 2}, {"C.m", 1}, {"C.n", 0}, {"D.k", 3}};
  EXPECT_EQ(analyze(parsed.program).model.definitions.parameter_counts, expected);
}

// Of classes that share a name, the first that a walk of the tree finishes gives the counts: a
// class nested in another's method is finished before the class around it.
TEST(ParameterCounts, FirstClassOfANameToBeFinishedCounts) {
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"class X:\n"
       "    def m(self, a):\n"
       "        return a\n"
       "class X:\n"
       "    def m(self):\n"
       "        return 1\n",
       1},
      {"class X:\n"
       "    def m(self, a):\n"
       "        class X:\n"
       "            def m(self, a, b):\n"
       "                return a\n"
       "        return a\n",
       2},
      {"def f():\n"
       "    class X:\n"
       "        def m(self):\n"
       "            return 1\n"
       "    return X\n"
       "class X:\n"
       "    def m(self, a, b, c):\n"
       "        return a\n",
       0},
  };
  for (const auto& [source, count] : cases) {
    const ParseResult parsed = parse_source(source);
    ASSERT_TRUE(parsed.errors.empty()) << source;
    EXPECT_EQ(analyze(parsed.program).model.definitions.parameter_counts.at("X.m"), count)
        << source;
  }
}

// Every refusal of the definitions is reported, in the order the Go file would declare what it
// is about: the names of the definitions, then the enums, the classes and main.
TEST(Refusals, EveryFaultOfTheDefinitionsInDeclarationOrder) {
  const ParseResult parsed = parse_source(
      "def main(n):\n"
      "    return n\n"
      "class Line:\n"
      "    def init(me):\n"
      "        return me\n"
      "enum Light:\n"
      "    RED\n"
      "    RED\n"
      "class Line:\n"
      "    def m(self):\n"
      "        return 1\n");
  ASSERT_TRUE(parsed.errors.empty());
  const Analysis analysis = analyze(parsed.program);
  EXPECT_TRUE(analysis.errors.empty());
  std::vector<std::string> messages;
  for (const Diagnostic& refusal : analysis.refusals) {
    EXPECT_EQ(refusal.phase, Phase::Semantic) << refusal.message;
    messages.push_back(refusal.message);
  }
  const std::vector<std::string> expected = {
      "second definition of class 'Line' (a class, enum or protocol is defined once; the first "
      "definition is at 3:7) at 9:7",
      "duplicate member 'RED' in enum 'Light' at 6:1",
      "the first parameter of method 'init' must be self at 4:14",
      "'main' is called with no arguments and cannot take parameters at 1:10",
  };
  EXPECT_EQ(messages, expected);
  EXPECT_EQ(analysis.refusals[1].kind, DiagnosticKind::Duplicate);
  EXPECT_EQ(analysis.refusals[2].kind, DiagnosticKind::Misplaced);
}

// Statements and self where they cannot stand, after the faults of the definitions, in the order
// the generated file holds their code: methods, then functions, then the top level. A loop
// around a definition is not around its body; a function inside a method reads its self.
TEST(Refusals, MisplacedStatementsInTheOrderOfTheGeneratedFile) {
  const ParseResult parsed = parse_source(
      "return 0\n"
      "def f():\n"
      "    for i in range(2):\n"
      "        def g():\n"
      "            continue\n"
      "        break\n"
      "    return self\n"
      "class A:\n"
      "    def m(self):\n"
      "        def h(self):\n"
      "            return 1\n"
      "        def k():\n"
      "            return self\n"
      "        return k\n"
      "while True:\n"
      "    if True:\n"
      "        break\n"
      "continue\n"
      "print(f\"{self.a:>{self.w}}\")\n");
  ASSERT_TRUE(parsed.errors.empty());
  const Analysis analysis = analyze(parsed.program);
  EXPECT_TRUE(analysis.errors.empty());
  std::vector<std::string> messages;
  for (const Diagnostic& refusal : analysis.refusals) {
    EXPECT_EQ(refusal.kind, DiagnosticKind::Misplaced) << refusal.message;
    messages.push_back(refusal.message);
  }
  const std::vector<std::string> expected = {
      "a function defined inside a method cannot take 'self' at 10:15",
      "'continue' outside loop at 5:13",
      "'self' outside method at 7:12",
      "'return' outside function at 1:1",
      "'continue' outside loop at 18:1",
      "'self' outside method at 19:10",
      "'self' outside method at 19:19",
  };
  EXPECT_EQ(messages, expected);
}

// A program that calls main itself may give it parameters.
TEST(Refusals, NoneForAMainTheProgramCallsItself) {
  const ParseResult parsed = parse_source("def main(n):\n    return n\nmain(1)\n");
  ASSERT_TRUE(parsed.errors.empty());
  EXPECT_TRUE(analyze(parsed.program).refusals.empty());
}

}  // namespace
}  // namespace orvalite::semantic
