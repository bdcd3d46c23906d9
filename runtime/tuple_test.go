package runtime

import (
	"errors"
	"testing"
)

// TestTupleOperations checks each operation on tuples by the text of its result, or of its
// error, as Python 3.11 shows them.
func TestTupleOperations(t *testing.T) {
	one, two := int64(1), int64(2)
	pair := NewTuple(one, "a")
	method := func(obj any, name string, args ...any) func() (any, error) {
		return func() (any, error) { return CallMethod(obj, name, nil, args...) }
	}
	cases := []struct {
		name string
		run  func() (any, error)
		want string
	}{
		{"repr of a pair", func() (any, error) { return pair, nil }, "(1, 'a')"},
		{"repr of one", func() (any, error) { return NewTuple(one), nil }, "(1,)"},
		{"repr of none", func() (any, error) { return NewTuple(), nil }, "()"},
		{"nested in a list", func() (any, error) { return NewList(NewTuple(NewTuple(), NewList("x"))), nil }, "[((), ['x'])]"},
		{"str", func() (any, error) { return ToStr(NewTuple("a", 2.5)) }, `"('a', 2.5)"`},
		{"type", func() (any, error) { return typeNameOf(pair), nil }, "'tuple'"},
		{"len", func() (any, error) { n, err := Len(pair); return n, err }, "2"},
		{"truth of empty", func() (any, error) { return IsTruthy(NewTuple()), nil }, "False"},
		{"index", func() (any, error) { return IndexList(pair, int64(-1)) }, "'a'"},
		{"index out of range", func() (any, error) { return IndexList(pair, two) }, "IndexError: tuple index out of range"},
		{"index by a string", func() (any, error) { return IndexList(pair, "x") }, "TypeError: tuple indices must be integers or slices, not str"},
		{"in", func() (any, error) { return Contains(pair, "a"), nil }, "True"},
		{"equal to a tuple", func() (any, error) { return Equal(pair, NewTuple(1.0, "a")) }, "True"},
		{"never equal to a list", func() (any, error) { return Equal(NewList(one, "a"), pair) }, "False"},
		{"less by the first unequal element", func() (any, error) { return Less(NewTuple(one, two), NewTuple(one, int64(3))) }, "True"},
		{"shorter first", func() (any, error) { return Less(NewTuple(one), NewTuple(one, two)) }, "True"},
		{"no order with a list", func() (any, error) { return Less(pair, NewList()) }, "TypeError: '<' not supported between instances of 'tuple' and 'list'"},
		{"add", func() (any, error) { return Add(pair, NewTuple(two)) }, "(1, 'a', 2)"},
		{"add a list", func() (any, error) { return Add(pair, NewList()) }, `TypeError: can only concatenate tuple (not "list") to tuple`},
		{"add to a list", func() (any, error) { return Add(NewList(), pair) }, `TypeError: can only concatenate list (not "tuple") to list`},
		{"repeat", func() (any, error) { return Mul(NewTuple(one), int64(3)) }, "(1, 1, 1)"},
		{"repeat from the left", func() (any, error) { return Mul(two, NewTuple(one)) }, "(1, 1)"},
		{"repeat by a float", func() (any, error) { return Mul(pair, 2.0) }, "TypeError: can't multiply sequence by non-int of type 'float'"},
		{"count", method(NewTuple(one, 1.0, two), "Count", one), "2"},
		{"index of", method(pair, "Index", "a"), "1"},
		{"index of a missing one", method(pair, "Index", "b"), "ValueError: tuple.index(x): x not in tuple"},
		{"no append", method(pair, "Append", one), "AttributeError: 'tuple' object has no attribute 'append'"},
		{"slice", func() (any, error) { return Slice(NewTuple(one, two, "c"), nil, nil, int64(-2)) }, "('c', 1)"},
		{"slice of one", func() (any, error) { return Slice(pair, int64(1), nil, nil) }, "('a',)"},
		{"no slice assignment", func() (any, error) { return nil, SetSlice(pair, nil, nil, nil, NewList()) }, "TypeError: 'tuple' object does not support item assignment"},
		{"tuple of a string", func() (any, error) { return ToTuple("ab") }, "('a', 'b')"},
		{"tuple of nothing", func() (any, error) { return ToTuple() }, "()"},
		{"tuple of an int", func() (any, error) { return ToTuple(one) }, "TypeError: 'int' object is not iterable"},
		{"list of a tuple", func() (any, error) { return ToList(pair) }, "[1, 'a']"},
		{"sorted", func() (any, error) {
			return Sorted(NewList(NewTuple(two, "b"), NewTuple(one, "z"), NewTuple(two, "a")))
		}, "[(1, 'z'), (2, 'a'), (2, 'b')]"},
		{"percent takes the values", func() (any, error) { return percentFormat("%d-%s", pair) }, "'1-a'"},
		{"percent with a tuple as a value", func() (any, error) { return percentFormat("%s", NewTuple(pair)) }, "\"(1, 'a')\""},
		{"percent with too many", func() (any, error) { return percentFormat("%s", pair) }, "TypeError: not all arguments converted during string formatting"},
		{"hash as Python", func() (any, error) { return Hash(NewTuple(one, two)) }, "-3550055125485641917"},
		{"hash of the empty", func() (any, error) { return Hash(NewTuple()) }, "5740354900026072187"},
		{"hash equal across kinds", func() (any, error) {
			a, _ := Hash(NewTuple(one, true))
			b, _ := Hash(NewTuple(1.0, one))
			return Equal(a, b)
		}, "True"},
		{"unhashable element", func() (any, error) { return Hash(NewTuple(one, NewList())) }, "TypeError: unhashable type: 'list'"},
		{"divmod", func() (any, error) { return Divmod(int64(-7), two) }, "(-4, 1)"},
		{"partition", func() (any, error) { return StrPartition("k=v", "=") }, "('k', '=', 'v')"},
		{"dict of pairs", func() (any, error) { return ToDict(NewList(NewTuple("k", one))) }, "{'k': 1}"},
		{"startswith one of", func() (any, error) { return StrStartswith("abc", NewTuple("x", "ab")) }, "True"},
	}
	for _, c := range cases {
		got, err := c.run()
		text := ""
		var perr *PError
		switch {
		case errors.As(err, &perr):
			text = perr.Kind + ": " + perr.Message
		case err != nil:
			text = err.Error()
		default:
			text = reprOf(got)
		}
		if text != c.want {
			t.Errorf("%s: got %s, want %s", c.name, text, c.want)
		}
	}
}

