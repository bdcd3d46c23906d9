package runtime

import (
	goruntime "runtime"
	"strconv"
	"strings"
	"testing"
)

// Every string function by its name in the language.
var stringFunctions = map[string]func(args ...any) (any, error){
	"upper":                StrUpper,
	"lower":                StrLower,
	"strip":                StrStrip,
	"lstrip":               StrLstrip,
	"rstrip":               StrRstrip,
	"split":                StrSplit,
	"join":                 StrJoin,
	"replace":              StrReplace,
	"startswith":           StrStartswith,
	"endswith":             StrEndswith,
	"find":                 StrFind,
	"count":                StrCount,
	"title":                StrTitle,
	"capitalize":           StrCapitalize,
	"reverse":              StrReverse,
	"swapcase":             StrSwapcase,
	"zfill":                StrZfill,
	"rfind":                StrRfind,
	"partition":            StrPartition,
	"rpartition":           StrRpartition,
	"expandtabs":           StrExpandtabs,
	"isspace":              StrIsspace,
	"isupper":              StrIsupper,
	"islower":              StrIslower,
	"istitle":              StrIstitle,
	"isnumeric":            StrIsnumeric,
	"to_snake_case":        StrToSnakeCase,
	"to_camel_case":        StrToCamelCase,
	"to_pascal_case":       StrToPascalCase,
	"to_kebab_case":        StrToKebabCase,
	"to_title_case":        StrToTitleCase,
	"to_sentence_case":     StrToSentenceCase,
	"humanize":             StrHumanize,
	"dehumanize":           StrDehumanize,
	"words":                StrWords,
	"lines":                StrLines,
	"truncate":             StrTruncate,
	"center":               StrCenter,
	"pad_left":             StrPadLeft,
	"pad_right":            StrPadRight,
	"between":              StrBetween,
	"mask":                 StrMask,
	"slugify":              StrSlugify,
	"indent":               StrIndent,
	"dedent":               StrDedent,
	"wrap":                 StrWrap,
	"repeat":               StrRepeat,
	"squeeze":              StrSqueeze,
	"remove":               StrRemove,
	"extract_numbers":      StrExtractNumbers,
	"extract_emails":       StrExtractEmails,
	"extract_urls":         StrExtractUrls,
	"extract_hashtags":     StrExtractHashtags,
	"extract_mentions":     StrExtractMentions,
	"remove_html":          StrRemoveHtml,
	"remove_punctuation":   StrRemovePunctuation,
	"normalize_whitespace": StrNormalizeWhitespace,
	"to_ascii":             StrToAscii,
	"transliterate":        StrTransliterate,
	"is_empty":             StrIsEmpty,
	"is_digit":             StrIsDigit,
	"is_alpha":             StrIsAlpha,
	"is_alnum":             StrIsAlnum,
	"is_email":             StrIsEmail,
	"is_url":               StrIsUrl,
	"is_ip":                StrIsIp,
	"is_uuid":              StrIsUuid,
	"is_json":              StrIsJson,
	"is_hex":               StrIsHex,
	"is_base64":            StrIsBase64,
	"matches":              StrMatches,
	"rot13":                StrRot13,
	"reverse_words":        StrReverseWords,
	"shuffle":              StrShuffle,
	"sort_chars":           StrSortChars,
	"unique_chars":         StrUniqueChars,
	"char_frequency":       StrCharFrequency,
	"word_count":           StrWordCount,
	"reading_time":         StrReadingTime,
	"levenshtein":          StrLevenshtein,
	"similarity":           StrSimilarity,
	"soundex":              StrSoundex,
	"pluralize":            StrPluralize,
	"ordinalize":           StrOrdinalize,
	"chunk":                StrChunk,
	"first":                StrFirst,
	"last":                 StrLast,
	"at":                   StrAt,
	"safe_slice":           StrSafeSlice,
	"insert":               StrInsert,
	"delete":               StrDelete,
	"overlay":              StrOverlay,
	"redact":               StrRedact,
	"obfuscate":            StrObfuscate,
	"deobfuscate":          StrDeobfuscate,
}

type strCase struct {
	name string
	args []any // receiver first
	want string
}

// outcome is the repr of a result, or the error's text.
func outcome(v any, err error) string {
	if err != nil {
		return err.Error()
	}
	return reprOf(v)
}

