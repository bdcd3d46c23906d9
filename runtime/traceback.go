package runtime

import (
	"bufio"
	"os"
	goruntime "runtime"
	"strconv"
	"strings"
	"sync"
	"unicode/utf8"
)

// The generated program carries line directives, so the Go stack of a raised error names
// source positions. An error keeps the program counters of the moment it was raised (nothing
// is resolved until a report needs it), and the report of an uncaught error turns the frames
// of source files into "  at prog.orv:12 in main" lines.

// maxTraceDepth bounds the frames an error keeps; a deep recursion keeps its innermost ones.
const maxTraceDepth = 64

// tracebackVariable set to "0" turns the frames off in the report of an uncaught error, which is
// then the error and its contexts alone.
const tracebackVariable = "ORVALITE_TRACEBACK"

func tracebackWanted() bool {
	return os.Getenv(tracebackVariable) != "0"
}

// callerTrace is the stack of the code that called the function calling it.
func callerTrace() []uintptr {
	pcs := make([]uintptr, maxTraceDepth)
	return pcs[:goruntime.Callers(3, pcs)]
}

// lastRecovered is where the last value that is not a *PError (a raised instance, a fault that
// Go caught) was raised. Such a value reaches the runtime only once recovered, at the nearest
// handler; a handler that does not take it raises it on, and the next one finds it here.
var lastRecovered struct {
	sync.Mutex
	value any
	trace []uintptr
}

// recoveredTrace is the stack where r was raised, called while r is being recovered: the
// frames inside the innermost panic are the handler's, so only those below it are kept.
func recoveredTrace(r any) []uintptr {
	lastRecovered.Lock()
	defer lastRecovered.Unlock()
	if sameValue(lastRecovered.value, r) {
		return lastRecovered.trace
	}
	pcs := make([]uintptr, maxTraceDepth)
	pcs = pcs[:goruntime.Callers(2, pcs)]
	for i, pc := range pcs {
		if fn := goruntime.FuncForPC(pc - 1); fn != nil && fn.Name() == "runtime.gopanic" {
			pcs = pcs[i+1:]
			break
		}
	}
	lastRecovered.value, lastRecovered.trace = r, pcs
	return pcs
}

// sameValue is a == b, false for values that Go cannot compare.
func sameValue(a, b any) (same bool) {
	defer func() {
		if recover() != nil {
			same = false
		}
	}()
	return a == b
}

// sourceFrame is one line of a traceback.
type sourceFrame struct {
	// path is the source file as the line directives name it; file is its name as the user gave
	// it.
	path     string
	file     string
	line     int
	function string
}

// sourceFrames are the frames of source code in a trace, innermost first. A Go closure of a
// function (the body of a try, an error context or a task, a handler running while an error
// goes on) is that function's code: the innermost position inside it stands for the function,
// and the Go frames between the closure and the function's own frame are left out.
func sourceFrames(trace []uintptr) []sourceFrame {
	var frames []sourceFrame
	var pending *sourceFrame
	goFrames := goruntime.CallersFrames(trace)
	for more := len(trace) > 0; more; {
		var frame goruntime.Frame
		frame, more = goFrames.Next()
		if !strings.HasPrefix(frame.Function, "main.") || !isSourceFile(frame.File) {
			continue
		}
		function, closure := sourceFunction(strings.TrimPrefix(frame.Function, "main."))
		if pending != nil && pending.function != function {
			continue
		}
		if closure {
			if pending == nil {
				pending = &sourceFrame{frame.File, shownFile(frame.File), frame.Line, function}
			}
			continue
		}
		current := sourceFrame{frame.File, shownFile(frame.File), frame.Line, function}
		if pending != nil {
			current, pending = *pending, nil
		}
		frames = append(frames, current)
	}
	if pending != nil {
		// A task's code runs on a stack of its own, without the frame of its function.
		frames = append(frames, *pending)
	}
	return frames
}

