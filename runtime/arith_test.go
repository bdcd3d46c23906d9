package runtime

import (
	"errors"
	"math"
	"sync"
	"testing"
)

// check compares a result or an error with the expected value: a *PError in want means the
// call must fail with that kind and message.
func check(t *testing.T, label string, got any, err error, want any) {
	t.Helper()
	if wantErr, ok := want.(*PError); ok {
		var pe *PError
		if !errors.As(err, &pe) || pe.Kind != wantErr.Kind || pe.Message != wantErr.Message {
			t.Errorf("%s: got (%s, %v), want error %v", label, reprOf(got), err, wantErr)
		}
		return
	}
	if err != nil {
		t.Errorf("%s: unexpected error %v", label, err)
		return
	}
	if typeNameOf(got) != typeNameOf(want) || reprOf(got) != reprOf(want) {
		t.Errorf("%s: got %s (%s), want %s (%s)", label, reprOf(got), typeNameOf(got), reprOf(want), typeNameOf(want))
	}
}

func perr(kind, message string) *PError { return &PError{Kind: kind, Message: message} }

type enumColor int64

func TestArithmetic(t *testing.T) {
	ops := map[string]func(a, b any) (any, error){
		"+": Add, "-": Sub, "*": Mul, "/": Div, "//": FloorDiv, "%": Mod, "**": Pow,
	}
	cases := []struct {
		a    any
		op   string
		b    any
		want any
	}{
		{int64(2), "+", int64(3), int64(5)},
		{int64(2), "+", 0.5, 2.5},
		{true, "+", int64(1), int64(2)},
		{"ab", "+", "cd", "abcd"},
		{NewList(int64(1)), "+", []any{"x"}, NewList(int64(1), "x")},
		{int64(math.MaxInt64), "+", int64(1), perr("OverflowError", "integer overflow")},
		{int64(math.MinInt64), "-", int64(1), perr("OverflowError", "integer overflow")},
		{int64(3000000000), "*", int64(4000000000), perr("OverflowError", "integer overflow")},
		{int64(-1), "*", int64(math.MinInt64), perr("OverflowError", "integer overflow")},
		{int64(-(1 << 31) + 1), "*", int64(1<<31 - 1), int64(-(1<<62 - 1<<32 + 1))},
		{int64(1 << 31), "*", int64(-(1 << 31)), int64(-(1 << 62))},
		{int64(3037000500), "*", int64(-3037000500), perr("OverflowError", "integer overflow")},
		{int64(1 << 32), "*", int64(-(1 << 31)), int64(math.MinInt64)},
		{int64(1), "+", "a", perr("TypeError", "unsupported operand type(s) for +: 'int' and 'str'")},
		{"a", "+", int64(1), perr("TypeError", `can only concatenate str (not "int") to str`)},
		{NewList(), "+", int64(1), perr("TypeError", `can only concatenate list (not "int") to list`)},
		{"a", "-", "b", perr("TypeError", "unsupported operand type(s) for -: 'str' and 'str'")},
		{"ab", "*", int64(3), "ababab"},
		{int64(2), "*", "ab", "abab"},
		{"ab", "*", int64(-1), ""},
		{NewList(int64(0)), "*", int64(3), NewList(int64(0), int64(0), int64(0))},
		{"ab", "*", 2.0, perr("TypeError", "can't multiply sequence by non-int of type 'float'")},
		{int64(7), "/", int64(2), 3.5},
		{int64(10), "/", int64(2), 5.0},
		{int64(1), "/", int64(0), perr("ZeroDivisionError", "division by zero")},
		{1.0, "/", int64(0), perr("ZeroDivisionError", "float division by zero")},
		{int64(9007199254740993), "/", int64(1), 9007199254740992.0},
		{int64(17), "//", int64(5), int64(3)},
		{int64(-17), "//", int64(5), int64(-4)},
		{int64(17), "//", int64(-5), int64(-4)},
		{int64(-17), "//", int64(-5), int64(3)},
		{int64(17), "%", int64(5), int64(2)},
		{int64(-17), "%", int64(5), int64(3)},
		{int64(17), "%", int64(-5), int64(-3)},
		{int64(-17), "%", int64(-5), int64(-2)},
		{int64(math.MinInt64), "//", int64(-1), perr("OverflowError", "integer overflow")},
		{int64(math.MinInt64), "%", int64(-1), int64(0)},
		{int64(1), "//", int64(0), perr("ZeroDivisionError", "integer division or modulo by zero")},
		{int64(1), "%", int64(0), perr("ZeroDivisionError", "integer modulo by zero")},
		{6.5, "//", int64(2), 3.0},
		{-6.5, "//", int64(2), -4.0},
		{6.5, "%", int64(2), 0.5},
		{-6.5, "%", int64(2), 1.5},
		{6.5, "%", -2.0, -1.5},
		{math.Copysign(0, -1), "%", 5.0, 0.0},
		{1.0, "//", 0.0, perr("ZeroDivisionError", "float floor division by zero")},
		{1.0, "%", 0.0, perr("ZeroDivisionError", "float modulo")},
		{int64(2), "**", int64(8), int64(256)},
		{int64(-2), "**", int64(63), int64(math.MinInt64)},
		{int64(2), "**", int64(63), perr("OverflowError", "integer overflow")},
		{int64(10), "**", int64(18), int64(1000000000000000000)},
		{int64(3), "**", int64(-2), 0.1111111111111111},
		{int64(2), "**", 0.5, 1.4142135623730951},
		{int64(0), "**", int64(-1), perr("ZeroDivisionError", "0.0 cannot be raised to a negative power")},
		{int64(-8), "**", 0.5, perr("ValueError", "math domain error")},
		{2.0, "**", int64(10000), perr("OverflowError", "(34, 'Numerical result out of range')")},
		{"a", "**", int64(2), perr("TypeError", "unsupported operand type(s) for ** or pow(): 'str' and 'int'")},
		{enumColor(10), "*", int64(2), int64(20)},
		{0.1, "*", int64(3), 0.30000000000000004},
	}
	for _, c := range cases {
		got, err := ops[c.op](c.a, c.b)
		check(t, reprOf(c.a)+" "+c.op+" "+reprOf(c.b), got, err, c.want)
	}
}