func runStrCases(t *testing.T, cases []strCase) {
	t.Helper()
	for _, c := range cases {
		fn, ok := stringFunctions[c.name]
		if !ok {
			t.Fatalf("no string function %q", c.name)
		}
		if got := outcome(fn(c.args...)); got != c.want {
			t.Errorf("%s%s = %s, want %s", c.name, reprOf(NewList(c.args...)), got, c.want)
		}
	}
}

// The methods Python's str has; the expected values are Python's answers.
func TestStrPythonMethods(t *testing.T) {
	runStrCases(t, []strCase{
		{"upper", []any{"hello ünï ß"}, "'HELLO ÜNÏ SS'"},
		{"upper", []any{"MiXed 1"}, "'MIXED 1'"},
		{"upper", []any{"x", int64(1)}, "TypeError: str.upper() takes no arguments (1 given)"},
		{"lower", []any{"HeLLo ÜNÏ"}, "'hello ünï'"},
		{"lower", []any{"ΟΔΟΣ ΣΑ"}, "'οδος σα'"},
		{"strip", []any{"  hi \t\n"}, "'hi'"},
		{"strip", []any{"**title**", "*"}, "'title'"},
		{"strip", []any{"xyhixy", "yx"}, "'hi'"},
		{"strip", []any{"a", int64(1)}, "TypeError: strip arg must be None or str"},
		{"strip", []any{"a", nil}, "'a'"},
		{"lstrip", []any{"  indented"}, "'indented'"},
		{"lstrip", []any{"www.example.com", "w."}, "'example.com'"},
		{"rstrip", []any{"trailing  "}, "'trailing'"},
		{"rstrip", []any{"mississippi", "ipz"}, "'mississ'"},
		{"split", []any{"  a b  c  "}, "['a', 'b', 'c']"},
		{"split", []any{"a,b,,c", ","}, "['a', 'b', '', 'c']"},
		{"split", []any{"name=Ada=x", "=", int64(1)}, "['name', 'Ada=x']"},
		{"split", []any{"  a b  c  ", nil, int64(1)}, "['a', 'b  c  ']"},
		{"split", []any{"a", ""}, "ValueError: empty separator"},
		{"split", []any{"a", int64(1)}, "TypeError: must be str or None, not int"},
		{"split", []any{""}, "[]"},
		{"split", []any{"", ","}, "['']"},
		{"join", []any{"|", NewList("a", "b", "c")}, "'a|b|c'"},
		{"join", []any{"x", NewList()}, "''"},
		{"join", []any{",", "abc"}, "'a,b,c'"},
		{"join", []any{"-", NewList("a", int64(2))}, "TypeError: sequence item 1: expected str instance, int found"},
		{"join", []any{"-", int64(5)}, "TypeError: can only join an iterable"},
		{"replace", []any{"aXbXc", "X", ", "}, "'a, b, c'"},
		{"replace", []any{"aXbXc", "X", "", int64(1)}, "'abXc'"},
		{"replace", []any{"abc", "", "-"}, "'-a-b-c-'"},
		{"replace", []any{"abc", "", "-", int64(2)}, "'-a-bc'"},
		{"replace", []any{"abc", int64(1), "a"}, "TypeError: replace() argument 1 must be str, not int"},
		{"replace", []any{"abc", "a"}, "TypeError: replace expected at least 2 arguments, got 1"},
		{"startswith", []any{"Hello", "He"}, "True"},
		{"startswith", []any{"Hello", "lo", int64(3)}, "True"},
		{"startswith", []any{"Hello", "", int64(6)}, "False"},
		{"startswith", []any{"Hello", int64(1)}, "TypeError: startswith first arg must be str or a tuple of str, not int"},
		{"startswith", []any{"Hello", "el", int64(1), int64(2)}, "False"},
		{"endswith", []any{"stop\n", "stop\n"}, "True"},
		{"endswith", []any{"Hello", "ell", int64(0), int64(4)}, "True"},
		{"endswith", []any{"Hello", "ell", int64(-4), int64(-1)}, "True"},
		{"find", []any{"Ada Lovelace", " "}, "3"},
		{"find", []any{"ünïcode", "c"}, "3"},
		{"find", []any{"abcabc", "c", int64(3)}, "5"},
		{"find", []any{"abc", "", int64(3)}, "3"},
		{"find", []any{"abc", "", int64(4)}, "-1"},
		{"find", []any{"abc", "z"}, "-1"},
		{"find", []any{"abc", int64(1)}, "TypeError: must be str, not int"},
		{"find", []any{"abc"}, "TypeError: find() takes at least 1 argument (0 given)"},
		{"rfind", []any{"mississippi", "ss"}, "5"},
		{"rfind", []any{"mississippi", "ss", int64(0), int64(5)}, "2"},
		{"rfind", []any{"ünïün", "ü"}, "3"},
		{"count", []any{"banana", "a"}, "3"},
		{"count", []any{"banana", "an", int64(2)}, "1"},
		{"count", []any{"abc", ""}, "4"},
		{"count", []any{"aaaa", "aa"}, "2"},
		{"count", []any{"ünï", "", int64(1)}, "3"},
		{"title", []any{"ada LOVELACE"}, "'Ada Lovelace'"},
		{"title", []any{"they're bill's 2nd"}, "\"They'Re Bill'S 2Nd\""},
		{"title", []any{"ßa"}, "'Ssa'"},
		{"capitalize", []any{"hello world"}, "'Hello world'"},
		{"capitalize", []any{"HELLO"}, "'Hello'"},
		{"capitalize", []any{""}, "''"},
		{"swapcase", []any{"Hello"}, "'hELLO'"},
		{"swapcase", []any{"ß Ü"}, "'SS ü'"},
		{"zfill", []any{"7", int64(3)}, "'007'"},
		{"zfill", []any{"-42", int64(6)}, "'-00042'"},
		{"zfill", []any{"+x", int64(4)}, "'+00x'"},
		{"zfill", []any{"abc", int64(2)}, "'abc'"},
		{"zfill", []any{"a", "3"}, "TypeError: 'str' object cannot be interpreted as an integer"},
		{"partition", []any{"name=Ada=x", "="}, "('name', '=', 'Ada=x')"},
		{"partition", []any{"abc", "z"}, "('abc', '', '')"},
		{"partition", []any{"abc", ""}, "ValueError: empty separator"},
		{"rpartition", []any{"name=Ada=x", "="}, "('name=Ada', '=', 'x')"},
		{"rpartition", []any{"abc", "z"}, "('', '', 'abc')"},
		{"expandtabs", []any{"ab\tc", int64(2)}, "'ab  c'"},
		{"expandtabs", []any{"a\tb\nxy\tz"}, "'a       b\\nxy      z'"},
		{"expandtabs", []any{"a\tb", int64(0)}, "'ab'"},
		{"isspace", []any{"\t "}, "True"},
		{"isspace", []any{""}, "False"},
		{"isspace", []any{" a"}, "False"},
		{"isupper", []any{"UP"}, "True"},
		{"isupper", []any{"UP1"}, "True"},
		{"isupper", []any{"123"}, "False"},
		{"isupper", []any{"Up"}, "False"},
		{"islower", []any{"lower only"}, "True"},
		{"islower", []any{"lower Only"}, "False"},
		{"islower", []any{""}, "False"},
		{"istitle", []any{"Title Case Here"}, "True"},
		{"istitle", []any{"Title case"}, "False"},
		{"istitle", []any{"A1b"}, "False"},
		{"istitle", []any{""}, "False"},
		{"isnumeric", []any{"2024"}, "True"},
		{"isnumeric", []any{"½²"}, "True"},
		{"isnumeric", []any{"1.5"}, "False"},
		{"isnumeric", []any{""}, "False"},
		{"center", []any{"abc", int64(7), "."}, "'..abc..'"},
		{"center", []any{"abc", int64(6)}, "' abc  '"},
		{"center", []any{"ab", int64(5), "*"}, "'**ab*'"},
		{"center", []any{"abc", int64(2)}, "'abc'"},
		{"center", []any{"a", int64(5), "ab"}, "TypeError: The fill character must be exactly one character long"},
		{"center", []any{"a"}, "TypeError: center expected at least 1 argument, got 0"},
	})
}

