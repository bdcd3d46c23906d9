package runtime

import (
	"math"
	"reflect"
	"strconv"
	"strings"
	"unsafe"
)

// List is the element slice of a list value; the value itself is a *[]any so that every alias
// sees an append.
type List = []any

// NewList makes a list value from its elements.
func NewList(elems ...any) *[]any {
	list := make([]any, len(elems))
	copy(list, elems)
	return &list
}

// ListOfParts is a large list literal of n elements, written as parts that each append their
// elements, in order, to what the parts before them appended.
func ListOfParts(n int, parts ...func([]any) []any) *[]any {
	elems := make([]any, 0, n)
	for _, part := range parts {
		elems = part(elems)
	}
	return &elems
}

// listOf gives the elements of a list value (a *[]any or a plain []any). A range and Go slices
// of other element types are read as a fresh list of their elements.
func listOf(v any) ([]any, bool) {
	switch l := v.(type) {
	case *[]any:
		return *l, true
	case []any:
		return l, true
	case []string:
		elems := make([]any, len(l))
		for i, s := range l {
			elems[i] = s
		}
		return elems, true
	case *rangeObj:
		return l.elements(), true
	case nil, string, int64, float64, bool, *Dict, *Tuple, *Set:
		return nil, false
	}
	rv := reflect.ValueOf(v)
	if rv.Kind() == reflect.Pointer && rv.Elem().Kind() == reflect.Slice {
		rv = rv.Elem()
	}
	if rv.Kind() != reflect.Slice && rv.Kind() != reflect.Array {
		return nil, false
	}
	elems := make([]any, rv.Len())
	for i := range elems {
		elems[i] = rv.Index(i).Interface()
	}
	return elems, true
}

// dictOf gives a dict value's map; typed Go maps with string keys are read as a fresh copy.
func dictOf(v any) (*Dict, bool) {
	switch d := v.(type) {
	case *Dict:
		return d, true
	case nil, string, int64, float64, bool, *[]any, []any, *Tuple, *Set:
		return nil, false
	}
	rv := reflect.ValueOf(v)
	if rv.Kind() != reflect.Map || rv.Type().Key().Kind() != reflect.String {
		return nil, false
	}
	d := newDictSized(rv.Len())
	iter := rv.MapRange()
	for iter.Next() {
		d.storeString(iter.Key().String(), iter.Value().Interface())
	}
	return d, true
}

// floatOf reads a float value, also of a named float type.
func floatOf(v any) (float64, bool) {
	if f, ok := v.(float64); ok {
		return f, true
	}
	rv := reflect.ValueOf(v)
	switch rv.Kind() {
	case reflect.Float32, reflect.Float64:
		return rv.Float(), true
	}
	return 0, false
}

// intOf reads an integer value: int64, bool (as 0 or 1) or any Go integer kind.
func intOf(v any) (int64, bool) {
	switch n := v.(type) {
	case int64:
		return n, true
	case bool:
		if n {
			return 1, true
		}
		return 0, true
	case int:
		return int64(n), true
	}
	rv := reflect.ValueOf(v)
	switch rv.Kind() {
	case reflect.Int, reflect.Int8, reflect.Int16, reflect.Int32, reflect.Int64:
		return rv.Int(), true
	}
	return 0, false
}

// Named types that generated code makes (enums over int64) report their own type name.
type typeNamer interface{ OrvTypeName() string }

// typeNameOf is the language's name for a value's type ("int", "list", a class name).
func typeNameOf(v any) string {
	switch t := v.(type) {
	case nil:
		return "NoneType"
	case bool:
		return "bool"
	case int64, int:
		return "int"
	case float64:
		return "float"
	case string:
		return "str"
	case *[]any, []any, []string:
		return "list"
	case *Dict:
		return "dict"
	case *Set:
		return "set"
	case *Tuple:
		return "tuple"
	case *PError:
		return t.Kind
	case *File:
		return "file"
	case *CSVReader:
		return "csv_reader"
	case *CSVWriter:
		return "csv_writer"
	case *OrvTask:
		return "task"
	case *rangeObj:
		return "range"
	case *Module:
		return "module"
	case *boundMethod:
		return "method"
	case *builtinMethod:
		return "builtin_function_or_method"
	case *classMethod, *Function:
		return "function"
	case typeNamer:
		return t.OrvTypeName()
	}
	rt := reflect.TypeOf(v)
	switch rt.Kind() {
	case reflect.Func:
		return "function"
	case reflect.Slice, reflect.Array:
		return "list"
	case reflect.Map:
		return "dict"
	}
	for rt.Kind() == reflect.Pointer {
		rt = rt.Elem()
	}
	if name := rt.Name(); name != "" {
		return sourceTypeName(name)
	}
	if rt.Kind() == reflect.Struct {
		// The csv import binds an unnamed struct of constructor functions.
		return "module"
	}
	return rt.String()
}

