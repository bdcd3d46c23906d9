package runtime

// unboundValue is the type of Unbound.
type unboundValue struct{}

// Unbound is the value of a variable that may be read before anything is bound to it (a name
// assigned only in a branch that did not run): such a read checks for it.
var Unbound any = unboundValue{}

// CheckLocal is a read of a function's local variable that may find it unbound.
func CheckLocal(v any, name string) any {
	if _, unbound := v.(unboundValue); unbound {
		panic(newError("UnboundLocalError",
			"cannot access local variable '%s' where it is not associated with a value", name))
	}
	return v
}

// CheckGlobal is a read of a top-level variable that may find it unbound.
func CheckGlobal(v any, name string) any {
	if _, unbound := v.(unboundValue); unbound {
		panic(newError("NameError", "name '%s' is not defined", name))
	}
	return v
}