// The functions Python has no method for, with the examples of the reference.
func TestStrOwnFunctions(t *testing.T) {
	runStrCases(t, []strCase{
		{"reverse", []any{"stressed"}, "'desserts'"},
		{"reverse", []any{"ünï"}, "'ïnü'"},
		{"words", []any{"  one two\tthree\n"}, "['one', 'two', 'three']"},
		{"lines", []any{"a\nb\r\nc\rd\n"}, "['a', 'b', 'c', 'd']"},
		{"lines", []any{""}, "[]"},
		{"truncate", []any{"Hello, World", int64(8)}, "'Hello...'"},
		{"truncate", []any{"short", int64(8)}, "'short'"},
		{"truncate", []any{"Hello, World", int64(6), "~"}, "'Hello~'"},
		{"truncate", []any{"Hello"}, "TypeError: truncate() missing 1 required positional argument: 'n'"},
		{"truncate", []any{"Hello", int64(1), "a", "b"}, "TypeError: truncate() takes from 1 to 2 positional arguments but 3 were given"},
		{"truncate", []any{"Hello", "3"}, "TypeError: 'str' object cannot be interpreted as an integer"},
		{"pad_left", []any{"7", int64(3), "0"}, "'007'"},
		{"pad_left", []any{"ünï", int64(5)}, "'  ünï'"},
		{"pad_right", []any{"ab", int64(4), "."}, "'ab..'"},
		{"pad_right", []any{"abc", int64(2)}, "'abc'"},
		{"pad_right", []any{"a", int64(3), "xy"}, "TypeError: The fill character must be exactly one character long"},
		{"between", []any{"key=[value] rest [x]", "[", "]"}, "'value'"},
		{"between", []any{"no markers", "[", "]"}, "''"},
		{"between", []any{"a[b", "[", "]"}, "''"},
		{"mask", []any{"4111222233334444"}, "'************4444'"},
		{"mask", []any{"secret", int64(2), "#"}, "'####et'"},
		{"mask", []any{"abc"}, "'abc'"},
		{"slugify", []any{"Hello, World!"}, "'hello-world'"},
		{"slugify", []any{"  Crème Brûlée -- 2024 "}, "'creme-brulee-2024'"},
		{"indent", []any{"a\n\nb", int64(2)}, "'  a\\n\\n  b'"},
		{"indent", []any{"a\nb\n", "> "}, "'> a\\n> b\\n'"},
		{"indent", []any{"a", 1.5}, "TypeError: indent() argument 1 must be int or str, not float"},
		{"dedent", []any{"    a\n      b\n\n    c"}, "'a\\n  b\\n\\nc'"},
		{"dedent", []any{"  a\n \n\tb"}, "'  a\\n\\n\\tb'"},
		{"wrap", []any{"the quick brown fox jumps", int64(10)}, "'the quick\\nbrown fox\\njumps'"},
		{"wrap", []any{"a extraordinarily b", int64(5)}, "'a\\nextraordinarily\\nb'"},
		{"wrap", []any{"a", int64(0)}, "ValueError: invalid width 0 (must be > 0)"},
		{"repeat", []any{"ab", int64(3)}, "'ababab'"},
		{"repeat", []any{"ab", int64(-1)}, "''"},
		{"squeeze", []any{"aaabccddd"}, "'abcd'"},
		{"squeeze", []any{"a  b   c", " "}, "'a b c'"},
		{"squeeze", []any{"aa  bb", "b"}, "'aa  b'"},
		{"remove", []any{"banana", "an"}, "'ba'"},
		{"remove", []any{"banana", ""}, "'banana'"},
		{"extract_numbers", []any{"pages 3-5, -2 degrees, 1.25 kg, x9"}, "[3, 5, -2, 1.25, 9]"},
		{"extract_numbers", []any{"none"}, "[]"},
		{"extract_emails", []any{"mail ada@example.com or bob.smith+x@mail.co.uk."}, "['ada@example.com', 'bob.smith+x@mail.co.uk']"},
		{"extract_urls", []any{"see https://example.com/a?b=1. and http://x.org)"}, "['https://example.com/a?b=1', 'http://x.org']"},
		{"extract_hashtags", []any{"#go and #rust_lang, not a#b"}, "['#go', '#rust_lang']"},
		{"extract_mentions", []any{"hi @ada, mail a@b.com @bob"}, "['@ada', '@bob']"},
		{"remove_html", []any{"<p>Hello <b>World</b></p>"}, "'Hello World'"},
		{"remove_punctuation", []any{"Hello, World! (ok?)"}, "'Hello World ok'"},
		{"normalize_whitespace", []any{"  a \t b\n\nc  "}, "'a b c'"},
		{"to_ascii", []any{"café Ångström ø"}, "'cafe Angstrom '"},
		{"transliterate", []any{"Straße, Æsop, Øre, “quoted”"}, "'Strasse, AEsop, Ore, \"quoted\"'"},
		{"is_empty", []any{""}, "True"},
		{"is_empty", []any{" \t\n"}, "True"},
		{"is_empty", []any{" x "}, "False"},
		{"is_digit", []any{"2024"}, "True"},
		{"is_digit", []any{""}, "False"},
		{"is_digit", []any{"12a"}, "False"},
		{"is_alpha", []any{"Ünïcode"}, "True"},
		{"is_alpha", []any{"abc1"}, "False"},
		{"is_alnum", []any{"abc123"}, "True"},
		{"is_alnum", []any{"abc 123"}, "False"},
		{"is_email", []any{"ada@example.com"}, "True"},
		{"is_email", []any{"ada@example"}, "False"},
		{"is_email", []any{"a..b@example.com"}, "False"},
		{"is_url", []any{"https://example.com/path?q=1"}, "True"},
		{"is_url", []any{"example.com"}, "False"},
		{"is_url", []any{"mailto:ada@example.com"}, "False"},
		{"is_ip", []any{"192.168.0.1"}, "True"},
		{"is_ip", []any{"::1"}, "True"},
		{"is_ip", []any{"256.1.1.1"}, "False"},
		{"is_ip", []any{"fe80::1%eth0"}, "False"},
		{"is_ip", []any{"::ffff:1.2.3.4"}, "True"},
		{"is_ip", []any{"2001:db8::8a2e:370:7334"}, "True"},
		{"is_ip", []any{"010.1.1.1"}, "False"},
		{"is_ip", []any{"1.2.3"}, "False"},
		{"is_ip", []any{" 1.2.3.4"}, "False"},
		{"is_uuid", []any{"123e4567-e89b-12d3-a456-426614174000"}, "True"},
		{"is_uuid", []any{"123e4567e89b12d3a456426614174000"}, "False"},
		{"is_json", []any{`{"a": [1, 2]}`}, "True"},
		{"is_json", []any{"{a: 1}"}, "False"},
		{"is_hex", []any{"deadBEEF"}, "True"},
		{"is_hex", []any{"0x1f"}, "True"},
		{"is_hex", []any{"xyz"}, "False"},
		{"is_base64", []any{"aGVsbG8="}, "True"},
		{"is_base64", []any{"aGVsbG8"}, "False"},
		{"is_base64", []any{""}, "False"},
		{"matches", []any{"order-1234", `\d{4}$`}, "True"},
		{"matches", []any{"order", `^\d`}, "False"},
		{"matches", []any{"x", "("}, "ValueError: invalid pattern '(': missing closing ): `(`"},
		{"rot13", []any{"Hello, World!"}, "'Uryyb, Jbeyq!'"},
		{"rot13", []any{"Uryyb"}, "'Hello'"},
		{"reverse_words", []any{"one two  three"}, "'three two one'"},
		{"sort_chars", []any{"banana"}, "'aaabnn'"},
		{"unique_chars", []any{"mississippi"}, "'misp'"},
		{"char_frequency", []any{"abca"}, "{'a': 2, 'b': 1, 'c': 1}"},
		{"word_count", []any{"one two  three\n"}, "3"},
		{"word_count", []any{"   "}, "0"},
		{"reading_time", []any{strings.Repeat("word ", 401)}, "3"},
		{"reading_time", []any{"a few words"}, "1"},
		{"reading_time", []any{""}, "0"},
		{"reading_time", []any{"a b c", int64(2)}, "2"},
		{"reading_time", []any{"a", int64(0)}, "ValueError: words per minute must be positive, not 0"},
		{"levenshtein", []any{"kitten", "sitting"}, "3"},
		{"levenshtein", []any{"", "abc"}, "3"},
		{"levenshtein", []any{"ünï", "uni"}, "2"},
		{"levenshtein", []any{"a", int64(1)}, "TypeError: levenshtein() argument 1 must be str, not int"},
		{"similarity", []any{"kitten", "sitting"}, "0.5714285714285714"},
		{"similarity", []any{"", ""}, "1.0"},
		{"similarity", []any{"abc", "abc"}, "1.0"},
		{"soundex", []any{"Robert"}, "'R163'"},
		{"soundex", []any{"Rupert"}, "'R163'"},
		{"soundex", []any{"Ashcraft"}, "'A261'"},
		{"soundex", []any{"Tymczak"}, "'T522'"},
		{"soundex", []any{"Pfister"}, "'P236'"},
		{"soundex", []any{"Lee"}, "'L000'"},
		{"soundex", []any{"123"}, "''"},
		{"pluralize", []any{"city"}, "'cities'"},
		{"pluralize", []any{"box"}, "'boxes'"},
		{"pluralize", []any{"person"}, "'people'"},
		{"pluralize", []any{"day"}, "'days'"},
		{"pluralize", []any{"Church"}, "'Churches'"},
		{"pluralize", []any{"apple", int64(1)}, "'apple'"},
		{"pluralize", []any{"apple", int64(3)}, "'apples'"},
		{"pluralize", []any{"Child"}, "'Children'"},
		{"ordinalize", []any{int64(1)}, "'1st'"},
		{"ordinalize", []any{int64(2)}, "'2nd'"},
		{"ordinalize", []any{int64(3)}, "'3rd'"},
		{"ordinalize", []any{int64(4)}, "'4th'"},
		{"ordinalize", []any{int64(11)}, "'11th'"},
		{"ordinalize", []any{int64(12)}, "'12th'"},
		{"ordinalize", []any{int64(13)}, "'13th'"},
		{"ordinalize", []any{int64(21)}, "'21st'"},
		{"ordinalize", []any{int64(112)}, "'112th'"},
		{"ordinalize", []any{"22"}, "'22nd'"},
		{"ordinalize", []any{"x"}, "ValueError: invalid literal for int() with base 10: 'x'"},
		{"chunk", []any{"abcdefg", int64(3)}, "['abc', 'def', 'g']"},
		{"chunk", []any{"", int64(2)}, "[]"},
		{"chunk", []any{"ab", int64(0)}, "ValueError: chunk size must be positive, not 0"},
		{"first", []any{"hello"}, "'h'"},
		{"first", []any{"hello", int64(3)}, "'hel'"},
		{"first", []any{"hi", int64(10)}, "'hi'"},
		{"last", []any{"hello"}, "'o'"},
		{"last", []any{"ünïcode", int64(4)}, "'code'"},
		{"last", []any{"hi", int64(-1)}, "''"},
		{"at", []any{"hello", int64(1)}, "'e'"},
		{"at", []any{"ünï", int64(-1)}, "'ï'"},
		{"at", []any{"abc", int64(5)}, "''"},
		{"safe_slice", []any{"hello", int64(1), int64(3)}, "'el'"},
		{"safe_slice", []any{"hello", int64(-3), int64(100)}, "'llo'"},
		{"safe_slice", []any{"hello", int64(4), int64(2)}, "''"},
		{"insert", []any{"helo", int64(3), "l"}, "'hello'"},
		{"insert", []any{"abc", int64(-1), "X"}, "'abXc'"},
		{"insert", []any{"abc", int64(10), "!"}, "'abc!'"},
		{"delete", []any{"hello world", int64(5), int64(11)}, "'hello'"},
		{"delete", []any{"ünïcode", int64(0), int64(3)}, "'code'"},
		{"overlay", []any{"hello world", "WORLD", int64(6)}, "'hello WORLD'"},
		{"overlay", []any{"abc", "XYZ", int64(2)}, "'abXYZ'"},
		{"redact", []any{"the password is hunter2", "password", "hunter2"}, "'the ******** is *******'"},
		{"redact", []any{"a b c", NewList("a", "c")}, "'* b *'"},
		{"obfuscate", []any{"hello"}, "'aGVsbG8='"},
		{"deobfuscate", []any{"aGVsbG8="}, "'hello'"},
		{"deobfuscate", []any{"%%"}, "ValueError: not an obfuscated text: '%%'"},
	})
}

