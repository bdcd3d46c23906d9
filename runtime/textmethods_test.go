package runtime

import "testing"

func TestStringMethodsOutsideTheTable(t *testing.T) {
	cases := []struct {
		s    string
		name string
		args []any
		want any
	}{
		{"2024", "Isdigit", nil, true},
		{"20a", "Isdigit", nil, false},
		{"", "Isalpha", nil, false},
		{"ab1", "Isalnum", nil, true},
		{"ab", "Ljust", []any{int64(4), "."}, "ab.."},
		{"ab", "Rjust", []any{int64(4)}, "  ab"},
		{"mississippi", "Index", []any{"ss"}, int64(2)},
		{"mississippi", "Rindex", []any{"ss"}, int64(5)},
		{"abc", "Index", []any{"z"}, perr("ValueError", "substring not found")},
		{"a\nb\r\nc", "Splitlines", nil, NewList("a", "b", "c")},
		{"a,b,c", "Rsplit", []any{",", int64(1)}, NewList("a,b", "c")},
		{"  a  b c ", "Rsplit", []any{nil, int64(1)}, NewList("  a  b", "c")},
		{" a b ", "Rsplit", nil, NewList("a", "b")},
		{"x", "Rsplit", []any{""}, perr("ValueError", "empty separator")},
		{"prefix-x", "Removeprefix", []any{"prefix-"}, "x"},
		{"x.txt", "Removesuffix", []any{".csv"}, "x.txt"},
		{"café", "Isascii", nil, false},
		{"{} + {} = {:>4}", "Format", []any{int64(1), int64(2), int64(3)}, "1 + 2 =    3"},
		{"{1}{0} {{}}", "Format", []any{"a", "b"}, "ba {}"},
		{"{:.2f}", "Format", []any{2.0 / 3}, "0.67"},
		{"{} {}", "Format", []any{"a"}, perr("IndexError", "Replacement index 1 out of range for positional args tuple")},
		{"{:>{}}|{:{}.{}f}", "Format", []any{"x", int64(3), 3.14159, int64(6), int64(2)}, "  x|  3.14"},
		{"{0!r:>5}{1!s}{2!a}", "Format", []any{"q", "s", "é"}, "  'q's'\\xe9'"},
		{"{} {0}", "Format", []any{"a"}, perr("ValueError", "cannot switch from automatic field numbering to manual field specification")},
		{"{0} {}", "Format", []any{"a"}, perr("ValueError", "cannot switch from manual field specification to automatic field numbering")},
		{"{!x}", "Format", []any{"a"}, perr("ValueError", "Unknown conversion specifier x")},
		{"{:{:{}}}", "Format", []any{"a", int64(1), int64(2)}, perr("ValueError", "Max string recursion exceeded")},
		{"x", "Frob", nil, perr("AttributeError", "'str' object has no attribute 'frob'")},
	}
	for _, c := range cases {
		got, err := CallMethod(c.s, c.name, nil, c.args...)
		check(t, reprString(c.s)+"."+c.name, got, err, c.want)
	}
}
