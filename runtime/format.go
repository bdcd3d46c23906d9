package runtime

import (
	"math"
	"strconv"
	"strings"
	"unicode/utf8"
)

// Format is the text of an interpolated placeholder: str() of the value for an empty spec,
// otherwise the value laid out by a format spec of the form
// [[fill]align][sign][z][#][0][width][,|_][.precision][type], as Python reads it (any
// character, '!' too, may be the fill). A bad spec raises ValueError; the error reaches the
// program as a panic, since the text is all the caller takes.
func Format(v any, spec string) string {
	if spec == "" {
		return textOf(v)
	}
	s, err := formatValue(v, spec)
	if err != nil {
		panic(err)
	}
	return s
}

// Convert is the conversion of an f-string or str.format field, before its format spec: !r
// gives repr(), !s str(), !a ascii().
func Convert(v any, conversion rune) string {
	switch conversion {
	case 'r':
		return reprOf(v)
	case 's':
		return textOf(v)
	case 'a':
		return asciiRepr(reprOf(v))
	}
	panic(valueError("Unknown conversion specifier %c", conversion))
}

// asciiRepr escapes the non-ASCII characters of a repr as Python's ascii() does.
func asciiRepr(s string) string {
	var b strings.Builder
	for _, r := range s {
		if r < utf8.RuneSelf {
			b.WriteRune(r)
		} else {
			writeEscape(&b, r)
		}
	}
	return b.String()
}

// formatSpec is a parsed format spec; zero bytes mean "not given".
type formatSpec struct {
	fill      rune
	align     byte
	sign      byte
	noNegZero bool
	alternate bool
	zeroPad   bool
	width     int
	grouping  byte
	precision int // -1 when not given
	kind      byte
}

func parseFormatSpec(spec, typeName string) (formatSpec, error) {
	f := formatSpec{precision: -1}
	invalid := func() error {
		return valueError("Invalid format specifier '%s' for object of type '%s'", spec, typeName)
	}
	i := 0
	if r, size := utf8.DecodeRuneInString(spec); size < len(spec) && strings.IndexByte("<>=^", spec[size]) >= 0 {
		f.fill, f.align = r, spec[size]
		i = size + 1
	} else if len(spec) > 0 && strings.IndexByte("<>=^", spec[0]) >= 0 {
		f.align = spec[0]
		i = 1
	}
	if i < len(spec) && (spec[i] == '+' || spec[i] == '-' || spec[i] == ' ') {
		f.sign = spec[i]
		i++
	}
	if i < len(spec) && spec[i] == 'z' {
		f.noNegZero = true
		i++
	}
	if i < len(spec) && spec[i] == '#' {
		f.alternate = true
		i++
	}
	if i < len(spec) && spec[i] == '0' && f.fill == 0 {
		f.zeroPad = true
		i++
	}
	readNumber := func() (int, bool, error) {
		start := i
		for i < len(spec) && spec[i] >= '0' && spec[i] <= '9' {
			i++
		}
		if i == start {
			return 0, false, nil
		}
		n, err := strconv.Atoi(spec[start:i])
		if err != nil {
			return 0, true, valueError("Too many decimal digits in format string")
		}
		return n, true, nil
	}
	var err error
	if f.width, _, err = readNumber(); err != nil {
		return f, err
	}
	if i < len(spec) && (spec[i] == ',' || spec[i] == '_') {
		f.grouping = spec[i]
		i++
		if i < len(spec) && (spec[i] == ',' || spec[i] == '_') {
			return f, valueError("Cannot specify both ',' and '_'.")
		}
	}
	if i < len(spec) && spec[i] == '.' {
		i++
		n, found, err := readNumber()
		if err != nil {
			return f, err
		}
		if !found {
			return f, valueError("Format specifier missing precision")
		}
		f.precision = n
	}
	switch len(spec) - i {
	case 0:
	case 1:
		f.kind = spec[i]
	default:
		return f, invalid()
	}
	if f.grouping != 0 {
		allowed := "deEfFgG%"
		if f.grouping == '_' {
			allowed += "boxX"
		}
		if f.kind != 0 && strings.IndexByte(allowed, f.kind) < 0 {
			return f, valueError("Cannot specify '%c' with '%c'.", f.grouping, f.kind)
		}
	}
	return f, nil
}

func formatValue(v any, spec string) (string, error) {
	switch x := v.(type) {
	case string:
		return formatString(x, spec)
	case float64:
		f, err := parseFormatSpec(spec, "float")
		if err != nil {
			return "", err
		}
		return formatFloatSpec(x, f, "float")
	case nil, *[]any, []any, *Dict:
	default:
		if n, ok := intOf(v); ok {
			return formatInt(n, spec, typeNameOf(v))
		}
	}
	return "", typeError("unsupported format string passed to %s.__format__", typeNameOf(v))
}