// formatFloat writes a float as the language prints it: the shortest text that reads back to
// the same number, ".0" on integral values, exponent form below 1e-4 and from 1e16 on.
func formatFloat(f float64) string {
	switch {
	case math.IsInf(f, 1):
		return "inf"
	case math.IsInf(f, -1):
		return "-inf"
	case math.IsNaN(f):
		return "nan"
	}
	abs := math.Abs(f)
	if abs != 0 && (abs < 1e-4 || abs >= 1e16) {
		s := strconv.FormatFloat(f, 'e', -1, 64)
		mantissa, exponent, _ := strings.Cut(s, "e")
		sign := exponent[0]
		digits := strings.TrimLeft(exponent[1:], "0")
		if len(digits) < 2 {
			digits = strings.Repeat("0", 2-len(digits)) + digits
		}
		return mantissa + "e" + string(sign) + digits
	}
	s := strconv.FormatFloat(f, 'f', -1, 64)
	if !strings.ContainsAny(s, ".") {
		s += ".0"
	}
	return s
}

// reprString quotes a string as the language shows it inside a list or a dict.
func reprString(s string) string {
	quote := byte('\'')
	if strings.ContainsRune(s, '\'') && !strings.ContainsRune(s, '"') {
		quote = '"'
	}
	var b strings.Builder
	b.WriteByte(quote)
	for _, r := range s {
		switch {
		case r == '\\':
			b.WriteString(`\\`)
		case r == '\n':
			b.WriteString(`\n`)
		case r == '\t':
			b.WriteString(`\t`)
		case r == '\r':
			b.WriteString(`\r`)
		case r == rune(quote):
			b.WriteByte('\\')
			b.WriteRune(r)
		case r >= 0x20 && r < 0x7f:
			b.WriteByte(byte(r))
		case !isPyPrintable(r):
			// What Python does not print as it is: controls, format characters, separators
			// other than the blank, private use and unassigned code points.
			writeEscape(&b, r)
		default:
			b.WriteRune(r)
		}
	}
	b.WriteByte(quote)
	return b.String()
}

// writeEscape writes a character as an escape: \xNN, \uNNNN or \UNNNNNNNN by its size.
func writeEscape(b *strings.Builder, r rune) {
	switch {
	case r <= 0xff:
		b.WriteString(`\x` + strconv.FormatInt(int64(r)|0x100, 16)[1:])
	case r <= 0xffff:
		b.WriteString(`\u` + strconv.FormatInt(int64(r)|0x10000, 16)[1:])
	default:
		b.WriteString(`\U` + strconv.FormatInt(int64(r)|0x100000000, 16)[1:])
	}
}

// stringer is what a value with its own text offers; class instances get it from their
// generated str method through the instance support.
type stringer interface{ OrvStr() string }

// textOf is str() of a value.
func textOf(v any) string {
	switch t := v.(type) {
	case string:
		return t
	case nil:
		return "None"
	case bool:
		if t {
			return "True"
		}
		return "False"
	case int64:
		return strconv.FormatInt(t, 10)
	case int:
		return strconv.Itoa(t)
	case float64:
		return formatFloat(t)
	case *PError:
		return t.Message
	}
	if text, ok := instanceText(v); ok {
		return text
	}
	return reprOf(v)
}

// reprOf is the text of a value as it appears inside a list or a dict.
func reprOf(v any) string {
	var b reprWriter
	b.write(v)
	return b.String()
}

// reprWriter writes the text of values, remembering the lists and dicts it is inside of, so that
// a list that contains itself shows as [...] (and a dict as {...}) instead of without end.
type reprWriter struct {
	strings.Builder
	open []unsafe.Pointer
	// openSet holds the containers of open once there are more than a few, so that the text of
	// a deeply nested list costs time in proportion to its length.
	openSet map[unsafe.Pointer]bool
}

// openScanLimit is how many containers deep the writer looks through open one by one.
const openScanLimit = 32

// enter notes that the container at p is being written; false when it already is.
func (b *reprWriter) enter(p unsafe.Pointer) bool {
	if b.openSet != nil {
		if b.openSet[p] {
			return false
		}
		b.openSet[p] = true
	} else {
		for _, q := range b.open {
			if q == p {
				return false
			}
		}
		if len(b.open) == openScanLimit {
			b.openSet = make(map[unsafe.Pointer]bool, 2*openScanLimit)
			for _, q := range b.open {
				b.openSet[q] = true
			}
			b.openSet[p] = true
		}
	}
	b.open = append(b.open, p)
	return true
}

func (b *reprWriter) leave() {
	last := len(b.open) - 1
	if b.openSet != nil {
		delete(b.openSet, b.open[last])
	}
	b.open = b.open[:last]
}

// items writes values separated by commas.
func (b *reprWriter) items(elems []any) {
	for i, e := range elems {
		if i > 0 {
			b.WriteString(", ")
		}
		b.write(e)
	}
}

