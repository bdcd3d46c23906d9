package runtime

import (
	"strconv"
)

// arity checks the argument count of a method or built-in taking from min to max arguments,
// with the wording of the language's messages.
func arity(name string, args []any, min, max int) error {
	n := len(args)
	switch {
	case n >= min && n <= max:
		return nil
	case max == 0:
		return typeError("%s() takes no arguments (%d given)", name, n)
	case min == 1 && max == 1:
		return typeError("%s() takes exactly one argument (%d given)", name, n)
	case min == max:
		return typeError("%s expected %d arguments, got %d", name, min, n)
	case n < min:
		return typeError("%s expected at least %d %s, got %d", name, min, arguments(min), n)
	}
	return typeError("%s expected at most %d %s, got %d", name, max, arguments(max), n)
}

// methodArity is arity for the method `kind.name` (name as the generated code passes it), whose
// full name is only made when the count is wrong.
func methodArity(kind, name string, args []any, min, max int) error {
	if len(args) >= min && len(args) <= max {
		return nil
	}
	return arity(kind+"."+sourceMethodName(name), args, min, max)
}

func arguments(n int) string {
	if n == 1 {
		return "argument"
	}
	return "arguments"
}

// appendItem is list.append. A full list of some size doubles its room: a plain append grows a
// long slice by a quarter, so that a list built one item at a time would be copied into fresh
// memory several times over. An empty list gets room for four at once, where a plain append
// would make room for one, then two, then four.
func appendItem(l *[]any, v any) {
	elems := *l
	if len(elems) == cap(elems) {
		room := 2 * len(elems)
		if room == 0 {
			room = 4
		}
		checkAllocation(room, anySize)
		grown := listRoom(room)[:len(elems)]
		copy(grown, elems)
		elems = grown
	}
	*l = append(elems, v)
}

// listRoom is an empty slice with room for n elements. The short ones are allocated as arrays:
// Go 1.19 writes the pointer bitmap of an array type in one go, where for a slice it repeats the
// element's pattern word by word, and a program that builds short lists by the million spends
// a tenth of each allocation there.
func listRoom(n int) []any {
	switch n {
	case 4:
		return new([4]any)[:0]
	case 8:
		return new([8]any)[:0]
	case 16:
		return new([16]any)[:0]
	case 32:
		return new([32]any)[:0]
	}
	return make([]any, 0, n)
}

// popItem is list.pop(at), or list.pop() when at is not given.
func popItem(l *[]any, at any, given bool) (any, error) {
	n := int64(len(*l))
	if n == 0 {
		return nil, newError("IndexError", "pop from empty list")
	}
	i := n - 1
	if given {
		var ok bool
		if i, ok = indexOf(at); !ok {
			return nil, typeError("'%s' object cannot be interpreted as an integer", typeNameOf(at))
		}
		if i < 0 {
			i += n
		}
		if i < 0 || i >= n {
			return nil, newError("IndexError", "pop index out of range")
		}
	}
	v := (*l)[i]
	copy((*l)[i:], (*l)[i+1:])
	(*l)[n-1] = nil
	*l = (*l)[:n-1]
	return v, nil
}

// listMethod runs a list method in place on the shared list.
func listMethod(l *[]any, name string, args []any) (any, error) {
	switch name {
	case "Append":
		if err := methodArity("list", name, args, 1, 1); err != nil {
			return nil, err
		}
		appendItem(l, args[0])
		return nil, nil
	case "Extend":
		if err := methodArity("list", name, args, 1, 1); err != nil {
			return nil, err
		}
		elems, err := iterate(args[0])
		if err != nil {
			return nil, err
		}
		if len(*l)+len(elems) > cap(*l) {
			checkAllocation(len(*l)+len(elems), anySize)
		}
		*l = append(*l, elems...)
		return nil, nil
	case "Insert":
		if err := arity("insert", args, 2, 2); err != nil {
			return nil, err
		}
		i, ok := indexOf(args[0])
		if !ok {
			return nil, typeError("'%s' object cannot be interpreted as an integer", typeNameOf(args[0]))
		}
		n := int64(len(*l))
		if i < 0 {
			i += n
		}
		if i < 0 {
			i = 0
		}
		if i > n {
			i = n
		}
		*l = append(*l, nil)
		copy((*l)[i+1:], (*l)[i:])
		(*l)[i] = args[1]
		return nil, nil
	case "Pop":
		if err := arity("pop", args, 0, 1); err != nil {
			return nil, err
		}
		if len(args) == 0 {
			return popItem(l, nil, false)
		}
		return popItem(l, args[0], true)
	case "Remove":
		if err := methodArity("list", name, args, 1, 1); err != nil {
			return nil, err
		}
		if i := findEqual(*l, args[0]); i >= 0 {
			elems := *l
			copy(elems[i:], elems[i+1:])
			elems[len(elems)-1] = nil
			*l = elems[:len(elems)-1]
			return nil, nil
		}
		return nil, valueError("list.remove(x): x not in list")
	case "Index":
		if err := arity("index", args, 1, 3); err != nil {
			return nil, err
		}
		start, stop, err := indexBounds(len(*l), args[1:])
		if err != nil {
			return nil, err
		}
		if i := findEqual((*l)[start:stop], args[0]); i >= 0 {
			return boxInt(int64(start + i)), nil
		}
		return nil, valueError("%s is not in list", reprOf(args[0]))
	case "Count":
		if err := methodArity("list", name, args, 1, 1); err != nil {
			return nil, err
		}
		return boxInt(countEqual(*l, args[0])), nil
	case "Clear":
		if err := methodArity("list", name, args, 0, 0); err != nil {
			return nil, err
		}
		*l = (*l)[:0:0]
		return nil, nil
	case "Copy":
		if err := methodArity("list", name, args, 0, 0); err != nil {
			return nil, err
		}
		return NewList(*l...), nil
	case "Sort":
		if err := methodArity("list", name, args, 0, 0); err != nil {
			return nil, err
		}
		return nil, sortValues(*l)
	case "Reverse":
		if err := methodArity("list", name, args, 0, 0); err != nil {
			return nil, err
		}
		reverseValues(*l)
		return nil, nil
	}
	return nil, noAttribute(l, sourceMethodName(name))
}