func formatString(s, spec string) (string, error) {
	f, err := parseFormatSpec(spec, "str")
	if err != nil {
		return "", err
	}
	switch {
	case f.kind != 0 && f.kind != 's':
		return "", valueError("Unknown format code '%c' for object of type 'str'", f.kind)
	case f.grouping != 0:
		return "", valueError("Cannot specify '%c' with 's'.", f.grouping)
	case f.sign == ' ':
		return "", valueError("Space not allowed in string format specifier")
	case f.sign != 0:
		return "", valueError("Sign not allowed in string format specifier")
	case f.noNegZero:
		return "", valueError("Negative zero coercion (z) not allowed in string format specifier")
	case f.alternate:
		return "", valueError("Alternate form (#) not allowed in string format specifier")
	case f.align == '=':
		return "", valueError("'=' alignment not allowed in string format specifier")
	}
	if f.precision >= 0 && runeLen(s) > f.precision {
		s = runeSlice(s, 0, f.precision)
	}
	return padFormatted("", s, f, '<'), nil
}

// padFormatted fills a sign (or prefix) and body out to the width; '=' puts the fill between
// them.
func padFormatted(sign, body string, f formatSpec, defaultAlign byte) string {
	fill, align := f.fillAndAlign(defaultAlign)
	n := f.width - runeLen(sign) - runeLen(body)
	if n <= 0 {
		return sign + body
	}
	var fillBytes [utf8.UTFMax]byte
	fillText := fillBytes[:utf8.EncodeRune(fillBytes[:], fill)]
	if !fitsInMemory(uint64(n), uint64(len(fillText))) {
		panic(newError("MemoryError", ""))
	}
	// The text is written once, into one allocation.
	out := make([]byte, 0, len(sign)+len(body)+n*len(fillText))
	switch align {
	case '<':
		out = appendRepeated(append(append(out, sign...), body...), fillText, n)
	case '^':
		out = appendRepeated(out, fillText, n/2)
		out = appendRepeated(append(append(out, sign...), body...), fillText, n-n/2)
	case '=':
		out = append(appendRepeated(append(out, sign...), fillText, n), body...)
	default:
		out = append(append(appendRepeated(out, fillText, n), sign...), body...)
	}
	return bytesText(out)
}

// appendRepeated appends k copies of text, doubling what it has written so far.
func appendRepeated(out, text []byte, k int) []byte {
	if k <= 0 {
		return out
	}
	start, total := len(out), len(text)*k
	out = append(out, text...)
	for written := len(out) - start; written < total; written = len(out) - start {
		out = append(out, out[start:start+minInt(written, total-written)]...)
	}
	return out
}

// zeroGrouped reports whether the padding is zeros that the digit grouping runs through
// ("00,001,234"), as it does when zeros fill between the sign and the digits.
func (f formatSpec) zeroGrouped() bool {
	fill, align := f.fillAndAlign('>')
	return f.grouping != 0 && fill == '0' && align == '='
}

// fillAndAlign resolves the defaults: a leading '0' in the width asks for zero fill, and for a
// number also for the fill between sign and digits.
func (f formatSpec) fillAndAlign(defaultAlign byte) (rune, byte) {
	fill, align := f.fill, f.align
	if fill == 0 {
		fill = ' '
		if f.zeroPad {
			fill = '0'
		}
	}
	if align == 0 {
		align = defaultAlign
		if f.zeroPad && defaultAlign == '>' {
			align = '='
		}
	}
	return fill, align
}

// groupDigits puts a separator between groups of `every` digits, counted from the right, and
// pads with grouped zeros to at least minWidth characters.
func groupDigits(digits string, sep byte, every, minWidth int) string {
	if minWidth < 0 {
		minWidth = 0
	}
	out := make([]byte, 0, len(digits)+len(digits)/every+minWidth)
	count := 0
	for i := len(digits) - 1; i >= 0 || len(out) < minWidth; i-- {
		if count == every {
			out = append(out, sep)
			count = 0
		}
		d := byte('0')
		if i >= 0 {
			d = digits[i]
		}
		out = append(out, d)
		count++
	}
	for i, j := 0, len(out)-1; i < j; i, j = i+1, j-1 {
		out[i], out[j] = out[j], out[i]
	}
	return bytesText(out)
}

func signText(negative bool, sign byte) string {
	switch {
	case negative:
		return "-"
	case sign == '+':
		return "+"
	case sign == ' ':
		return " "
	}
	return ""
}

