package runtime

import (
	"strings"
	"unicode"
	"unicode/utf8"
)

// Case mapping as Python does it: full mappings (the sharp s upper-cases to SS), title case for
// the first letter of a word, and the Greek final sigma when lowering.

func isCased(r rune) bool { return unicode.IsUpper(r) || unicode.IsLower(r) || unicode.IsTitle(r) }

func writeUpper(b *strings.Builder, r rune) {
	if full, ok := upperSpecial[r]; ok {
		b.WriteString(full)
		return
	}
	b.WriteRune(unicode.ToUpper(r))
}

func writeTitle(b *strings.Builder, r rune) {
	if full, ok := titleSpecial[r]; ok {
		b.WriteString(full)
		return
	}
	b.WriteRune(unicode.ToTitle(r))
}

// writeLower lowers the rune at index i of rs; a capital sigma that ends a word becomes the
// final form.
func writeLower(b *strings.Builder, rs []rune, i int) {
	r := rs[i]
	switch {
	case r == 'Σ':
		if i > 0 && isCased(rs[i-1]) && (i+1 == len(rs) || !isCased(rs[i+1])) {
			b.WriteRune('ς')
		} else {
			b.WriteRune('σ')
		}
	case r == 'İ':
		b.WriteString("i\u0307")
	default:
		b.WriteRune(unicode.ToLower(r))
	}
}

func upperText(s string) string {
	if isASCII(s) {
		return strings.ToUpper(s)
	}
	var b strings.Builder
	for _, r := range s {
		writeUpper(&b, r)
	}
	return b.String()
}

func lowerText(s string) string {
	if isASCII(s) {
		return strings.ToLower(s)
	}
	rs := []rune(s)
	var b strings.Builder
	for i := range rs {
		writeLower(&b, rs, i)
	}
	return b.String()
}

func titleText(s string) string {
	rs := []rune(s)
	var b strings.Builder
	prevCased := false
	for i, r := range rs {
		if prevCased {
			writeLower(&b, rs, i)
		} else {
			writeTitle(&b, r)
		}
		prevCased = isCased(r)
	}
	return b.String()
}

// capitalizeText is Python's capitalize: the first character in title case, the rest lowered.
func capitalizeText(s string) string {
	if s == "" {
		return s
	}
	rs := []rune(s)
	var b strings.Builder
	writeTitle(&b, rs[0])
	for i := 1; i < len(rs); i++ {
		writeLower(&b, rs, i)
	}
	return b.String()
}

func StrUpper(args ...any) (any, error) {
	return strCall("upper", args, func(s string, rest []any) (any, error) {
		if err := noArgs("upper", rest); err != nil {
			return nil, err
		}
		return upperText(s), nil
	})
}

func StrLower(args ...any) (any, error) {
	return strCall("lower", args, func(s string, rest []any) (any, error) {
		if err := noArgs("lower", rest); err != nil {
			return nil, err
		}
		return lowerText(s), nil
	})
}

func StrTitle(args ...any) (any, error) {
	return strCall("title", args, func(s string, rest []any) (any, error) {
		if err := noArgs("title", rest); err != nil {
			return nil, err
		}
		return titleText(s), nil
	})
}

func StrCapitalize(args ...any) (any, error) {
	return strCall("capitalize", args, func(s string, rest []any) (any, error) {
		if err := noArgs("capitalize", rest); err != nil {
			return nil, err
		}
		return capitalizeText(s), nil
	})
}

func StrSwapcase(args ...any) (any, error) {
	return strCall("swapcase", args, func(s string, rest []any) (any, error) {
		if err := noArgs("swapcase", rest); err != nil {
			return nil, err
		}
		rs := []rune(s)
		var b strings.Builder
		for i, r := range rs {
			switch {
			case unicode.IsUpper(r):
				writeLower(&b, rs, i)
			case unicode.IsLower(r):
				writeUpper(&b, r)
			default:
				b.WriteRune(r)
			}
		}
		return b.String(), nil
	})
}

func StrIsupper(args ...any) (any, error) {
	return strCall("isupper", args, func(s string, rest []any) (any, error) {
		if err := noArgs("isupper", rest); err != nil {
			return nil, err
		}
		cased := false
		for _, r := range s {
			if unicode.IsLower(r) || unicode.IsTitle(r) {
				return false, nil
			}
			cased = cased || unicode.IsUpper(r)
		}
		return cased, nil
	})
}

func StrIslower(args ...any) (any, error) {
	return strCall("islower", args, func(s string, rest []any) (any, error) {
		if err := noArgs("islower", rest); err != nil {
			return nil, err
		}
		cased := false
		for _, r := range s {
			if unicode.IsUpper(r) || unicode.IsTitle(r) {
				return false, nil
			}
			cased = cased || unicode.IsLower(r)
		}
		return cased, nil
	})
}

