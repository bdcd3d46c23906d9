package runtime

import "reflect"

// AnyTrue is any(xs): whether some element of the iterable is true.
func AnyTrue(args ...any) (any, error) { return truthOfAll("any", args, true) }

// AllTrue is all(xs): whether every element of the iterable is true.
func AllTrue(args ...any) (any, error) { return truthOfAll("all", args, false) }

// truthOfAll gives `stopAt` at the first element whose truth is stopAt, otherwise its opposite.
func truthOfAll(name string, args []any, stopAt bool) (any, error) {
	if len(args) != 1 {
		return nil, typeError("%s() takes exactly one argument (%d given)", name, len(args))
	}
	elems, err := iterate(args[0])
	if err != nil {
		return nil, err
	}
	for _, e := range elems {
		if IsTruthy(e) == stopAt {
			return stopAt, nil
		}
	}
	return !stopAt, nil
}

// Map is map(f, xs, ...): a list of f applied to each element, or with several iterables to
// their elements at each position, as long as the shortest. Python gives an iterator; since the
// language has none, the list is made at once.
func Map(ctx *Ctx, args ...any) (any, error) {
	if len(args) < 2 {
		return nil, typeError("map() must have at least two arguments.")
	}
	columns := make([][]any, len(args)-1)
	shortest := -1
	for i, iterable := range args[1:] {
		elems, err := iterate(iterable)
		if err != nil {
			return nil, err
		}
		columns[i] = elems
		if shortest < 0 || len(elems) < shortest {
			shortest = len(elems)
		}
	}
	results := make([]any, 0, shortest)
	callArgs := make([]any, len(columns))
	for i := 0; i < shortest; i++ {
		for c, column := range columns {
			callArgs[c] = column[i]
		}
		r, err := CallValue(args[0], ctx, callArgs...)
		if err != nil {
			return nil, err
		}
		results = append(results, r)
	}
	return &results, nil
}

// Filter is filter(f, xs): a list of the elements for which f gives a true value, or with None
// for f the elements that are true themselves. A list, not Python's iterator, as for map.
func Filter(ctx *Ctx, args ...any) (any, error) {
	if len(args) != 2 {
		return nil, typeError("filter expected 2 arguments, got %d", len(args))
	}
	elems, err := iterate(args[1])
	if err != nil {
		return nil, err
	}
	kept := []any{}
	for _, e := range elems {
		keep := e
		if args[0] != nil {
			if keep, err = CallValue(args[0], ctx, e); err != nil {
				return nil, err
			}
		}
		if IsTruthy(keep) {
			kept = append(kept, e)
		}
	}
	return &kept, nil
}

// Callable is callable(x): whether x can be called: a function, a class, a method, a built-in.
func Callable(args ...any) (any, error) {
	if len(args) != 1 {
		return nil, typeError("callable() takes exactly one argument (%d given)", len(args))
	}
	switch args[0].(type) {
	case ModuleFunc, *boundMethod, *builtinMethod, *classMethod, *Function:
		return true, nil
	case nil, bool, int64, float64, string, *[]any, *Dict, *Module:
		return false, nil
	}
	return reflect.ValueOf(args[0]).Kind() == reflect.Func, nil
}
