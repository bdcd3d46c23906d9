package runtime

import "testing"

// dedent and indent give what python3's textwrap gives.
func TestTextwrapModule(t *testing.T) {
	members := Import("textwrap").(*Module).Members
	cases := []struct {
		name string
		args []any
		want any
	}{
		{"dedent", []any{"    a\n      b\n    c"}, "a\n  b\nc"},
		{"dedent", []any{"  x\n\ty"}, "  x\n\ty"},
		{"dedent", []any{"\t\ta\n\t  b"}, "\ta\n  b"},
		{"dedent", []any{"   \n  a\n    b\n"}, "\na\n  b\n"},
		{"dedent", []any{"no indent\n  b"}, "no indent\n  b"},
		{"dedent", []any{"  a\r\n  b"}, "a\r\nb"},
		{"dedent", []any{""}, ""},
		{"dedent", []any{"   "}, ""},
		{"dedent", []any{"  one"}, "one"},
		{"dedent", []any{"  a\n\n  b\n \t \n"}, "a\n\nb\n\n"},
		{"indent", []any{"a\nb\n", "> "}, "> a\n> b\n"},
		{"indent", []any{"a\n\n  \nb", "  "}, "  a\n\n  \n  b"},
		{"indent", []any{"x\ry z", "-"}, "-x\r-y -z"},
		{"indent", []any{"", "+"}, ""},
		{"dedent", []any{int64(1)}, perr("TypeError", "expected string or bytes-like object, got 'int'")},
	}
	for _, c := range cases {
		got, err := members[c.name].(ModuleFunc)(c.args...)
		check(t, c.name+reprOf(c.args), got, err, c.want)
	}
}
