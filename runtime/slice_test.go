package runtime

import (
	"fmt"
	"strings"
	"testing"
)

// Expected results are Python 3.11's for range(7) and "héllo wörld".
func TestSliceBoundsAsPython(t *testing.T) {
	cases := []struct {
		start, stop, step any
		list, text        string
	}{
		{nil, nil, nil, "0 1 2 3 4 5 6", "héllo wörld"},
		{int64(1), int64(4), nil, "1 2 3", "éll"},
		{nil, int64(3), nil, "0 1 2", "hél"},
		{int64(-3), nil, nil, "4 5 6", "rld"},
		{nil, nil, int64(-1), "6 5 4 3 2 1 0", "dlröw olléh"},
		{nil, nil, int64(2), "0 2 4 6", "hlowrd"},
		{int64(5), int64(1), int64(-2), "5 3", " l"},
		{int64(-100), int64(100), nil, "0 1 2 3 4 5 6", "héllo wörld"},
		{int64(100), nil, int64(-1), "6 5 4 3 2 1 0", "dlröw olléh"},
		{nil, int64(-100), int64(-1), "6 5 4 3 2 1 0", "dlröw olléh"},
		{int64(3), int64(3), nil, "", ""},
		{int64(4), int64(1), nil, "", ""},
		{nil, nil, int64(10), "0", "hd"},
		{nil, nil, int64(-10), "6", "dh"},
		{int64(-1), int64(-8), int64(-3), "6 3 0", "döo"},
		{true, nil, nil, "1 2 3 4 5 6", "éllo wörld"},
	}
	for _, c := range cases {
		name := fmt.Sprintf("[%v:%v:%v]", c.start, c.stop, c.step)
		got, err := Slice(NewList(int64(0), int64(1), int64(2), int64(3), int64(4), int64(5), int64(6)), c.start, c.stop, c.step)
		if err != nil {
			t.Fatalf("%s of a list: %v", name, err)
		}
		var parts []string
		for _, e := range *got.(*[]any) {
			parts = append(parts, fmt.Sprint(e))
		}
		if joined := strings.Join(parts, " "); joined != c.list {
			t.Errorf("%s of a list is %q, want %q", name, joined, c.list)
		}
		tuple, err := Slice(NewTuple(int64(0), int64(1), int64(2), int64(3), int64(4), int64(5), int64(6)), c.start, c.stop, c.step)
		if err != nil {
			t.Fatalf("%s of a tuple: %v", name, err)
		}
		parts = parts[:0]
		for _, e := range tuple.(*Tuple).Elements() {
			parts = append(parts, fmt.Sprint(e))
		}
		if joined := strings.Join(parts, " "); joined != c.list {
			t.Errorf("%s of a tuple is %q, want %q", name, joined, c.list)
		}
		text, err := Slice("héllo wörld", c.start, c.stop, c.step)
		if err != nil || text != c.text {
			t.Errorf("%s of a string is %q (%v), want %q", name, text, err, c.text)
		}
	}
}

// A long string is sliced through its kept index: every slice must take the characters that a
// slice of its code points takes.
func TestSliceLongTextAsCodePoints(t *testing.T) {
	long := strings.Repeat("aé€😀b", 60)
	runes := []rune(long)
	n := int64(len(runes))
	for _, step := range []int64{1, 2, 7, -1, -3, 64, -65} {
		for _, start := range []int64{0, 3, 63, 64, 65, 200, n - 1} {
			got, err := Slice(long, start, nil, step)
			if err != nil {
				t.Fatal(err)
			}
			var want []rune
			if step > 0 {
				for i := start; i < n; i += step {
					want = append(want, runes[i])
				}
			} else {
				for i := start; i >= 0; i += step {
					want = append(want, runes[i])
				}
			}
			if got != string(want) {
				t.Errorf("[%d::%d] is %q, want %q", start, step, got, string(want))
			}
		}
	}
}

func TestSliceErrors(t *testing.T) {
	cases := []struct {
		obj, start, step any
		want             string
	}{
		{NewList(), nil, int64(0), "ValueError: slice step cannot be zero"},
		{"abc", nil, int64(0), "ValueError: slice step cannot be zero"},
		{NewList(), 1.5, nil, "TypeError: slice indices must be integers or None or have an __index__ method"},
		{"abc", "a", nil, "TypeError: slice indices must be integers or None or have an __index__ method"},
		{int64(5), nil, nil, "TypeError: 'int' object is not subscriptable"},
	}
	for _, c := range cases {
		_, err := Slice(c.obj, c.start, nil, c.step)
		if err == nil || err.Error() != c.want {
			t.Errorf("Slice(%v, %v, nil, %v) fails with %v, want %s", c.obj, c.start, c.step, err, c.want)
		}
	}
}

