package runtime

import (
	"strings"
	"unicode"
	"unicode/utf8"
)

// The string functions take their receiver first and the call's arguments after it. A receiver
// that is neither a string nor (for the functions that also work on lists) a list is asked for
// its own method of the same name, so a class may define `count` or `is_empty` for itself.

type strFunc func(s string, rest []any) (any, error)
type listFunc func(list any, elems []any, rest []any) (any, error)

// strCall runs fn on a string receiver and hands any other receiver to its own method.
func strCall(name string, args []any, fn strFunc) (any, error) {
	if len(args) == 0 {
		return nil, missingReceiver(name)
	}
	if s, ok := args[0].(string); ok {
		return fn(s, args[1:])
	}
	return ownMethod(name, args)
}

// strOrListCall is strCall for the functions that also act on a list receiver.
func strOrListCall(name string, args []any, fs strFunc, fl listFunc) (any, error) {
	if len(args) == 0 {
		return nil, missingReceiver(name)
	}
	switch recv := args[0].(type) {
	case string:
		return fs(recv, args[1:])
	case *[]any:
		return fl(recv, *recv, args[1:])
	case []any:
		return fl(recv, recv, args[1:])
	case []string:
		elems := make([]any, len(recv))
		for i, s := range recv {
			elems[i] = s
		}
		return fl(elems, elems, args[1:])
	}
	return ownMethod(name, args)
}

// listReceiver is the receiver of a call when it is a list value, which a list method changes
// in place (every alias sees the change) instead of making a new list. The functions that take
// this path copy their arguments for any other receiver, so that a call on a list leaves its
// argument slice on the caller's stack.
func listReceiver(args []any) (*[]any, bool) {
	if len(args) == 0 {
		return nil, false
	}
	l, ok := args[0].(*[]any)
	return l, ok
}

func missingReceiver(name string) error {
	return typeError("%s() missing 1 required positional argument: 'text'", name)
}

// ownMethod calls the receiver's method of that name, spelled as generated Go methods are (first
// letter upper-case); values without one raise AttributeError there.
func ownMethod(name string, args []any) (any, error) {
	return CallMethod(args[0], strings.ToUpper(name[:1])+name[1:], nil, args[1:]...)
}

func plural(n int, word string) string {
	if n == 1 {
		return word
	}
	return word + "s"
}

func wasWere(n int) string {
	if n == 1 {
		return "was"
	}
	return "were"
}

// Argument-count checks, each with the wording the same method has in Python.

func noArgs(name string, rest []any) error {
	if len(rest) != 0 {
		return typeError("str.%s() takes no arguments (%d given)", name, len(rest))
	}
	return nil
}

func exactlyOneArg(name string, rest []any) error {
	if len(rest) != 1 {
		return typeError("str.%s() takes exactly one argument (%d given)", name, len(rest))
	}
	return nil
}

func takesArgs(name string, rest []any, min, max int) error {
	if len(rest) < min {
		return typeError("%s() takes at least %d %s (%d given)", name, min, plural(min, "argument"), len(rest))
	}
	if len(rest) > max {
		return typeError("%s() takes at most %d %s (%d given)", name, max, plural(max, "argument"), len(rest))
	}
	return nil
}

func expectsArgs(name string, rest []any, min, max int) error {
	if len(rest) < min {
		return typeError("%s expected at least %d %s, got %d", name, min, plural(min, "argument"), len(rest))
	}
	if len(rest) > max {
		return typeError("%s expected at most %d %s, got %d", name, max, plural(max, "argument"), len(rest))
	}
	return nil
}

// funcArgs checks the arguments of a function that Python does not have, worded as Python words
// a wrong call of a function with these parameters; the first `required` are mandatory.
func funcArgs(name string, rest []any, required int, params ...string) error {
	if len(rest) > len(params) {
		takes := itoa(len(params)) + " positional " + plural(len(params), "argument")
		if required < len(params) {
			takes = "from " + itoa(required) + " to " + itoa(len(params)) + " positional arguments"
		}
		return typeError("%s() takes %s but %d %s given", name, takes, len(rest), wasWere(len(rest)))
	}
	if len(rest) < required {
		missing := params[len(rest):required]
		quoted := make([]string, len(missing))
		for i, p := range missing {
			quoted[i] = "'" + p + "'"
		}
		list := quoted[len(quoted)-1]
		if len(quoted) > 1 {
			list = strings.Join(quoted[:len(quoted)-1], ", ") + " and " + list
		}
		return typeError("%s() missing %d required positional %s: %s", name, len(missing), plural(len(missing), "argument"), list)
	}
	return nil
}

