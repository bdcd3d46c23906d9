package runtime

import "testing"

// callOK runs a method and fails the test on an error.
func callOK(t *testing.T, obj any, name string, args ...any) any {
	t.Helper()
	v, err := CallMethod(obj, name, nil, args...)
	if err != nil {
		t.Fatalf("%s: %v", name, err)
	}
	return v
}

func TestListMethodsShareTheList(t *testing.T) {
	cart := NewList()
	alias := any(cart)
	callOK(t, alias, "Append", "milk")
	callOK(t, cart, "Extend", NewList("eggs", "milk", "tea"))
	callOK(t, alias, "Append", "bread")
	steps := []struct {
		name string
		args []any
		want any
		list string
	}{
		{"Count", []any{"milk"}, int64(2), "['milk', 'eggs', 'milk', 'tea', 'bread']"},
		{"Index", []any{"tea"}, int64(3), "['milk', 'eggs', 'milk', 'tea', 'bread']"},
		{"Index", []any{"milk", int64(1)}, int64(2), ""},
		{"Index", []any{"milk", int64(-3), int64(-1)}, int64(2), ""},
		{"Index", []any{"milk", int64(3)}, perr("ValueError", "'milk' is not in list"), ""},
		{"Remove", []any{"milk"}, nil, "['eggs', 'milk', 'tea', 'bread']"},
		{"Insert", []any{int64(1), "jam"}, nil, "['eggs', 'jam', 'milk', 'tea', 'bread']"},
		{"Insert", []any{int64(-1), "x"}, nil, "['eggs', 'jam', 'milk', 'tea', 'x', 'bread']"},
		{"Insert", []any{int64(99), "end"}, nil, "['eggs', 'jam', 'milk', 'tea', 'x', 'bread', 'end']"},
		{"Pop", nil, "end", "['eggs', 'jam', 'milk', 'tea', 'x', 'bread']"},
		{"Pop", []any{int64(0)}, "eggs", "['jam', 'milk', 'tea', 'x', 'bread']"},
		{"Pop", []any{int64(-2)}, "x", "['jam', 'milk', 'tea', 'bread']"},
		{"Sort", nil, nil, "['bread', 'jam', 'milk', 'tea']"},
		{"Reverse", nil, nil, "['tea', 'milk', 'jam', 'bread']"},
		{"Index", []any{"zzz"}, perr("ValueError", "'zzz' is not in list"), ""},
		{"Remove", []any{int64(5)}, perr("ValueError", "list.remove(x): x not in list"), ""},
		{"Pop", []any{int64(10)}, perr("IndexError", "pop index out of range"), ""},
		{"Append", nil, perr("TypeError", "list.append() takes exactly one argument (0 given)"), ""},
		{"Insert", []any{int64(0)}, perr("TypeError", "insert expected 2 arguments, got 1"), ""},
		{"Copy", []any{int64(0)}, perr("TypeError", "list.copy() takes no arguments (1 given)"), ""},
		{"Frobnicate", nil, perr("AttributeError", "'list' object has no attribute 'frobnicate'"), ""},
	}
	for _, s := range steps {
		got, err := CallMethod(alias, s.name, nil, s.args...)
		check(t, s.name, got, err, s.want)
		if s.list != "" && textOf(cart) != s.list {
			t.Errorf("after %s: %s, want %s", s.name, textOf(cart), s.list)
		}
	}
	saved := callOK(t, cart, "Copy")
	callOK(t, cart, "Clear")
	if textOf(cart) != "[]" || textOf(saved) != "['tea', 'milk', 'jam', 'bread']" {
		t.Errorf("clear/copy: %s %s", textOf(cart), textOf(saved))
	}
	if _, err := CallMethod(cart, "Pop", nil); err == nil || err.Error() != "IndexError: pop from empty list" {
		t.Errorf("pop on empty list: %v", err)
	}
	mixed := NewList(int64(2), "a")
	if _, err := CallMethod(mixed, "Sort", nil); err == nil || err.Error() != "TypeError: '<' not supported between instances of 'str' and 'int'" {
		t.Errorf("sort of mixed list: %v", err)
	}
}

