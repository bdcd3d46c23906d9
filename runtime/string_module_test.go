package runtime

import "testing"

// The constants and capwords are what python3's string module gives.
func TestStringModule(t *testing.T) {
	members := Import("string").(*Module).Members
	constants := map[string]string{
		"ascii_letters":   "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
		"ascii_lowercase": "abcdefghijklmnopqrstuvwxyz",
		"ascii_uppercase": "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
		"digits":          "0123456789",
		"hexdigits":       "0123456789abcdefABCDEF",
		"octdigits":       "01234567",
		"punctuation":     "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
		"printable":       "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ \t\n\r\x0b\x0c",
		"whitespace":      " \t\n\r\x0b\x0c",
	}
	for name, want := range constants {
		if members[name] != want {
			t.Errorf("string.%s is %q, want %q", name, members[name], want)
		}
	}
	capwords := members["capwords"].(ModuleFunc)
	for _, c := range []struct {
		args []any
		want any
	}{
		{[]any{"  hello   wORLD  "}, "Hello World"},
		{[]any{"a-b c", "-"}, "A-B c"},
		{[]any{"x y", nil}, "X Y"},
		{[]any{int64(1)}, perr("AttributeError", "'int' object has no attribute 'split'")},
	} {
		got, err := capwords(c.args...)
		check(t, "capwords"+reprOf(c.args), got, err, c.want)
	}
}
