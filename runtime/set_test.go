package runtime

import "testing"

func ints(ns ...int64) []any {
	out := make([]any, len(ns))
	for i, n := range ns {
		out[i] = n
	}
	return out
}

// The operations of sets, each with its result as the program shows it.
func TestSetOperations(t *testing.T) {
	a := func() *Set { return SetOf(ints(3, 1, 2)...) }
	b := func() *Set { return SetOf(ints(2, 4, 3)...) }
	method := func(s *Set, name string, args ...any) func() (any, error) {
		return func() (any, error) { return CallMethod(s, name, nil, args...) }
	}
	operator := func(op string, x, y any) func() (any, error) {
		return func() (any, error) {
			if op == "-" {
				return Sub(x, y)
			}
			result, ok := setOperation(op, x, y)
			if !ok {
				return nil, unsupported(op, x, y)
			}
			return result, nil
		}
	}
	cases := []struct {
		label string
		run   func() (any, error)
		want  string
	}{
		{"literal keeps the first of equals", func() (any, error) { return SetOf(int64(1), 1.0, true, "1", nil), nil }, "{1, '1', None}"},
		{"empty", func() (any, error) { return ToSet() }, "set()"},
		{"of a string", func() (any, error) { return ToSet("abca") }, "{'a', 'b', 'c'}"},
		{"of a dict", func() (any, error) { return ToSet(DictOf("k", nil, int64(2), nil)) }, "{'k', 2}"},
		{"unhashable member", func() (any, error) { return ToSet(NewList(NewList())) }, "TypeError: unhashable type: 'list'"},
		{"union", operator("|", a(), b()), "{3, 1, 2, 4}"},
		{"intersection", operator("&", a(), b()), "{3, 2}"},
		{"difference", operator("-", a(), b()), "{1}"},
		{"symmetric difference", operator("^", a(), b()), "{1, 4}"},
		{"operator with a list", operator("|", a(), NewList()), "TypeError: unsupported operand type(s) for |: 'set' and 'list'"},
		{"difference with a list", operator("-", a(), NewList()), "TypeError: unsupported operand type(s) for -: 'set' and 'list'"},
		{"union of iterables", method(a(), "Union", NewList(int64(9)), "x"), "{3, 1, 2, 9, 'x'}"},
		{"intersection of several", method(a(), "Intersection", b(), NewList(int64(3))), "{3}"},
		{"difference of a range", method(a(), "Difference", Range(int64(2))), "{3, 2}"},
		{"symmetric difference method", method(a(), "Symmetric_difference", NewList(int64(1), int64(5))), "{3, 2, 5}"},
		{"issubset", method(SetOf(int64(1)), "Issubset", a()), "True"},
		{"issuperset", method(a(), "Issuperset", NewList(int64(1), int64(5))), "False"},
		{"isdisjoint", method(a(), "Isdisjoint", NewList(int64(7))), "True"},
		{"remove missing", method(a(), "Remove", int64(7)), "KeyError: 7"},
		{"discard missing", method(a(), "Discard", int64(7)), "None"},
		{"pop the first", method(a(), "Pop"), "3"},
		{"pop from empty", method(NewSet(), "Pop"), "KeyError: 'pop from an empty set'"},
		{"add of a list", method(a(), "Add", NewList()), "TypeError: unhashable type: 'list'"},
		{"unknown method", method(a(), "Append", int64(1)), "AttributeError: 'set' object has no attribute 'append'"},
		{"hash", func() (any, error) { return Hash(a()) }, "TypeError: unhashable type: 'set'"},
	}
	for _, c := range cases {
		if got := outcome(c.run()); got != c.want {
			t.Errorf("%s: got %s, want %s", c.label, got, c.want)
		}
	}
}

