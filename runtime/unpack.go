package runtime

// Unpack gives the n values that `a, b, ... = v` assigns, for any iterable v: ValueError when v
// has another number of elements, TypeError when it cannot be iterated. The slice may be the
// elements of v itself, so generated code reads every value before it assigns any: the targets
// of `xs[1], xs[0] = xs` take the values the list had before.
func Unpack(v any, n int) []any {
	elems := unpackable(v)
	if len(elems) < n {
		panic(valueError("not enough values to unpack (expected %d, got %d)", n, len(elems)))
	}
	if len(elems) > n {
		panic(valueError("too many values to unpack (expected %d)", n))
	}
	return elems
}

// UnpackStarred gives the values of `a, *rest, z = v`: the before values, a new list of the
// ones between, then the after values.
func UnpackStarred(v any, before, after int) []any {
	elems := unpackable(v)
	if len(elems) < before+after {
		panic(valueError("not enough values to unpack (expected at least %d, got %d)", before+after, len(elems)))
	}
	values := make([]any, 0, before+1+after)
	values = append(values, elems[:before]...)
	middle := append(listRoom(len(elems)-before-after), elems[before:len(elems)-after]...)
	values = append(values, &middle)
	return append(values, elems[len(elems)-after:]...)
}

// unpackable gives the elements that an unpacking assigns.
func unpackable(v any) []any {
	elems, err := iterate(v)
	if err != nil {
		panic(typeError("cannot unpack non-iterable %s object", typeNameOf(v)))
	}
	return elems
}
