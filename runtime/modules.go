package runtime

import (
	"errors"
	"io/fs"
	"math"
	"os"
	"sort"
	"sync"
	"syscall"
	"time"
)

// The modules a program can import. Each is built once, on its first import, so every import of
// a module shares its state (the random generator, the argument list).

var moduleBuilders = map[string]func() *Module{
	"math":     mathModule,
	"random":   randomModule,
	"time":     timeModule,
	"sys":      sysModule,
	"os":       osModule,
	"json":     jsonModule,
	"csv":      csvModule,
	"string":   stringModule,
	"textwrap": textwrapModule,
	"re":       reModule,
}

var (
	modulesMu sync.Mutex
	modules   = map[string]*Module{}
)

// Import gives the module of that name; an unknown name raises ModuleNotFoundError.
func Import(name string) any {
	modulesMu.Lock()
	defer modulesMu.Unlock()
	if m, ok := modules[name]; ok {
		return m
	}
	build, ok := moduleBuilders[name]
	if !ok {
		panic(newError("ModuleNotFoundError", "No module named %s", reprString(name)))
	}
	m := build()
	modules[name] = m
	return m
}

// ImportName gives one member of a module, as `from module import name` binds it.
func ImportName(module, name string) any {
	m := Import(module).(*Module)
	v, ok := m.Members[name]
	if !ok {
		panic(newError("ImportError", "cannot import name %s from %s", reprString(name), reprString(module)))
	}
	return v
}

// checkCount checks the argument count of a module function taking from min to max arguments.
func checkCount(name string, args []any, min, max int) error {
	switch {
	case min == max && len(args) != min:
		if min == 1 {
			return typeError("%s() takes exactly one argument (%d given)", name, len(args))
		}
		return typeError("%s expected %d arguments, got %d", name, min, len(args))
	case len(args) < min:
		return typeError("%s expected at least %d %s, got %d", name, min, plural(min, "argument"), len(args))
	case len(args) > max:
		return typeError("%s expected at most %d %s, got %d", name, max, plural(max, "argument"), len(args))
	}
	return nil
}

// realArg reads a number argument as a float.
func realArg(v any) (float64, error) {
	switch x := v.(type) {
	case float64:
		return x, nil
	case string, nil:
	default:
		if n, ok := intOf(v); ok {
			return float64(n), nil
		}
	}
	return 0, typeError("must be real number, not %s", typeNameOf(v))
}

func domainError() error { return valueError("math domain error") }
func rangeError() error  { return newError("OverflowError", "math range error") }

// oneReal reads the single number argument of a one-argument math function.
func oneReal(name string, args []any) (float64, error) {
	if err := checkCount(name, args, 1, 1); err != nil {
		return 0, err
	}
	return realArg(args[0])
}

// FloatFunction is a math function of one number read as a float: the module's member calls
// it, and so does the direct call that the generator writes for `math.sin(x)` where the
// program's `math` can only be the module.
type FloatFunction struct {
	name string
	fn   func(float64) float64
	// valid tells whether x is in the function's domain; nil for every x.
	valid func(float64) bool
}

func (f *FloatFunction) apply(v any) (any, error) {
	x, err := realArg(v)
	if err != nil {
		return nil, err
	}
	if f.valid != nil && !f.valid(x) {
		return nil, domainError()
	}
	r := f.fn(x)
	if math.IsInf(r, 0) && !math.IsInf(x, 0) {
		return nil, rangeError()
	}
	return boxFloat(r), nil
}

// member is the function as a member of the module.
func (f *FloatFunction) member() ModuleFunc {
	return func(args ...any) (any, error) {
		if err := checkCount(f.name, args, 1, 1); err != nil {
			return nil, err
		}
		return f.apply(args[0])
	}
}

// Call is `module.name(x)` where module can only be the math module, or None while the import
// has not run, which raises what the member's lookup raises.
func (f *FloatFunction) Call(module any, x any) (any, error) {
	if module == nil {
		return CallMethod1(module, goMethodName(f.name), nil, x)
	}
	return f.apply(x)
}

// CallBound is `name(x)` where name can only be the member itself, bound by `from math import
// name`, or None while the import has not run, which raises what calling None raises.
func (f *FloatFunction) CallBound(bound any, x any) (any, error) {
	if bound == nil {
		return CallValue(bound, nil, x)
	}
	return f.apply(x)
}

