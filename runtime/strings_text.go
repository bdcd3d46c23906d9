package runtime

import (
	"encoding/base64"
	"sort"
	"strings"
	"unicode"
	"unicode/utf8"
)

// The string functions Python has no method for, and the list forms of those that also act on
// lists.

// textFunc makes a string function whose arguments are checked against its parameter list
// before body runs.
func textFunc(name string, args []any, required int, params []string, body strFunc) (any, error) {
	return strCall(name, args, func(s string, rest []any) (any, error) {
		if err := funcArgs(name, rest, required, params...); err != nil {
			return nil, err
		}
		return body(s, rest)
	})
}

// textOrListFunc is textFunc for the functions that also act on a list.
func textOrListFunc(name string, args []any, required int, params []string, fs strFunc, fl listFunc) (any, error) {
	return listArityFunc(name, args, required, params, nil, fs, fl)
}

// listArityFunc is textOrListFunc with the argument check of the list form given apart, for the
// methods Python's list has (with its wording); nil checks it as the string form.
func listArityFunc(name string, args []any, required int, params []string, listCheck func([]any) error, fs strFunc, fl listFunc) (any, error) {
	if listCheck == nil {
		listCheck = func(rest []any) error { return funcArgs(name, rest, required, params...) }
	}
	return strOrListCall(name, args, func(s string, rest []any) (any, error) {
		if err := funcArgs(name, rest, required, params...); err != nil {
			return nil, err
		}
		return fs(s, rest)
	}, func(list any, elems []any, rest []any) (any, error) {
		if err := listCheck(rest); err != nil {
			return nil, err
		}
		return fl(list, elems, rest)
	})
}

func reverseRunes(rs []rune) {
	for i, j := 0, len(rs)-1; i < j; i, j = i+1, j-1 {
		rs[i], rs[j] = rs[j], rs[i]
	}
}

// StrReverse reverses a string's characters, or a list in place.
func StrReverse(args ...any) (any, error) {
	if l, ok := listReceiver(args); ok {
		return listMethod(l, "Reverse", args[1:])
	}
	return strReverse(ownArgs(args))
}

func strReverse(args []any) (any, error) {
	listCheck := func(rest []any) error {
		if len(rest) != 0 {
			return typeError("list.reverse() takes no arguments (%d given)", len(rest))
		}
		return nil
	}
	return listArityFunc("reverse", args, 0, nil, listCheck, func(s string, _ []any) (any, error) {
		rs := []rune(s)
		reverseRunes(rs)
		return string(rs), nil
	}, func(_ any, elems []any, _ []any) (any, error) {
		for i, j := 0, len(elems)-1; i < j; i, j = i+1, j-1 {
			elems[i], elems[j] = elems[j], elems[i]
		}
		return nil, nil
	})
}

func StrWords(args ...any) (any, error) {
	return textFunc("words", args, 0, nil, func(s string, _ []any) (any, error) {
		return stringList(splitSpace(s, -1)), nil
	})
}

// isLineBreak is a line end as Python's splitlines knows them.
func isLineBreak(r rune) bool {
	switch r {
	case '\n', '\r', '\v', '\f', 0x1c, 0x1d, 0x1e, 0x85, 0x2028, 0x2029:
		return true
	}
	return false
}

// splitLines splits after each line end (a "\r\n" pair counts once); keepEnds keeps them.
func splitLines(s string, keepEnds bool) []string {
	var lines []string
	for s != "" {
		i := strings.IndexFunc(s, isLineBreak)
		if i < 0 {
			return append(lines, s)
		}
		_, size := utf8.DecodeRuneInString(s[i:])
		if s[i] == '\r' && i+1 < len(s) && s[i+1] == '\n' {
			size = 2
		}
		if keepEnds {
			lines = append(lines, s[:i+size])
		} else {
			lines = append(lines, s[:i])
		}
		s = s[i+size:]
	}
	return lines
}

func StrLines(args ...any) (any, error) {
	return textFunc("lines", args, 0, nil, func(s string, _ []any) (any, error) {
		return stringList(splitLines(s, false)), nil
	})
}