// TestTuplesFromPairs checks that enumerate, zip and items give tuples, made whole and in a loop.
func TestTuplesFromPairs(t *testing.T) {
	xs := NewList("a", "b")
	cases := []struct {
		name string
		v    any
		want string
	}{
		{"enumerate", Enumerate(xs), "[(0, 'a'), (1, 'b')]"},
		{"zip", Zip(xs, NewList(int64(1), int64(2), int64(3))), "[('a', 1), ('b', 2)]"},
		{"zip of three", Zip(xs, xs, xs), "[('a', 'a', 'a'), ('b', 'b', 'b')]"},
	}
	for _, c := range cases {
		if got := reprOf(c.v); got != c.want {
			t.Errorf("%s: got %s, want %s", c.name, got, c.want)
		}
	}
	items, err := CallMethod(DictOf("k", int64(1)), "Items", nil)
	if got := reprOf(items); err != nil || got != "[('k', 1)]" {
		t.Errorf("items: got %s, %v", got, err)
	}
	for _, v := range []any{Enumerate(xs), Zip(xs, xs)} {
		var walked []any
		for it := Iterate(v); it.Next(); {
			walked = append(walked, it.Value)
		}
		if _, ok := walked[0].(*Tuple); !ok || len(walked) != 2 {
			t.Errorf("a loop over %s gives %s", reprOf(v), reprOf(walked))
		}
	}
}

// TestUnpack checks the values and errors of unpacking, as Python 3.11 gives them.
func TestUnpack(t *testing.T) {
	one, two, three := int64(1), int64(2), int64(3)
	cases := []struct {
		name string
		run  func() any
		want string
	}{
		{"a tuple", func() any { return Unpack(NewTuple(one, two), 2) }, "[1, 2]"},
		{"a list", func() any { return Unpack(NewList(one, two), 2) }, "[1, 2]"},
		{"a string", func() any { return Unpack("ab", 2) }, "['a', 'b']"},
		{"a dict's keys", func() any { return Unpack(DictOf("k", one), 1) }, "['k']"},
		{"a range", func() any { return Unpack(Range(two), 2) }, "[0, 1]"},
		{"too few", func() any { return Unpack(NewList(one), 2) }, "ValueError: not enough values to unpack (expected 2, got 1)"},
		{"too many", func() any { return Unpack(NewList(one, two, three), 2) }, "ValueError: too many values to unpack (expected 2)"},
		{"an int", func() any { return Unpack(one, 2) }, "TypeError: cannot unpack non-iterable int object"},
		{"None", func() any { return Unpack(nil, 2) }, "TypeError: cannot unpack non-iterable NoneType object"},
		{"starred in the middle", func() any { return UnpackStarred(NewTuple(one, two, three, "z"), 1, 1) }, "[1, [2, 3], 'z']"},
		{"starred empty", func() any { return UnpackStarred(NewList(one), 1, 0) }, "[1, []]"},
		{"starred too few", func() any { return UnpackStarred(NewList(one), 1, 1) }, "ValueError: not enough values to unpack (expected at least 2, got 1)"},
	}
	for _, c := range cases {
		got := func() (text string) {
			defer func() {
				if r := recover(); r != nil {
					e := r.(*PError)
					text = e.Kind + ": " + e.Message
				}
			}()
			v := c.run()
			if elems, ok := v.([]any); ok {
				return reprOf(NewList(elems...))
			}
			return reprOf(v)
		}()
		if got != c.want {
			t.Errorf("%s: got %s, want %s", c.name, got, c.want)
		}
	}
}