// StrIstitle: upper- and title-case letters only after uncased characters, lower-case letters
// only after cased ones, and at least one cased letter.
func StrIstitle(args ...any) (any, error) {
	return strCall("istitle", args, func(s string, rest []any) (any, error) {
		if err := noArgs("istitle", rest); err != nil {
			return nil, err
		}
		cased, prevCased := false, false
		for _, r := range s {
			switch {
			case unicode.IsUpper(r) || unicode.IsTitle(r):
				if prevCased {
					return false, nil
				}
				prevCased, cased = true, true
			case unicode.IsLower(r):
				if !prevCased {
					return false, nil
				}
				prevCased, cased = true, true
			default:
				prevCased = false
			}
		}
		return cased, nil
	})
}

// caseWords splits an identifier or a phrase into words: at blanks, '-' and '_', where a lower
// case letter or a digit meets an upper-case one ("helloWorld"), and before the last capital of
// a run followed by a lower-case letter ("HTTPServer" is HTTP and Server).
func caseWords(s string) []string {
	var words []string
	var word []rune
	rs := []rune(s)
	flush := func() {
		if len(word) > 0 {
			words = append(words, string(word))
			word = word[:0]
		}
	}
	for i, r := range rs {
		if isPySpace(r) || r == '-' || r == '_' {
			flush()
			continue
		}
		if unicode.IsUpper(r) && len(word) > 0 {
			prev := word[len(word)-1]
			nextLower := i+1 < len(rs) && unicode.IsLower(rs[i+1])
			if unicode.IsLower(prev) || unicode.IsDigit(prev) || (unicode.IsUpper(prev) && nextLower) {
				flush()
			}
		}
		word = append(word, r)
	}
	flush()
	return words
}

func joinWords(s, sep string, shape func(i int, w string) string) string {
	words := caseWords(s)
	for i, w := range words {
		words[i] = shape(i, w)
	}
	return strings.Join(words, sep)
}

func lowerWord(_ int, w string) string   { return lowerText(w) }
func capitalWord(_ int, w string) string { return capitalizeText(w) }

func firstCapital(i int, w string) string {
	if i == 0 {
		return capitalizeText(w)
	}
	return lowerText(w)
}

func snakeCase(s string) string { return joinWords(s, "_", lowerWord) }

func sentenceCase(s string) string { return joinWords(s, " ", firstCapital) }

// caseConversion makes a string function that takes no arguments and reshapes its receiver.
func caseConversion(name string, convert func(string) string, args []any) (any, error) {
	return strCall(name, args, func(s string, rest []any) (any, error) {
		if err := funcArgs(name, rest, 0); err != nil {
			return nil, err
		}
		return convert(s), nil
	})
}

func StrToSnakeCase(args ...any) (any, error) {
	return caseConversion("to_snake_case", snakeCase, args)
}

func StrToCamelCase(args ...any) (any, error) {
	return caseConversion("to_camel_case", func(s string) string {
		return joinWords(s, "", func(i int, w string) string {
			if i == 0 {
				return lowerText(w)
			}
			return capitalizeText(w)
		})
	}, args)
}

func StrToPascalCase(args ...any) (any, error) {
	return caseConversion("to_pascal_case", func(s string) string { return joinWords(s, "", capitalWord) }, args)
}

func StrToKebabCase(args ...any) (any, error) {
	return caseConversion("to_kebab_case", func(s string) string { return joinWords(s, "-", lowerWord) }, args)
}

func StrToTitleCase(args ...any) (any, error) {
	return caseConversion("to_title_case", func(s string) string { return joinWords(s, " ", capitalWord) }, args)
}

func StrToSentenceCase(args ...any) (any, error) {
	return caseConversion("to_sentence_case", sentenceCase, args)
}

// StrHumanize turns an identifier into a phrase: "user_name" gives "User name".
func StrHumanize(args ...any) (any, error) {
	return caseConversion("humanize", sentenceCase, args)
}

// StrDehumanize turns a phrase back into an identifier: "User name" gives "user_name".
func StrDehumanize(args ...any) (any, error) {
	return caseConversion("dehumanize", snakeCase, args)
}

// firstRune is the first character of s, or utf8.RuneError for an empty s.
func firstRune(s string) rune {
	r, _ := utf8.DecodeRuneInString(s)
	return r
}

// caseFolded is str.casefold(): each character's full case folding, which differs from lower
// case where Python folds further ('ß' is "ss", 'ς' is 'σ').
func caseFolded(s string) string {
	var b strings.Builder
	for _, r := range s {
		if folded, ok := pyCaseFolds[r]; ok {
			b.WriteString(folded)
		} else {
			b.WriteRune(r)
		}
	}
	return b.String()
}