func StrTruncate(args ...any) (any, error) {
	return textFunc("truncate", args, 1, []string{"n", "suffix"}, func(s string, rest []any) (any, error) {
		n, err := intArg(rest[0])
		if err != nil {
			return nil, err
		}
		suffix, err := strArgOr(rest, 1, "truncate", "...")
		if err != nil {
			return nil, err
		}
		if runeLen(s) <= n {
			return s, nil
		}
		if n <= 0 {
			return "", nil
		}
		keep := n - runeLen(suffix)
		if keep < 0 {
			return runeSlice(suffix, 0, n), nil
		}
		return runeSlice(s, 0, keep) + suffix, nil
	})
}

func StrPadLeft(args ...any) (any, error) {
	return textFunc("pad_left", args, 1, []string{"width", "fill"}, func(s string, rest []any) (any, error) {
		return pad(s, rest, true)
	})
}

func StrPadRight(args ...any) (any, error) {
	return textFunc("pad_right", args, 1, []string{"width", "fill"}, func(s string, rest []any) (any, error) {
		return pad(s, rest, false)
	})
}

// paddingOf reads the width and optional fill character of a padding function and gives how
// many fill characters s needs to reach the width (zero or less when it is wide enough).
func paddingOf(s string, rest []any) (int, rune, error) {
	width, err := intArg(rest[0])
	if err != nil {
		return 0, 0, err
	}
	fill, err := fillArg(rest, 1)
	if err != nil {
		return 0, 0, err
	}
	return width - runeLen(s), fill, nil
}

func pad(s string, rest []any, left bool) (any, error) {
	n, fill, err := paddingOf(s, rest)
	if err != nil {
		return nil, err
	}
	if n <= 0 {
		return s, nil
	}
	padding, err := repeatText(string(fill), n)
	if err != nil {
		return nil, err
	}
	if left {
		return padding + s, nil
	}
	return s + padding, nil
}

func StrBetween(args ...any) (any, error) {
	return textFunc("between", args, 2, []string{"start", "end"}, func(s string, rest []any) (any, error) {
		start, err := strArg(rest[0], "between", 1)
		if err != nil {
			return nil, err
		}
		end, err := strArg(rest[1], "between", 2)
		if err != nil {
			return nil, err
		}
		_, after, found := strings.Cut(s, start)
		if !found {
			return "", nil
		}
		inner, _, found := strings.Cut(after, end)
		if !found {
			return "", nil
		}
		return inner, nil
	})
}

func StrMask(args ...any) (any, error) {
	return textFunc("mask", args, 0, []string{"keep", "char"}, func(s string, rest []any) (any, error) {
		keep, err := intArgOr(rest, 0, 4)
		if err != nil {
			return nil, err
		}
		char := '*'
		if optArg(rest, 1) != nil {
			if char, err = fillArg(rest, 1); err != nil {
				return nil, err
			}
		}
		if keep < 0 {
			keep = 0
		}
		n := runeLen(s)
		if n <= keep {
			return s, nil
		}
		masked, err := repeatText(string(char), n-keep)
		return masked + runeSlice(s, n-keep, n), err
	})
}

func StrSlugify(args ...any) (any, error) {
	return textFunc("slugify", args, 0, nil, func(s string, _ []any) (any, error) {
		words := strings.FieldsFunc(strings.ToLower(asciiText(s, false)), func(r rune) bool {
			return !(r >= 'a' && r <= 'z' || r >= '0' && r <= '9')
		})
		return strings.Join(words, "-"), nil
	})
}

// StrIndent prefixes every line that is not blank with n blanks or with the given prefix.
func StrIndent(args ...any) (any, error) {
	return textFunc("indent", args, 1, []string{"prefix"}, func(s string, rest []any) (any, error) {
		prefix, ok := rest[0].(string)
		if !ok {
			n, isInt := intOf(rest[0])
			if !isInt {
				return nil, typeError("indent() argument 1 must be int or str, not %s", typeNameOf(rest[0]))
			}
			if n < 0 {
				n = 0
			}
			prefix = strings.Repeat(" ", int(n))
		}
		var b strings.Builder
		for _, line := range splitLines(s, true) {
			if strings.TrimFunc(line, isPySpace) != "" {
				b.WriteString(prefix)
			}
			b.WriteString(line)
		}
		return b.String(), nil
	})
}

