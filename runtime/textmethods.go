package runtime

import (
	"strconv"
	"strings"
	"unicode/utf8"
)

// Python's str methods whose names are not in the string-function table reach the runtime as
// method calls on a string (`line.isdigit()` is CallMethod(line, "Isdigit", ...)). Those that
// a string function already computes are handed to it; the others are computed here. The table
// is filled by init, since str.format reaches method calls again through Format.
var textMethods map[string]func(s string, args []any) (any, error)

func init() {
	textMethods = map[string]func(s string, args []any) (any, error){
		"Isdigit":   func(s string, args []any) (any, error) { return StrIsDigit(append([]any{s}, args...)...) },
		"Isdecimal": func(s string, args []any) (any, error) { return StrIsDecimal(append([]any{s}, args...)...) },
		"Isalpha":   func(s string, args []any) (any, error) { return StrIsAlpha(append([]any{s}, args...)...) },
		"Isalnum":   func(s string, args []any) (any, error) { return StrIsAlnum(append([]any{s}, args...)...) },
		"Ljust":     func(s string, args []any) (any, error) { return StrPadRight(append([]any{s}, args...)...) },
		"Rjust":     func(s string, args []any) (any, error) { return StrPadLeft(append([]any{s}, args...)...) },
		"Casefold": func(s string, args []any) (any, error) {
			if err := arity("str.casefold", args, 0, 0); err != nil {
				return nil, err
			}
			return caseFolded(s), nil
		},
		"Splitlines": func(s string, args []any) (any, error) {
			return StrLines(append([]any{s}, args...)...)
		},
		"Index": func(s string, args []any) (any, error) {
			return foundOrError(StrFind(append([]any{s}, args...)...))
		},
		"Rindex": func(s string, args []any) (any, error) {
			return foundOrError(StrRfind(append([]any{s}, args...)...))
		},
		"Isascii": func(s string, args []any) (any, error) {
			if err := arity("str.isascii", args, 0, 0); err != nil {
				return nil, err
			}
			for i := 0; i < len(s); i++ {
				if s[i] >= 0x80 {
					return false, nil
				}
			}
			return true, nil
		},
		"Removeprefix": func(s string, args []any) (any, error) {
			affix, err := affixArg("removeprefix", args)
			return strings.TrimPrefix(s, affix), err
		},
		"Removesuffix": func(s string, args []any) (any, error) {
			affix, err := affixArg("removesuffix", args)
			return strings.TrimSuffix(s, affix), err
		},
		"Rsplit": rsplit,
		"Format": formatMethod,
	}
}

func foundOrError(position any, err error) (any, error) {
	if err == nil && position == int64(-1) {
		return nil, valueError("substring not found")
	}
	return position, err
}

func affixArg(name string, args []any) (string, error) {
	if err := arity("str."+name, args, 1, 1); err != nil {
		return "", err
	}
	affix, ok := args[0].(string)
	if !ok {
		return "", typeError("%s() argument must be str, not %s", name, typeNameOf(args[0]))
	}
	return affix, nil
}

func textList(parts []string) *[]any {
	list := make([]any, len(parts))
	for i, p := range parts {
		list[i] = p
	}
	return &list
}

// rsplit is str.rsplit(sep=None, maxsplit=-1): split as split() does, but the maxsplit splits
// are made from the right.
func rsplit(s string, args []any) (any, error) {
	if err := arity("rsplit", args, 0, 2); err != nil {
		return nil, err
	}
	maxsplit := int64(-1)
	if len(args) == 2 {
		var ok bool
		if maxsplit, ok = indexOf(args[1]); !ok {
			return nil, typeError("'%s' object cannot be interpreted as an integer", typeNameOf(args[1]))
		}
	}
	var parts []string
	if len(args) == 0 || args[0] == nil {
		for {
			s = strings.TrimRightFunc(s, isPySpace)
			if s == "" {
				break
			}
			start := strings.LastIndexFunc(s, isPySpace)
			if start < 0 || maxsplit >= 0 && int64(len(parts)) == maxsplit {
				parts = append(parts, s)
				break
			}
			_, size := utf8.DecodeRuneInString(s[start:])
			parts = append(parts, s[start+size:])
			s = s[:start]
		}
	} else {
		sep, ok := args[0].(string)
		if !ok {
			return nil, typeError("must be str or None, not %s", typeNameOf(args[0]))
		}
		if sep == "" {
			return nil, valueError("empty separator")
		}
		for maxsplit < 0 || int64(len(parts)) < maxsplit {
			i := strings.LastIndex(s, sep)
			if i < 0 {
				break
			}
			parts = append(parts, s[i+len(sep):])
			s = s[:i]
		}
		parts = append(parts, s)
	}
	for i, j := 0, len(parts)-1; i < j; i, j = i+1, j-1 {
		parts[i], parts[j] = parts[j], parts[i]
	}
	return textList(parts), nil
}