func itoa(n int) string { return textOf(int64(n)) }

// optArg is the i-th argument, or nil when the call has fewer.
func optArg(rest []any, i int) any {
	if i < len(rest) {
		return rest[i]
	}
	return nil
}

// intArg reads an integer argument as Python reads an index.
func intArg(v any) (int, error) {
	if n, ok := intOf(v); ok {
		return int(n), nil
	}
	return 0, typeError("'%s' object cannot be interpreted as an integer", typeNameOf(v))
}

// intArgOr reads an optional integer argument; None or a missing one gives def.
func intArgOr(rest []any, i, def int) (int, error) {
	if v := optArg(rest, i); v != nil {
		return intArg(v)
	}
	return def, nil
}

// strArg reads a string argument; the message names the function and the argument's position.
func strArg(v any, name string, pos int) (string, error) {
	if s, ok := v.(string); ok {
		return s, nil
	}
	return "", typeError("%s() argument %d must be str, not %s", name, pos, typeNameOf(v))
}

// strArgOr reads an optional string argument; None or a missing one gives def.
func strArgOr(rest []any, i int, name, def string) (string, error) {
	v := optArg(rest, i)
	if v == nil {
		return def, nil
	}
	return strArg(v, name, i+1)
}

// fillArg reads a fill character: exactly one character, as Python's center requires.
func fillArg(rest []any, i int) (rune, error) {
	v := optArg(rest, i)
	if v == nil {
		return ' ', nil
	}
	s, ok := v.(string)
	if !ok {
		return 0, typeError("The fill character must be a unicode character, not %s", typeNameOf(v))
	}
	if utf8.RuneCountInString(s) != 1 {
		return 0, typeError("The fill character must be exactly one character long")
	}
	r, _ := utf8.DecodeRuneInString(s)
	return r, nil
}

// clampSlice turns Python slice bounds into 0 <= start <= end <= n.
func clampSlice(start, end, n int) (int, int) {
	if start < 0 {
		start += n
		if start < 0 {
			start = 0
		}
	} else if start > n {
		start = n
	}
	if end < 0 {
		end += n
		if end < 0 {
			end = 0
		}
	} else if end > n {
		end = n
	}
	if end < start {
		end = start
	}
	return start, end
}

// searchRange reads the optional start and end of find, count and startswith. As in Python,
// start is not clamped to the length, so a start past the end finds nothing.
func searchRange(s string, rest []any) (start, end int, err error) {
	n := runeLen(s)
	bound := func(i, def int) (int, error) {
		v := optArg(rest, i)
		if v == nil {
			return def, nil
		}
		b, ok := intOf(v)
		if !ok {
			return 0, typeError("slice indices must be integers or None or have an __index__ method")
		}
		x := int(b)
		if x < 0 {
			x += n
			if x < 0 {
				x = 0
			}
		} else if x > n {
			x = n + 1
		}
		return x, nil
	}
	if start, err = bound(1, 0); err != nil {
		return
	}
	if end, err = bound(2, n); err != nil {
		return
	}
	if end > n {
		end = n
	}
	return
}

// isPySpace is Python's white space: Unicode spaces and the information separators 0x1c-0x1f.
func isPySpace(r rune) bool {
	if r < utf8.RuneSelf {
		return r == ' ' || (r >= '\t' && r <= '\r') || (r >= 0x1c && r <= 0x1f)
	}
	return unicode.IsSpace(r)
}

// stringList is a list of the strings in parts, which it takes over: they must not change.
func stringList(parts []string) *[]any {
	elems := make([]any, len(parts))
	for i := range parts {
		elems[i] = textAt(&parts[i])
	}
	return &elems
}

