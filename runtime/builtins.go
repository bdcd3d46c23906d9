package runtime

import (
	"bufio"
	"io"
	"math"
	"os"
	"strconv"
	"strings"
	"sync"
	"unicode"
	"unicode/utf8"
)

// stdout and stdin are the program's standard streams; tests replace them. stdinLine orders
// the tasks that read input.
var (
	stdout    io.Writer = os.Stdout
	stdin               = bufio.NewReader(os.Stdin)
	stdinLine ioLine
)

var lineBuffers = sync.Pool{New: func() any { b := make([]byte, 0, 256); return &b }}

// Print is print(a, b, ...): the texts joined by blanks and a newline, written with one write
// and kept in no buffer, so that a failed write raises its OSError at the print that made it.
func Print(args ...any) {
	buf := lineBuffers.Get().(*[]byte)
	line := (*buf)[:0]
	for i, a := range args {
		if i > 0 {
			line = append(line, ' ')
		}
		line = appendText(line, a)
	}
	line = append(line, '\n')
	writeOutput(line)
	if cap(line) <= 1<<16 {
		*buf = line
		lineBuffers.Put(buf)
	}
}

func appendText(b []byte, v any) []byte {
	switch t := v.(type) {
	case string:
		return append(b, t...)
	case int64:
		return strconv.AppendInt(b, t, 10)
	}
	return append(b, textOf(v)...)
}

// Input is input(prompt?): writes the prompt, reads one line without its line end; at the end
// of input it raises EOFError.
func Input(args ...any) any {
	if len(args) > 1 {
		panic(typeError("input expected at most 1 argument, got %d", len(args)))
	}
	if len(args) == 1 {
		writeOutputString(textOf(args[0]))
	}
	var line string
	var err error
	stdinLine.yielding(func() { line, err = stdin.ReadString('\n') })
	if err != nil && (err != io.EOF || line == "") {
		if err == io.EOF {
			panic(newError("EOFError", "EOF when reading a line"))
		}
		panic(newError("OSError", "%s", err.Error()))
	}
	line = strings.TrimSuffix(line, "\n")
	return strings.TrimSuffix(line, "\r")
}

// Len is len(x): code points of a string, elements of a list, keys of a dict.
func Len(args ...any) (int64, error) {
	if len(args) != 1 {
		return 0, typeError("len() takes exactly one argument (%d given)", len(args))
	}
	switch x := args[0].(type) {
	case string:
		return int64(runeLen(x)), nil
	case *[]any:
		return int64(len(*x)), nil
	case *Dict:
		return int64(x.Len()), nil
	case []any:
		return int64(len(x)), nil
	case *rangeObj:
		return x.length()
	case *Tuple:
		return int64(len(x.elems)), nil
	case *Set:
		return int64(x.Len()), nil
	}
	if elems, ok := listOf(args[0]); ok {
		return int64(len(elems)), nil
	}
	if d, ok := dictOf(args[0]); ok {
		return int64(d.Len()), nil
	}
	if n, hooked := hookedLen(args[0]); hooked {
		return n, nil
	}
	return 0, typeError("object of type '%s' has no len()", typeNameOf(args[0]))
}

// ToStr is str(x).
func ToStr(args ...any) (any, error) {
	switch len(args) {
	case 0:
		return "", nil
	case 1:
		if n, ok := args[0].(int64); ok && n >= smallIntMin && n <= smallIntMax {
			return textAt(&smallIntTexts[n-smallIntMin]), nil
		}
		return textOf(args[0]), nil
	}
	return nil, typeError("str() takes at most 1 argument (%d given)", len(args))
}

// smallIntTexts holds str() of the small ints, made once into one run of bytes, so that
// converting one allocates nothing and its value is made without reading memory.
var smallIntTexts = func() (texts [smallIntMax - smallIntMin + 1]string) {
	var digits []byte
	ends := make([]int, len(texts))
	for i := range texts {
		digits = strconv.AppendInt(digits, int64(i+smallIntMin), 10)
		ends[i] = len(digits)
	}
	all, start := string(digits), 0
	for i, end := range ends {
		texts[i], start = all[start:end], end
	}
	return texts
}()

