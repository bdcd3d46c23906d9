package runtime

import (
	"math"
	"math/rand"
	"sort"
	"testing"
)

// referenceSort is a plain stable insertion sort by the language's `<`.
func referenceSort(elems []any) []any {
	out := append([]any(nil), elems...)
	for i := 1; i < len(out); i++ {
		for j := i; j > 0; j-- {
			if less, _ := Less(out[j], out[j-1]); !less {
				break
			}
			out[j], out[j-1] = out[j-1], out[j]
		}
	}
	return out
}

// sameElements compares element by element, telling 0.0 from -0.0 and 1 from 1.0.
func sameElements(a, b []any) bool {
	if len(a) != len(b) {
		return false
	}
	for i := range a {
		if fa, ok := a[i].(float64); ok {
			fb, ok := b[i].(float64)
			if !ok || math.Float64bits(fa) != math.Float64bits(fb) {
				return false
			}
			continue
		}
		if a[i] != b[i] {
			return false
		}
	}
	return true
}

func TestSortValuesMatchesStableReference(t *testing.T) {
	random := rand.New(rand.NewSource(1))
	makers := map[string]func() any{
		"ints":    func() any { return int64(random.Intn(50) - 25) },
		"strings": func() any { return string(rune('a' + random.Intn(20))) },
		// Equal values of different kinds or signs must keep their order.
		"mixed numbers": func() any {
			switch random.Intn(4) {
			case 0:
				return int64(random.Intn(5))
			case 1:
				return float64(random.Intn(5))
			case 2:
				return math.Copysign(0, -1)
			}
			return 0.0
		},
		"lists": func() any { return NewList(int64(random.Intn(3)), int64(random.Intn(3))) },
	}
	for name, next := range makers {
		for _, n := range []int{0, 1, 5, 12, 13, 100, 1000} {
			elems := make([]any, n)
			for i := range elems {
				elems[i] = next()
			}
			want := referenceSort(elems)
			got := append([]any(nil), elems...)
			if err := sortValues(got); err != nil {
				t.Fatalf("%s/%d: %v", name, n, err)
			}
			if name == "lists" {
				if reprOf(&got) != reprOf(&want) {
					t.Errorf("%s/%d: got %s, want %s", name, n, reprOf(&got), reprOf(&want))
				}
			} else if !sameElements(got, want) {
				t.Errorf("%s/%d: got %v, want %v", name, n, got, want)
			}
		}
	}
}

func TestSortValuesReportsIncomparableAndKeepsElements(t *testing.T) {
	elems := make([]any, 40)
	for i := range elems {
		elems[i] = int64(40 - i)
	}
	elems[27] = "x"
	err := sortValues(elems)
	if err == nil || err.Error() != "TypeError: '<' not supported between instances of 'str' and 'int'" &&
		err.Error() != "TypeError: '<' not supported between instances of 'int' and 'str'" {
		t.Fatalf("error: %v", err)
	}
	seen := map[any]bool{}
	for _, e := range elems {
		seen[e] = true
	}
	if len(seen) != 40 || !seen["x"] {
		t.Errorf("elements lost: %v", elems)
	}
}

func BenchmarkSortedInts(b *testing.B) {
	random := rand.New(rand.NewSource(1))
	elems := make([]any, 100000)
	for i := range elems {
		elems[i] = int64(random.Intn(1000000))
	}
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		sink, _ = Sorted(NewList(elems...))
	}
}

// The radix sort of texts must give the byte order of Go's string comparison, with texts that
// are prefixes of others, share long prefixes, repeat, or hold bytes above ASCII.
func TestSortTextsGivesByteOrder(t *testing.T) {
	random := rand.New(rand.NewSource(2))
	alphabets := map[string][]string{
		"letters":        {"a", "b", "c", "d"},
		"empty pieces":   {"", "", "x"},
		"beyond ascii":   {"é", "e", "\u00ff", "z", "\U0001F600"},
		"long prefix":    {"prefix-shared-by-many-", "a", "b"},
		"one repeated":   {"q"},
		"binary control": {"\x00", "\x01", "\x7f", "\x80"},
	}
	for name, pieces := range alphabets {
		for _, n := range []int{0, 1, 2, 12, 13, 50, 2000} {
			texts := make([]string, n)
			for i := range texts {
				for parts := random.Intn(8); parts > 0; parts-- {
					texts[i] += pieces[random.Intn(len(pieces))]
				}
			}
			want := append([]string(nil), texts...)
			sort.Strings(want)
			sortTexts(texts, func(s string) string { return s })
			for i := range want {
				if texts[i] != want[i] {
					t.Fatalf("%s/%d: at %d got %q, want %q", name, n, i, texts[i], want[i])
				}
			}
		}
	}
}