func formatInt(n int64, spec, typeName string) (string, error) {
	f, err := parseFormatSpec(spec, typeName)
	if err != nil {
		return "", err
	}
	switch f.kind {
	case 'e', 'E', 'f', 'F', 'g', 'G', '%':
		return formatFloatSpec(float64(n), f, typeName)
	case 0, 'd', 'n', 'b', 'o', 'x', 'X', 'c':
	default:
		return "", valueError("Unknown format code '%c' for object of type '%s'", f.kind, typeName)
	}
	switch {
	case f.precision >= 0:
		return "", valueError("Precision not allowed in integer format specifier")
	case f.noNegZero:
		return "", valueError("Negative zero coercion (z) not allowed in integer format specifier")
	case f.kind == 'n' && f.grouping != 0:
		return "", valueError("Cannot specify '%c' with 'n'.", f.grouping)
	}
	if f.kind == 'c' {
		switch {
		case f.sign != 0:
			return "", valueError("Sign not allowed with integer format specifier 'c'")
		case f.alternate:
			return "", valueError("Alternate form (#) not allowed with integer format specifier 'c'")
		case f.grouping != 0:
			return "", valueError("Cannot specify '%c' with 'c'.", f.grouping)
		case n < 0 || n > utf8.MaxRune:
			return "", &PError{Kind: "OverflowError", Message: "%c arg not in range(0x110000)", trace: callerTrace()}
		}
		return padFormatted("", string(rune(n)), f, '<'), nil
	}
	base, prefix, every := 10, "", 3
	switch f.kind {
	case 'b':
		base, prefix, every = 2, "0b", 4
	case 'o':
		base, prefix, every = 8, "0o", 4
	case 'x', 'X':
		base, prefix, every = 16, "0x", 4
	}
	magnitude := uint64(n)
	if n < 0 {
		magnitude = uint64(-n)
	}
	digits := strconv.FormatUint(magnitude, base)
	if f.kind == 'X' {
		digits = strings.ToUpper(digits)
		prefix = "0X"
	}
	if !f.alternate {
		prefix = ""
	}
	sign := signText(n < 0, f.sign) + prefix
	if f.grouping != 0 {
		minWidth := 0
		if f.zeroGrouped() {
			minWidth = f.width - len(sign)
		}
		digits = groupDigits(digits, f.grouping, every, minWidth)
	}
	return padFormatted(sign, digits, f, '>'), nil
}

func formatFloatSpec(x float64, f formatSpec, typeName string) (string, error) {
	switch f.kind {
	case 0, 'e', 'E', 'f', 'F', 'g', 'G', 'n', '%':
	default:
		return "", valueError("Unknown format code '%c' for object of type '%s'", f.kind, typeName)
	}
	if f.kind == 'n' && f.grouping != 0 {
		return "", valueError("Cannot specify '%c' with 'n'.", f.grouping)
	}
	negative := math.Signbit(x) && !math.IsNaN(x)
	body := floatBody(math.Abs(x), f)
	mantissa, _, _ := strings.Cut(body, "e")
	if negative && f.noNegZero && strings.Trim(mantissa, "0.%") == "" {
		negative = false
	}
	if f.kind == 'E' || f.kind == 'F' || f.kind == 'G' {
		body = strings.ToUpper(body)
	}
	sign := signText(negative, f.sign)
	if f.grouping != 0 {
		intEnd := strings.IndexAny(body, ".eE%")
		if intEnd < 0 {
			intEnd = len(body)
		}
		if body[0] >= '0' && body[0] <= '9' {
			minWidth := 0
			if f.zeroGrouped() {
				minWidth = f.width - len(sign) - (len(body) - intEnd)
			}
			body = groupDigits(body[:intEnd], f.grouping, 3, minWidth) + body[intEnd:]
		}
	}
	return padFormatted(sign, body, f, '>'), nil
}

