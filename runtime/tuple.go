package runtime

// Tuple is a tuple value: a fixed run of elements that nothing changes after it is made. The
// value is a *Tuple; a tuple is equal to another by its elements, never to a list.
type Tuple struct {
	elems []any
}

// tuplePair is a tuple of two made in one allocation, the elements beside the header: pairs are
// the tuples that enumerate, zip and dict.items() make by the thousand.
type tuplePair struct {
	Tuple
	pair [2]any
}

// emptyTuple is the one empty tuple, as in Python.
var emptyTuple = &Tuple{elems: []any{}}

// NewTuple makes a tuple value of its elements. It keeps the slice it is given: generated code
// passes a fresh one, the arguments of a literal.
func NewTuple(elems ...any) *Tuple {
	switch len(elems) {
	case 0:
		return emptyTuple
	case 2:
		return Pair(elems[0], elems[1])
	}
	return &Tuple{elems: elems}
}

// Pair makes the tuple (a, b).
func Pair(a, b any) *Tuple {
	p := &tuplePair{pair: [2]any{a, b}}
	p.elems = p.pair[:]
	return &p.Tuple
}

// tupleOf makes a tuple that owns elems, which its maker no longer changes.
func tupleOf(elems []any) *Tuple {
	if len(elems) == 0 {
		return emptyTuple
	}
	return &Tuple{elems: elems}
}

// Elements gives the tuple's elements, which the caller must not change.
func (t *Tuple) Elements() []any { return t.elems }

// ToTuple is tuple(iterable): a tuple of its elements; a tuple is given back as it is.
func ToTuple(args ...any) (any, error) {
	if err := arity("tuple", args, 0, 1); err != nil || len(args) == 0 {
		return emptyTuple, err
	}
	if t, ok := args[0].(*Tuple); ok {
		return t, nil
	}
	elems, err := iterate(args[0])
	if err != nil {
		return nil, err
	}
	return tupleOf(append([]any(nil), elems...)), nil
}

// tupleIndex is `t[i]`, a negative i counting from the end.
func tupleIndex(t *Tuple, index any) (any, error) {
	i, ok := indexOf(index)
	if !ok {
		return nil, typeError("tuple indices must be integers or slices, not %s", typeNameOf(index))
	}
	n := int64(len(t.elems))
	if i < 0 {
		i += n
	}
	if i < 0 || i >= n {
		return nil, newError("IndexError", "tuple index out of range")
	}
	return t.elems[i], nil
}

// tupleMethod is one of the two methods of a tuple, count and index; a tuple has no method that
// changes it.
func tupleMethod(t *Tuple, name string, args []any) (any, error) {
	switch name {
	case "Count":
		if err := methodArity("tuple", name, args, 1, 1); err != nil {
			return nil, err
		}
		return boxInt(countEqual(t.elems, args[0])), nil
	case "Index":
		if err := arity("index", args, 1, 3); err != nil {
			return nil, err
		}
		start, stop, err := indexBounds(len(t.elems), args[1:])
		if err != nil {
			return nil, err
		}
		if i := findEqual(t.elems[start:stop], args[0]); i >= 0 {
			return boxInt(int64(start + i)), nil
		}
		return nil, valueError("tuple.index(x): x not in tuple")
	}
	return nil, noAttribute(t, sourceMethodName(name))
}

// sequenceOf gives the elements of a list or a tuple, for the operations that read either alike.
func sequenceOf(v any) ([]any, bool) {
	if t, ok := v.(*Tuple); ok {
		return t.elems, true
	}
	return listOf(v)
}

// TupleOfList makes a tuple of a fresh list's elements: a large tuple literal is built as a
// list in parts.
func TupleOfList(list *[]any) *Tuple { return tupleOf(*list) }
