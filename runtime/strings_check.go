package runtime

import (
	"encoding/base64"
	"encoding/json"
	"net/netip"
	"net/url"
	"regexp"
	"strconv"
	"strings"
	"unicode"
)

// Tests of what a text is, and extraction of the parts of a text that look like something.

var (
	htmlTag      = regexp.MustCompile(`<[^>]*>`)
	numberText   = regexp.MustCompile(`-?\d+(?:\.\d+)?`)
	emailText    = regexp.MustCompile(`[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)*\.[A-Za-z]{2,}`)
	emailWhole   = regexp.MustCompile(`^` + emailText.String() + `$`)
	urlText      = regexp.MustCompile(`(?:https?|ftp)://[^\s<>"']+`)
	hashtagText  = regexp.MustCompile(`#\w+`)
	mentionText  = regexp.MustCompile(`@\w+`)
	uuidWhole    = regexp.MustCompile(`^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$`)
	hexWhole     = regexp.MustCompile(`^(?:0[xX])?[0-9a-fA-F]+$`)
	urlTrailPunc = ".,;:!?)]}"
)

// predicate makes a string function without arguments that answers a yes-or-no question.
func predicate(name string, args []any, test func(string) bool) (any, error) {
	return textFunc(name, args, 0, nil, func(s string, _ []any) (any, error) { return test(s), nil })
}

// allOf is true for a non-empty text whose every character passes the test.
func allOf(s string, test func(rune) bool) bool {
	return s != "" && strings.IndexFunc(s, func(r rune) bool { return !test(r) }) < 0
}

func StrIsEmpty(args ...any) (any, error) {
	return predicate("is_empty", args, func(s string) bool { return strings.TrimFunc(s, isPySpace) == "" })
}

// The character classes are Python's (unicode_tables.go): a digit is any character with a digit
// value, such as '²', a number any with a numeric value, such as '½' or '七'.
func isPyDecimal(r rune) bool { return unicode.Is(pyDecimal, r) }
func isPyDigit(r rune) bool   { return isPyDecimal(r) || unicode.Is(pyDigitNotDecimal, r) }
func isPyNumeric(r rune) bool { return isPyDigit(r) || unicode.Is(pyNumericNotDigit, r) }
func isPyAlpha(r rune) bool   { return unicode.Is(pyAlpha, r) }

// isPyPrintable tells whether repr() shows the character as it is.
func isPyPrintable(r rune) bool { return isPyAlpha(r) || unicode.Is(pyPrintableNotAlpha, r) }

// isPyAlnum is Python's isalnum of one character: a letter or a number, the decimal and digit
// characters being numbers too.
func isPyAlnum(r rune) bool { return isPyAlpha(r) || isPyNumeric(r) }

func StrIsDigit(args ...any) (any, error) {
	return predicate("is_digit", args, func(s string) bool { return allOf(s, isPyDigit) })
}

func StrIsDecimal(args ...any) (any, error) {
	return predicate("isdecimal", args, func(s string) bool { return allOf(s, isPyDecimal) })
}

func StrIsAlpha(args ...any) (any, error) {
	return predicate("is_alpha", args, func(s string) bool { return allOf(s, isPyAlpha) })
}

func StrIsAlnum(args ...any) (any, error) {
	return predicate("is_alnum", args, func(s string) bool { return allOf(s, isPyAlnum) })
}

func StrIsEmail(args ...any) (any, error) {
	return predicate("is_email", args, func(s string) bool { return !strings.Contains(s, "..") && emailWhole.MatchString(s) })
}

// StrIsUrl accepts absolute http, https and ftp addresses with a host.
func StrIsUrl(args ...any) (any, error) {
	return predicate("is_url", args, func(s string) bool {
		if strings.ContainsAny(s, " \t\r\n") {
			return false
		}
		u, err := url.Parse(s)
		if err != nil || u.Hostname() == "" {
			return false
		}
		switch strings.ToLower(u.Scheme) {
		case "http", "https", "ftp":
			return true
		}
		return false
	})
}

