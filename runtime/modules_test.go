package runtime

import (
	"os"
	"path/filepath"
	"testing"
)

// call runs a module member with arguments and gives the repr of its result or the error text.
func call(module, name string, args ...any) string {
	fn := ImportName(module, name).(ModuleFunc)
	return outcome(fn(args...))
}

// panicText runs f and gives the text of the error it raised.
func panicText(f func()) (text string) {
	defer func() { text = recover().(*PError).Error() }()
	f()
	return ""
}

func TestImport(t *testing.T) {
	if Import("math") != Import("math") {
		t.Error("two imports of math give different modules")
	}
	if got := reprOf(ImportName("math", "pi")); got != "3.141592653589793" {
		t.Errorf("math.pi = %s", got)
	}
	for _, c := range []struct {
		run  func()
		want string
	}{
		{func() { Import("foo") }, "ModuleNotFoundError: No module named 'foo'"},
		{func() { ImportName("math", "x") }, "ImportError: cannot import name 'x' from 'math'"},
	} {
		if got := panicText(c.run); got != c.want {
			t.Errorf("got %q, want %q", got, c.want)
		}
	}
}

// The expected values are Python's.
func TestMathModule(t *testing.T) {
	for _, c := range []struct {
		name string
		args []any
		want string
	}{
		{"sqrt", []any{int64(2)}, "1.4142135623730951"},
		{"sqrt", []any{int64(-1)}, "ValueError: math domain error"},
		{"sqrt", []any{"x"}, "TypeError: must be real number, not str"},
		{"sqrt", []any{}, "TypeError: sqrt() takes exactly one argument (0 given)"},
		{"floor", []any{-2.5}, "-3"},
		{"floor", []any{int64(7)}, "7"},
		{"floor", []any{ImportName("math", "inf")}, "OverflowError: cannot convert float infinity to integer"},
		{"floor", []any{ImportName("math", "nan")}, "ValueError: cannot convert float NaN to integer"},
		{"ceil", []any{2.1}, "3"},
		{"trunc", []any{-2.7}, "-2"},
		{"log", []any{int64(8), int64(2)}, "3.0"},
		{"log", []any{int64(0)}, "ValueError: math domain error"},
		{"log10", []any{int64(1000)}, "3.0"},
		{"exp", []any{int64(1)}, "2.718281828459045"},
		{"exp", []any{int64(1000)}, "OverflowError: math range error"},
		{"pow", []any{int64(2), int64(10)}, "1024.0"},
		{"pow", []any{int64(0), int64(-1)}, "ValueError: math domain error"},
		{"acos", []any{int64(2)}, "ValueError: math domain error"},
		{"atan2", []any{int64(1), int64(1)}, "0.7853981633974483"},
		{"hypot", []any{int64(3), int64(4)}, "5.0"},
		{"degrees", []any{ImportName("math", "pi")}, "180.0"},
		{"isnan", []any{ImportName("math", "nan")}, "True"},
		{"isinf", []any{1.5}, "False"},
		{"gcd", []any{int64(12), int64(18), int64(27)}, "3"},
		{"factorial", []any{int64(20)}, "2432902008176640000"},
		{"factorial", []any{int64(21)}, "OverflowError: integer overflow"},
		{"factorial", []any{int64(-1)}, "ValueError: factorial() not defined for negative values"},
		{"factorial", []any{2.5}, "TypeError: 'float' object cannot be interpreted as an integer"},
	} {
		if got := call("math", c.name, c.args...); got != c.want {
			t.Errorf("math.%s%s = %s, want %s", c.name, reprOf(NewList(c.args...)), got, c.want)
		}
	}
}

func TestRandomModule(t *testing.T) {
	sequence := func(seed int64) string {
		call("random", "seed", seed)
		list := NewList(int64(1), int64(2), int64(3), int64(4), int64(5))
		call("random", "shuffle", list)
		return call("random", "random") + call("random", "randint", int64(1), int64(6)) +
			call("random", "choice", NewList("a", "b", "c")) + call("random", "uniform", int64(2), int64(3)) + reprOf(list)
	}
	if a, b := sequence(7), sequence(7); a != b {
		t.Errorf("seed 7 gave %s, then %s", a, b)
	}
	if a, b := sequence(7), sequence(8); a == b {
		t.Errorf("seeds 7 and 8 gave the same sequence %s", a)
	}
	for i := 0; i < 200; i++ {
		n := ImportName("random", "randint").(ModuleFunc)
		v, _ := n(int64(-2), int64(2))
		if x := v.(int64); x < -2 || x > 2 {
			t.Fatalf("randint(-2, 2) gave %d", x)
		}
		u, _ := ImportName("random", "uniform").(ModuleFunc)(int64(2), int64(3))
		if x := u.(float64); x < 2 || x > 3 {
			t.Fatalf("uniform(2, 3) gave %v", x)
		}
	}
	for _, c := range []struct {
		name string
		args []any
		want string
	}{
		{"randint", []any{int64(5), int64(3)}, "ValueError: empty range for randrange() (5, 4, -1)"},
		{"choice", []any{NewList()}, "IndexError: Cannot choose from an empty sequence"},
	} {
		if got := call("random", c.name, c.args...); got != c.want {
			t.Errorf("random.%s: got %s, want %s", c.name, got, c.want)
		}
	}
}

