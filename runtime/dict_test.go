package runtime

import (
	"math"
	"math/rand"
	"strconv"
	"testing"
)

// orderedModel is what a dict should hold: its keys in insertion order and their values.
type orderedModel struct {
	keys   []any
	values map[any]any
}

func (m *orderedModel) store(k, v any) {
	if _, found := m.values[k]; !found {
		m.keys = append(m.keys, k)
	}
	m.values[k] = v
}

func (m *orderedModel) remove(k any) {
	delete(m.values, k)
	for i, key := range m.keys {
		if key == k {
			m.keys = append(m.keys[:i], m.keys[i+1:]...)
			return
		}
	}
}

// checkDictAgainst compares d with the model: its entries, their order, and lookups of keys
// that are absent.
func checkDictAgainst(t *testing.T, step int, d *Dict, m *orderedModel, absent []any) {
	t.Helper()
	if d.Len() != len(m.keys) {
		t.Fatalf("step %d: %d entries, want %d", step, d.Len(), len(m.keys))
	}
	for i, k := range d.keys() {
		if k != m.keys[i] {
			t.Fatalf("step %d: key %d is %v, want %v", step, i, k, m.keys[i])
		}
	}
	for k, want := range m.values {
		if got, ok, err := d.Lookup(k); !ok || err != nil || got != want {
			t.Fatalf("step %d: %v gives (%v, %v, %v), want %v", step, k, got, ok, err, want)
		}
	}
	for _, k := range absent {
		if _, inModel := m.values[k]; inModel {
			continue
		}
		if got, ok, _ := d.Lookup(k); ok {
			t.Fatalf("step %d: removed %v still gives %v", step, k, got)
		}
	}
}

// Random stores, lookups, deletions and popitems over a small space of string and int keys, so
// that keys collide, clusters form, holes accumulate and the index is rebuilt, checked after
// each step against a model that keeps the order of insertion.
func TestDictAgreesWithAModel(t *testing.T) {
	for _, keySpace := range []int{3, 40, 700} {
		rng := rand.New(rand.NewSource(int64(keySpace)))
		d, m := NewDict(), &orderedModel{values: map[any]any{}}
		keys := make([]any, keySpace)
		for i := range keys {
			if i%2 == 0 {
				keys[i] = "k" + strconv.Itoa(i)
			} else {
				keys[i] = int64(i * 1024)
			}
		}
		for step := 0; step < 6000; step++ {
			k := keys[rng.Intn(keySpace)]
			switch op := rng.Intn(20); {
			case op < 9:
				v := int64(step)
				if err := d.Store(k, v); err != nil {
					t.Fatal(err)
				}
				m.store(k, v)
			case op < 15:
				got, ok, _ := d.Delete(k)
				want, wantOK := m.values[k]
				if ok != wantOK || got != want {
					t.Fatalf("step %d: delete %v gives (%v, %v), want (%v, %v)", step, k, got, ok, want, wantOK)
				}
				m.remove(k)
			case op < 17:
				// A lookup right before a store leaves the memo on that key, or, when the key
				// is absent, on the empty slot where the store puts it.
				if v, ok, _ := d.Lookup(k); ok {
					_ = d.Store(k, v.(int64)+1)
					m.store(k, m.values[k].(int64)+1)
				} else {
					_ = d.Store(k, int64(-step))
					m.store(k, int64(-step))
				}
			case op < 19:
				key, value, found := d.popLast()
				if found != (len(m.keys) > 0) {
					t.Fatalf("step %d: popitem found %v with %d keys", step, found, len(m.keys))
				}
				if found {
					last := m.keys[len(m.keys)-1]
					if key != last || value != m.values[last] {
						t.Fatalf("step %d: popitem gives %v: %v, want %v", step, key, value, last)
					}
					m.remove(last)
				}
			default:
				if step%500 == 9 {
					d.Clear()
					m = &orderedModel{values: map[any]any{}}
				}
			}
			if step%97 == 0 || keySpace < 50 {
				checkDictAgainst(t, step, d, m, keys)
			}
		}
		checkDictAgainst(t, -1, d, m, keys)
		copied := d.Copy()
		_ = copied.Store("only in the copy", nil)
		checkDictAgainst(t, -2, d, m, []any{"only in the copy"})
	}
}