// formatMethod is str.format(args...): "{}" and "{0}" take the arguments in order or by
// position, "!r", "!s" and "!a" convert, ":spec" lays the value out as in an f-string (fields
// nested in the format spec, "{:>{}}", are filled in first), "{{" and "}}" are braces.
func formatMethod(s string, args []any) (any, error) {
	f := formatFields{args: args}
	text, err := f.fill(s, 0)
	if err != nil {
		return nil, err
	}
	return text, nil
}

// formatFields numbers the fields of one format string: automatically ("{}") or by position
// ("{0}"), never both.
type formatFields struct {
	args   []any
	next   int
	manual bool
	auto   bool
}

// fill replaces the fields of s; depth counts the fields s is nested in (a format spec's fields may
// hold no fields of their own).
func (f *formatFields) fill(s string, depth int) (string, error) {
	var b strings.Builder
	for i := 0; i < len(s); i++ {
		c := s[i]
		switch {
		case c == '{' && i+1 < len(s) && s[i+1] == '{', c == '}' && i+1 < len(s) && s[i+1] == '}':
			b.WriteByte(c)
			i++
		case c == '{':
			end := fieldEnd(s, i)
			if end < 0 {
				if depth > 0 {
					return "", valueError("unmatched '{' in format spec")
				}
				return "", valueError("Single '{' encountered in format string")
			}
			if depth > 1 {
				return "", valueError("Max string recursion exceeded")
			}
			text, err := f.field(s[i+1:end], depth)
			if err != nil {
				return "", err
			}
			b.WriteString(text)
			i = end
		case c == '}':
			return "", valueError("Single '}' encountered in format string")
		default:
			b.WriteByte(c)
		}
	}
	return b.String(), nil
}

// fieldEnd is the index of the '}' closing the field whose '{' is at open, counting nested
// fields; -1 when there is none.
func fieldEnd(s string, open int) int {
	depth := 0
	for i := open + 1; i < len(s); i++ {
		switch s[i] {
		case '{':
			depth++
		case '}':
			if depth == 0 {
				return i
			}
			depth--
		}
	}
	return -1
}

func (f *formatFields) field(field string, depth int) (string, error) {
	name, spec := field, ""
	if k := strings.IndexAny(field, ":!"); k >= 0 {
		name, spec = field[:k], field[k:]
	}
	index := f.next
	if name == "" {
		if f.manual {
			return "", valueError("cannot switch from manual field specification to automatic field numbering")
		}
		f.auto = true
		f.next++
	} else {
		n, err := strconv.Atoi(name)
		if err != nil || n < 0 {
			return "", newError("KeyError", "%s", reprString(name))
		}
		if f.auto {
			return "", valueError("cannot switch from automatic field numbering to manual field specification")
		}
		f.manual = true
		index = n
	}
	if index >= len(f.args) {
		return "", newError("IndexError", "Replacement index %d out of range for positional args tuple", index)
	}
	conversion := rune(0)
	if strings.HasPrefix(spec, "!") {
		k := strings.IndexByte(spec, ':')
		if k < 0 {
			k = len(spec)
		}
		switch {
		case k == 1:
			return "", valueError("end of string while looking for conversion specifier")
		case k > 2:
			return "", valueError("expected ':' after conversion specifier")
		case !strings.ContainsRune("rsa", rune(spec[1])):
			return "", valueError("Unknown conversion specifier %c", spec[1])
		}
		conversion, spec = rune(spec[1]), spec[k:]
	}
	spec = strings.TrimPrefix(spec, ":")
	if strings.Contains(spec, "{") {
		filled, err := f.fill(spec, depth+1)
		if err != nil {
			return "", err
		}
		spec = filled
	}
	return formatField(f.args[index], conversion, spec)
}

// formatField is a field's conversion (none when 0) and Format, with a ValueError given back
// as an error.
func formatField(v any, conversion rune, spec string) (text string, err error) {
	defer func() {
		if r := recover(); r != nil {
			err = asPError(r)
		}
	}()
	if conversion != 0 {
		v = Convert(v, conversion)
	}
	return Format(v, spec), nil
}