// ToInt is int(x) and int(text, base).
func ToInt(args ...any) (any, error) {
	switch len(args) {
	case 0:
		return boxInt(0), nil
	case 1:
		return toInt(args[0])
	case 2:
		s, ok := args[0].(string)
		if !ok {
			return nil, typeError("int() can't convert non-string with explicit base")
		}
		base, ok := indexOf(args[1])
		if !ok {
			return nil, typeError("'%s' object cannot be interpreted as an integer", typeNameOf(args[1]))
		}
		if base != 0 && (base < 2 || base > 36) {
			return nil, valueError("int() base must be >= 2 and <= 36, or 0")
		}
		return parseInt(s, int(base))
	}
	return nil, typeError("int() takes at most 2 arguments (%d given)", len(args))
}

func toInt(v any) (any, error) {
	switch x := v.(type) {
	case string:
		return parseInt(x, 10)
	case float64:
		return truncToInt(x)
	}
	switch i, f, kind := numberOf(v); kind {
	case intNumber:
		return boxInt(i), nil
	case floatNumber:
		return truncToInt(f)
	}
	return nil, typeError("int() argument must be a string, a bytes-like object or a real number, not '%s'", typeNameOf(v))
}

func truncToInt(f float64) (any, error) {
	switch {
	case math.IsNaN(f):
		return nil, valueError("cannot convert float NaN to integer")
	case math.IsInf(f, 0):
		return nil, newError("OverflowError", "cannot convert float infinity to integer")
	}
	t := math.Trunc(f)
	if t < -(1<<63) || t >= 1<<63 {
		return nil, overflowError()
	}
	return boxInt(int64(t)), nil
}

// trimSpace strips the white space that number conversions ignore around their text.
// Text that starts and ends with a visible ASCII character is handed back as it is.
func trimSpace(s string) string {
	if s != "" && isVisibleASCII(s[0]) && isVisibleASCII(s[len(s)-1]) {
		return s
	}
	return strings.TrimFunc(s, unicode.IsSpace)
}

func isVisibleASCII(c byte) bool { return c > ' ' && c < utf8.RuneSelf }

// prefixBase is the base that the letter after a leading 0 names (0x, 0o, 0b), or 0.
func prefixBase(letter byte) int {
	switch letter {
	case 'x', 'X':
		return 16
	case 'o', 'O':
		return 8
	case 'b', 'B':
		return 2
	}
	return 0
}

// parseInt reads an integer literal the way int() does: blanks around it, a sign, digits of the
// base with single underscores between them, and for base 0 (or a matching base) a 0x, 0o or
// 0b prefix.
func parseInt(text string, base int) (any, error) {
	givenBase := base
	invalid := func() error {
		return valueError("invalid literal for int() with base %d: %s", givenBase, reprString(text))
	}
	s := trimSpace(text)
	negative := false
	if s != "" && (s[0] == '+' || s[0] == '-') {
		negative = s[0] == '-'
		s = s[1:]
	}
	if len(s) >= 2 && s[0] == '0' {
		prefixBase := prefixBase(s[1])
		if prefixBase != 0 && (base == 0 || base == prefixBase) {
			base, s = prefixBase, s[2:]
			if strings.HasPrefix(s, "_") {
				s = s[1:]
			}
		}
	}
	if base == 0 {
		base = 10
		if strings.TrimLeft(s, "0_") != "" && strings.HasPrefix(s, "0") {
			return nil, invalid()
		}
	}
	if s == "" || s[0] == '_' || s[len(s)-1] == '_' {
		return nil, invalid()
	}
	digits := s
	if strings.IndexByte(s, '_') >= 0 {
		if strings.Contains(s, "__") {
			return nil, invalid()
		}
		digits = strings.ReplaceAll(s, "_", "")
	}
	n, err := strconv.ParseUint(digits, base, 64)
	if err != nil {
		if numErr, ok := err.(*strconv.NumError); ok && numErr.Err == strconv.ErrRange {
			return nil, overflowError()
		}
		return nil, invalid()
	}
	switch {
	case negative && n <= 1<<63:
		return boxInt(int64(-n)), nil
	case !negative && n < 1<<63:
		return boxInt(int64(n)), nil
	}
	return nil, overflowError()
}

// ToFloat is float(x).
func ToFloat(args ...any) (any, error) {
	switch len(args) {
	case 0:
		return 0.0, nil
	case 1:
	default:
		return nil, typeError("float expected at most 1 argument, got %d", len(args))
	}
	switch x := args[0].(type) {
	case float64:
		return args[0], nil
	case string:
		return parseFloat(x)
	}
	switch i, f, kind := numberOf(args[0]); kind {
	case intNumber:
		return boxFloat(float64(i)), nil
	case floatNumber:
		return boxFloat(f), nil
	}
	return nil, typeError("float() argument must be a string or a real number, not '%s'", typeNameOf(args[0]))
}

