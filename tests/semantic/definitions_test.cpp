// The model's definitions: what the generator reads of the functions, classes, enums,
// protocols and imports of a program.
#include <gtest/gtest.h>

#include <algorithm>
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


// The method resolution order is Python's: each class before its bases, the bases in the order
// written, a class shared by several bases after all of them; built-in error kinds with their
// own bases, object left out.
TEST(Inheritance, MethodResolutionOrderIsPythons) {
  const ParseResult parsed = parse_source(
      "class O:\n"
      "    def m(self):\n"
      "        return 1\n"
      "class A(O):\n"
      "    def a(self):\n"
      "        return 1\n"
      "class B(O):\n"
      "    def m(self):\n"
      "        return 2\n"
      "class D(A, B, object):\n"
      "    def init(self):\n"
      "        self.d = 1\n"
      "class E(D, KeyError):\n"
      "    def init(self):\n"
      "        self.e = 1\n");
  ASSERT_TRUE(parsed.errors.empty());
  const Analysis analysis = analyze(parsed.program);
  ASSERT_TRUE(analysis.refusals.empty()) << analysis.refusals.front().message;
  const NameMap<ClassDefinition>& classes = analysis.model.definitions.classes;
  EXPECT_EQ(classes.at("D").mro, (std::vector<std::string>{"D", "A", "B", "O"}));
  EXPECT_EQ(classes.at("D").bases, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(classes.at("E").mro,
            (std::vector<std::string>{"E", "D", "A", "B", "O", "KeyError", "LookupError",
                                      "Exception", "BaseException"}));
  EXPECT_FALSE(classes.at("D").is_error);
  EXPECT_TRUE(classes.at("E").is_error);
  // Each method from the nearest class that defines it; the slots of every class.
  std::vector<std::string> methods;
  for (const ClassMethod& method : classes.at("E").resolved_methods) {
    methods.push_back(method.owner + "." + method.name);
  }
  EXPECT_EQ(methods, (std::vector<std::string>{"E.init", "A.a", "B.m"}));
  EXPECT_EQ(classes.at("E").slots, (std::vector<std::string>{"d", "e"}));
  EXPECT_EQ(analysis.model.definitions.parameter_counts.at("E.m"), 0u);
  // super() in B's m, for an instance of E, finds O's; in A's, B's; in O's, nothing.
  const ClassDefinition& e = classes.at("E");
  EXPECT_EQ(e.method_from("B", "m", true, classes)->owner, "O");
  EXPECT_EQ(e.method_from("A", "m", true, classes)->owner, "B");
  EXPECT_FALSE(e.method_from("O", "m", true, classes));
  EXPECT_EQ(e.method_from("D", "__init__", false, classes)->owner, "D");
}

// The faults of class headers, each at the class or base it is about.
TEST(Inheritance, FaultsOfClassHeaders) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"class A:\n    def m(self):\n        return 1\n"
       "class B(A):\n    def m(self):\n        return 2\n"
       "class C(A, B):\n    def m(self):\n        return 3\n",
       "Cannot create a consistent method resolution order (MRO) for bases A, B at 7:7"},
      {"class A(Missing):\n    def m(self):\n        return 1\n",
       "undefined base class 'Missing' at 1:9"},
      {"class A(int):\n    def m(self):\n        return 1\n",
       "a class cannot inherit from 'int': a base is a class of the program, a protocol or an "
       "error kind at 1:9"},
      {"class A:\n    def m(self):\n        return 1\n"
       "class B(A, A):\n    def m(self):\n        return 2\n",
       "duplicate base class A at 4:12"},
      {"class A(B):\n    def m(self):\n        return 1\n"
       "class B(A):\n    def m(self):\n        return 2\n",
       "class 'A' inherits from itself at 1:7"},
  };
  for (const auto& [source, expected] : cases) {
    const ParseResult parsed = parse_source(source);
    ASSERT_TRUE(parsed.errors.empty()) << source;
    const Analysis analysis = analyze(parsed.program);
    ASSERT_FALSE(analysis.refusals.empty()) << source;
    EXPECT_EQ(analysis.refusals.front().message, expected) << source;
  }
}

// What isinstance and issubclass name is decided, and a name that is no type refused with
// Python's words.
TEST(Inheritance, TypeTestsNameTypes) {
  const ParseResult parsed = parse_source(
      "class A(ValueError):\n"
      "    def m(self):\n"
      "        return 1\n"
      "x = 1\n"
      "print(isinstance(x, A), issubclass(A, Exception), issubclass(bool, A))\n"
      "print(isinstance(x, x), issubclass(x, A))\n");
  ASSERT_TRUE(parsed.errors.empty());
  const Analysis analysis = analyze(parsed.program);
  const TypeTests& tests = analysis.model.type_tests;
  ASSERT_EQ(tests.instance_types.size(), 1u);
  EXPECT_EQ(tests.instance_types.begin()->second, (std::vector<std::string>{"A"}));
  std::vector<bool> results;
  for (const auto& [call, result] : tests.subclass_results) results.push_back(result);
  std::sort(results.begin(), results.end());
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
  EXPECT_EQ(messages_of(analysis.errors),
            (std::vector<std::string>{
                "isinstance() arg 2 must be a type, a tuple of types, or a union at 6:21",
                "issubclass() arg 1 must be a class at 6:36"}));
}

// super() stands before the method it calls, inside a method.
TEST(Inheritance, SuperOnlyCallsAMethodInsideAMethod) {
  const ParseResult parsed = parse_source(
      "class A:\n"
      "    def m(self):\n"
      "        s = super()\n"
      "        return super(A, self).m() + super(1).m()\n"
      "super().m()\n");
  ASSERT_TRUE(parsed.errors.empty());
  const Analysis analysis = analyze(parsed.program);
  EXPECT_EQ(messages_of(analysis.errors),
            (std::vector<std::string>{
                "super() stands only before the method it calls, as in super().init(...), at 3:18",
                "super() takes no arguments, or a class and self, at 4:42"}));
  EXPECT_EQ(messages_of(analysis.refusals),
            (std::vector<std::string>{"'super()' outside method at 5:6"}));
}

}  // namespace
}  // namespace orvalite::semantic
