package runtime

// The keyword arguments of the built-ins that Python programs pass them to every day. A call
// with keywords comes here by the built-in's name; one without keywords goes to the built-in
// itself, as it always did.

// keywordsOf reads the keyword arguments (names and values taking turns) that a built-in takes,
// raising Python's TypeError for any other name.
func keywordsOf(function string, keywords []any, allowed ...string) (map[string]any, error) {
	found := make(map[string]any, len(keywords)/2)
	for i := 0; i+1 < len(keywords); i += 2 {
		name := keywords[i].(string)
		known := false
		for _, a := range allowed {
			known = known || a == name
		}
		if !known {
			return nil, typeError("'%s' is an invalid keyword argument for %s()", name, function)
		}
		found[name] = keywords[i+1]
	}
	return found, nil
}

// positionalKeywords is a built-in whose keyword arguments stand for its trailing positional
// parameters: enumerate(xs, start=1) is enumerate(xs, 1).
func positionalKeywords(function string, call func(args ...any) (any, error), params ...string) keywordFunction {
	return func(ctx *Ctx, args []any, keywords []any) (any, error) {
		given, err := keywordsOf(function, keywords, params...)
		if err != nil {
			return nil, err
		}
		all := append([]any(nil), args...)
		for i, name := range params {
			value, ok := given[name]
			if !ok {
				continue
			}
			if i < len(args) {
				return nil, typeError("argument for %s() given by name ('%s') and position (%d)", function, name, i+1)
			}
			// A parameter left out before it takes None.
			for len(all) < i {
				all = append(all, nil)
			}
			all = append(all, value)
		}
		return call(all...)
	}
}

// keywordBuiltins are the built-ins that take keyword arguments, by name.
var keywordBuiltins = map[string]keywordFunction{
	"print":  printKeywords,
	"sorted": sortedKeywords,
	"min":    extremeKeywords("min", Min),
	"max":    extremeKeywords("max", Max),
	"enumerate": positionalKeywords("enumerate", func(args ...any) (any, error) {
		return Enumerate(args...), nil
	}, "iterable", "start"),
	"round": positionalKeywords("round", Round, "number", "ndigits"),
	"int":   positionalKeywords("int", ToInt, "x", "base"),
}

// CallBuiltinKeywords is a call of the built-in `name` with keyword arguments.
func CallBuiltinKeywords(name string, ctx *Ctx, args []any, keywords []any) (any, error) {
	if len(keywords) == 0 {
		if fn, ok := builtinFunctions[name]; ok {
			return fn(args...)
		}
	}
	if fn, ok := keywordBuiltins[name]; ok {
		return fn(ctx, args, keywords)
	}
	return nil, typeError("%s() takes no keyword arguments", name)
}

// builtinFunctions are the keyword built-ins called without keywords (`print(*xs)`).
var builtinFunctions = map[string]func(args ...any) (any, error){
	"print":     func(args ...any) (any, error) { Print(args...); return nil, nil },
	"sorted":    Sorted,
	"min":       Min,
	"max":       Max,
	"enumerate": func(args ...any) (any, error) { return Enumerate(args...), nil },
	"round":     Round,
	"int":       ToInt,
}

// printKeywords is print(*values, sep=" ", end="\n", file=None, flush=False).
func printKeywords(ctx *Ctx, args []any, keywords []any) (any, error) {
	given, err := keywordsOf("print", keywords, "sep", "end", "file", "flush")
	if err != nil {
		return nil, err
	}
	separator, err := printPart(given, "sep", " ")
	if err != nil {
		return nil, err
	}
	end, err := printPart(given, "end", "\n")
	if err != nil {
		return nil, err
	}
	var line []byte
	for i, a := range args {
		if i > 0 {
			line = append(line, separator...)
		}
		line = appendText(line, a)
	}
	line = append(line, end...)
	file := given["file"]
	if file == nil {
		writeOutput(line)
		return nil, nil
	}
	if _, err := CallMethod(file, "Write", ctx, string(line)); err != nil {
		return nil, err
	}
	if flush, ok := given["flush"]; ok && IsTruthy(flush) {
		if _, err := CallMethod(file, "Flush", ctx); err != nil {
			return nil, err
		}
	}
	return nil, nil
}