// The methods that change a set in place, and what the set holds after each.
func TestSetUpdates(t *testing.T) {
	s := SetOf(ints(1, 2, 3)...)
	steps := []struct {
		name string
		args []any
		want string
	}{
		{"Add", []any{int64(4)}, "{1, 2, 3, 4}"},
		{"Add", []any{2.0}, "{1, 2, 3, 4}"},
		{"Remove", []any{int64(1)}, "{2, 3, 4}"},
		{"Add", []any{int64(1)}, "{2, 3, 4, 1}"},
		{"Update", []any{NewList(int64(5)), "ab"}, "{2, 3, 4, 1, 5, 'a', 'b'}"},
		{"Intersection_update", []any{NewList(int64(1), int64(2), "a", int64(9))}, "{2, 1, 'a'}"},
		{"Difference_update", []any{NewList("a")}, "{2, 1}"},
		{"Symmetric_difference_update", []any{NewList(int64(1), int64(7))}, "{2, 7}"},
		{"Discard", []any{int64(2)}, "{7}"},
		{"Clear", nil, "set()"},
	}
	for _, step := range steps {
		if _, err := CallMethod(s, step.name, nil, step.args...); err != nil {
			t.Fatalf("%s: %v", step.name, err)
		}
		if got := textOf(s); got != step.want {
			t.Errorf("after %s%s: %s, want %s", step.name, reprOf(NewList(step.args...)), got, step.want)
		}
	}
	copied := callOK(t, SetOf(int64(1)), "Copy").(*Set)
	_ = copied.Add(int64(2))
	if got := textOf(copied); got != "{1, 2}" {
		t.Errorf("copy: %s", got)
	}
}

// Equality ignores order, comparisons test inclusion, membership and length read the members.
func TestSetComparisons(t *testing.T) {
	a, b := SetOf(ints(1, 2)...), SetOf(ints(2, 1)...)
	sub, other := SetOf(int64(1)), SetOf(int64(5))
	checks := []struct {
		label string
		got   bool
		want  bool
	}{
		{"equal in another order", equalValues(a, b), true},
		{"unequal to a list", equalValues(a, NewList(ints(1, 2)...)), false},
		{"empty equals empty", equalValues(NewSet(), SetOf()), true},
		{"unequal sizes", equalValues(a, sub), false},
		{"subset <", MustBool(Less(sub, a)), true},
		{"equal <=", MustBool(LessEqual(a, b)), true},
		{"equal <", MustBool(Less(a, b)), false},
		{"superset >", MustBool(Greater(a, sub)), true},
		{"disjoint <=", MustBool(LessEqual(a, other)), false},
		{"disjoint >=", MustBool(GreaterEqual(a, other)), false},
		{"member", Contains(a, 2.0), true},
		{"not a member", Contains(a, "1"), false},
		{"truth of empty", IsTruthy(NewSet()), false},
		{"truth", IsTruthy(sub), true},
	}
	for _, c := range checks {
		if c.got != c.want {
			t.Errorf("%s: got %v", c.label, c.got)
		}
	}
	if n, _ := Len(a); n != 2 {
		t.Errorf("len %d", n)
	}
	check(t, "in with a list", nil, catch(func() { Contains(a, NewList()) }), perr("TypeError", "unhashable type: 'list'"))
	sorted, err := Sorted(SetOf(ints(3, 1, 2)...))
	check(t, "sorted", sorted, err, NewList(ints(1, 2, 3)...))
	check(t, "type", typeNameOf(a), nil, "set")
}

// Popping every member in turn takes them in insertion order, however many holes it leaves.
func TestSetPopsInOrder(t *testing.T) {
	s := NewSet()
	for i := int64(0); i < 1000; i++ {
		_ = s.Add(i)
	}
	for i := int64(0); i < 1000; i++ {
		v, err := CallMethod(s, "Pop", nil)
		if err != nil || v != i {
			t.Fatalf("pop %d gives %v %v", i, v, err)
		}
		if i == 500 {
			_ = s.Add(int64(-1))
			if found, _ := s.Has(int64(600)); !found || s.Len() != 500 {
				t.Fatalf("after 501 pops and an add: %d members", s.Len())
			}
			_, _, _ = s.members.Delete(int64(-1))
		}
	}
}
