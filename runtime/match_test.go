package runtime

import "testing"

func TestMatchSequence(t *testing.T) {
	cases := []struct {
		name   string
		value  any
		length int
		star   bool
		fits   bool
	}{
		{"list of the length", NewList(int64(1), int64(2)), 2, false, true},
		{"list too long", NewList(int64(1), int64(2), int64(3)), 2, false, false},
		{"list too short", NewList(int64(1)), 2, false, false},
		{"empty list, empty pattern", NewList(), 0, false, true},
		{"tuple", NewTuple(int64(1), int64(2)), 2, false, true},
		{"range", Range(int64(3)), 3, false, true},
		{"star takes none", NewList(int64(1)), 2, true, true},
		{"star takes several", NewList(int64(1), int64(2), int64(3), int64(4)), 2, true, true},
		{"star needs the others", NewList(), 2, true, false},
		{"a string is no sequence", "ab", 2, false, false},
		{"nor a dict", NewDict(), 0, false, false},
		{"nor None", nil, 0, true, false},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			elements, fits := MatchSequence(c.value, c.length, c.star)
			if fits != c.fits {
				t.Fatalf("MatchSequence(%s, %d, %v) fits %v, want %v", reprOf(c.value), c.length,
					c.star, fits, c.fits)
			}
			if fits && !c.star && len(elements) != c.length {
				t.Fatalf("got %d elements, want %d", len(elements), c.length)
			}
		})
	}
}

func TestMatchAttribute(t *testing.T) {
	p := point(int64(0), int64(5))
	if v, found := MatchAttribute(p, "y"); !found || v != int64(5) {
		t.Fatalf("y: got %v %v", v, found)
	}
	// An unassigned slot and an attribute nothing set fail the pattern rather than raise.
	if _, found := MatchAttribute(&testPoint{}, "x"); found {
		t.Fatal("an unassigned slot was found")
	}
	if _, found := MatchAttribute(p, "z"); found {
		t.Fatal("a missing attribute was found")
	}
	if _, found := MatchAttribute(NewList(), "x"); found {
		t.Fatal("a list has no attributes to match")
	}
}