func TestJSONModule(t *testing.T) {
	value := DictOf("b", NewList(int64(1), 2.5, nil, true, "é\n\""), "a", DictOf("x", 1e16, "y", "x\U0001F600"))
	const text = `{"b": [1, 2.5, null, true, "\u00e9\n\""], "a": {"x": 1e+16, "y": "x\ud83d\ude00"}}`
	if got := call("json", "dumps", value); got != reprString(text) {
		t.Errorf("dumps = %s, want %s", got, reprString(text))
	}
	if got := call("json", "loads", text); got != reprOf(value) {
		t.Errorf("loads = %s, want %s", got, reprOf(value))
	}
	// Keys other than strings are written as JSON writes them, always as strings.
	for _, c := range []struct {
		key  any
		want string
	}{
		{int64(-2), `'{"-2": 0}'`}, {2.5, `'{"2.5": 0}'`}, {true, `'{"true": 0}'`}, {nil, `'{"null": 0}'`},
		{point(1, 2), "TypeError: keys must be str, int, float, bool or None, not testPoint"},
	} {
		if got := call("json", "dumps", DictOf(c.key, int64(0))); got != c.want {
			t.Errorf("dumps with key %s = %s, want %s", reprOf(c.key), got, c.want)
		}
	}
	for _, c := range []struct{ text, want string }{
		{`[1, -2.5e3, "\u00e9\ud83d\ude00", false, {}]`, "[1, -2500.0, 'é😀', False, {}]"},
		{"[1, 2", "ValueError: Expecting ',' delimiter: line 1 column 6 (char 5)"},
		{`{"a" 1}`, "ValueError: Expecting ':' delimiter: line 1 column 6 (char 5)"},
		{`{"a": 1,}`, "ValueError: Expecting property name enclosed in double quotes: line 1 column 9 (char 8)"},
		{"[1] x", "ValueError: Extra data: line 1 column 5 (char 4)"},
		{"", "ValueError: Expecting value: line 1 column 1 (char 0)"},
		{`"abc`, "ValueError: Unterminated string starting at: line 1 column 1 (char 0)"},
		{"[1,\n 2,]", "ValueError: Expecting value: line 2 column 4 (char 7)"},
		{`"\q"`, `ValueError: Invalid \escape: line 1 column 2 (char 1)`},
		{"99999999999999999999", "OverflowError: integer overflow"},
	} {
		if got := call("json", "loads", c.text); got != c.want {
			t.Errorf("loads(%q) = %s, want %s", c.text, got, c.want)
		}
	}
	if got := call("json", "dumps", NewList(ImportName("math", "inf"))); got != "'[Infinity]'" {
		t.Errorf("dumps([inf]) = %s", got)
	}
	if got := call("json", "dumps", func() {}); got != "TypeError: Object of type function is not JSON serializable" {
		t.Errorf("dumps(module) = %s", got)
	}
}

func TestOSModule(t *testing.T) {
	dir := t.TempDir()
	for _, name := range []string{"b.txt", "a.txt"} {
		if err := os.WriteFile(filepath.Join(dir, name), nil, 0o644); err != nil {
			t.Fatal(err)
		}
	}
	a := filepath.Join(dir, "a.txt")
	t.Setenv("ORVALITE_TEST_VAR", "set")
	for _, c := range []struct {
		name string
		args []any
		want string
	}{
		{"listdir", []any{dir}, "['a.txt', 'b.txt']"},
		{"exists", []any{a}, "True"},
		{"remove", []any{a}, "None"},
		{"exists", []any{a}, "False"},
		{"remove", []any{a}, "FileNotFoundError: [Errno 2] No such file or directory: " + reprString(a)},
		{"listdir", []any{a}, "FileNotFoundError: [Errno 2] No such file or directory: " + reprString(a)},
		{"getenv", []any{"ORVALITE_TEST_VAR"}, "'set'"},
		{"getenv", []any{"ORVALITE_TEST_UNSET", "none"}, "'none'"},
		{"getenv", []any{"ORVALITE_TEST_UNSET"}, "None"},
	} {
		if got := call("os", c.name, c.args...); got != c.want {
			t.Errorf("os.%s%s = %s, want %s", c.name, reprOf(NewList(c.args...)), got, c.want)
		}
	}
	cwd, _ := os.Getwd()
	if got := call("os", "getcwd"); got != reprString(cwd) {
		t.Errorf("getcwd() = %s, want %s", got, reprString(cwd))
	}
}

func TestSysAndTimeModules(t *testing.T) {
	if got := reprOf(ImportName("sys", "argv")); got != reprOf(stringList(os.Args)) {
		t.Errorf("argv = %s", got)
	}
	counter := ImportName("time", "perf_counter").(ModuleFunc)
	start, _ := counter()
	if got := call("time", "sleep", 0.01); got != "None" {
		t.Errorf("sleep(0.01) = %s", got)
	}
	if end, _ := counter(); end.(float64)-start.(float64) < 0.01 {
		t.Errorf("perf_counter went from %v to %v across a sleep of 0.01", start, end)
	}
	if got := call("time", "sleep", int64(-1)); got != "ValueError: sleep length must be non-negative" {
		t.Errorf("sleep(-1) = %s", got)
	}
}