// Expected lists are Python 3.11's, each from [0, 1, 2, 3, 4, 5].
func TestSetAndDeleteSlice(t *testing.T) {
	ints := func(values ...int64) *[]any {
		elems := make([]any, len(values))
		for i, v := range values {
			elems[i] = v
		}
		return &elems
	}
	show := func(l *[]any) string { return fmt.Sprint(*l) }
	cases := []struct {
		name              string
		start, stop, step any
		value             any // nil: delete
		want              string
	}{
		{"grow", int64(1), int64(3), nil, ints(9, 9, 9, 9), "[0 9 9 9 9 3 4 5]"},
		{"shrink", int64(1), int64(5), nil, ints(7), "[0 7 5]"},
		{"insert where stop is before start", int64(4), int64(2), nil, ints(8), "[0 1 2 3 8 4 5]"},
		{"whole", nil, nil, nil, ints(), "[]"},
		{"string items", int64(0), int64(1), nil, "ab", "[a b 1 2 3 4 5]"},
		{"stepped", nil, nil, int64(2), ints(7, 8, 9), "[7 1 8 3 9 5]"},
		{"stepped backwards", nil, nil, int64(-2), ints(7, 8, 9), "[0 9 2 8 4 7]"},
		{"delete run", int64(1), int64(4), nil, nil, "[0 4 5]"},
		{"delete stepped", nil, nil, int64(2), nil, "[1 3 5]"},
		{"delete stepped backwards", int64(-1), nil, int64(-3), nil, "[0 1 3 4]"},
		{"delete nothing", int64(3), int64(1), nil, nil, "[0 1 2 3 4 5]"},
	}
	for _, c := range cases {
		l := ints(0, 1, 2, 3, 4, 5)
		var err error
		if c.value == nil {
			err = DeleteSlice(l, c.start, c.stop, c.step)
		} else {
			err = SetSlice(l, c.start, c.stop, c.step, c.value)
		}
		if err != nil || show(l) != c.want {
			t.Errorf("%s: %s (%v), want %s", c.name, show(l), err, c.want)
		}
	}
	self := ints(1, 2)
	if err := SetSlice(self, int64(1), nil, nil, self); err != nil || show(self) != "[1 1 2]" {
		t.Errorf("xs[1:] = xs gives %s (%v), want [1 1 2]", show(self), err)
	}
	failures := []struct {
		err  error
		want string
	}{
		{SetSlice(ints(0, 1, 2), nil, nil, int64(2), ints(1, 2, 3)), "ValueError: attempt to assign sequence of size 3 to extended slice of size 2"},
		{SetSlice(ints(0, 1, 2), nil, nil, nil, int64(5)), "TypeError: can only assign an iterable"},
		{SetSlice(ints(0, 1, 2), nil, nil, int64(2), int64(5)), "TypeError: must assign iterable to extended slice"},
		{SetSlice("abc", nil, nil, nil, "x"), "TypeError: 'str' object does not support item assignment"},
		{DeleteSlice("abc", nil, nil, nil), "TypeError: 'str' object does not support item deletion"},
		{DeleteSlice(ints(0), nil, nil, int64(0)), "ValueError: slice step cannot be zero"},
	}
	for _, f := range failures {
		if f.err == nil || f.err.Error() != f.want {
			t.Errorf("failed with %v, want %s", f.err, f.want)
		}
	}
}

func TestIsMeansTheSameObject(t *testing.T) {
	a, b := NewList(), NewList()
	cases := []struct {
		x, y any
		want bool
	}{
		{nil, nil, true},
		{a, a, true},
		{a, b, false},
		{true, true, true},
		{true, int64(1), false},
		{int64(1), 1.0, false},
		{"ab", "ab", true},
		{nil, false, false},
	}
	for _, c := range cases {
		if got := Is(c.x, c.y); got != c.want {
			t.Errorf("Is(%v, %v) = %v, want %v", c.x, c.y, got, c.want)
		}
	}
}
