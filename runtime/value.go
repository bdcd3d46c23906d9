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
	case nil, string, int64, float64, bool, *Dict:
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
	case nil, string, int64, float64, bool, *[]any, []any:
		return nil, false
	}
	rv := reflect.ValueOf(v)
	if rv.Kind() != reflect.Map || rv.Type().Key().Kind() != reflect.String {
		return nil, false
	}
	d := newDictSized(rv.Len())
	iter := rv.MapRange()
	for iter.Next() {
		d.Store(iter.Key().String(), iter.Value().Interface())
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
		return name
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
		case r < 0x20 || r == 0x7f:
			b.WriteString(`\x`)
			b.WriteString(strconv.FormatInt(int64(r)|0x100, 16)[1:])
		default:
			b.WriteRune(r)
		}
	}
	b.WriteByte(quote)
	return b.String()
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
}

// enter notes that the container at p is being written; false when it already is.
func (b *reprWriter) enter(p unsafe.Pointer) bool {
	for _, q := range b.open {
		if q == p {
			return false
		}
	}
	b.open = append(b.open, p)
	return true
}

func (b *reprWriter) leave() { b.open = b.open[:len(b.open)-1] }

// items writes values separated by commas.
func (b *reprWriter) items(elems []any) {
	for i, e := range elems {
		if i > 0 {
			b.WriteString(", ")
		}
		b.write(e)
	}
}

func (b *reprWriter) write(v any) {
	switch t := v.(type) {
	case string:
		b.WriteString(reprString(t))
		return
	case nil, bool, int64, int, float64:
		b.WriteString(textOf(t))
		return
	case stringer:
		b.WriteString(t.OrvStr())
		return
	case *rangeObj:
		b.WriteString(t.String())
		return
	case *PError:
		if t.Value != nil {
			b.write(t.Value)
		} else {
			b.WriteString(t.Kind + "(" + reprString(t.Message) + ")")
		}
		return
	case *boundMethod:
		b.WriteString("<bound method " + t.method.display + ">")
		return
	case *File:
		b.WriteString("<file '" + t.name + "' mode '" + t.mode + "'>")
		return
	case *Module:
		b.WriteString("<module '" + t.Name + "'>")
		return
	case *Dict:
		if !b.enter(dataPointer(v)) {
			b.WriteString("{...}")
			return
		}
		defer b.leave()
		keys := sortedKeys(t)
		b.WriteByte('{')
		for i, k := range keys {
			if i > 0 {
				b.WriteString(", ")
			}
			b.WriteString(reprString(k))
			b.WriteString(": ")
			v, _ := t.Lookup(k)
			b.write(v)
		}
		b.WriteByte('}')
		return
	case []string:
		b.WriteByte('[')
		for i, s := range t {
			if i > 0 {
				b.WriteString(", ")
			}
			b.WriteString(reprString(s))
		}
		b.WriteByte(']')
		return
	}
	if elems, ok := listOf(v); ok {
		if l, shared := v.(*[]any); shared {
			if !b.enter(unsafe.Pointer(l)) {
				b.WriteString("[...]")
				return
			}
			defer b.leave()
		}
		b.WriteByte('[')
		b.items(elems)
		b.WriteByte(']')
		return
	}
	if n, ok := intOf(v); ok {
		b.WriteString(strconv.FormatInt(n, 10))
		return
	}
	if text, ok := instanceText(v); ok {
		b.WriteString(text)
		return
	}
	if d, ok := dictOf(v); ok {
		b.write(d)
		return
	}
	if f, ok := floatOf(v); ok {
		b.WriteString(formatFloat(f))
		return
	}
	b.WriteString("<" + typeNameOf(v) + " object>")
}