// The conversions between naming styles, with the reference's example in every style.
func TestStrCaseConversions(t *testing.T) {
	conversions := []string{"to_snake_case", "to_camel_case", "to_pascal_case", "to_kebab_case", "to_title_case", "to_sentence_case"}
	for _, c := range []struct {
		in   string
		want []string
	}{
		{"HelloWorld", []string{"hello_world", "helloWorld", "HelloWorld", "hello-world", "Hello World", "Hello world"}},
		{"hello world", []string{"hello_world", "helloWorld", "HelloWorld", "hello-world", "Hello World", "Hello world"}},
		{"user-name_ID", []string{"user_name_id", "userNameId", "UserNameId", "user-name-id", "User Name Id", "User name id"}},
		{"parseHTTPServer2Go", []string{"parse_http_server2_go", "parseHttpServer2Go", "ParseHttpServer2Go", "parse-http-server2-go", "Parse Http Server2 Go", "Parse http server2 go"}},
	} {
		for i, name := range conversions {
			if got, err := stringFunctions[name](c.in); err != nil || got != c.want[i] {
				t.Errorf("%s(%q) = %v, %v; want %q", name, c.in, got, err, c.want[i])
			}
		}
	}
	runStrCases(t, []strCase{
		{"humanize", []any{"user_name"}, "'User name'"},
		{"dehumanize", []any{"User name"}, "'user_name'"},
		{"to_snake_case", []any{"a", int64(1)}, "TypeError: to_snake_case() takes 0 positional arguments but 1 was given"},
		{"to_snake_case", nil, "TypeError: to_snake_case() missing 1 required positional argument: 'text'"},
		{"between", []any{"a"}, "TypeError: between() missing 2 required positional arguments: 'start' and 'end'"},
		{"first", []any{"a", int64(1), int64(2)}, "TypeError: first() takes from 0 to 1 positional arguments but 2 were given"},
		{"levenshtein", []any{"a", "b", "c"}, "TypeError: levenshtein() takes 1 positional argument but 2 were given"},
	})
}

