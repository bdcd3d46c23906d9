package runtime

import (
	"math"
	"testing"
)

func TestComparison(t *testing.T) {
	type cmp = func(a, b any) (bool, error)
	ops := map[string]cmp{"==": Equal, "!=": NotEqual, "<": Less, ">": Greater, "<=": LessEqual, ">=": GreaterEqual}
	p := &testPoint{attrs: map[string]any{}}
	cases := []struct {
		a    any
		op   string
		b    any
		want any
	}{
		{int64(1), "==", 1.0, true},
		{true, "==", int64(1), true},
		{int64(9007199254740993), "==", 9007199254740992.0, false},
		{1.5, "==", 1.50, true},
		{"a", "==", "a", true},
		{"1", "==", int64(1), false},
		{nil, "==", nil, true},
		{nil, "==", int64(0), false},
		{NewList(int64(1), NewList("x")), "==", []any{1.0, []any{"x"}}, true},
		{NewList(int64(1)), "==", NewList(int64(1), int64(2)), false},
		{DictOf("a", int64(1)), "==", DictOf("a", 1.0), true},
		{DictOf("a", int64(1)), "!=", DictOf("b", int64(1)), true},
		{p, "==", p, true},
		{p, "==", &testPoint{attrs: map[string]any{}}, false},
		{enumColor(1), "==", int64(1), true},
		{math.NaN(), "==", math.NaN(), false},
		{int64(2), "<", int64(3), true},
		{int64(3), "<=", 3.0, true},
		{2.5, ">", int64(2), true},
		{int64(3), ">=", 3.5, false},
		{math.NaN(), "<", 1.0, false},
		{math.NaN(), ">=", 1.0, false},
		{"abc", "<", "abd", true},
		{"Z", "<", "a", true},
		{"é", ">", "z", true},
		{NewList(int64(1), int64(2)), "<", NewList(int64(1), int64(3)), true},
		{NewList(int64(1)), "<", NewList(int64(1), int64(0)), true},
		{NewList(int64(1), "a"), "<", NewList(int64(1), int64(2)), perr("TypeError", "'<' not supported between instances of 'str' and 'int'")},
		{"a", "<", int64(1), perr("TypeError", "'<' not supported between instances of 'str' and 'int'")},
		{nil, ">=", nil, perr("TypeError", "'>=' not supported between instances of 'NoneType' and 'NoneType'")},
		{DictOf(), ">", DictOf(), perr("TypeError", "'>' not supported between instances of 'dict' and 'dict'")},
		{enumColor(2), ">", enumColor(0), true},
	}
	for _, c := range cases {
		got, err := ops[c.op](c.a, c.b)
		check(t, reprOf(c.a)+" "+c.op+" "+reprOf(c.b), got, err, c.want)
	}
}

func TestTruthAndMembership(t *testing.T) {
	falsy := []any{nil, false, int64(0), 0.0, "", NewList(), []any{}, DictOf(), enumColor(0), Range(int64(0))}
	truthy := []any{true, int64(-1), 0.1, "0", NewList(nil), DictOf("", nil), &testPoint{}, Range(int64(1))}
	for _, v := range falsy {
		if IsTruthy(v) {
			t.Errorf("%s is true", reprOf(v))
		}
	}
	for _, v := range truthy {
		if !IsTruthy(v) {
			t.Errorf("%s is false", reprOf(v))
		}
	}
	members := []struct {
		item, container any
		want            bool
	}{
		{int64(2), NewList(int64(1), 2.0), true},
		{"b", NewList("a"), false},
		{"ell", "hello", true},
		{"", "x", true},
		{"k", DictOf("k", nil), true},
		{int64(1), DictOf("1", "one"), false},
		{1.0, DictOf(int64(1), "one"), true},
		{int64(4), Range(int64(0), int64(10), int64(2)), true},
		{int64(5), Range(int64(0), int64(10), int64(2)), false},
		{enumColor(1), NewList(int64(0), int64(1)), true},
	}
	for _, m := range members {
		if got := Contains(m.container, m.item); got != m.want {
			t.Errorf("%s in %s: got %v", reprOf(m.item), reprOf(m.container), got)
		}
	}
	for _, bad := range []struct {
		item, container any
		message         string
	}{
		{int64(1), "abc", "'in <string>' requires string as left operand, not int"},
		{int64(1), int64(5), "argument of type 'int' is not iterable"},
	} {
		err := catch(func() { Contains(bad.container, bad.item) })
		check(t, "in "+reprOf(bad.container), nil, err, perr("TypeError", bad.message))
	}
}

// catch runs fn and gives the error it panicked with.
func catch(fn func()) (err error) {
	defer func() {
		if r := recover(); r != nil {
			err = asPError(r)
		}
	}()
	fn()
	return nil
}

// An element is equal to itself before its value is compared, as in Python: a list that holds
// itself equals itself, and a NaN is found where it is held, while NaN == NaN stays false.
func TestElementsEqualThemselves(t *testing.T) {
	loop := NewList()
	*loop = append(*loop, loop)
	nan := any(math.NaN())
	holder := NewList(nan)
	for _, c := range []struct {
		what string
		got  any
		want any
	}{
		{"loop == loop", noError(Equal(loop, loop)), true},
		{"[loop] == [loop]", noError(Equal(NewList(loop), NewList(loop))), true},
		{"[nan] == [nan]", noError(Equal(holder, NewList(nan))), true},
		{"nan == nan", noError(Equal(nan, nan)), false},
		{"nan in [nan]", Contains(holder, nan), true},
		{"[nan].count(nan)", noError(CallMethod(holder, "Count", nil, nan)), int64(1)},
		{"[nan].index(nan)", noError(CallMethod(holder, "Index", nil, nan)), int64(0)},
		{"{k: nan} == {k: nan}", noError(Equal(DictOf("k", nan), DictOf("k", nan))), true},
		{"[nan] <= [nan]", noError(LessEqual(holder, NewList(nan))), true},
	} {
		if c.got != c.want {
			t.Errorf("%s: got %v, want %v", c.what, c.got, c.want)
		}
	}
}

func noError[T any](v T, err error) any {
	if err != nil {
		panic(err)
	}
	return v
}

// count, index and remove find elements by identity first, then by ==, ints included among
// floats, bools and other kinds.
func TestListSearchByIdentityAndValue(t *testing.T) {
	nan := any(math.NaN())
	list := NewList(int64(1), 1.0, true, "1", nan, int64(2), math.NaN())
	cases := []struct {
		item  any
		count int64
		index any
	}{
		{int64(1), 3, int64(0)},
		{int64(2), 1, int64(5)},
		{2.0, 1, int64(5)},
		{"1", 1, int64(3)},
		{nan, 1, int64(4)},
		{math.NaN(), 0, nil},
		{int64(3), 0, nil},
	}
	for _, c := range cases {
		got, err := StrCount(list, c.item)
		if err != nil || got != any(c.count) {
			t.Errorf("count(%v) = %v, %v; want %d", c.item, got, err, c.count)
		}
		index, err := listMethod(list, "Index", []any{c.item})
		if c.index == nil {
			if err == nil {
				t.Errorf("index(%v) = %v; want ValueError", c.item, index)
			}
		} else if index != c.index {
			t.Errorf("index(%v) = %v, %v; want %v", c.item, index, err, c.index)
		}
	}
	if _, err := StrRemove(list, nan); err != nil || len(*list) != 6 || Contains(list, nan) {
		t.Errorf("remove(nan) left %v, %v", reprOf(list), err)
	}
}