// The methods Python's str has, with Python's arguments and errors.

func StrStrip(args ...any) (any, error) {
	return strCall("strip", args, func(s string, rest []any) (any, error) { return stripWith("strip", s, rest, true, true) })
}

func StrLstrip(args ...any) (any, error) {
	return strCall("lstrip", args, func(s string, rest []any) (any, error) { return stripWith("lstrip", s, rest, true, false) })
}

func StrRstrip(args ...any) (any, error) {
	return strCall("rstrip", args, func(s string, rest []any) (any, error) { return stripWith("rstrip", s, rest, false, true) })
}

func stripWith(name, s string, rest []any, left, right bool) (any, error) {
	if err := expectsArgs(name, rest, 0, 1); err != nil {
		return nil, err
	}
	drop := isPySpace
	if v := optArg(rest, 0); v != nil {
		chars, ok := v.(string)
		if !ok {
			return nil, typeError("%s arg must be None or str", name)
		}
		drop = func(r rune) bool { return strings.ContainsRune(chars, r) }
	}
	if left {
		s = strings.TrimLeftFunc(s, drop)
	}
	if right {
		s = strings.TrimRightFunc(s, drop)
	}
	return s, nil
}

func StrSplit(args ...any) (any, error) {
	return strCall("split", args, func(s string, rest []any) (any, error) {
		if err := takesArgs("split", rest, 0, 2); err != nil {
			return nil, err
		}
		maxsplit, err := intArgOr(rest, 1, -1)
		if err != nil {
			return nil, err
		}
		sepArg := optArg(rest, 0)
		if sepArg == nil {
			return stringList(splitSpace(s, maxsplit)), nil
		}
		sep, ok := sepArg.(string)
		if !ok {
			return nil, typeError("must be str or None, not %s", typeNameOf(sepArg))
		}
		if sep == "" {
			return nil, valueError("empty separator")
		}
		if maxsplit < 0 {
			return stringList(strings.Split(s, sep)), nil
		}
		return stringList(strings.SplitN(s, sep, maxsplit+1)), nil
	})
}

// splitSpace splits on runs of white space as Python's split() does: after maxsplit splits the
// rest, without its leading white space, is the last piece.
func splitSpace(s string, maxsplit int) []string {
	var parts []string
	for {
		s = strings.TrimLeftFunc(s, isPySpace)
		if s == "" {
			return parts
		}
		if maxsplit >= 0 && len(parts) == maxsplit {
			return append(parts, s)
		}
		end := strings.IndexFunc(s, isPySpace)
		if end < 0 {
			return append(parts, s)
		}
		parts = append(parts, s[:end])
		s = s[end:]
	}
}

// StrJoin is both sep.join(items) and items.join(sep).
func StrJoin(args ...any) (any, error) {
	return strOrListCall("join", args, func(sep string, rest []any) (any, error) {
		if err := exactlyOneArg("join", rest); err != nil {
			return nil, err
		}
		if strs, ok := rest[0].([]string); ok {
			return strings.Join(strs, sep), nil
		}
		items, err := iterate(rest[0])
		if err != nil {
			return nil, typeError("can only join an iterable")
		}
		return joinItems(items, sep)
	}, func(_ any, elems []any, rest []any) (any, error) {
		if err := funcArgs("join", rest, 1, "sep"); err != nil {
			return nil, err
		}
		sep, ok := rest[0].(string)
		if !ok {
			return nil, typeError("join() separator must be str, not %s", typeNameOf(rest[0]))
		}
		return joinItems(elems, sep)
	})
}

func joinItems(items []any, sep string) (any, error) {
	if len(items) == 0 {
		return "", nil
	}
	// The length is added up first, so that the text is written once into room of its size.
	size := len(sep) * (len(items) - 1)
	for i, item := range items {
		s, ok := item.(string)
		if !ok {
			return nil, typeError("sequence item %d: expected str instance, %s found", i, typeNameOf(item))
		}
		size += len(s)
	}
	var b strings.Builder
	b.Grow(size)
	for i, item := range items {
		if i > 0 {
			b.WriteString(sep)
		}
		b.WriteString(item.(string))
	}
	return b.String(), nil
}