// On a list the functions that have a list meaning act on it; the editing ones change the
// shared list that every alias sees.
func TestStrListReceivers(t *testing.T) {
	cart := NewList("milk", "tea", "milk")
	alias := cart
	steps := []struct {
		name string
		args []any
		want string // result, then the list after the call
	}{
		{"count", []any{"milk"}, "2 ['milk', 'tea', 'milk']"},
		{"remove", []any{"milk"}, "None ['tea', 'milk']"},
		{"insert", []any{int64(1), "jam"}, "None ['tea', 'jam', 'milk']"},
		{"insert", []any{int64(-10), "egg"}, "None ['egg', 'tea', 'jam', 'milk']"},
		{"reverse", nil, "None ['milk', 'jam', 'tea', 'egg']"},
		{"first", nil, "'milk' ['milk', 'jam', 'tea', 'egg']"},
		{"first", []any{int64(2)}, "['milk', 'jam'] ['milk', 'jam', 'tea', 'egg']"},
		{"last", nil, "'egg' ['milk', 'jam', 'tea', 'egg']"},
		{"last", []any{int64(9)}, "['milk', 'jam', 'tea', 'egg'] ['milk', 'jam', 'tea', 'egg']"},
		{"at", []any{int64(-2)}, "'tea' ['milk', 'jam', 'tea', 'egg']"},
		{"at", []any{int64(7)}, "None ['milk', 'jam', 'tea', 'egg']"},
		{"chunk", []any{int64(3)}, "[['milk', 'jam', 'tea'], ['egg']] ['milk', 'jam', 'tea', 'egg']"},
		{"join", []any{", "}, "'milk, jam, tea, egg' ['milk', 'jam', 'tea', 'egg']"},
		{"remove", []any{"bread"}, "ValueError: list.remove(x): x not in list ['milk', 'jam', 'tea', 'egg']"},
		{"count", nil, "TypeError: list.count() takes exactly one argument (0 given) ['milk', 'jam', 'tea', 'egg']"},
		{"join", []any{int64(1)}, "TypeError: join() separator must be str, not int ['milk', 'jam', 'tea', 'egg']"},
		{"upper", nil, "AttributeError: 'list' object has no attribute 'upper' ['milk', 'jam', 'tea', 'egg']"},
		{"insert", []any{int64(1)}, "TypeError: insert expected 2 arguments, got 1 ['milk', 'jam', 'tea', 'egg']"},
		{"reverse", []any{int64(1)}, "TypeError: list.reverse() takes no arguments (1 given) ['milk', 'jam', 'tea', 'egg']"},
	}
	for _, s := range steps {
		got := outcome(stringFunctions[s.name](append([]any{cart}, s.args...)...)) + " " + reprOf(alias)
		if got != s.want {
			t.Errorf("%s%s: got %s, want %s", s.name, reprOf(NewList(s.args...)), got, s.want)
		}
	}
	if got := outcome(StrCount(NewList(int64(1), 1.0, true, "1"), int64(1))); got != "3" {
		t.Errorf("count compares numbers by value: got %s", got)
	}
	bare := []any{int64(1), int64(2)}
	if got := outcome(StrInsert(bare, int64(0), int64(0))); got != "[0, 1, 2]" {
		t.Errorf("insert into a bare slice gives the new list: got %s", got)
	}
}