// parseFloat reads a float literal the way float() does: decimal digits with single
// underscores between them, an optional exponent, or inf, infinity and nan in any case.
func parseFloat(text string) (any, error) {
	invalid := func() error { return valueError("could not convert string to float: %s", reprString(text)) }
	s := trimSpace(text)
	unsigned := strings.TrimLeft(s, "+-")
	if len(s)-len(unsigned) > 1 {
		return nil, invalid()
	}
	switch strings.ToLower(unsigned) {
	case "nan":
		// A NaN's sign does not show: float("-nan") prints nan.
		return math.NaN(), nil
	case "inf", "infinity":
		if s[0] == '-' {
			return math.Inf(-1), nil
		}
		return math.Inf(1), nil
	}
	prev := byte(0)
	for i := 0; i < len(unsigned); i++ {
		c := unsigned[i]
		isDigit := c >= '0' && c <= '9'
		if c == '_' && !(prev >= '0' && prev <= '9' && i+1 < len(unsigned) && unsigned[i+1] >= '0' && unsigned[i+1] <= '9') {
			return nil, invalid()
		}
		if !isDigit && c != '_' && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-' {
			return nil, invalid()
		}
		prev = c
	}
	digits := s
	if strings.IndexByte(s, '_') >= 0 {
		digits = strings.ReplaceAll(s, "_", "")
	}
	f, err := strconv.ParseFloat(digits, 64)
	if err != nil {
		if numErr, ok := err.(*strconv.NumError); !ok || numErr.Err != strconv.ErrRange {
			return nil, invalid()
		}
	}
	return boxFloat(f), nil
}

// ToBool is bool(x).
func ToBool(args ...any) (any, error) {
	switch len(args) {
	case 0:
		return false, nil
	case 1:
		return IsTruthy(args[0]), nil
	}
	return nil, typeError("bool expected at most 1 argument, got %d", len(args))
}

// Range is range(stop) and range(start, stop[, step]).
func Range(args ...any) any {
	r := rangeOf(args)
	return &r
}

// rangeOf reads the arguments of range(), raising what range() raises.
func rangeOf(args []any) rangeObj {
	if err := arity("range", args, 1, 3); err != nil {
		panic(err)
	}
	var bounds [3]int64
	for i, a := range args {
		n, ok := indexOf(a)
		if !ok {
			panic(typeError("'%s' object cannot be interpreted as an integer", typeNameOf(a)))
		}
		bounds[i] = n
	}
	r := rangeObj{step: 1}
	switch len(args) {
	case 1:
		r.stop = bounds[0]
	case 2:
		r.start, r.stop = bounds[0], bounds[1]
	case 3:
		r.start, r.stop, r.step = bounds[0], bounds[1], bounds[2]
		if r.step == 0 {
			panic(valueError("range() arg 3 must not be zero"))
		}
	}
	return r
}

// Enumerate is enumerate(xs[, start]): a list of (index, element) tuples.
func Enumerate(args ...any) any {
	if err := arity("enumerate", args, 1, 2); err != nil {
		panic(err)
	}
	elems, err := iterate(args[0])
	if err != nil {
		panic(err)
	}
	start := int64(0)
	if len(args) == 2 {
		start = enumerateStart(args[1])
	}
	pairs := make([]any, len(elems))
	for i, e := range elems {
		pairs[i] = Pair(boxInt(start+int64(i)), e)
	}
	return &pairs
}

func enumerateStart(v any) int64 {
	start, ok := indexOf(v)
	if !ok {
		panic(typeError("'%s' object cannot be interpreted as an integer", typeNameOf(v)))
	}
	return start
}

// Zip is zip(xs, ys, ...): a list of tuples of the elements at each position, as long as the
// shortest.
func Zip(args ...any) any {
	columns := make([][]any, len(args))
	shortest := 0
	for i, v := range args {
		elems, err := iterate(v)
		if err != nil {
			panic(err)
		}
		columns[i] = elems
		if i == 0 || len(elems) < shortest {
			shortest = len(elems)
		}
	}
	rows := make([]any, shortest)
	for r := range rows {
		row := make([]any, len(args))
		for i := range columns {
			row[i] = columns[i][r]
		}
		rows[r] = NewTuple(row...)
	}
	return &rows
}

