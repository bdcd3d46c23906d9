package runtime

import (
	"math"
	"reflect"
	"strconv"
	"strings"
	"unicode/utf16"
	"unicode/utf8"
)

// The json module: dumps writes what Python's json.dumps writes with its default settings (with
// dict keys in sorted order, as dicts are printed); loads reads objects into dicts, arrays into
// lists, integers into ints and other numbers into floats.

func jsonModule() *Module {
	return &Module{Name: "json", Members: map[string]any{
		"dumps": ModuleFunc(func(args ...any) (any, error) {
			if err := funcArgs("dumps", args, 1, "obj"); err != nil {
				return nil, err
			}
			var w jsonWriter
			if err := w.write(args[0]); err != nil {
				return nil, err
			}
			return w.b.String(), nil
		}),
		"loads": ModuleFunc(func(args ...any) (any, error) {
			if err := funcArgs("loads", args, 1, "s"); err != nil {
				return nil, err
			}
			text, ok := args[0].(string)
			if !ok {
				return nil, typeError("the JSON object must be str, bytes or bytearray, not %s", typeNameOf(args[0]))
			}
			return parseJSON(text)
		}),
	}}
}

// maxJSONDepth is how deeply lists and dicts may nest in what dumps writes; Python's writer
// stops at its recursion limit in the same way.
const maxJSONDepth = 1000

// jsonWriter writes one value for dumps. open holds the lists and dicts being written, outermost
// first: a value that holds itself is found among them, and their number is the depth.
type jsonWriter struct {
	b    strings.Builder
	open []any
}

// enter notes that the list or dict c is being written, and refuses one that is being written
// already (it holds itself) or one nested too deeply; leave undoes it. Only a list or dict
// behind a pointer can hold itself, and only pointers are compared (a Go slice cannot be).
func (w *jsonWriter) enter(c any) error {
	if reflect.ValueOf(c).Kind() == reflect.Pointer {
		for _, outer := range w.open {
			if outer == c {
				return valueError("Circular reference detected")
			}
		}
	}
	if len(w.open) >= maxJSONDepth {
		return newError("RecursionError", "maximum recursion depth exceeded while encoding a JSON object")
	}
	w.open = append(w.open, c)
	return nil
}

func (w *jsonWriter) leave() { w.open = w.open[:len(w.open)-1] }

// writeKey writes a dict key as JSON writes it, always a string: numbers, True, False and None
// as their JSON text.
func (w *jsonWriter) writeKey(key any) error {
	switch k := key.(type) {
	case string:
		writeJSONString(&w.b, k)
		return nil
	case nil, bool, float64:
		w.b.WriteByte('"')
		err := w.write(k)
		w.b.WriteByte('"')
		return err
	}
	if n, ok := intOf(key); ok {
		w.b.WriteString(`"` + strconv.FormatInt(n, 10) + `"`)
		return nil
	}
	return typeError("keys must be str, int, float, bool or None, not %s", typeNameOf(key))
}

// writeArray writes the elements as a JSON array.
func (w *jsonWriter) writeArray(elems []any) error {
	w.b.WriteByte('[')
	for i, e := range elems {
		if i > 0 {
			w.b.WriteString(", ")
		}
		if err := w.write(e); err != nil {
			return err
		}
	}
	w.b.WriteByte(']')
	return nil
}

func (w *jsonWriter) write(v any) error {
	b := &w.b
	switch x := v.(type) {
	case nil:
		b.WriteString("null")
	case bool:
		b.WriteString(strconv.FormatBool(x))
	case string:
		writeJSONString(b, x)
	case float64:
		switch {
		case math.IsNaN(x):
			b.WriteString("NaN")
		case math.IsInf(x, 1):
			b.WriteString("Infinity")
		case math.IsInf(x, -1):
			b.WriteString("-Infinity")
		default:
			b.WriteString(formatFloat(x))
		}
	case []string:
		b.WriteByte('[')
		for i, s := range x {
			if i > 0 {
				b.WriteString(", ")
			}
			writeJSONString(b, s)
		}
		b.WriteByte(']')
	case *Dict:
		if err := w.enter(x); err != nil {
			return err
		}
		defer w.leave()
		b.WriteByte('{')
		written := 0
		for i := range x.entries {
			e := &x.entries[i]
			if e.hash == 0 {
				continue
			}
			if written > 0 {
				b.WriteString(", ")
			}
			written++
			if err := w.writeKey(e.key); err != nil {
				return err
			}
			b.WriteString(": ")
			if err := w.write(e.value); err != nil {
				return err
			}
		}
		b.WriteByte('}')
	default:
		if t, ok := v.(*Tuple); ok {
			// A tuple is written as a list, as Python does; it cannot hold itself.
			return w.writeArray(t.elems)
		}
		if elems, ok := listOf(v); ok {
			if err := w.enter(v); err != nil {
				return err
			}
			defer w.leave()
			return w.writeArray(elems)
		}
		if n, ok := intOf(v); ok {
			b.WriteString(strconv.FormatInt(n, 10))
			return nil
		}
		return typeError("Object of type %s is not JSON serializable", typeNameOf(v))
	}
	return nil
}

