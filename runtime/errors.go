package runtime

import (
	"fmt"
	"io"
	"os"
	goruntime "runtime"
	"strings"
)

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
	// context marks the error of an error-context statement, which the report of an uncaught
	// error shows as a "while ..." line under the error it wraps.
	context bool
	// trace is the Go stack where the error was raised, for the report of an uncaught error.
	trace []uintptr
	// args are the arguments the program built the error with, which e.args gives.
	args []any
	// exitStatus is the status a SystemExit ends the program with.
	exitStatus int
}

// systemExitKind is the kind of the error that sys.exit raises. It unwinds like any error, so
// that finally bodies run and with statements close, and ends the program when nobody catches
// it; `except Exception` does not catch it.
const systemExitKind = "SystemExit"

// newSystemExit is the error of sys.exit(code): no code or None is status 0, an int that
// status, anything else status 1 with its text written to standard error at the end.
func newSystemExit(code any) *PError {
	e := &PError{Kind: systemExitKind, trace: callerTrace()}
	if code == nil {
		return e
	}
	e.args = []any{code}
	e.Message = textOf(code)
	if n, ok := intOf(code); ok {
		e.exitStatus = int(n)
	} else {
		e.exitStatus = 1
	}
	return e
}

// writeFarewell writes what an uncaught SystemExit leaves on standard error: the text of a
// code that is not an int.
func (e *PError) writeFarewell() {
	if len(e.args) == 1 {
		if _, isInt := intOf(e.args[0]); !isInt {
			io.WriteString(stderr, e.Message+"\n")
		}
	}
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
		return &PError{Kind: kind, Message: format, trace: callerTrace()}
	}
	return &PError{Kind: kind, Message: fmt.Sprintf(format, args...), trace: callerTrace()}
}

func typeError(format string, args ...any) *PError  { return newError("TypeError", format, args...) }
func valueError(format string, args ...any) *PError { return newError("ValueError", format, args...) }

// NewError builds an error of a built-in kind raised by the program, as in
// `raise ValueError("bad")`. Its message is Python's str() of the error (see errorMessage).
func NewError(kind string, args ...any) *PError {
	if kind == systemExitKind && len(args) <= 1 {
		return newSystemExit(optArg(args, 0))
	}
	e := &PError{Kind: kind, trace: callerTrace()}
	if len(args) > 0 {
		e.args = append([]any(nil), args...)
	}
	e.Message = errorMessage(kind == "KeyError", args)
	return e
}

// errorMessage is Python's str() of an error made with args: empty without arguments, the text
// of a single one (quoted for a KeyError, whose argument is the missing key), and the
// parenthesized, quoted list of several.
func errorMessage(keyError bool, args []any) string {
	switch {
	case len(args) == 1 && keyError:
		return reprOf(args[0])
	case len(args) == 1:
		return textOf(args[0])
	case len(args) > 1:
		var b reprWriter
		b.WriteByte('(')
		b.items(args)
		b.WriteByte(')')
		return b.String()
	}
	return ""
}

// Raise is the value that `raise v` raises: v itself when it is an error or an instance of a
// class of the program, else the TypeError that Python raises for it (for None, say).
func Raise(v any) any {
	if _, isError := v.(*PError); isError {
		return v
	}
	if _, isInstance := instanceClass(v); isInstance {
		return v
	}
	return typeError("exceptions must derive from BaseException")
}

// NewPError builds the error of an error-context statement: kind and message name what was
// being done, location is where in the source, cause is the error that happened meanwhile.
func NewPError(kind string, message any, location string, cause any) *PError {
	if e, ok := cause.(*PError); ok && e.Kind == systemExitKind {
		// Ending the program is no failure of the statement: it goes on as it is.
		return e
	}
	if _, ok := cause.(*PError); !ok && cause != nil {
		// The cause is being recovered now, which is when its stack can be known.
		recoveredTrace(cause)
	}
	return &PError{Kind: kind, Message: textOf(message), Location: location, Cause: cause}
}

// LogError records an error-context error for the report of an uncaught error, so that the
// report says what the program was doing when the error happened.
func LogError(e any, location string) {
	if pe, ok := e.(*PError); ok && pe.Kind != systemExitKind {
		pe.context = true
		if pe.Location == "" {
			pe.Location = location
		}
	}
}

// parentKinds gives the broader built-in kind that an `except` clause for it also catches.
var parentKinds = map[string]string{
	"FileNotFoundError":    "OSError",
	"PermissionError":      "OSError",
	"IsADirectoryError":    "OSError",
	"NotADirectoryError":   "OSError",
	"FileExistsError":      "OSError",
	"ZeroDivisionError":    "ArithmeticError",
	"OverflowError":        "ArithmeticError",
	"KeyError":             "LookupError",
	"IndexError":           "LookupError",
	"NotImplementedError":  "RuntimeError",
	"RecursionError":       "RuntimeError",
	"UnboundLocalError":    "NameError",
	"ModuleNotFoundError":  "ImportError",
	"UnsupportedOperation": "OSError",
}

