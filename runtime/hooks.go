package runtime

// The methods with double underscores that a class defines for the language's operations, as
// Python's classes do: ==, the orderings, len() and truth, indexing, `in` and for loops call
// them on instances. Each operation tries its own values first, so that a hook costs nothing to
// the values that have none.

// hooksInUse tells that some class of the program defines a hook of an operation: until one
// does, the operations do not look for hooks, so that `obj == None` and `if obj:` cost what
// they cost without them. Set by UseHooks before anything else runs, and only read afterwards.
var hooksInUse bool

// UseHooks is called by the generated init function of each class that defines a hook.
func UseHooks() { hooksInUse = true }

// classHooks are the hook methods of a class, nil where the class has none.
type classHooks struct {
	eq, lt, le, gt, ge *methodInfo
	len, bool          *methodInfo
	getitem, contains  *methodInfo
	iter               *methodInfo
}

func findHooks(methods map[string]*methodInfo) classHooks {
	hook := func(name string) *methodInfo { return methods[methodMark+name] }
	return classHooks{
		eq: hook("__eq__"), lt: hook("__lt__"), le: hook("__le__"), gt: hook("__gt__"), ge: hook("__ge__"),
		len: hook("__len__"), bool: hook("__bool__"),
		getitem: hook("__getitem__"), contains: hook("__contains__"),
		iter: hook("__iter__"),
	}
}

// hooksOf gives the hooks of a class instance; false for any other value.
func hooksOf(v any) (*classHooks, bool) {
	if !hooksInUse {
		return nil, false
	}
	c, ok := instanceClass(v)
	if !ok {
		return nil, false
	}
	return &c.hooks, true
}

// callHook calls a hook of v with its arguments, raising what it raises.
func callHook(v any, hook *methodInfo, args ...any) any {
	result, err := hook.call(v, currentCtx(), args)
	if err != nil {
		panic(err)
	}
	return result
}

// hookedEqual is a == b through __eq__: a's, else b's with the operands swapped; hooked is
// false when neither has one.
func hookedEqual(a, b any) (equal, hooked bool) {
	if h, ok := hooksOf(a); ok && h.eq != nil {
		return IsTruthy(callHook(a, h.eq, b)), true
	}
	if h, ok := hooksOf(b); ok && h.eq != nil {
		return IsTruthy(callHook(b, h.eq, a)), true
	}
	return false, false
}

// hookedOrder is `a op b` through a's hook for op, else b's hook for the reflected operator
// (`a < b` is b.__gt__(a)), as a result of compareOrder: -1, 0 or 1 such that the operator's
// test of it gives the hook's answer. hooked is false when neither has such a hook.
func hookedOrder(a, b any, op string) (order int, hooked bool) {
	var holds bool
	if h, ok := hooksOf(a); ok && h.order(op) != nil {
		holds = IsTruthy(callHook(a, h.order(op), b))
	} else if h, ok := hooksOf(b); ok && h.order(reflectedOrder[op]) != nil {
		holds = IsTruthy(callHook(b, h.order(reflectedOrder[op]), a))
	} else {
		return 0, false
	}
	// < and <= hold on -1, > and >= on 1; the other of the two holds for neither.
	yes, no := -1, 1
	if op == ">" || op == ">=" {
		yes, no = 1, -1
	}
	if holds {
		return yes, true
	}
	return no, true
}

// reflectedOrder is the operator that gives `a op b` with the operands swapped.
var reflectedOrder = map[string]string{"<": ">", ">": "<", "<=": ">=", ">=": "<="}

// order is the hook of an ordering operator.
func (h *classHooks) order(op string) *methodInfo {
	switch op {
	case "<":
		return h.lt
	case ">":
		return h.gt
	case "<=":
		return h.le
	case ">=":
		return h.ge
	}
	return nil
}

// hookedLen is len(v) through __len__, which must give an int that is not negative.
func hookedLen(v any) (int64, bool) {
	h, ok := hooksOf(v)
	if !ok || h.len == nil {
		return 0, false
	}
	result := callHook(v, h.len)
	n, isInt := indexOf(result)
	if !isInt {
		panic(typeError("'%s' object cannot be interpreted as an integer", typeNameOf(result)))
	}
	if n < 0 {
		panic(valueError("__len__() should return >= 0"))
	}
	return n, true
}

// hookedTruth is the truth of v through __bool__, else __len__.
func hookedTruth(v any) (truth, hooked bool) {
	h, ok := hooksOf(v)
	if !ok {
		return false, false
	}
	if h.bool != nil {
		result := callHook(v, h.bool)
		truth, isBool := result.(bool)
		if !isBool {
			panic(typeError("__bool__ should return bool, returned %s", typeNameOf(result)))
		}
		return truth, true
	}
	if n, ok := hookedLen(v); ok {
		return n != 0, true
	}
	return false, false
}

// hookedItem is v[index] through __getitem__.
func hookedItem(v, index any) (any, bool) {
	if h, ok := hooksOf(v); ok && h.getitem != nil {
		return callHook(v, h.getitem, index), true
	}
	return nil, false
}

// hookedIteration gives the elements that a for loop over v visits through __iter__, which
// gives any iterable value.
func hookedIteration(v any) ([]any, bool, error) {
	h, ok := hooksOf(v)
	if !ok || h.iter == nil {
		return nil, false, nil
	}
	elems, err := iterate(callHook(v, h.iter))
	return elems, true, err
}

// hookedContains is `item in v` through __contains__, else through the elements of __iter__.
func hookedContains(v, item any) (bool, bool) {
	h, ok := hooksOf(v)
	if !ok {
		return false, false
	}
	if h.contains != nil {
		return IsTruthy(callHook(v, h.contains, item)), true
	}
	if elems, hooked, err := hookedIteration(v); hooked {
		if err != nil {
			panic(err)
		}
		return listContains(elems, item), true
	}
	return false, false
}
