package runtime

import (
	"reflect"
	"testing"
)

// Storing elements leaves the container as Python leaves it, and raise what Python
// raises; the int-index store gives exactly what the general one gives.
func TestSetItems(t *testing.T) {
	list := func() any { return NewList("a", "b", "c") }
	dict := func() any { return DictOf("k", int64(1)) }
	cases := []struct {
		name    string
		obj     func() any
		index   any
		want    string
		wantErr error
	}{
		{"first", list, int64(0), "['v', 'b', 'c']", nil},
		{"negative", list, int64(-1), "['a', 'b', 'v']", nil},
		{"bool index", list, true, "['a', 'v', 'c']", nil},
		{"past the end", list, int64(3), "",
			perr("IndexError", "list assignment index out of range")},
		{"before the start", list, int64(-4), "",
			perr("IndexError", "list assignment index out of range")},
		{"str index", list, "k", "",
			perr("TypeError", "list indices must be integers or slices, not str")},
		{"float index", list, 1.0, "",
			perr("TypeError", "list indices must be integers or slices, not float")},
		{"new key", dict, "n", "{'k': 1, 'n': 'v'}", nil},
		{"old key", dict, "k", "{'k': 'v'}", nil},
		{"string", func() any { return "abc" }, int64(0), "",
			perr("TypeError", "'str' object does not support item assignment")},
		{"int", func() any { return int64(5) }, int64(0), "",
			perr("TypeError", "'int' object does not support item assignment")},
		{"tuple", func() any { return NewTuple("a") }, int64(0), "",
			perr("TypeError", "'tuple' object does not support item assignment")},
		{"list key", dict, NewList(), "", perr("TypeError", "unhashable type: 'list'")},
	}
	for _, c := range cases {
		obj := c.obj()
		err := catch(func() { SetItem(obj, c.index, "v") })
		if i, ok := c.index.(int64); ok {
			byInt := c.obj()
			intErr := catch(func() { SetItemInt(byInt, i, "v") })
			if reprOf(byInt) != reprOf(obj) || !reflect.DeepEqual(withoutTrace(intErr), withoutTrace(err)) {
				t.Errorf("%s: SetItemInt gives %s, %v; SetItem %s, %v", c.name, reprOf(byInt), intErr,
					reprOf(obj), err)
			}
		}
		if !reflect.DeepEqual(withoutTrace(err), withoutTrace(c.wantErr)) {
			t.Errorf("%s: got error %v, want %v", c.name, err, c.wantErr)
		} else if err == nil && reprOf(obj) != c.want {
			t.Errorf("%s: got %s, want %s", c.name, reprOf(obj), c.want)
		}
	}
}
