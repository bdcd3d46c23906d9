package runtime

import "unsafe"

// sortValues sorts in place, stably, by `<`; incomparable elements raise TypeError.
//
// A list of only ints or only strings is sorted by a direct comparison of the Go values: equal
// elements of those types cannot be told apart, so any order among them is the stable one. Any
// other list is merge sorted with the language's `<`, which keeps equal elements (0.0 and -0.0,
// 1 and 1.0) in their order.
func sortValues(elems []any) error {
	switch uniformKind(elems) {
	case intNumber:
		sortInts(elems)
		return nil
	case stringKind:
		sortTexts(elems, elementText)
		return nil
	}
	sorter := valueSorter{scratch: make([]any, len(elems))}
	sorter.sort(elems)
	return sorter.failure
}

// stringKind marks a list of strings for uniformKind.
const stringKind numKind = -1

// uniformKind tells whether every element is an int64 (intNumber) or a string (stringKind).
func uniformKind(elems []any) numKind {
	if len(elems) == 0 {
		return notNumber
	}
	switch elems[0].(type) {
	case int64:
		for _, e := range elems {
			if _, ok := e.(int64); !ok {
				return notNumber
			}
		}
		return intNumber
	case string:
		for _, e := range elems {
			if _, ok := e.(string); !ok {
				return notNumber
			}
		}
		return stringKind
	}
	return notNumber
}

// sortInts sorts a list of int64s by their bits, a byte at a time from the lowest (with the
// sign bit flipped so that negative numbers come first), skipping the bytes that all numbers
// share. The sorted numbers share one backing array that the elements point into.
func sortInts(elems []any) {
	keys := make([]uint64, len(elems))
	var differing uint64
	for i, e := range elems {
		keys[i] = uint64(e.(int64)) ^ (1 << 63)
		differing |= keys[i] ^ keys[0]
	}
	scratch := make([]uint64, len(keys))
	for shift := uint(0); shift < 64; shift += 8 {
		if (differing>>shift)&0xff == 0 {
			continue
		}
		var counts [257]int
		for _, k := range keys {
			counts[(k>>shift)&0xff+1]++
		}
		for b := 1; b < len(counts); b++ {
			counts[b] += counts[b-1]
		}
		for _, k := range keys {
			b := (k >> shift) & 0xff
			scratch[counts[b]] = k
			counts[b]++
		}
		keys, scratch = scratch, keys
	}
	slab := *(*[]int64)(unsafe.Pointer(&keys))
	for i := range slab {
		slab[i] = int64(keys[i] ^ (1 << 63))
		if v := slab[i]; v >= smallIntMin && v <= smallIntMax {
			elems[i] = smallInt(v)
		} else {
			elems[i] = intAt(&slab[i])
		}
	}
}

func elementText(e any) string { return e.(string) }

// sortTexts sorts by the byte order of each element's text, by three-way radix quicksort: the
// elements are split by their byte at one position into those below, at and above a pivot, and
// only the middle part goes on to the next byte. Each text's bytes are read about once per
// position that tells it from its neighbours, where a comparison sort compares whole prefixes
// log2(n) times over, each time at a place in memory the last comparison did not touch.
func sortTexts[E any](elems []E, text func(E) string) { sortTextsFrom(elems, text, 0) }

// sortTextsFrom is sortTexts of elements whose texts all share their first depth bytes.
func sortTextsFrom[E any](elems []E, text func(E) string, depth int) {
	for len(elems) > insertionRun {
		n := len(elems)
		pivot := medianOfThree(byteAt(text(elems[0]), depth), byteAt(text(elems[n/2]), depth),
			byteAt(text(elems[n-1]), depth))
		// elems[:below] have a smaller byte, elems[above:] a larger one.
		below, above := 0, n
		for i := 0; i < above; {
			switch c := byteAt(text(elems[i]), depth); {
			case c < pivot:
				elems[below], elems[i] = elems[i], elems[below]
				below++
				i++
			case c > pivot:
				above--
				elems[i], elems[above] = elems[above], elems[i]
			default:
				i++
			}
		}
		sortTextsFrom(elems[:below], text, depth)
		sortTextsFrom(elems[above:], text, depth)
		if pivot < 0 {
			// The middle texts all end here: they are equal.
			return
		}
		elems, depth = elems[below:above], depth+1
	}
	for i := 1; i < len(elems); i++ {
		for j := i; j > 0 && text(elems[j])[depth:] < text(elems[j-1])[depth:]; j-- {
			elems[j], elems[j-1] = elems[j-1], elems[j]
		}
	}
}

// byteAt is the byte of s at position i, or -1 past its end, so that a prefix sorts first.
func byteAt(s string, i int) int {
	if i < len(s) {
		return int(s[i])
	}
	return -1
}

func medianOfThree(a, b, c int) int {
	if a > b {
		a, b = b, a
	}
	if b > c {
		b = c
	}
	if a > b {
		return a
	}
	return b
}

// valueSorter is a stable merge sort by the language's `<` that stops comparing at the first
// pair without an order and keeps that error.
type valueSorter struct {
	scratch []any
	failure error
}

// Runs up to this length are sorted by insertion.
const insertionRun = 12

func (s *valueSorter) less(a, b any) bool {
	if s.failure != nil {
		return false
	}
	less, err := Less(a, b)
	if err != nil {
		s.failure = err
	}
	return less
}

func (s *valueSorter) sort(elems []any) {
	if len(elems) <= insertionRun {
		for i := 1; i < len(elems); i++ {
			for j := i; j > 0 && s.less(elems[j], elems[j-1]); j-- {
				elems[j], elems[j-1] = elems[j-1], elems[j]
			}
		}
		return
	}
	mid := len(elems) / 2
	s.sort(elems[:mid])
	s.sort(elems[mid:])
	if !s.less(elems[mid], elems[mid-1]) {
		return
	}
	left := s.scratch[:mid]
	copy(left, elems[:mid])
	i, j, k := 0, mid, 0
	for i < len(left) && j < len(elems) {
		// Taking from the right only when it is strictly smaller keeps equal elements in order.
		if s.less(elems[j], left[i]) {
			elems[k] = elems[j]
			j++
		} else {
			elems[k] = left[i]
			i++
		}
		k++
	}
	copy(elems[k:], left[i:])
}
