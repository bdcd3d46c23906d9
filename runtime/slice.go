package runtime

import (
	"math"
	"strings"
	"unicode/utf8"
	"unsafe"
)

// sliceRange is a slice's bounds placed on a sequence of n elements: the first position, the
// step between positions and how many there are.
type sliceRange struct {
	start, step, count int
}

// at is the position of the k-th element of the range.
func (r sliceRange) at(k int) int { return r.start + k*r.step }

// sliceBound reads one bound of a slice: nil for none, else an int, a bool or an enum member.
func sliceBound(v any) (int64, bool, error) {
	if v == nil {
		return 0, false, nil
	}
	i, ok := indexOf(v)
	if !ok {
		return 0, false, typeError("slice indices must be integers or None or have an __index__ method")
	}
	return i, true, nil
}

// placeSlice places start:stop:step on n elements as Python does: the step is read first and
// may not be zero; a missing bound is the end the step walks from or towards; a negative bound
// counts from the end; and a bound beyond either end stops there.
func placeSlice(start, stop, step any, n int) (sliceRange, error) {
	by, given, err := sliceBound(step)
	if err != nil {
		return sliceRange{}, err
	}
	if !given {
		by = 1
	} else if by == 0 {
		return sliceRange{}, newError("ValueError", "slice step cannot be zero")
	}
	if by < -math.MaxInt64 {
		by = -math.MaxInt64
	}
	from, fromGiven, err := sliceBound(start)
	if err != nil {
		return sliceRange{}, err
	}
	to, toGiven, err := sliceBound(stop)
	if err != nil {
		return sliceRange{}, err
	}
	length := int64(n)
	place := func(i int64, given bool, missing int64) int64 {
		if !given {
			return missing
		}
		if i < 0 {
			i += length
			if i < 0 {
				if by < 0 {
					return -1
				}
				return 0
			}
		} else if i >= length {
			if by < 0 {
				return length - 1
			}
			return length
		}
		return i
	}
	var count int64
	if by > 0 {
		from, to = place(from, fromGiven, 0), place(to, toGiven, length)
		if from < to {
			count = (to-from-1)/by + 1
		}
	} else {
		from, to = place(from, fromGiven, length-1), place(to, toGiven, -1)
		if to < from {
			count = (from-to-1)/(-by) + 1
		}
	}
	// A step longer than the sequence takes one element at most, so no position overflows.
	return sliceRange{start: int(from), step: int(by), count: int(count)}, nil
}

// Slice is obj[start:stop:step] for a list, a tuple or a string, each bound nil when it is not
// written. A list's slice is a new list, a tuple's a new tuple; a string's costs what the
// characters it takes cost.
func Slice(obj, start, stop, step any) (any, error) {
	switch o := obj.(type) {
	case string:
		return sliceText(o, start, stop, step)
	case *Dict:
		return nil, typeError("unhashable type: 'slice'")
	}
	if t, ok := obj.(*Tuple); ok {
		taken, err := sliceElements(t.elems, start, stop, step)
		if err != nil {
			return nil, err
		}
		return tupleOf(taken), nil
	}
	elems, ok := listOf(obj)
	if !ok {
		return nil, typeError("'%s' object is not subscriptable", typeNameOf(obj))
	}
	taken, err := sliceElements(elems, start, stop, step)
	if err != nil {
		return nil, err
	}
	return &taken, nil
}

// sliceElements is a fresh slice of the elements that a slice of a list or a tuple takes.
func sliceElements(elems []any, start, stop, step any) ([]any, error) {
	r, err := placeSlice(start, stop, step, len(elems))
	if err != nil {
		return nil, err
	}
	taken := listRoom(r.count)
	if r.step == 1 {
		return append(taken, elems[r.start:r.start+r.count]...), nil
	}
	for k := 0; k < r.count; k++ {
		taken = append(taken, elems[r.at(k)])
	}
	return taken, nil
}