// The remembered slot of a key is forgotten when the key is deleted: the slot is then empty or
// holds an entry moved back into it, and a store under the deleted key must not write there.
func TestDictMemoAfterDeletion(t *testing.T) {
	d, m := NewDict(), &orderedModel{values: map[any]any{}}
	for i := 0; i < 200; i++ {
		k := "k" + strconv.Itoa(i)
		_ = d.Store(k, int64(i))
		m.store(k, int64(i))
	}
	for i := 0; i < 200; i += 3 {
		var k, next any = "k" + strconv.Itoa(i), "k" + strconv.Itoa(i+1)
		d.Lookup(k)
		d.Delete(k)
		m.remove(k)
		if i%2 == 0 {
			_ = d.Store(next, "moved")
			m.store(next, "moved")
		}
		_ = d.Store(k, "again")
		m.store(k, "again")
	}
	checkDictAgainst(t, 0, d, m, nil)
}

// Keys keep their kind; numbers equal across int, float and bool are one key, the first
// written staying; lists, dicts and sets are no keys.
func TestDictKeyKinds(t *testing.T) {
	cases := []struct {
		pairs []any
		want  string
	}{
		{[]any{int64(1), "a", "1", "b"}, "{1: 'a', '1': 'b'}"},
		{[]any{int64(1), "a", 1.0, "b", true, "c"}, "{1: 'c'}"},
		{[]any{true, "t", int64(1), "one", 0.0, "z", false, "f"}, "{True: 'one', 0.0: 'f'}"},
		{[]any{nil, int64(0), 2.5, nil, "b", int64(1), "a", int64(2)}, "{None: 0, 2.5: None, 'b': 1, 'a': 2}"},
		{[]any{int64(math.MaxInt64), "big", float64(1 << 62), "float", int64(1 << 62), "int"},
			"{9223372036854775807: 'big', 4.611686018427388e+18: 'int'}"},
		{[]any{enumColor(3), "enum", int64(3), "int"}, "{3: 'int'}"},
	}
	for _, c := range cases {
		if got := textOf(DictOf(c.pairs...)); got != c.want {
			t.Errorf("DictOf(%v) is %s, want %s", c.pairs, got, c.want)
		}
	}
	d := DictOf(int64(2), "two", true, "one")
	lookups := []struct {
		key   any
		found any
	}{{2.0, "two"}, {int64(2), "two"}, {1.0, "one"}, {int64(1), "one"}, {"2", nil}, {false, nil}}
	for _, l := range lookups {
		if v, _, _ := d.Lookup(l.key); v != l.found {
			t.Errorf("lookup of %#v gives %v, want %v", l.key, v, l.found)
		}
	}
	var nan any = math.NaN()
	_ = d.Store(nan, "nan")
	if v, found, _ := d.Lookup(nan); !found || v != "nan" {
		t.Errorf("a NaN key does not find itself: %v %v", v, found)
	}
	for _, key := range []any{NewList(), NewDict(), NewSet()} {
		want := perr("TypeError", "unhashable type: '"+typeNameOf(key)+"'")
		_, _, err := d.Lookup(key)
		check(t, "lookup", nil, err, want)
		check(t, "store", nil, d.Store(key, nil), want)
		_, _, err = NewDict().Delete(key)
		check(t, "delete", nil, err, want)
	}
}

// Deleting a key and storing it again moves it to the end; storing under a present key keeps
// its place; equality ignores order.
func TestDictOrder(t *testing.T) {
	d := DictOf("a", int64(1), "b", int64(2), "c", int64(3))
	_ = d.Store("a", int64(10))
	check(t, "overwritten", textOf(d), nil, "{'a': 10, 'b': 2, 'c': 3}")
	check(t, "del", nil, d.DeleteItem("a"), nil)
	_ = d.Store("a", int64(1))
	check(t, "moved", textOf(d), nil, "{'b': 2, 'c': 3, 'a': 1}")
	check(t, "missing", nil, d.DeleteItem("zz"), perr("KeyError", "'zz'"))
	if !equalValues(d, DictOf("a", int64(1), "c", int64(3), "b", int64(2))) {
		t.Error("dicts with the same entries in another order are unequal")
	}
	if equalValues(d, DictOf("a", int64(1), "c", int64(3), "b", int64(20))) {
		t.Error("dicts with another value are equal")
	}
}

func TestDictLiteralKeepsTheLastOfARepeatedKey(t *testing.T) {
	d := DictOf("k", int64(1), "j", nil, "k", int64(2))
	m := &orderedModel{values: map[any]any{}}
	m.store("k", int64(2))
	m.store("j", nil)
	checkDictAgainst(t, 0, d, m, nil)
}
