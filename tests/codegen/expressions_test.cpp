#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "codegen/generator.h"
#include "expression_fixture.h"

namespace orvalite::codegen {
namespace {

// The checked form of indexing `object[index]`.
std::string indexed(const std::string& object, const std::string& index) {
  return "runtime.Must(runtime.Index(" + object + ", " + index + "))";
}

TEST_F(ExpressionTest, NamesFollowTheirScope) {
  declared_locals.insert("g2");
  generator.global_names.insert("g2");
  expect_all({
      {"x", "x"},
      {"g", "globals.v_g"},
      // A parameter or local named like a top-level variable is the local.
      {"g2", "g2"},
      {"x", "globals.v_x", Place::TopLevel},
      {"undefined_here", "globals.v_undefined_here", Place::TopLevel},
      // Top-level functions are Go functions in both contexts.
      {"compute", "compute"},
      {"compute", "compute", Place::TopLevel},
      {"main", "orvaliteMain"},
      // A top-level variable that took a function's name is that variable.
      {"shadow", "shadow"},
      {"type", "typeꞏ"},
      {"unknown", "unknown"},
  });
}

TEST_F(ExpressionTest, DefinitionsAndBuiltinsAreValues) {
  const std::string value = "func(ctx *runtime.Ctx, args ...any) (any, error) { ";
  expect_all({
      {"abs", value + "return runtime.Abs(args...) }"},
      {"upper", value + "return runtime.StrUpper(args...) }", Place::TopLevel},
      {"len", value + "return runtime.Len(args...) }"},
      {"range", value + "return func() (any, error) { return runtime.Range(args...), nil }() }"},
      {"print",
       value + "return func() (any, error) { runtime.Print(args...); return nil, nil }() }"},
      {"open", value + "return runtime.Open(args...) }"},
      {"Point", value + "return Pointꞏꞏnew(ctx, args...), nil }"},
      {"Color", "&[]any{ColorꞏRed, ColorꞏGREEN}"},
      // `raise ValueError` raises the kind itself.
      {"ValueError", "runtime.NewError(\"ValueError\")"},
  });
}

TEST_F(ExpressionTest, Literals) {
  expect_all({
      {"42", "int64(42)"},
      {"0", "int64(0)"},
      {"9223372036854775807", "int64(9223372036854775807)"},
      {"2.0", "float64(2)"},
      {"0.5", "float64(0.5)"},
      {"0.1", "float64(0.1)"},
      {"1000000000000000000000.0", "float64(1000000000000000000000)"},
      {"0.0000001", "float64(0.0000001)"},
      {"123456.789", "float64(123456.789)"},
      {"0." + std::string(323, '0') + "5", "float64(0." + std::string(323, '0') + "5)"},
      {"True", "true"},
      {"False", "false"},
      {"None", "nil"},
      {"\"a\\tb\"", "\"a\\tb\""},
  });
}

TEST_F(ExpressionTest, Operators) {
  expect_all({
      {"not x", "!runtime.IsTruthy(x)"},
      {"not not x", "!!runtime.IsTruthy(x)"},
      {"not a < b", "!runtime.MustBool(runtime.Less(a, b))"},
      {"-x", checked("runtime.Negate(x)")},
      {"+x", checked("runtime.Positive(x)")},
      {"a + b", checked("runtime.Add(a, b)")},
      {"a - b", checked("runtime.Sub(a, b)")},
      {"a * b", checked("runtime.Mul(a, b)")},
      {"a / b", checked("runtime.Div(a, b)")},
      {"a // b", checked("runtime.FloorDiv(a, b)")},
      {"a % b", checked("runtime.Mod(a, b)")},
      {"a ** b", checked("runtime.Pow(a, b)")},
      {"a == b", checked("runtime.Equal(a, b)")},
      {"a != b", checked("runtime.NotEqual(a, b)")},
      {"a < b", checked("runtime.Less(a, b)")},
      {"a > b", checked("runtime.Greater(a, b)")},
      {"a <= b", checked("runtime.LessEqual(a, b)")},
      {"a >= b", checked("runtime.GreaterEqual(a, b)")},
      {"~x", checked("runtime.Invert(x)")},
      {"a & b", checked("runtime.BitAnd(a, b)")},
      {"a | b", checked("runtime.BitOr(a, b)")},
      {"a ^ b", checked("runtime.BitXor(a, b)")},
      {"a << b", checked("runtime.LeftShift(a, b)")},
      {"a >> b", checked("runtime.RightShift(a, b)")},
      // A chain of comparisons stops at the first comparison that fails; a variable or a
      // constant between two of them is read twice, anything else once, into a variable.
      {"a < b == c",
       "any((runtime.MustBool(runtime.Less(a, b)) && runtime.MustBool(runtime.Equal(b, c))))"},
      {"a in b is not None not in c",
       "any((runtime.In(a, b) && !runtime.Is(b, nil) && !runtime.In(nil, c)))"},
      {"a < b[0] in c",
       "any(func() bool { _cmp0 := any(a); _cmp1 := any(" + checked("runtime.Index(b, int64(0))") +
           "); if !runtime.MustBool(runtime.Less(_cmp0, _cmp1)) { return false }; _cmp2 := "
           "any(c); return runtime.In(_cmp1, _cmp2) }())"},
      // Arithmetic on arithmetic keeps the ints in between unboxed; other operators, and an
      // operation with an awaited operand, end the chain.
      {"a + b * c",
       "runtime.Box(runtime.AddN(runtime.N(a), runtime.MulN(runtime.N(b), runtime.N(c))))"},
      {"(a - 1) // (b % 2) * -c",
       "runtime.Box(runtime.MulN(runtime.FloorDivN(runtime.SubN(runtime.N(a), "
       "runtime.N(int64(1))), "
       "runtime.ModN(runtime.N(b), runtime.N(int64(2)))), runtime.N(" +
           checked("runtime.Negate(c)") + ")))"},
      {"a * b / c + d ** 2",
       checked("runtime.Add(" + checked("runtime.Div(" + checked("runtime.Mul(a, b)") + ", c)") +
               ", " + checked("runtime.Pow(d, int64(2))") + ")")},
      {"(a + b < c) + 1",
       checked("runtime.Add(" + checked("runtime.Less(" + checked("runtime.Add(a, b)") + ", c)") +
               ", int64(1))")},
      {"x in items", "runtime.Contains(items, x)"},
      // `and` and `or` give a bool and evaluate the right side only when needed.
      {"a and b", "(runtime.IsTruthy(a) && runtime.IsTruthy(b))"},
      {"None or 5", "(runtime.IsTruthy(nil) || runtime.IsTruthy(int64(5)))"},
      {"a and b or c", "((runtime.IsTruthy(a) && runtime.IsTruthy(b)) || runtime.IsTruthy(c))"},
      // A comparison among truths is tested as its own bool.
      {"x == 1 or not (await t) < 2",
       // x is read through a call, so that Go reads it before the await.
       "(runtime.MustBool(runtime.Equal(runtime.Pin(x), int64(1))) || !runtime.IsTruthy(func() "
       "any { left := " +
           checked("runtime.Await(t)") +
           "; if result, err := runtime.Less(left, int64(2)); err != nil { panic(err) } else { "
           "return result } }()))"},
  });
}

// Go may read a plain variable operand after the calls that follow it; a variable read before
// code that may change it is read through runtime.Pin, a call, which Go makes in order.
TEST_F(ExpressionTest, OperandsAreReadLeftToRight) {
  expect_all({
      {"g + compute()",
       checked("runtime.Add(runtime.Pin(globals.v_g), " + checked("compute(ctx)") + ")")},
      {"compute() + g", checked("runtime.Add(" + checked("compute(ctx)") + ", globals.v_g)")},
      {"[x, f\"{g}\", g]",
       "&[]any{runtime.Pin(x), fmt.Sprintf(\"%s\", runtime.Format(globals.v_g, \"\")), "
       "globals.v_g}"},
      {"g in compute()", "runtime.In(runtime.Pin(globals.v_g), " + checked("compute(ctx)") + ")"},
      {"g in xs", "runtime.Contains(xs, globals.v_g)"},
      {"[g, compute()]", "&[]any{runtime.Pin(globals.v_g), " + checked("compute(ctx)") + "}",
       Place::TopLevel},
  });
}

TEST_F(ExpressionTest, AwaitedOperandsAreHoisted) {
  const std::string await_t = checked("runtime.Await(t)");
  const std::string await_a = checked("runtime.Await(a)");
  const std::string await_b = checked("runtime.Await(b)");
  expect_all({
      {"await t", await_t},
      {"(await t) * 2", "func() any { left := " + await_t +
                            "; if result, err := runtime.Mul(left, int64(2)); err != nil { "
                            "panic(err) } else { return result } }()"},
      {"(await a) + (await b)", "func() any { left := " + checked("runtime.Await(runtime.Pin(a))") +
                                    "; right := " + await_b +
                                    "; if result, err := runtime.Add(left, right); err != nil { "
                                    "panic(err) } else { return result } }()"},
      {"(await t) * 2 + 1",
       checked("runtime.Add(func() any { left := " + await_t +
               "; if result, err := runtime.Mul(left, int64(2)); err != nil { panic(err) } else { "
               "return result } }(), int64(1))")},
      // Operands are read left to right: x before the await, as Python reads them.
      {"x in (await t)", "runtime.In(runtime.Pin(x), " + await_t + ")"},
      {"x + (await t)", "func() any { left := runtime.Pin(x); right := " + await_t +
                            "; if result, err := runtime.Add(left, right); err != nil { "
                            "panic(err) } else { return result } }()"},
  });
}

TEST_F(ExpressionTest, Containers) {
  expect_all({
      {"[]", "&[]any{}"},
      {"[1, 2.5, \"a\", None, True]", "&[]any{int64(1), float64(2.5), \"a\", nil, true}"},
      {"[[x]]", "&[]any{&[]any{x}}"},
      {"{}", "runtime.NewDict()"},
      {"{1, name}", "runtime.SetOf(int64(1), name)"},
      {"{\"a b\": x}", "runtime.DictOf(\"a b\", x)"},
      // Keys keep their kind; a name key reads the variable.
      {"{1: \"one\", name: 2, g: 3}",
       "runtime.DictOf(int64(1), \"one\", name, int64(2), globals.v_g, int64(3))"},
      // A repeated key is stored twice, so the later value wins.
      {"{\"a\": 1, \"a\": 2}", "runtime.DictOf(\"a\", int64(1), \"a\", int64(2))"},
  });
}

// `element(i)` for each i below `count`, apart by `separator`, inside `open` and `close`.
std::string joined(std::string_view open, int count, const std::function<std::string(int)>& element,
                   std::string_view close, std::string_view separator = ", ") {
  std::string text(open);
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += separator;
    text += element(i);
  }
  return text + std::string(close);
}

TEST_F(ExpressionTest, LargeLiteralsOfConstantsAtEveryDepthAreReadFromOneText) {
  const auto n = [](int i) { return std::to_string(i); };
  const auto pair_row = [&](int i) { return "[" + n(i) + ", \"a\"]"; };
  const auto pair_text = [&](int i) { return "[2;i" + n(i) + ";s1:a"; };
  const auto one_row = [&](int i) { return "[" + n(i) + "]"; };
  expect_all({
      // 86 rows of two are 258 values: past the 256 of a literal written in Go.
      {joined("[", 86, pair_row, "]"),
       "runtime.ConstantList(\"" + joined("[86;", 86, pair_text, "", "") + "\")"},
      // 128 rows of one are 256 values and stay Go composite literals.
      {joined("[", 128, one_row, "]"),
       joined(
           "&[]any{", 128, [&](int i) { return "&[]any{int64(" + n(i) + ")}"; }, "}")},
      // One name among them: every row that holds only constants is still a Go literal.
      {joined("[", 85, pair_row, ", [x, \"a\"]]"),
       joined(
           "&[]any{", 85, [&](int i) { return "&[]any{int64(" + n(i) + "), \"a\"}"; },
           ", &[]any{x, \"a\"}}")},
      // Keys of any constant, lists and dicts as values, signs, empty containers, and a
      // repeated key: the runtime reads keys by the rule of every dict literal.
      {joined(
           "{", 65, [&](int i) { return n(i) + ": [-2.5, True, None, {}, {\"e\": []}]"; },
           ", 0: False}"),
       "runtime.ConstantDict(\"" +
           joined(
               "{66;", 65, [&](int i) { return "i" + n(i) + ";[5;f-2.5;TN{0;{1;s1:e[0;"; }, "",
               "") +
           "i0;F\")"},
  });
}

TEST_F(ExpressionTest, IndexingEvaluatesObjectThenIndexOnce) {
  expect_all({
      {"xs[0]", indexed("xs", "int64(0)")},
      {"d[\"k\"]", indexed("d", "\"k\"")},
      {"g[\"k\"]", indexed("globals.v_g", "\"k\"")},
  });
}

TEST_F(ExpressionTest, Members) {
  expect_all({
      {"Color.Red", "ColorꞏRed"},
      {"Color.GREEN", "ColorꞏGREEN"},
      {"Color.Red", "ColorꞏRed", Place::TopLevel},
      {"p.age", "runtime.GetField(p, \"age\")"},
      {"math.pi", "runtime.GetField(globals.v_math, \"pi\")"},
      // An attribute that some class keeps in a slot goes through a type switch on those classes.
      {"RED.x", "_get1(RED)"},
      {"p.x", "_get1(p)"},
      // Attributes that the class's methods assign have slots, read once assigned; others are
      // looked up by name. Either is a method read as a value, or an AttributeError, when the
      // instance lacks it.
      {"self.y", "runtime.SlotValue(self.a_y, self.assigned[0]&(1<<1) != 0, self, \"y\")",
       Place::Method},
      {"self.name", "runtime.GetField(self, \"name\")", Place::Method},
      {"self.owner.name", "runtime.GetField(runtime.GetField(self, \"owner\"), \"name\")",
       Place::Method},
      // A method through its class; a string function's name read from a string binds it.
      {"Point.area", "runtime.ClassMethod((*Point)(nil), \"Point\", \"area\")"},
      {"s.upper", "runtime.GetFunctionField(s, \"upper\", runtime.StrUpper)"},
      {"xs[0].name", "runtime.GetField(" + indexed("xs", "int64(0)") + ", \"name\")"},
  });
}

TEST_F(ExpressionTest, MisplacedNamesAreReported) {
  expect_all({
      {"Color.Blue", "error: 'Color' has no member 'Blue' at 1:7"},
      {"Point.perimeter", "error: class 'Point' has no method 'perimeter' at 1:7"},
  });
}

TEST_F(ExpressionTest, TasksEvaluateTheirInputsWhenStarted) {
  expect_all({
      {"orv compute()", "runtime.NewOrvTask(ctx, func() (any, error) { return compute(ctx) })"},
      {"orv compute(x, 1)",
       "runtime.NewOrvTask(ctx, func() func() (any, error) { _args := []any{x, int64(1)}; return "
       "func() (any, error) { return compute(ctx, _args[0], _args[1]) } }())"},
      {"orv obj.run(x)",
       "runtime.NewOrvTask(ctx, func() func() (any, error) { _args := []any{obj, x}; return "
       "func() (any, error) { return runtime.CallMethod1(_args[0], \"Run\", ctx, _args[1]) } }())"},
      {"orv f(x)",
       "runtime.NewOrvTask(ctx, func() func() (any, error) { _args := []any{fꞏ, x}; return "
       "func() (any, error) { return runtime.CallValue(_args[0], ctx, _args[1]) } }())"},
      {"orv Point(1)",
       "runtime.NewOrvTask(ctx, func() func() (any, error) { _args := []any{int64(1)}; return "
       "func() (any, error) { return Pointꞏꞏnew(ctx, _args[0]), nil } }())"},
      {"orv s.upper()",
       "runtime.NewOrvTask(ctx, func() func() (any, error) { _args := []any{s}; return "
       "func() (any, error) { return runtime.StrUpper(_args[0]) } }())"},
      {"orv x", "runtime.NewOrvTask(ctx, func() (any, error) { return x, nil })"},
  });
}

TEST_F(ExpressionTest, ModeMattersOnlyForTheCallItself) {
  expect_all({
      {"a + b", checked("runtime.Add(a, b)"), Place::Function, GenerationMode::Orv},
      {"[compute()]", "&[]any{" + checked("compute(ctx)") + "}", Place::Function,
       GenerationMode::Statement},
  });
}

TEST_F(ExpressionTest, GeneratedExpressionIsAppendedToTheCurrentLine) {
  generator.writer.reset(0);
  generator.writer.write("x := ");
  generator.generate_expression(*parse_expression_text("[1]"), false);
  EXPECT_EQ(generator.writer.take(), "x := &[]any{int64(1)}");
}

}  // namespace
}  // namespace orvalite::codegen
