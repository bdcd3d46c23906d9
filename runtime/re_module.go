package runtime

import (
	"regexp"
	"regexp/syntax"
	"strconv"
	"strings"
	"sync"
	"unicode/utf8"
)

// The re module: Python's regular expressions on Go's engine, which runs in time linear in the
// text. Python's syntax is translated where the two differ (\Z, comments, verbose patterns,
// Unicode classes); what the engine cannot do in linear time (backreferences, look-arounds) is
// refused with re.error. Positions are counted in characters, as Python counts them.

// The flag values are Python's, so that programs that print or combine them see the same numbers.
const (
	reIgnoreCase int64 = 2
	reMultiline  int64 = 8
	reDotAll     int64 = 16
	reUnicode    int64 = 32
	reVerbose    int64 = 64
	reASCII      int64 = 256
)

const reErrorKind = "re.error"

func reError(format string, args ...any) *PError { return newError(reErrorKind, format, args...) }

// Pattern is a compiled regular expression, as re.compile gives it.
type Pattern struct {
	source string
	flags  int64
	// search finds a match anywhere; anchored only at the start; whole only over all the text.
	search, anchored, whole *regexp.Regexp
	// afterMatch, for a pattern that can match the empty text, matches at the start of a text
	// after its first character, which stands for the context of a place; nil otherwise.
	afterMatch *regexp.Regexp
}

// Match is one match of a pattern in a text; offsets holds byte offsets in pairs, -1 for a
// group that took no part.
type Match struct {
	pattern *Pattern
	text    string
	offsets []int
}

func (p *Pattern) OrvTypeName() string { return "re.Pattern" }
func (m *Match) OrvTypeName() string   { return "re.Match" }

func (p *Pattern) OrvStr() string {
	text := "re.compile(" + reprString(p.source)
	var names []string
	for _, flag := range []struct {
		value int64
		name  string
	}{{reIgnoreCase, "re.IGNORECASE"}, {reMultiline, "re.MULTILINE"}, {reDotAll, "re.DOTALL"},
		{reVerbose, "re.VERBOSE"}, {reASCII, "re.ASCII"}} {
		if p.flags&flag.value != 0 {
			names = append(names, flag.name)
		}
	}
	if len(names) > 0 {
		text += ", " + strings.Join(names, "|")
	}
	return text + ")"
}

func (m *Match) OrvStr() string {
	start, end := m.span(0)
	return "<re.Match object; span=(" + strconv.Itoa(start) + ", " + strconv.Itoa(end) +
		"), match=" + reprString(m.text[m.offsets[0]:m.offsets[1]]) + ">"
}

var (
	patternsMu sync.Mutex
	patterns   = map[patternKey]*Pattern{}
)

type patternKey struct {
	source string
	flags  int64
}

// maxCachedPatterns bounds the cache of compiled patterns, as Python bounds its own.
const maxCachedPatterns = 512

// compilePattern translates and compiles a pattern once for each pair of text and flags.
func compilePattern(source string, flags int64) (*Pattern, error) {
	key := patternKey{source, flags}
	patternsMu.Lock()
	cached, ok := patterns[key]
	patternsMu.Unlock()
	if ok {
		return cached, nil
	}
	translated, err := translatePattern(source, flags)
	if err != nil {
		return nil, err
	}
	prefix := ""
	if flags&reIgnoreCase != 0 {
		prefix += "i"
	}
	if flags&reMultiline != 0 {
		prefix += "m"
	}
	if flags&reDotAll != 0 {
		prefix += "s"
	}
	if prefix != "" {
		prefix = "(?" + prefix + ")"
	}
	p := &Pattern{source: source, flags: flags}
	for _, compiled := range []struct {
		target **regexp.Regexp
		text   string
	}{
		{&p.search, prefix + translated},
		{&p.anchored, prefix + `\A(?:` + translated + `)`},
		{&p.whole, prefix + `\A(?:` + translated + `)\z`},
	} {
		re, err := regexp.Compile(compiled.text)
		if err != nil {
			return nil, engineError(err, source)
		}
		*compiled.target = re
	}
	if parsed, err := syntax.Parse(prefix+translated, syntax.Perl); err == nil && nullable(parsed) {
		if p.afterMatch, err = regexp.Compile(prefix + `\A(?s:.)(?:` + translated + `)`); err != nil {
			return nil, engineError(err, source)
		}
	}
	patternsMu.Lock()
	if len(patterns) >= maxCachedPatterns {
		patterns = map[patternKey]*Pattern{}
	}
	patterns[key] = p
	patternsMu.Unlock()
	return p, nil
}

