package runtime

import (
	"sync/atomic"
	"unsafe"
)

// Generated code writes an operation inside an expression as `runtime.Must(runtime.Add(a, b))`:
// the operation's error is raised where it happens, without a function literal around every
// operation, and the small check is inlined into the caller.

// Must gives the value of a (value, error) result and raises the error.
func Must(v any, err error) any {
	if err != nil {
		panic(err)
	}
	return v
}

// MustInt is Must for an operation that gives an int64, such as Len.
func MustInt(n int64, err error) int64 {
	if err != nil {
		panic(err)
	}
	return n
}

// Index is `obj[index]`: a key of a dict; a string index looks up a module's member or an
// instance's attribute, any other index a position.
func Index(obj, index any) (any, error) {
	if d, ok := obj.(*Dict); ok {
		return d.Item(index)
	}
	if key, ok := index.(string); ok {
		return GetDict(obj, key)
	}
	return IndexList(obj, index)
}

// CallMethod0, CallMethod1 and CallMethod2 are CallMethod with that many arguments. They call
// the methods of class instances and the most frequent list and dict methods without making
// an argument slice; everything else goes on to CallMethod.

func CallMethod0(obj any, name string, ctx *Ctx) (any, error) {
	if m := instanceMethod(obj, name, 0); m != nil {
		return m.call0(dataPointer(obj), ctxOrCurrent(ctx))
	}
	return CallMethod(obj, name, ctx)
}

func CallMethod1(obj any, name string, ctx *Ctx, a any) (any, error) {
	switch o := obj.(type) {
	case *[]any:
		switch name {
		case "Append":
			appendItem(o, a)
			return nil, nil
		case "Pop":
			return popItem(o, a, true)
		}
	case *Dict:
		if name == "Get" {
			v, _, err := o.Lookup(a)
			return v, err
		}
	}
	if m := instanceMethod(obj, name, 1); m != nil {
		return m.call1(dataPointer(obj), ctxOrCurrent(ctx), a)
	}
	return CallMethod(obj, name, ctx, a)
}

func CallMethod2(obj any, name string, ctx *Ctx, a, b any) (any, error) {
	if d, ok := obj.(*Dict); ok {
		switch name {
		case "Get":
			if v, found, err := d.Lookup(a); found || err != nil {
				return v, err
			}
			return b, nil
		case "Set":
			return nil, d.Store(a, b)
		}
	}
	if m := instanceMethod(obj, name, 2); m != nil {
		return m.call2(dataPointer(obj), ctxOrCurrent(ctx), a, b)
	}
	return CallMethod(obj, name, ctx, a, b)
}

// instanceMethod finds the generated method of a class instance that takes params arguments
// in the generated shape; nil for any other value or method.
//
// What it found is kept in a small table keyed by the value's type and the name: the generated
// code names a method by a string constant, so one call site looks up the same pair again and
// again, and finds it there with two comparisons (names from one constant compare by their
// address) instead of two map lookups.
func instanceMethod(obj any, name string, params int) *methodInfo {
	switch obj.(type) {
	case nil, int64, float64, bool, string, *[]any, *Dict, *Set:
		return nil
	}
	typ := typeWord(obj)
	slot := &foundMethods[(uintptr(typ)>>3^uintptr(stringData(name)))%foundMethodSlots]
	if found := slot.Load(); found != nil && found.typ == typ && found.name == name &&
		found.params == params {
		return found.method
	}
	var method *methodInfo
	if c := classOf(obj); c.instance {
		if m := c.methods[name]; m != nil && m.params == params {
			method = m
		}
	}
	slot.Store(&foundMethod{typ, name, params, method})
	return method
}

// foundMethod is one answer of instanceMethod; method is nil when there is no such method.
type foundMethod struct {
	typ    unsafe.Pointer
	name   string
	params int
	method *methodInfo
}

const foundMethodSlots = 256

var foundMethods [foundMethodSlots]atomic.Pointer[foundMethod]

func ctxOrCurrent(ctx *Ctx) *Ctx {
	if ctx == nil {
		return currentCtx()
	}
	return ctx
}
