// Statements in both contexts: each case is a short program and the exact Go lines of one of its
// functions (or of the Go main for top-level code). Expressions are kept to names and literals so
// that the statement's own lines are what is checked.

#include <gtest/gtest.h>

#include <string>

#include "go_text.h"

namespace orvalite {
namespace {

using testing_go::body_of;
using testing_go::go_text;
using testing_go::tabs;
using testing_go::without_depth_counting;

// One row of the CASES table, filled by position, so the order of the fields is the order of the
// four literals in a row. The fields are plain pointers: copying a row copies addresses and not
// text, which is fine while the texts are string literals, since those live as long as the
// process. A row built from a temporary std::string would leave gtest with a dangling pointer,
// because the rows are copied when the suite is registered and read later, when the tests run.
struct StatementCase {
  // Becomes the last part of the test's full name, as in
  // Statements/StatementGolden.WritesExpectedGo/Unpacking. gtest takes only letters, digits and
  // underscores there and refuses two equal names in one instantiation, so a name with a space or
  // a hyphen, or one copied from another row, stops the test program while it registers its tests
  // rather than failing a single case.
  const char* name;
  const char* source;
  // Matched as a prefix right after a line break, and the first such line wins. "func run("
  // therefore finds the function whatever its parameters are, and the signature itself is not
  // compared. A method needs its receiver and its Go spelling, as in "func (self *P) Set(" for
  // `set`, and top-level code is found under "func main() {". When no line matches, body_of
  // returns a sentence saying so, and that sentence is what the comparison then shows.
  const char* header;  // the Go line that opens the checked function
  // The text starts on the line after the opening quote, because tabs() drops one leading line
  // break, and it ends with a line break, because body_of keeps the one before the closing brace.
  // Four spaces at the start of a line stand for one tab. The lines in the main() cases that hold
  // just four spaces stand for a line with a single tab, so an editor that strips trailing blanks
  // breaks those cases. Write `return X` where the generated function has `return
  // runtime.Leave(X)`, and leave out the lines that count depth.
  const char* expected;
};

// Holds no state of its own; it ties the parameter type to the suite name that TEST_P and
// INSTANTIATE_TEST_SUITE_P both have to use. Each row of CASES runs as a separate test with a new
// fixture object, so one wrong row does not hide the result of the next, and a single row can be
// run by its name with a gtest filter.
class StatementGolden : public testing::TestWithParam<StatementCase> {};

// A row goes through parsing, analysis and generation in go_text, then one function is cut out and
// compared as a whole. If generation fails, go_text returns a one-line "error: ..." text in which
// no Go line can be found, so the failure reads "no line starts with func run(" and not the
// generator's message; print go_text(c.source) to see the cause. A parse error is added as a
// failure of its own and the test carries on with what was parsed.
TEST_P(StatementGolden, WritesExpectedGo) {
  // A reference is enough: gtest owns the parameter and keeps it for as long as the test body
  // runs.
  const StatementCase& c = GetParam();
  // The calls nest in a fixed order. body_of cuts first, since it needs the function's opening
  // line and the closing brace at the start of a line; without_depth_counting then works on the
  // body alone. A line `return runtime.Leave(nil, nil)` has 30 characters, of which the first 21
  // are the prefix and the last is the parenthesis, so the 8 between them stay and the line
  // becomes `return nil, nil` with its tabs kept. The comparison is exact: order of declarations,
  // numbers of temporaries and blank lines all count.
  EXPECT_EQ(without_depth_counting(body_of(go_text(c.source), c.header)), tabs(c.expected));
}

// Every function counts its calls, and gives its depth back when it returns; a try statement
// puts back the depth where it starts when it catches an error that left calls unreturned.
TEST(RecursionLimit, FunctionsCountTheirCalls) {
  // The body is compared without without_depth_counting, which would remove the very lines checked
  // here. The return inside the try leaves only the closure, so it sets _ctl1 to 1 and stores its
  // values, and runtime.Leave is called once, by the function itself, after the closure ends.
  // _depth is read before the deferred handler is set up, and the handler restores it ahead of
  // matching the error, so the except body runs at the depth of the try. Of two returns in a row,
  // the first belongs to the source's return statement and the second closes the clause or the try
  // body.
  EXPECT_EQ(body_of(go_text(R"(
def down(n):
    if n == 0:
        return
    try:
        return down(n - 1)
    except RecursionError:
        return 0
)"),
                    "func down("),
            tabs(R"(
    runtime.Enter()
    if runtime.MustBool(runtime.Equal(n, int64(0))) {
        return runtime.Leave(nil, nil)
    }
    if _res1, _err1, _ctl1 := func() (_res1 any, _err1 error, _ctl1 int) {
        _depth := runtime.Depth()
        defer func() {
            if r := recover(); r != nil {
                runtime.RestoreDepth(_depth)
                if err, ok := runtime.ExceptionMatches(r, "RecursionError"); ok {
                    _ = err
                    _ctl1 = 1
                    _res1, _err1 = int64(0), nil
                    return
                    return
                } else {
                    panic(r)
                }
            }
        }()
        _ctl1 = 1
        _res1, _err1 = runtime.Must(down(ctx, runtime.Must(runtime.Sub(n, int64(1))))), nil
        return
        return
    }(); _ctl1 == 1 {
        return runtime.Leave(_res1, _err1)
    }
    return runtime.Leave(nil, nil)
)"));
}

// Some numbers run through the rows. _loopN, _unpackN and loop labels draw on one count within a
// function: Unpacking has _unpack1, _loop2, _unpack3, so a loop added in front renumbers what
// follows. Closures that return results count apart, as _res1 beside _loop1 shows. In _ctlN, 1
// means return, 2 break and 3 continue; 0, Go's zero value, means the body ended normally and
// execution goes on after the closure. An inner closure's code is passed outward by setting the
// outer _ctl. The `_ = x` after a declaration is there because Go rejects an unused local
// variable.
const StatementCase CASES[] = {
    {"LocalsDeclareOnceAndParametersAreLocals", R"(
def run(n):
    y = n
    y = 1
    n = 2
)",
     "func run(", R"(
    var y any = n
    _ = y
    y = int64(1)
    n = int64(2)
    return nil, nil
)"},
    {"NamesFirstBoundInBlocksAreDeclaredAtTheTop", R"(
def run(c):
    if c:
        a = 1
    else:
        a = 2
    b = a
    return b
)",
     "func run(", R"(
    var a any
    _ = a
    if runtime.IsTruthy(c) {
        a = int64(1)
    } else {
        a = int64(2)
    }
    var b any = a
    _ = b
    return b, nil
)"},
    // A function that reads a top-level variable before assigning it writes that variable; one
    // that assigns the name first has a local of its own.
    {"FunctionsWriteTopLevelNamesReadFirst", R"(
total = 0
def run(total2):
    total = total + total2
)",
     "func run(", R"(
    globals.v_total = runtime.Must(runtime.Add(globals.v_total, total2))
    return nil, nil
)"},
    {"FunctionsOwnNamesAssignedFirst", R"(
total = 0
def run(total2):
    total = total2
)",
     "func run(", R"(
    var total any = total2
    _ = total
    return nil, nil
)"},
    {"TopLevelBindingsLiveInGlobals", R"(
x = 1
for i in [x]:
    x = i
)",
     "func main() {", R"(
    // Initialize concurrency context
    ctx := runtime.NewCtx()
    defer ctx.Cancel()
    
    // Execute top-level statements
    globals.v_x = int64(1)
    for _loop1 := runtime.Iterate(&[]any{globals.v_x}); _loop1.Next(); {
        globals.v_i = _loop1.Value
        globals.v_x = globals.v_i
    }
    
)"},
    // A read that some path reaches with nothing bound checks for runtime.Unbound; one that
    // every path reaches bound is a plain read.
    {"ReadsThatMayFindNothingBoundCheck", R"(
def run(flag):
    if flag:
        a = 1
        print(a)
    else:
        a = 2
    print(a)
    if flag:
        b = 1
    return b
)",
     "func run(", R"(
    var a any
    _ = a
    var b any = runtime.Unbound
    _ = b
    if runtime.IsTruthy(flag) {
        a = int64(1)
        runtime.Print(a)
    } else {
        a = int64(2)
    }
    runtime.Print(a)
    if runtime.IsTruthy(flag) {
        b = int64(1)
    }
    return runtime.CheckLocal(b, "b"), nil
)"},
    {"LoopVariablesOutliveTheLoop", R"(
g = 0
def run(xs, n):
    for x in xs:
        pass_ = x
    for n in xs:
        pass_ = n
    for _ in xs:
        pass_ = 0
    for g in xs:
        pass_ = g
    return x
)",
     "func run(", R"(
    var x any = runtime.Unbound
    _ = x
    var pass_ any
    _ = pass_
    var g any
    _ = g
    for _loop1 := runtime.Iterate(xs); _loop1.Next(); {
        x = _loop1.Value
        pass_ = x
    }
    for _loop2 := runtime.Iterate(xs); _loop2.Next(); {
        n = _loop2.Value
        pass_ = n
    }
    for _loop3 := runtime.Iterate(xs); _loop3.Advance(); {
        pass_ = int64(0)
    }
    for _loop4 := runtime.Iterate(xs); _loop4.Next(); {
        g = _loop4.Value
        pass_ = g
    }
    return runtime.CheckLocal(x, "x"), nil
)"},
    // Loops over enumerate and zip walk their iterables; `pair`, read only as its halves inside
    // its loop, gets no pair. `p` is read whole, `q` after its loop: both get their pairs.
    {"LoopsOverEnumerateAndZip", R"(
def run(xs, ys):
    for pair in enumerate(xs, 1):
        print(pair[0], pair[1])
    for p in zip(xs, ys):
        print(p)
    for q in zip(xs, ys):
        print(q[1])
    return q[0]
)",
     "func run(", R"(
    var pair any
    _ = pair
    var p any
    _ = p
    var q any = runtime.Unbound
    _ = q
    for _loop1 := runtime.IterateEnumerate(xs, int64(1)); _loop1.NextPair(); {
        runtime.Print(_loop1.First, _loop1.Second)
    }
    for _loop2 := runtime.IterateZip(xs, ys); _loop2.Next(); {
        p = _loop2.Value
        runtime.Print(p)
    }
    for _loop3 := runtime.IterateZip(xs, ys); _loop3.Next(); {
        q = _loop3.Value
        runtime.Print(runtime.Must(runtime.Index(q, int64(1))))
    }
    return runtime.Must(runtime.Index(runtime.CheckLocal(q, "q"), int64(0))), nil
)"},
    // A swap puts its values in temporaries and makes no tuple; a loop of enumerate unpacked
    // into two stores the halves of each pair; any other unpacking takes its values from the
    // runtime, all read before the first store.
    {"Unpacking", R"(
def run(a, b, rows):
    a, b = b, a
    for i, x in enumerate(rows):
        print(i, x)
    first, *rest = rows
    return first
)",
     "func run(", R"(
    var i any
    _ = i
    var x any
    _ = x
    _unpack1_0 := any(b)
    _unpack1_1 := any(a)
    a = _unpack1_0
    b = _unpack1_1
    for _loop2 := runtime.IterateEnumerate(rows); _loop2.NextPair(); {
        i = _loop2.First
        x = _loop2.Second
        runtime.Print(i, x)
    }
    _unpack3 := runtime.UnpackStarred(rows, 1, 0)
    _unpack3_0, _unpack3_1 := _unpack3[0], _unpack3[1]
    var first any = _unpack3_0
    _ = first
    var rest any = _unpack3_1
    _ = rest
    return first, nil
)"},
    // `seed` and `total` only ever hold ints: Go int64s, boxed where a value is read, and so
    // does `count`, the variable of a loop over a range read only inside it. `ratio` is also
    // given a float, `late` is first bound inside the loop, and `kept` is read after its loop;
    // they stay values. Nothing reads `i`, so the loop makes no value of it.
    {"IntLocalsAreGoInts", R"(
def run(n):
    seed = 7
    total = -seed
    ratio = 1
    for i in range(n):
        seed = (seed * 75 + 74) % 65537
        total = total + seed // 2 - 1
        late = seed
        if seed < total:
            ratio = 0.5
    for count in range(3):
        print(count)
    for kept in range(2):
        pass_ = 0
    print(seed % 10, total, kept, str(total), [1, 2][seed % 2])
    return late + ratio
)",
     "func run(", R"(
    var i any
    _ = i
    var late any = runtime.Unbound
    _ = late
    var count int64
    _ = count
    var kept any = runtime.Unbound
    _ = kept
    var pass_ any
    _ = pass_
    var seed int64 = int64(7)
    _ = seed
    var total int64 = runtime.NegInt(seed)
    _ = total
    var ratio any = int64(1)
    _ = ratio
    for _loop1 := runtime.IterateRange(n); _loop1.Advance(); {
        seed = runtime.ModInt(runtime.AddInt(runtime.MulInt(seed, int64(75)), int64(74)), int64(65537))
        total = runtime.SubInt(runtime.AddInt(total, runtime.FloorDivInt(seed, int64(2))), int64(1))
        late = runtime.Int(seed)
        if (seed < total) {
            ratio = float64(0.5)
        }
    }
    for _loop2 := runtime.IterateRange(int64(3)); _loop2.NextInt(); {
        count = _loop2.Int
        runtime.Print(runtime.Int(count))
    }
    for _loop3 := runtime.IterateRange(int64(2)); _loop3.Next(); {
        kept = _loop3.Value
        pass_ = int64(0)
    }
    runtime.Print(runtime.Int(runtime.ModInt(seed, int64(10))), runtime.Int(total), runtime.CheckLocal(kept, "kept"), runtime.IntText(total), runtime.IndexInt(&[]any{int64(1), int64(2)}, runtime.ModInt(seed, int64(2))))
    return runtime.Must(runtime.Add(runtime.CheckLocal(late, "late"), ratio)), nil
)"},
    // The bitwise operators and `~` keep ints Go int64s; a chain of comparisons of ints reads
    // each operand once, as an int64, and compares no further than the first that fails.
    {"IntLocalsThroughBitwiseAndChains", R"(
def run(n):
    mask = 7
    for i in range(n):
        mask = (mask << 1 ^ ~mask >> 2) & 255 | i
        if 0 < mask <= len(n) < 9:
            print(mask)
    return mask
)",
     "func run(", R"(
    var i int64
    _ = i
    var mask int64 = int64(7)
    _ = mask
    for _loop1 := runtime.IterateRange(n); _loop1.NextInt(); {
        i = _loop1.Int
        mask = runtime.OrInt(runtime.AndInt(runtime.XorInt(runtime.LeftShiftInt(mask, int64(1)), runtime.RightShiftInt(runtime.InvertInt(mask), int64(2))), int64(255)), i)
        if func() bool { _cmp0 := int64(0); _cmp1 := mask; if !(_cmp0 < _cmp1) { return false }; _cmp2 := runtime.MustInt(runtime.Len(n)); if !(_cmp1 <= _cmp2) { return false }; _cmp3 := int64(9); return (_cmp2 < _cmp3) }() {
            runtime.Print(runtime.Int(mask))
        }
    }
    return runtime.Int(mask), nil
)"},
    {"IfElifElseAndWhileWithBreakContinue", R"(
def run(a, b):
    while a and a != b:
        if a:
            break
        elif b <= a:
            continue
        elif None:
            a = b
        else:
            return a
)",
     "func run(", R"(
    for (runtime.IsTruthy(a) && runtime.MustBool(runtime.NotEqual(a, b))) {
        if runtime.IsTruthy(a) {
            break
        } else if runtime.MustBool(runtime.LessEqual(b, a)) {
            continue
        } else if runtime.IsTruthy(nil) {
            a = b
        } else {
            return a, nil
        }
    }
    return nil, nil
)"},
    {"ReturnAsLastStatementEndsTheFunction", R"(
def run():
    return
)",
     "func run(", R"(
    return nil, nil
)"},
    {"StatementsAfterReturnStillEndWithReturn", R"(
def run(a):
    return a
    a = 1
)",
     "func run(", R"(
    return a, nil
    a = int64(1)
    return nil, nil
)"},
    {"BareExpressionsAndAttributeAssignments", R"(
class P:
    def set(self, other, v):
        "doc"
        other
        self.x = v
        other.y = v
)",
     "func (self *P) Set(", R"(
    _ = any("doc")
    _ = any(other)
    self.a_x = vꞏ
    self.assigned[0] |= 1 << 0
    runtime.SetField(other, "y", vꞏ)
    return nil, nil
)"},
    {"MatchLiteralCaptureAndUnreachableCases", R"(
def run(x):
    match x:
        case 1:
            return 1
        case y:
            return y
        case 2:
            return 2
)",
     "func run(", R"(
    var y any
    _ = y
    switch _matchSubject := x; {
    case func() bool { r, _ := runtime.Equal(_matchSubject, int64(1)); return r }():
        return int64(1), nil
    default:
        y = _matchSubject
        return y, nil
    }
    return nil, nil
)"},
    {"MatchWithOnlyAWildcardDoesNotKeepTheSubject", R"(
def run(x):
    match x:
        case _:
            return 0
)",
     "func run(", R"(
    switch _ = x; {
    default:
        return int64(0), nil
    }
    return nil, nil
)"},
    {"UnreachableCasesAreNotWrittenNorLabelTheLoop", R"(
def run(xs):
    while xs:
        match xs:
            case _:
                xs = 0
            case 1:
                break
)",
     "func run(", R"(
    for runtime.IsTruthy(xs) {
        switch _ = xs; {
        default:
            xs = int64(0)
        }
    }
    return nil, nil
)"},
    {"BreakInsideMatchLeavesTheLabelledLoop", R"(
def run(xs):
    for x in xs:
        match x:
            case 1:
                break
            case _:
                continue
)",
     "func run(", R"(
    var x any
    _ = x
    _loop1:
    for _loop2 := runtime.Iterate(xs); _loop2.Next(); {
        x = _loop2.Value
        switch _matchSubject := x; {
        case func() bool { r, _ := runtime.Equal(_matchSubject, int64(1)); return r }():
            break _loop1
        default:
            continue
        }
    }
    return nil, nil
)"},
    {"BreakInsideMatchInsideTryLeavesThroughItsCode", R"(
def run(xs):
    for x in xs:
        try:
            match x:
                case 1:
                    break
        finally:
            xs = 0
)",
     "func run(", R"(
    var x any
    _ = x
    for _loop1 := runtime.Iterate(xs); _loop1.Next(); {
        x = _loop1.Value
        if _, _, _ctl1 := func() (_res1 any, _err1 error, _ctl1 int) {
            defer func() {
                xs = int64(0)
            }()
            switch _matchSubject := x; {
            case func() bool { r, _ := runtime.Equal(_matchSubject, int64(1)); return r }():
                _ctl1 = 2
                return
            }
            return
        }(); _ctl1 == 2 {
            break
        }
    }
    return nil, nil
)"},
    {"TryClausesDoNotTakeErrorsOfTheElseBody", R"(
def run(a):
    try:
        a = 1
    except ValueError as e:
        a = e
    except:
        raise
    else:
        a = 2
)",
     "func run(", R"(
    var e any
    _ = e
    func() {
        _inElse := false
        defer func() {
            if _inElse {
                return
            }
            if r := recover(); r != nil {
                if err, ok := runtime.ExceptionMatches(r, "ValueError"); ok {
                    _ = err
                    e = err
                    a = e
                    return
                } else if true {
                    panic(r)
                    return
                } else {
                    panic(r)
                }
            }
        }()
        a = int64(1)
        // else block
        _inElse = true
        a = int64(2)
    }()
    return nil, nil
)"},
    {"TryWithoutClausesDropsTheError", R"(
def run(a):
    try:
        a = 1
)",
     "func run(", R"(
    func() {
        defer func() {
            if r := recover(); r != nil {
            }
        }()
        a = int64(1)
    }()
    return nil, nil
)"},
    {"FinallyRunsFirstDeferredAndLetsErrorsGoOn", R"(
def run(a):
    try:
        a = 1
    finally:
        a = 2
)",
     "func run(", R"(
    func() {
        defer func() {
            a = int64(2)
        }()
        a = int64(1)
    }()
    return nil, nil
)"},
    {"FinallyThatReturnsDropsTheErrorInFlight", R"(
def run(xs):
    try:
        xs = 1
    finally:
        return xs
)",
     "func run(", R"(
    if _res1, _err1, _ctl1 := func() (_res1 any, _err1 error, _ctl1 int) {
        defer func() {
            _pending := recover()
            _ctl1 = 1
            _res1, _err1 = xs, nil
            return
            if _pending != nil {
                panic(_pending)
            }
        }()
        xs = int64(1)
        return
    }(); _ctl1 == 1 {
        return _res1, _err1
    }
    return nil, nil
)"},
    {"ReturnBreakContinueLeaveTryThroughControlCodes", R"(
def run(xs):
    for x in xs:
        try:
            if x:
                return x
            if xs:
                break
            continue
        except:
            return None
        finally:
            xs = 0
)",
     "func run(", R"(
    var x any
    _ = x
    for _loop1 := runtime.Iterate(xs); _loop1.Next(); {
        x = _loop1.Value
        if _res1, _err1, _ctl1 := func() (_res1 any, _err1 error, _ctl1 int) {
            defer func() {
                xs = int64(0)
            }()
            defer func() {
                if r := recover(); r != nil {
                    if true {
                        _ctl1 = 1
                        _res1, _err1 = nil, nil
                        return
                        return
                    } else {
                        panic(r)
                    }
                }
            }()
            if runtime.IsTruthy(x) {
                _ctl1 = 1
                _res1, _err1 = x, nil
                return
            }
            if runtime.IsTruthy(xs) {
                _ctl1 = 2
                return
            }
            _ctl1 = 3
            return
            return
        }(); _ctl1 == 1 {
            return _res1, _err1
        } else if _ctl1 == 2 {
            break
        } else if _ctl1 == 3 {
            continue
        }
    }
    return nil, nil
)"},
    {"InnerClosuresPassCodesToOuterOnes", R"(
def run(p):
    while p:
        with p:
            try:
                break
            except:
                return
)",
     "func run(", R"(
    for runtime.IsTruthy(p) {
        // with statement - context manager
        if _res1, _err1, _ctl1 := func() (_res1 any, _err1 error, _ctl1 int) {
            defer runtime.Close(p)
            if _res2, _err2, _ctl2 := func() (_res2 any, _err2 error, _ctl2 int) {
                defer func() {
                    if r := recover(); r != nil {
                        if true {
                            _ctl2 = 1
                            return
                            return
                        } else {
                            panic(r)
                        }
                    }
                }()
                _ctl2 = 2
                return
                return
            }(); _ctl2 == 1 {
                _ctl1 = 1
                _res1, _err1 = _res2, _err2
                return
            } else if _ctl2 == 2 {
                _ctl1 = 2
                return
            }
            return
        }(); _ctl1 == 1 {
            return _res1, _err1
        } else if _ctl1 == 2 {
            break
        }
    }
    return nil, nil
)"},
    {"WithTargetIsBoundAndClosed", R"(
def run(p):
    with p as h:
        p = h
    return h
)",
     "func run(", R"(
    var h any
    _ = h
    // with statement - context manager
    func() {
        h = p
        defer runtime.Close(h)
        p = h
    }()
    return h, nil
)"},
    {"ErrorContextsWrapTheRecoveredValueWithTheirLocation", R"(
def run(k):
    $ "loading"
    a = k
    $("Kind", k)
    return a
)",
     "func run(", R"(
    var a any
    _ = a
    func() {
        defer func() {
            if r := recover(); r != nil {
                wrappedErr := runtime.NewPError("Error", "loading", "prog.orv:3", r)
                runtime.LogError(wrappedErr, "prog.orv:3")
                panic(wrappedErr)
            }
        }()
        a = k
    }()
    if _res1, _err1, _ctl1 := func() (_res1 any, _err1 error, _ctl1 int) {
        defer func() {
            if r := recover(); r != nil {
                wrappedErr := runtime.NewPError(runtime.Text("Kind"), k, "prog.orv:5", r)
                runtime.LogError(wrappedErr, "prog.orv:5")
                panic(wrappedErr)
            }
        }()
        _ctl1 = 1
        _res1, _err1 = a, nil
        return
        return
    }(); _ctl1 == 1 {
        return _res1, _err1
    }
    return nil, nil
)"},
    {"RaiseForms", R"(
class Oops:
    def init(self):
        self.message = "oops"
def run(e):
    if e:
        raise e
    if e:
        raise Oops
    raise
)",
     "func run(", R"(
    if runtime.IsTruthy(e) {
        panic(runtime.Raise(e))
    }
    if runtime.IsTruthy(e) {
        panic(Oopsꞏꞏnew(ctx))
    }
    panic(runtime.NewError("RuntimeError", "No active exception to reraise"))
    return nil, nil
)"},
    {"ImportsBindModulesAndNames", R"(
import math
import csv as table
from json import dumps, loads
from csv import reader, writer, other
from csv import *
)",
     "func main() {", R"(
    // Initialize concurrency context
    ctx := runtime.NewCtx()
    defer ctx.Cancel()
    
    // Execute top-level statements
    // import math as math
    globals.v_math = runtime.Import("math")
    // import csv as table
    globals.v_table = struct {
        Reader func(string) (*runtime.CSVReader, error)
        Writer func(string, []string) (*runtime.CSVWriter, error)
    }{
        Reader: runtime.NewCSVReader,
        Writer: runtime.NewCSVWriter,
    }
    // from json import dumps, loads
    globals.v_dumps = runtime.ImportName("json", "dumps")
    globals.v_loads = runtime.ImportName("json", "loads")
    // from csv import reader, writer, other
    globals.v_reader = runtime.NewCSVReader
    globals.v_writer = runtime.NewCSVWriter
    globals.v_other = runtime.ImportName("csv", "other")
    // from csv import *
    globals.v_Reader = runtime.NewCSVReader
    globals.v_Writer = runtime.NewCSVWriter
    
)"},
    {"ImportsInsideAFunctionAreLocals", R"(
def run():
    import math as m
    return m
)",
     "func run(", R"(
    // import math as m
    var m any = runtime.Import("math")
    _ = m
    return m, nil
)"},
    {"NestedDefinitionsAreFunctionValues", R"(
def run(n):
    def g(k):
        return g
    return g
)",
     "func run(", R"(
    var g any
    _ = g
    g = func(ctx *runtime.Ctx, k any) (any, error) {
        return g, nil
    }
    return g, nil
)"},
    {"GoNamesOfUserNames", R"(
def run(type, r):
    for err in r:
        var = err
    return type
)",
     "func run(", R"(
    var errꞏ any
    _ = errꞏ
    var varꞏ any
    _ = varꞏ
    for _loop1 := runtime.Iterate(rꞏ); _loop1.Next(); {
        errꞏ = _loop1.Value
        varꞏ = errꞏ
    }
    return typeꞏ, nil
)"},
};