// StrDedent removes the leading white space that all non-blank lines share; blank lines keep
// only their line end.
func StrDedent(args ...any) (any, error) {
	return textFunc("dedent", args, 0, nil, func(s string, _ []any) (any, error) {
		lines := strings.SplitAfter(s, "\n")
		margin, first := "", true
		for i, line := range lines {
			body := strings.TrimRight(line, "\n")
			if strings.Trim(body, " \t") == "" {
				lines[i] = line[len(body):]
				continue
			}
			lead := body[:len(body)-len(strings.TrimLeft(body, " \t"))]
			if first {
				margin, first = lead, false
				continue
			}
			for !strings.HasPrefix(lead, margin) {
				margin = margin[:len(margin)-1]
			}
		}
		for i, line := range lines {
			lines[i] = strings.TrimPrefix(line, margin)
		}
		return strings.Join(lines, ""), nil
	})
}

// StrWrap fills lines greedily with whole words; a word longer than the width has a line of its
// own.
func StrWrap(args ...any) (any, error) {
	return textFunc("wrap", args, 1, []string{"width"}, func(s string, rest []any) (any, error) {
		width, err := intArg(rest[0])
		if err != nil {
			return nil, err
		}
		if width <= 0 {
			return nil, valueError("invalid width %d (must be > 0)", width)
		}
		var lines []string
		line, lineLen := "", 0
		for _, w := range splitSpace(s, -1) {
			n := runeLen(w)
			if lineLen > 0 && lineLen+1+n > width {
				lines = append(lines, line)
				line, lineLen = "", 0
			}
			if lineLen > 0 {
				line += " "
				lineLen++
			}
			line += w
			lineLen += n
		}
		if lineLen > 0 {
			lines = append(lines, line)
		}
		return strings.Join(lines, "\n"), nil
	})
}

// maxRepeatBytes bounds a repetition so that a wrong count fails at once instead of exhausting
// memory.
const maxRepeatBytes = 1 << 31

func StrRepeat(args ...any) (any, error) {
	return textFunc("repeat", args, 1, []string{"n"}, func(s string, rest []any) (any, error) {
		n, err := intArg(rest[0])
		if err != nil {
			return nil, err
		}
		if n <= 0 {
			return "", nil
		}
		if len(s) > 0 && n > maxRepeatBytes/len(s) {
			return nil, newError("OverflowError", "repeated string is too long")
		}
		return strings.Repeat(s, n), nil
	})
}

// StrSqueeze collapses runs of one character, of any character or only of the given one.
func StrSqueeze(args ...any) (any, error) {
	return textFunc("squeeze", args, 0, []string{"char"}, func(s string, rest []any) (any, error) {
		only, anyChar := rune(0), true
		if optArg(rest, 0) != nil {
			c, err := fillArg(rest, 0)
			if err != nil {
				return nil, err
			}
			only, anyChar = c, false
		}
		var b strings.Builder
		prev := rune(-1)
		for _, r := range s {
			if r == prev && (anyChar || r == only) {
				continue
			}
			b.WriteRune(r)
			prev = r
		}
		return b.String(), nil
	})
}

// StrRemove removes every occurrence of a text, or the first equal element of a list in place.
func StrRemove(args ...any) (any, error) {
	if l, ok := listReceiver(args); ok {
		return listMethod(l, "Remove", args[1:])
	}
	return strRemove(ownArgs(args))
}

func strRemove(args []any) (any, error) {
	listCheck := func(rest []any) error {
		if len(rest) != 1 {
			return typeError("list.remove() takes exactly one argument (%d given)", len(rest))
		}
		return nil
	}
	return listArityFunc("remove", args, 1, []string{"sub"}, listCheck, func(s string, rest []any) (any, error) {
		sub, err := strArg(rest[0], "remove", 1)
		if err != nil {
			return nil, err
		}
		if sub == "" {
			return s, nil
		}
		return strings.ReplaceAll(s, sub, ""), nil
	}, func(list any, elems []any, rest []any) (any, error) {
		for i, e := range elems {
			if elementsEqual(e, rest[0]) {
				return editList(list, append(append(make([]any, 0, len(elems)-1), elems[:i]...), elems[i+1:]...)), nil
			}
		}
		return nil, valueError("list.remove(x): x not in list")
	})
}

