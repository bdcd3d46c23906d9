package runtime

import "testing"

// The signature of `def f(a, b=2, *rest, c, d=4, **options)`.
func testSignature() *Signature {
	s := NewSignature("f", false, 2, 2, 5, "a", "b", "rest", "c", "d", "options")
	s.Defaults[1], s.Defaults[4] = int64(2), int64(4)
	return s
}

func TestSignatureBind(t *testing.T) {
	cases := []struct {
		args     []any
		keywords []any
		want     string
	}{
		{[]any{int64(1)}, []any{"c", int64(3)}, "[1, 2, (), 3, 4, {}]"},
		{[]any{int64(1), int64(5), int64(6), int64(7)}, []any{"c", int64(3), "z", int64(9)},
			"[1, 5, (6, 7), 3, 4, {'z': 9}]"},
		{nil, []any{"d", int64(0), "a", int64(1), "c", int64(3)}, "[1, 2, (), 3, 0, {}]"},
		{nil, []any{"c", int64(3)}, "TypeError: f() missing 1 required positional argument: 'a'"},
		{[]any{int64(1)}, nil, "TypeError: f() missing 1 required keyword-only argument: 'c'"},
		{[]any{int64(1)}, []any{"a", int64(2), "c", int64(3)},
			"TypeError: f() got multiple values for argument 'a'"},
	}
	for _, c := range cases {
		got := ""
		if bound, err := testSignature().Bind(c.args, c.keywords); err != nil {
			got = err.Error()
		} else {
			got = reprOf(NewList(bound...))
		}
		if got != c.want {
			t.Errorf("Bind(%v, %v) = %q, want %q", c.args, c.keywords, got, c.want)
		}
	}
}

func TestSignatureRefusals(t *testing.T) {
	plain := NewSignature("g", false, 2, -1, -1, "a", "b")
	method := NewSignature("P.m", true, 2, -1, -1, "a", "b")
	method.Defaults[1] = nil
	cases := []struct {
		sig      *Signature
		args     []any
		keywords []any
		want     string
	}{
		{plain, []any{1, 2, 3}, nil, "TypeError: g() takes 2 positional arguments but 3 were given"},
		{plain, []any{1, 2}, []any{"z", 1}, "TypeError: g() got an unexpected keyword argument 'z'"},
		{plain, nil, nil, "TypeError: g() missing 2 required positional arguments: 'a' and 'b'"},
		{method, []any{1, 2, 3}, nil,
			"TypeError: P.m() takes from 2 to 3 positional arguments but 4 were given"},
	}
	for _, c := range cases {
		_, err := c.sig.Bind(c.args, c.keywords)
		if err == nil || err.Error() != c.want {
			t.Errorf("%s: Bind(%v, %v) = %v, want %q", c.sig.Name, c.args, c.keywords, err, c.want)
		}
	}
}

// A function value binds its calls: through CallValue with positional arguments and through
// CallKeywords with keyword ones, and `**d` gives a dict's items as keywords.
func TestFunctionCalls(t *testing.T) {
	sig := NewSignature("h", false, 2, -1, -1, "a", "b")
	sig.Defaults[1] = int64(10)
	fn := NewFunction(sig, func(ctx *Ctx, a, b any) (any, error) { return NewList(a, b), nil })
	got, err := CallValue(fn, nil, int64(1))
	if err != nil || reprOf(got) != "[1, 10]" {
		t.Errorf("h(1) = %v, %v", reprOf(got), err)
	}
	got, err = CallKeywords(fn, nil, nil, UnpackedKeywords(DictOf("b", int64(2), "a", int64(3)), "h"))
	if err != nil || reprOf(got) != "[3, 2]" {
		t.Errorf("h(**{'b': 2, 'a': 3}) = %v, %v", reprOf(got), err)
	}
	if _, err := CallKeywords(func(ctx *Ctx, a any) (any, error) { return a, nil }, nil, nil,
		[]any{"a", 1}); err == nil {
		t.Errorf("a function without a signature took a keyword argument")
	}
}
