package runtime

// The tests of match patterns that are more than a comparison.

// MatchSequence is the test of a sequence pattern of `length` elements, one of them a star when
// `star` is set: the elements of v when v is a list, tuple or range of that many elements (of at
// least length-1 with a star). Strings are not sequences to a pattern, as in Python.
func MatchSequence(v any, length int, star bool) ([]any, bool) {
	var elements []any
	if t, isTuple := v.(*Tuple); isTuple {
		elements = t.elems
	} else if list, isList := listOf(v); isList {
		elements = list
	} else {
		return nil, false
	}
	if star {
		return elements, len(elements) >= length-1
	}
	return elements, len(elements) == length
}

// MatchAttribute is the attribute `name` of a class instance, for a class pattern: found is
// false when v has no such attribute, which fails the pattern instead of raising.
func MatchAttribute(v any, name string) (value any, found bool) {
	c, ok := instanceClass(v)
	if !ok {
		return nil, false
	}
	return c.attribute(v, name)
}