// editList stores a list's new elements: in place for a list value, which every alias sees. A
// bare slice cannot change its length in place, so its new elements are the result instead.
func editList(list any, elems []any) any {
	if p, ok := list.(*[]any); ok {
		*p = elems
		return nil
	}
	return &elems
}

func StrRemoveHtml(args ...any) (any, error) {
	return textFunc("remove_html", args, 0, nil, func(s string, _ []any) (any, error) {
		return htmlTag.ReplaceAllString(s, ""), nil
	})
}

const asciiPunctuation = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"

func StrRemovePunctuation(args ...any) (any, error) {
	return textFunc("remove_punctuation", args, 0, nil, func(s string, _ []any) (any, error) {
		return strings.Map(func(r rune) rune {
			if r < utf8.RuneSelf && strings.ContainsRune(asciiPunctuation, r) {
				return -1
			}
			return r
		}, s), nil
	})
}

func StrNormalizeWhitespace(args ...any) (any, error) {
	return textFunc("normalize_whitespace", args, 0, nil, func(s string, _ []any) (any, error) {
		return strings.Join(splitSpace(s, -1), " "), nil
	})
}

// Letters without an accent to strip that transliteration still spells in ASCII.
var transliterations = map[rune]string{
	'ß': "ss", 'ẞ': "SS", 'æ': "ae", 'Æ': "AE", 'œ': "oe", 'Œ': "OE", 'ø': "o", 'Ø': "O",
	'đ': "d", 'Đ': "D", 'ð': "d", 'Ð': "D", 'þ': "th", 'Þ': "Th", 'ł': "l", 'Ł': "L",
	'ı': "i", 'ħ': "h", 'Ħ': "H", 'ŋ': "ng", 'Ŋ': "NG", 'ĸ': "k", 'ſ': "s",
	'‘': "'", '’': "'", '‚': "'", '“': "\"", '”': "\"", '„': "\"", '–': "-", '—': "-",
	'…': "...", '«': "\"", '»': "\"", '€': "EUR", '£': "GBP", '©': "(c)", '®': "(r)", '™': "(tm)",
	'\u00a0': " ",
}

// asciiBase is the ASCII letter an accented Latin letter is built on, or 0.
func asciiBase(r rune) byte {
	for _, block := range latinBases {
		if i := int(r - block.first); i >= 0 && i < len(block.bases) {
			if c := block.bases[i]; c != ' ' {
				return c
			}
			return 0
		}
	}
	return 0
}

// asciiText strips accents and drops the other non-ASCII characters, or with transliterate
// spells common letters in ASCII first.
func asciiText(s string, transliterate bool) string {
	if isASCII(s) {
		return s
	}
	var b strings.Builder
	for _, r := range s {
		switch {
		case r < utf8.RuneSelf:
			b.WriteRune(r)
		case unicode.Is(unicode.Mn, r):
		default:
			if c := asciiBase(r); c != 0 {
				b.WriteByte(c)
			} else if t, ok := transliterations[r]; ok && transliterate {
				b.WriteString(t)
			}
		}
	}
	return b.String()
}

func StrToAscii(args ...any) (any, error) {
	return textFunc("to_ascii", args, 0, nil, func(s string, _ []any) (any, error) {
		return asciiText(s, false), nil
	})
}

func StrTransliterate(args ...any) (any, error) {
	return textFunc("transliterate", args, 0, nil, func(s string, _ []any) (any, error) {
		return asciiText(s, true), nil
	})
}

func StrRot13(args ...any) (any, error) {
	return textFunc("rot13", args, 0, nil, func(s string, _ []any) (any, error) {
		return strings.Map(func(r rune) rune {
			switch {
			case r >= 'a' && r <= 'z':
				return 'a' + (r-'a'+13)%26
			case r >= 'A' && r <= 'Z':
				return 'A' + (r-'A'+13)%26
			}
			return r
		}, s), nil
	})
}

func StrReverseWords(args ...any) (any, error) {
	return textFunc("reverse_words", args, 0, nil, func(s string, _ []any) (any, error) {
		words := splitSpace(s, -1)
		for i, j := 0, len(words)-1; i < j; i, j = i+1, j-1 {
			words[i], words[j] = words[j], words[i]
		}
		return strings.Join(words, " "), nil
	})
}

