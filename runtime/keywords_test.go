package runtime

import "testing"

// The built-ins' keyword arguments: a stable sort by key, in reverse too, min and max by key
// and with a default, positional parameters given by name, and an unknown keyword refused.
func TestBuiltinKeywords(t *testing.T) {
	length := func(ctx *Ctx, v any) (any, error) { return int64(len(v.(string))), nil }
	words := func() *[]any { return NewList("bb", "a", "cc", "d") }
	cases := []struct {
		name     string
		args     []any
		keywords []any
		want     string
	}{
		{"sorted", []any{words()}, []any{"key", length}, "['a', 'd', 'bb', 'cc']"},
		{"sorted", []any{words()}, []any{"key", length, "reverse", true}, "['bb', 'cc', 'a', 'd']"},
		{"sorted", []any{words()}, []any{"reverse", true}, "['d', 'cc', 'bb', 'a']"},
		{"max", []any{words()}, []any{"key", length}, "'bb'"},
		{"min", []any{NewList()}, []any{"default", int64(0)}, "0"},
		{"round", []any{2.675}, []any{"ndigits", int64(1)}, "2.7"},
		{"int", []any{"ff"}, []any{"base", int64(16)}, "255"},
		{"sorted", []any{words()}, []any{"colour", 1}, "TypeError: 'colour' is an invalid keyword argument for sort()"},
		{"len", []any{words()}, []any{"x", 1}, "TypeError: len() takes no keyword arguments"},
	}
	for _, c := range cases {
		got, err := CallBuiltinKeywords(c.name, nil, c.args, c.keywords)
		text := ""
		if err != nil {
			text = err.Error()
		} else {
			text = reprOf(got)
		}
		if text != c.want {
			t.Errorf("%s(%v, %v) = %q, want %q", c.name, c.args, c.keywords, text, c.want)
		}
	}
}
