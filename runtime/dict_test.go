package runtime

import (
	"math/rand"
	"strconv"
	"testing"
)

// checkDictAgainst compares every entry of d with the model, and looks up keys that are absent.
func checkDictAgainst(t *testing.T, step int, d *Dict, model map[string]any, absent []string) {
	t.Helper()
	if d.Len() != len(model) {
		t.Fatalf("step %d: %d entries, want %d", step, d.Len(), len(model))
	}
	for k, want := range model {
		if got, ok := d.Lookup(k); !ok || got != want {
			t.Fatalf("step %d: %q gives (%v, %v), want %v", step, k, got, ok, want)
		}
	}
	for _, k := range absent {
		if _, inModel := model[k]; inModel {
			continue
		}
		if got, ok := d.Lookup(k); ok {
			t.Fatalf("step %d: removed %q still gives %v", step, k, got)
		}
	}
}

// Random stores, lookups and deletions over a small key space, so that keys collide, clusters
// form and deletions move slots and entries, checked after each step against a Go map.
func TestDictAgreesWithAMap(t *testing.T) {
	for _, keySpace := range []int{3, 40, 700} {
		rng := rand.New(rand.NewSource(int64(keySpace)))
		d, model := NewDict(), map[string]any{}
		keys := make([]string, keySpace)
		for i := range keys {
			keys[i] = "k" + strconv.Itoa(i)
		}
		for step := 0; step < 6000; step++ {
			k := keys[rng.Intn(keySpace)]
			switch op := rng.Intn(10); {
			case op < 5:
				v := int64(step)
				d.Store(k, v)
				model[k] = v
			case op < 8:
				got, ok := d.Delete(k)
				want, wantOK := model[k]
				if ok != wantOK || got != want {
					t.Fatalf("step %d: delete %q gives (%v, %v), want (%v, %v)", step, k, got, ok, want, wantOK)
				}
				delete(model, k)
			case op < 9:
				// A lookup right before a store leaves the hint on that key, or, when the key
				// is absent, on the empty slot where the store puts it.
				if v, ok := d.Lookup(k); ok {
					d.Store(k, v.(int64)+1)
					model[k] = model[k].(int64) + 1
				} else {
					d.Store(k, int64(-step))
					model[k] = int64(-step)
				}
			default:
				if step%500 == 9 {
					d.Clear()
					model = map[string]any{}
				}
			}
			if step%97 == 0 || keySpace < 50 {
				checkDictAgainst(t, step, d, model, keys)
			}
		}
		checkDictAgainst(t, -1, d, model, keys)
		copied := d.Copy()
		copied.Store("only in the copy", nil)
		checkDictAgainst(t, -2, d, model, []string{"only in the copy"})
	}
}

// The remembered slot of a key is forgotten when the key is deleted: the slot is then empty or
// holds an entry moved back into it, and a store under the deleted key must not write there.
func TestDictHintAfterDeletion(t *testing.T) {
	d, model := NewDict(), map[string]any{}
	for i := 0; i < 200; i++ {
		k := "k" + strconv.Itoa(i)
		d.Store(k, int64(i))
		model[k] = int64(i)
	}
	for i := 0; i < 200; i += 3 {
		k, next := "k"+strconv.Itoa(i), "k"+strconv.Itoa(i+1)
		d.Lookup(k)
		d.Delete(k)
		if i%2 == 0 {
			d.Store(next, "moved")
			model[next] = "moved"
		}
		d.Store(k, "again")
		model[k] = "again"
	}
	checkDictAgainst(t, 0, d, model, nil)
	if got := textOf(DictOf("b", int64(2), "a", int64(1))); got != "{'a': 1, 'b': 2}" {
		t.Errorf("text %s", got)
	}
}

func TestDictLiteralKeepsTheLastOfARepeatedKey(t *testing.T) {
	d := DictOf("k", int64(1), "j", nil, "k", int64(2))
	checkDictAgainst(t, 0, d, map[string]any{"k": int64(2), "j": nil}, nil)
}