// topLevel names the top-level statements, which run in the Go entry point.
const topLevel = "<module>"

func isSourceFile(file string) bool {
	return strings.HasSuffix(file, ".orv") || strings.HasSuffix(file, ".orval")
}

// shownFile is the name of the source as the user gave it: the generated directives write a
// relative name after the working directory and "/./".
func shownFile(file string) string {
	if _, name, found := strings.Cut(file, "/./"); found {
		return name
	}
	return file
}

// sourceFunction is the source name of a generated Go function ("orvaliteMain", "(*Shape).Area",
// "ratio.func2.1") and whether the Go function is a closure inside it.
func sourceFunction(goName string) (string, bool) {
	if class, rest, ok := strings.Cut(strings.TrimPrefix(goName, "(*"), ")."); ok &&
		strings.HasPrefix(goName, "(*") {
		method, _, closure := strings.Cut(rest, ".")
		return sourceTypeName(class) + "." + sourceMethodName(method), closure
	}
	function, _, closure := strings.Cut(goName, ".")
	switch {
	case function == "orvaliteMain":
		function = "main"
	case function == "main":
		function = topLevel
	default:
		function = strings.TrimSuffix(function, nameMark)
	}
	return function, closure
}

// ownFrames is the part of a trace that belongs to the task (or the program) whose code raised
// the error, and whether the trace went on below it: a task awaited before its turn to start
// runs on the stack of the code that awaits it, and those frames are not the task's.
func ownFrames(trace []uintptr) ([]uintptr, bool) {
	for i, pc := range trace {
		if fn := goruntime.FuncForPC(pc - 1); fn != nil && fn.Name() == taskRunFunction {
			return trace[:i], true
		}
	}
	return trace, false
}

// shownRepeats is how many equal frames in a row a traceback shows before it counts the rest.
const shownRepeats = 3

// writeTraceback writes the frames of an uncaught error's trace, innermost last; a recursion's
// run of equal frames shows its first few and the count of the others.
func writeTraceback(b *strings.Builder, trace []uintptr) {
	trace, cut := ownFrames(trace)
	frames := sourceFrames(trace)
	if !cut && len(trace) == maxTraceDepth && len(frames) > 0 {
		b.WriteString("  [outer frames left out]\n")
	}
	repeats := 0
	for i := len(frames) - 1; i >= 0; i-- {
		f := frames[i]
		if i < len(frames)-1 && f == frames[i+1] {
			repeats++
		} else {
			writeRepeats(b, repeats)
			repeats = 0
		}
		if repeats < shownRepeats {
			b.WriteString("  at " + f.file + ":" + strconv.Itoa(f.line) + " in " + f.function + "\n")
		}
	}
	writeRepeats(b, repeats)
	if len(frames) > 0 {
		if text, found := sourceLine(frames[0].path, frames[0].line); found {
			b.WriteString("    " + text + "\n")
		}
	}
}

// maxSourceLine bounds the line that a report shows, and so what it reads of a line.
const maxSourceLine = 64 * 1024

// sourceLine is the text of a line of the source, without its indentation, when the source is
// still a regular file where it was compiled.
func sourceLine(path string, line int) (string, bool) {
	if info, err := os.Stat(path); err != nil || !info.Mode().IsRegular() {
		return "", false
	}
	file, err := os.Open(path)
	if err != nil {
		return "", false
	}
	defer file.Close()
	scanner := bufio.NewScanner(file)
	scanner.Buffer(make([]byte, 0, 4096), maxSourceLine)
	for number := 1; scanner.Scan(); number++ {
		if number == line {
			text := strings.TrimSpace(scanner.Text())
			return text, text != "" && utf8.ValidString(text)
		}
	}
	return "", false
}

func writeRepeats(b *strings.Builder, repeats int) {
	if hidden := repeats - shownRepeats + 1; hidden > 0 {
		b.WriteString("  [the frame above repeats " + strconv.Itoa(hidden) + " more times]\n")
	}
}