// engineError words an error of Go's parser as Python words the same fault.
func engineError(err error, source string) error {
	if e, ok := err.(*syntax.Error); ok {
		switch e.Code {
		case syntax.ErrMissingRepeatArgument:
			// The engine names the repeat it refuses; Python names where it stands.
			if at := strings.Index(source, e.Expr); at >= 0 {
				return reError("nothing to repeat at position %d", utf8.RuneCountInString(source[:at]))
			}
			return reError("nothing to repeat")
		case syntax.ErrInvalidRepeatOp:
			// The engine names both repeats; Python names the place of the second.
			if at := strings.Index(source, e.Expr); at >= 0 && e.Expr != "" {
				return reError("multiple repeat at position %d", utf8.RuneCountInString(source[:at])+1)
			}
			return reError("multiple repeat")
		case syntax.ErrInvalidRepeatSize:
			return reError("the repetition number is too large")
		case syntax.ErrInvalidCharRange:
			return reError("bad character range %s", e.Expr)
		case syntax.ErrInvalidEscape:
			return reError("bad escape %s", e.Expr)
		case syntax.ErrInvalidNamedCapture:
			return reError("bad character in group name %s", reprString(e.Expr))
		}
		return reError("%s", e.Code.String())
	}
	return reError("%s", err.Error())
}

// translatePattern rewrites Python's syntax into the engine's, and refuses what the engine
// lacks. It also finds the faults whose Python messages name a position (an unclosed group or
// set, a stray parenthesis), which the engine would word otherwise.
func translatePattern(source string, flags int64) (string, error) {
	verbose := flags&reVerbose != 0
	ascii := flags&reASCII != 0
	if strings.HasPrefix(source, "(?") {
		// Flags written at the start of the pattern, such as (?x) or (?a), apply to all of it.
		if end := strings.IndexByte(source, ')'); end > 0 {
			inline := source[2:end]
			if strings.Trim(inline, "aiLmsux") == "" {
				verbose = verbose || strings.Contains(inline, "x")
				ascii = ascii || strings.Contains(inline, "a")
				kept := strings.Map(func(r rune) rune {
					if r == 'x' || r == 'a' || r == 'u' || r == 'L' {
						return -1
					}
					return r
				}, inline)
				if kept == "" {
					source = source[end+1:]
				} else {
					source = "(?" + kept + ")" + source[end+1:]
				}
			}
		}
	}
	var b strings.Builder
	var open []int // positions of the unclosed groups
	inSet, setStart := false, 0
	characters := 0 // position in characters, for messages
	for i := 0; i < len(source); {
		r, size := utf8.DecodeRuneInString(source[i:])
		position := characters
		characters++
		if r == '\\' {
			if i+1 >= len(source) {
				return "", reError("bad escape (end of pattern) at position %d", position)
			}
			next, nextSize := utf8.DecodeRuneInString(source[i+1:])
			characters++
			escape := source[i : i+1+nextSize]
			switch {
			case next >= '1' && next <= '9' && !inSet:
				return "", reError("backreferences such as %s are not supported (at position %d)", escape, position)
			case next == 'Z' && !inSet:
				b.WriteString(`\z`)
			case next == 'd' || next == 'w' || next == 's' || next == 'D' || next == 'W' || next == 'S':
				b.WriteString(classEscape(next, ascii, inSet))
			case next == 'v':
				b.WriteString(`\x0B`)
			case next == 'u' || next == 'U' || next == 'N':
				return "", reError("bad escape %s at position %d", escape, position)
			default:
				b.WriteString(escape)
			}
			i += 1 + nextSize
			continue
		}
		if inSet {
			switch {
			case r == ']' && i > setStart:
				inSet = false
			case r == '[' && strings.HasPrefix(source[i:], "[:"):
				// A literal "[" inside a set; the engine would read "[:" as a named class.
				b.WriteString(`\[`)
				i += size
				continue
			}
			b.WriteString(source[i : i+size])
			i += size
			continue
		}
		switch {
		case verbose && (r == ' ' || r == '\t' || r == '\n' || r == '\r' || r == '\f' || r == '\v'):
			i += size
			continue
		case verbose && r == '#':
			for i < len(source) && source[i] != '\n' {
				i++
			}
			continue
		case r == '[':
			inSet = true
			setStart = i + 1
			if strings.HasPrefix(source[i+1:], "^") {
				setStart++
			}
			b.WriteByte('[')
			if strings.HasPrefix(source[i+1:], "^") {
				b.WriteByte('^')
				i++
				characters++
			}
			// A "]" first in a set is a literal.
			if strings.HasPrefix(source[setStart:], "]") {
				b.WriteString(`\]`)
				i++
				characters++
			}
			i += size
			continue
		case r == '(':
			rest := source[i:]
			switch {
			case strings.HasPrefix(rest, "(?#"):
				end := strings.IndexByte(rest, ')')
				if end < 0 {
					return "", reError("missing ), unterminated comment at position %d", position)
				}
				characters += utf8.RuneCountInString(rest[1 : end+1])
				i += end + 1
				continue
			case strings.HasPrefix(rest, "(?="), strings.HasPrefix(rest, "(?!"),
				strings.HasPrefix(rest, "(?<="), strings.HasPrefix(rest, "(?<!"):
				return "", reError("look-ahead and look-behind assertions are not supported (at position %d)", position)
			case strings.HasPrefix(rest, "(?P="):
				return "", reError("backreferences such as %s are not supported (at position %d)", rest[:strings.IndexByte(rest+")", ')')+1], position)
			case strings.HasPrefix(rest, "(?("):
				return "", reError("conditional groups are not supported (at position %d)", position)
			}
			open = append(open, position)
		case r == ')':
			if len(open) == 0 {
				return "", reError("unbalanced parenthesis at position %d", position)
			}
			open = open[:len(open)-1]
		}
		b.WriteString(source[i : i+size])
		i += size
	}
	if inSet {
		return "", reError("unterminated character set at position %d", utf8.RuneCountInString(source[:setStart])-1)
	}
	if len(open) > 0 {
		return "", reError("missing ), unterminated subpattern at position %d", open[len(open)-1])
	}
	return b.String(), nil
}