// StrShuffle shuffles a string's characters, or a list in place, with the generator of the
// random module (so random.seed makes it repeatable).
func StrShuffle(args ...any) (any, error) {
	return textOrListFunc("shuffle", args, 0, nil, func(s string, _ []any) (any, error) {
		rs := []rune(s)
		shuffleSwap(len(rs), func(i, j int) { rs[i], rs[j] = rs[j], rs[i] })
		return string(rs), nil
	}, func(_ any, elems []any, _ []any) (any, error) {
		shuffleSwap(len(elems), func(i, j int) { elems[i], elems[j] = elems[j], elems[i] })
		return nil, nil
	})
}

func StrSortChars(args ...any) (any, error) {
	return textFunc("sort_chars", args, 0, nil, func(s string, _ []any) (any, error) {
		rs := []rune(s)
		sort.Slice(rs, func(i, j int) bool { return rs[i] < rs[j] })
		return string(rs), nil
	})
}

func StrUniqueChars(args ...any) (any, error) {
	return textFunc("unique_chars", args, 0, nil, func(s string, _ []any) (any, error) {
		seen := map[rune]bool{}
		var b strings.Builder
		for _, r := range s {
			if !seen[r] {
				seen[r] = true
				b.WriteRune(r)
			}
		}
		return b.String(), nil
	})
}

func StrCharFrequency(args ...any) (any, error) {
	return textFunc("char_frequency", args, 0, nil, func(s string, _ []any) (any, error) {
		freq := NewDict()
		for _, r := range s {
			var char any = string(r)
			v, _, _ := freq.Lookup(char)
			n, _ := v.(int64)
			_ = freq.Store(char, n+1)
		}
		return freq, nil
	})
}

func StrWordCount(args ...any) (any, error) {
	return textFunc("word_count", args, 0, nil, func(s string, _ []any) (any, error) {
		return int64(len(splitSpace(s, -1))), nil
	})
}

// StrReadingTime gives whole minutes at wpm words a minute, rounded up; text with words takes
// at least one.
func StrReadingTime(args ...any) (any, error) {
	return textFunc("reading_time", args, 0, []string{"wpm"}, func(s string, rest []any) (any, error) {
		wpm, err := intArgOr(rest, 0, 200)
		if err != nil {
			return nil, err
		}
		if wpm <= 0 {
			return nil, valueError("words per minute must be positive, not %d", wpm)
		}
		words := len(splitSpace(s, -1))
		return int64((words + wpm - 1) / wpm), nil
	})
}

// levenshtein is the edit distance in code points.
func levenshtein(a, b string) int {
	ra, rb := []rune(a), []rune(b)
	prev := make([]int, len(rb)+1)
	cur := make([]int, len(rb)+1)
	for j := range prev {
		prev[j] = j
	}
	for i := 1; i <= len(ra); i++ {
		cur[0] = i
		for j := 1; j <= len(rb); j++ {
			cost := 1
			if ra[i-1] == rb[j-1] {
				cost = 0
			}
			cur[j] = minInt(minInt(prev[j]+1, cur[j-1]+1), prev[j-1]+cost)
		}
		prev, cur = cur, prev
	}
	return prev[len(rb)]
}

func minInt(a, b int) int {
	if a < b {
		return a
	}
	return b
}

func StrLevenshtein(args ...any) (any, error) {
	return textFunc("levenshtein", args, 1, []string{"other"}, func(s string, rest []any) (any, error) {
		other, err := strArg(rest[0], "levenshtein", 1)
		if err != nil {
			return nil, err
		}
		return int64(levenshtein(s, other)), nil
	})
}

func StrSimilarity(args ...any) (any, error) {
	return textFunc("similarity", args, 1, []string{"other"}, func(s string, rest []any) (any, error) {
		other, err := strArg(rest[0], "similarity", 1)
		if err != nil {
			return nil, err
		}
		longer := runeLen(s)
		if n := runeLen(other); n > longer {
			longer = n
		}
		if longer == 0 {
			return 1.0, nil
		}
		return 1 - float64(levenshtein(s, other))/float64(longer), nil
	})
}

