#include <gtest/gtest.h>

#include "codegen/generator.h"
#include "expression_fixture.h"

namespace orvalite::codegen {
namespace {

constexpr auto STATEMENT = GenerationMode::Statement;
constexpr auto ORV = GenerationMode::Orv;
constexpr auto IN_FUNCTION = Place::Function;

// A checked call giving a value of another Go type than any.
std::string checked_as(const std::string& type, const std::string& name, const std::string& call) {
  if (type == "int64") return "runtime.MustInt(" + call + ")";
  return "func() " + type + " { if " + name + ", err := " + call +
         "; err != nil { panic(err) } else { return " + name + " } }()";
}

std::string raising(const std::string& call) {
  return "if _, err := " + call + "; err != nil { panic(err) }";
}

TEST_F(ExpressionTest, PrintInEveryMode) {
  expect_all({
      {"print(\"a\", x)", "runtime.Print(\"a\", x)", IN_FUNCTION, STATEMENT},
      {"print()", "runtime.Print()", IN_FUNCTION, STATEMENT},
      {"print(a + b)",
       "if result, err := runtime.Add(a, b); err != nil { panic(err) } else { "
       "runtime.Print(result) }",
       IN_FUNCTION, STATEMENT},
      {"print(await t)",
       "if result, err := runtime.Await(t); err != nil { panic(err) } else { "
       "runtime.Print(result) }",
       IN_FUNCTION, STATEMENT},
      // Method results are plain values now, wrapped once.
      {"print(obj.describe())",
       "runtime.Print(" + checked("runtime.CallMethod0(obj, \"Describe\", ctx)") + ")", IN_FUNCTION,
       STATEMENT},
      // As a value, print gives None.
      {"print(a + b)",
       "func() any { runtime.Print(" + checked("runtime.Add(a, b)") + "); return nil }()"},
      {"print(x)", "func() (any, error) { runtime.Print(x); return nil, nil }()", IN_FUNCTION, ORV},
  });
}

TEST_F(ExpressionTest, BuiltinFunctions) {
  declared_locals.erase("type");
  expect_all({
      {"input(\"? \")", "runtime.Input(\"? \")"},
      {"input()", "func() (any, error) { return runtime.Input(), nil }()", IN_FUNCTION, ORV},
      {"len(xs)", checked_as("int64", "l", "runtime.Len(xs)")},
      // Every argument reaches the runtime, which reports a wrong count.
      {"len(a, b)", checked_as("int64", "l", "runtime.Len(a, b)")},
      {"len(xs)", "runtime.Len(xs)", IN_FUNCTION, ORV},
      {"len(xs)", raising("runtime.Len(xs)"), IN_FUNCTION, STATEMENT},
      {"str(n)", checked("runtime.ToStr(n)")},
      {"str()", checked("runtime.ToStr()")},
      {"str(n)", "runtime.ToStr(n)", IN_FUNCTION, ORV},
      {"int(s)", checked("runtime.ToInt(s)")},
      {"float(s)", checked("runtime.ToFloat(s)")},
      {"bool(s)", checked("runtime.ToBool(s)")},
      {"abs(x)", checked("runtime.Abs(x)")},
      {"min(a, b)", checked("runtime.Min(a, b)")},
      {"max(xs)", checked("runtime.Max(xs)")},
      {"sum(xs)", checked("runtime.Sum(xs)")},
      {"sorted(xs)", checked("runtime.Sorted(xs)")},
      {"reversed(xs)", checked("runtime.Reversed(xs)")},
      {"list(xs)", checked("runtime.ToList(xs)")},
      {"dict(d)", checked("runtime.ToDict(d)")},
      {"set(xs)", checked("runtime.ToSet(xs)")},
      {"dict.fromkeys(xs, 0)", checked("runtime.DictFromkeys(xs, int64(0))")},
      {"type(x)", checked("runtime.TypeName(x)")},
      {"sorted(xs)", "runtime.Sorted(xs)", IN_FUNCTION, ORV},
      {"range(1, n, 2)", "runtime.Range(int64(1), n, int64(2))"},
      {"range(n)", "func() (any, error) { return runtime.Range(n), nil }()", IN_FUNCTION, ORV},
      {"enumerate(xs)", "runtime.Enumerate(xs)"},
      {"open(\"f.txt\")", checked_as("*runtime.File", "f", "runtime.Open(\"f.txt\")")},
      {"open(name, \"w\", x)", checked_as("*runtime.File", "f", "runtime.Open(name, \"w\", x)")},
      {"open()", checked_as("*runtime.File", "f", "runtime.Open()")},
      {"open(name)", "runtime.Open(name)", IN_FUNCTION, ORV},
  });
}

TEST_F(ExpressionTest, StringFunctions) {
  expect_all({
      {"upper(s)", checked("runtime.StrUpper(s)")},
      {"s.upper()", checked("runtime.StrUpper(s)")},
      {"s.upper()", "runtime.StrUpper(s)", IN_FUNCTION, ORV},
      {"s.pad_left(10, \"*\")", checked("runtime.StrPadLeft(s, int64(10), \"*\")")},
      {"s.pad_left(10, \"*\")", raising("runtime.StrPadLeft(s, int64(10), \"*\")"), IN_FUNCTION,
       STATEMENT},
      {"s.to_snake_case()", checked("runtime.StrToSnakeCase(s)")},
      {"s.is_base64()", checked("runtime.StrIsBase64(s)")},
      {"s.rot13()", checked("runtime.StrRot13(s)")},
      {"s.normalize_whitespace()", checked("runtime.StrNormalizeWhitespace(s)")},
      {"s.at(0)", checked("runtime.StrAt(s, int64(0))")},
      {"xs.reverse()", checked("runtime.StrReverse(xs)")},
      // The table is exact and case-sensitive.
      {"s.Upper()", checked("runtime.CallMethod0(s, \"MꞏUpper\", ctx)")},
      {"\"-\".join(xs)", checked("runtime.StrJoin(\"-\", xs)")},
  });
}

TEST_F(ExpressionTest, ProgramFunctionsAndValues) {
  expect_all({
      {"compute(x)", checked("compute(ctx, x)")},
      {"compute(x)", raising("compute(ctx, x)"), IN_FUNCTION, STATEMENT},
      {"compute(x)", "compute(ctx, x)", IN_FUNCTION, ORV},
      {"main()", checked("orvaliteMain(ctx)")},
      // The program's own function wins over the string function of the same name.
      {"insert(xs, 1)", checked("insert(ctx, xs, int64(1))")},
      // A call with another parameter count is left to the runtime to report.
      {"pair(1, 2)", checked("pair(ctx, int64(1), int64(2))")},
      {"pair(1)", checked("runtime.CallValue(pair, ctx, int64(1))")},
      // Functions held in variables, and calls of any other value.
      {"f(x)", checked("runtime.CallValue(fꞏ, ctx, x)")},
      {"g(1)", checked("runtime.CallValue(globals.v_g, ctx, int64(1))")},
      {"g(1)", checked("runtime.CallValue(globals.v_g, ctx, int64(1))"), Place::TopLevel},
      // A variable named like a built-in is the variable.
      {"type(x)", checked("runtime.CallValue(typeꞏ, ctx, x)")},
      {"handlers[0](x)",
       checked("runtime.CallValue(" + checked("runtime.Index(handlers, int64(0))") + ", ctx, x)")},
      {"compute(1)(2)",
       checked("runtime.CallValue(" + checked("compute(ctx, int64(1))") + ", ctx, int64(2))")},
      {"unknown_fn()", checked("unknown_fn(ctx)")},
  });
}

TEST_F(ExpressionTest, ConstructorsAndErrorKinds) {
  model.definitions.protocols.insert("Shape");
  expect_all({
      {"Point(1, 2)", "Pointꞏꞏnew(ctx, int64(1), int64(2))"},
      {"Point(1, 2)", "Pointꞏꞏnew(ctx, int64(1), int64(2))", IN_FUNCTION, ORV},
      {"Point()", "Pointꞏꞏnew(ctx)", IN_FUNCTION, STATEMENT},
      {"Unknown()", "Unknownꞏꞏnew(ctx)"},
      {"Shape(1)", checked("runtime.CallValue(nil, ctx, int64(1))")},
      // An enum called with a value gives the member of that value.
      {"Color(n)",
       "func() any { if r, err := runtime.ToInt(n); err != nil { panic(err) } else { return "
       "Color(r.(int64)) } }()"},
      // A capitalized function gives one value in mode "orv" too, like a constructor.
      {"Build()", checked("Build(ctx)")},
      {"Build()", checked("Build(ctx)"), IN_FUNCTION, ORV},
      {"ValueError(\"bad\")", "runtime.NewError(\"ValueError\", \"bad\")"},
      {"KeyError()", "runtime.NewError(\"KeyError\")"},
  });
  model.definitions.classes["ValueError"];
  expect_all({{"ValueError(\"bad\")", "ValueErrorꞏꞏnew(ctx, \"bad\")"}});
}

TEST_F(ExpressionTest, MethodCalls) {
  expect_all({
      {"obj.describe()", checked("runtime.CallMethod0(obj, \"Describe\", ctx)")},
      {"obj.describe()", "runtime.CallMethod0(obj, \"Describe\", ctx)", IN_FUNCTION, ORV},
      {"obj.describe()", raising("runtime.CallMethod0(obj, \"Describe\", ctx)"), IN_FUNCTION,
       STATEMENT},
      {"obj.get_name(1)", checked("runtime.CallMethod1(obj, \"Get_name\", ctx, int64(1))")},
      {"math.sqrt(2)", checked("runtime.CallMethod1(globals.v_math, \"Sqrt\", ctx, int64(2))")},
      // A method that a class of the program has, with that count, goes through the dispatcher
      // that calls it directly on instances of such classes.
      {"xs[0].area()", checked("_call1(" + checked("runtime.Index(xs, int64(0))") + ", ctx)")},
      {"obj.area()", raising("_call1(obj, ctx)"), IN_FUNCTION, STATEMENT},
      {"obj.area()", "_call1(obj, ctx)", IN_FUNCTION, ORV},
      {"obj.area(1)", checked("runtime.CallMethod1(obj, \"Area\", ctx, int64(1))")},
      // The class's own methods, even one named like a string function, are called directly.
      {"self.area()", checked("self.Area(ctx)"), Place::Method},
      {"self.count()", checked("self.Count(ctx)"), Place::Method},
      {"self.area()", "self.Area(ctx)", Place::Method, ORV},
      {"self.area()", raising("self.Area(ctx)"), Place::Method, STATEMENT},
      // Other names on self: a string function, a function-valued field, another count.
      {"self.upper()", checked("runtime.StrUpper(self)"), Place::Method},
      {"self.callback(x)", checked("runtime.CallMethod1(self, \"Callback\", ctx, x)"),
       Place::Method},
      {"self.area(1)", checked("runtime.CallMethod1(self, \"Area\", ctx, int64(1))"),
       Place::Method},
  });
}

TEST_F(ExpressionTest, ModuleFunctionsThroughImportedNamesAreCalledDirectly) {
  model.definitions.imported = {{"math", {"math", ""}}, {"root", {"math", "sqrt"}},
                             {"g", {"math", "floor"}}};
  expect_all({
      {"math.sqrt(2)", checked("runtime.MathSqrt.Call(globals.v_math, int64(2))")},
      {"root(x)", checked("runtime.MathSqrt.CallBound(root, x)")},
      // Another count, a function the runtime has no direct call for, a member as the receiver.
      {"math.sqrt(1, 2)",
       checked("runtime.CallMethod2(globals.v_math, \"Sqrt\", ctx, int64(1), int64(2))")},
      {"math.floor(x)", checked("runtime.CallMethod1(globals.v_math, \"Floor\", ctx, x)")},
      {"g.sqrt(x)", checked("runtime.CallMethod1(globals.v_g, \"Sqrt\", ctx, x)")},
  });
}

TEST_F(ExpressionTest, ReturnedValuesArePairs) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"s.upper()", "runtime.StrUpper(s)"},
      {"str(n)", "runtime.ToStr(n)"},
      {"compute(x)", "compute(ctx, x)"},
      {"obj.area()", "_call1(obj, ctx)"},
      {"Point(1, 2)", "Pointꞏꞏnew(ctx, int64(1), int64(2)), nil"},
      {"Build()", checked("Build(ctx)") + ", nil"},
      {"range(3)", "func() (any, error) { return runtime.Range(int64(3)), nil }()"},
      {"await t", "runtime.Await(t)"},
      {"x", "x, nil"},
      {"a + b", checked("runtime.Add(a, b)") + ", nil"},
      {"orv compute()",
       "runtime.NewOrvTask(ctx, func() (any, error) { return compute(ctx) }), nil"},
  };
  for (const auto& [source, expected] : cases) EXPECT_EQ(returned(source), expected) << source;
}

// Method names differing only in their first letter's case, or starting with "_", are
// different exported Go methods; made names never meet a source name.
TEST(GoNames, MethodsConstructorsAndMembersNeverShareAGoName) {
  const std::vector<std::pair<std::string, std::string>> methods = {
      {"init", "Init"},         {"area", "Area"},           {"get_name", "Get_name"},
      {"Area", "M\uA78FArea"}, {"Init", "M\uA78FInit"},   {"_bump", "M\uA78F_bump"},
      {"__x", "M\uA78F__x"},   {"M", "M\uA78FM"},
  };
  for (const auto& [name, expected] : methods) EXPECT_EQ(go_method_name(name), expected) << name;
  EXPECT_EQ(constructor_name("Item"), "Item\uA78F\uA78Fnew");
  EXPECT_EQ(enum_member_constant("Color", "RED"), "Color\uA78FRED");
  EXPECT_EQ(enum_names_table("Color"), "Color\uA78F\uA78Fnames");
  EXPECT_NE(enum_member_constant("Color", "names"), enum_names_table("Color"));
}

}  // namespace
}  // namespace orvalite::codegen