// shuffle follows the random module's generator: the same seed gives the same order, and the
// elements are kept.
func TestStrShuffleFollowsSeed(t *testing.T) {
	seed := ImportName("random", "seed").(ModuleFunc)
	shuffled := func() string {
		if _, err := seed(int64(42)); err != nil {
			t.Fatal(err)
		}
		list := NewList(int64(1), int64(2), int64(3), int64(4), int64(5), int64(6))
		if _, err := StrShuffle(list); err != nil {
			t.Fatal(err)
		}
		text, err := StrShuffle("abcdefgh")
		if err != nil {
			t.Fatal(err)
		}
		return reprOf(list) + " " + text.(string)
	}
	first := shuffled()
	if again := shuffled(); again != first {
		t.Errorf("same seed, different shuffles: %s and %s", first, again)
	}
	if sorted, _ := StrSortChars(first[len(first)-8:]); sorted != "abcdefgh" {
		t.Errorf("shuffle lost characters: %s", first)
	}
	if first[:len("[1, 2, 3, 4, 5, 6] abcdefgh")] == "[1, 2, 3, 4, 5, 6] abcdefgh" {
		t.Errorf("shuffle changed nothing: %s", first)
	}
}

// testBag is a class, written as generated code writes one, that defines methods bearing
// string-function names.
type testBag struct {
	attrs map[string]any
}

