package runtime

import "testing"

// The message of an error the program builds is Python's str() of it.
func TestErrorArguments(t *testing.T) {
	cases := []struct {
		kind string
		args []any
		want string
	}{
		{"KeyError", []any{"k"}, "'k'"},
		{"KeyError", nil, ""},
		{"KeyError", []any{int64(3)}, "3"},
		{"ValueError", []any{"a"}, "a"},
		{"ValueError", []any{"a", "b"}, "('a', 'b')"},
		{"ValueError", []any{NewList("x"), int64(2)}, "(['x'], 2)"},
	}
	for _, c := range cases {
		if got := textOf(NewError(c.kind, c.args...)); got != c.want {
			t.Errorf("str(%s(%s)) = %q, want %q", c.kind, reprOf(NewList(c.args...)), got, c.want)
		}
	}
}

// Only errors and instances can be raised.
func TestRaiseChecksTheValue(t *testing.T) {
	raised := NewError("ValueError", "bad")
	if Raise(raised) != raised {
		t.Errorf("raising an error changed it")
	}
	for _, v := range []any{nil, int64(3), "text", NewList()} {
		e, ok := Raise(v).(*PError)
		if !ok || e.Error() != "TypeError: exceptions must derive from BaseException" {
			t.Errorf("raise %s gave %v", reprOf(v), Raise(v))
		}
	}
}