// Abs is abs(x).
func Abs(args ...any) (any, error) {
	if err := arity("abs", args, 1, 1); err != nil {
		return nil, err
	}
	switch i, f, kind := numberOf(args[0]); kind {
	case intNumber:
		if i == math.MinInt64 {
			return nil, overflowError()
		}
		if i < 0 {
			i = -i
		}
		return boxInt(i), nil
	case floatNumber:
		return math.Abs(f), nil
	}
	return nil, typeError("bad operand type for abs(): '%s'", typeNameOf(args[0]))
}

// Min is min(iterable) or min(a, b, ...): the first smallest.
func Min(args ...any) (any, error) { return extreme("min", "<", args) }

// Max is max(iterable) or max(a, b, ...): the first largest.
func Max(args ...any) (any, error) { return extreme("max", ">", args) }

func extreme(name, op string, args []any) (any, error) {
	if len(args) == 0 {
		return nil, typeError("%s expected at least 1 argument, got 0", name)
	}
	elems := args
	if len(args) == 1 {
		var err error
		if elems, err = iterate(args[0]); err != nil {
			return nil, err
		}
		if len(elems) == 0 {
			return nil, valueError("%s() arg is an empty sequence", name)
		}
	}
	best := elems[0]
	for _, e := range elems[1:] {
		c, err := compareOrder(e, best, op)
		if err != nil {
			return nil, err
		}
		if op == "<" && c == -1 || op == ">" && c == 1 {
			best = e
		}
	}
	return best, nil
}

// Sum is sum(iterable[, start]).
func Sum(args ...any) (any, error) {
	if len(args) == 0 {
		return nil, typeError("sum() takes at least 1 positional argument (0 given)")
	}
	if err := arity("sum", args, 1, 2); err != nil {
		return nil, err
	}
	elems, err := iterate(args[0])
	if err != nil {
		return nil, err
	}
	var total any = boxInt(0)
	if len(args) == 2 {
		if _, isStr := args[1].(string); isStr {
			return nil, typeError("sum() can't sum strings [use ''.join(seq) instead]")
		}
		total = args[1]
	}
	for _, e := range elems {
		if total, err = Add(total, e); err != nil {
			return nil, err
		}
	}
	return total, nil
}

// Sorted is sorted(iterable): a new list, sorted stably by `<`.
func Sorted(args ...any) (any, error) { return sortedKeywords(nil, args, nil) }

// Reversed is reversed(seq): a new list of the elements (or characters) in reverse order.
func Reversed(args ...any) (any, error) {
	if len(args) != 1 {
		return nil, typeError("reversed expected 1 argument, got %d", len(args))
	}
	elems, err := iterate(args[0])
	if err != nil {
		return nil, typeError("'%s' object is not reversible", typeNameOf(args[0]))
	}
	reversed := NewList(elems...)
	reverseValues(*reversed)
	return reversed, nil
}

// ToList is list(iterable): a new list.
func ToList(args ...any) (any, error) {
	elems, err := optionalIterable("list", args)
	if err != nil {
		return nil, err
	}
	return NewList(elems...), nil
}

// optionalIterable reads the one optional argument of list() and set(): no argument is empty.
func optionalIterable(name string, args []any) ([]any, error) {
	if err := arity(name, args, 0, 1); err != nil || len(args) == 0 {
		return nil, err
	}
	return iterate(args[0])
}

// ToDict is dict(d) or dict(pairs): a new dict.
func ToDict(args ...any) (any, error) {
	if err := arity("dict", args, 0, 1); err != nil {
		return nil, err
	}
	if len(args) == 0 {
		return NewDict(), nil
	}
	d, err := dictFrom(args[0])
	if err != nil {
		return nil, err
	}
	return d, nil
}

// TypeName is type(x): the name of the value's type ("int", "list", a class name).
func TypeName(args ...any) (any, error) {
	if len(args) != 1 {
		return nil, typeError("type() takes 1 argument (%d given)", len(args))
	}
	return typeNameOf(args[0]), nil
}

// HasTypeName is `type(v) == name`, for a comparison that the generator writes as a test of
// the type.
func HasTypeName(v any, name string) bool { return typeNameOf(v) == name }

// Close ends a `with` block: it closes a file, a CSV reader or writer, or calls an instance's
// close method; other values need nothing.
func Close(v any) {
	var err error
	switch x := v.(type) {
	case *File:
		err = x.close()
	case *CSVWriter:
		err = x.close()
	case *CSVReader:
		err = x.close()
	default:
		_, err, _ = callInstanceMethod(v, "Close", nil)
	}
	if err != nil {
		panic(err)
	}
}
