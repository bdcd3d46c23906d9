package runtime

import (
	"bufio"
	"bytes"
	"math"
	"strconv"
	"strings"
	"testing"
)

func TestBuiltins(t *testing.T) {
	type builtin = func(args ...any) (any, error)
	length := func(args ...any) (any, error) { return Len(args...) }
	values := func(v any) builtin { return func(args ...any) (any, error) { return v, nil } }
	cases := []struct {
		name string
		fn   builtin
		args []any
		want any
	}{
		{"str", ToStr, nil, ""},
		{"str", ToStr, []any{2.0}, "2.0"},
		{"str", ToStr, []any{int64(-1024)}, "-1024"},
		{"str", ToStr, []any{int64(1024)}, "1024"},
		{"str", ToStr, []any{int64(1025)}, "1025"},
		{"str", ToStr, []any{true}, "True"},
		{"str", ToStr, []any{NewList("a")}, "['a']"},
		{"str", ToStr, []any{int64(1), int64(2)}, perr("TypeError", "str() takes at most 1 argument (2 given)")},
		{"int", ToInt, []any{"12"}, int64(12)},
		{"int", ToInt, []any{" 7 \n"}, int64(7)},
		{"int", ToInt, []any{"-1_000"}, int64(-1000)},
		{"int", ToInt, []any{3.9}, int64(3)},
		{"int", ToInt, []any{-9.99}, int64(-9)},
		{"int", ToInt, []any{true}, int64(1)},
		{"int", ToInt, []any{enumColor(4)}, int64(4)},
		{"int", ToInt, []any{"ff", int64(16)}, int64(255)},
		{"int", ToInt, []any{"0x1F", int64(0)}, int64(31)},
		{"int", ToInt, []any{"x"}, perr("ValueError", "invalid literal for int() with base 10: 'x'")},
		{"int", ToInt, []any{"3.5"}, perr("ValueError", "invalid literal for int() with base 10: '3.5'")},
		{"int", ToInt, []any{"1__0"}, perr("ValueError", "invalid literal for int() with base 10: '1__0'")},
		{"int", ToInt, []any{""}, perr("ValueError", "invalid literal for int() with base 10: ''")},
		{"int", ToInt, []any{"010", int64(0)}, perr("ValueError", "invalid literal for int() with base 0: '010'")},
		{"int", ToInt, []any{"99999999999999999999"}, perr("OverflowError", "integer overflow")},
		{"int", ToInt, []any{"-9223372036854775808"}, int64(math.MinInt64)},
		{"int", ToInt, []any{math.Inf(1)}, perr("OverflowError", "cannot convert float infinity to integer")},
		{"int", ToInt, []any{math.NaN()}, perr("ValueError", "cannot convert float NaN to integer")},
		{"int", ToInt, []any{nil}, perr("TypeError", "int() argument must be a string, a bytes-like object or a real number, not 'NoneType'")},
		{"float", ToFloat, []any{"2.5"}, 2.5},
		{"float", ToFloat, []any{" 1e3 "}, 1000.0},
		{"float", ToFloat, []any{"-Infinity"}, math.Inf(-1)},
		{"float", ToFloat, []any{int64(3)}, 3.0},
		{"float", ToFloat, []any{"1_0.5"}, 10.5},
		{"float", ToFloat, []any{"x"}, perr("ValueError", "could not convert string to float: 'x'")},
		{"float", ToFloat, []any{""}, perr("ValueError", "could not convert string to float: ''")},
		{"float", ToFloat, []any{"0x10"}, perr("ValueError", "could not convert string to float: '0x10'")},
		{"float", ToFloat, []any{NewList()}, perr("TypeError", "float() argument must be a string or a real number, not 'list'")},
		{"bool", ToBool, []any{"x"}, true},
		{"bool", ToBool, []any{int64(0)}, false},
		{"bool", ToBool, nil, false},
		{"len", length, []any{"ünï"}, int64(3)},
		{"len", length, []any{NewList(nil, nil)}, int64(2)},
		{"len", length, []any{DictOf("a", nil)}, int64(1)},
		{"len", length, []any{Range(int64(0), int64(10), int64(3))}, int64(4)},
		{"len", length, []any{int64(5)}, perr("TypeError", "object of type 'int' has no len()")},
		{"len", length, []any{"a", "b"}, perr("TypeError", "len() takes exactly one argument (2 given)")},
		{"len", length, nil, perr("TypeError", "len() takes exactly one argument (0 given)")},
		{"range", values(ToIterable(Range(int64(5)))), nil, []any{int64(0), int64(1), int64(2), int64(3), int64(4)}},
		{"range", values(ToIterable(Range(int64(5), int64(0), int64(-2)))), nil, []any{int64(5), int64(3), int64(1)}},
		{"range", values(ToIterable(Range(int64(2), int64(2)))), nil, []any{}},
		{"range", values(ToIterable(Range(int64(-3), int64(2000), int64(1000)))), nil, []any{int64(-3), int64(997), int64(1997)}},
		// The count of a range is exact whatever its bounds, and len() of one beyond an int fails.
		{"len", length, []any{Range(int64(math.MinInt64), int64(math.MaxInt64), int64(math.MaxInt64))}, int64(3)},
		{"range", values(ToIterable(Range(int64(math.MinInt64), int64(math.MaxInt64), int64(math.MaxInt64)))), nil, []any{int64(math.MinInt64), int64(-1), int64(math.MaxInt64 - 1)}},
		{"range", values(ToIterable(Range(int64(math.MaxInt64), int64(math.MinInt64), int64(math.MinInt64)))), nil, []any{int64(math.MaxInt64), int64(-1)}},
		{"len", length, []any{Range(int64(math.MinInt64), int64(math.MaxInt64))}, perr("OverflowError", "Python int too large to convert to C ssize_t")},
		{"len", length, []any{Range(int64(math.MaxInt64), int64(math.MinInt64), int64(-1))}, perr("OverflowError", "Python int too large to convert to C ssize_t")},
		{"enumerate", values(Enumerate(NewList("a", "b"))), nil, NewList(NewTuple(int64(0), "a"), NewTuple(int64(1), "b"))},
		{"enumerate", values(Enumerate("ab", int64(1))), nil, NewList(NewTuple(int64(1), "a"), NewTuple(int64(2), "b"))},
		{"abs", Abs, []any{int64(-3)}, int64(3)},
		{"abs", Abs, []any{-2.5}, 2.5},
		{"abs", Abs, []any{"x"}, perr("TypeError", "bad operand type for abs(): 'str'")},
		{"abs", Abs, []any{int64(math.MinInt64)}, perr("OverflowError", "integer overflow")},
		{"min", Min, []any{NewList(int64(3), 1.0, int64(1))}, 1.0},
		{"min", Min, []any{int64(4), int64(2), int64(8)}, int64(2)},
		{"max", Max, []any{"pear", "apple"}, "pear"},
		{"max", Max, []any{"abc"}, "c"},
		{"max", Max, []any{NewList()}, perr("ValueError", "max() arg is an empty sequence")},
		{"max", Max, nil, perr("TypeError", "max expected at least 1 argument, got 0")},
		{"min", Min, []any{int64(1), "a"}, perr("TypeError", "'<' not supported between instances of 'str' and 'int'")},
		{"min", Min, []any{int64(5)}, perr("TypeError", "'int' object is not iterable")},
		{"sum", Sum, []any{NewList(int64(1), int64(2), 0.5)}, 3.5},
		{"sum", Sum, []any{DictOf()}, int64(0)},
		{"sum", Sum, []any{NewList(NewList(int64(1))), NewList()}, NewList(int64(1))},
		{"sum", Sum, []any{NewList("a")}, perr("TypeError", "unsupported operand type(s) for +: 'int' and 'str'")},
		{"sum", Sum, []any{NewList("a"), ""}, perr("TypeError", "sum() can't sum strings [use ''.join(seq) instead]")},
		{"sorted", Sorted, []any{NewList(int64(3), 1.5, int64(2))}, NewList(1.5, int64(2), int64(3))},
		{"sorted", Sorted, []any{DictOf("b", nil, "a", nil)}, NewList("a", "b")},
		{"sorted", Sorted, []any{DictOf("b", nil, int64(1), nil)}, perr("TypeError", "'<' not supported between instances of 'int' and 'str'")},
		{"sorted", Sorted, []any{NewList(NewList(int64(2)), NewList(int64(1), int64(5)))}, NewList(NewList(int64(1), int64(5)), NewList(int64(2)))},
		{"sorted", Sorted, []any{NewList("b", int64(1))}, perr("TypeError", "'<' not supported between instances of 'int' and 'str'")},
		{"reversed", Reversed, []any{NewList(int64(1), int64(2))}, NewList(int64(2), int64(1))},
		{"reversed", Reversed, []any{"ab"}, NewList("b", "a")},
		{"reversed", Reversed, []any{int64(1)}, perr("TypeError", "'int' object is not reversible")},
		{"list", ToList, []any{"ab"}, NewList("a", "b")},
		{"list", ToList, []any{Range(int64(3))}, NewList(int64(0), int64(1), int64(2))},
		{"list", ToList, nil, NewList()},
		{"list", ToList, []any{int64(3)}, perr("TypeError", "'int' object is not iterable")},
		{"dict", ToDict, []any{NewList(NewList("a", int64(1)), NewList(int64(2), "b"))}, DictOf("a", int64(1), int64(2), "b")},
		{"dict", ToDict, []any{NewList(int64(1))}, perr("TypeError", "cannot convert dictionary update sequence element #0 to a sequence")},
		{"set", ToSet, []any{NewList(int64(3), int64(1), 3.0, "a", true, "a")}, SetOf(int64(3), int64(1), "a")},
		{"type", TypeName, nil, perr("TypeError", "type() takes 1 argument (0 given)")},
	}
	for _, c := range cases {
		got, err := c.fn(c.args...)
		check(t, c.name+reprOf(c.args), got, err, c.want)
	}
	for _, bad := range []struct {
		fn   func()
		want *PError
	}{
		{func() { Range(int64(1), int64(2), int64(0)) }, perr("ValueError", "range() arg 3 must not be zero")},
		{func() { Range(1.5) }, perr("TypeError", "'float' object cannot be interpreted as an integer")},
		{func() { Range() }, perr("TypeError", "range expected at least 1 argument, got 0")},
		{func() { ToIterable(nil) }, perr("TypeError", "'NoneType' object is not iterable")},
	} {
		check(t, bad.want.Message, nil, catch(bad.fn), bad.want)
	}
}