// Has to come after CASES, because ValuesIn takes the array with its deduced length and copies the
// rows. The table holds nothing but literal pointers, so it is initialised before any registration
// code runs. A new row becomes a test without a change here. The third argument replaces gtest's
// default naming by index, under which a row inserted in the middle would shift the names of all
// rows after it.
INSTANTIATE_TEST_SUITE_P(Statements, StatementGolden, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<StatementCase>& info) {
                           // info.param is the copied row, and its name is turned into the
                           // std::string that gtest uses for test names. info.index is left out on
                           // purpose of stable names: the same row keeps its name wherever it
                           // stands in the table.
                           return std::string(info.param.name);
                         });

// Compares the whole result of go_text, so a source passes only if it gives no Go text at all and
// its first message is the expected one. That message can come from two places: go_text returns
// the analyzer's first refusal before it calls the generator, and otherwise the first of the
// generator's failures, both under the same prefix. A source with two mistakes would therefore
// test just one of them, which is why each source here is kept to a single mistake.
TEST(StatementErrors, MisplacedStatementsAreReportedWithTheirPosition) {
  // Local to this test and separate from StatementCase, as an error has no function to cut out and
  // no indentation to convert. The rows cover limits that are easy to lose: a function defined
  // inside a loop does not count as inside that loop, so its `break` is refused; a try body gives
  // `continue` no loop either; and a name clash is found between a top-level enum and a class
  // defined inside a function.
  struct Case {
    const char* source;
    const char* message;
  } cases[] = {
      {"x = 1\nreturn x\n", "error: Code generation error: 'return' outside function at 2:1"},
      {"def f():\n    break\n", "error: Code generation error: 'break' outside loop at 2:5"},
      {"if True:\n    continue\n", "error: Code generation error: 'continue' outside loop at 2:5"},
      {"for x in []:\n    def g():\n        break\n",
       "error: Code generation error: 'break' outside loop at 3:9"},
      {"def f():\n    try:\n        continue\n    except:\n        pass_ = 1\n",
       "error: Code generation error: 'continue' outside loop at 3:9"},
      {"enum Light:\n    RED\n    RED\n",
       "error: Code generation error: duplicate member 'RED' in enum 'Light' at 1:1"},
      {"class Line:\n    def init(me, name):\n        me.name = name\n",
       "error: Code generation error: the first parameter of method 'init' must be self at 2:14"},
      {"def main(n):\n    print(n)\n",
       "error: Code generation error: 'main' is called with no arguments and cannot take "
       "parameters at 1:10"},
      {"class A:\n    def m(self):\n        def show(self):\n            return 1\n",
       "error: Code generation error: a function defined inside a method cannot take 'self' at "
       "3:18"},
      {"def A():\n    return 1\nclass A:\n    def init(self):\n        self.x = 1\n",
       "error: Code generation error: class 'A' has the same name as function 'A' (defined at "
       "1:5) at 3:7"},
      {"class A:\n    def m(self):\n        return 1\nenum B: X\nclass A:\n    def n(self):\n"
       "        return 2\n",
       "error: Code generation error: second definition of class 'A' (a class, enum or "
       "protocol is defined once; the first definition is at 1:7) at 5:7"},
      {"def f():\n    class Local:\n        def m(self):\n            return 1\nenum Local: X\n",
       "error: Code generation error: enum 'Local' has the same name as class 'Local' (defined "
       "at 2:11) at 5:6"},
  };
  // EXPECT and not ASSERT, so that one wrong message does not keep the later rows from being
  // checked. All rows share this one test, so the source is printed with a failure to tell which
  // row it was. The left side is a std::string, which makes this a comparison of characters and
  // not of pointers. If a source is unexpectedly accepted, the left side shown is the complete
  // generated Go file.
  for (const Case& c : cases) EXPECT_EQ(go_text(c.source), c.message) << c.source;
}

}  // namespace
}  // namespace orvalite
