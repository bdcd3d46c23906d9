package runtime

import (
	"strconv"
	"strings"
)

// percentFormat is `text % values`, Python's printf-style formatting: %s %r %d %i %u %x %X %o
// %e %E %f %F %g %G %c and %%, with the flags - + blank # 0, a width and a precision (either may
// be *), and %(key)s taking the value from a dict. The language has no tuples: a list on the
// right is always the list of values, whatever the number of conversions, so a list to be
// formatted as one value goes inside another (`"%s" % [[1, 2]]`).
func percentFormat(text string, values any) (any, error) {
	var args []any
	dict, isDict := values.(*Dict)
	if _, isRange := values.(*rangeObj); isRange {
		args = []any{values}
	} else if elems, ok := sequenceOf(values); ok {
		args = elems
	} else {
		args = []any{values}
	}
	next := 0
	take := func() (any, error) {
		if next >= len(args) {
			return nil, typeError("not enough arguments for format string")
		}
		next++
		return args[next-1], nil
	}
	var b strings.Builder
	// Room for the text and a few pieces, so that a short result is written in one allocation.
	b.Grow(len(text) + 32)
	usedKeys := false
	for i := 0; i < len(text); i++ {
		if text[i] != '%' {
			b.WriteByte(text[i])
			continue
		}
		i++
		var key *string
		if i < len(text) && text[i] == '(' {
			end := strings.IndexByte(text[i:], ')')
			if end < 0 {
				return nil, valueError("incomplete format key")
			}
			k := text[i+1 : i+end]
			key = &k
			i += end + 1
		}
		flags := ""
		for i < len(text) && strings.IndexByte("-+ #0", text[i]) >= 0 {
			flags += text[i : i+1]
			i++
		}
		width, err := percentNumber(text, &i, take)
		if err != nil {
			return nil, err
		}
		precision := ""
		if i < len(text) && text[i] == '.' {
			i++
			p, err := percentNumber(text, &i, take)
			if err != nil {
				return nil, err
			}
			precision = "." + p
			if p == "" {
				precision = ".0"
			}
		}
		for i < len(text) && strings.IndexByte("hlL", text[i]) >= 0 {
			i++
		}
		if i >= len(text) {
			return nil, valueError("incomplete format")
		}
		conv := text[i]
		if conv == '%' {
			b.WriteByte('%')
			continue
		}
		var v any
		if key != nil {
			if !isDict {
				return nil, typeError("format requires a mapping")
			}
			usedKeys = true
			var found bool
			if v, found = dict.lookupString(*key); !found {
				return nil, newError("KeyError", "%s", reprString(*key))
			}
		} else if v, err = take(); err != nil {
			return nil, err
		}
		piece, err := percentPiece(v, conv, flags, width, precision, i)
		if err != nil {
			return nil, err
		}
		b.WriteString(piece)
	}
	if next < len(args) && !(isDict && (usedKeys || next == 0)) {
		return nil, typeError("not all arguments converted during string formatting")
	}
	return b.String(), nil
}

// percentNumber reads a width or precision: digits, or * for the next value.
func percentNumber(text string, i *int, take func() (any, error)) (string, error) {
	if *i < len(text) && text[*i] == '*' {
		*i++
		v, err := take()
		if err != nil {
			return "", err
		}
		n, ok := indexOf(v)
		if !ok {
			return "", typeError("* wants int")
		}
		return strconv.FormatInt(n, 10), nil
	}
	start := *i
	for *i < len(text) && text[*i] >= '0' && text[*i] <= '9' {
		*i++
	}
	return text[start:*i], nil
}

// percentPiece lays out one value as the format-spec mini-language does, from the printf
// conversion, flags, width and precision.
func percentPiece(v any, conv byte, flags, width, precision string, at int) (string, error) {
	if flags == "" && width == "" && precision == "" {
		// The common bare conversions need no format spec.
		switch conv {
		case 's':
			return textOf(v), nil
		case 'r':
			return reprOf(v), nil
		case 'd', 'i', 'u':
			if n, ok := v.(int64); ok {
				return strconv.FormatInt(n, 10), nil
			}
		}
	}
	left := strings.Contains(flags, "-")
	sign := ""
	if strings.Contains(flags, "+") {
		sign = "+"
	} else if strings.Contains(flags, " ") {
		sign = " "
	}
	alternate := ""
	if strings.Contains(flags, "#") {
		alternate = "#"
	}
	align := ">"
	if left {
		align = "<"
	}
	switch conv {
	case 's', 'r', 'a', 'c':
		var s string
		switch conv {
		case 's':
			s = textOf(v)
		case 'c':
			if n, ok := indexOf(v); ok {
				s = string(rune(n))
			} else if str, ok := v.(string); ok && len([]rune(str)) == 1 {
				s = str
			} else {
				return "", typeError("%s", "%c requires int or char")
			}
		default:
			s = reprOf(v)
		}
		return formatField(s, 0, align+width+precision+"s")
	case 'd', 'i', 'u', 'x', 'X', 'o':
		i, f, kind := numberOf(v)
		switch {
		case kind == floatNumber && (conv == 'd' || conv == 'i' || conv == 'u'):
			n, err := truncToInt(f)
			if err != nil {
				return "", err
			}
			v = n
		case kind == intNumber:
			v = boxInt(i)
		case conv == 'd' || conv == 'i' || conv == 'u':
			return "", typeError("%%%c format: a real number is required, not %s", conv, typeNameOf(v))
		default:
			return "", typeError("%%%c format: an integer is required, not %s", conv, typeNameOf(v))
		}
		if conv == 'i' || conv == 'u' {
			conv = 'd'
		}
		return formatField(v, 0, numberSpec(align, sign, alternate, flags, left, width, "", conv))
	case 'e', 'E', 'f', 'F', 'g', 'G':
		i, f, kind := numberOf(v)
		switch kind {
		case intNumber:
			v = float64(i)
		case floatNumber:
			v = f
		default:
			return "", typeError("must be real number, not %s", typeNameOf(v))
		}
		return formatField(v, 0, numberSpec(align, sign, alternate, flags, left, width, precision, conv))
	}
	return "", valueError("unsupported format character '%c' (0x%x) at index %d", conv, conv, at)
}

// numberSpec is the format spec of a printf number: zero padding goes after the sign.
func numberSpec(align, sign, alternate, flags string, left bool, width, precision string, conv byte) string {
	if strings.Contains(flags, "0") && !left {
		align = ""
		width = "0" + width
	}
	return align + sign + alternate + width + precision + string(conv)
}