func TestDictMethods(t *testing.T) {
	prices := DictOf("milk", 1.25, "bread", 2.5)
	inventory := DictOf("shelf", NewList("bread"))
	steps := []struct {
		obj  any
		name string
		args []any
		want any
	}{
		{prices, "Get", []any{"milk"}, 1.25},
		{prices, "Get", []any{"rice"}, nil},
		{prices, "Get", []any{"rice", "not sold"}, "not sold"},
		{prices, "Set", []any{"jam", 3.5}, nil},
		{prices, "Keys", nil, NewList("milk", "bread", "jam")},
		{prices, "Values", nil, NewList(1.25, 2.5, 3.5)},
		{prices, "Items", nil, NewList(NewTuple("milk", 1.25), NewTuple("bread", 2.5), NewTuple("jam", 3.5))},
		{prices, "Pop", []any{"jam"}, 3.5},
		{prices, "Pop", []any{"jam", int64(0)}, int64(0)},
		{prices, "Pop", []any{"jam"}, perr("KeyError", "'jam'")},
		{prices, "Update", []any{DictOf("coffee", 5.0)}, nil},
		{prices, "Setdefault", []any{"coffee", int64(0)}, 5.0},
		{prices, "Setdefault", []any{"juice", 2.0}, 2.0},
		{prices, "Set", []any{int64(1), "one"}, nil},
		{prices, "Get", []any{int64(1)}, "one"},
		{prices, "Get", []any{"1"}, nil},
		{prices, "Get", []any{NewList()}, perr("TypeError", "unhashable type: 'list'")},
		{prices, "Popitem", nil, NewTuple(int64(1), "one")},
		{DictOf(), "Popitem", nil, perr("KeyError", "'popitem(): dictionary is empty'")},
		{prices, "Set", []any{int64(1), "one"}, nil},
		{inventory, "Setdefault", []any{"freezer", NewList()}, NewList()},
		{prices, "Frob", nil, perr("AttributeError", "'dict' object has no attribute 'frob'")},
	}
	for _, s := range steps {
		got, err := CallMethod(s.obj, s.name, nil, s.args...)
		check(t, s.name, got, err, s.want)
	}
	if got := textOf(prices); got != "{'milk': 1.25, 'bread': 2.5, 'coffee': 5.0, 'juice': 2.0, 1: 'one'}" {
		t.Errorf("prices: %s", got)
	}
	shelf, _ := GetDict(inventory, "shelf")
	callOK(t, shelf, "Append", "jam")
	freezer := callOK(t, inventory, "Setdefault", "freezer", NewList())
	callOK(t, freezer, "Append", "peas")
	if got := textOf(inventory); got != "{'shelf': ['bread', 'jam'], 'freezer': ['peas']}" {
		t.Errorf("nested lists are shared: %s", got)
	}
	copied := callOK(t, inventory, "Copy").(*Dict)
	callOK(t, inventory, "Clear")
	if inventory.Len() != 0 || copied.Len() != 2 {
		t.Errorf("clear/copy: %v %v", inventory, copied)
	}
}

func TestDictFromkeys(t *testing.T) {
	for _, c := range []struct {
		args []any
		want string
	}{
		{[]any{"aba"}, "{'a': None, 'b': None}"},
		{[]any{NewList(int64(2), 2.0, "x"), int64(0)}, "{2: 0, 'x': 0}"},
		{[]any{NewList(NewList())}, "TypeError: unhashable type: 'list'"},
		{[]any{int64(1)}, "TypeError: 'int' object is not iterable"},
		{nil, "TypeError: fromkeys expected at least 1 argument, got 0"},
	} {
		if got := outcome(DictFromkeys(c.args...)); got != c.want {
			t.Errorf("fromkeys%s: %s, want %s", reprOf(NewList(c.args...)), got, c.want)
		}
	}
}

func TestIndexing(t *testing.T) {
	list := NewList(int64(10), int64(20), int64(30))
	d := DictOf("k", int64(1), "1", "one")
	cases := []struct {
		obj, index any
		want       any
	}{
		{list, int64(0), int64(10)},
		{list, int64(-1), int64(30)},
		{list, true, int64(20)},
		{list, int64(3), perr("IndexError", "list index out of range")},
		{list, int64(-4), perr("IndexError", "list index out of range")},
		{list, 1.0, perr("TypeError", "list indices must be integers or slices, not float")},
		{"héllo", int64(1), "é"},
		{"héllo", int64(-1), "o"},
		{"abc", int64(2), "c"},
		{"abc", int64(3), perr("IndexError", "string index out of range")},
		{"abc", 0.5, perr("TypeError", "string indices must be integers, not 'float'")},
		{d, "1", "one"},
		{d, int64(1), perr("KeyError", "1")},
		{Range(int64(0), int64(10), int64(3)), int64(-1), int64(9)},
		{int64(5), int64(0), perr("TypeError", "'int' object is not subscriptable")},
		{nil, int64(0), perr("TypeError", "'NoneType' object is not subscriptable")},
	}
	for _, c := range cases {
		got, err := IndexList(c.obj, c.index)
		check(t, reprOf(c.obj)+"["+reprOf(c.index)+"]", got, err, c.want)
	}
	keyed := []struct {
		obj  any
		key  string
		want any
	}{
		{d, "k", int64(1)},
		{d, "missing", perr("KeyError", "'missing'")},
		{list, "k", perr("TypeError", "list indices must be integers or slices, not str")},
		{"s", "k", perr("TypeError", "string indices must be integers, not 'str'")},
		{int64(1), "k", perr("TypeError", "'int' object is not subscriptable")},
	}
	for _, c := range keyed {
		got, err := GetDict(c.obj, c.key)
		check(t, reprOf(c.obj)+"["+c.key+"]", got, err, c.want)
	}
}
