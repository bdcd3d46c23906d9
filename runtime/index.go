package runtime

// Text is the str() text of a value as a Go string, for the generated code that needs one (the
// kind named by an error context).
func Text(v any) string {
	if s, ok := v.(string); ok {
		return s
	}
	return textOf(v)
}

// IndexList is `obj[index]` for a list or a string (negative indexes count from the end), a
// dict and a range.
func IndexList(obj, index any) (any, error) {
	if l, ok := obj.(*[]any); ok {
		if i, ok := index.(int64); ok {
			elems := *l
			if i < 0 {
				i += int64(len(elems))
			}
			if i < 0 || i >= int64(len(elems)) {
				return nil, newError("IndexError", "list index out of range")
			}
			return elems[i], nil
		}
	}
	switch o := obj.(type) {
	case string:
		i, ok := indexOf(index)
		if !ok {
			return nil, typeError("string indices must be integers, not '%s'", typeNameOf(index))
		}
		if ch, ok := charAt(o, i); ok {
			return charValue(ch), nil
		}
		return nil, newError("IndexError", "string index out of range")
	case *Dict:
		return o.Item(index)
	case *Tuple:
		return tupleIndex(o, index)
	case *rangeObj:
		i, ok := indexOf(index)
		if !ok {
			return nil, typeError("range indices must be integers or slices, not %s", typeNameOf(index))
		}
		// The count may be beyond an int, so the index is placed in unsigned arithmetic.
		n, at := o.size(), uint64(i)
		if i < 0 {
			at = n - uint64(-i)
			if uint64(-i) > n {
				return nil, newError("IndexError", "range object index out of range")
			}
		} else if at >= n {
			return nil, newError("IndexError", "range object index out of range")
		}
		return boxInt(o.at(at)), nil
	}
	if elems, ok := listOf(obj); ok {
		i, ok := indexOf(index)
		if !ok {
			return nil, typeError("list indices must be integers or slices, not %s", typeNameOf(index))
		}
		if i < 0 {
			i += int64(len(elems))
		}
		if i < 0 || i >= int64(len(elems)) {
			return nil, newError("IndexError", "list index out of range")
		}
		return elems[i], nil
	}
	if d, ok := dictOf(obj); ok {
		return d.Item(index)
	}
	if item, hooked := hookedItem(obj, index); hooked {
		return item, nil
	}
	return nil, typeError("'%s' object is not subscriptable", typeNameOf(obj))
}

// indexOf reads an index: an int, a bool or an enum member; floats and the rest are no index.
func indexOf(v any) (int64, bool) {
	if _, _, kind := numberOf(v); kind != intNumber {
		return 0, false
	}
	return intOf(v)
}

// GetDict is `obj[key]` with a string key for an object other than a dict: an instance's
// field, a module's member.
func GetDict(obj any, key string) (any, error) {
	switch o := obj.(type) {
	case *Dict:
		return o.Item(key)
	case string:
		return nil, typeError("string indices must be integers, not 'str'")
	case *Module:
		if v, ok := o.Members[key]; ok {
			return v, nil
		}
		return nil, noAttribute(o, key)
	}
	if c, ok := instanceClass(obj); ok {
		if item, hooked := hookedItem(obj, key); hooked {
			return item, nil
		}
		if v, ok := c.attribute(obj, key); ok {
			return v, nil
		}
		return nil, noAttribute(obj, key)
	}
	if d, ok := dictOf(obj); ok {
		return d.Item(key)
	}
	if _, ok := listOf(obj); ok {
		return nil, typeError("list indices must be integers or slices, not str")
	}
	if _, ok := obj.(*Tuple); ok {
		return nil, typeError("tuple indices must be integers or slices, not str")
	}
	return nil, typeError("'%s' object is not subscriptable", typeNameOf(obj))
}

// GetField is `obj.name` for an object other than self: an instance's field (or a method, read
// as a value), a dict's entry, a module's member, a file's name, mode and closed.
func GetField(obj any, name string) any {
	v, err := getField(obj, name)
	if err != nil {
		panic(err)
	}
	return v
}

func getField(obj any, name string) (any, error) {
	switch o := obj.(type) {
	case *Dict:
		if v, ok := o.lookupString(name); ok {
			return v, nil
		}
		if m, ok := builtinMethodOf(o, name); ok {
			return m, nil
		}
		return nil, newError("KeyError", "%s", reprString(name))
	case *Module:
		if v, ok := o.Members[name]; ok {
			return v, nil
		}
		return nil, noAttribute(o, name)
	case *File:
		switch name {
		case "name":
			return o.name, nil
		case "mode":
			return o.mode, nil
		case "closed":
			return o.closed, nil
		}
	case *PError:
		if o.Value != nil {
			return getField(o.Value, name)
		}
		switch name {
		case "message":
			return o.Message, nil
		case "kind":
			return o.Kind, nil
		case "code":
			if o.Kind == systemExitKind {
				return optArg(o.args, 0), nil
			}
		case "args":
			if o.args != nil {
				return tupleOf(append([]any(nil), o.args...)), nil
			}
			return NewTuple(o.Message), nil
		}
	case runtimeObject:
		if v, ok := o.attribute(name); ok {
			return v, nil
		}
	case nil, int64, float64, bool, string, *[]any:
	default:
		if c, ok := instanceClass(obj); ok {
			if v, ok := c.attribute(obj, name); ok {
				return v, nil
			}
			if m := c.methods[goMethodName(name)]; m != nil {
				return &boundMethod{recv: obj, method: m}, nil
			}
			if name == "args" && c.isError {
				return tupleOf(append([]any(nil), c.errorArgs(obj)...)), nil
			}
		} else if f, ok := structFuncField(obj, goMethodName(name)); ok {
			return f.Interface(), nil
		}
	}
	if m, ok := builtinMethodOf(obj, name); ok {
		return m, nil
	}
	return nil, noAttribute(obj, name)
}

// SetField is `obj.name = value` for an object other than self: an instance's field or a
// dict's entry.
func SetField(obj any, name string, value any) {
	switch o := obj.(type) {
	case *Dict:
		o.storeString(name, value)
		return
	case *PError:
		if o.Value != nil {
			SetField(o.Value, name, value)
			return
		}
		if name == "message" {
			o.Message = textOf(value)
			return
		}
	}
	if c, ok := instanceClass(obj); ok {
		c.setAttribute(obj, name, value)
		return
	}
	panic(noAttribute(obj, name))
}