// floatBody writes a non-negative float without its sign, in the notation the type asks for.
func floatBody(x float64, f formatSpec) string {
	if math.IsInf(x, 0) || math.IsNaN(x) {
		s := "inf"
		if math.IsNaN(x) {
			s = "nan"
		}
		if f.kind == '%' {
			s += "%"
		}
		return s
	}
	p := f.precision
	switch f.kind {
	case 'f', 'F', '%':
		if p < 0 {
			p = 6
		}
		suffix := ""
		if f.kind == '%' {
			// A value near the largest float is infinite once scaled, as in Python.
			if x *= 100; math.IsInf(x, 0) {
				return "inf%"
			}
			suffix = "%"
		}
		s := fixedFloat(x, p)
		if f.alternate && p == 0 {
			s += "."
		}
		return s + suffix
	case 'e', 'E':
		if p < 0 {
			p = 6
		}
		if !f.alternate {
			// strconv's 'e' form is this notation: the digits rounded as significantDigits
			// rounds them, and an exponent of at least two digits.
			return strconv.FormatFloat(x, 'e', p, 64)
		}
		digits, decpt := significantDigits(x, p+1)
		return expNotation(digits, decpt, f.alternate)
	case 0:
		if p < 0 {
			s := formatFloat(x)
			if f.alternate && !strings.Contains(s, ".") {
				mantissa, exponent, _ := strings.Cut(s, "e")
				s = mantissa + ".e" + exponent
			}
			return s
		}
		fallthrough
	default: // 'g', 'G', 'n' and a precision without a type
		if p < 0 {
			p = 6
		}
		if p == 0 {
			p = 1
		}
		digits, decpt := significantDigits(x, p)
		limit := p
		if f.kind == 0 {
			// Without a type the fixed form keeps a digit after the point, and switches to the
			// exponent form one place earlier.
			limit = p - 1
		}
		if !f.alternate {
			digits = strings.TrimRight(digits, "0")
			if digits == "" {
				digits = "0"
			}
		}
		if decpt <= -4 || decpt > limit {
			return expNotation(digits, decpt, f.alternate)
		}
		s := fixedNotation(digits, decpt)
		if f.alternate && !strings.Contains(s, ".") {
			s += "."
		}
		if f.kind == 0 && !strings.Contains(s, ".") {
			s += ".0"
		}
		return s
	}
}

// significantDigits rounds x to n significant digits: the digits, and the position of the
// decimal point relative to the first of them (1.5 gives "15", 1).
func significantDigits(x float64, n int) (string, int) {
	s := strconv.FormatFloat(x, 'e', n-1, 64)
	mantissa, exponent, _ := strings.Cut(s, "e")
	exp, _ := strconv.Atoi(exponent)
	return strings.Replace(mantissa, ".", "", 1), exp + 1
}

func expNotation(digits string, decpt int, alternate bool) string {
	s := digits[:1]
	if len(digits) > 1 || alternate {
		s += "." + digits[1:]
	}
	exp := decpt - 1
	if digits == "0" || strings.Trim(digits, "0") == "" {
		exp = 0
	}
	sign := "+"
	if exp < 0 {
		sign, exp = "-", -exp
	}
	e := strconv.Itoa(exp)
	if len(e) < 2 {
		e = "0" + e
	}
	return s + "e" + sign + e
}

// fixedFloat is x with p decimals, as strconv's 'f' form writes it. strconv makes that form by a
// slow exact method at every precision, but its 'e' form of up to 18 digits by a fast exact one;
// so when at most 18 digits are needed, they are taken from the 'e' form.
func fixedFloat(x float64, p int) string {
	a := math.Abs(x)
	if !(a > 0 && a < 1e18) || p > 17 {
		return strconv.FormatFloat(x, 'f', p, 64)
	}
	var buf [32]byte
	var e int
	if a >= 1 {
		// The exponent is one less than the number of digits of the integer part, which a
		// float below 1e18 holds exactly.
		for whole := uint64(a); whole >= 10; whole /= 10 {
			e++
		}
	} else {
		// Seventeen digits never round up to the next power of ten, so they give the exponent.
		e = expOfE(strconv.AppendFloat(buf[:0], a, 'e', 16, 64))
	}
	n := e + 1 + p
	if n < 1 || n > 18 {
		return strconv.FormatFloat(x, 'f', p, 64)
	}
	m := strconv.AppendFloat(buf[:0], a, 'e', n-1, 64)
	intDigits := expOfE(m) + 1 // one more than e+1 when rounding gave the next power of ten
	var digits [24]byte
	d := append(digits[:0], m[0])
	if n > 1 {
		d = append(d, m[2:2+n-1]...)
	}
	if intDigits == e+2 {
		d = append(d, '0')
	}
	out := make([]byte, 0, len(d)+p+3)
	if x < 0 {
		out = append(out, '-')
	}
	if intDigits <= 0 {
		out = append(out, '0', '.')
		for i := intDigits; i < 0; i++ {
			out = append(out, '0')
		}
		out = append(out, d...)
	} else {
		out = append(out, d[:intDigits]...)
		if p > 0 {
			out = append(append(out, '.'), d[intDigits:]...)
		}
	}
	return bytesText(out)
}

// expOfE reads the exponent of strconv's 'e' form.
func expOfE(s []byte) int {
	i := len(s) - 1
	for s[i] != 'e' {
		i--
	}
	exp := 0
	for _, c := range s[i+2:] {
		exp = exp*10 + int(c-'0')
	}
	if s[i+1] == '-' {
		return -exp
	}
	return exp
}

func fixedNotation(digits string, decpt int) string {
	switch {
	case decpt <= 0:
		return "0." + strings.Repeat("0", -decpt) + digits
	case decpt >= len(digits):
		return digits + strings.Repeat("0", decpt-len(digits))
	}
	return digits[:decpt] + "." + digits[decpt:]
}
