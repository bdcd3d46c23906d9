package runtime

// The string module: Python's constants of ASCII character classes, and capwords.

const (
	asciiLowercase = "abcdefghijklmnopqrstuvwxyz"
	asciiUppercase = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
	asciiDigits    = "0123456789"
	asciiPunct     = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"
	asciiSpace     = " \t\n\r\x0b\x0c"
)

func stringModule() *Module {
	return &Module{Name: "string", Members: map[string]any{
		"ascii_lowercase": asciiLowercase,
		"ascii_uppercase": asciiUppercase,
		"ascii_letters":   asciiLowercase + asciiUppercase,
		"digits":          asciiDigits,
		"hexdigits":       asciiDigits + "abcdefABCDEF",
		"octdigits":       "01234567",
		"punctuation":     asciiPunct,
		"whitespace":      asciiSpace,
		"printable":       asciiDigits + asciiLowercase + asciiUppercase + asciiPunct + asciiSpace,
		// capwords(s, sep=None): the words split at sep (at white space without it), each
		// capitalized, joined by sep (a blank without it).
		"capwords": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("capwords", args, 1, 2); err != nil {
				return nil, err
			}
			splitArgs := args
			if len(args) == 2 && args[1] == nil {
				splitArgs = args[:1]
			}
			words, err := StrSplit(splitArgs...)
			if err != nil {
				return nil, err
			}
			elems, _ := listOf(words)
			capitalized := make([]any, len(elems))
			for i, w := range elems {
				if capitalized[i], err = StrCapitalize(w); err != nil {
					return nil, err
				}
			}
			sep := " "
			if len(splitArgs) == 2 {
				sep, _ = splitArgs[1].(string)
			}
			return joinItems(capitalized, sep)
		}),
	}}
}