func StrIsIp(args ...any) (any, error) {
	// net/netip reads addresses without bringing in the name resolver of package net, which a
	// static link with the C library would warn about; an address with a zone is no plain IP.
	return predicate("is_ip", args, func(s string) bool {
		addr, err := netip.ParseAddr(s)
		return err == nil && addr.Zone() == ""
	})
}

func StrIsUuid(args ...any) (any, error) {
	return predicate("is_uuid", args, uuidWhole.MatchString)
}

func StrIsJson(args ...any) (any, error) {
	return predicate("is_json", args, func(s string) bool { return json.Valid([]byte(s)) })
}

func StrIsHex(args ...any) (any, error) {
	return predicate("is_hex", args, hexWhole.MatchString)
}

// StrIsBase64 accepts padded standard base64 without line breaks.
func StrIsBase64(args ...any) (any, error) {
	return predicate("is_base64", args, func(s string) bool {
		if s == "" || strings.ContainsAny(s, "\r\n") {
			return false
		}
		_, err := base64.StdEncoding.DecodeString(s)
		return err == nil
	})
}

// StrMatches tells whether a regular expression (Go's syntax) matches somewhere in the text.
func StrMatches(args ...any) (any, error) {
	return textFunc("matches", args, 1, []string{"pattern"}, func(s string, rest []any) (any, error) {
		pattern, err := strArg(rest[0], "matches", 1)
		if err != nil {
			return nil, err
		}
		re, compileErr := regexp.Compile(pattern)
		if compileErr != nil {
			return nil, valueError("invalid pattern %s: %s", reprString(pattern), strings.TrimPrefix(compileErr.Error(), "error parsing regexp: "))
		}
		return re.MatchString(s), nil
	})
}

// wordBefore tells whether the match at byte i follows a letter, a digit or '_', which makes a
// '-', '#' or '@' there part of the word before rather than the start of a match.
func wordBefore(s string, i int) bool {
	if i == 0 {
		return false
	}
	r := []rune(s[:i])
	last := r[len(r)-1]
	return last == '_' || unicode.IsLetter(last) || unicode.IsDigit(last)
}

// extract makes a string function listing the matches of re in order, each made a value by keep
// (which drops it by returning nil).
func extract(name string, args []any, re *regexp.Regexp, keep func(s string, loc []int) any) (any, error) {
	return textFunc(name, args, 0, nil, func(s string, _ []any) (any, error) {
		found := []any{}
		for _, loc := range re.FindAllStringIndex(s, -1) {
			if v := keep(s, loc); v != nil {
				found = append(found, v)
			}
		}
		return &found, nil
	})
}

// StrExtractNumbers lists the numbers of a text: ints, and floats where there is a decimal
// point. A '-' counts as a sign only where it does not join two words ("3-5" is 3 and 5).
func StrExtractNumbers(args ...any) (any, error) {
	return extract("extract_numbers", args, numberText, func(s string, loc []int) any {
		text := s[loc[0]:loc[1]]
		if text[0] == '-' && wordBefore(s, loc[0]) {
			text = text[1:]
		}
		if !strings.Contains(text, ".") {
			if n, err := strconv.ParseInt(text, 10, 64); err == nil {
				return n
			}
		}
		f, _ := strconv.ParseFloat(text, 64)
		return f
	})
}

func StrExtractEmails(args ...any) (any, error) {
	return extract("extract_emails", args, emailText, func(s string, loc []int) any { return s[loc[0]:loc[1]] })
}

// StrExtractUrls lists the web addresses of a text, without the punctuation that ends a sentence.
func StrExtractUrls(args ...any) (any, error) {
	return extract("extract_urls", args, urlText, func(s string, loc []int) any {
		return strings.TrimRight(s[loc[0]:loc[1]], urlTrailPunc)
	})
}

func StrExtractHashtags(args ...any) (any, error) {
	return extract("extract_hashtags", args, hashtagText, startOfWord)
}

func StrExtractMentions(args ...any) (any, error) {
	return extract("extract_mentions", args, mentionText, startOfWord)
}

// startOfWord keeps a tag or mention that starts a word (the "@b" of "a@b.com" is not one).
func startOfWord(s string, loc []int) any {
	if wordBefore(s, loc[0]) {
		return nil
	}
	return s[loc[0]:loc[1]]
}