// The math module's functions of one float.
var (
	MathSqrt    = &FloatFunction{"sqrt", math.Sqrt, func(x float64) bool { return x >= 0 || math.IsNaN(x) }}
	MathFabs    = &FloatFunction{"fabs", math.Abs, nil}
	MathExp     = &FloatFunction{"exp", libExp, nil}
	MathLog2    = &FloatFunction{"log2", libLog2, positive}
	MathLog10   = &FloatFunction{"log10", libLog10, positive}
	MathSin     = &FloatFunction{"sin", libSin, notInfinite}
	MathCos     = &FloatFunction{"cos", libCos, notInfinite}
	MathTan     = &FloatFunction{"tan", libTan, notInfinite}
	MathAsin    = &FloatFunction{"asin", libAsin, unitRange}
	MathAcos    = &FloatFunction{"acos", libAcos, unitRange}
	MathAtan    = &FloatFunction{"atan", libAtan, nil}
	MathDegrees = &FloatFunction{"degrees", func(x float64) float64 { return x * radiansToDegrees }, nil}
	MathRadians = &FloatFunction{"radians", func(x float64) float64 { return x * degreesToRadians }, nil}
)

// The factors of degrees and radians, each one rounded quotient, as Python multiplies by.
var (
	pi               = math.Pi
	radiansToDegrees = 180 / pi
	degreesToRadians = pi / 180
)

// toIntegral makes floor, ceil and trunc: ints stay as they are, floats round to an int.
func toIntegral(name string, round func(float64) float64) ModuleFunc {
	return func(args ...any) (any, error) {
		if err := checkCount(name, args, 1, 1); err != nil {
			return nil, err
		}
		if n, ok := intOf(args[0]); ok {
			return n, nil
		}
		x, err := realArg(args[0])
		if err != nil {
			return nil, err
		}
		return truncToInt(round(x))
	}
}

func positive(x float64) bool    { return x > 0 }
func unitRange(x float64) bool   { return x >= -1 && x <= 1 }
func notInfinite(x float64) bool { return !math.IsInf(x, 0) }

func mathModule() *Module {
	members := map[string]any{
		"pi":    math.Pi,
		"e":     math.E,
		"tau":   2 * math.Pi,
		"inf":   math.Inf(1),
		"nan":   math.NaN(),
		"floor": toIntegral("floor", math.Floor),
		"ceil":  toIntegral("ceil", math.Ceil),
		"trunc": toIntegral("trunc", math.Trunc),
	}
	for _, f := range []*FloatFunction{MathSqrt, MathFabs, MathExp, MathLog2, MathLog10, MathSin,
		MathCos, MathTan, MathAsin, MathAcos, MathAtan, MathDegrees, MathRadians} {
		members[f.name] = f.member()
	}
	members["log"] = ModuleFunc(func(args ...any) (any, error) {
		if err := checkCount("log", args, 1, 2); err != nil {
			return nil, err
		}
		x, err := realArg(args[0])
		if err != nil {
			return nil, err
		}
		if x <= 0 {
			return nil, domainError()
		}
		if len(args) == 1 {
			return libLog(x), nil
		}
		base, err := realArg(args[1])
		if err != nil {
			return nil, err
		}
		if base <= 0 {
			return nil, domainError()
		}
		if base == 1 {
			return nil, newError("ZeroDivisionError", "float division by zero")
		}
		return libLog(x) / libLog(base), nil
	})
	members["pow"] = ModuleFunc(func(args ...any) (any, error) {
		x, y, err := twoReals("pow", args)
		if err != nil {
			return nil, err
		}
		if (x == 0 && y < 0) || (x < 0 && y != math.Trunc(y) && !math.IsInf(y, 0)) {
			return nil, domainError()
		}
		r := libPow(x, y)
		if math.IsInf(r, 0) && !math.IsInf(x, 0) && !math.IsInf(y, 0) {
			return nil, rangeError()
		}
		return r, nil
	})
	members["atan2"] = ModuleFunc(func(args ...any) (any, error) {
		y, x, err := twoReals("atan2", args)
		if err != nil {
			return nil, err
		}
		return libAtan2(y, x), nil
	})
	members["hypot"] = ModuleFunc(func(args ...any) (any, error) {
		coordinates := make([]float64, len(args))
		longest, foundNaN := 0.0, false
		for i, a := range args {
			x, err := realArg(a)
			if err != nil {
				return nil, err
			}
			x = math.Abs(x)
			coordinates[i] = x
			foundNaN = foundNaN || math.IsNaN(x)
			longest = math.Max(longest, x)
		}
		return vectorNorm(coordinates, longest, foundNaN), nil
	})
	members["isnan"] = floatTest("isnan", math.IsNaN)
	members["isinf"] = floatTest("isinf", func(x float64) bool { return math.IsInf(x, 0) })
	members["gcd"] = ModuleFunc(func(args ...any) (any, error) {
		g := int64(0)
		for _, a := range args {
			n, err := strictInt(a)
			if err != nil {
				return nil, err
			}
			if n < 0 {
				n = -n
			}
			for n != 0 {
				g, n = n, g%n
			}
		}
		return g, nil
	})
	members["factorial"] = ModuleFunc(func(args ...any) (any, error) {
		n, err := oneInt("factorial", args)
		if err != nil {
			return nil, err
		}
		if n < 0 {
			return nil, valueError("factorial() not defined for negative values")
		}
		r := int64(1)
		for i := int64(2); i <= n; i++ {
			if r > math.MaxInt64/i {
				return nil, newError("OverflowError", "integer overflow")
			}
			r *= i
		}
		return r, nil
	})
	addMathFunctions(members)
	return &Module{Name: "math", Members: members}
}