func kindMatches(kind, name string) bool {
	for kind != "" {
		if kind == name {
			return true
		}
		kind = parentKinds[kind]
	}
	return false
}

// ExceptionMatches decides an `except Name:` clause for the recovered value r: a runtime
// error of that kind (or of a narrower kind), a raised user instance of the class of that
// name or of one inheriting from it, for Exception anything but SystemExit (and instances of
// classes that inherit from neither Exception nor a kind of it), and for BaseException anything
// at all. The error it gives wraps a user instance.
//
// An error context without a kind of its own (`$ "loading settings"`) only says what the
// program was doing: clauses see the error it wraps.
func ExceptionMatches(r any, name string) (*PError, bool) {
	if r == nil {
		return nil, false
	}
	e := asPError(r)
	for e.context && e.Kind == plainContextKind && e.Cause != nil {
		e = asPError(e.Cause)
	}
	if isKind(e, name) {
		return e, true
	}
	return nil, false
}

// plainContextKind is the kind of the error of an error context that names no kind.
const plainContextKind = "Error"

// asPError turns whatever a program panicked with into an error of the language.
func asPError(r any) *PError {
	if e, ok := r.(*PError); ok {
		return e
	}
	e := recoveredError(r)
	e.trace = recoveredTrace(r)
	return e
}

// recoveredError is the error of the language for a recovered value that is not one already.
func recoveredError(r any) *PError {
	switch v := r.(type) {
	case goruntime.Error:
		return goError(v)
	case error:
		return &PError{Kind: "RuntimeError", Message: v.Error()}
	case string:
		return &PError{Kind: "RuntimeError", Message: v}
	}
	if info, ok := instanceClass(r); ok {
		// An error class is reported by its str(), as Python does; any other class by its
		// message field, if it has one.
		e := &PError{Kind: info.name, Value: r}
		if message, found := info.attribute(r, "message"); found && !info.isError {
			e.Message = safeText(message)
		} else {
			e.Message = safeText(r)
		}
		return e
	}
	return &PError{Kind: "RuntimeError", Message: textOf(r)}
}

// safeText is the text of a value for an error message: a str method that fails while the
// runtime describes an error gives the plain <Name object> text instead.
func safeText(v any) (text string) {
	defer func() {
		if recover() != nil {
			text = "<" + typeNameOf(v) + " object>"
		}
	}()
	return textOf(v)
}

// goNames maps the Go type names of a failed type assertion back to the language's names.
var goNames = strings.NewReplacer("interface {}", "object", "int64", "int", "float64", "float",
	"string", "str", "*[]interface {}", "list", "[]interface {}", "list",
	"map[string]interface {}", "dict", "*runtime.File", "file", "nil", "NoneType")

// goError turns a fault caught by Go itself into an error of the language: a failed type
// assertion (a value of the wrong type where the generated code needs a Go string, say) is a
// TypeError, anything else a RuntimeError.
func goError(err goruntime.Error) *PError {
	text := err.Error()
	if strings.HasPrefix(text, "interface conversion: ") {
		rest := strings.TrimPrefix(text, "interface conversion: ")
		if _, types, ok := strings.Cut(rest, " is "); ok {
			if got, want, ok := strings.Cut(types, ", not "); ok {
				return typeError("expected %s, not %s", goNames.Replace(want), goNames.Replace(got))
			}
		}
		return typeError("%s", goNames.Replace(rest))
	}
	return &PError{Kind: "RuntimeError", Message: strings.TrimPrefix(text, "runtime error: ")}
}

// stderr and exitProcess are where the report of an uncaught error goes and how the program
// then ends; tests replace them.
var (
	stderr      io.Writer = os.Stderr
	exitProcess           = os.Exit
)

// reportText is the report of an uncaught error. The error reported is the outermost one that
// is not a context without a kind: a context with a kind (`$(Kind, message)`) turns the failure
// inside it into an error of that kind, which is reported as such, with the failure it stands
// for on a "caused by" line. Then come the frames where the failure happened, and one line per
// other error context the failure passed through, innermost first.
func reportText(e *PError) string {
	var contexts []*PError
	for e.context && e.Kind == plainContextKind && e.Cause != nil {
		contexts = append(contexts, e)
		e = asPError(e.Cause)
	}
	reported, failure := e, e
	for failure.context && failure.Cause != nil {
		if failure != reported {
			contexts = append(contexts, failure)
		}
		failure = asPError(failure.Cause)
	}
	var b strings.Builder
	b.WriteString("Runtime error: " + reported.Error() + "\n")
	if failure != reported {
		b.WriteString("  caused by " + failure.Error() + "\n")
	}
	if tracebackWanted() {
		writeTraceback(&b, failure.trace)
	}
	for i := len(contexts) - 1; i >= 0; i-- {
		c := contexts[i]
		b.WriteString("  while " + c.Message)
		if c.Location != "" {
			b.WriteString(" (" + c.Location + ")")
		}
		b.WriteByte('\n')
	}
	return b.String()
}

func reportError(e *PError) {
	io.WriteString(stderr, reportText(e))
}
