package runtime

import "unsafe"

// Inheritance, as the generated code hands it over. A class inherits its methods and slots in
// the generated code itself, which writes each inherited method again for the class; what the
// runtime needs to know is only which classes and error kinds each class inherits from, for the
// `except` clauses that name one of them.

// registeredClasses maps the type word of a class's instances to its method resolution order.
// It is filled by init functions, before anything else runs, and only read afterwards.
var registeredClasses = map[unsafe.Pointer][]string{}

// RegisterClass records the method resolution order of a class that has bases: the names of
// the class, the classes of the program it inherits from and the built-in error kinds, in
// Python's order. instance is a nil pointer of the class's Go type.
func RegisterClass(instance any, mro ...string) {
	registeredClasses[(*eface)(unsafe.Pointer(&instance)).typ] = mro
}

// inherits tells whether the class is name or inherits from it.
func (c *classInfo) inherits(name string) bool {
	for _, ancestor := range c.mro {
		if ancestor == name {
			return true
		}
	}
	return false
}

// errorArgs are the arguments an instance of an error class was made with, e.args.
func (c *classInfo) errorArgs(obj any) []any {
	return *(*[]any)(unsafe.Add(dataPointer(obj), c.argsOffset))
}

// Raised is what an isinstance test looks at: the raised instance that an error of a class of
// the program wraps, or the value itself.
func Raised(v any) any {
	if e, ok := v.(*PError); ok && e.Value != nil {
		return e.Value
	}
	return v
}

// IsErrorKind is isinstance(v, kind) for a built-in error kind and a value that is no instance
// of a class of the program: an error the runtime or the program raised, of that kind or a
// narrower one.
func IsErrorKind(v any, kind string) bool {
	e, ok := v.(*PError)
	return ok && e.Value == nil && isKind(e, kind)
}

// isKind tells whether an error is of the kind an `except` clause names: for Exception anything
// but SystemExit, for BaseException anything at all. An instance of a class is also of the
// kinds of the classes it inherits from; of a class that inherits from error kinds, only of
// those, so that one inheriting from BaseException alone is no Exception.
func isKind(e *PError, name string) bool {
	if name == "BaseException" {
		return true
	}
	if e.Value != nil {
		if c, ok := instanceClass(e.Value); ok && len(c.mro) > 1 {
			if c.inherits(name) {
				return true
			}
			if c.isError {
				return false
			}
		}
	}
	return name == "Exception" && e.Kind != systemExitKind || kindMatches(e.Kind, name)
}

// InitErrorArgs is super().__init__(values...) in a method of an error class that reaches the
// built-in error kind it inherits from: the values become e.args.
func InitErrorArgs(args *[]any, values ...any) (any, error) {
	*args = append([]any(nil), values...)
	return nil, nil
}

// ObjectInit is super().__init__(values...) that reaches object, which takes no values.
func ObjectInit(values ...any) (any, error) {
	if len(values) > 0 {
		return nil, typeError("object.__init__() takes exactly one argument (the instance to initialize)")
	}
	return nil, nil
}

// NoSuperMethod is super().name(...) where no class after the method's own defines name.
func NoSuperMethod(name string, values ...any) (any, error) {
	return nil, newError("AttributeError", "'super' object has no attribute '%s'", name)
}

// WrongArity is a call of the method display ("Shape.area"), which takes `takes` arguments
// besides self, with another count of them.
func WrongArity(display string, takes int, values ...any) (any, error) {
	return nil, arityError(display, takes+1, len(values)+1)
}

// arityError is the TypeError of a call with `count` arguments of a function that takes `takes`.
func arityError(display string, takes, count int) *PError {
	return typeError("%s() takes %s but %s", display, positional(takes), given(count))
}