func floatTest(name string, test func(float64) bool) ModuleFunc {
	return func(args ...any) (any, error) {
		x, err := oneReal(name, args)
		if err != nil {
			return nil, err
		}
		return test(x), nil
	}
}

func twoReals(name string, args []any) (float64, float64, error) {
	if err := checkCount(name, args, 2, 2); err != nil {
		return 0, 0, err
	}
	x, err := realArg(args[0])
	if err != nil {
		return 0, 0, err
	}
	y, err := realArg(args[1])
	return x, y, err
}

// strictInt reads an integer argument; a float is refused as Python refuses it.
func strictInt(v any) (int64, error) {
	if n, ok := intOf(v); ok {
		return n, nil
	}
	return 0, typeError("'%s' object cannot be interpreted as an integer", typeNameOf(v))
}

var processStart = time.Now()

// clockFunc makes a time function without arguments.
func clockFunc(name string, now func() float64) ModuleFunc {
	return func(args ...any) (any, error) {
		if len(args) != 0 {
			return nil, typeError("time.%s() takes no arguments (%d given)", name, len(args))
		}
		return now(), nil
	}
}

func timeModule() *Module {
	sinceStart := func() float64 { return time.Since(processStart).Seconds() }
	return &Module{Name: "time", Members: map[string]any{
		"time":         clockFunc("time", func() float64 { return float64(time.Now().UnixNano()) / 1e9 }),
		"perf_counter": clockFunc("perf_counter", sinceStart),
		"monotonic":    clockFunc("monotonic", sinceStart),
		"sleep": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("sleep", args, 1, 1); err != nil {
				return nil, err
			}
			seconds, err := realArg(args[0])
			if err != nil {
				return nil, typeError("'%s' object cannot be interpreted as an integer", typeNameOf(args[0]))
			}
			if seconds < 0 || math.IsNaN(seconds) {
				return nil, valueError("sleep length must be non-negative")
			}
			sleepInTurn(time.Duration(seconds * float64(time.Second)))
			return nil, nil
		}),
	}}
}

func sysModule() *Module {
	members := map[string]any{
		"argv":              stringList(os.Args),
		"setrecursionlimit": ModuleFunc(setRecursionLimit),
		"getrecursionlimit": ModuleFunc(getRecursionLimit),
		"exit": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("exit", args, 0, 1); err != nil {
				return nil, err
			}
			return nil, newSystemExit(optArg(args, 0))
		}),
	}
	addSysMembers(members)
	return &Module{Name: "sys", Members: members}
}

// osError turns a failed file-system call on path into the kind Python raises for it, with
// Python's text: "[Errno 2] No such file or directory: 'x'".
func osError(err error, path string) error {
	return osErrorOf(err, reprString(path))
}