func StrReplace(args ...any) (any, error) {
	return strCall("replace", args, func(s string, rest []any) (any, error) {
		if err := expectsArgs("replace", rest, 2, 3); err != nil {
			return nil, err
		}
		old, err := strArg(rest[0], "replace", 1)
		if err != nil {
			return nil, err
		}
		repl, err := strArg(rest[1], "replace", 2)
		if err != nil {
			return nil, err
		}
		count, err := intArgOr(rest, 2, -1)
		if err != nil {
			return nil, err
		}
		return strings.Replace(s, old, repl, count), nil
	})
}

func StrStartswith(args ...any) (any, error) {
	return strCall("startswith", args, func(s string, rest []any) (any, error) {
		return affixMatch("startswith", s, rest, strings.HasPrefix)
	})
}

func StrEndswith(args ...any) (any, error) {
	return strCall("endswith", args, func(s string, rest []any) (any, error) {
		return affixMatch("endswith", s, rest, strings.HasSuffix)
	})
}

// affixMatch tests a prefix or suffix, or any of a list of them (the language's stand-in for
// Python's tuple), inside the optional start and end.
func affixMatch(name, s string, rest []any, match func(s, affix string) bool) (any, error) {
	if err := takesArgs(name, rest, 1, 3); err != nil {
		return nil, err
	}
	var affixes []any
	if a, ok := rest[0].(string); ok {
		affixes = []any{a}
	} else if elems, ok := sequenceOf(rest[0]); ok {
		affixes = elems
	} else {
		return nil, typeError("%s first arg must be str or a tuple of str, not %s", name, typeNameOf(rest[0]))
	}
	start, end, err := searchRange(s, rest)
	if err != nil {
		return nil, err
	}
	for _, a := range affixes {
		affix, ok := a.(string)
		if !ok {
			return nil, typeError("tuple for %s must only contain str, not %s", name, typeNameOf(a))
		}
		if end-start >= runeLen(affix) && match(runeSlice(s, start, end), affix) {
			return true, nil
		}
	}
	return false, nil
}

func StrFind(args ...any) (any, error) {
	return strCall("find", args, func(s string, rest []any) (any, error) { return findIn("find", s, rest, strings.Index) })
}

func StrRfind(args ...any) (any, error) {
	return strCall("rfind", args, func(s string, rest []any) (any, error) { return findIn("rfind", s, rest, strings.LastIndex) })
}

func findIn(name, s string, rest []any, index func(s, sub string) int) (any, error) {
	if err := takesArgs(name, rest, 1, 3); err != nil {
		return nil, err
	}
	sub, ok := rest[0].(string)
	if !ok {
		return nil, typeError("must be str, not %s", typeNameOf(rest[0]))
	}
	start, end, err := searchRange(s, rest)
	if err != nil {
		return nil, err
	}
	if end-start < runeLen(sub) {
		return int64(-1), nil
	}
	part := runeSlice(s, start, end)
	i := index(part, sub)
	if i < 0 {
		return int64(-1), nil
	}
	return int64(start + runeLen(part[:i])), nil
}

// StrCount counts non-overlapping occurrences in a string, or equal elements of a list.
func StrCount(args ...any) (any, error) {
	if l, ok := listReceiver(args); ok {
		return listMethod(l, "Count", args[1:])
	}
	return strCount(ownArgs(args))
}

func strCount(args []any) (any, error) {
	return strOrListCall("count", args, func(s string, rest []any) (any, error) {
		if err := takesArgs("count", rest, 1, 3); err != nil {
			return nil, err
		}
		sub, ok := rest[0].(string)
		if !ok {
			return nil, typeError("must be str, not %s", typeNameOf(rest[0]))
		}
		start, end, err := searchRange(s, rest)
		if err != nil {
			return nil, err
		}
		if end-start < runeLen(sub) {
			return int64(0), nil
		}
		if sub == "" {
			return int64(end - start + 1), nil
		}
		return int64(strings.Count(runeSlice(s, start, end), sub)), nil
	}, func(_ any, elems []any, rest []any) (any, error) {
		if len(rest) != 1 {
			return nil, typeError("list.count() takes exactly one argument (%d given)", len(rest))
		}
		n := int64(0)
		for _, e := range elems {
			if elementsEqual(e, rest[0]) {
				n++
			}
		}
		return n, nil
	})
}