// writeJSONString quotes a string with every character outside printable ASCII escaped.
func writeJSONString(b *strings.Builder, s string) {
	const hex = "0123456789abcdef"
	escape := func(u uint16) {
		b.WriteString(`\u`)
		for shift := 12; shift >= 0; shift -= 4 {
			b.WriteByte(hex[u>>shift&0xf])
		}
	}
	b.WriteByte('"')
	for _, r := range s {
		switch {
		case r == '"':
			b.WriteString(`\"`)
		case r == '\\':
			b.WriteString(`\\`)
		case r == '\n':
			b.WriteString(`\n`)
		case r == '\r':
			b.WriteString(`\r`)
		case r == '\t':
			b.WriteString(`\t`)
		case r == '\b':
			b.WriteString(`\b`)
		case r == '\f':
			b.WriteString(`\f`)
		case r >= ' ' && r <= '~':
			b.WriteRune(r)
		case r > 0xffff:
			hi, lo := utf16.EncodeRune(r)
			escape(uint16(hi))
			escape(uint16(lo))
		default:
			escape(uint16(r))
		}
	}
	b.WriteByte('"')
}

type jsonParser struct {
	s string
	i int
}

func parseJSON(s string) (any, error) {
	p := &jsonParser{s: s}
	p.skipSpace()
	v, err := p.value()
	if err != nil {
		return nil, err
	}
	p.skipSpace()
	if p.i < len(p.s) {
		return nil, p.fail("Extra data", p.i)
	}
	return v, nil
}

// fail reports a decoding error at byte offset at, with the line, column and character
// position Python gives (counted in characters).
func (p *jsonParser) fail(msg string, at int) error {
	before := p.s[:at]
	line := strings.Count(before, "\n") + 1
	col := utf8.RuneCountInString(before[strings.LastIndexByte(before, '\n')+1:]) + 1
	return valueError("%s: line %d column %d (char %d)", msg, line, col, utf8.RuneCountInString(before))
}

func (p *jsonParser) skipSpace() {
	for p.i < len(p.s) && strings.IndexByte(" \t\n\r", p.s[p.i]) >= 0 {
		p.i++
	}
}

var jsonConstants = []struct {
	word  string
	value any
}{{"true", true}, {"false", false}, {"null", nil}, {"NaN", math.NaN()}, {"Infinity", math.Inf(1)}}

func (p *jsonParser) value() (any, error) {
	if p.i >= len(p.s) {
		return nil, p.fail("Expecting value", p.i)
	}
	switch c := p.s[p.i]; {
	case c == '{':
		return p.object()
	case c == '[':
		return p.array()
	case c == '"':
		return p.str()
	case c == '-' || (c >= '0' && c <= '9'):
		if strings.HasPrefix(p.s[p.i:], "-Infinity") {
			p.i += len("-Infinity")
			return math.Inf(-1), nil
		}
		return p.number()
	}
	for _, c := range jsonConstants {
		if strings.HasPrefix(p.s[p.i:], c.word) {
			p.i += len(c.word)
			return c.value, nil
		}
	}
	return nil, p.fail("Expecting value", p.i)
}