func TestUnary(t *testing.T) {
	cases := []struct {
		fn   func(any) (any, error)
		name string
		v    any
		want any
	}{
		{Negate, "-", int64(5), int64(-5)},
		{Negate, "-", 2.5, -2.5},
		{Negate, "-", true, int64(-1)},
		{Negate, "-", int64(math.MinInt64), perr("OverflowError", "integer overflow")},
		{Negate, "-", "a", perr("TypeError", "bad operand type for unary -: 'str'")},
		{Positive, "+", true, int64(1)},
		{Positive, "+", NewList(), perr("TypeError", "bad operand type for unary +: 'list'")},
	}
	for _, c := range cases {
		got, err := c.fn(c.v)
		check(t, c.name+reprOf(c.v), got, err, c.want)
	}
}

func TestSmallIntsDoNotAllocate(t *testing.T) {
	a, b := any(int64(500)), any(int64(524))
	allocs := testing.AllocsPerRun(100, func() {
		if _, err := Add(a, b); err != nil {
			t.Fatal(err)
		}
		if _, err := Sub(a, b); err != nil {
			t.Fatal(err)
		}
		if _, err := Less(a, b); err != nil {
			t.Fatal(err)
		}
	})
	if allocs != 0 {
		t.Errorf("small int arithmetic allocates %v times", allocs)
	}
}

// Large ints share slabs; each value must keep its own number, also when tasks box at once.
func TestLargeIntsKeepTheirValues(t *testing.T) {
	const perTask = 1000
	boxed := make([][]any, 8)
	var wg sync.WaitGroup
	for g := range boxed {
		wg.Add(1)
		go func(g int) {
			defer wg.Done()
			for i := 0; i < perTask; i++ {
				boxed[g] = append(boxed[g], boxInt(int64(g*perTask+i)<<20))
			}
		}(g)
	}
	wg.Wait()
	for g, values := range boxed {
		for i, v := range values {
			if want := int64(g*perTask+i) << 20; v != any(want) {
				t.Fatalf("task %d value %d: got %v, want %d", g, i, v, want)
			}
		}
	}
}