// osErrorOf is osError with the paths as the message shows them ('a' -> 'b' for a rename).
func osErrorOf(err error, shownPaths string) error {
	var errno syscall.Errno
	if !errors.As(err, &errno) {
		switch {
		case errors.Is(err, fs.ErrNotExist):
			errno = syscall.ENOENT
		case errors.Is(err, fs.ErrPermission):
			errno = syscall.EACCES
		case errors.Is(err, fs.ErrExist):
			errno = syscall.EEXIST
		default:
			return newError("OSError", "%s: %s", err.Error(), shownPaths)
		}
	}
	kind := "OSError"
	switch errno {
	case syscall.ENOENT:
		kind = "FileNotFoundError"
	case syscall.EACCES, syscall.EPERM:
		kind = "PermissionError"
	case syscall.EEXIST:
		kind = "FileExistsError"
	case syscall.EISDIR:
		kind = "IsADirectoryError"
	case syscall.ENOTDIR:
		kind = "NotADirectoryError"
	}
	return newError(kind, "%s: %s", errnoError(errno).Message, shownPaths)
}

func pathArg(name string, v any) (string, error) {
	if s, ok := v.(string); ok {
		return s, nil
	}
	return "", typeError("%s: path should be string, not %s", name, typeNameOf(v))
}

func osModule() *Module {
	members := map[string]any{
		"getenv": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("getenv", args, 1, 2); err != nil {
				return nil, err
			}
			name, ok := args[0].(string)
			if !ok {
				return nil, typeError("str expected, not %s", typeNameOf(args[0]))
			}
			if value, found := os.LookupEnv(name); found {
				return value, nil
			}
			return optArg(args, 1), nil
		}),
		"getcwd": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("getcwd", args, 0, 0); err != nil {
				return nil, err
			}
			dir, err := os.Getwd()
			if err != nil {
				return nil, osError(err, ".")
			}
			return dir, nil
		}),
		"listdir": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("listdir", args, 0, 1); err != nil {
				return nil, err
			}
			dir := "."
			if len(args) == 1 {
				var err error
				if dir, err = pathArg("listdir", args[0]); err != nil {
					return nil, err
				}
			}
			entries, err := os.ReadDir(dir)
			if err != nil {
				return nil, osError(err, dir)
			}
			names := make([]string, len(entries))
			for i, e := range entries {
				names[i] = e.Name()
			}
			sort.Strings(names)
			return stringList(names), nil
		}),
		"remove": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("remove", args, 1, 1); err != nil {
				return nil, err
			}
			path, err := pathArg("remove", args[0])
			if err != nil {
				return nil, err
			}
			if info, statErr := os.Lstat(path); statErr == nil && info.IsDir() {
				return nil, newError("IsADirectoryError", "[Errno 21] Is a directory: %s", reprString(path))
			}
			if err := os.Remove(path); err != nil {
				return nil, osError(err, path)
			}
			return nil, nil
		}),
		"exists": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("exists", args, 1, 1); err != nil {
				return nil, err
			}
			path, err := pathArg("exists", args[0])
			if err != nil {
				return nil, err
			}
			_, statErr := os.Stat(path)
			return statErr == nil, nil
		}),
	}
	addOSFunctions(members)
	return &Module{Name: "os", Members: members}
}

// csvModule offers the CSV reader and writer under both spellings a program may use.
func csvModule() *Module {
	reader := ModuleFunc(func(args ...any) (any, error) {
		if err := checkCount("reader", args, 1, 1); err != nil {
			return nil, err
		}
		path, err := pathArg("reader", args[0])
		if err != nil {
			return nil, err
		}
		r, err := NewCSVReader(path)
		if err != nil {
			return nil, err
		}
		return r, nil
	})
	writer := ModuleFunc(func(args ...any) (any, error) {
		if err := checkCount("writer", args, 1, 2); err != nil {
			return nil, err
		}
		path, err := pathArg("writer", args[0])
		if err != nil {
			return nil, err
		}
		var header []string
		if len(args) == 2 && args[1] != nil {
			elems, ok := listOf(args[1])
			if !ok {
				return nil, typeError("writer() header must be a list, not %s", typeNameOf(args[1]))
			}
			for _, e := range elems {
				header = append(header, textOf(e))
			}
		}
		w, err := NewCSVWriter(path, header)
		if err != nil {
			return nil, err
		}
		return w, nil
	})
	return &Module{Name: "csv", Members: map[string]any{
		"Reader": reader, "reader": reader, "Writer": writer, "writer": writer,
	}}
}
