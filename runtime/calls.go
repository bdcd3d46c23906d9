package runtime

// mainEntered tells whether the program's main function has started: the generated Go main
// calls it only when nothing the top level ran has called it already.
var mainEntered bool

// EnterMain is the first statement of the program's main function.
func EnterMain() { mainEntered = true }

// MainEntered tells whether the program's main function has started.
func MainEntered() bool { return mainEntered }

// The depth of calls of the program's functions on the task that runs program code, counting
// the program's top level as 1, as Python counts its frames; a call past the limit raises
// RecursionError instead of overflowing Go's stack. Only the holder of the program lock runs
// program code, so one counter serves every task: a task that waits keeps its own depth and
// puts it back when its turn comes again (see keepDepth), and a task starts at 1.
var (
	depth          = 1
	recursionLimit = defaultRecursionLimit
)

// defaultRecursionLimit is Python's. The generated functions' frames are small, and a Go
// stack holds that many of them easily.
const defaultRecursionLimit = 1000

// maxRecursionLimit bounds sys.setrecursionlimit: the deepest recursion that fits in Go's
// largest stack (1 GB by default) with frames of up to 4 KB, as the generated functions with
// the most locals have.
const maxRecursionLimit = 250_000

// Enter counts a call of a function of the program, at its start.
func Enter() {
	depth++
	if depth > recursionLimit {
		recursionExceeded()
	}
}

// Leave ends a call that Enter counted: a function returns Leave of its results, which it
// computes first.
func Leave(result any, err error) (any, error) {
	depth--
	return result, err
}

// Depth is the depth of calls where a try statement starts; RestoreDepth puts it back when an
// error caught there has left calls that did not return.
func Depth() int { return depth }

// RestoreDepth puts back the depth that Depth gave.
func RestoreDepth(d int) { depth = d }

func recursionExceeded() {
	depth--
	panic(newError("RecursionError", "maximum recursion depth exceeded"))
}

// keepDepth is the depth of the task that is about to wait: the function it gives puts that
// depth back once the task runs program code again.
func keepDepth() (putBack func()) {
	kept := depth
	return func() { depth = kept }
}

func setRecursionLimit(args ...any) (any, error) {
	if err := checkCount("setrecursionlimit", args, 1, 1); err != nil {
		return nil, err
	}
	n, ok := intOf(args[0])
	if !ok {
		return nil, typeError("'%s' object cannot be interpreted as an integer", typeNameOf(args[0]))
	}
	if n < 1 {
		return nil, valueError("recursion limit must be greater or equal than 1")
	}
	if n > maxRecursionLimit {
		return nil, valueError("recursion limit must be at most %d", maxRecursionLimit)
	}
	// The call of setrecursionlimit itself counts, as it does in Python.
	if int64(depth+1) >= n {
		return nil, newError("RecursionError",
			"cannot set the recursion limit to %d at the recursion depth %d: the limit is too low",
			n, depth+1)
	}
	recursionLimit = int(n)
	return nil, nil
}

func getRecursionLimit(args ...any) (any, error) {
	if err := checkCount("getrecursionlimit", args, 0, 0); err != nil {
		return nil, err
	}
	return int64(recursionLimit), nil
}
