package runtime

import "testing"

func TestUnboundReads(t *testing.T) {
	cases := []struct {
		check func(any, string) any
		kind  string
		text  string
	}{
		{CheckLocal, "UnboundLocalError", "cannot access local variable 'x' where it is not associated with a value"},
		{CheckGlobal, "NameError", "name 'x' is not defined"},
	}
	for _, c := range cases {
		if got := c.check(nil, "x"); got != nil {
			t.Errorf("None read as %v", got)
		}
		func() {
			defer func() {
				e := asPError(recover())
				if e.Kind != c.kind || e.Message != c.text {
					t.Errorf("got %s: %s, want %s: %s", e.Kind, e.Message, c.kind, c.text)
				}
				if _, caught := ExceptionMatches(e, "NameError"); !caught {
					t.Errorf("except NameError does not catch %s", e.Kind)
				}
			}()
			c.check(Unbound, "x")
		}()
	}
}
