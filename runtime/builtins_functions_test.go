package runtime

import "testing"

// Expected values are what python3 gives (with list() around map and filter, whose results are
// lists here).
func TestFunctionBuiltins(t *testing.T) {
	square := func(ctx *Ctx, x any) (any, error) { return Mul(x, x) }
	add := func(ctx *Ctx, a, b any) (any, error) { return Add(a, b) }
	odd := func(ctx *Ctx, x any) (any, error) { return Mod(x, int64(2)) }
	failing := func(ctx *Ctx, x any) (any, error) { return nil, valueError("bad %s", reprOf(x)) }
	mapped := func(args ...any) (any, error) { return Map(nil, args...) }
	filtered := func(args ...any) (any, error) { return Filter(nil, args...) }
	cases := []struct {
		name string
		fn   func(args ...any) (any, error)
		args []any
		want any
	}{
		{"map", mapped, []any{square, NewList(int64(1), int64(2), int64(3))}, NewList(int64(1), int64(4), int64(9))},
		{"map", mapped, []any{add, NewList(int64(1), int64(2), int64(3)), NewList(int64(10), int64(20))}, NewList(int64(11), int64(22))},
		{"map", mapped, []any{ModuleFunc(ToStr), Range(int64(2))}, NewList("0", "1")},
		{"map", mapped, []any{square, "ab"}, perr("TypeError", "can't multiply sequence by non-int of type 'str'")},
		{"map", mapped, []any{failing, NewList(int64(1), int64(2))}, perr("ValueError", "bad 1")},
		{"map", mapped, []any{square}, perr("TypeError", "map() must have at least two arguments.")},
		{"map", mapped, []any{square, int64(1)}, perr("TypeError", "'int' object is not iterable")},
		{"map", mapped, []any{int64(1), NewList(int64(1))}, perr("TypeError", "'int' object is not callable")},
		{"filter", filtered, []any{odd, Range(int64(6))}, NewList(int64(1), int64(3), int64(5))},
		{"filter", filtered, []any{nil, NewList(int64(0), int64(1), "", "x", NewList())}, NewList(int64(1), "x")},
		{"filter", filtered, []any{nil, DictOf("b", int64(0), "", int64(1))}, NewList("b")},
		{"filter", filtered, []any{nil}, perr("TypeError", "filter expected 2 arguments, got 1")},
		{"filter", filtered, []any{int64(1), int64(2)}, perr("TypeError", "'int' object is not iterable")},
		{"callable", Callable, []any{square}, true},
		{"callable", Callable, []any{ModuleFunc(ToStr)}, true},
		{"callable", Callable, []any{int64(1)}, false},
		{"callable", Callable, []any{"len"}, false},
		{"callable", Callable, []any{Import("math")}, false},
		{"callable", Callable, nil, perr("TypeError", "callable() takes exactly one argument (0 given)")},
	}
	for _, c := range cases {
		got, err := c.fn(c.args...)
		check(t, c.name+reprOf(c.args), got, err, c.want)
	}
}