// classEscape is the engine's form of \d, \w, \s and their negations: Unicode classes as
// Python's str patterns have them, or ASCII ones with re.ASCII. Inside a set a negated class
// keeps the engine's ASCII meaning, which a set cannot hold otherwise.
func classEscape(class rune, ascii, inSet bool) string {
	var members string
	switch class {
	case 'd', 'D':
		members = `\p{Nd}`
		if ascii {
			members = `0-9`
		}
	case 'w', 'W':
		members = `\p{L}\p{N}_`
		if ascii {
			members = `0-9A-Za-z_`
		}
	case 's', 'S':
		members = `\t\n\x0B\f\r \x1C-\x1F\x{85}\p{Z}`
		if ascii {
			members = `\t\n\x0B\f\r `
		}
	}
	negated := class == 'D' || class == 'W' || class == 'S'
	switch {
	case inSet && negated:
		if class == 'S' {
			return `\S`
		}
		return `\` + string(class)
	case inSet:
		return members
	case negated:
		return "[^" + members + "]"
	}
	return "[" + members + "]"
}

// runeCounter turns increasing byte offsets of one text into character offsets, in one pass.
type runeCounter struct {
	text       string
	byteAt, at int
}

func (c *runeCounter) position(offset int) int {
	if offset < c.byteAt {
		c.byteAt, c.at = 0, 0
	}
	c.at += utf8.RuneCountInString(c.text[c.byteAt:offset])
	c.byteAt = offset
	return c.at
}

func (m *Match) span(group int) (int, int) {
	start, end := m.offsets[2*group], m.offsets[2*group+1]
	if start < 0 {
		return -1, -1
	}
	counter := runeCounter{text: m.text}
	first := counter.position(start)
	return first, counter.position(end)
}

// groupNumber reads a group given by number or name.
func (m *Match) groupNumber(v any) (int, error) {
	if name, ok := v.(string); ok {
		if index := m.pattern.search.SubexpIndex(name); index >= 0 {
			return index, nil
		}
		return 0, newError("IndexError", "no such group")
	}
	n, ok := indexOf(v)
	if !ok || n < 0 || int(n) > m.pattern.search.NumSubexp() {
		return 0, newError("IndexError", "no such group")
	}
	return int(n), nil
}

func (m *Match) group(index int, fallback any) any {
	start, end := m.offsets[2*index], m.offsets[2*index+1]
	if start < 0 {
		return fallback
	}
	return m.text[start:end]
}

func (m *Match) callMethod(_ *Ctx, name string, args []any) (any, error) {
	switch name {
	case "Group":
		if len(args) == 0 {
			return m.group(0, nil), nil
		}
		values := make([]any, len(args))
		for i, arg := range args {
			index, err := m.groupNumber(arg)
			if err != nil {
				return nil, err
			}
			values[i] = m.group(index, nil)
		}
		if len(values) == 1 {
			return values[0], nil
		}
		return reTuple(values), nil
	case "Groups":
		if err := methodArity("re.Match", "groups", args, 0, 1); err != nil {
			return nil, err
		}
		fallback := optArg(args, 0)
		values := make([]any, m.pattern.search.NumSubexp())
		for i := range values {
			values[i] = m.group(i+1, fallback)
		}
		return reTuple(values), nil
	case "Groupdict":
		if err := methodArity("re.Match", "groupdict", args, 0, 1); err != nil {
			return nil, err
		}
		fallback := optArg(args, 0)
		d := NewDict()
		for index, name := range m.pattern.search.SubexpNames() {
			if name != "" {
				d.Store(name, m.group(index, fallback))
			}
		}
		return d, nil
	case "Start", "End", "Span":
		lower := sourceMethodName(name)
		if err := methodArity("re.Match", lower, args, 0, 1); err != nil {
			return nil, err
		}
		index := 0
		if len(args) == 1 {
			var err error
			if index, err = m.groupNumber(args[0]); err != nil {
				return nil, err
			}
		}
		start, end := m.span(index)
		switch name {
		case "Start":
			return int64(start), nil
		case "End":
			return int64(end), nil
		}
		return reTuple([]any{int64(start), int64(end)}), nil
	}
	return nil, noAttribute(m, sourceMethodName(name))
}

func (m *Match) attribute(name string) (any, bool) {
	switch name {
	case "string":
		return m.text, true
	case "re":
		return m.pattern, true
	case "pos":
		return int64(0), true
	case "endpos":
		return int64(utf8.RuneCountInString(m.text)), true
	}
	return nil, false
}

func (p *Pattern) attribute(name string) (any, bool) {
	switch name {
	case "pattern":
		return p.source, true
	case "flags":
		return p.flags | reUnicode*boolInt(p.flags&reASCII == 0), true
	case "groups":
		return int64(p.search.NumSubexp()), true
	case "groupindex":
		d := NewDict()
		for index, name := range p.search.SubexpNames() {
			if name != "" {
				d.Store(name, int64(index))
			}
		}
		return d, true
	}
	return nil, false
}

func boolInt(b bool) int64 {
	if b {
		return 1
	}
	return 0
}

// reTuple is the value of a fixed group of results (groups, span, a findall row).
func reTuple(values []any) any { return NewTuple(values...) }

func (p *Pattern) newMatch(text string, offsets []int) any {
	if offsets == nil {
		return nil
	}
	return &Match{pattern: p, text: text, offsets: offsets}
}

// matches gives the byte offsets of successive matches, at most limit of them (all when limit
// is 0 or less). The engine skips an empty match where a non-empty one has just ended; Python
// takes it, so for a pattern that can match the empty text each such place is tried with the
// character before it as context (for \b and ^).
func (p *Pattern) matches(text string, limit int) [][]int {
	if limit <= 0 {
		limit = -1
	}
	if p.afterMatch == nil {
		return p.search.FindAllStringSubmatchIndex(text, limit)
	}
	found := p.search.FindAllStringSubmatchIndex(text, -1)
	var all [][]int
	for i, offsets := range found {
		all = append(all, offsets)
		end := offsets[1]
		if end == offsets[0] || (i+1 < len(found) && found[i+1][0] == end) {
			continue
		}
		_, before := utf8.DecodeLastRuneInString(text[:end])
		if empty := p.afterMatch.FindStringSubmatchIndex(text[end-before:]); empty != nil {
			for j := range empty {
				if empty[j] >= 0 {
					empty[j] += end - before
				}
			}
			empty[0] = end
			all = append(all, empty)
		}
	}
	if limit > 0 && len(all) > limit {
		all = all[:limit]
	}
	return all
}

// nullable tells whether a parsed pattern can match the empty text somewhere; an assertion
// counts as able to.
func nullable(re *syntax.Regexp) bool {
	switch re.Op {
	case syntax.OpNoMatch, syntax.OpLiteral, syntax.OpCharClass, syntax.OpAnyCharNotNL, syntax.OpAnyChar:
		return re.Op == syntax.OpLiteral && len(re.Rune) == 0
	case syntax.OpStar, syntax.OpQuest:
		return true
	case syntax.OpPlus, syntax.OpCapture:
		return nullable(re.Sub[0])
	case syntax.OpRepeat:
		return re.Min == 0 || nullable(re.Sub[0])
	case syntax.OpConcat:
		for _, sub := range re.Sub {
			if !nullable(sub) {
				return false
			}
		}
		return true
	case syntax.OpAlternate:
		for _, sub := range re.Sub {
			if nullable(sub) {
				return true
			}
		}
		return false
	}
	return true
}

func (p *Pattern) callMethod(ctx *Ctx, name string, args []any) (any, error) {
	lower := sourceMethodName(name)
	switch name {
	case "Match", "Search", "Fullmatch", "Findall", "Finditer", "Split":
		if err := methodArity("re.Pattern", lower, args, 1, 2); err != nil {
			return nil, err
		}
		if name != "Split" && len(args) > 1 {
			return nil, typeError("the position arguments of %s() are not supported", lower)
		}
		text, err := reText(args[0])
		if err != nil {
			return nil, err
		}
		maxsplit, err := countArg(args, 1)
		if err != nil {
			return nil, err
		}
		return p.apply(name, text, maxsplit), nil
	case "Sub", "Subn":
		if err := methodArity("re.Pattern", lower, args, 2, 3); err != nil {
			return nil, err
		}
		count, err := countArg(args, 2)
		if err != nil {
			return nil, err
		}
		return p.substitute(ctx, name == "Subn", args[0], args[1], count)
	}
	return nil, noAttribute(p, lower)
}

// countArg reads the optional count (of splits or substitutions) at index at; 0 when absent.
func countArg(args []any, at int) (int64, error) {
	if len(args) <= at {
		return 0, nil
	}
	n, ok := intOf(args[at])
	if !ok {
		return 0, typeError("'%s' object cannot be interpreted as an integer", typeNameOf(args[at]))
	}
	return n, nil
}

// apply runs one of the searching operations; n is the split limit.
func (p *Pattern) apply(operation, text string, n int64) any {
	switch operation {
	case "Match":
		return p.newMatch(text, p.anchored.FindStringSubmatchIndex(text))
	case "Search":
		return p.newMatch(text, p.search.FindStringSubmatchIndex(text))
	case "Fullmatch":
		return p.newMatch(text, p.whole.FindStringSubmatchIndex(text))
	case "Finditer":
		found := p.matches(text, 0)
		values := make([]any, len(found))
		for i, offsets := range found {
			values[i] = p.newMatch(text, offsets)
		}
		return NewList(values...)
	case "Findall":
		found := p.matches(text, 0)
		groups := p.search.NumSubexp()
		values := make([]any, len(found))
		for i, offsets := range found {
			m := Match{pattern: p, text: text, offsets: offsets}
			switch groups {
			case 0:
				values[i] = m.group(0, "")
			case 1:
				values[i] = m.group(1, "")
			default:
				row := make([]any, groups)
				for g := range row {
					row[g] = m.group(g+1, "")
				}
				values[i] = reTuple(row)
			}
		}
		return NewList(values...)
	}
	// Split: the pieces between matches, with the groups of each match between them.
	var values []any
	last := 0
	for _, offsets := range p.matches(text, int(n)) {
		values = append(values, text[last:offsets[0]])
		m := Match{pattern: p, text: text, offsets: offsets}
		for g := 1; g <= p.search.NumSubexp(); g++ {
			values = append(values, m.group(g, nil))
		}
		last = offsets[1]
	}
	return NewList(append(values, text[last:])...)
}

func reText(v any) (string, error) {
	text, ok := v.(string)
	if !ok {
		return "", typeError("expected string or bytes-like object, got '%s'", typeNameOf(v))
	}
	return text, nil
}

// templatePiece is literal text, or a group (group >= 0) of the match.
type templatePiece struct {
	text  string
	group int
}

// parseTemplate reads a replacement as Python does: \1 to \99 and \g<name> or \g<1> name
// groups, the escapes of string literals stand for their characters, and any other escape of
// an ASCII letter is an error.
func (p *Pattern) parseTemplate(template string) ([]templatePiece, error) {
	var pieces []templatePiece
	var literal strings.Builder
	flush := func() {
		if literal.Len() > 0 {
			pieces = append(pieces, templatePiece{text: literal.String(), group: -1})
			literal.Reset()
		}
	}
	groups := p.search.NumSubexp()
	for i := 0; i < len(template); i++ {
		c := template[i]
		if c != '\\' {
			literal.WriteByte(c)
			continue
		}
		position := utf8.RuneCountInString(template[:i])
		if i+1 == len(template) {
			return nil, reError("bad escape (end of pattern) at position %d", position)
		}
		next := template[i+1]
		switch {
		case next == 'g':
			rest := template[i+2:]
			if !strings.HasPrefix(rest, "<") {
				return nil, reError("missing < at position %d", position+2)
			}
			end := strings.IndexByte(rest, '>')
			if end < 0 {
				return nil, reError("missing >, unterminated name at position %d", position+3)
			}
			name := rest[1:end]
			index, err := strconv.Atoi(name)
			if err != nil {
				index = p.search.SubexpIndex(name)
				if index < 0 {
					return nil, newError("IndexError", "unknown group name %s", reprString(name))
				}
			} else if index > groups {
				return nil, reError("invalid group reference %d at position %d", index, position+3)
			}
			flush()
			pieces = append(pieces, templatePiece{group: index})
			i += 2 + end
		case next >= '0' && next <= '9':
			digits := 1
			if i+2 < len(template) && template[i+2] >= '0' && template[i+2] <= '9' {
				digits = 2
			}
			index, _ := strconv.Atoi(template[i+1 : i+1+digits])
			if next == '0' {
				literal.WriteByte(0)
				i++
				continue
			}
			if index > groups {
				return nil, reError("invalid group reference %d at position %d", index, position+1)
			}
			flush()
			pieces = append(pieces, templatePiece{group: index})
			i += digits
		default:
			if replacement, ok := templateEscapes[next]; ok {
				literal.WriteByte(replacement)
			} else if next < utf8.RuneSelf && (next|0x20 >= 'a' && next|0x20 <= 'z') {
				return nil, reError("bad escape \\%c at position %d", next, position)
			} else {
				literal.WriteByte('\\')
				literal.WriteByte(next)
			}
			i++
		}
	}
	flush()
	return pieces, nil
}

var templateEscapes = map[byte]byte{
	'n': '\n', 't': '\t', 'r': '\r', 'f': '\f', 'v': '\v', 'a': '\a', 'b': '\b', '\\': '\\',
}

// substitute is sub and subn: each match replaced by the template's text or the function's
// result, count of them at most (all when 0).
func (p *Pattern) substitute(ctx *Ctx, withCount bool, replacement, textValue any, count int64) (any, error) {
	text, err := reText(textValue)
	if err != nil {
		return nil, err
	}
	var pieces []templatePiece
	template, isTemplate := replacement.(string)
	if isTemplate {
		if pieces, err = p.parseTemplate(template); err != nil {
			return nil, err
		}
	}
	found := p.matches(text, int(count))
	var b strings.Builder
	last := 0
	for _, offsets := range found {
		b.WriteString(text[last:offsets[0]])
		m := &Match{pattern: p, text: text, offsets: offsets}
		if isTemplate {
			for _, piece := range pieces {
				if piece.group < 0 {
					b.WriteString(piece.text)
				} else if value, ok := m.group(piece.group, "").(string); ok {
					b.WriteString(value)
				}
			}
		} else {
			result, err := CallValue(replacement, ctx, m)
			if err != nil {
				return nil, err
			}
			piece, ok := result.(string)
			if !ok {
				return nil, typeError("expected str instance, %s found", typeNameOf(result))
			}
			b.WriteString(piece)
		}
		last = offsets[1]
	}
	b.WriteString(text[last:])
	if withCount {
		return reTuple([]any{b.String(), int64(len(found))}), nil
	}
	return b.String(), nil
}

// escapedCharacters are those re.escape puts a backslash before, as Python's does.
const escapedCharacters = "()[]{}?*+-|^$\\.&~# \t\n\r\v\f"

func reEscape(text string) string {
	var b strings.Builder
	for _, r := range text {
		if r < utf8.RuneSelf && strings.ContainsRune(escapedCharacters, r) {
			b.WriteByte('\\')
		}
		b.WriteRune(r)
	}
	return b.String()
}

// patternArg reads a pattern given as text or already compiled, with the flags argument at
// index flagsAt when given.
func patternArg(args []any, flagsAt int) (*Pattern, error) {
	flags := int64(0)
	if len(args) > flagsAt {
		n, ok := intOf(args[flagsAt])
		if !ok {
			return nil, typeError("flags must be an integer, not %s", typeNameOf(args[flagsAt]))
		}
		flags = n
	}
	switch source := args[0].(type) {
	case *Pattern:
		if flags != 0 {
			return nil, valueError("cannot process flags argument with a compiled pattern")
		}
		return source, nil
	case string:
		return compilePattern(source, flags)
	}
	return nil, typeError("first argument must be string or compiled pattern")
}

// argsBetween is args[from:to], cut short where the arguments end.
func argsBetween(args []any, from, to int) []any {
	if to > len(args) {
		to = len(args)
	}
	return args[from:to]
}

func reModule() *Module {
	members := map[string]any{
		"IGNORECASE": reIgnoreCase, "I": reIgnoreCase,
		"MULTILINE": reMultiline, "M": reMultiline,
		"DOTALL": reDotAll, "S": reDotAll,
		"VERBOSE": reVerbose, "X": reVerbose,
		"ASCII": reASCII, "A": reASCII,
		"UNICODE": reUnicode, "U": reUnicode,
		"NOFLAG": int64(0),
		"compile": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("compile", args, 1, 2); err != nil {
				return nil, err
			}
			return patternArg(args, 1)
		}),
		"escape": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("escape", args, 1, 1); err != nil {
				return nil, err
			}
			text, err := reText(args[0])
			if err != nil {
				return nil, err
			}
			return reEscape(text), nil
		}),
		"purge": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("purge", args, 0, 0); err != nil {
				return nil, err
			}
			patternsMu.Lock()
			patterns = map[patternKey]*Pattern{}
			patternsMu.Unlock()
			return nil, nil
		}),
	}
	// The searching functions take the pattern, the text and the flags.
	for _, name := range []string{"match", "search", "fullmatch", "findall", "finditer"} {
		operation := goMethodName(name)
		members[name] = ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount(name, args, 2, 3); err != nil {
				return nil, err
			}
			p, err := patternArg(args, 2)
			if err != nil {
				return nil, err
			}
			text, err := reText(args[1])
			if err != nil {
				return nil, err
			}
			return p.apply(operation, text, 0), nil
		})
	}
	members["split"] = ModuleFunc(func(args ...any) (any, error) {
		if err := checkCount("split", args, 2, 4); err != nil {
			return nil, err
		}
		p, err := patternArg(args, 3)
		if err != nil {
			return nil, err
		}
		return p.callMethod(nil, "Split", argsBetween(args, 1, 3))
	})
	for _, name := range []string{"sub", "subn"} {
		operation := goMethodName(name)
		members[name] = func(ctx *Ctx, args ...any) (any, error) {
			if err := checkCount(name, args, 3, 5); err != nil {
				return nil, err
			}
			p, err := patternArg(args, 4)
			if err != nil {
				return nil, err
			}
			return p.callMethod(ctx, operation, argsBetween(args, 1, 4))
		}
	}
	return &Module{Name: "re", Members: members}
}