// indexBounds reads the optional start and stop of index(x, start, stop), clamped to n.
func indexBounds(n int, args []any) (int, int, error) {
	bounds := [2]int64{0, int64(n)}
	for i, a := range args {
		v, ok := indexOf(a)
		if !ok {
			return 0, 0, typeError("slice indices must be integers or have an __index__ method")
		}
		if v < 0 {
			v += int64(n)
		}
		if v < 0 {
			v = 0
		}
		if v > int64(n) {
			v = int64(n)
		}
		bounds[i] = v
	}
	return int(bounds[0]), int(bounds[1]), nil
}

func reverseValues(elems []any) {
	for i, j := 0, len(elems)-1; i < j; i, j = i+1, j-1 {
		elems[i], elems[j] = elems[j], elems[i]
	}
}

// dictMethod runs a dict method; lists of keys, values and items come in insertion order.
func dictMethod(d *Dict, name string, args []any) (any, error) {
	switch name {
	case "Get":
		if err := arity("get", args, 1, 2); err != nil {
			return nil, err
		}
		if v, found, err := d.Lookup(args[0]); found || err != nil {
			return v, err
		}
		return optArg(args, 1), nil
	case "Keys", "Values", "Items":
		if err := methodArity("dict", name, args, 0, 0); err != nil {
			return nil, err
		}
		out := make([]any, 0, d.count)
		d.each(func(key, value any) {
			switch name {
			case "Keys":
				out = append(out, key)
			case "Values":
				out = append(out, value)
			default:
				out = append(out, Pair(key, value))
			}
		})
		return &out, nil
	case "Pop":
		if err := arity("pop", args, 1, 2); err != nil {
			return nil, err
		}
		if v, found, err := d.Delete(args[0]); found || err != nil {
			return v, err
		}
		if len(args) == 2 {
			return args[1], nil
		}
		return nil, newError("KeyError", "%s", reprOf(args[0]))
	case "Popitem":
		if err := methodArity("dict", name, args, 0, 0); err != nil {
			return nil, err
		}
		key, value, found := d.popLast()
		if !found {
			return nil, newError("KeyError", "'popitem(): dictionary is empty'")
		}
		return Pair(key, value), nil
	case "Set":
		if err := arity("set", args, 2, 2); err != nil {
			return nil, err
		}
		return nil, d.Store(args[0], args[1])
	case "Update":
		if err := arity("update", args, 0, 1); err != nil || len(args) == 0 {
			return nil, err
		}
		return nil, d.update(args[0])
	case "Copy":
		if err := methodArity("dict", name, args, 0, 0); err != nil {
			return nil, err
		}
		return d.Copy(), nil
	case "Clear":
		if err := methodArity("dict", name, args, 0, 0); err != nil {
			return nil, err
		}
		d.Clear()
		return nil, nil
	case "Setdefault":
		if err := arity("setdefault", args, 1, 2); err != nil {
			return nil, err
		}
		if v, found, err := d.Lookup(args[0]); found || err != nil {
			return v, err
		}
		v := optArg(args, 1)
		return v, d.Store(args[0], v)
	}
	return nil, noAttribute(d, sourceMethodName(name))
}

// DictFromkeys is dict.fromkeys(keys) and dict.fromkeys(keys, value): a new dict of the keys,
// in their order, each with value (None).
func DictFromkeys(args ...any) (any, error) {
	if err := arity("fromkeys", args, 1, 2); err != nil {
		return nil, err
	}
	keys, err := iterate(args[0])
	if err != nil {
		return nil, err
	}
	d := newDictSized(len(keys))
	for _, key := range keys {
		if err := d.Store(key, optArg(args, 1)); err != nil {
			return nil, err
		}
	}
	return d, nil
}

// dictFrom reads a dict, or an iterable of key and value pairs, as a fresh dict.
func dictFrom(v any) (*Dict, error) {
	if d, ok := dictOf(v); ok {
		return d.Copy(), nil
	}
	d := NewDict()
	return d, d.update(v)
}

// update stores every entry of a dict, or every pair of an iterable of key and value pairs, in
// order: dict(pairs) and d.update(other).
func (d *Dict) update(from any) error {
	if other, ok := dictOf(from); ok {
		var err error
		other.each(func(key, value any) {
			if err == nil {
				err = d.Store(key, value)
			}
		})
		return err
	}
	elems, err := iterate(from)
	if err != nil {
		return err
	}
	for i, e := range elems {
		pair, ok := sequenceOf(e)
		if !ok {
			if _, isStr := e.(string); !isStr {
				return typeError("cannot convert dictionary update sequence element #%d to a sequence", i)
			}
			pair = characters(e.(string))
		}
		if len(pair) != 2 {
			return valueError("dictionary update sequence element #%s has length %d; 2 is required", strconv.Itoa(i), len(pair))
		}
		if err := d.Store(pair[0], pair[1]); err != nil {
			return err
		}
	}
	return nil
}
