package runtime

import (
	goruntime "runtime"
	"strconv"
	"strings"
	"sync"
	"testing"
)

func mustAdd(t *testing.T, a, b any) string {
	t.Helper()
	r, err := Add(a, b)
	if err != nil {
		t.Fatal(err)
	}
	return r.(string)
}

func TestConcatenationKeepsEveryStringIntact(t *testing.T) {
	// Strings built side by side (more than the buffers kept), branches from one prefix, and
	// the earlier results of each, all checked against plain Go concatenation at the end.
	type built struct{ got, want string }
	var all []built
	builders := make([]built, growableSlots+2)
	for step := 0; step < 300; step++ {
		for i := range builders {
			piece := strconv.Itoa(step*10 + i)
			b := &builders[i]
			b.got, b.want = mustAdd(t, b.got, piece), b.want+piece
			if step%50 == 0 {
				all = append(all, *b)
			}
		}
		if step%7 == 0 {
			// Two strings made from the same left operand must not share their tails.
			left := builders[0]
			all = append(all, built{mustAdd(t, left.got, "X"), left.want + "X"})
			all = append(all, built{mustAdd(t, left.got, "YY"), left.want + "YY"})
		}
	}
	all = append(all, builders...)
	for i, b := range all {
		if b.got != b.want {
			t.Fatalf("string %d: got %q, want %q", i, b.got, b.want)
		}
	}
	long := strings.Repeat("z", 100)
	if got := mustAdd(t, long, ""); got != long {
		t.Errorf("adding an empty string: %q", got)
	}
}

func TestConcatenationFromManyTasks(t *testing.T) {
	var wg sync.WaitGroup
	results := make([]string, 8)
	for g := range results {
		wg.Add(1)
		go func(g int) {
			defer wg.Done()
			s := strings.Repeat(strconv.Itoa(g), 70)
			for i := 0; i < 500; i++ {
				r, _ := Add(s, strconv.Itoa(g))
				s = r.(string)
			}
			results[g] = s
		}(g)
	}
	wg.Wait()
	for g, s := range results {
		if want := strings.Repeat(strconv.Itoa(g), 570); s != want {
			t.Errorf("task %d built a wrong string of %d bytes", g, len(s))
		}
	}
}

func BenchmarkBuildString(b *testing.B) {
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		var s any = ""
		for j := 0; j < 10000; j++ {
			s, _ = Add(s, "ab")
		}
		sink = s
	}
}

func TestShortConcatenationsOutliveCollections(t *testing.T) {
	// Outside the program lock each short result has a block of its own; the lock holder's
	// results share chunks.
	t.Run("own blocks", shortConcatenationsOutliveCollections)
	t.Run("lock holder's chunks", func(t *testing.T) {
		report, _ := runProgram(func(*Ctx) { shortConcatenationsOutliveCollections(t) })
		if report != "" {
			t.Error(report)
		}
	})
}

func shortConcatenationsOutliveCollections(t *testing.T) {
	// A short result lives in one block with its header; the string taken out of the value,
	// and a slice of it, must keep that block alive on their own.
	type kept struct {
		value any
		text  string // the whole string
		tail  string // its second half alone
		want  string
	}
	var all []kept
	for i := 0; i < 2000; i++ {
		left, right := strings.Repeat("a", i%5), strconv.Itoa(i)+strings.Repeat("b", i%40)
		v, err := Add(left, right)
		if err != nil {
			t.Fatal(err)
		}
		k := kept{want: left + right}
		switch text := v.(string); i % 3 {
		case 0:
			k.value = v
		case 1:
			k.tail = text[len(text)/2:]
		default:
			k.text, k.tail = text, text[len(text)/2:]
		}
		all = append(all, k)
	}
	goruntime.GC()
	// Memory freed by mistake would be handed out again and overwritten here.
	junk := make([][]byte, 0, 4000)
	for i := 0; i < 4000; i++ {
		junk = append(junk, []byte(strings.Repeat("z", 16+i%48)))
	}
	goruntime.GC()
	for i, k := range all {
		if i%3 == 2 && k.text != k.want || i%3 != 0 && k.tail != k.want[len(k.want)/2:] {
			t.Fatalf("result %d: %q (tail %q), want %q", i, k.text, k.tail, k.want)
		}
		if k.value != nil && k.value.(string) != k.want {
			t.Fatalf("value %d: %q, want %q", i, k.value, k.want)
		}
	}
	goruntime.KeepAlive(junk)
	for _, c := range []struct{ x, y string }{{"", ""}, {"", "x"}, {"x", ""}, {"ab", "cd"}} {
		if got := mustAdd(t, c.x, c.y); got != c.x+c.y {
			t.Errorf("%q + %q = %q", c.x, c.y, got)
		}
	}
}
