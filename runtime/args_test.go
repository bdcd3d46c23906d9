package runtime

import "testing"

func TestCheckArgs(t *testing.T) {
	cases := []struct {
		params []string
		given  int
		want   string
	}{
		{[]string{"x", "y"}, 2, ""},
		{[]string{"x", "y"}, 1, "TypeError: P() missing 1 required positional argument: 'y'"},
		{[]string{"a", "b", "c"}, 0, "TypeError: P() missing 3 required positional arguments: 'a', 'b', and 'c'"},
		{[]string{"a", "b"}, 0, "TypeError: P() missing 2 required positional arguments: 'a' and 'b'"},
		{[]string{"x"}, 3, "TypeError: P() takes 1 positional argument but 3 were given"},
		{[]string{}, 1, "TypeError: P() takes 0 positional arguments but 1 was given"},
	}
	for _, c := range cases {
		got := func() (message string) {
			defer func() {
				if r := recover(); r != nil {
					message = r.(*PError).Error()
				}
			}()
			CheckArgs("P", c.params, c.given)
			return ""
		}()
		if got != c.want {
			t.Errorf("CheckArgs(%v, %d) = %q, want %q", c.params, c.given, got, c.want)
		}
	}
}