// sliceText is a string's slice. Only the characters from the first position taken to the
// last are found and read, through the string's index for a long string (see textindex.go).
func sliceText(s string, start, stop, step any) (any, error) {
	r, err := placeSlice(start, stop, step, runeLen(s))
	if err != nil {
		return nil, err
	}
	if r.count == 0 {
		return "", nil
	}
	if r.step == 1 {
		return charValue(runeSlice(s, r.start, r.start+r.count)), nil
	}
	low, high := r.start, r.at(r.count-1)
	if low > high {
		low, high = high, low
	}
	span := runeSlice(s, low, high+1)
	var b strings.Builder
	if isASCII(span) {
		b.Grow(r.count)
		for k := 0; k < r.count; k++ {
			b.WriteByte(span[r.at(k)-low])
		}
		return charValue(b.String()), nil
	}
	chars := make([]string, 0, high-low+1)
	for off := 0; off < len(span); {
		_, size := utf8.DecodeRuneInString(span[off:])
		chars = append(chars, span[off:off+size])
		off += size
	}
	for k := 0; k < r.count; k++ {
		b.WriteString(chars[r.at(k)-low])
	}
	return charValue(b.String()), nil
}

// SetSlice is `obj[start:stop:step] = value` on a list: without a step (or with step 1) the
// elements in the bounds are replaced by those of value, whatever their number; with another
// step value must have one element for each position the slice takes.
func SetSlice(obj, start, stop, step, value any) error {
	l, ok := obj.(*[]any)
	if !ok {
		return typeError("'%s' object does not support item assignment", typeNameOf(obj))
	}
	r, err := placeSlice(start, stop, step, len(*l))
	if err != nil {
		return err
	}
	items, err := sliceItems(value, r.step != 1)
	if err != nil {
		return err
	}
	if r.step != 1 {
		if len(items) != r.count {
			return newError("ValueError", "attempt to assign sequence of size %d to extended slice of size %d", len(items), r.count)
		}
		elems := *l
		for k, item := range items {
			elems[r.at(k)] = item
		}
		return nil
	}
	elems := *l
	end := r.start + r.count
	grown := make([]any, 0, len(elems)-r.count+len(items))
	grown = append(grown, elems[:r.start]...)
	grown = append(grown, items...)
	grown = append(grown, elems[end:]...)
	*l = grown
	return nil
}

// sliceItems is what a slice assignment puts in: the elements of an iterable, copied, since the
// iterable may be the list itself (`xs[1:] = xs`).
func sliceItems(value any, extended bool) ([]any, error) {
	elems, err := iterate(value)
	if err != nil {
		if extended {
			return nil, typeError("must assign iterable to extended slice")
		}
		return nil, typeError("can only assign an iterable")
	}
	return append([]any(nil), elems...), nil
}

// DeleteSlice is `del obj[start:stop:step]` on a list: the elements the slice takes are removed
// and the others close up in order.
func DeleteSlice(obj, start, stop, step any) error {
	l, ok := obj.(*[]any)
	if !ok {
		return typeError("'%s' object does not support item deletion", typeNameOf(obj))
	}
	r, err := placeSlice(start, stop, step, len(*l))
	if err != nil {
		return err
	}
	if r.count == 0 {
		return nil
	}
	if r.step < 0 {
		// The same positions, walked upwards.
		r = sliceRange{start: r.at(r.count - 1), step: -r.step, count: r.count}
	}
	elems := *l
	kept := elems[:r.start]
	for i := r.start; i < len(elems); i++ {
		if k := i - r.start; k%r.step == 0 && k/r.step < r.count {
			continue
		}
		kept = append(kept, elems[i])
	}
	// The places left behind let go of what they held.
	for i := len(kept); i < len(elems); i++ {
		elems[i] = nil
	}
	*l = kept
	return nil
}

// Is is `a is b`: the same object. None, a bool, a number and a string are the same object as
// an equal value of their own kind (as Python's shared small values and strings mostly are);
// any other value only as itself.
func Is(a, b any) bool {
	switch x := a.(type) {
	case nil:
		return b == nil
	case bool:
		y, ok := b.(bool)
		return ok && x == y
	case int64:
		y, ok := b.(int64)
		return ok && x == y
	case float64:
		y, ok := b.(float64)
		return ok && math.Float64bits(x) == math.Float64bits(y)
	case string:
		y, ok := b.(string)
		return ok && x == y
	}
	ea, eb := (*eface)(unsafe.Pointer(&a)), (*eface)(unsafe.Pointer(&b))
	return ea.typ == eb.typ && ea.data == eb.data
}