func TestRangeLoopDoesNotShareChangedLists(t *testing.T) {
	first := ToIterable(Range(int64(4)))
	list, _ := ToList(Range(int64(4)))
	callOK(t, list, "Append", int64(99))
	(*list.(*[]any))[0] = "changed"
	if again := ToIterable(Range(int64(4))); textOf(again) != "[0, 1, 2, 3]" || textOf(first) != "[0, 1, 2, 3]" {
		t.Errorf("counting table changed: %s", textOf(again))
	}
}

func TestPrintAndInput(t *testing.T) {
	var out bytes.Buffer
	savedOut, savedIn := stdout, stdin
	defer func() { stdout, stdin = savedOut, savedIn }()
	stdout = &out
	stdin = bufio.NewReader(strings.NewReader("first\r\nsecond"))
	Print("a", int64(1), 2.0, nil, NewList("x"), point(int64(1), int64(2)))
	Print()
	first := Input("name? ")
	second := Input()
	err := catch(func() { Input() })
	if want := "a 1 2.0 None ['x'] (1, 2)\n\nname? "; out.String() != want {
		t.Errorf("output %q, want %q", out.String(), want)
	}
	if first != "first" || second != "second" {
		t.Errorf("input gave %q and %q", first, second)
	}
	check(t, "input at end", nil, err, perr("EOFError", "EOF when reading a line"))
}

// The shared small ints and their texts are tables worked out by position: every entry, and
// the first numbers past either end, must be the number itself.
func TestSmallIntTablesAcrossTheirRange(t *testing.T) {
	for n := int64(smallIntMin - 3); n <= smallIntMax+3; n++ {
		if v := boxInt(n); v != any(n) {
			t.Fatalf("boxInt(%d) = %v", n, v)
		}
		if s, err := ToStr(n); err != nil || s != any(strconv.FormatInt(n, 10)) {
			t.Fatalf("str(%d) = %v, %v", n, s, err)
		}
	}
}
