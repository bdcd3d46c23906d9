package runtime

import "testing"

func TestPercentFormat(t *testing.T) {
	cases := []struct {
		text   string
		values any
		want   any
	}{
		{"%d items", int64(5), "5 items"},
		{"%5.2f|", 3.14159, " 3.14|"},
		{"%-5s|%5s|", NewList("ab", "cd"), "ab   |   cd|"},
		{"%05d", int64(-42), "-0042"},
		{"%+d % d", NewList(int64(5), int64(5)), "+5  5"},
		{"%x %X %o", NewList(int64(255), int64(255), int64(8)), "ff FF 10"},
		{"%#x %#o", NewList(int64(255), int64(8)), "0xff 0o10"},
		{"%e", 12345.678, "1.234568e+04"},
		{"%g", 0.00001, "1e-05"},
		{"%s and %r", NewList("a", "a"), "a and 'a'"},
		{"%.2s", "abc", "ab"},
		{"%c%c", NewList(int64(65), "b"), "Ab"},
		{"100%%", NewList(), "100%"},
		{"%(name)s is %(age)d", DictOf("name", "Ana", "age", int64(30)), "Ana is 30"},
		// A list on the right is always the list of values; a list to show goes inside one.
		{"%d items", NewList(int64(5)), "5 items"},
		{"%s", NewList(NewList(int64(1), int64(2))), "[1, 2]"},
		{"%s", NewList(int64(1), int64(2)), perr("TypeError", "not all arguments converted during string formatting")},
		{"%s", Range(int64(3)), "range(0, 3)"},
		{"%c", "ab", perr("TypeError", "%c requires int or char")},
		{"%*d|", NewList(int64(5), int64(42)), "   42|"},
		{"%d", 3.99, "3"},
		{"%s", nil, "None"},
		{"%d", "x", perr("TypeError", "%d format: a real number is required, not str")},
		{"%x", 2.5, perr("TypeError", "%x format: an integer is required, not float")},
		{"%f", "x", perr("TypeError", "must be real number, not str")},
		{"%s %s", "a", perr("TypeError", "not enough arguments for format string")},
		{"hi", int64(5), perr("TypeError", "not all arguments converted during string formatting")},
		{"%y", int64(5), perr("ValueError", "unsupported format character 'y' (0x79) at index 1")},
		{"%", int64(5), perr("ValueError", "incomplete format")},
	}
	for _, c := range cases {
		got, err := Mod(c.text, c.values)
		check(t, reprString(c.text)+" % "+reprOf(c.values), got, err, c.want)
	}
}