func StrZfill(args ...any) (any, error) {
	return strCall("zfill", args, func(s string, rest []any) (any, error) {
		if err := exactlyOneArg("zfill", rest); err != nil {
			return nil, err
		}
		width, err := intArg(rest[0])
		if err != nil {
			return nil, err
		}
		pad := width - runeLen(s)
		if pad <= 0 {
			return s, nil
		}
		zeros, err := repeatText("0", pad)
		if err != nil {
			return nil, err
		}
		if s != "" && (s[0] == '+' || s[0] == '-') {
			return s[:1] + zeros + s[1:], nil
		}
		return zeros + s, nil
	})
}

func StrPartition(args ...any) (any, error) {
	return strCall("partition", args, func(s string, rest []any) (any, error) {
		return partitionAt("partition", s, rest, strings.Index)
	})
}

func StrRpartition(args ...any) (any, error) {
	return strCall("rpartition", args, func(s string, rest []any) (any, error) {
		return partitionAt("rpartition", s, rest, strings.LastIndex)
	})
}

func partitionAt(name, s string, rest []any, index func(s, sep string) int) (any, error) {
	if err := exactlyOneArg(name, rest); err != nil {
		return nil, err
	}
	sep, ok := rest[0].(string)
	if !ok {
		return nil, typeError("must be str, not %s", typeNameOf(rest[0]))
	}
	if sep == "" {
		return nil, valueError("empty separator")
	}
	i := index(s, sep)
	switch {
	case i >= 0:
		return NewTuple(s[:i], sep, s[i+len(sep):]), nil
	case name == "partition":
		return NewTuple(s, "", ""), nil
	}
	return NewTuple("", "", s), nil
}

func StrExpandtabs(args ...any) (any, error) {
	return strCall("expandtabs", args, func(s string, rest []any) (any, error) {
		if err := takesArgs("expandtabs", rest, 0, 1); err != nil {
			return nil, err
		}
		size, err := intArgOr(rest, 0, 8)
		if err != nil {
			return nil, err
		}
		var b strings.Builder
		col := 0
		for _, r := range s {
			switch r {
			case '\t':
				if size > 0 {
					n := size - col%size
					blanks, err := repeatText(" ", n)
					if err != nil {
						return nil, err
					}
					b.WriteString(blanks)
					col += n
				}
			case '\n', '\r':
				b.WriteRune(r)
				col = 0
			default:
				b.WriteRune(r)
				col++
			}
		}
		return b.String(), nil
	})
}

func StrIsspace(args ...any) (any, error) {
	return strCall("isspace", args, func(s string, rest []any) (any, error) {
		if err := noArgs("isspace", rest); err != nil {
			return nil, err
		}
		return s != "" && strings.IndexFunc(s, func(r rune) bool { return !isPySpace(r) }) < 0, nil
	})
}

func StrIsnumeric(args ...any) (any, error) {
	return strCall("isnumeric", args, func(s string, rest []any) (any, error) {
		if err := noArgs("isnumeric", rest); err != nil {
			return nil, err
		}
		return allOf(s, isPyNumeric), nil
	})
}

func StrCenter(args ...any) (any, error) {
	return strCall("center", args, func(s string, rest []any) (any, error) {
		if err := expectsArgs("center", rest, 1, 2); err != nil {
			return nil, err
		}
		margin, fill, err := paddingOf(s, rest)
		if err != nil {
			return nil, err
		}
		if margin <= 0 {
			return s, nil
		}
		// Python puts the odd blank on the left when the width is odd.
		width := margin + runeLen(s)
		left := margin/2 + (margin & width & 1)
		f := string(fill)
		if !fitsInMemory(uint64(margin)+uint64(len(s)), uint64(len(f))) {
			return nil, newError("MemoryError", "")
		}
		return strings.Repeat(f, left) + s + strings.Repeat(f, margin-left), nil
	})
}
