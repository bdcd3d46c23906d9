package runtime

import "fmt"

// PError is every error a program raises: a built-in kind such as "ValueError", or the class
// name of a raised user instance, with its message, the source location of the error context
// that wrapped it (if any) and the error it wraps.
type PError struct {
	Kind     string
	Message  string
	Location string
	Cause    any
	// Value is the raised user instance, when the program raised one of its own classes.
	Value any
}

func (e *PError) Error() string {
	if e.Message == "" {
		return e.Kind
	}
	return e.Kind + ": " + e.Message
}

// newError builds a runtime error of a built-in kind with a formatted message.
func newError(kind, format string, args ...any) *PError {
	if len(args) == 0 {
		return &PError{Kind: kind, Message: format}
	}
	return &PError{Kind: kind, Message: fmt.Sprintf(format, args...)}
}

func typeError(format string, args ...any) *PError  { return newError("TypeError", format, args...) }
func valueError(format string, args ...any) *PError { return newError("ValueError", format, args...) }