// StrSoundex is American Soundex: the first letter and three digits for the consonants after it;
// letters with the same digit next to each other, or with only h or w between them, count once.
func StrSoundex(args ...any) (any, error) {
	return textFunc("soundex", args, 0, nil, func(s string, _ []any) (any, error) {
		const digits = "01230120022455012623010202" // a..z
		var code []byte
		last := byte(0)
		for _, c := range strings.ToUpper(asciiText(s, true)) {
			if c < 'A' || c > 'Z' {
				continue
			}
			d := digits[c-'A']
			if code == nil {
				code = []byte{byte(c)}
				last = d
				continue
			}
			if c == 'H' || c == 'W' {
				continue
			}
			if d != '0' && d != last {
				code = append(code, d)
				if len(code) == 4 {
					break
				}
			}
			last = d
		}
		if code == nil {
			return "", nil
		}
		for len(code) < 4 {
			code = append(code, '0')
		}
		return string(code), nil
	})
}

// English plurals that no suffix rule gives; the words that do not change map to themselves.
var irregularPlurals = map[string]string{
	"person": "people", "man": "men", "woman": "women", "child": "children", "tooth": "teeth",
	"foot": "feet", "mouse": "mice", "goose": "geese", "ox": "oxen", "leaf": "leaves",
	"knife": "knives", "life": "lives", "wife": "wives", "wolf": "wolves", "half": "halves",
	"shelf": "shelves", "thief": "thieves", "loaf": "loaves", "potato": "potatoes",
	"tomato": "tomatoes", "hero": "heroes", "echo": "echoes", "cactus": "cacti",
	"criterion": "criteria", "datum": "data",
	"sheep": "sheep", "fish": "fish", "deer": "deer", "series": "series", "species": "species",
	"news": "news", "information": "information", "rice": "rice", "equipment": "equipment",
	"money": "money",
}

func pluralOf(s string) string {
	start := strings.LastIndexFunc(s, func(r rune) bool { return !unicode.IsLetter(r) }) + 1
	head, word := s[:start], s[start:]
	if word == "" {
		return s
	}
	lower := lowerText(word)
	shout := upperText(word) == word && runeLen(word) > 1
	var plural string
	if p, ok := irregularPlurals[lower]; ok {
		plural = p
		if unicode.IsUpper(firstRune(word)) {
			plural = capitalizeText(p)
		}
	} else {
		last := lower[len(lower)-1]
		switch {
		case last == 'y' && len(lower) > 1 && !strings.ContainsRune("aeiou", rune(lower[len(lower)-2])):
			plural = word[:len(word)-1] + "ies"
		case strings.HasSuffix(lower, "s") || strings.HasSuffix(lower, "x") || strings.HasSuffix(lower, "z") ||
			strings.HasSuffix(lower, "ch") || strings.HasSuffix(lower, "sh"):
			plural = word + "es"
		default:
			plural = word + "s"
		}
	}
	if shout {
		plural = upperText(plural)
	}
	return head + plural
}

func StrPluralize(args ...any) (any, error) {
	return textFunc("pluralize", args, 0, []string{"count"}, func(s string, rest []any) (any, error) {
		if c := optArg(rest, 0); c != nil {
			eq, err := Equal(c, int64(1))
			if err != nil {
				return nil, err
			}
			if eq {
				return s, nil
			}
		}
		return pluralOf(s), nil
	})
}

// StrOrdinalize writes an integer, or the text of one, with its English ordinal suffix.
func StrOrdinalize(args ...any) (any, error) {
	if len(args) > 0 {
		if _, isBool := args[0].(bool); !isBool {
			if n, ok := intOf(args[0]); ok {
				if err := funcArgs("ordinalize", args[1:], 0); err != nil {
					return nil, err
				}
				return ordinal(n), nil
			}
		}
	}
	return textFunc("ordinalize", args, 0, nil, func(s string, _ []any) (any, error) {
		n, err := ToInt(s)
		if err != nil {
			return nil, err
		}
		return ordinal(n.(int64)), nil
	})
}

func ordinal(n int64) string {
	last2 := n % 100
	if last2 < 0 {
		last2 = -last2
	}
	suffix := "th"
	if last2 < 11 || last2 > 13 {
		switch last2 % 10 {
		case 1:
			suffix = "st"
		case 2:
			suffix = "nd"
		case 3:
			suffix = "rd"
		}
	}
	return textOf(n) + suffix
}