// reprFrame is a list, dict or set whose text is being written: its elements (or its dict's
// entries), how many are written, and the bracket that closes it.
type reprFrame struct {
	elems   []any
	entries []dictEntry
	next    int
	close   string
	entered bool
}

func (f *reprFrame) size() int {
	if f.entries != nil {
		return len(f.entries)
	}
	return len(f.elems)
}

// write writes the text of v. The lists and dicts inside it are walked with a stack of their
// own instead of Go calls, so that a list nested a million deep is written in linear time and
// without exhausting the Go stack.
func (b *reprWriter) write(v any) {
	var stack []reprFrame
	if frame, opened := b.begin(v); opened {
		stack = append(stack, frame)
	}
	for len(stack) > 0 {
		top := &stack[len(stack)-1]
		if top.next == top.size() {
			b.WriteString(top.close)
			if top.entered {
				b.leave()
			}
			stack = stack[:len(stack)-1]
			continue
		}
		if top.next > 0 {
			b.WriteString(", ")
		}
		var item any
		if top.entries != nil {
			e := &top.entries[top.next]
			b.write(e.key)
			b.WriteString(": ")
			item = e.value
		} else {
			item = top.elems[top.next]
		}
		top.next++
		if frame, opened := b.begin(item); opened {
			stack = append(stack, frame)
		}
	}
}

// begin writes v whole when it is no list or dict, or one that is already being written; for
// any other list or dict it writes the opening bracket and gives the frame of its elements.
func (b *reprWriter) begin(v any) (reprFrame, bool) {
	switch t := v.(type) {
	case string:
		b.WriteString(reprString(t))
		return reprFrame{}, false
	case nil, bool, int64, int, float64:
		b.WriteString(textOf(t))
		return reprFrame{}, false
	case stringer:
		b.WriteString(t.OrvStr())
		return reprFrame{}, false
	case *rangeObj:
		b.WriteString(t.String())
		return reprFrame{}, false
	case *PError:
		if t.Value != nil {
			b.write(t.Value)
		} else {
			b.WriteString(t.Kind + "(" + reprString(t.Message) + ")")
		}
		return reprFrame{}, false
	case *boundMethod:
		b.WriteString("<bound method " + t.method.display + ">")
		return reprFrame{}, false
	case *builtinMethod:
		b.WriteString("<built-in method " + sourceMethodName(t.name) + " of " + typeNameOf(t.recv) + " object>")
		return reprFrame{}, false
	case *classMethod:
		b.WriteString("<function " + t.display + ">")
		return reprFrame{}, false
	case *Function:
		b.WriteString("<function " + t.sig.Name + ">")
		return reprFrame{}, false
	case *File:
		b.WriteString("<file '" + t.name + "' mode '" + t.mode + "'>")
		return reprFrame{}, false
	case *Module:
		b.WriteString("<module '" + t.Name + "'>")
		return reprFrame{}, false
	case *Dict:
		if !b.enter(dataPointer(v)) {
			b.WriteString("{...}")
			return reprFrame{}, false
		}
		b.WriteByte('{')
		return reprFrame{entries: t.liveEntries(), close: "}", entered: true}, true
	case *Tuple:
		// A tuple cannot hold itself, so it is never entered; one element is followed by a comma,
		// which tells (1,) from a grouped 1.
		b.WriteByte('(')
		if len(t.elems) == 1 {
			return reprFrame{elems: t.elems, close: ",)"}, true
		}
		return reprFrame{elems: t.elems, close: ")"}, true
	case *Set:
		// A set holds only hashable values, so never itself.
		if t.Len() == 0 {
			b.WriteString("set()")
			return reprFrame{}, false
		}
		b.WriteByte('{')
		return reprFrame{elems: t.elements(), close: "}"}, true
	case []string:
		b.WriteByte('[')
		for i, s := range t {
			if i > 0 {
				b.WriteString(", ")
			}
			b.WriteString(reprString(s))
		}
		b.WriteByte(']')
		return reprFrame{}, false
	}
	if elems, ok := listOf(v); ok {
		l, shared := v.(*[]any)
		if shared && !b.enter(unsafe.Pointer(l)) {
			b.WriteString("[...]")
			return reprFrame{}, false
		}
		b.WriteByte('[')
		return reprFrame{elems: elems, close: "]", entered: shared}, true
	}
	if n, ok := intOf(v); ok {
		b.WriteString(strconv.FormatInt(n, 10))
		return reprFrame{}, false
	}
	if text, ok := instanceRepr(v); ok {
		b.WriteString(text)
		return reprFrame{}, false
	}
	if d, ok := dictOf(v); ok {
		return b.begin(d)
	}
	if f, ok := floatOf(v); ok {
		b.WriteString(formatFloat(f))
		return reprFrame{}, false
	}
	b.WriteString("<" + typeNameOf(v) + " object>")
	return reprFrame{}, false
}