func (p *jsonParser) object() (any, error) {
	obj := NewDict()
	p.i++
	p.skipSpace()
	if p.i < len(p.s) && p.s[p.i] == '}' {
		p.i++
		return obj, nil
	}
	for {
		if p.i >= len(p.s) || p.s[p.i] != '"' {
			return nil, p.fail("Expecting property name enclosed in double quotes", p.i)
		}
		key, err := p.str()
		if err != nil {
			return nil, err
		}
		p.skipSpace()
		if p.i >= len(p.s) || p.s[p.i] != ':' {
			return nil, p.fail("Expecting ':' delimiter", p.i)
		}
		p.i++
		p.skipSpace()
		v, err := p.value()
		if err != nil {
			return nil, err
		}
		obj.storeString(key.(string), v)
		p.skipSpace()
		if p.i < len(p.s) && p.s[p.i] == '}' {
			p.i++
			return obj, nil
		}
		if p.i >= len(p.s) || p.s[p.i] != ',' {
			return nil, p.fail("Expecting ',' delimiter", p.i)
		}
		p.i++
		p.skipSpace()
	}
}

func (p *jsonParser) array() (any, error) {
	elems := []any{}
	p.i++
	p.skipSpace()
	if p.i < len(p.s) && p.s[p.i] == ']' {
		p.i++
		return &elems, nil
	}
	for {
		v, err := p.value()
		if err != nil {
			return nil, err
		}
		elems = append(elems, v)
		p.skipSpace()
		if p.i < len(p.s) && p.s[p.i] == ']' {
			p.i++
			return &elems, nil
		}
		if p.i >= len(p.s) || p.s[p.i] != ',' {
			return nil, p.fail("Expecting ',' delimiter", p.i)
		}
		p.i++
		p.skipSpace()
	}
}

func (p *jsonParser) str() (any, error) {
	start := p.i
	p.i++
	var b strings.Builder
	for {
		if p.i >= len(p.s) {
			return nil, p.fail("Unterminated string starting at", start)
		}
		c := p.s[p.i]
		switch {
		case c == '"':
			p.i++
			return b.String(), nil
		case c < ' ':
			return nil, p.fail("Invalid control character at", p.i)
		case c != '\\':
			b.WriteByte(c)
			p.i++
			continue
		}
		if p.i+1 >= len(p.s) {
			return nil, p.fail("Unterminated string starting at", start)
		}
		esc := p.s[p.i+1]
		if simple := strings.IndexByte(`"\/bfnrt`, esc); simple >= 0 {
			b.WriteByte("\"\\/\b\f\n\r\t"[simple])
			p.i += 2
			continue
		}
		if esc != 'u' {
			return nil, p.fail(`Invalid \escape`, p.i)
		}
		r, ok := p.hex4(p.i + 2)
		if !ok {
			return nil, p.fail("Invalid \\uXXXX escape", p.i+1)
		}
		p.i += 6
		if utf16.IsSurrogate(r) && strings.HasPrefix(p.s[p.i:], `\u`) {
			if lo, ok := p.hex4(p.i + 2); ok {
				if pair := utf16.DecodeRune(r, lo); pair != utf8.RuneError {
					r = pair
					p.i += 6
				}
			}
		}
		b.WriteRune(r)
	}
}

func (p *jsonParser) hex4(at int) (rune, bool) {
	if at+4 > len(p.s) {
		return 0, false
	}
	n, err := strconv.ParseUint(p.s[at:at+4], 16, 32)
	return rune(n), err == nil
}

func (p *jsonParser) number() (any, error) {
	start := p.i
	digits := func() int {
		from := p.i
		for p.i < len(p.s) && p.s[p.i] >= '0' && p.s[p.i] <= '9' {
			p.i++
		}
		return p.i - from
	}
	if p.s[p.i] == '-' {
		p.i++
	}
	if p.i < len(p.s) && p.s[p.i] == '0' {
		p.i++
	} else if digits() == 0 {
		return nil, p.fail("Expecting value", start)
	}
	integer := true
	if p.i+1 < len(p.s) && p.s[p.i] == '.' && p.s[p.i+1] >= '0' && p.s[p.i+1] <= '9' {
		p.i++
		digits()
		integer = false
	}
	if p.i < len(p.s) && (p.s[p.i] == 'e' || p.s[p.i] == 'E') {
		mark := p.i
		p.i++
		if p.i < len(p.s) && (p.s[p.i] == '+' || p.s[p.i] == '-') {
			p.i++
		}
		if digits() == 0 {
			p.i = mark
		} else {
			integer = false
		}
	}
	text := p.s[start:p.i]
	if integer {
		n, err := strconv.ParseInt(text, 10, 64)
		if err != nil {
			return nil, newError("OverflowError", "integer overflow")
		}
		return n, nil
	}
	f, _ := strconv.ParseFloat(text, 64)
	return f, nil
}
