package runtime

// The generated code's helpers for reading operands in the language's order, left to right.

// Pin is the value of a variable, read by a call: Go reads a plain variable operand of an
// expression after the calls that follow it, and so after code that changes the variable; a
// call is made in its place, so the variable is read where the program reads it.
func Pin(v any) any { return v }

// In is `item in container` where the container's code runs after the item is read.
func In(item, container any) bool { return Contains(container, item) }