func (self *testBag) Count(ctx *Ctx, x any) (any, error) {
	return Add(self.attrs["n"], x)
}

func (self *testBag) Is_empty(ctx *Ctx) (any, error) {
	eq, err := Equal(self.attrs["n"], int64(0))
	return eq, err
}

// A string function on an instance calls the instance's own method of that name.
func TestStrOnInstances(t *testing.T) {
	bag := &testBag{attrs: map[string]any{"n": int64(3)}}
	runStrCases(t, []strCase{
		{"count", []any{bag, int64(4)}, "7"},
		{"is_empty", []any{bag}, "False"},
		{"upper", []any{bag}, "AttributeError: 'testBag' object has no attribute 'upper'"},
		{"upper", []any{int64(5)}, "AttributeError: 'int' object has no attribute 'upper'"},
		{"to_snake_case", []any{nil}, "AttributeError: 'NoneType' object has no attribute 'to_snake_case'"},
	})
}

// The pieces of a split, and the keys of a dict as a loop or keys() gives them, share one
// array of string headers; the list must keep it alive on its own, through collections that
// hand the memory of anything freed to new values.
func TestStringListsOutliveCollections(t *testing.T) {
	type split struct {
		list *[]any
		want []string
	}
	var splits []split
	for i := 0; i < 50; i++ {
		text := strings.Repeat("alpha "+strconv.Itoa(i)+" beta,", 40+i)
		for _, sep := range []any{" ", ",", nil} {
			v, err := StrSplit(text, sep)
			if err != nil {
				t.Fatal(err)
			}
			var want []string
			if sep == nil {
				want = strings.Fields(text)
			} else {
				want = strings.Split(text, sep.(string))
			}
			for j := range want {
				want[j] = strings.Clone(want[j])
			}
			splits = append(splits, split{v.(*[]any), want})
		}
		d := DictOf()
		var want []string
		for j := 0; j < 30+i; j++ {
			key := strings.Repeat("k", j%7) + strconv.Itoa(j)
			d.Store(key, int64(j))
			want = append(want, strings.Clone(key))
		}
		keys, err := dictMethod(d, "Keys", nil)
		if err != nil {
			t.Fatal(err)
		}
		looped, err := iterate(d)
		if err != nil {
			t.Fatal(err)
		}
		splits = append(splits, split{keys.(*[]any), want}, split{&looped, want})
	}
	goruntime.GC()
	junk := make([][]string, 0, 2000)
	for i := 0; i < 2000; i++ {
		junk = append(junk, []string{strings.Repeat("z", i%50), strconv.Itoa(i)})
	}
	goruntime.GC()
	for i, s := range splits {
		if len(*s.list) != len(s.want) {
			t.Fatalf("split %d: %d pieces, want %d", i, len(*s.list), len(s.want))
		}
		for j, piece := range *s.list {
			if piece != any(s.want[j]) {
				t.Fatalf("split %d piece %d: %q, want %q", i, j, piece, s.want[j])
			}
		}
	}
	goruntime.KeepAlive(junk)
}