// StrChunk cuts a string into pieces of n characters, or a list into lists of n elements.
func StrChunk(args ...any) (any, error) {
	size := func(rest []any) (int, error) {
		n, err := intArg(rest[0])
		if err == nil && n <= 0 {
			err = valueError("chunk size must be positive, not %d", n)
		}
		return n, err
	}
	return textOrListFunc("chunk", args, 1, []string{"n"}, func(s string, rest []any) (any, error) {
		n, err := size(rest)
		if err != nil {
			return nil, err
		}
		rs := []rune(s)
		var pieces []string
		for i := 0; i < len(rs); i += n {
			pieces = append(pieces, string(rs[i:minInt(i+n, len(rs))]))
		}
		return stringList(pieces), nil
	}, func(_ any, elems []any, rest []any) (any, error) {
		n, err := size(rest)
		if err != nil {
			return nil, err
		}
		pieces := make([]any, 0, (len(elems)+n-1)/n)
		for i := 0; i < len(elems); i += n {
			pieces = append(pieces, NewList(elems[i:minInt(i+n, len(elems))]...))
		}
		return &pieces, nil
	})
}

// StrFirst gives the first n characters (one by default); of a list, the first element, or a
// list of the first n when n is given.
func StrFirst(args ...any) (any, error) {
	return edgePart("first", args, true)
}

// StrLast mirrors StrFirst at the end.
func StrLast(args ...any) (any, error) {
	return edgePart("last", args, false)
}

func edgePart(name string, args []any, front bool) (any, error) {
	count := func(rest []any, length int) (int, error) {
		n, err := intArgOr(rest, 0, 1)
		if n < 0 {
			n = 0
		}
		return minInt(n, length), err
	}
	return textOrListFunc(name, args, 0, []string{"n"}, func(s string, rest []any) (any, error) {
		length := runeLen(s)
		n, err := count(rest, length)
		if err != nil {
			return nil, err
		}
		if front {
			return runeSlice(s, 0, n), nil
		}
		return runeSlice(s, length-n, length), nil
	}, func(_ any, elems []any, rest []any) (any, error) {
		n, err := count(rest, len(elems))
		if err != nil {
			return nil, err
		}
		part := elems[len(elems)-n:]
		if front {
			part = elems[:n]
		}
		if len(rest) == 0 {
			if n == 0 {
				return nil, nil
			}
			return part[0], nil
		}
		return NewList(part...), nil
	})
}

// StrAt is the character (or list element) at index i, counting from the end when negative;
// out of range gives "" (None for a list).
func StrAt(args ...any) (any, error) {
	index := func(rest []any, length int) (int, bool, error) {
		i, err := intArg(rest[0])
		if i < 0 {
			i += length
		}
		return i, i >= 0 && i < length, err
	}
	return textOrListFunc("at", args, 1, []string{"i"}, func(s string, rest []any) (any, error) {
		i, ok, err := index(rest, runeLen(s))
		if err != nil || !ok {
			return "", err
		}
		return runeSlice(s, i, i+1), nil
	}, func(_ any, elems []any, rest []any) (any, error) {
		i, ok, err := index(rest, len(elems))
		if err != nil || !ok {
			return nil, err
		}
		return elems[i], nil
	})
}

// sliceBounds reads start and end as Python slice bounds (None for the end of the text).
func sliceBounds(rest []any, n int) (int, int, error) {
	start, err := intArg(rest[0])
	if err != nil {
		return 0, 0, err
	}
	end, err := intArgOr(rest, 1, n)
	if err != nil {
		return 0, 0, err
	}
	start, end = clampSlice(start, end, n)
	return start, end, nil
}

// StrSafeSlice is text.safe_slice(start, end). Two int bounds on a text, the form in loops
// that cut a text into pieces, take a path that leaves the argument slice on the caller's
// stack and boxes a short piece without an allocation of its own.
func StrSafeSlice(args ...any) (any, error) {
	if len(args) == 3 {
		s, isText := args[0].(string)
		start, startInt := args[1].(int64)
		end, endInt := args[2].(int64)
		if isText && startInt && endInt {
			from, to := clampSlice(int(start), int(end), runeLen(s))
			return shortTextValue(runeSlice(s, from, to)), nil
		}
	}
	return strSafeSlice(ownArgs(args))
}

