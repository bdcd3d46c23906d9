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

}  // namespace
}  // namespace orvalite::semantic