// printPart is print's sep or end: a string, or None for the default.
func printPart(given map[string]any, name, byDefault string) (string, error) {
	v, ok := given[name]
	if !ok || v == nil {
		return byDefault, nil
	}
	s, ok := v.(string)
	if !ok {
		return "", typeError("%s must be None or a string, not %s", name, typeNameOf(v))
	}
	return s, nil
}

// sortByKey sorts elems in place, stably, by key(element) (each key computed once), in reverse
// when reverse is true: equal keys keep their order either way, as Python's sort does.
func sortByKey(ctx *Ctx, elems []any, key any, reverse bool) error {
	if key == nil && !reverse {
		return sortValues(elems)
	}
	keyed := make([]any, len(elems))
	for i, e := range elems {
		k := e
		if key != nil {
			var err error
			if k, err = CallValue(key, ctx, e); err != nil {
				return err
			}
		}
		// The place breaks ties, so that elements are never compared themselves; in reverse
		// the later place sorts first, so that after reversing equal keys keep their order.
		place := int64(i)
		if reverse {
			place = -place
		}
		keyed[i] = Pair(k, place)
	}
	if err := sortValues(keyed); err != nil {
		return err
	}
	sorted := make([]any, len(elems))
	for i, k := range keyed {
		place := k.(*Tuple).elems[1].(int64)
		if reverse {
			place = -place
		}
		sorted[i] = elems[place]
	}
	if reverse {
		reverseValues(sorted)
	}
	copy(elems, sorted)
	return nil
}

// sortedKeywords is sorted(iterable, key=None, reverse=False).
func sortedKeywords(ctx *Ctx, args []any, keywords []any) (any, error) {
	given, err := keywordsOf("sort", keywords, "key", "reverse")
	if err != nil {
		return nil, err
	}
	if len(args) != 1 {
		return nil, typeError("sorted expected 1 argument, got %d", len(args))
	}
	elems, err := iterate(args[0])
	if err != nil {
		return nil, err
	}
	sorted := NewList(elems...)
	return sorted, sortByKey(ctx, *sorted, given["key"], IsTruthy(given["reverse"]))
}

// listSortKeywords is xs.sort(key=None, reverse=False).
func listSortKeywords(obj any, ctx *Ctx, args []any, keywords []any) (any, error) {
	l, ok := obj.(*[]any)
	if !ok {
		return nil, noAttribute(obj, "sort")
	}
	given, err := keywordsOf("sort", keywords, "key", "reverse")
	if err != nil {
		return nil, err
	}
	if len(args) != 0 {
		return nil, typeError("sort() takes no positional arguments")
	}
	return nil, sortByKey(ctx, *l, given["key"], IsTruthy(given["reverse"]))
}

// extremeKeywords is min or max with key= and default=.
func extremeKeywords(name string, plain func(args ...any) (any, error)) keywordFunction {
	return func(ctx *Ctx, args []any, keywords []any) (any, error) {
		given, err := keywordsOf(name, keywords, "key", "default")
		if err != nil {
			return nil, err
		}
		elems := args
		if len(args) == 1 {
			if elems, err = iterate(args[0]); err != nil {
				return nil, err
			}
		} else if _, ok := given["default"]; ok {
			return nil, typeError("Cannot specify a default for %s() with multiple positional arguments", name)
		}
		if len(elems) == 0 {
			if fallback, ok := given["default"]; ok {
				return fallback, nil
			}
			return nil, valueError("%s() arg is an empty sequence", name)
		}
		key, ok := given["key"]
		if !ok || key == nil {
			return plain(elems...)
		}
		best, bestKey := elems[0], any(nil)
		for i, e := range elems {
			k, err := CallValue(key, ctx, e)
			if err != nil {
				return nil, err
			}
			if i > 0 {
				op := "<"
				if name == "max" {
					op = ">"
				}
				c, err := compareOrder(k, bestKey, op)
				if err != nil {
					return nil, err
				}
				if !(op == "<" && c == -1 || op == ">" && c == 1) {
					continue
				}
			}
			best, bestKey = e, k
		}
		return best, nil
	}
}

// strSplitKeywords is text.split(sep=None, maxsplit=-1).
func strSplitKeywords(obj any, ctx *Ctx, args []any, keywords []any) (any, error) {
	call := positionalKeywords("split", func(all ...any) (any, error) {
		return StrSplit(append([]any{obj}, all...)...)
	}, "sep", "maxsplit")
	return call(ctx, args, keywords)
}

func init() {
	keywordMethods["Sort"] = listSortKeywords
	keywordMethods["Split"] = strSplitKeywords
}