func strSafeSlice(args []any) (any, error) {
	return textFunc("safe_slice", args, 2, []string{"start", "end"}, func(s string, rest []any) (any, error) {
		start, end, err := sliceBounds(rest, runeLen(s))
		if err != nil {
			return nil, err
		}
		return runeSlice(s, start, end), nil
	})
}

// insertIndex places an insertion as Python's list.insert does: negative from the end, clamped.
func insertIndex(v any, n int) (int, error) {
	i, err := intArg(v)
	if i < 0 {
		i += n
		if i < 0 {
			i = 0
		}
	}
	return minInt(i, n), err
}

// StrInsert inserts a text at index i, or an element into a list in place.
func StrInsert(args ...any) (any, error) {
	if l, ok := listReceiver(args); ok {
		return listMethod(l, "Insert", args[1:])
	}
	return strInsert(ownArgs(args))
}

func strInsert(args []any) (any, error) {
	listCheck := func(rest []any) error {
		if len(rest) != 2 {
			return typeError("insert expected 2 arguments, got %d", len(rest))
		}
		return nil
	}
	return listArityFunc("insert", args, 2, []string{"i", "text"}, listCheck, func(s string, rest []any) (any, error) {
		i, err := insertIndex(rest[0], runeLen(s))
		if err != nil {
			return nil, err
		}
		text, err := strArg(rest[1], "insert", 2)
		if err != nil {
			return nil, err
		}
		at := byteIndex(s, i)
		return s[:at] + text + s[at:], nil
	}, func(list any, elems []any, rest []any) (any, error) {
		i, err := insertIndex(rest[0], len(elems))
		if err != nil {
			return nil, err
		}
		edited := make([]any, 0, len(elems)+1)
		edited = append(append(append(edited, elems[:i]...), rest[1]), elems[i:]...)
		return editList(list, edited), nil
	})
}

func StrDelete(args ...any) (any, error) {
	return textFunc("delete", args, 2, []string{"start", "end"}, func(s string, rest []any) (any, error) {
		start, end, err := sliceBounds(rest, runeLen(s))
		if err != nil {
			return nil, err
		}
		return s[:byteIndex(s, start)] + s[byteIndex(s, end):], nil
	})
}

// StrOverlay writes text over the characters from start on, extending the text when it runs
// past the end.
func StrOverlay(args ...any) (any, error) {
	return textFunc("overlay", args, 2, []string{"text", "start"}, func(s string, rest []any) (any, error) {
		text, err := strArg(rest[0], "overlay", 1)
		if err != nil {
			return nil, err
		}
		n := runeLen(s)
		start, err := insertIndex(rest[1], n)
		if err != nil {
			return nil, err
		}
		end := minInt(start+runeLen(text), n)
		return s[:byteIndex(s, start)] + text + s[byteIndex(s, end):], nil
	})
}

// StrRedact replaces every occurrence of each word (given one by one or in a list) by as many
// '*' as it has characters.
func StrRedact(args ...any) (any, error) {
	return strCall("redact", args, func(s string, rest []any) (any, error) {
		var words []any
		for _, w := range rest {
			if elems, ok := sequenceOf(w); ok {
				words = append(words, elems...)
			} else {
				words = append(words, w)
			}
		}
		for i, w := range words {
			word, err := strArg(w, "redact", i+1)
			if err != nil {
				return nil, err
			}
			if word != "" {
				s = strings.ReplaceAll(s, word, strings.Repeat("*", runeLen(word)))
			}
		}
		return s, nil
	})
}

func StrObfuscate(args ...any) (any, error) {
	return textFunc("obfuscate", args, 0, nil, func(s string, _ []any) (any, error) {
		return base64.StdEncoding.EncodeToString([]byte(s)), nil
	})
}

func StrDeobfuscate(args ...any) (any, error) {
	return textFunc("deobfuscate", args, 0, nil, func(s string, _ []any) (any, error) {
		raw, err := base64.StdEncoding.DecodeString(s)
		if err != nil || !utf8.Valid(raw) {
			return nil, valueError("not an obfuscated text: %s", reprString(s))
		}
		return string(raw), nil
	})
}
