package runtime

// Storing elements: `xs[i] = v`, `d[k] = v`. Each is a statement in generated code, so each
// raises its error itself instead of returning it.

// SetItem is `obj[index] = value`: a list's element (a negative index counts from the end) or a
// dict's entry.
func SetItem(obj, index, value any) {
	if err := setItem(obj, index, value); err != nil {
		panic(err)
	}
}

// SetItemInt is SetItem with an int index, for an index that generated code knows to be one.
func SetItemInt(obj any, i int64, value any) {
	if l, ok := obj.(*[]any); ok && uint64(i) < uint64(len(*l)) {
		(*l)[i] = value
		return
	}
	SetItem(obj, boxInt(i), value)
}

func setItem(obj, index, value any) error {
	switch o := obj.(type) {
	case *[]any:
		i, err := listPosition(*o, index)
		if err != nil {
			return err
		}
		(*o)[i] = value
		return nil
	case *Dict:
		return o.Store(index, value)
	}
	return typeError("'%s' object does not support item assignment", typeNameOf(obj))
}

// listPosition is the place in elems that index names for storing.
func listPosition(elems []any, index any) (int64, error) {
	i, ok := indexOf(index)
	if !ok {
		return 0, typeError("list indices must be integers or slices, not %s", typeNameOf(index))
	}
	if i < 0 {
		i += int64(len(elems))
	}
	if i < 0 || i >= int64(len(elems)) {
		return 0, newError("IndexError", "list assignment index out of range")
	}
	return i, nil
}
