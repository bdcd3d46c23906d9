package runtime

import (
	"math"
	"reflect"
	"testing"
)

func walk(v any) []any {
	var got []any
	for loop := Iterate(v); loop.Next(); {
		got = append(got, loop.Value)
		if len(got) > 100 {
			break
		}
	}
	return got
}

func numbersFrom(start, step int64, n int) []any {
	var numbers []any
	for i := 0; i < n; i++ {
		numbers = append(numbers, start+int64(i)*step)
	}
	return numbers
}

func TestLoopWalksRangesAndIterables(t *testing.T) {
	list := NewList("a", "b")
	cases := []struct {
		name string
		v    any
		want []any
	}{
		{"range", Range(int64(3)), []any{int64(0), int64(1), int64(2)}},
		{"negative step", Range(int64(5), int64(-1), int64(-2)), []any{int64(5), int64(3), int64(1)}},
		{"empty range", Range(int64(2), int64(2)), nil},
		// The step after the last number would overflow; the loop must still end.
		{"range at the top", Range(int64(math.MaxInt64-2), int64(math.MaxInt64), int64(3)),
			[]any{int64(math.MaxInt64 - 2)}},
		{"range at the bottom", Range(int64(math.MinInt64+1), int64(math.MinInt64), int64(-5)),
			[]any{int64(math.MinInt64 + 1)}},
		// Numbers past the small-int table, more than one slab of them, each kept intact.
		{"range past the shared numbers", Range(int64(1000), int64(1080)), numbersFrom(1000, 1, 80)},
		{"negative range past them", Range(int64(-1000), int64(-1090), int64(-1)),
			numbersFrom(-1000, -1, 90)},
		{"list", list, []any{"a", "b"}},
		{"string", "hé", []any{"h", "é"}},
		{"dict", DictOf("b", nil, "a", nil), []any{"b", "a"}},
	}
	for _, c := range cases {
		if got := walk(c.v); !reflect.DeepEqual(got, c.want) {
			t.Errorf("%s: got %v, want %v", c.name, got, c.want)
		}
		// A loop whose variable nothing reads takes as many turns.
		turns := 0
		for loop := Iterate(c.v); loop.Advance() && turns <= 100; {
			turns++
		}
		if turns != len(c.want) {
			t.Errorf("%s: advanced %d times, want %d", c.name, turns, len(c.want))
		}
		// A loop variable that only ever holds ints is given the numbers of a range unboxed.
		if _, isRange := c.v.(*rangeObj); isRange {
			var numbers []any
			for loop := Iterate(c.v); loop.NextInt() && len(numbers) <= 100; {
				numbers = append(numbers, loop.Int)
			}
			if !reflect.DeepEqual(numbers, c.want) {
				t.Errorf("%s: NextInt gives %v, want %v", c.name, numbers, c.want)
			}
		}
	}
}

func TestLoopReadsTheListAtItsCurrentLength(t *testing.T) {
	cases := []struct {
		name   string
		change func(list *[]any, step int)
		walked []any
	}{
		{"append while walking", func(list *[]any, step int) {
			if step < 2 {
				*list = append(*list, int64(10+step))
			}
		}, []any{int64(1), int64(2), int64(10), int64(11)}},
		{"shrink while walking", func(list *[]any, step int) {
			*list = (*list)[:len(*list)-1]
		}, []any{int64(1)}},
		{"empty while walking", func(list *[]any, step int) { *list = (*list)[:0] }, []any{int64(1)}},
	}
	for _, c := range cases {
		list := NewList(int64(1), int64(2))
		var walked []any
		for loop := Iterate(list); loop.Next(); {
			walked = append(walked, loop.Value)
			c.change(list, len(walked)-1)
		}
		if !reflect.DeepEqual(walked, c.walked) {
			t.Errorf("%s: walked %v, want %v", c.name, walked, c.walked)
		}
	}
}

func TestLoopsOverEnumerateAndZipMakePairsOneAtATime(t *testing.T) {
	pairs := func(loop *Loop) []string {
		var texts []string
		for loop.Next() {
			texts = append(texts, textOf(loop.Value))
		}
		return texts
	}
	cases := []struct {
		name string
		loop Loop
		want []string
	}{
		{"enumerate", IterateEnumerate(NewList("a", "b")), []string{"(0, 'a')", "(1, 'b')"}},
		{"enumerate from", IterateEnumerate("xy", int64(5)), []string{"(5, 'x')", "(6, 'y')"}},
		{"enumerate empty", IterateEnumerate(NewList()), nil},
		{"zip shortest first", IterateZip(NewList(int64(1)), "ab"), []string{"(1, 'a')"}},
		{"zip shortest second", IterateZip(Range(int64(3)), NewList()), nil},
		{"zip three", IterateZip("ab", "cd", "ef"), []string{"('a', 'c', 'e')", "('b', 'd', 'f')"}},
		{"zip one", IterateZip("ab"), []string{"('a',)", "('b',)"}},
		{"zip nothing", IterateZip(), nil},
	}
	for _, c := range cases {
		if got := pairs(&c.loop); !reflect.DeepEqual(got, c.want) {
			t.Errorf("%s: %v, want %v", c.name, got, c.want)
		}
	}
	// The halves of a pair, without the pair.
	loop := IterateEnumerate(NewList("a"), int64(2))
	if !loop.NextPair() || loop.First != int64(2) || loop.Second != "a" || loop.NextPair() {
		t.Errorf("NextPair gave %v, %v", loop.First, loop.Second)
	}
}

func TestLoopOverANonIterableRaises(t *testing.T) {
	defer func() {
		if r := recover(); r == nil {
			t.Error("no error for an int")
		}
	}()
	Iterate(int64(3))
}
